/*
 * Tests SaneSource against SANE's test and pnm backends, set up through a private configuration
 * folder before any device is listed. The device list is read once in initTestCase, and each test
 * skips when the backend it needs is missing from it. The pnm backend is given a generated sheet
 * file, plus a status option to simulate failures. Each error is checked for its ScanStatus number
 * and for a text that quotes the device name. The last test tears down a ScannerChecks and its
 * source while a search may still run, then checks that SANE still serves new sources.
 */
#include "PrivateSane.h"
#include "scanner/SaneSource.h"
#include "scanner/ScannerChecks.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvd::SaneSource;
using kvd::ScanResult;
using kvd::ScanStatus;
using namespace Qt::StringLiterals;

// SANE's own test and pnm backends, under a configuration folder of this test alone.
class TestSaneSource : public QObject
{
    Q_OBJECT

private:
    // A raw colour PNM file (P6) of the legal page at 100 dpi, white with a black square at (600, 1200).
    QString writePnm()
    {
        // 850 × 1400 pixels at 100 dpi is 8.5 × 14 inches, the legal page whose size and
        // resolution pnmFileIsTheScannedPage checks.
        QImage image(850, 1400, QImage::Format_RGB888);
        image.fill(Qt::white);
        // x and y from 590 to 609 give a 20-pixel square that covers (600, 1200), the pixel
        // checked as black.
        for (int y = 1190; y < 1210; ++y)
            for (int x = 590; x < 610; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        return kvdtest::writePnm(m_dir.filePath(u"sheet.ppm"_s), image);
    }

    // Holds both the SANE configuration and sheet.ppm, so it must outlive every source made by the
    // tests.
    QTemporaryDir m_dir;
    QStringList m_devices;

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before deviceNames(), or the listing would not see the private configuration.
        QVERIFY(kvdtest::usePrivateSaneConfig(m_dir));
        m_devices = SaneSource::deviceNames();
    }

    void pageFromTheFeederUntilItIsEmpty();
    void pnmFileIsTheScannedPage();
    void simulatedFailures_data();
    void simulatedFailures();
    void firstDeviceWithoutAName();
    void unknownDeviceIsNamed();
    void sourceGoesWhileSearching();
};

void TestSaneSource::pageFromTheFeederUntilItIsEmpty()
{
    if (!m_devices.contains(u"test:0"_s))
        QSKIP("SANE's test backend is not installed (libsane1)");
    SaneSource source(u"test:0"_s);
    // An empty optional means the device is available; a value would carry the error.
    QVERIFY(!source.checkAvailable());
    const ScanResult first = source.acquirePage();
    QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.error().text));
    QCOMPARE(first.image().size(), QSize(850, 1400));
    QCOMPARE(first.image().format(), QImage::Format_RGB32);

    // The test backend's feeder holds ten sheets; the source chose it over the flatbed.
    int pages = 1;
    ScanResult next = source.acquirePage();
    // The bound of 20 stops the loop if the feeder never runs out; with ten sheets, the eleventh
    // call is the failure checked below.
    while (next.ok() && pages < 20) {
        ++pages;
        next = source.acquirePage();
    }
    QCOMPARE(pages, 10);
    QVERIFY(next.error().noMoreSheets());
    QVERIFY2(next.error().text.contains(u"\"test:0\""_s), qPrintable(next.error().text));
}

void TestSaneSource::pnmFileIsTheScannedPage()
{
    if (!m_devices.contains(u"pnm:0"_s))
        QSKIP("SANE's pnm backend is not installed (libsane1)");
    SaneSource source(u"pnm:0"_s);
    source.setExtraOptions({{"filename", writePnm()}});
    const ScanResult result = source.acquirePage();
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().text));
    const QImage& page = result.image();
    QCOMPARE(page.size(), QSize(850, 1400));
    QCOMPARE(page.pixel(600, 1200), qRgb(0, 0, 0));
    QCOMPARE(page.pixel(100, 100), qRgb(255, 255, 255));
    // dotsPerMeterX × 0.0254 converts to dots per inch: 100 dpi is about 3937 dots per metre, and
    // 3937 × 0.0254 = 99.998 rounds to 100.
    QCOMPARE(qRound(page.dotsPerMeterX() * 0.0254), 100);
}

void TestSaneSource::simulatedFailures_data()
{
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("jam") << QByteArray("status-jammed") << int(ScanStatus::Jammed) << u"jammed"_s;
    QTest::newRow("empty feeder") << QByteArray("status-nodocs") << int(ScanStatus::NoDocuments)
                                  << u"out of documents"_s;
    QTest::newRow("cover open") << QByteArray("status-coveropen") << int(ScanStatus::CoverOpen) << u"open"_s;
}

void TestSaneSource::simulatedFailures()
{
    QFETCH(QByteArray, option);
    QFETCH(int, status);
    QFETCH(QString, text);
    if (!m_devices.contains(u"pnm:0"_s))
        QSKIP("SANE's pnm backend is not installed (libsane1)");

    SaneSource source(u"pnm:0"_s);
    // The status option is set together with the file name, so the only failure is the simulated
    // one.
    source.setExtraOptions({{"filename", writePnm()}, {option, u"yes"_s}});
    const ScanResult failed = source.acquirePage();
    QVERIFY(!failed.ok());
    // ScanStatus values are compared as plain ints, the type of the error number.
    QCOMPARE(failed.error().number, status);
    QVERIFY2(failed.error().text.contains(u"\"pnm:0\""_s) && failed.error().text.contains(text),
             qPrintable(failed.error().text));
}

void TestSaneSource::firstDeviceWithoutAName()
{
    if (m_devices.isEmpty())
        QSKIP("SANE's test and pnm backends are not installed (libsane1)");
    // Braces are needed because parentheses around QString() would declare a function; an empty
    // name makes the source take the first device listed.
    SaneSource source{QString()};
    QVERIFY(!source.checkAvailable());
    QCOMPARE(source.deviceName(), m_devices.first());
}

void TestSaneSource::unknownDeviceIsNamed()
{
    SaneSource source(u"nosuch:7"_s);
    const auto unavailable = source.checkAvailable();
    QVERIFY(unavailable);
    QVERIFY(unavailable->number != 0);
    QVERIFY2(unavailable->text.contains(u"\"nosuch:7\""_s), qPrintable(unavailable->text));
    QVERIFY(!source.acquirePage().ok());
}

// The program ends while SANE may still be looking for the scanner: the check gives up (the search ends on
// its own and closes what it opened), a check after that gives up without searching, and SANE serves the next
// source as before.
void TestSaneSource::sourceGoesWhileSearching()
{
    if (m_devices.isEmpty())
        QSKIP("SANE's test and pnm backends are not installed (libsane1)");
    // Odd rounds wait 1 or 3 ms before teardown, so the check is dropped at different points of
    // the search.
    for (int round = 0; round < 5; ++round) {
        auto source = std::make_unique<SaneSource>(QString());
        auto checks = std::make_unique<kvd::ScannerChecks>(*source);
        checks->checkLater(checks.get(), [](std::optional<kvd::ScanError>) {});
        if (round % 2)
            QTest::qWait(round);
        // The checks go before the source they refer to, as at program end.
        checks.reset();
        source.reset();
    }

    SaneSource abandoned(u"test:0"_s);
    // After abandonChecks, checkAvailable answers Cancelled at once instead of searching.
    abandoned.abandonChecks();
    const auto givenUp = abandoned.checkAvailable();
    QVERIFY(givenUp);
    QCOMPARE(givenUp->number, int(ScanStatus::Cancelled));
    QVERIFY2(givenUp->text.contains(u"\"test:0\""_s), qPrintable(givenUp->text));

    SaneSource next{QString()};
    const auto unavailable = next.checkAvailable();
    QVERIFY2(!unavailable, qPrintable(unavailable ? unavailable->text : QString()));
    QCOMPARE(next.deviceName(), m_devices.first());
    // The searches given up end on their own, before the process does.
    QVERIFY(SaneSource::waitForSearches(30000));
}

// Generates main(), which creates the application object and runs every private slot of
// TestSaneSource as a test.
QTEST_MAIN(TestSaneSource)
#include "tst_sanesource.moc"
