/*
 * Exercises AboutWindow in its two roles, start-up splash and about box. It covers the logo reveal
 * driven by the Timer1 QTimer, the timed hold before the splash closes, which keys and clicks end
 * each role, and the attribution lines read from about.txt in a program folder. Timings are
 * shortened through AboutTiming so the tests run in milliseconds, and widgets are found by object
 * name. A temporary folder serves as the program folder for the about.txt test, and cleanup
 * deletes that file after every test.
 */
#include "app/AboutWindow.h"

#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using kvd::AboutWindow;
using namespace std::chrono_literals;

namespace {

// Hold steps of 20 ms instead of a second.
constexpr kvd::AboutTiming ShortHold{1ms, 20ms};

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void revealUncoversLogoInSixTicks_data();
    void revealUncoversLogoInSixTicks();
    void splashHoldsFiveStepsThenCloses();
    void splashIgnoresEscape();
    void aboutBoxClosesAtOnce();
    void okButtonEndsAboutBox_data();
    void okButtonEndsAboutBox();
    void lettersOnOkButtonDoNothing();
    void attributionComesFromAboutFile();

private:
    static QList<QWidget*> covers(AboutWindow& window);
    static QTimer* timer(AboutWindow& window) { return window.findChild<QTimer*>(QStringLiteral("Timer1")); }

    // Created once for the whole test case; initTestCase checks that it could be made.
    QTemporaryDir m_programDir;
};

void TestAboutWindow::initTestCase()
{
    QVERIFY(m_programDir.isValid());
}

void TestAboutWindow::cleanup()
{
    QFile::remove(m_programDir.filePath(QStringLiteral("about.txt")));
}

QList<QWidget*> TestAboutWindow::covers(AboutWindow& window)
{
    QList<QWidget*> result;
    for (int i = 0; i < AboutWindow::CoverCount; ++i)
        result.append(window.findChild<QWidget*>(QStringLiteral("Picture2_%1").arg(i)));
    return result;
}

void TestAboutWindow::revealUncoversLogoInSixTicks_data()
{
    QTest::addColumn<bool>("splash");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("okShown");
    QTest::newRow("splash") << true << QStringLiteral("Initializing...") << false;
    QTest::newRow("about box") << false << QStringLiteral("About KVD") << true;
}

void TestAboutWindow::revealUncoversLogoInSixTicks()
{
    QFETCH(bool, splash);
    QFETCH(QString, caption);
    QFETCH(bool, okShown);

    AboutWindow window;
    window.setSplash(splash);
    auto* logo = window.findChild<QLabel*>(QStringLiteral("imgLogo"));
    QVERIFY(logo);
    const QList<QWidget*> bands = covers(window);
    QVERIFY(!bands.contains(nullptr));
    const int startHeight = bands.first()->height();
    // Twips to pixels: at 96 dpi, 360 * 96 / 1440 = 24 pixels.
    QCOMPARE(startHeight, qRound(360.0 * window.logicalDpiY() / 1440)); // a quarter inch each
    for (QWidget* band : bands)
        QCOMPARE(band->height(), startHeight);

    // The spy is attached before show so that it counts every reveal tick from the first.
    QSignalSpy ticks(timer(window), SIGNAL(timeout()));
    window.show();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isVisible(), okShown);
    auto* panel = window.findChild<QFrame*>(QStringLiteral("sspMenuChoice_0"));
    QCOMPARE(panel->isVisible(), okShown);
    // The same cyan as focusedFrameColor, checked in both roles even when the panel is hidden.
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0, 255, 255));
    QVERIFY(!window.fadeDone());

    QTRY_VERIFY(window.fadeDone());
    // 360 twips lose 50 a tick and fall below 61 on the sixth.
    QCOMPARE(ticks.count(), 6);
    QVERIFY(logo->isVisible());
    for (QWidget* band : bands)
        QVERIFY(!band->isVisible());
    QVERIFY(!timer(window)->isActive());
    QCOMPARE(window.property("FadeDone").toBool(), true);
}

void TestAboutWindow::splashHoldsFiveStepsThenCloses()
{
    AboutWindow window(nullptr, ShortHold);
    window.setSplash(true);
    window.show();
    QTRY_VERIFY(window.fadeDone());

    QSignalSpy ticks(timer(window), SIGNAL(timeout()));
    QSignalSpy steps(&window, &AboutWindow::fadeFinished);
    QSignalSpy closed(&window, &QDialog::finished);
    QElapsedTimer clock;
    clock.start();
    window.closeSplash();
    // closeSplash returns while the hold is still running, so the close happens later in the event
    // loop.
    QVERIFY(window.isVisible()); // held on screen while the event loop runs

    QVERIFY(closed.wait(5000));
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(steps.count(), 5);
    QCOMPARE(ticks.count(), 5);
    // Five 20 ms hold steps take about 100 ms; 90 leaves slack for coarse timer precision.
    QVERIFY2(clock.elapsed() >= 90, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!timer(window)->isActive());
}

void TestAboutWindow::splashIgnoresEscape()
{
    AboutWindow window(nullptr, ShortHold);
    window.setSplash(true);
    window.show();
    QTRY_VERIFY(window.fadeDone());

    // Escape arrives after the reveal and before the hold, and must not close the splash.
    QTest::keyClick(&window, Qt::Key_Escape);
    // A close from the title bar arrives as a spontaneous event, which the offscreen platform cannot produce.
    QVERIFY(window.isVisible());

    // Escape pressed during the hold neither ends it early nor leaves it waiting.
    QTimer::singleShot(30, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
    QSignalSpy steps(&window, &AboutWindow::fadeFinished);
    QSignalSpy closed(&window, &QDialog::finished);
    window.closeSplash();
    QVERIFY(closed.wait(5000));
    QVERIFY(!window.isVisible());
    // All five steps still ran despite the Escape sent 30 ms into the hold.
    QCOMPARE(steps.count(), 5);
}

void TestAboutWindow::aboutBoxClosesAtOnce()
{
    AboutWindow window;
    window.show();
    QTRY_VERIFY(window.fadeDone());
    QSignalSpy steps(&window, &AboutWindow::fadeFinished);
    QSignalSpy closed(&window, &QDialog::finished);
    // Without setSplash(true) the window is an about box, so closeSplash closes it at once with no
    // hold steps.
    window.closeSplash();
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(steps.count(), 0);
}

void TestAboutWindow::okButtonEndsAboutBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // A key of 0 selects a mouse click instead of a key press.
    QTest::newRow("mouse") << 0;
}

void TestAboutWindow::okButtonEndsAboutBox()
{
    QFETCH(int, key);
    AboutWindow window;
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    bool answered = false;
    // Fires 50 ms after exec starts its event loop. answered records that the about box was then
    // the active modal window, which shows that exec really ran it modally.
    QTimer::singleShot(50, &window, [&] {
        answered = QApplication::activeModalWidget() == &window;
        if (key == 0)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(ok, Qt::Key(key));
    });
    // If nothing closes the box, done(-1) makes exec return -1, so the QCOMPARE below fails
    // instead of the test hanging.
    QTimer::singleShot(3000, &window, [&window] { window.done(-1); }); // safety net
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QVERIFY(answered);
}

void TestAboutWindow::lettersOnOkButtonDoNothing()
{
    AboutWindow window;
    window.show();
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    // Letter keys and Escape leave the box open; the keypad Enter key, not only Return, closes it.
    QTest::keyClicks(ok, QStringLiteral("ox"));
    QTest::keyClick(ok, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QTest::keyClick(ok, Qt::Key_Enter);
    QVERIFY(!window.isVisible());
}

void TestAboutWindow::attributionComesFromAboutFile()
{
    const auto panelText = [](AboutWindow& window, int i) {
        return window.findChild<QLabel*>(QStringLiteral("sspAttribution_%1").arg(i))->text();
    };
    {
        AboutWindow window;
        // Without a program folder, the panels hold the built-in demonstration text.
        QVERIFY(panelText(window, 0).contains(QStringLiteral("Demonstration")));
        QVERIFY(panelText(window, 0).contains(QStringLiteral("not a validated")));
    }
    // Four CRLF lines containing non-ASCII bytes. The comparisons below expect the first three as
    // the given Unicode text with their line ends removed.
    kvdtest::writeFile(
        m_programDir.filePath(QStringLiteral("about.txt")),
        "\xA9 2024 Example Press\r\nTel 555-0100 Fax 555-0101\r\ninfo@example.org \x96 example.org\r\n"
        "a fourth line is ignored\r\n");
    // Default timing, with the temporary folder as the program folder so that about.txt is read
    // from it.
    AboutWindow window(nullptr, {}, m_programDir.path());
    QCOMPARE(panelText(window, 0), QStringLiteral("\u00A9 2024 Example Press"));
    QCOMPARE(panelText(window, 1), QStringLiteral("Tel 555-0100 Fax 555-0101"));
    QCOMPARE(panelText(window, 2), QStringLiteral("info@example.org \u2013 example.org"));
    // The fourth line gets no panel, so only three attribution labels exist.
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("sspAttribution_3")));
}

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
