#include "TestSupport.h"
#include "scanner/ImageFolderSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

using kvd::ImageFolderSource;
using kvd::ScanResult;
using kvd::ScanStatus;
using namespace Qt::StringLiterals;

namespace {

// A sheet image whose top-left pixel tells which sheet it is.
QImage markedSheet(int marker, QSize size = QSize(850, 1400))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(marker, 0, 0));
    return image;
}

void writeSheet(const QString& path, int marker, QSize size = QSize(850, 1400))
{
    QVERIFY(markedSheet(marker, size).save(path));
}

// The file of such a sheet in a format.
QByteArray sheetBytes(int marker, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    markedSheet(marker).save(&buffer, format);
    return bytes;
}

int markerOf(const ScanResult& result)
{
    return qRed(result.image().pixel(0, 0));
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestImageFolderSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetsInNameOrderThenDone();
    void numbersInNamesCountAsNumbers_data();
    void numbersInNamesCountAsNumbers();
    void unreadableSheetIsReportedAndPassed();
    void imageFarFromAPageIsRefused_data();
    void imageFarFromAPageIsRefused();
    void imageCutShortIsRefused_data();
    void imageCutShortIsRefused();
    void onlyRegularFilesAreTaken();
    void namesThatAreNotUtf8();
    void fileStillGrowingWaitsForTheNextBatch();
    void doneThatIsNoFolderOfItsOwn_data();
    void doneThatIsNoFolderOfItsOwn();
    void pagesComeAtPageSize_data();
    void pagesComeAtPageSize();
    void missingFolderIsReported();
    void configuredFromTheDeviceSetting();
};

void TestImageFolderSource::sheetsInNameOrderThenDone()
{
    QTemporaryDir dir;
    writeSheet(dir.filePath(u"sheet-10.png"_s), 30);
    writeSheet(dir.filePath(u"sheet-02.png"_s), 20);
    writeSheet(dir.filePath(u"sheet-01.bmp"_s), 10);
    kvdtest::writeFile(dir.filePath(u"notes.txt"_s), "not a sheet");
    // A sheet of the same name read by an earlier batch stays as it is.
    QVERIFY(QDir(dir.path()).mkdir(u"done"_s));
    writeSheet(dir.filePath(u"done/sheet-02.png"_s), 99);

    ImageFolderSource source(dir.path());
    QVERIFY(!source.checkAvailable());
    QList<int> markers;
    for (int i = 0; i < 3; ++i) {
        const ScanResult result = source.acquirePage();
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().text));
        markers << markerOf(result);
    }
    QCOMPARE(markers, (QList<int>{10, 20, 30}));

    const ScanResult empty = source.acquirePage();
    QVERIFY(!empty.ok());
    QVERIFY(empty.error().noMoreSheets());
    QCOMPARE(empty.error().number, int(ScanStatus::NoDocuments));

    QCOMPARE(filesIn(dir.path()), QStringList{u"notes.txt"_s});
    QCOMPARE(filesIn(dir.filePath(u"done"_s)),
             (QStringList{u"sheet-01.bmp"_s, u"sheet-02 (2).png"_s, u"sheet-02.png"_s, u"sheet-10.png"_s}));
    QCOMPARE(qRed(QImage(dir.filePath(u"done/sheet-02.png"_s)).pixel(0, 0)), 99);

    // A later batch on the same folder finds nothing to read again.
    ImageFolderSource later(dir.path());
    QVERIFY(later.acquirePage().error().noMoreSheets());
}

// A name that is not UTF-8 text (Latin-1 from an old scanner, a copy from another system) is read like any
// other and moved to "done" under its own bytes; a message names it with those bytes escaped.
void TestImageFolderSource::namesThatAreNotUtf8()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray png = sheetBytes(7, "PNG");
    const QByteArray good("Jos\xe9-1.png");
    const QByteArray bad("Jos\xe9-2.png");
    const auto write = [](const QByteArray& path, const QByteArray& bytes) {
        FILE* file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file), size_t(bytes.size()));
        std::fclose(file);
    };
    write(folder + good, png);
    write(folder + bad, "not an image");

    ImageFolderSource source(dir.path());
    const ScanResult first = source.acquirePage();
    QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.error().text));
    QCOMPARE(markerOf(first), 7);
    const ScanResult second = source.acquirePage();
    QVERIFY(!second.ok());
    QVERIFY2(second.error().text.startsWith(u"The sheet \"Jos\\xe9-2.png\" of "_s),
             qPrintable(second.error().text));
    QVERIFY(source.acquirePage().error().noMoreSheets());
    struct stat info = {};
    QCOMPARE(::stat((folder + "done/" + good).constData(), &info), 0);
    QCOMPARE(::stat((folder + "done/" + bad).constData(), &info), 0);
    QCOMPARE(::stat((folder + good).constData(), &info), -1);
}

// A sheet a scanner is still writing is not read half: the batch takes the other sheets and says that one
// was left; the next batch, once the file is whole, reads it.
void TestImageFolderSource::fileStillGrowingWaitsForTheNextBatch()
{
    QTemporaryDir dir;
    writeSheet(dir.filePath(u"sheet-2.png"_s), 20);
    const QByteArray whole = sheetBytes(10, "BMP"); // large and unpacked: written in many pieces
    QFile growing(dir.filePath(u"sheet-1.bmp"_s));
    QVERIFY(growing.open(QIODevice::WriteOnly));
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        // A piece every 20 ms until the reader has given the file up.
        for (qsizetype at = 0; writing && at < whole.size(); at += 512) {
            growing.write(whole.mid(at, 512));
            growing.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    ImageFolderSource source(dir.path(), std::chrono::milliseconds(600));
    source.beginBatch();
    const ScanResult first = source.acquirePage();
    const ScanResult empty = source.acquirePage();
    writing = false;
    writer.join();
    growing.write(whole.mid(growing.size()));
    growing.close();

    QVERIFY(first.ok());
    QCOMPARE(markerOf(first), 20);
    QVERIFY(empty.error().noMoreSheets());
    QVERIFY2(
        empty.error().text.endsWith(u" Still being written, and left for the next batch: \"sheet-1.bmp\"."_s),
        qPrintable(empty.error().text));
    QCOMPARE(filesIn(dir.path()), QStringList{u"sheet-1.bmp"_s});

    source.beginBatch();
    QTest::qWait(2100); // old enough to be taken at once
    const ScanResult later = source.acquirePage();
    QVERIFY2(later.ok(), qPrintable(later.ok() ? QString() : later.error().text));
    QCOMPARE(markerOf(later), 10);
}

// Sheets scanned into numbered files come in the order of their numbers, as the names were typed.
void TestImageFolderSource::numbersInNamesCountAsNumbers_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("sheet-2 before sheet-10")
        << QStringList{u"sheet-10.png"_s, u"sheet-9.png"_s, u"sheet-1.png"_s, u"sheet-2.png"_s}
        << QStringList{u"sheet-1.png"_s, u"sheet-2.png"_s, u"sheet-9.png"_s, u"sheet-10.png"_s};
    QTest::newRow("scanner counts without leading zeros")
        << QStringList{u"scan 100.bmp"_s, u"scan 20.bmp"_s, u"scan 3.bmp"_s}
        << QStringList{u"scan 3.bmp"_s, u"scan 20.bmp"_s, u"scan 100.bmp"_s};
    QTest::newRow("numbers inside the name")
        << QStringList{u"b12-page2.png"_s, u"b2-page10.png"_s, u"b2-page9.png"_s}
        << QStringList{u"b2-page9.png"_s, u"b2-page10.png"_s, u"b12-page2.png"_s};
    QTest::newRow("letters before numbers decide")
        << QStringList{u"lee-1.png"_s, u"cole-10.png"_s, u"cole-2.png"_s}
        << QStringList{u"cole-2.png"_s, u"cole-10.png"_s, u"lee-1.png"_s};
    QTest::newRow("same number written two ways: both read, in a fixed order")
        << QStringList{u"sheet-2.png"_s, u"sheet-02.png"_s, u"sheet-1.png"_s}
        << QStringList{u"sheet-1.png"_s, u"sheet-02.png"_s, u"sheet-2.png"_s};
}

void TestImageFolderSource::numbersInNamesCountAsNumbers()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    for (int i = 0; i < files.size(); ++i)
        writeSheet(dir.filePath(files.at(i)), i + 1);

    ImageFolderSource source(dir.path());
    QStringList taken;
    for (int i = 0; i < files.size(); ++i) {
        const ScanResult result = source.acquirePage();
        QVERIFY(result.ok());
        taken << files.at(markerOf(result) - 1);
    }
    QCOMPARE(taken, expected);
    QVERIFY(source.acquirePage().error().noMoreSheets());
}

void TestImageFolderSource::unreadableSheetIsReportedAndPassed()
{
    QTemporaryDir dir;
    writeSheet(dir.filePath(u"a.png"_s), 1);
    kvdtest::writeFile(dir.filePath(u"b.png"_s), "\x89PNG broken");
    writeSheet(dir.filePath(u"c.png"_s), 3);

    ImageFolderSource source(dir.path());
    QCOMPARE(markerOf(source.acquirePage()), 1);
    const ScanResult bad = source.acquirePage();
    QVERIFY(!bad.ok());
    QCOMPARE(bad.error().number, int(ScanStatus::IoError));
    QVERIFY2(bad.error().text.contains(u"\"b.png\""_s) && bad.error().text.contains(dir.path()),
             qPrintable(bad.error().text));
    QCOMPARE(markerOf(source.acquirePage()), 3);
    QVERIFY(source.acquirePage().error().noMoreSheets());
    QCOMPARE(filesIn(dir.filePath(u"done"_s)), (QStringList{u"a.png"_s, u"b.png"_s, u"c.png"_s}));
}

// An image no scan of a sheet can be (a strip a few pixels wide, a banner) is refused by name before it is
// scaled to the page, which for a strip 2 pixels wide would take gigabytes; the batch goes on.
void TestImageFolderSource::imageFarFromAPageIsRefused_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a strip 2 pixels wide") << QSize(2, 6000);
    QTest::newRow("a banner") << QSize(6000, 2);
    QTest::newRow("a square") << QSize(1000, 600);
    QTest::newRow("three pages long") << QSize(850, 4300);
}

void TestImageFolderSource::imageFarFromAPageIsRefused()
{
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QImage odd(size, QImage::Format_RGB32);
    odd.fill(Qt::white);
    QVERIFY(odd.save(dir.filePath(u"a.png"_s)));
    writeSheet(dir.filePath(u"b.png"_s), 2);

    ImageFolderSource source(dir.path());
    const ScanResult refused = source.acquirePage();
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error().number, int(ScanStatus::IoError));
    const QString pixels = u"%1 x %2 pixels"_s.arg(size.width()).arg(size.height());
    QVERIFY2(refused.error().text.contains(u"\"a.png\""_s) && refused.error().text.contains(pixels),
             qPrintable(refused.error().text));
    QCOMPARE(markerOf(source.acquirePage()), 2);
}

// A JPEG or GIF cut short decodes into a whole picture with a blank part and no error: it is refused as
// unreadable, by name, and the batch goes on. A whole file, padded after its end, is read.
void TestImageFolderSource::imageCutShortIsRefused_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<double>("kept"); // of the file's bytes
    QTest::addColumn<QByteArray>("padding");
    QTest::addColumn<bool>("read");
    QTest::newRow("JPEG whole") << QByteArray("jpg") << 1.0 << QByteArray() << true;
    QTest::newRow("JPEG padded with zeros") << QByteArray("jpg") << 1.0 << QByteArray(300, '\0') << true;
    QTest::newRow("JPEG at 97 %") << QByteArray("jpg") << 0.97 << QByteArray() << false;
    QTest::newRow("JPEG at half") << QByteArray("jpg") << 0.5 << QByteArray() << false;
    QTest::newRow("JPEG at half, zeros after") << QByteArray("jpg") << 0.5 << QByteArray(64, '\0') << false;
    QTest::newRow("GIF whole") << QByteArray("gif") << 1.0 << QByteArray() << true;
    QTest::newRow("GIF at half") << QByteArray("gif") << 0.5 << QByteArray() << false;
}

void TestImageFolderSource::imageCutShortIsRefused()
{
    QFETCH(QByteArray, format);
    QFETCH(double, kept);
    QFETCH(QByteArray, padding);
    QFETCH(bool, read);
    if (!QImageReader::supportedImageFormats().contains(format == "jpg" ? QByteArray("jpeg") : format))
        QSKIP("Qt cannot read this format here");
    QTemporaryDir dir;
    QImage sheet(850, 1400, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int y = 0; y < 1400; y += 7) // something to compress
        sheet.setPixel((y * 13) % 850, y, qRgb(0, 0, 0));
    sheet.setPixel(0, 0, qRgb(5, 0, 0));
    QByteArray bytes;
    if (format == "gif") { // Qt writes no GIF: a white page made by ImageMagick
        QFile gif(QFINDTESTDATA("white-page.gif"));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        bytes = gif.readAll();
    } else {
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && sheet.save(&buffer, format.constData()));
    }
    bytes.truncate(qsizetype(double(bytes.size()) * kept));
    kvdtest::writeFile(dir.filePath(u"a."_s + QString::fromLatin1(format)), bytes + padding);
    writeSheet(dir.filePath(u"b.png"_s), 2);

    ImageFolderSource source(dir.path());
    const ScanResult first = source.acquirePage();
    QCOMPARE(first.ok(), read);
    if (!read) {
        QCOMPARE(first.error().number, int(ScanStatus::IoError));
        QVERIFY2(first.error().text.contains(u"\"a."_s) && first.error().text.contains(u"cut short"_s),
                 qPrintable(first.error().text));
    }
    QCOMPARE(markerOf(source.acquirePage()), 2);
}

// A FIFO named like a sheet, or a link to one, would block the batch for ever when opened: such files are
// passed over and left where they are; a link to a regular file is a sheet.
void TestImageFolderSource::onlyRegularFilesAreTaken()
{
    QTemporaryDir dir;
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(u"a.png"_s)).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.filePath(u"a.png"_s), dir.filePath(u"b.png"_s)));
    QTemporaryDir elsewhere;
    writeSheet(elsewhere.filePath(u"sheet.png"_s), 3);
    QVERIFY(QFile::link(elsewhere.filePath(u"sheet.png"_s), dir.filePath(u"c.png"_s)));
    writeSheet(dir.filePath(u"d.png"_s), 4);

    ImageFolderSource source(dir.path());
    QCOMPARE(markerOf(source.acquirePage()), 3);
    QCOMPARE(markerOf(source.acquirePage()), 4);
    QVERIFY(source.acquirePage().error().noMoreSheets());
    QVERIFY(QFileInfo(dir.filePath(u"a.png"_s)).exists());
    QVERIFY(QFileInfo(dir.filePath(u"b.png"_s)).isSymLink());
    QCOMPARE(filesIn(dir.filePath(u"done"_s)), (QStringList{u"c.png"_s, u"d.png"_s}));
}

// "done" as a link to another folder, or as a file: nothing is moved anywhere, and the message names it.
void TestImageFolderSource::doneThatIsNoFolderOfItsOwn_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("a link to another folder") << true;
    QTest::newRow("a file") << false;
}

void TestImageFolderSource::doneThatIsNoFolderOfItsOwn()
{
    QFETCH(bool, link);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    if (link)
        QVERIFY(QFile::link(elsewhere.path(), dir.filePath(u"done"_s)));
    else
        kvdtest::writeFile(dir.filePath(u"done"_s), "not a folder");
    writeSheet(dir.filePath(u"a.png"_s), 1);

    ImageFolderSource source(dir.path());
    const ScanResult refused = source.acquirePage();
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().text.contains(u"\"done\""_s) && refused.error().text.contains(u"not a folder"_s),
             qPrintable(refused.error().text));
    QVERIFY(QFileInfo::exists(dir.filePath(u"a.png"_s)));
    QCOMPARE(filesIn(elsewhere.path()), QStringList());
}

void TestImageFolderSource::pagesComeAtPageSize_data()
{
    QTest::addColumn<QSize>("fileSize");
    QTest::addColumn<QPoint>("markAt");     // a black dot in the file ...
    QTest::addColumn<QPoint>("markOnPage"); // ... and where it lands on the page

    QTest::newRow("legal at 100 dpi") << QSize(850, 1400) << QPoint(400, 1300) << QPoint(400, 1300);
    QTest::newRow("legal at 200 dpi") << QSize(1700, 2800) << QPoint(800, 2600) << QPoint(400, 1300);
    QTest::newRow("letter at 100 dpi") << QSize(850, 1100) << QPoint(100, 1050) << QPoint(100, 1050);
}

void TestImageFolderSource::pagesComeAtPageSize()
{
    QFETCH(QSize, fileSize);
    QFETCH(QPoint, markAt);
    QFETCH(QPoint, markOnPage);

    QTemporaryDir dir;
    QImage image(fileSize, QImage::Format_Grayscale8);
    image.fill(255);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            image.setPixel(markAt + QPoint(dx, dy), 0);
    QVERIFY(image.save(dir.filePath(u"sheet.png"_s)));

    const ScanResult result = ImageFolderSource(dir.path()).acquirePage();
    QVERIFY(result.ok());
    const QImage& page = result.image();
    QCOMPARE(page.size(), QSize(850, 1400));
    QCOMPARE(page.format(), QImage::Format_RGB32);
    QCOMPARE(qRound(page.dotsPerMeterX() * 0.0254), 100);
    QVERIFY(qGray(page.pixel(markOnPage)) < 64);
    QCOMPARE(page.pixel(849, 1399), qRgb(255, 255, 255)); // below a shorter page: white
}

void TestImageFolderSource::missingFolderIsReported()
{
    QTemporaryDir dir;
    ImageFolderSource source(dir.filePath(u"absent"_s));
    const auto unavailable = source.checkAvailable();
    QVERIFY(unavailable);
    QVERIFY2(unavailable->text.contains(u"absent"_s), qPrintable(unavailable->text));
    QVERIFY(!source.acquirePage().ok());
}

void TestImageFolderSource::configuredFromTheDeviceSetting()
{
    const auto relative = kvd::createScannerSource(u"folder:scans\\in"_s, u"/opt/kvd"_s);
    auto* folder = dynamic_cast<ImageFolderSource*>(relative.get());
    QVERIFY(folder);
    QCOMPARE(folder->folder(), u"/opt/kvd/scans/in"_s);
    const auto absolute = kvd::createScannerSource(u" FOLDER:/srv/sheets "_s, u"/opt/kvd"_s);
    QCOMPARE(dynamic_cast<ImageFolderSource*>(absolute.get())->folder(), u"/srv/sheets"_s);
    QVERIFY(!dynamic_cast<ImageFolderSource*>(kvd::createScannerSource(u"pnm:0"_s, u"/opt/kvd"_s).get()));
    QVERIFY(!dynamic_cast<ImageFolderSource*>(kvd::createScannerSource(QString(), u"/opt/kvd"_s).get()));
}

QTEST_MAIN(TestImageFolderSource)
#include "tst_imagefoldersource.moc"
