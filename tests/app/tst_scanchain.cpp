// "Scan Answer Sheet" to its end: answer sheets drawn as a scanner delivers them wait in an image folder; the
// batch reads them into the staging table, the review takes each client through the entry windows into the
// client file, and their reports are printed.

#include "../paperentry/QuestionTables.h"
#include "AppFixture.h"
#include "EntryTyping.h"
#include "ModalScript.h"
#include "app/AddClientWorkflow.h"
#include "app/SelectEntryMethod.h"
#include "records/ClientStore.h"
#include "scanner/ImageFolderSource.h"
#include "scanner/ScannerChecks.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScanItemTable.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>

using kvd::Field;
using kvd::MessageBox;
using kvd::SelectEntryMethodWindow;
using kvdtest::press;

using namespace Qt::StringLiterals;

namespace {

// A client as a scanned sheet can hold it: a nine-digit inmate number and every court value a number.
kvd::ClientRecord sheetClient(const QString& name, const QString& idNumber, QChar answer)
{
    // Only the named fields are overridden on a complete client. Every answer is the same digit,
    // and the test uses '1' for one sheet and '2' for the other, so the two differ at each answer
    // position. A record stored under the wrong client would then fail the Answers comparison.
    return kvdtest::completeClient(name, {{Field::IDNumber, idNumber},
                                          {Field::AlcoholArrests, u"1"_s},
                                          {Field::MonthsLeftToServe, u"24"_s},
                                          {Field::Answers, QString(kvd::ClientRecord::AnswerCount, answer)}});
}

// Types the name into the prompt's txtInput field, then presses its first button to confirm it.
void typeName(QWidget* prompt, const QString& name)
{
    QTest::keyClicks(prompt->findChild<QLineEdit*>(u"txtInput"_s), name);
    press(prompt, 0);
}

} // namespace

// Runs the scan path of the entry-method window from start to end against real files: sheet images
// in a folder, the staging database and the client file.
class TestScanChain : public QObject
{
    Q_OBJECT

    std::unique_ptr<kvdtest::ProgramFixture> m_fixture;

private Q_SLOTS:
    void init()
    {
        kvdtest::resetProgramState();
        m_fixture = std::make_unique<kvdtest::ProgramFixture>();
        // The golden program files are copied in first, so the databases opened below exist in the
        // fixture's program folder.
        const QDir golden(QFINDTESTDATA("../reports/golden/program"));
        for (const QString& name : golden.entryList(QDir::Files))
            kvdtest::writeFile(m_fixture->programFile(name.toLatin1().constData()),
                               kvdtest::readFile(golden.filePath(name)));
        QString error;
        // The scan item table is built from answerSheetLayout(), the same layout the test uses to
        // draw the sheets, and is written into KVD32B.MDB.
        QVERIFY2(kvd::writeScanItemTable(m_fixture->programFile("KVD32B.MDB"),
                                         kvd::scanItemRows(kvd::answerSheetLayout()), &error),
                 qPrintable(error));
        kvd::ProgramState& state = m_fixture->state;
        QVERIFY(state.questionDb.open(m_fixture->programFile("KVD32B.MDB")).ok());
        QVERIFY(state.scannedDb.open(m_fixture->programFile("scndclnt.mdb")).ok());
        QVERIFY(kvdtest::fillQuestionTable(state.questionDb, kvdtest::sheetAnswers()));
        // One client, Bob, is already on file, so the two scanned clients become records 2 and 3,
        // and the store count ends at 3.
        m_fixture->writeClients(kvdtest::completeClients({u"Bob"_s}));
        QVERIFY(state.store.LoadClients(m_fixture->dataDir()).ok());
    }
    void cleanup() { m_fixture.reset(); }

    void scannedSheetsAreReviewedStoredAndPrinted()
    {
        // The two clients have different nine-digit numbers and different answer digits, so each
        // stored record can be matched to exactly one sheet.
        const QList<kvd::ClientRecord> onSheets = {sheetClient(u"Dana Cole"_s, u"204170033"_s, u'1'),
                                                   sheetClient(u"Eli Park"_s, u"311200458"_s, u'2')};
        const QString scans = m_fixture->programFile("scans");
        QVERIFY(QDir().mkpath(scans));
        // Each client is drawn as sheet-1.png and sheet-2.png in the scans folder, which the
        // ImageFolderSource below reads.
        for (int i = 0; i < onSheets.size(); ++i) {
            const kvd::SheetLayout& layout = kvd::answerSheetLayout();
            const QImage sheet =
                kvd::renderFilledSheet(layout, kvd::marksFor(layout, kvd::sheetFieldsFor(onSheets.at(i))));
            QVERIFY(sheet.save(scans + u"/sheet-%1.png"_s.arg(i + 1)));
        }
        // Kept so the check after the batch can show the existing record unchanged and exactly two
        // records added.
        const QByteArray fileBefore = kvdtest::readFile(m_fixture->clientFile());

        kvd::ImageFolderSource scanner(scans);
        kvd::ScannerChecks checks(scanner);
        kvdtest::RecordingPrinter printer;
        SelectEntryMethodWindow window(&checks);
        // A fixed date, so TodayDate can be compared with "03/15/2024" below.
        kvd::AddClientWorkflow workflow(m_fixture->state, m_fixture->narration, QDate(2024, 3, 15), &checks,
                                        &printer);
        workflow.attach(window);
        // Showing the window starts the scanner check; scanning is usable only once scannerChecked
        // has arrived with true.
        QSignalSpy checked(&window, &SelectEntryMethodWindow::scannerChecked);
        window.show();
        QVERIFY(checked.wait());
        QVERIFY(checked.first().first().toBool());

        // The settings window asks for 2 sheets, turns printing on and pausing off, then confirms.
        kvdtest::ModalScript script;
        script.then([](QWidget* settings) {
            settings->findChild<QLineEdit*>(u"txtNumberToScan"_s)->setText(u"2"_s);
            settings->findChild<QCheckBox*>(u"chkPrint"_s)->setChecked(true);
            settings->findChild<QCheckBox*>(u"chkPause"_s)->setChecked(false);
            press(settings, 0);
        });
        // After the settings, one name prompt comes for each sheet, in sheet order, before any
        // review window.
        for (const kvd::ClientRecord& client : onSheets)
            script.then([name = client.get(Field::Name)](QWidget* prompt) { typeName(prompt, name); });
        for (int i = 0; i < onSheets.size(); ++i) {
            script
                .then([](QWidget* info) { press(info, 0); })   // the values read are right: "Information OK"
                .then([](QWidget* court) { press(court, 0); }) // "Information OK"
                .then([](QWidget* grid) { press(grid, 0); });  // "Save"
        }
        // Pressing the scan button runs the whole chain modally, and the script answers each
        // window as it opens.
        press(&window, SelectEntryMethodWindow::ScanAnswerSheet);

        QVERIFY(script.finished());
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(u", ")));
        // The first three windows seen are the settings window and the two name prompts; after
        // them, each client passes through the same three windows.
        QCOMPARE(script.seen().mid(3),
                 (QStringList{u"frmClientInfo"_s, u"frmCourtHistory"_s, u"frmNewEntry"_s, u"frmClientInfo"_s,
                              u"frmCourtHistory"_s, u"frmNewEntry"_s}));
        QStringList titles;
        for (const MessageBox::Shown& box : MessageBox::takeShown())
            titles << box.title;
        // "Ready to Scan" is the only message box, so no error or warning came up along the way.
        QCOMPARE(titles, QStringList{u"Ready to Scan"_s});

        // Each client lands in its own record with the name typed for its sheet and the values read from it.
        const QByteArray file = kvdtest::readFile(m_fixture->clientFile());
        // The size check together with startsWith proves the two records were appended and Bob's
        // record is unchanged.
        QCOMPARE(file.size(), fileBefore.size() + 2 * kvd::ClientRecord::Size);
        QVERIFY(file.startsWith(fileBefore));
        for (int i = 0; i < onSheets.size(); ++i) {
            // recordOf counts records from 1, so i + 2 gives records 2 and 3.
            const kvd::ClientRecord stored = kvd::ClientRecord::fromBytes(kvdtest::recordOf(file, i + 2));
            const kvd::ClientRecord& sheet = onSheets.at(i);
            for (Field field :
                 {Field::Name, Field::IDNumber, Field::Age, Field::GENDER, Field::Race, Field::Education,
                  Field::MaritalStatus, Field::DateOfBirth, Field::AgeAtFirstArrest, Field::FelonyArrests,
                  Field::AlcoholArrests, Field::MonthsLeftToServe, Field::Answers})
                QCOMPARE(stored.get(field), sheet.get(field));
            // TodayDate comes from the workflow's date, not from the sheet.
            QCOMPARE(stored.get(Field::TodayDate), u"03/15/2024"_s);
        }
        QCOMPARE(m_fixture->state.store.count(), 3);

        // Their reports were printed, one job each, in the order of the client file; nothing stays staged.
        QCOMPARE(printer.jobs().size(), 2);
        for (int i = 0; i < onSheets.size(); ++i)
            QVERIFY(printer.jobs().at(i).pages.first().contains(onSheets.at(i).get(Field::Name)));
        // The review empties the staging table once each client is stored.
        kvd::Recordset staged;
        QVERIFY(m_fixture->state.scannedDb.openRecordset(u"ClientTable"_s, staged).ok());
        QCOMPARE(staged.rowCount(), 0);
        // The sheet images are used up: the scans folder is left with no files.
        QCOMPARE(QDir(scans).entryList(QDir::Files), QStringList());
        // The batch leaves raw-2.bmp and scan-2.bmp in the program folder.
        QVERIFY(QFile::exists(m_fixture->programFile("raw-2.bmp")));
        QVERIFY(QFile::exists(m_fixture->programFile("scan-2.bmp")));
    }
};

// QTest runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestScanChain)
#include "tst_scanchain.moc"
