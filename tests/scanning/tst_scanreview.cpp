// The review of scanned clients through the real entry windows: staged rows completed, abandoned, kept or
// deleted; the scope question of a later review; the cancelled rest; the full client file; the reports of the
// reviewed slots; the empty staging table; database failures; and the sheet window beside each client.

#include "../app/EntryTyping.h"
#include "../paperentry/QuestionTables.h"
#include "ModalScript.h"
#include "TestClients.h"
#include "TestSupport.h"
#include "core/ProgramTitle.h"
#include "entry/ClientInfoForm.h"
#include "entry/CourtHistoryForm.h"
#include "records/ClientStore.h"
#include "records/Schema.h"
#include "scanning/ScanReview.h"
#include "scanning/ScannedSheetWindow.h"
#include "sheet/FilledSheet.h"
#include "sheet/NameArea.h"
#include "sheet/ScannedClient.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

const QDate ScanDay(2026, 3, 2);
const QDate Today(2026, 3, 9);

// A pencil stroke on the name line of a straight sheet, in page pixels, and where the name area shows it.
const QRect NameStroke(300, 66, 40, 8);
QPoint strokeInNameArea()
{
    return NameStroke.center() - answerSheetLayout().anchor - nameAreaFromAnchor().topLeft();
}

// A client as the review leaves it in the client file, from a sheet that could carry every value.
ClientRecord scannedClient(const QString& name, FieldValues changes = {})
{
    ClientRecord client = completeClient(name, {{Field::IDNumber, u"123456789"_s},
                                                {Field::MonthsLeftToServe, u"24"_s},
                                                {Field::TodayDate, Today.toString(u"MM/dd/yyyy"_s)}});
    for (const auto& [field, value] : changes)
        client.set(field, value);
    return client;
}

struct SheetSeen
{
    QString title;
    QString text;
    QString description;
    bool atRightEdge = false;
    QString nameTyped;
    QString nameOnSheet;
    QImage nameImage;      // null when the window shows none
    QString nameImageName; // its accessible name
    bool nameLabelled = false;
};

// The sheet window on screen while an entry window is open.
std::optional<SheetSeen> sheetWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "frmScannedSheet"_L1 || !window->isVisible())
            continue;
        const QRect available = window->screen()->availableGeometry();
        SheetSeen seen;
        seen.title = window->windowTitle();
        seen.text = window->findChild<QLabel*>(u"lblCheck"_s)->text();
        seen.description = window->accessibleDescription();
        seen.atRightEdge = window->frameGeometry().right() == available.right() &&
                           window->frameGeometry().height() <= available.height();
        seen.nameTyped = window->findChild<QLabel*>(u"lblNameTyped"_s)->text();
        const auto* onSheet = window->findChild<QLabel*>(u"lblNameOnSheet"_s);
        seen.nameOnSheet = onSheet->text();
        if (const auto* image = window->findChild<QLabel*>(u"imgName"_s)) {
            seen.nameImage = image->isVisible() ? image->pixmap().toImage() : QImage();
            seen.nameImageName = image->accessibleName();
            seen.nameLabelled = onSheet->buddy() == image;
        }
        return seen;
    }
    return std::nullopt;
}

struct ReviewFixture
{
    QTemporaryDir root;
    Database questions{u"review-questions"_s};
    Database scanned{u"review-scanned"_s};
    ClientStore store;
    QList<QList<int>> printed;
    QList<SheetSeen> sheets;
    // Whether the batch staging the rows was to print their reports; none for a staging table of an older
    // program, without the review's columns.
    std::optional<bool> reportsAsked = false;

    explicit ReviewFixture(const QList<ClientRecord>& onFile = {})
    {
        const QString questionPath = programFile(u"KVD32B.MDB"_s);
        QString error;
        if (!createQuestionDatabase(questionPath).ok() ||
            !writeScanItemTable(questionPath, scanItemRows(answerSheetLayout()), &error) ||
            !questions.open(questionPath).ok() || !fillQuestionTable(questions, sheetAnswers()) ||
            !createScannedClientDatabase(programFile(u"scndclnt.mdb"_s)).ok() ||
            !scanned.open(programFile(u"scndclnt.mdb"_s)).ok())
            qFatal("cannot create the test databases");
        writeFile(dataDir() + u"/DATA401.KVD"_s, clientFileBytes(onFile));
        if (!store.LoadClients(dataDir()).ok())
            qFatal("cannot load the test client file");
    }

    QString programFile(const QString& name) const { return root.filePath(name); }
    QString dataDir() const { return root.filePath(u"data"_s); }
    QByteArray clientFile() const { return readFile(dataDir() + u"/DATA401.KVD"_s); }

    // Stages the row the batch writes for this client's sheet.
    void stage(const ClientRecord& client, int clientNumber, const QString& timesEdited = u"0"_s)
    {
        if (reportsAsked)
            QVERIFY(addReviewColumns(scanned).ok());
        Recordset rows;
        QVERIFY(scanned.openRecordset(u"ClientTable"_s, rows).ok());
        QVERIFY(rows.addNew().ok());
        for (const auto& [column, value] :
             clientTableValues(sheetFieldsFor(client), clientNumber, client.trimmed(Field::Name), ScanDay))
            rows.setValue(column, value);
        rows.setValue(u"timeseditted"_s, timesEdited);
        if (reportsAsked)
            rows.setValue(PrintReportColumn, *reportsAsked ? 1 : 0);
        QVERIFY(rows.update().ok());
    }

    // Sets columns of the staged row of this name.
    void changeRow(const QString& name, const QList<std::pair<QString, QVariant>>& values)
    {
        Recordset rows;
        QVERIFY(scanned.openRecordset(u"ClientTable"_s, rows).ok());
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
            if (rows.value(u"Name"_s).toString() != name)
                continue;
            QVERIFY(rows.edit().ok());
            for (const auto& [column, value] : values)
                rows.setValue(column, value);
            QVERIFY(rows.update().ok());
            return;
        }
        QFAIL(qPrintable(u"no row of "_s + name));
    }

    // The prepared image the batch keeps of this client's sheet, with some bubbles marked differently; with
    // the image as scanned too, on whose name line a pencil stroke is written, if asked.
    void saveSheet(int clientNumber, const ClientRecord& client,
                   const QList<std::pair<int, QList<int>>>& changes, bool nameWritten = false)
    {
        SheetMarks marks = marksFor(answerSheetLayout(), sheetFieldsFor(client));
        for (const auto& [row, bubbles] : changes)
            marks[row - 1] = bubbles;
        QImage acquired = renderFilledSheet(answerSheetLayout(), marks);
        if (nameWritten) {
            QPainter(&acquired).fillRect(NameStroke, QColor(90, 90, 90));
            QVERIFY(withPalette(acquired).save(programFile(u"raw-%1.bmp"_s.arg(clientNumber)), "BMP"));
        }
        const QImage image = PrepareScanBitmap(acquired).image();
        QVERIFY(image.save(programFile(u"scan-%1.bmp"_s.arg(clientNumber)), "BMP"));
    }

    // Each row left: "Name timeseditted DeleteFlag".
    QStringList rowsLeft() const
    {
        Recordset rows;
        QStringList left;
        if (!scanned.openRecordset(u"ClientTable"_s, rows).ok())
            return {u"no table"_s};
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
            left << u"%1 %2 %3"_s.arg(rows.value(u"Name"_s).toString(),
                                      rows.value(u"timeseditted"_s).toString(),
                                      rows.value(u"DeleteFlag"_s).toString());
        return left;
    }

    // settingNow: ScanPrint as the program holds it at the time of the review.
    void review()
    {
        ScanReviewSetup setup{store,     scanned,
                              questions, root.path(),
                              Today,     [this](const QList<int>& slots) {
                                  printed.append(slots); }};
        ReviewScannedClients(nullptr, setup);
    }

    // The steps of one client confirmed in every window, noting the sheet window beside them.
    void confirmed(ModalScript& script)
    {
        script.then([this](QWidget* info) {
            QCOMPARE(info->objectName(), u"frmClientInfo"_s);
            if (const auto seen = sheetWindow())
                sheets.append(*seen);
            press(info, 0);
        });
        script.then([](QWidget* court) {
            QCOMPARE(court->objectName(), u"frmCourtHistory"_s);
            press(court, 0);
        });
        script.then([](QWidget* grid) {
            QCOMPARE(grid->objectName(), u"frmNewEntry"_s);
            press(grid, 0);
        });
    }
    void cancelledInInformation(ModalScript& script)
    {
        script.then([this](QWidget* info) {
            if (const auto seen = sheetWindow())
                sheets.append(*seen);
            press(info, 1);
        });
    }
};

QStringList shownTitles()
{
    QStringList titles;
    for (const MessageBox::Shown& shown : MessageBox::takeShown())
        titles << shown.title;
    return titles;
}

} // namespace

class TestScanReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        MessageBox::setTestMode(true);
        MessageBox::resetTestState();
    }

    // The entry windows of a review stand beside the sheet window, on the screen, so that both can be read
    // at once; the sheet stays at least readable.
    void entryWindowsBesideTheSheet()
    {
        if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1200)
            QSKIP("the screen is too narrow for an entry window and a sheet side by side");
        ReviewFixture f({completeClient(u"Zed"_s)});
        const ClientRecord ann = scannedClient(u"Ann"_s);
        f.stage(ann, 1);
        f.saveSheet(1, ann, {});
        QStringList problems;
        const auto check = [&problems](QWidget* entry) {
            QWidget* sheet = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "frmScannedSheet"_L1 && window->isVisible())
                    sheet = window;
            }
            const QRect free = entry->screen()->availableGeometry();
            if (!sheet)
                problems << u"no sheet window beside %1"_s.arg(entry->objectName());
            else if (sheet->frameGeometry().intersects(entry->frameGeometry()))
                problems << u"%1 covers the sheet"_s.arg(entry->objectName());
            else if (const QSize shown = sheet->findChild<QLabel*>(u"imgSheet"_s)->pixmap().size();
                     shown.width() < ScannedSheetWindow::SmallestSheetWidth - 1 &&
                     shown.height() < free.height() * 3 / 4)
                problems << u"the sheet is shown smaller than readable"_s;
            if (!free.contains(entry->frameGeometry()))
                problems << u"%1 is off the screen"_s.arg(entry->objectName());
            press(entry, 0);
        };
        ModalScript script;
        script.then(check).then(check).then(check);

        f.review();

        QVERIFY(script.finished());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        QCOMPARE(f.store.count(), 2);
    }

    // The same on common screens, in a run of this test of its own on such a screen.
    void entryWindowsBesideTheSheetOnCommonScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void entryWindowsBesideTheSheetOnCommonScreens()
    {
        QFETCH(QSize, screen);
        if (QGuiApplication::platformName() != u"offscreen"_s)
            QSKIP("needs the offscreen platform, whose screen can be set");
        QString output;
        QVERIFY2(passesOnScreen(screen, u"entryWindowsBesideTheSheet"_s, &output), qPrintable(output));
    }

    // Three new rows, the second abandoned and kept; the sheet window beside each client.
    void threeRowsOneAbandoned()
    {
        ReviewFixture f({completeClient(u"Zed"_s)});
        f.reportsAsked = true;
        const ClientRecord ann = scannedClient(u"Ann"_s);
        const ClientRecord bob = scannedClient(u"Bob"_s);
        const ClientRecord cy =
            scannedClient(u"Cy"_s, {{Field::GENDER, u"0"_s}, {Field::AgeAtFirstArrest, u"-1"_s}});
        f.stage(ann, 1);
        f.stage(bob, 2);
        f.stage(cy, 3);
        f.saveSheet(1, ann, {{12, {}}, {39 + 39, {0, 1}}}, true);
        f.saveSheet(2, bob, {});
        // no image of sheet 3

        ModalScript script;
        f.confirmed(script);
        f.cancelledInInformation(script);
        QString gender;
        QString firstArrest;
        script.then([&](QWidget* info) {
            f.sheets.append(sheetWindow().value_or(SheetSeen{}));
            gender = qobject_cast<QComboBox*>(
                         static_cast<ClientInfoForm*>(info)->field(ClientInfoForm::GenderField))
                         ->currentText();
            press(info, 0);
        });
        script.then([&](QWidget* court) {
            firstArrest = static_cast<CourtHistoryForm*>(court)->field(1)->text();
            press(court, 0);
        });
        script.then([](QWidget* grid) { press(grid, 0); });
        MessageBox::presetAnswers({MessageBox::No, MessageBox::No});

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        const QByteArray file = f.clientFile();
        QCOMPARE(file.size(), 3 * ClientRecord::Size);
        QCOMPARE(recordOf(file, 1), completeClient(u"Zed"_s).bytes());
        QCOMPARE(recordOf(file, 2), ann.bytes());
        QCOMPARE(recordOf(file, 3), cy.bytes());
        QCOMPARE(f.store.count(), 3);
        QCOMPARE(gender, u"N/A"_s); // GENDER "0": the first entry of the list
        QCOMPARE(firstArrest, u"N"_s);
        QCOMPARE(f.rowsLeft(), QStringList{u"Bob 1 0"_s});
        QCOMPARE(f.printed, (QList<QList<int>>{QList<int>{2, 3}}));

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).title, u"Bob Data Review Cancelled"_s);
        QCOMPARE(shown.at(0).text,
                 u"Data review for client Bob was cancelled.\nDo you wish to DELETE this scanned "
                 u"client data?\n(You will have to re-scan this client's answer sheet\nif you "
                 u"delete.)"_s);
        QCOMPARE(shown.at(0).icon, MessageBox::Question);
        QCOMPARE(shown.at(1).title, u"Cancel Data Review?"_s);
        QCOMPARE(shown.at(1).text,
                 u"Do you wish to CANCEL review for all remaining un-reviewed clients?\nData for "
                 u"the remaining un-reviewed clients will not be deleted.\n"_s);

        QCOMPARE(f.sheets.size(), 3);
        const QString annCheck =
            u"Check: Sex (no mark), Alcohol arrests (no mark), statement 40 (two marks)"_s;
        QCOMPARE(f.sheets.at(0).title, u"Scanned Answer Sheet - Ann"_s);
        QCOMPARE(f.sheets.at(0).text, annCheck);
        QCOMPARE(f.sheets.at(0).description, annCheck);
        QVERIFY(f.sheets.at(0).atRightEdge);
        QCOMPARE(f.sheets.at(1).title, u"Scanned Answer Sheet - Bob"_s);
        QCOMPARE(f.sheets.at(1).text, u"Check: Alcohol arrests (no mark)"_s);
        QCOMPARE(f.sheets.at(2).title, u"Scanned Answer Sheet - Cy"_s);
        QVERIFY2(f.sheets.at(2).text.startsWith(u"The scanned image scan-3.bmp cannot be shown: "_s),
                 qPrintable(f.sheets.at(2).text));
        QVERIFY(!sheetWindow());

        // The typed name over the name area of the client's own sheet: Ann's from the image as scanned, with
        // her pencil stroke in grey; Bob's from the black and white one, without a stroke; none for Cy.
        QCOMPARE(f.sheets.at(0).nameTyped, u"Name typed: Ann"_s);
        QCOMPARE(f.sheets.at(0).nameOnSheet, u"Name on the sheet:"_s);
        QCOMPARE(f.sheets.at(0).nameImage.size(), nameAreaFromAnchor().size());
        QCOMPARE(f.sheets.at(0).nameImageName, u"Name on the sheet"_s);
        QVERIFY(f.sheets.at(0).nameLabelled);
        const int annStroke = qGray(f.sheets.at(0).nameImage.pixel(strokeInNameArea()));
        QVERIFY2(annStroke > 30 && annStroke < 150, qPrintable(QString::number(annStroke)));
        QCOMPARE(f.sheets.at(1).nameTyped, u"Name typed: Bob"_s);
        QCOMPARE(f.sheets.at(1).nameImage.size(), nameAreaFromAnchor().size());
        QCOMPARE(qGray(f.sheets.at(1).nameImage.pixel(strokeInNameArea())), 255);
        QCOMPARE(f.sheets.at(2).nameTyped, u"Name typed: Cy"_s);
        QCOMPARE(f.sheets.at(2).nameOnSheet,
                 u"Name on the sheet: cannot be shown (the scanned image cannot be read)."_s);
        QVERIFY(f.sheets.at(2).nameImage.isNull());
    }

    // A row kept by an earlier review: the scope question decides whether it is offered again.
    void laterReview_data()
    {
        QTest::addColumn<bool>("reviewAll");
        QTest::newRow("Yes reviews the kept row") << true;
        QTest::newRow("No reviews nothing") << false;
    }

    void laterReview()
    {
        QFETCH(bool, reviewAll);
        ReviewFixture f({completeClient(u"Zed"_s)});
        const ClientRecord bob = scannedClient(u"Bob"_s);
        f.stage(bob, 2, u"1"_s);
        ModalScript script;
        if (reviewAll)
            f.confirmed(script);
        MessageBox::presetAnswers({reviewAll ? MessageBox::Yes : MessageBox::No});

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"Review Previous Data"_s);
        QCOMPARE(shown.first().text,
                 u"Do you want to review ALL clients not yet reviewed?\nClick YES to review all "
                 u"clients.\nClick NO to review only newly scanned clients."_s);
        QCOMPARE(shown.first().buttons, MessageBox::Buttons(MessageBox::Yes | MessageBox::No));
        QCOMPARE(f.rowsLeft(), reviewAll ? QStringList() : QStringList{u"Bob 1 0"_s});
        QCOMPARE(f.store.count(), reviewAll ? 2 : 1);
        if (reviewAll)
            QCOMPARE(recordOf(f.clientFile(), 2), bob.bytes());
    }

    // A review cut off after storing a client (the program stopped before the finished rows were removed)
    // leaves its row marked finished: the next review removes it without storing the client again.
    void finishedRowOfAnInterruptedReview()
    {
        ReviewFixture f({completeClient(u"Zed"_s)});
        const ClientRecord bob = scannedClient(u"Bob"_s);
        f.stage(scannedClient(u"Ann"_s), 1);
        f.stage(bob, 2);
        {
            Recordset rows;
            QVERIFY(f.scanned.openRecordset(u"ClientTable"_s, rows).ok());
            QVERIFY(rows.edit().ok());
            rows.setValue(u"DeleteFlag"_s, 1);
            QVERIFY(rows.update().ok());
        }
        ModalScript script;
        f.confirmed(script);

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(f.rowsLeft(), QStringList());
        QCOMPARE(f.store.count(), 2);
        QCOMPARE(recordOf(f.clientFile(), 2), bob.bytes());
    }

    // The reports printed are those the batch staging the rows asked for (the review has no say of its own,
    // so one taken up after a restart prints what was asked); rows of an older program's staging table ask
    // for none.
    void printedAsTheRowsAsk_data()
    {
        QTest::addColumn<std::optional<bool>>("asked");
        QTest::addColumn<QList<QList<int>>>("printed");
        QTest::newRow("asked") << std::optional(true) << QList<QList<int>>{{2, 3}};
        QTest::newRow("not asked") << std::optional(false) << QList<QList<int>>();
        QTest::newRow("older staging table") << std::optional<bool>() << QList<QList<int>>();
    }

    void printedAsTheRowsAsk()
    {
        QFETCH(std::optional<bool>, asked);
        ReviewFixture f({completeClient(u"Zed"_s)});
        f.reportsAsked = asked;
        f.stage(scannedClient(u"Ann"_s), 1);
        f.stage(scannedClient(u"Bob"_s), 2);
        ModalScript script;
        f.confirmed(script);
        f.confirmed(script);

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(f.store.count(), 3);
        QCOMPARE(f.rowsLeft(), QStringList());
        QTEST(f.printed, "printed");
    }

    // A row noting that its client was being written when the program stopped: taken as finished when the
    // client file holds the noted record (not even asked about as a kept row), else reviewed as any other.
    void interruptedStore_data()
    {
        QTest::addColumn<QStringList>("onFile");
        QTest::addColumn<QString>("timesEdited");
        QTest::addColumn<QStringList>("reviewed");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("stored as noted") << QStringList{u"Zed"_s, u"Bob"_s} << u"1"_s << QStringList{u"Cy"_s}
                                         << QStringList{u"Zed"_s, u"Bob"_s, u"Cy"_s};
        QTest::newRow("noted record not in the client file")
            << QStringList{u"Zed"_s} << u"0"_s << QStringList{u"Bob"_s, u"Cy"_s}
            << QStringList{u"Zed"_s, u"Bob"_s, u"Cy"_s};
        QTest::newRow("another client in the noted record")
            << QStringList{u"Zed"_s, u"Ann"_s} << u"0"_s << QStringList{u"Bob"_s, u"Cy"_s}
            << QStringList{u"Zed"_s, u"Ann"_s, u"Bob"_s, u"Cy"_s};
    }

    void interruptedStore()
    {
        QFETCH(QStringList, onFile);
        QFETCH(QString, timesEdited);
        QFETCH(QStringList, reviewed);
        QList<ClientRecord> clients{completeClient(u"Zed"_s)};
        for (const QString& name : onFile.mid(1))
            clients.append(scannedClient(name));
        ReviewFixture f(clients);
        f.stage(scannedClient(u"Bob"_s), 1, timesEdited);
        f.stage(scannedClient(u"Cy"_s), 2);
        f.changeRow(u"Bob"_s,
                    {{StoringRecordColumn, 2}, {StoringClientColumn, scannedClient(u"Bob"_s).bytes()}});
        ModalScript script;
        for (qsizetype i = 0; i < reviewed.size(); ++i)
            f.confirmed(script);

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(f.rowsLeft(), QStringList());
        QStringList seen;
        for (const SheetSeen& sheet : std::as_const(f.sheets))
            seen.append(sheet.nameTyped.mid(u"Name typed: "_s.size()));
        QCOMPARE(seen, reviewed);
        QStringList stored;
        const QByteArray file = f.clientFile();
        for (int record = 1; record * ClientRecord::Size <= file.size(); ++record)
            stored.append(ClientRecord::fromBytes(recordOf(file, record)).trimmed(Field::Name));
        QTEST(stored, "stored");
    }

    // The row notes the record being written before the client file gets it; a note that cannot be written
    // ends the review, and nothing is written.
    void notedBeforeTheWrite()
    {
        ReviewFixture f({completeClient(u"Zed"_s)});
        const ClientRecord ann = scannedClient(u"Ann"_s);
        f.stage(ann, 1);
        QVariant notedRecord;
        QByteArray notedClient;
        f.store.setFileCalls({{}, [&](int fd) {
                                  Recordset rows;
                                  if (f.scanned.openRecordset(u"ClientTable"_s, rows).ok()) {
                                      notedRecord = rows.value(StoringRecordColumn);
                                      notedClient = rows.value(StoringClientColumn).toByteArray();
                                  }
                                  return ::fsync(fd);
                              }});
        {
            ModalScript script;
            f.confirmed(script);
            f.review();
            QVERIFY(script.finished());
        }
        QCOMPARE(notedRecord.toInt(), 2);
        QCOMPARE(notedClient, ann.bytes());
        QCOMPARE(recordOf(f.clientFile(), 2), ann.bytes());

        f.stage(scannedClient(u"Bob"_s), 2);
        ModalScript failing;
        failing.then([](QWidget* info) { press(info, 0); });
        failing.then([](QWidget* court) { press(court, 0); });
        failing.then([&f](QWidget* grid) {
            QSqlQuery query(QSqlDatabase::database(f.scanned.connectionName(), false));
            QVERIFY(query.exec(u"ALTER TABLE ClientTable DROP COLUMN StoringClient"_s));
            press(grid, 0);
        });
        f.review();
        QVERIFY(failing.finished());
        QVERIFY(failing.unexpected().isEmpty());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.startsWith(u"Error 3000:"_s) && shown.first().text.endsWith(u" 3"_s),
                 qPrintable(shown.first().text));
        QCOMPARE(f.clientFile().size(), 2 * ClientRecord::Size);
        QCOMPARE(f.store.count(), 2);
        QCOMPARE(f.rowsLeft(), QStringList{u"Bob 0 0"_s});
    }

    // The first row abandoned and deleted, then the rest of the review cancelled.
    void deletedAndRestCancelled()
    {
        ReviewFixture f;
        f.stage(scannedClient(u"Ann"_s), 1);
        f.stage(scannedClient(u"Bob"_s, {{Field::Age, u"41"_s}}), 2);
        f.stage(scannedClient(u"Cy"_s), 3);
        const auto rowValues = [&f] {
            Recordset rows;
            QList<QVariantList> values;
            f.scanned.openRecordset(u"ClientTable"_s, rows);
            for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
                QVariantList row;
                for (const QString& column : rows.columns())
                    row << rows.value(column);
                values << row;
            }
            return values;
        };
        const QList<QVariantList> before = rowValues();
        ModalScript script;
        f.cancelledInInformation(script);
        MessageBox::presetAnswers({MessageBox::Yes, MessageBox::Yes});

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(shownTitles(), (QStringList{u"Ann Data Review Cancelled"_s, u"Cancel Data Review?"_s}));
        QCOMPARE(rowValues(), before.mid(1));
        QCOMPARE(f.clientFile(), QByteArray());
        QVERIFY(f.printed.isEmpty()); // no answers were taken into a slot
    }

    // The last client's response grid cancelled: its flagged slot holds no client, so no report is printed
    // for it.
    void abandonedInResponses()
    {
        ReviewFixture f;
        f.reportsAsked = true;
        const ClientRecord ann = scannedClient(u"Ann"_s);
        f.stage(ann, 1);
        f.stage(scannedClient(u"Bob"_s), 2);
        ModalScript script;
        f.confirmed(script);
        script.then([](QWidget* info) { press(info, 0); });
        script.then([](QWidget* court) { press(court, 0); });
        script.then([](QWidget* grid) {
            QCOMPARE(grid->objectName(), u"frmNewEntry"_s);
            press(grid, 1);
        });
        MessageBox::presetAnswers({MessageBox::No, MessageBox::No});

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(shownTitles(), (QStringList{u"Bob Data Review Cancelled"_s, u"Cancel Data Review?"_s}));
        QCOMPARE(f.clientFile(), ann.bytes());
        QCOMPARE(f.rowsLeft(), QStringList{u"Bob 1 0"_s});
        QCOMPARE(f.printed, (QList<QList<int>>{QList<int>{1}}));
    }

    // A client whose response grid was cancelled had its report asked for; the next client, stored as record
    // 1 in its place, did not: no report is printed.
    void cancelledClientsReportIsNotTheNextOnes()
    {
        ReviewFixture f;
        f.reportsAsked = true;
        f.stage(scannedClient(u"Ann"_s), 1);
        f.reportsAsked = false;
        const ClientRecord bob = scannedClient(u"Bob"_s);
        f.stage(bob, 2);
        ModalScript script;
        script.then([](QWidget* info) { press(info, 0); });
        script.then([](QWidget* court) { press(court, 0); });
        script.then([](QWidget* grid) { press(grid, 1); });
        f.confirmed(script);
        MessageBox::presetAnswers({MessageBox::No, MessageBox::No});

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(shownTitles(), (QStringList{u"Ann Data Review Cancelled"_s, u"Cancel Data Review?"_s}));
        QCOMPARE(f.clientFile(), bob.bytes());
        QVERIFY(f.printed.isEmpty());
    }

    // With 49 clients on file the first row fills slot 50 and the review stops at the second.
    void clientFileFull()
    {
        QStringList names;
        for (int i = 1; i <= 49; ++i)
            names << u"Client %1"_s.arg(i);
        ReviewFixture f(completeClients(names));
        const ClientRecord ann = scannedClient(u"Ann"_s);
        f.stage(ann, 1);
        f.stage(scannedClient(u"Bob"_s), 2);
        ModalScript script;
        f.confirmed(script);

        f.review();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(f.store.count(), 50);
        QCOMPARE(recordOf(f.clientFile(), 50), ann.bytes());
        QCOMPARE(f.clientFile().size(), 50 * ClientRecord::Size);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"Review Stopped - Data Disk Full"_s);
        QCOMPARE(
            shown.first().text,
            u"This data disk is full.\nTo continue reviewing remaining scanned tests,\nexit the program, "
            u"insert a new data disk, start the program,\nchoose Add New Client and Review Scanned Answer "
            u"Sheets.\nReturning to the Main Menu."_s);
        QCOMPARE(shown.first().icon, MessageBox::Information);
        QCOMPARE(f.rowsLeft(), QStringList{u"Bob 0 0"_s});
        QVERIFY(f.printed.isEmpty()); // ScanPrint off
    }

    void emptyTableAndClearing()
    {
        ReviewFixture f;
        f.review();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"No Clients"_s);
        QCOMPARE(shown.first().text, u"There are currently no clients to review."_s);
        QCOMPARE(shown.first().icon, MessageBox::Information);

        f.stage(scannedClient(u"Ann"_s), 1);
        f.stage(scannedClient(u"Bob"_s), 2, u"1"_s);
        QVERIFY(ClearScannedClients(nullptr, f.scanned));
        QCOMPARE(f.rowsLeft(), QStringList());
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A staging database without its table: clearing reports routine 5, the review routine 3.
    void databaseFailures()
    {
        ReviewFixture f;
        Database broken(u"review-broken"_s);
        const QString path = f.programFile(u"broken.mdb"_s);
        QVERIFY(createQuestionDatabase(path).ok());
        QVERIFY(broken.open(path).ok());

        QVERIFY(!ClearScannedClients(nullptr, broken));
        ScanReviewSetup setup{f.store, broken, f.questions, f.root.path(), Today, {}};
        ReviewScannedClients(nullptr, setup);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(shown.at(i).title, QString(ProgramTitle)); // no title of its own
            QCOMPARE(shown.at(i).buttons, MessageBox::Buttons(MessageBox::Ok));
            QVERIFY2(shown.at(i).text.startsWith(u"Error 3000:"_s), qPrintable(shown.at(i).text));
            QVERIFY2(shown.at(i).text.endsWith(i == 0 ? u" 5"_s : u" 3"_s), qPrintable(shown.at(i).text));
        }
    }
};

QTEST_MAIN(TestScanReview)
#include "tst_scanreview.moc"
