// kvd-cli build-deployment as a tool: it can be run again over a deployment, works without narration, and
// refuses bad content with a message naming the file before it writes anything.

#include "BuilderRun.h"

#include "core/IniFile.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads a whole file. A missing or unreadable file gives an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, and returns true only when every byte was written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Returns -1 when the database cannot be opened or has no English table.
int englishRowCount(const QString& database)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"builder-check"_s);
        db.setDatabaseName(database);
        QSqlQuery query(db);
        if (db.open() && query.exec(u"SELECT COUNT(*) FROM \"English\""_s) && query.next())
            count = query.value(0).toInt();
        query.finish();
        // The inner block destroys db and query before removeDatabase, which would otherwise
        // report the connection as still in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(u"builder-check"_s);
    return count;
}

} // namespace

// Each slot builds into its own temporary folders, because each one alters the content, the
// folders or PATH first.
class DeploymentBuilderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rebuildKeepsClientsAndOptions();
    void narrationSkipped_data();
    void narrationSkipped();
    void badContentChangesNothing_data();
    void badContentChangesNothing();
    void plantedLinksAreReplaced();
    void linksWhereFoldersBelong_data();
    void linksWhereFoldersBelong();
    void contentWithItsOwnSheet();
};

// A second run over the same folders replaces the generated files, leaves the data disk as it was and keeps
// the options an operator set in kvd.ini.
void DeploymentBuilderTest::rebuildKeepsClientsAndOptions()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString data = dir.filePath(u"data"_s);
    kvdtest::BuilderRun run = kvdtest::buildDeployment(kvdtest::contentSourceDir(), program, data, false);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    // The data disk must already hold client data for the kept-data check to mean anything.
    const QByteArray clients = fileBytes(data + u"/DATA401.KVD"_s);
    QVERIFY(!clients.isEmpty());

    kvd::IniFile ini(program + u"/kvd.ini"_s);
    // SecretCode is an operator option that must survive the rebuild. FilePath is changed here but
    // is expected back as "../data" afterwards.
    QVERIFY(ini.writeString(u"Settings", u"SecretCode", u"Q"_s));
    QVERIFY(ini.writeString(u"Path", u"FilePath", u"elsewhere"_s));
    // A damaged generated file must be regenerated rather than kept.
    QVERIFY(writeBytes(program + u"/KVDB.TXT"_s, "damaged"));
    const QByteArray changedClient = QByteArray(253, 'x');
    // Replaces the first 253 bytes and keeps the rest, so the file differs from a fresh build
    // while keeping its length.
    QVERIFY(writeBytes(data + u"/DATA401.KVD"_s, changedClient + clients.mid(253)));

    run = kvdtest::buildDeployment(kvdtest::contentSourceDir(), program, data, false);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    // The data file must come through the rebuild byte for byte as the operator left it.
    QCOMPARE(fileBytes(data + u"/DATA401.KVD"_s), changedClient + clients.mid(253));
    // The builder must say on stdout that it kept the data.
    QVERIFY(run.out.contains(u"kept"_s));
    QCOMPARE(ini.readString(u"Settings", u"SecretCode", QString()), u"Q"_s);
    QCOMPARE(ini.readString(u"Path", u"FilePath", QString()), u"../data"_s);
    QVERIFY(fileBytes(program + u"/KVDB.TXT"_s) != "damaged");
    QCOMPARE(englishRowCount(program + u"/KVD32B.MDB"_s), 161);
    // After a rebuild, no *.new files and no hidden entries may be left in the program folder.
    QCOMPARE(QDir(program).entryList({u"*.new"_s, u".*"_s},
                                     QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void DeploymentBuilderTest::narrationSkipped_data()
{
    QTest::addColumn<bool>("noNarrationOption");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // The first row keeps PATH, so espeak-ng could be found but the option skips it. The second
    // row points PATH at a missing folder, so espeak-ng cannot be found.
    QTest::newRow("--no-narration") << true << qEnvironmentVariable("PATH") << u"(--no-narration)"_s;
    QTest::newRow("no espeak-ng") << false << u"/nonexistent"_s << u"espeak-ng is not installed"_s;
}

void DeploymentBuilderTest::narrationSkipped()
{
    QFETCH(bool, noNarrationOption);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PATH"_s, path);
    QStringList arguments{u"--content"_s,     kvdtest::contentSourceDir(),
                          u"--program-dir"_s, dir.filePath(u"program"_s),
                          u"--data-dir"_s,    dir.filePath(u"data"_s)};
    if (noNarrationOption)
        arguments.append(u"--no-narration"_s);
    const kvdtest::BuilderRun run = kvdtest::runBuilder(arguments, environment);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    // Both rows print the same skip notice; the second part of each message names the reason.
    QVERIFY2(run.out.contains(u"Narration skipped"_s) && run.out.contains(message), qPrintable(run.out));
    QVERIFY(QFileInfo(dir.filePath(u"program/KVD32B.MDB"_s)).isFile());
    // No KVDTest folder at all, not even an empty one.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"program/KVDTest"_s)));
}

void DeploymentBuilderTest::badContentChangesNothing_data()
{
    QTest::addColumn<QString>("file");    // in the content folder
    QTest::addColumn<QString>("pattern"); // replaced once; empty: the file is removed
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QStringList>("message"); // parts of the error message
    QTest::newRow("character outside Windows-1252")
        << u"report/KVDSE.TXT"_s << u"^"_s << u"Arrow \u2192 here\n"_s.toUtf8()
        << QStringList{u"KVDSE.TXT line 1"_s, u"U+2192"_s};
    QTest::newRow("not UTF-8") << u"report/KVDRPT.TXT"_s << u"^"_s << QByteArray("\xff\n")
                               << QStringList{u"KVDRPT.TXT line 1"_s};
    QTest::newRow("missing paragraph file")
        << u"report/KVDSC.TXT"_s << QString() << QByteArray() << QStringList{u"KVDSC.TXT is missing"_s};
    // The pattern is a newline, then 100, then a tab and the rest of that line. Replacing it with
    // nothing removes item 100's line, leaving 160 items.
    QTest::newRow("missing item") << u"questions/Spanish.tsv"_s << u"\\n100\\t[^\\n]*"_s << QByteArray()
                                  << QStringList{u"Spanish.tsv holds 160 items"_s};
    QTest::newRow("items out of order") << u"questions/English.tsv"_s << u"\\n5\\t"_s << QByteArray("\n6\t")
                                        << QStringList{u"English.tsv line 6"_s, u"item 5"_s};
    QTest::newRow("control characters in a bad ID")
        << u"questions/English.tsv"_s << u"\\n5\\t"_s << QByteArray("\n\x1b[31m5\t")
        << QStringList{u"English.tsv line 6: ID \"\\x1b[31m5\" where item 5 belongs"_s};
    QTest::newRow("one clip for two texts")
        << u"questions/English.tsv"_s << u"\\tQ130A1\\t"_s << QByteArray("\tTrue\t")
        << QStringList{u"English.tsv line 131"_s, u"clip True"_s};
    QTest::newRow("missing instruction file")
        << u"questions/Spanish-instructions.txt"_s << QString() << QByteArray()
        << QStringList{u"Spanish-instructions.txt is missing"_s};
    QTest::newRow("instruction text missing")
        << u"questions/English-instructions.txt"_s << u"\\[Inst2\\]\\n"_s << QByteArray()
        << QStringList{u"English-instructions.txt has no text for Inst2"_s};
    // Matches the newline and first cell of the first data line, replacing the name with one too
    // long for its field.
    QTest::newRow("client value too long") << u"clients/demo-clients.tsv"_s << u"\\n[^\\t]*\\t"_s
                                           << QByteArray("\nA name much too long for its field\t")
                                           << QStringList{u"demo-clients.tsv line 2"_s, u"Name"_s};
}

// The run stops with one line naming the fault, and neither folder is created.
void DeploymentBuilderTest::badContentChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(QByteArray, replacement);
    QFETCH(QStringList, message);
    QTemporaryDir dir;
    const QString content = dir.filePath(u"content"_s);
    QVERIFY(kvdtest::copyTree(kvdtest::contentSourceDir(), content));
    const QString path = QDir(content).filePath(file);
    if (pattern.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else {
        QByteArray bytes = fileBytes(path);
        // The regular expression runs on the decoded text, so its match offsets count UTF-16
        // units.
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(QString::fromUtf8(bytes));
        QVERIFY(match.hasMatch());
        // The replacement goes in as bytes, so that it can hold bytes that are not UTF-8.
        const qsizetype at = QString::fromUtf8(bytes).left(match.capturedStart()).toUtf8().size();
        // The matched length is likewise taken in UTF-8 bytes.
        bytes.replace(at, match.captured().toUtf8().size(), replacement);
        QVERIFY(writeBytes(path, bytes));
    }
    const QString program = dir.filePath(u"program"_s);
    const QString data = dir.filePath(u"data"_s);
    const kvdtest::BuilderRun run = kvdtest::buildDeployment(content, program, data, false);
    QVERIFY(!run.ok());
    for (const QString& part : message)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    // A single newline on stderr means a one-line message.
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(!QFileInfo::exists(program));
    QVERIFY(!QFileInfo::exists(data));
}

// Links planted under the names of generated files, or of the temporary files that once built them, are
// replaced or left alone; the files they point at are never written.
void DeploymentBuilderTest::plantedLinksAreReplaced()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString data = dir.filePath(u"data"_s);
    kvdtest::BuilderRun run = kvdtest::buildDeployment(kvdtest::contentSourceDir(), program, data, false);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    const QByteArray report = fileBytes(program + u"/KVDRPT.TXT"_s);

    // Five generated files, plus the two temporary .new names used when building the databases.
    const QStringList names{u"KVDRPT.TXT"_s,      u"KVD32B.MDB"_s,     u"scndclnt.mdb"_s,    u"kvd.ini"_s,
                            u"AnswerSheet.pdf"_s, u"KVD32B.MDB.new"_s, u"scndclnt.mdb.new"_s};
    for (const QString& name : names) {
        const QString target = dir.filePath(u"elsewhere/"_s + name);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        // Every target gets the same text, and the checks below expect it unchanged, so any write
        // through a link would show.
        QVERIFY(writeBytes(target, "[Path]\r\nFilePath=someone else's\r\n"));
        // After a successful build the .new names do not exist, so a failed removal is accepted
        // when nothing is there.
        QVERIFY(QFile::remove(program + u'/' + name) || !QFileInfo::exists(program + u'/' + name));
        QVERIFY(QFile::link(target, program + u'/' + name));
    }

    run = kvdtest::buildDeployment(kvdtest::contentSourceDir(), program, data, false);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    for (const QString& name : names)
        QCOMPARE(fileBytes(dir.filePath(u"elsewhere/"_s + name)),
                 QByteArray("[Path]\r\nFilePath=someone else's\r\n"));
    // Only the five generated names are required to be regular files again. The .new names are
    // only required to leave their targets intact.
    for (const QString& name : names.first(5))
        QVERIFY2(!QFileInfo(program + u'/' + name).isSymLink(), qPrintable(name));
    // The regenerated report must match the first build byte for byte.
    QCOMPARE(fileBytes(program + u"/KVDRPT.TXT"_s), report);
    QCOMPARE(englishRowCount(program + u"/KVD32B.MDB"_s), 161);
    QCOMPARE(kvd::IniFile(program + u"/kvd.ini"_s).readString(u"Path", u"FilePath", QString()), u"../data"_s);
}

void DeploymentBuilderTest::linksWhereFoldersBelong_data()
{
    QTest::addColumn<QString>("name"); // planted in the program folder
    QTest::addColumn<bool>("refused");
    // The first three rows plant a link where the builder keeps a folder. The last row plants one
    // at a building-folder name and expects the build to succeed anyway.
    QTest::newRow("narration folder") << u"KVDTest/sound/English"_s << true;
    QTest::newRow("sound folder") << u"KVDTest/sound"_s << true;
    QTest::newRow("KVDTest") << u"KVDTest"_s << true;
    QTest::newRow("once the narration's building folder") << u"KVDTest/sound/.English.new"_s << false;
}

// A link where the builder keeps a folder of its own is refused before anything is written, and the
// folder it points at keeps every file.
void DeploymentBuilderTest::linksWhereFoldersBelong()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    // keep.wav marks the link's target, and the check below requires it to be the folder's only
    // entry.
    QVERIFY(writeBytes(QDir(elsewhere).filePath(u"keep.wav"_s), "keep"));
    const QString link = QDir(program).filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    QVERIFY(QFile::link(elsewhere, link));

    // Stands in for espeak-ng, which would take a while: the builder only needs a clip file per run.
    const QString bin = dir.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeBytes(bin + u"/espeak-ng"_s,
                       "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -w ] && out=$2; shift; done\n"
                       "cat >/dev/null\nhead -c 100 /dev/zero >\"$out\"\n"));
    // Read and execute for the owner are enough for the builder to run the script.
    QVERIFY(QFile::setPermissions(bin + u"/espeak-ng"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Prepended, so this script is found before any espeak-ng later in PATH.
    environment.insert(u"PATH"_s, bin + u':' + environment.value(u"PATH"_s));
    const kvdtest::BuilderRun run =
        kvdtest::runBuilder({u"--content"_s, kvdtest::contentSourceDir(), u"--program-dir"_s, program,
                             u"--data-dir"_s, dir.filePath(u"data"_s)},
                            environment);

    // Checked in both outcomes: the linked folder never gains or loses an entry.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"keep.wav"_s});
    if (refused) {
        QVERIFY2(!run.ok(), qPrintable(run.output()));
        // The message must name the planted link in native separators.
        QVERIFY2(run.err.contains(QDir::toNativeSeparators(link)), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY(!QFileInfo::exists(program + u"/KVD32B.MDB"_s));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"data"_s)));
    } else {
        QVERIFY2(run.ok(), qPrintable(run.output()));
        // When accepted, the narration ends up in a real folder inside the program folder.
        QVERIFY(QFileInfo(program + u"/KVDTest/sound/English/Inst0.wav"_s).isFile());
    }
}

// A deployment whose content brings its own ScanItem keeps it, and gets no answer sheet of this program's.
void DeploymentBuilderTest::contentWithItsOwnSheet()
{
    QTemporaryDir dir;
    const QString content = dir.filePath(u"content"_s);
    QVERIFY(kvdtest::copyTree(kvdtest::contentSourceDir(), content));
    QVERIFY(writeBytes(
        content + u"/questions/ScanItem.tsv"_s,
        "LocationName\tDimX\tDimY\tr\ttheta\tx\ty\tdx\tdy\nSSN 1\t1\t10\t120.5\t40.25\t0\t0\t0\t18\n"));
    const QString program = dir.filePath(u"program"_s);
    const kvdtest::BuilderRun run =
        kvdtest::buildDeployment(content, program, dir.filePath(u"data"_s), false);
    QVERIFY2(run.ok(), qPrintable(run.output()));
    QVERIFY(run.out.contains(u"brings its own ScanItem"_s));
    // With the content's own ScanItem, no answer sheet PDF is generated.
    QVERIFY(!QFileInfo::exists(program + u"/AnswerSheet.pdf"_s));
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"own-sheet"_s);
        db.setDatabaseName(program + u"/KVD32B.MDB"_s);
        QSqlQuery query(db);
        if (db.open() && query.exec(u"SELECT r FROM ScanItem"_s) && query.next()) {
            QCOMPARE(query.value(0).toDouble(), 120.5);
            // rows becomes 1 plus whether a second row exists, so 1 means exactly one row. It
            // stays -1 if the open or the query fails.
            rows = 1 + int(query.next());
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"own-sheet"_s);
    QCOMPARE(rows, 1);
}

QTEST_GUILESS_MAIN(DeploymentBuilderTest)
#include "tst_deploymentbuilder.moc"
