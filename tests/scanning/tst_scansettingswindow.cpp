/*
 * Tests for the batch scan settings window. Each test writes an ini file into a temporary
 * directory and opens a fresh window whose batch maximum depends on a client count. It then drives
 * the widgets through their object names and checks the shared ScanSettings value, the ini file's
 * bytes, the focus, the help line, the collected message-box texts and the beep count.
 */
#include "TestSupport.h"
#include "scanning/ScanSettingsWindow.h"
#include "ui/FieldEntry.h"
#include "ui/HelpLine.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvd::MessageBox;
using kvd::ScanSettings;
using kvd::ScanSettingsWindow;
using namespace Qt::StringLiterals;

namespace {

// Message-box text shown whenever a batch number is refused; it differs from the help line that
// shows when the field has focus.
const QString Refusal = u"Enter number of tests to scan in this batch. Press Enter to continue."_s;

// Only meaningful while the window is active, which open() waits for.
QWidget* focused()
{
    return QApplication::focusWidget();
}

} // namespace

class TestScanSettingsWindow : public QObject
{
    Q_OBJECT

private:
    // Each test has its own temporary directory, so this file never holds data from outside the
    // test.
    QString iniPath() const { return m_dir.filePath(u"kvdtest.ini"_s); }
    // The window with a batch maximum of 50 - clients, shown and active.
    ScanSettingsWindow* open(int clients = 0)
    {
        // With 46 clients the label reads "4 maximum". m_settings is passed in and already holds
        // the file's values once open() returns.
        m_window = std::make_unique<ScanSettingsWindow>(m_settings, iniPath(), kvd::batchMaximumFor(clients));
        m_window->show();
        m_window->activateWindow();
        // Focus checks depend on an active window, so a window that never activates gives nullptr
        // and the caller's QVERIFY fails.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        return m_window.get();
    }
    // Looks up widgets by object name, giving null if none matches, so a renamed widget fails at
    // its first use.
    template <typename T> T* child(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    QString helpLine() const { return child<QLabel>("MsgPanel")->text(); }
    // Kept as a plain list, so a comparison checks both how many messages were shown and their
    // wording.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const MessageBox::Shown& shown : MessageBox::takeShown())
            texts << shown.text;
        return texts;
    }

    QTemporaryDir m_dir;
    ScanSettings m_settings;
    std::unique_ptr<ScanSettingsWindow> m_window;

private Q_SLOTS:
    // Runs before every test, so no test sees another's ini file, settings or message state.
    void init()
    {
        QFile::remove(iniPath());
        m_settings = ScanSettings{};
        // Messages are collected instead of shown, so shownTexts() can read them back without a
        // modal box blocking the test.
        MessageBox::setTestMode(true);
        MessageBox::resetTestState();
    }
    // Destroys the window after each test, so every test builds its own.
    void cleanup() { m_window.reset(); }

    void showsTheStoredSettings();
    void numberEntry_data();
    void numberEntry();
    void typingReplacesTheStoredNumber();
    void okStoresTheChoices();
    void okRefusesANumberOutOfRange_data();
    void okRefusesANumberOutOfRange();
    void cancelKeepsFileAndSettings();
    void focusHelpAndBold();
};

void TestScanSettingsWindow::showsTheStoredSettings()
{
    // The two booleans differ in case and ScanPause is absent, which checks case-insensitive
    // reading and the default for a missing key.
    kvdtest::writeFile(iniPath(), "[ScanSettings]\r\nNumberInBatch=4\r\nNameSetting=5\r\nScanReview=False\r\n"
                                  "ScanPrint=true\r\n");
    QVERIFY(open(46));
    QCOMPARE(child<QLineEdit>("txtNumberToScan")->text(), u"4"_s);
    QVERIFY(child<QRadioButton>("optNames_0")->isChecked()); // 5 is no name setting
    QVERIFY(!child<QCheckBox>("chkReview")->isChecked());
    QVERIFY(child<QCheckBox>("chkPrint")->isChecked());
    // ScanPause is missing from the file, yet the box is checked; cancelKeepsFileAndSettings shows
    // the other defaults, with review on and print off.
    QVERIFY(child<QCheckBox>("chkPause")->isChecked());
    QCOMPARE(focused(), child<QLineEdit>("txtNumberToScan"));
    auto* label = child<QLabel>("lblInfo");
    QCOMPARE(label->text(), u"&Number of tests to scan (1 minimum, 4 maximum)"_s);
    QCOMPARE(label->buddy(), child<QLineEdit>("txtNumberToScan"));
    QCOMPARE(m_window->windowTitle(), u"Batch Scan Settings"_s);
    // Field order is number, name setting, review, print, pause; the out-of-range name setting 5
    // is stored as 0.
    QCOMPARE(m_settings, (ScanSettings{4, 0, false, true, true}));
}

void TestScanSettingsWindow::numberEntry_data()
{
    QTest::addColumn<int>("clients");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("textAfter");

    // Each row gives the client count, the text typed, the key that ends the entry, whether it is
    // accepted, and the field's text afterwards; refused entries are cleared.
    QTest::newRow("zero") << 0 << u"0"_s << int(Qt::Key_Return) << false << QString();
    QTest::newRow("blanks trimmed") << 0 << u" 3 "_s << int(Qt::Key_Return) << true << u"3"_s;
    QTest::newRow("the maximum") << 40 << u"10"_s << int(Qt::Key_Enter) << true << u"10"_s;
    QTest::newRow("above the maximum") << 40 << u"11"_s << int(Qt::Key_Return) << false << QString();
    QTest::newRow("above the maximum, Tab") << 40 << u"11"_s << int(Qt::Key_Tab) << false << QString();
    QTest::newRow("no number") << 0 << u"abc"_s << int(Qt::Key_Tab) << false << QString();
    QTest::newRow("negative") << 0 << u"-2"_s << int(Qt::Key_Return) << false << QString();
    // 50 clients leave a maximum of 0, so even the minimum of 1 is refused.
    QTest::newRow("full data disk") << 50 << u"1"_s << int(Qt::Key_Return) << false << QString();
}

void TestScanSettingsWindow::numberEntry()
{
    QFETCH(int, clients);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QFETCH(QString, textAfter);

    // NameSetting=2 makes optNames_2 the option that an accepted number moves focus to.
    kvdtest::writeFile(iniPath(), "[ScanSettings]\r\nNameSetting=2\r\n");
    QVERIFY(open(clients));
    auto* number = child<QLineEdit>("txtNumberToScan");
    number->clear();
    QTest::keyClicks(number, typed);
    // Counted after typing, so only the key that ends the entry can add a beep.
    const int beeps = kvd::FieldEntry::beepCount();
    QTest::keyClick(number, Qt::Key(key));

    QCOMPARE(number->text(), textAfter);
    // An accepted entry moves on silently. A refused one keeps the focus, shows one message and
    // beeps exactly once.
    if (accepted) {
        QCOMPARE(focused(), child<QRadioButton>("optNames_2")); // on to the chosen name option
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(kvd::FieldEntry::beepCount(), beeps);
    } else {
        QCOMPARE(focused(), number);
        QCOMPARE(shownTexts(), QStringList{Refusal});
        QCOMPARE(kvd::FieldEntry::beepCount(), beeps + 1);
    }
    QVERIFY(m_window->isVisible());
}

// The number field is selected whenever it gets the focus, so what is typed replaces the number shown.
void TestScanSettingsWindow::typingReplacesTheStoredNumber()
{
    // open() uses 0 clients, so the maximum is 50 and 20 is accepted.
    kvdtest::writeFile(iniPath(), "[ScanSettings]\r\nNumberInBatch=10\r\n");
    QVERIFY(open());
    auto* number = child<QLineEdit>("txtNumberToScan");
    QTest::keyClicks(number, u"20"_s);
    // Gives "20", not "1020", because the stored 10 was selected when the field first got focus.
    QCOMPARE(number->text(), u"20"_s);

    QTest::keyClick(number, Qt::Key_Return); // on to the name options
    QVERIFY(focused() != number);
    // Focus that comes back from elsewhere selects the text again, so "7" replaces "20".
    number->setFocus(Qt::OtherFocusReason); // as after a refusal
    QTest::keyClicks(number, u"7"_s);
    QCOMPARE(number->text(), u"7"_s);
}

void TestScanSettingsWindow::okStoresTheChoices()
{
    // The file starts with only a foreign section, which must survive the save.
    kvdtest::writeFile(iniPath(), "[Path]\r\nFilePath=a:\r\n");
    QVERIFY(open(10));
    child<QLineEdit>("txtNumberToScan")->setText(u"7"_s);
    child<QRadioButton>("optNames_1")->setChecked(true);
    child<QCheckBox>("chkReview")->setChecked(false);
    child<QCheckBox>("chkPrint")->setChecked(true);
    child<QCheckBox>("chkPause")->setChecked(false);
    // Return on the focused first menu button acts as OK.
    child<QPushButton>("cmdMenuChoice_0")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Return);

    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(!m_window->cancelled());
    const ScanSettings expected{7, 1, false, true, false};
    QCOMPARE(m_settings, expected);
    QCOMPARE(kvd::LoadScanSettings(iniPath()), expected);
    // The new section is appended after the existing one, so other sections keep their place.
    QVERIFY(kvdtest::readFile(iniPath()).startsWith("[Path]\r\nFilePath=a:\r\n[ScanSettings]\r\n"));
}

void TestScanSettingsWindow::okRefusesANumberOutOfRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("zero") << u"0"_s;
    // "0.4" rounds to 0 and is refused like zero.
    QTest::newRow("rounds to zero") << u"0.4"_s;
    QTest::newRow("above the maximum") << u"42"_s;
    QTest::newRow("empty") << QString();
}

void TestScanSettingsWindow::okRefusesANumberOutOfRange()
{
    QFETCH(QString, typed);
    // 9 clients give a maximum of 41, so "42" is one too many.
    QVERIFY(open(9));
    child<QLineEdit>("txtNumberToScan")->setText(typed);
    QTest::mouseClick(child<QPushButton>("cmdMenuChoice_0"), Qt::LeftButton);

    QVERIFY(m_window->isVisible());
    QCOMPARE(shownTexts(), QStringList{Refusal});
    QCOMPARE(focused(), child<QLineEdit>("txtNumberToScan"));
    // init() removed the file and a refused OK writes nothing, so it still does not exist.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestScanSettingsWindow::cancelKeepsFileAndSettings()
{
    // Compared byte for byte later, line endings included.
    const QByteArray stored = "[ScanSettings]\r\nNumberInBatch=5\r\nScanPause=False\r\n";
    kvdtest::writeFile(iniPath(), stored);
    QVERIFY(open());
    child<QCheckBox>("chkPause")->setChecked(true);
    child<QCheckBox>("chkPrint")->setChecked(true);
    child<QLineEdit>("txtNumberToScan")->setText(u"8"_s);
    QTest::mouseClick(child<QPushButton>("cmdMenuChoice_1"), Qt::LeftButton);

    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->cancelled());
    QCOMPARE(kvdtest::readFile(iniPath()), stored);
    // The edits made before Cancel (pause, print, 8) are dropped; m_settings keeps the values read
    // at open.
    QCOMPARE(m_settings, (ScanSettings{5, 0, true, false, false}));
}

void TestScanSettingsWindow::focusHelpAndBold()
{
    QVERIFY(open());
    // With no focus change, the number field has focus and its help text is shown.
    QCOMPARE(helpLine(), u"Enter number of tests to scan in this batch, then press Enter."_s);

    auto* frame = child<QGroupBox>("frNames");
    auto* option1 = child<QRadioButton>("optNames_1");
    // An option that gets focus turns bold together with its enclosing group box, while the other
    // options stay normal.
    option1->setFocus(Qt::TabFocusReason);
    QCOMPARE(helpLine(), u"Automatically insert the scanned Inmate Number into the name field."_s);
    QVERIFY(option1->font().bold());
    QVERIFY(frame->font().bold());
    QVERIFY(!child<QRadioButton>("optNames_0")->font().bold());

    auto* print = child<QCheckBox>("chkPrint");
    print->setFocus(Qt::TabFocusReason);
    // Moving focus clears the bold from the previous option and from its group box.
    QCOMPARE(helpLine(), u"Checked=print reports right after scanning - Not checked=don't print."_s);
    QVERIFY(print->font().bold());
    QVERIFY(!option1->font().bold());
    QVERIFY(!frame->font().bold());

    // The second menu button is Cancel, as cancelKeepsFileAndSettings shows.
    child<QPushButton>("cmdMenuChoice_1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(helpLine(), u"Cancel information input and return to Main Menu."_s);
    QVERIFY(!print->font().bold());
}

QTEST_MAIN(TestScanSettingsWindow)
#include "tst_scansettingswindow.moc"
