// The scan batch through its real windows: the name prompts, the message boxes (test mode), the progress
// window, and sheets drawn with known answers coming from an image folder, SANE's pnm and test backends, or a
// scripted source where a case needs an exact sequence of pages and errors.

#include "FakeScannerSource.h"
#include "ModalScript.h"
#include "PrivateSane.h"
#include "SqlFile.h"
#include "TestSupport.h"
#include "WindowDriving.h"

#include "core/ProgramTitle.h"
#include "records/Schema.h"
#include "scanner/ImageFolderSource.h"
#include "scanner/SaneSource.h"
#include "scanning/ScanBatch.h"
#include "sheet/FilledSheet.h"
#include "sheet/ScannedClient.h"
#include "sheet/SheetStaging.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kvd;
using namespace Qt::StringLiterals;
using kvdtest::FakeScannerSource;
using kvdtest::ModalScript;
using kvdtest::shownMessages;

namespace {

const QDate Today(2024, 3, 15);

const SheetLayout& layout()
{
    return answerSheetLayout();
}

QImage drawnSheet(quint32 seed)
{
    RenderOptions options;
    options.rotation = 0.1;
    options.noise = 10;
    options.seed = seed;
    return renderFilledSheet(layout(), marksFor(layout(), randomSheetFields(seed)), options);
}

// A drawn sheet with the surroundings of one of its boxes painted white, as if it were torn off.
QImage withoutBox(QImage sheet, QPoint box)
{
    QPainter painter(&sheet);
    painter.fillRect(QRect(box - QPoint(30, 30), QSize(60, 60)), Qt::white);
    return sheet;
}

void typeName(QWidget* prompt, const QString& name)
{
    QTest::keyClicks(prompt->findChild<QLineEdit*>(u"txtInput"_s), name);
    QTest::keyClick(prompt->findChild<QPushButton*>(u"cmdMenuChoice_0"_s), Qt::Key_Return);
}

void cancelName(QWidget* prompt)
{
    QTest::keyClick(prompt->findChild<QPushButton*>(u"cmdMenuChoice_1"_s), Qt::Key_Return);
}

// A program folder with the answer sheet's ScanItem in KVD32B.MDB and an empty ClientTable in scndclnt.mdb,
// both open as the entry-method window holds them.
struct ProgramFolder
{
    QTemporaryDir dir;
    Database questions{u"questions"_s};
    Database scanned{u"scanned"_s};

    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

    bool create(QString* error)
    {
        const QString questionPath = file(u"KVD32B.MDB"_s);
        const QString scannedPath = file(u"scndclnt.mdb"_s);
        if (!createQuestionDatabase(questionPath).ok() || !createScannedClientDatabase(scannedPath).ok()) {
            *error = u"cannot create the databases"_s;
            return false;
        }
        return writeScanItemTable(questionPath, scanItemRows(layout()), error);
    }

    bool open()
    {
        return questions.open(file(u"KVD32B.MDB"_s)).ok() && scanned.open(file(u"scndclnt.mdb"_s)).ok();
    }

    ScanBatchOutcome run(ScannerSource& source, int count, bool pause, ScanSettings settings = {})
    {
        settings.NumberInBatch = std::int16_t(count);
        settings.ScanPause = pause;
        return runScanBatch(nullptr, {source, scanned, questions, path(), settings, Today});
    }

    // ClientTable, one row a line: every column's value joined with "|".
    QStringList rows() const
    {
        QStringList result;
        Recordset rows;
        if (!scanned.openRecordset(u"ClientTable"_s, rows).ok())
            return {u"no ClientTable"_s};
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
            QStringList values;
            for (const QString& column : clientTableColumns())
                values.append(rows.value(column).toString());
            result.append(values.join(u'|'));
        }
        return result;
    }
};

// The ClientTable row of a drawn sheet, as the rows() of ProgramFolder lists it.
QString expectedRow(quint32 seed, int clientNumber, const QString& name)
{
    QStringList values;
    for (const auto& [column, value] : clientTableValues(randomSheetFields(seed), clientNumber, name, Today))
        values.append(value.toString());
    return values.join(u'|');
}

// The question below a failure, for the client of sheet 1, Ann.
const QString AnnNotScanned =
    u"\n\nThe answer sheet of client 1, Ann, was not scanned. What now?\n"
    "Scan Again: scan the sheet of Ann again (clear the scanner or insert the sheet first).\n"
    "Skip Client: leave Ann out of this batch.\n"
    "Stop Scanning: scan no more sheets and review those read."_s;
const QString AnnNotRead = u"\n\nThe answer sheet of client 1, Ann, could not be read. What now?\n"
                           "Scan Again: feed the sheet of Ann again, straight, face down and top first.\n"
                           "Skip Client: leave Ann out of this batch.\n"
                           "Stop Scanning: scan no more sheets and review those read."_s;
const QStringList Choices{u"&Scan Again"_s, u"S&kip Client"_s, u"S&top Scanning"_s};

// The lines of the "Sheets Not Read" box that name the clients, or nothing when no such box was shown.
QStringList notReadLines(const QStringList& messages)
{
    for (const QString& message : messages) {
        if (message.startsWith(u"Sheets Not Read|"_s))
            return message.section(u"\n\n"_s, 1, 1).split(u'\n');
    }
    return {};
}

ModalScript& namesScript(ModalScript& script, const QStringList& names)
{
    for (const QString& name : names)
        script.then([name](QWidget* prompt) { typeName(prompt, name); });
    return script;
}

// A source that, while it hands out its page number `at`, has a step run on the GUI thread and waits for it:
// the step runs only when the window stays responsive during an acquisition.
class SteppedSource : public FakeScannerSource
{
public:
    int at = 0;
    std::function<void()> step;
    std::atomic<int> acquired = 0;
    std::atomic<bool> stepRan = false;

    kvd::ScanResult acquirePage() override
    {
        if (++acquired == at) {
            QSemaphore done;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    step();
                    done.release();
                },
                Qt::QueuedConnection);
            stepRan = done.tryAcquire(1, 5000);
        }
        return FakeScannerSource::acquirePage();
    }
};

} // namespace

class TestScanBatch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_saneConfig;
    QStringList m_saneDevices;

private Q_SLOTS:
    void initTestCase();
    void init() { MessageBox::resetTestState(); }

    void imageFolderBatch();
    void namePromptCancelled();
    void readyToScan_data();
    void readyToScan();
    void printChoiceKeptWithTheRows_data();
    void printChoiceKeptWithTheRows();
    void pauseCancelled();
    void failedSheetAsksWhatNow_data();
    void failedSheetAsksWhatNow();
    void stopBetweenSheets_data();
    void stopBetweenSheets();
    void generalErrorEndsTheBatch_data();
    void generalErrorEndsTheBatch();
    void unstoredSheetStaysInTheFolder_data();
    void unstoredSheetStaysInTheFolder();
    void saneBatch_data();
    void saneBatch();
};

void TestScanBatch::initTestCase()
{
    MessageBox::setTestMode(true);
    QVERIFY(kvdtest::usePrivateSaneConfig(m_saneConfig));
    m_saneDevices = SaneSource::deviceNames();
}

// Five sheets from an image folder: two good ones around a sheet without its anchor box, an unreadable file
// and a sheet without its reference box. Each bad one names its client, who is skipped; the good sheets land
// in their own rows; the clients skipped are listed before the review; the images of every acquired sheet are
// kept (overwriting an earlier batch's); the x and y of ScanItem are written back.
void TestScanBatch::imageFolderBatch()
{
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(kvdtest::runSql(program.file(u"KVD32B.MDB"_s), {u"UPDATE ScanItem SET x = 0, y = 0"_s}));
    QVERIFY(program.open());
    kvdtest::writeFile(program.file(u"raw-1.bmp"_s), "an earlier batch's image");
    const QString sheets = program.file(u"sheets"_s);
    QVERIFY(QDir().mkpath(sheets));
    QVERIFY(withPalette(drawnSheet(1)).save(sheets + u"/1.bmp"_s));
    QVERIFY(withPalette(withoutBox(drawnSheet(2), layout().anchor)).save(sheets + u"/2.bmp"_s));
    kvdtest::writeFile(sheets + u"/3.bmp"_s, "not an image");
    QVERIFY(withPalette(withoutBox(drawnSheet(4), layout().reference)).save(sheets + u"/4.bmp"_s));
    QVERIFY(withPalette(drawnSheet(5)).save(sheets + u"/5.bmp"_s));
    ImageFolderSource source(sheets);

    const QStringList names{u"Maria Lopez"_s, u"B"_s, u"C"_s, u"D"_s, u"Eve Adams"_s};
    ModalScript script;
    namesScript(script, names);
    MessageBox::presetAnswers({MessageBox::Ok}); // "Ready to Scan"
    MessageBox::presetChoices({u"Skip Client"_s, u"Skip Client"_s, u"Skip Client"_s});
    QCOMPARE(program.run(source, 5, false), ScanBatchOutcome::Finished);
    QVERIFY(script.finished());
    QCOMPARE(MessageBox::pendingAnswers(), 0);

    const QStringList messages = shownMessages();
    QCOMPARE(messages.size(), 5);
    QCOMPARE(messages.at(0), u"Ready to Scan|Ready the answer sheets for scanning.\n"
                             "Press Enter or click OK to begin scanning"_s);
    QVERIFY2(messages.at(1).startsWith(u"Scan Error|Anchor Box not found\nAborting scan.\n\n"
                                       "The answer sheet of client 2, B, could not be read."_s),
             qPrintable(messages.at(1)));
    QVERIFY2(messages.at(2).startsWith(u"Twain Error|Error '9, "_s) && messages.at(2).contains(u"3.bmp"_s) &&
                 messages.at(2).contains(u"The answer sheet of client 3, C, was not scanned."_s),
             qPrintable(messages.at(2)));
    QVERIFY2(messages.at(3).startsWith(u"Scan Error|Reference Box not found\nAborting scan.\n\n"
                                       "The answer sheet of client 4, D, could not be read."_s),
             qPrintable(messages.at(3)));
    const QStringList notRead = notReadLines(messages);
    QCOMPARE(notRead.size(), 3);
    QCOMPARE(notRead.at(0), u"Client 2, B: refused by the reader (Anchor Box not found)."_s);
    QVERIFY2(notRead.at(1).startsWith(u"Client 3, C: skipped after a scan failure (The sheet \"3.bmp\""_s),
             qPrintable(notRead.at(1)));
    QCOMPARE(notRead.at(2), u"Client 4, D: refused by the reader (Reference Box not found)."_s);
    QCOMPARE(program.rows(), QStringList({expectedRow(1, 1, names[0]), expectedRow(5, 5, names[4])}));

    for (int sheet : {1, 2, 4, 5}) {
        QImageReader raw(program.file(rawImageName(sheet)));
        QCOMPARE(raw.imageFormat(), QImage::Format_Indexed8);
        QCOMPARE(raw.size(), QSize(850, 1400));
        QVERIFY(QImageReader(program.file(preparedImageName(sheet))).canRead());
    }
    QVERIFY(!QFile::exists(program.file(rawImageName(3))));
    // The prepared image is the black and white one the sheet was read from.
    QString loadError;
    const QImage prepared = loadSheetImage(program.file(preparedImageName(1)), &loadError);
    QVERIFY2(!prepared.isNull(), qPrintable(loadError));
    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(layout()));
    QCOMPARE(readSheet(prepared, table).reading.fields, randomSheetFields(1));

    program.questions.close();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"origins"_s);
    db.setDatabaseName(program.file(u"KVD32B.MDB"_s));
    QVERIFY(db.open());
    QSqlQuery query(u"SELECT x, y FROM ScanItem ORDER BY rowid"_s, db);
    const QList<ScanItemRow> expected = scanItemRows(layout());
    for (const ScanItemRow& row : expected) {
        QVERIFY(query.next());
        QCOMPARE(QPoint(query.value(0).toInt(), query.value(1).toInt()), QPoint(row.x, row.y));
    }
}

// Cancelling the name of client 2 of 3 ends the batch before anything is scanned. The names are asked even
// when the stored settings take them from the sheet. The prompt is the input box with its caption, help text
// and length of 25.
void TestScanBatch::namePromptCancelled()
{
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    FakeScannerSource source;
    source.pages.append(ScanResult::page(drawnSheet(1)));

    QString caption, help;
    int length = 0;
    bool echo = false;
    ModalScript script;
    script.then([&](QWidget* prompt) {
        caption = prompt->windowTitle();
        help = prompt->findChild<QLabel*>(u"lblHelpMsg"_s)->text();
        const auto* field = prompt->findChild<QLineEdit*>(u"txtInput"_s);
        length = field->maxLength();
        echo = field->echoMode() == QLineEdit::Normal;
        typeName(prompt, u"Ann"_s);
    });
    script.then([&](QWidget* prompt) {
        help = prompt->findChild<QLabel*>(u"lblHelpMsg"_s)->text();
        cancelName(prompt);
    });
    ScanSettings stored;
    stored.NameSetting = 2;
    stored.ScanReview = false;
    QCOMPARE(program.run(source, 3, false, stored), ScanBatchOutcome::NamesCancelled);
    QVERIFY(script.finished());
    QVERIFY(script.unexpected().isEmpty());
    QCOMPARE(caption, u"Client Name Input"_s);
    QCOMPARE(help, u"Enter the name of client number 2."_s);
    QCOMPARE(length, 25);
    QVERIFY(echo);
    QCOMPARE(source.pages.size(), 1);
    QVERIFY(shownMessages().isEmpty());
    QVERIFY(program.rows().isEmpty());
}

// Every row keeps the batch's ScanPrint for a review taken up later; a scanned-client database of an older
// program, without the column, gains it.
void TestScanBatch::printChoiceKeptWithTheRows_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("reports to be printed") << true;
    QTest::newRow("no reports") << false;
}

void TestScanBatch::printChoiceKeptWithTheRows()
{
    QFETCH(bool, print);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    FakeScannerSource source;
    source.pages = {ScanResult::page(drawnSheet(1)), ScanResult::page(drawnSheet(2))};
    ScanSettings settings;
    settings.ScanPrint = print;

    ModalScript script;
    namesScript(script, {u"Ann"_s, u"Bob"_s});
    QCOMPARE(program.run(source, 2, false, settings), ScanBatchOutcome::Finished);
    QVERIFY(script.finished());
    Recordset rows;
    QVERIFY(program.scanned.openRecordset(u"ClientTable"_s, rows).ok());
    QList<QVariant> kept;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        kept.append(rows.value(PrintReportColumn));
    QCOMPARE(kept, QList<QVariant>(2, print ? 1 : 0));
}

// Without the pause the batch starts with one "Ready to Scan" box ("s" for two sheets or more).
void TestScanBatch::readyToScan_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one sheet")
        << 1 << u"Ready the answer sheet for scanning.\nPress Enter or click OK to begin scanning"_s;
    QTest::newRow("three sheets")
        << 3
        << u"Ready the answer sheets for scanning.\nPress Enter or click OK to begin "
           "scanning"_s;
}

void TestScanBatch::readyToScan()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    FakeScannerSource source; // no sheet at all

    ModalScript script;
    namesScript(script, QStringList(count, u"Ann"_s));
    QCOMPARE(program.run(source, count, false), ScanBatchOutcome::Finished);
    QVERIFY(script.finished());
    const QStringList messages = shownMessages();
    QCOMPARE(messages.value(0), u"Ready to Scan|"_s + text);
    QCOMPARE(messages.value(1),
             u"Twain Error|Error '7, The test scanner has no sheet left."_s + AnnNotScanned);
}

// With the pause, each sheet waits for OK; Cancel at sheet 2 keeps row 1 and scans nothing more.
void TestScanBatch::pauseCancelled()
{
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    FakeScannerSource source;
    for (quint32 seed : {1u, 2u, 3u})
        source.pages.append(ScanResult::page(drawnSheet(seed)));

    ModalScript script;
    namesScript(script, {u"Ann"_s, u"Bob Stone"_s, u"Cy"_s});
    MessageBox::presetAnswers({MessageBox::Ok, MessageBox::Cancel});
    QCOMPARE(program.run(source, 3, true), ScanBatchOutcome::PauseCancelled);
    QCOMPARE(
        shownMessages(),
        QStringList(
            {u"KVD Test Scan|Insert answer sheet for Ann\n(face down, top first) into scanner."_s,
             u"KVD Test Scan|Insert answer sheet for Bob Stone\n(face down, top first) into scanner."_s}));
    QCOMPARE(source.pages.size(), 2);
    QCOMPARE(program.rows(), QStringList{expectedRow(1, 1, u"Ann"_s)});
}

// A sheet the source fails to deliver, or that the reader refuses, names its client and asks what now:
// scanned again, the next page is that client's; skipped, it is the next client's; stopped (or unanswered:
// Escape), nothing more is scanned. No image of another sheet is ever read in its place, and the clients
// whose sheets were not read are listed before the review.
void TestScanBatch::failedSheetAsksWhatNow_data()
{
    QTest::addColumn<QList<ScanResult>>("pages"); // the first page (or failure) of the batch of Ann and Bob
    QTest::addColumn<QString>("choice");          // the answer to its box; none: Escape
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("notRead");

    const ScanResult jammed =
        ScanResult::failure({int(ScanStatus::Jammed), u"The document feeder of \"pnm:0\" is jammed."_s});
    const QString jammedBox =
        u"Twain Error|Error '6, The document feeder of \"pnm:0\" is jammed."_s + AnnNotScanned;
    const QString bobStopped = u"Client 2, Bob: not reached, as scanning was stopped."_s;
    QTest::newRow("jammed, scanned again")
        << QList<ScanResult>{jammed} << u"Scan Again"_s << jammedBox
        << QStringList{expectedRow(2, 1, u"Ann"_s), expectedRow(3, 2, u"Bob"_s)} << QStringList();
    QTest::newRow("jammed, skipped")
        << QList<ScanResult>{jammed} << u"Skip Client"_s << jammedBox
        << QStringList{expectedRow(2, 2, u"Bob"_s)}
        << QStringList{u"Client 1, Ann: skipped after a scan failure (The document feeder of \"pnm:0\" is "
                       "jammed)."_s};
    QTest::newRow("jammed, stopped")
        << QList<ScanResult>{jammed} << u"Stop Scanning"_s << jammedBox << QStringList()
        << QStringList{u"Client 1, Ann: not scanned (The document feeder of \"pnm:0\" is jammed); scanning "
                       "stopped here."_s,
                       bobStopped};
    QTest::newRow("jammed, escape")
        << QList<ScanResult>{jammed} << QString() << jammedBox << QStringList()
        << QStringList{u"Client 1, Ann: not scanned (The document feeder of \"pnm:0\" is jammed); scanning "
                       "stopped here."_s,
                       bobStopped};
    QTest::newRow("cancelled, skipped")
        << QList<ScanResult>{ScanResult::failure({20090, u"Twain operation was cancelled"_s})}
        << u"Skip Client"_s << u"Twain Error|Error '20090, Twain operation was cancelled."_s + AnnNotScanned
        << QStringList{expectedRow(2, 2, u"Bob"_s)}
        << QStringList{u"Client 1, Ann: skipped after a scan failure (Twain operation was cancelled)."_s};
    QTest::newRow("crooked sheet, fed again")
        << QList<ScanResult>{ScanResult::page(withoutBox(drawnSheet(7), layout().anchor))} << u"Scan Again"_s
        << u"Scan Error|Anchor Box not found\nAborting scan."_s + AnnNotRead
        << QStringList{expectedRow(2, 1, u"Ann"_s), expectedRow(3, 2, u"Bob"_s)} << QStringList();
    QTest::newRow("bubbles off the image, skipped")
        << QList<ScanResult>{ScanResult::page(drawnSheet(7).copy(0, 0, 850, 1300))} << u"Skip Client"_s
        << u"Scan Error|ScanItem row 139 (Item 101): bubble 1 falls outside the image (at x 123, y 1305)\n"
           "Aborting scan."_s +
               AnnNotRead
        << QStringList{expectedRow(2, 2, u"Bob"_s)}
        << QStringList{u"Client 1, Ann: refused by the reader (ScanItem row 139 (Item 101): bubble 1 falls "
                       "outside the image (at x 123, y 1305))."_s};
    QTest::newRow("reference box missing, stopped")
        << QList<ScanResult>{ScanResult::page(withoutBox(drawnSheet(7), layout().reference))}
        << u"Stop Scanning"_s << u"Scan Error|Reference Box not found\nAborting scan."_s + AnnNotRead
        << QStringList()
        << QStringList{u"Client 1, Ann: refused by the reader (Reference Box not found); scanning stopped "
                       "here."_s,
                       bobStopped};
    QTest::newRow("no sheet left, stopped")
        << QList<ScanResult>{ScanResult::failure({int(ScanStatus::NoDocuments), u"The feeder is empty."_s})}
        << u"Stop Scanning"_s << u"Twain Error|Error '7, The feeder is empty."_s + AnnNotScanned
        << QStringList()
        << QStringList{u"Client 1, Ann: not scanned (The feeder is empty); scanning stopped here."_s,
                       u"Client 2, Bob: not reached, as no answer sheet was left to scan."_s};
}

void TestScanBatch::failedSheetAsksWhatNow()
{
    QFETCH(QList<ScanResult>, pages);
    QFETCH(QString, choice);
    QFETCH(QString, box);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, notRead);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    FakeScannerSource source;
    source.pages = pages;
    source.pages += {ScanResult::page(drawnSheet(2)), ScanResult::page(drawnSheet(3))};

    ModalScript script;
    namesScript(script, {u"Ann"_s, u"Bob"_s});
    MessageBox::presetAnswers({MessageBox::Ok}); // "Ready to Scan"
    if (!choice.isEmpty())
        MessageBox::presetChoices({choice});
    QCOMPARE(program.run(source, 2, false), ScanBatchOutcome::Finished);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown.at(1).title + u'|' + shown.at(1).text, box);
    QCOMPARE(shown.at(1).choices, Choices);
    QCOMPARE(shown.at(1).icon,
             shown.at(1).title == u"Scan Error"_s ? MessageBox::Critical : MessageBox::NoIcon);
    QStringList messages;
    for (const MessageBox::Shown& one : shown)
        messages << one.title + u'|' + one.text;
    QCOMPARE(notReadLines(messages), notRead);
    QCOMPARE(messages.size(), 2 + (notRead.isEmpty() ? 0 : 1));
    QCOMPARE(program.rows(), rows);
}

// "Stop Scanning" while sheet 2 is being scanned (the progress window answers meanwhile): the window stays up
// and says that scanning stops once this sheet is done; sheet 2 is finished, sheet 3 is not scanned (and is
// listed as not reached), and the batch goes on to the review. Escape and closing the window ask the same.
void TestScanBatch::stopBetweenSheets_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop Scanning") << u"button"_s;
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("window closed") << u"close"_s;
}

void TestScanBatch::stopBetweenSheets()
{
    QFETCH(QString, how);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    SteppedSource source;
    for (quint32 seed : {1u, 2u, 3u})
        source.pages.append(ScanResult::page(drawnSheet(seed)));
    QString title, label, labelAfter;
    bool shownAfter = false;
    bool stopEnabledAfter = true;
    source.at = 2;
    source.step = [&] {
        QProgressDialog* progress = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!progress && widget->objectName() == u"frmScanProgress"_s)
                progress = qobject_cast<QProgressDialog*>(widget);
        QVERIFY(progress && progress->isVisible());
        title = progress->windowTitle();
        label = progress->labelText();
        auto* stop = progress->findChild<QPushButton*>();
        QCOMPARE(stop->text(), u"&Stop Scanning"_s);
        if (how == u"button")
            QTest::mouseClick(stop, Qt::LeftButton);
        else if (how == u"escape") {
            progress->activateWindow();
            QTest::keyClick(progress, Qt::Key_Escape);
        } else
            progress->close();
        QCoreApplication::processEvents();
        shownAfter = progress->isVisible();
        labelAfter = progress->labelText();
        stopEnabledAfter = stop->isEnabled();
    };

    ModalScript script;
    namesScript(script, {u"Ann"_s, u"Bob"_s, u"Cy"_s});
    QCOMPARE(program.run(source, 3, false), ScanBatchOutcome::Finished);
    QCOMPARE(title, u"Scanning Answer Sheets"_s);
    QCOMPARE(label, u"Sheet 2 of 3\nSheet 1 (Ann): read."_s);
    QVERIFY(shownAfter);
    QCOMPARE(labelAfter, label + u"\nScanning stops once this sheet is done."_s);
    QVERIFY(!stopEnabledAfter);
    QVERIFY(source.stepRan);
    QCOMPARE(source.acquired.load(), 2);
    QCOMPARE(program.rows(), QStringList({expectedRow(1, 1, u"Ann"_s), expectedRow(2, 2, u"Bob"_s)}));
    QCOMPARE(notReadLines(shownMessages()),
             QStringList{u"Client 3, Cy: not reached, as scanning was stopped."_s});
}

// A layout that cannot be read, a row or an image that cannot be written end the batch through the general
// error handler: no title of its own, the source and number, the description and the routine's " 1".
void TestScanBatch::generalErrorEndsTheBatch_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("inTheWay"); // a folder where an image is to be written
    QTest::addColumn<int>("acquired");
    QTest::addColumn<QString>("start");
    QTest::newRow("no ScanItem") << u"KVD32B.MDB"_s << u"DROP TABLE ScanItem"_s << QString() << 0
                                 << u"NewScan 3000\nThe answer-sheet layout ScanItem cannot be read ("_s;
    QTest::newRow("ClientTable without Answers")
        << u"scndclnt.mdb"_s << u"ALTER TABLE ClientTable DROP COLUMN Answers"_s << QString() << 1
        << u"NewScan 3000\nThe ClientTable row of sheet 1 cannot be written ("_s;
    QTest::newRow("scan-1.bmp is a folder") << QString() << QString() << u"scan-1.bmp"_s << 1
                                            << u"NewScan 75\nscan-1.bmp cannot be written to "_s;
}

void TestScanBatch::generalErrorEndsTheBatch()
{
    QFETCH(QString, database);
    QFETCH(QString, statement);
    QFETCH(QString, inTheWay);
    QFETCH(int, acquired);
    QFETCH(QString, start);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    if (!database.isEmpty())
        QVERIFY(kvdtest::runSql(program.file(database), {statement}));
    if (!inTheWay.isEmpty())
        QVERIFY(QDir().mkpath(program.file(inTheWay) + u"/inside"_s));
    QVERIFY(program.open());
    FakeScannerSource source;
    source.pages = {ScanResult::page(drawnSheet(1)), ScanResult::page(drawnSheet(2))};

    ModalScript script;
    namesScript(script, {u"Ann"_s, u"Bob"_s});
    QCOMPARE(program.run(source, 2, false), ScanBatchOutcome::Failed);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY(!shown.isEmpty());
    const MessageBox::Shown& last = shown.last();
    QCOMPARE(last.title, QString(ProgramTitle));
    QVERIFY2(last.text.startsWith(start) && last.text.endsWith(u" 1"_s), qPrintable(last.text));
    QCOMPARE(last.buttons, MessageBox::Buttons(MessageBox::Ok));
    QCOMPARE(2 - int(source.pages.size()), acquired);
}

// A sheet whose row cannot be stored stays in the image folder, not in "done"; the batch that follows once
// the fault is mended reads it.
void TestScanBatch::unstoredSheetStaysInTheFolder_data()
{
    QTest::addColumn<QString>("statement"); // on scndclnt.mdb
    QTest::addColumn<QString>("inTheWay");  // a folder where an image is to be written
    QTest::newRow("ClientTable without Answers")
        << u"ALTER TABLE ClientTable DROP COLUMN Answers"_s << QString();
    QTest::newRow("scan-1.bmp is a folder") << QString() << u"scan-1.bmp"_s;
}

void TestScanBatch::unstoredSheetStaysInTheFolder()
{
    QFETCH(QString, statement);
    QFETCH(QString, inTheWay);
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    if (!statement.isEmpty())
        QVERIFY(kvdtest::runSql(program.file(u"scndclnt.mdb"_s), {statement}));
    if (!inTheWay.isEmpty())
        QVERIFY(QDir().mkpath(program.file(inTheWay) + u"/inside"_s));
    QVERIFY(program.open());
    const QString sheets = program.file(u"sheets"_s);
    QVERIFY(QDir().mkpath(sheets));
    QVERIFY(withPalette(drawnSheet(1)).save(sheets + u"/1.bmp"_s));
    QVERIFY(withPalette(drawnSheet(2)).save(sheets + u"/2.bmp"_s));
    ImageFolderSource source(sheets);

    {
        ModalScript script;
        namesScript(script, {u"Ann"_s, u"Bob"_s});
        QCOMPARE(program.run(source, 2, false), ScanBatchOutcome::Failed);
    }
    MessageBox::takeShown();
    QCOMPARE(QDir(sheets).entryList(QDir::Files), QStringList({u"1.bmp"_s, u"2.bmp"_s}));
    QCOMPARE(QDir(sheets + u"/done"_s).entryList(QDir::Files), QStringList());

    program.scanned.close();
    if (!statement.isEmpty()) {
        QVERIFY(QFile::remove(program.file(u"scndclnt.mdb"_s)));
        QVERIFY(createScannedClientDatabase(program.file(u"scndclnt.mdb"_s)).ok());
    }
    if (!inTheWay.isEmpty())
        QVERIFY(QDir(program.file(inTheWay)).removeRecursively());
    QVERIFY(program.scanned.open(program.file(u"scndclnt.mdb"_s)).ok());
    ModalScript again;
    namesScript(again, {u"Ann"_s, u"Bob"_s});
    QCOMPARE(program.run(source, 2, false), ScanBatchOutcome::Finished);
    QCOMPARE(program.rows(), QStringList({expectedRow(1, 1, u"Ann"_s), expectedRow(2, 2, u"Bob"_s)}));
    QCOMPARE(QDir(sheets).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(sheets + u"/done"_s).entryList(QDir::Files), QStringList({u"1.bmp"_s, u"2.bmp"_s}));
}

// Through SANE: the pnm backend hands out a drawn sheet as every page, or fails as a jammed or empty feeder
// would; the test backend's feeder holds ten black pages, none of them an answer sheet, and then runs out.
// Each failure asks what now: skipped, the next client's sheet is scanned; unanswered, scanning stops. The
// clients not read are listed at the end.
void TestScanBatch::saneBatch_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("titles");
    const QString ready = u"Ready to Scan"_s, twain = u"Twain Error"_s, notRead = u"Sheets Not Read"_s;
    QTest::newRow("pnm, two sheets") << u"pnm:0"_s << QByteArray() << 2 << QStringList() << 2
                                     << QStringList{ready};
    QTest::newRow("pnm, jammed") << u"pnm:0"_s << QByteArray("status-jammed") << 2
                                 << QStringList{u"Skip Client"_s} << 0
                                 << QStringList{ready, twain, twain, notRead};
    QTest::newRow("pnm, empty feeder") << u"pnm:0"_s << QByteArray("status-nodocs") << 2 << QStringList() << 0
                                       << QStringList{ready, twain, notRead};
    QStringList feeder{ready};
    feeder += QStringList(10, u"Scan Error"_s);
    feeder += {twain, notRead};
    QTest::newRow("test, feeder runs out")
        << u"test:0"_s << QByteArray() << 12 << QStringList(10, u"Skip Client"_s) << 0 << feeder;
}

void TestScanBatch::saneBatch()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, option);
    QFETCH(int, count);
    QFETCH(QStringList, choices);
    QFETCH(int, rows);
    QFETCH(QStringList, titles);
    if (!m_saneDevices.contains(device))
        QSKIP(qPrintable(u"SANE's %1 backend is not installed (libsane1)"_s.arg(device.section(u':', 0, 0))));
    ProgramFolder program;
    QString error;
    QVERIFY2(program.create(&error), qPrintable(error));
    QVERIFY(program.open());
    SaneSource source(device);
    QList<QPair<QByteArray, QString>> options;
    if (device == u"pnm:0"_s)
        options.append({"filename", kvdtest::writePnm(program.file(u"sheet.ppm"_s), drawnSheet(3))});
    if (!option.isEmpty())
        options.append({option, u"yes"_s});
    source.setExtraOptions(options);

    ModalScript script;
    const QStringList names = QStringList(count, u"Ann"_s);
    namesScript(script, names);
    MessageBox::presetAnswers({MessageBox::Ok}); // "Ready to Scan"
    for (const QString& choice : std::as_const(choices))
        MessageBox::presetChoices({choice});
    QCOMPARE(program.run(source, count, false), ScanBatchOutcome::Finished);
    QCOMPARE(MessageBox::pendingAnswers(), 0);
    QStringList shownTitles;
    for (const MessageBox::Shown& shown : MessageBox::takeShown())
        shownTitles.append(shown.title);
    QCOMPARE(shownTitles, titles);
    QStringList expected;
    for (int sheet = 1; sheet <= rows; ++sheet)
        expected.append(expectedRow(3, sheet, u"Ann"_s));
    QCOMPARE(program.rows(), expected);
}

QTEST_MAIN(TestScanBatch)
#include "tst_scanbatch.moc"
