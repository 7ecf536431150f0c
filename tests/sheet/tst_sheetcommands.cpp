// kvd-cli answer-sheet, render-sheet and read-sheet: a drawn sheet read back in every image format, one JSON
// line per image with the error of a sheet that cannot be read, a program folder that cannot be used, the
// x and y written back, and the PDF of a deployment's sheet.

#include "SqlFile.h"
#include "TestClients.h"
#include "TestSupport.h"

#include "records/Schema.h"
#include "sheet/SheetLayout.h"
#include "sheet/SheetReader.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kvd;
using namespace Qt::StringLiterals;

namespace {

// Outcome of one kvd-cli process; exitCode stays -1 when the process did not exit normally, so a
// crash never passes as 0.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;

    // Standard output as non-empty lines; read-sheet writes one line per image.
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Parses one line of output; a line that is not a JSON object is logged and gives an empty object,
// so the comparisons after it fail with the line shown.
QJsonObject jsonObject(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("not a JSON object: %s", qPrintable(line));
    return document.object();
}

// The x and y of every ScanItem row in rowid order, read through a connection of its own name.
QList<QPoint> origins(const QString& database)
{
    QList<QPoint> points;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"origins"_s);
        db.setDatabaseName(database);
        db.open();
        QSqlQuery query(u"SELECT x, y FROM ScanItem ORDER BY rowid"_s, db);
        while (query.next())
            points.append(QPoint(query.value(0).toInt(), query.value(1).toInt()));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"origins"_s);
    return points;
}

} // namespace

class TestSheetCommands : public QObject
{
    Q_OBJECT

private:
    // Holds the program folder, the images and the runtime folder, all removed when the test
    // object goes.
    QTemporaryDir m_dir;
    QString m_program;   // a program folder with the sheet's ScanItem
    QString m_sheet;     // a drawn sheet
    QJsonObject m_drawn; // what render-sheet says it marked

    // Runs kvd-cli from KVD_TEST_BIN_DIR and collects its exit code, standard output and standard
    // error once it has finished.
    CliRun cli(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString runtime = m_dir.filePath(u"runtime"_s);
        QDir().mkpath(runtime);
        // Qt warns on stderr when the runtime folder is not owner-only, and several tests expect
        // stderr to be empty.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("KVD_TEST_BIN_DIR") + u"/kvd-cli"_s, arguments);
        // Two minutes without finishing stops the whole test run, not just this test.
        if (!process.waitForFinished(120000))
            qFatal("kvd-cli did not finish");
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
    }

    // A program folder of its own whose ScanItem the statements change.
    QString programWith(const QString& name, const QStringList& statements)
    {
        // Each copy starts from m_program's database, so changes made for one test never reach
        // another.
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        QFile::copy(QDir(m_program).filePath(u"KVD32B.MDB"_s), QDir(folder).filePath(u"KVD32B.MDB"_s));
        // A failed change only warns; the test then fails on the output it compares.
        if (!kvdtest::runSql(QDir(folder).filePath(u"KVD32B.MDB"_s), statements))
            qWarning("cannot change ScanItem in %s", qPrintable(folder));
        return folder;
    }

    // Options go before the image paths, so each image is a plain argument after them.
    CliRun read(const QString& program, const QStringList& images, const QStringList& options = {})
    {
        return cli(QStringList{u"read-sheet"_s, u"--program-dir"_s, program} + options + images);
    }

private Q_SLOTS:
    void initTestCase();
    void drawnSheetReadsBack();
    void clientOfADataDisk();
    void imageFormats_data();
    void imageFormats();
    void oneLinePerImage();
    void damagedScanItemFailsEachSheet();
    void unusableProgramFolder_data();
    void unusableProgramFolder();
    void writeBack();
    void answerSheet();
    void refusedArguments_data();
    void refusedArguments();
};

// Builds the shared program folder with the sheet's ScanItem rows, then draws one filled sheet
// through render-sheet with seed 7, a small turn, a shift, noise and stray marks; its single JSON
// line is the truth later reads are compared with.
void TestSheetCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath(u"program"_s);
    QVERIFY(QDir().mkpath(m_program));
    const QString database = QDir(m_program).filePath(u"KVD32B.MDB"_s);
    QVERIFY(createQuestionDatabase(database).ok());
    QString error;
    QVERIFY2(writeScanItemTable(database, scanItemRows(answerSheetLayout()), &error), qPrintable(error));

    m_sheet = m_dir.filePath(u"sheet.bmp"_s); // 8 bits per pixel with a palette
    const CliRun run =
        cli({u"render-sheet"_s, u"--random"_s, u"7"_s, u"--out"_s, m_sheet, u"--rotate"_s, u"-0.2"_s,
             u"--shift"_s, u"6,-4"_s, u"--noise"_s, u"20"_s, u"--stray"_s, u"30"_s});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.lines().size(), 1);
    m_drawn = jsonObject(run.lines().first());
    // render-sheet's line names the file it wrote, like a read-sheet line does.
    QCOMPARE(m_drawn.value(u"image"_s).toString(), m_sheet);
}

// read-sheet prints what render-sheet marked, as the batch stores it in ClientTable.
void TestSheetCommands::drawnSheetReadsBack()
{
    const CliRun run = read(m_program, {m_sheet});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.lines().size(), 1);
    const QJsonObject read = jsonObject(run.lines().first());
    // Every key and value read back equals what render-sheet marked.
    QCOMPARE(read, m_drawn);
    // A read sheet carries no name, so its keys are image and every ClientTable column but Name.
    QStringList keys{u"image"_s};
    for (const QString& column : clientTableColumns()) {
        if (column != "Name"_L1)
            keys.append(column);
    }
    // The image first, then the columns in ClientTable's order.
    QStringList inLine;
    // QJsonObject keeps its keys sorted, so the order they were written in is checked on the raw
    // line with a pattern matching each "key": .
    QRegularExpressionMatchIterator key =
        QRegularExpression(u"\"(\\w+)\": "_s).globalMatch(run.lines().first());
    while (key.hasNext())
        inLine.append(key.next().captured(1));
    QCOMPARE(inLine, keys);
    // ClientNumber is the image's place among the arguments; oneLinePerImage gets 2 and 6 for the
    // second and sixth, counting images that fail.
    QCOMPARE(read.value(u"ClientNumber"_s).toInt(), 1);
    QCOMPARE(read.value(u"DeleteFlag"_s).toInt(), 0);
    // TodayDate is the day of the run, month first.
    QCOMPARE(read.value(u"TodayDate"_s).toString(), QDate::currentDate().toString(u"MM/dd/yyyy"_s));
    QCOMPARE(read.value(u"Answers"_s).toString().size(), 161);
}

// Writes a data disk of two clients and draws the second from it, so values a client file holds (a
// dashed SSN, "-1" for not available, two-digit months) are checked after a full draw and read.
void TestSheetCommands::clientOfADataDisk()
{
    const QString data = m_dir.filePath(u"data"_s);
    ClientRecord client = kvdtest::completeClient(u"Pat Doe"_s, {{Field::IDNumber, u"123-45-6789"_s},
                                                                 {Field::AlcoholArrests, u"-1"_s},
                                                                 {Field::MonthsLeftToServe, u"36"_s}});
    kvdtest::writeFile(QDir(data).filePath(u"DATA401.KVD"_s),
                       kvdtest::clientFileBytes({kvdtest::completeClient(u"First"_s), client}));
    const QString image = m_dir.filePath(u"client.png"_s);
    CliRun run = cli({u"render-sheet"_s, u"--data-dir"_s, data, u"--record"_s, u"2"_s, u"--out"_s, image});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    run = read(m_program, {image});
    // value(0) gives an empty string when nothing was printed, so a missing line fails the
    // comparisons instead of stopping the test.
    const QJsonObject read = jsonObject(run.lines().value(0));
    // The dashes of "123-45-6789" are not on the sheet, so only the nine digits are read back.
    QCOMPARE(read.value(u"SSN"_s).toString(), u"123456789"_s);
    QCOMPARE(read.value(u"Age"_s).toString(), u"30"_s);
    QCOMPARE(read.value(u"GENDER"_s).toString(), u"2"_s);
    QCOMPARE(read.value(u"Race"_s).toString(), u"3"_s);
    QCOMPARE(read.value(u"MaritalStatus"_s).toString(), u"1"_s);
    QCOMPARE(read.value(u"DateOfBirth"_s).toString(), u"05/17/1975"_s);
    QCOMPARE(read.value(u"Education"_s).toString(), u"12"_s);
    QCOMPARE(read.value(u"AgeAtFirstArrest"_s).toString(), u"17"_s);
    QCOMPARE(read.value(u"FelonyArrests"_s).toString(), u"3"_s);
    QCOMPARE(read.value(u"AlcoholArrests"_s).toString(), u"-1"_s);
    QCOMPARE(read.value(u"MonthsLeftToServe"_s).toString(), u"36"_s);
    QCOMPARE(read.value(u"Answers"_s).toString(), QString(161, u'2'));
}

void TestSheetCommands::imageFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("dotsPerInch");
    // -1 leaves the writer's own quality; other formats ignore it.
    QTest::addColumn<int>("quality"); // of a JPEG file
    QTest::newRow("24-bit BMP") << u"colour.bmp"_s << QImage::Format_RGB32 << 100 << -1;
    QTest::newRow("24-bit PNG") << u"colour.png"_s << QImage::Format_RGB888 << 100 << -1;
    QTest::newRow("grey PNG") << u"grey.png"_s << QImage::Format_Grayscale8 << 100 << -1;
    QTest::newRow("grey BMP") << u"grey.bmp"_s << QImage::Format_Grayscale8 << 100 << -1;
    QTest::newRow("PGM") << u"grey.pgm"_s << QImage::Format_Grayscale8 << 100 << -1;
    QTest::newRow("PPM") << u"colour.ppm"_s << QImage::Format_RGB32 << 100 << -1;
    QTest::newRow("JPEG") << u"colour.jpg"_s << QImage::Format_RGB32 << 100 << 85;
    QTest::newRow("PNG at 150 dpi") << u"colour-150.png"_s << QImage::Format_RGB32 << 150 << -1;
    QTest::newRow("grey JPEG at 300 dpi") << u"grey-300.jpg"_s << QImage::Format_Grayscale8 << 300 << 90;
}

// The drawn sheet saved as a scanner might: in colour or grey, 8 or 24 bits, at 100 dots per inch or more.
void TestSheetCommands::imageFormats()
{
    QFETCH(QString, name);
    QFETCH(QImage::Format, format);
    QFETCH(int, dotsPerInch);
    QFETCH(int, quality);
    const QString path = m_dir.filePath(name);
    QImage image = QImage(m_sheet).convertToFormat(QImage::Format_RGB32);
    // Scaled by dpi / 100: at 150 the 850 x 1400 sheet becomes 1275 x 2100, at 300 it becomes 2550
    // x 4200.
    if (dotsPerInch != 100)
        image =
            image.scaled(image.size() * dotsPerInch / 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null format lets the file's suffix choose the writer.
    QVERIFY(image.convertToFormat(format).save(path, nullptr, quality));
    const CliRun run = read(m_program, {path});
    QJsonObject read = jsonObject(run.lines().value(0));
    QCOMPARE(read.value(u"image"_s).toString(), path);
    // Only the image path differs from the drawn sheet's line, so it is put back before the whole
    // object is compared.
    read.insert(u"image"_s, m_sheet);
    QCOMPARE(read, m_drawn);
}

// Seven images, readable and not, in one run: each failure stays on its own line, the run still
// exits 0 and writes nothing on stderr.
void TestSheetCommands::oneLinePerImage()
{
    QImage white(850, 1400, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString blank = m_dir.filePath(u"blank.png"_s);
    QVERIFY(white.save(blank));
    QImage cut = QImage(m_sheet).convertToFormat(QImage::Format_RGB32);
    // Whitening every column from x = 760 on leaves the anchor but takes away the Reference Box,
    // as the error expected on that image's line shows.
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 760; x < cut.width(); ++x)
            cut.setPixel(x, y, qRgb(255, 255, 255));
    }
    const QString noReference = m_dir.filePath(u"cut.png"_s);
    QVERIFY(cut.save(noReference));
    // Starts like a BMP file but holds no image, so reading it fails inside the image reader, not
    // at the file.
    const QString junk = kvdtest::writeFile(m_dir.filePath(u"junk.bmp"_s), "BM not really");
    const QString missing = m_dir.filePath(u"missing.png"_s);
    // A letter page at 150 dots per inch: scaled to the page's width, it would end above the last statements.
    const QString letter = m_dir.filePath(u"letter.png"_s);
    // The top 1100 rows scaled by 1.5 to 1275 x 1650: a letter page at 150 dots per inch, which
    // the read refuses by its size.
    QVERIFY(QImage(m_sheet).copy(0, 0, 850, 1100).scaled(1275, 1650).save(letter));

    const CliRun run = read(m_program, {blank, m_sheet, noReference, junk, missing, m_sheet, letter});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.lines();
    QCOMPARE(lines.size(), 7);
    // An error line holds exactly image and error, so a read sheet's line, with its many keys,
    // gives an empty string here.
    const auto error = [&](int line) {
        const QJsonObject object = jsonObject(lines.at(line));
        return object.keys().size() == 2 ? object.value(u"error"_s).toString() : QString();
    };
    QCOMPARE(error(0), u"Anchor Box not found"_s);
    QCOMPARE(jsonObject(lines.at(1)).value(u"ClientNumber"_s).toInt(), 2);
    QCOMPARE(error(2), u"Reference Box not found"_s);
    QVERIFY2(error(3).startsWith(u"cannot read the image ("_s), qPrintable(lines.at(3)));
    QCOMPARE(error(4), u"cannot read the image (File not found)"_s);
    QCOMPARE(jsonObject(lines.at(5)).value(u"ClientNumber"_s).toInt(), 6);
    QCOMPARE(jsonObject(lines.at(5)).value(u"image"_s).toString(), m_sheet);
    QCOMPARE(error(6), u"the image of 1275 x 1650 pixels is not a whole legal page (8.5 x 14 inches: 850 x "
                       u"1400 pixels at 100 dots per inch, or the same page at a higher resolution)"_s);
}

void TestSheetCommands::damagedScanItemFailsEachSheet()
{
    // An empty r in row 12 fails each sheet with the same line while the run itself still exits 0.
    const QString program = programWith(u"damaged"_s, {u"UPDATE ScanItem SET r = NULL WHERE rowid = 12"_s});
    const CliRun run = read(program, {m_sheet, m_sheet});
    QCOMPARE(run.exitCode, 0);
    // The whole line is compared, so the key order and the spacing after each colon are part of
    // what is checked.
    const QString line =
        u"{\"image\": \"%1\", \"error\": \"ScanItem row 12 (GENDER): r is empty\"}"_s.arg(m_sheet);
    QCOMPARE(run.lines(), QStringList({line, line}));
}

void TestSheetCommands::unusableProgramFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");
    // "nowhere" is never created, so the folder itself is what fails.
    QTest::newRow("no folder") << u"nowhere"_s << u"the program folder"_s;
    QTest::newRow("no question database") << u"empty"_s << u"cannot open the question database"_s;
    QTest::newRow("no ScanItem table")
        << u"no-scanitem"_s << u"cannot read the answer-sheet layout ScanItem"_s;
    QTest::newRow("not a database") << u"not-a-database"_s << u"cannot open the question database"_s;
}

// The program folder cannot be used: one line on stderr, nothing read, a non-zero exit.
void TestSheetCommands::unusableProgramFolder()
{
    QFETCH(QString, program);
    QFETCH(QString, message);
    const QString folder = m_dir.filePath(program);
    if (program == "empty"_L1)
        QDir().mkpath(folder);
    if (program == "no-scanitem"_L1)
        programWith(program, {u"DROP TABLE ScanItem"_s});
    if (program == "not-a-database"_L1)
        kvdtest::writeFile(QDir(folder).filePath(u"KVD32B.MDB"_s), QByteArray(4096, 'x'));
    const CliRun run = read(folder, {m_sheet});
    QVERIFY(run.exitCode != 0);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(u"kvd-cli: "_s + message), qPrintable(run.err));
    // Exactly one line on stderr: the message ends in a single newline.
    QCOMPARE(run.err.count(u'\n'), 1);
}

// --write-back stores the x and y the reading rewrote; without it ScanItem stays as it was.
void TestSheetCommands::writeBack()
{
    // With every x and y zeroed, the sheet is read without --write-back first, then with it; only
    // the second run stores the layout's own x and y.
    const QString program = programWith(u"write-back"_s, {u"UPDATE ScanItem SET x = 0, y = 0"_s});
    const QString database = QDir(program).filePath(u"KVD32B.MDB"_s);
    // One zero point for each of SheetRows::Count rows.
    const QList<QPoint> zeros(SheetRows::Count, QPoint(0, 0));
    QCOMPARE(read(program, {m_sheet}).exitCode, 0);
    QCOMPARE(origins(database), zeros);
    QCOMPARE(read(program, {m_sheet}, {u"--write-back"_s}).exitCode, 0);
    QList<QPoint> expected;
    for (const ScanItemRow& row : scanItemRows(answerSheetLayout()))
        expected.append(QPoint(row.x, row.y));
    QCOMPARE(origins(database), expected);
}

void TestSheetCommands::answerSheet()
{
    const QString pdf = m_dir.filePath(u"sheet.pdf"_s);
    CliRun run = cli({u"answer-sheet"_s, u"--program-dir"_s, m_program, u"--pdf"_s, pdf});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // A PDF file starts with the "%PDF-" header.
    QVERIFY(kvdtest::readFile(pdf).startsWith("%PDF-"));

    // Another sheet's layout: its own printed sheet must be used.
    const QString other = programWith(u"other-sheet"_s, {u"UPDATE ScanItem SET dx = 25 WHERE rowid = 50"_s});
    const QString otherPdf = m_dir.filePath(u"other.pdf"_s);
    run = cli({u"answer-sheet"_s, u"--program-dir"_s, other, u"--pdf"_s, otherPdf});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(u"ScanItem row 50 (Item 12): dx differs"_s), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(otherPdf));
}

// Each row is a command line kvd-cli must refuse: a non-zero exit, the message on stderr and
// nothing on stdout.
void TestSheetCommands::refusedArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-sheet without images")
        << QStringList{u"read-sheet"_s, u"--program-dir"_s, u"."_s} << u"usage: kvd-cli read-sheet"_s;
    QTest::newRow("render-sheet to a JPEG")
        << QStringList{u"render-sheet"_s, u"--random"_s, u"1"_s, u"--out"_s, u"sheet.jpg"_s}
        << u"must end in .bmp or .png"_s;
    QTest::newRow("render-sheet with two clients")
        << QStringList{u"render-sheet"_s, u"--random"_s, u"1"_s,     u"--data-dir"_s, u"."_s,
                       u"--record"_s,     u"1"_s,        u"--out"_s, u"sheet.png"_s}
        << u"usage: kvd-cli render-sheet"_s;
    // A turn of 90 degrees is more than render-sheet accepts, so it answers with its usage line.
    QTest::newRow("render-sheet turned too far")
        << QStringList{u"render-sheet"_s, u"--random"_s, u"1"_s,        u"--rotate"_s,
                       u"90"_s,           u"--out"_s,    u"sheet.png"_s}
        << u"usage: kvd-cli render-sheet"_s;
    QTest::newRow("answer-sheet without a PDF")
        << QStringList{u"answer-sheet"_s, u"--program-dir"_s, u"."_s} << u"usage: kvd-cli answer-sheet"_s;
}

void TestSheetCommands::refusedArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = cli(arguments);
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"
