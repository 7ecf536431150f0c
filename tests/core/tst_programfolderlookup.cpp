// Where the program folder comes from, what makes one usable, the folder remembered for the next start, and
// the user's own copy of the demonstration.
#include "TestSupport.h"
#include "core/DemonstrationSetup.h"
#include "core/ProgramFolderLookup.h"
#include "records/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvd;

namespace {

// Parent folders are created first, so callers can name files deep inside a fresh folder. A failed
// open marks the test as failed, but QVERIFY2 returns only from this helper, so the caller carries
// on.
void writeFile(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Gives "<missing>" when the file cannot be opened, so a missing file never compares equal to an
// expected empty content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A whole deployment's program folder: the question database with the given tables and every text file.
void makeDeployment(const QString& folder, const QStringList& tables = {QStringLiteral("English")})
{
    QDir().mkpath(folder);
    // The database gets one question table for each name given. The default is a single English
    // table, and deploymentProblems passes Spanish instead to get a database without it.
    const DbError error = createQuestionDatabase(QDir(folder).filePath(QStringLiteral("KVD32B.MDB")), tables);
    QVERIFY2(error.ok(), qPrintable(error.detail));
    for (const QString& name : deploymentTextFiles())
        writeFile(QDir(folder).filePath(name), "text\r\n");
    // kvd.ini points FilePath at ../data, a folder beside the program folder.
    writeFile(QDir(folder).filePath(QStringLiteral("kvd.ini")), "[Path]\r\nFilePath=../data\r\n");
}

int modeOf(const QString& path)
{
    struct stat info = {};
    // lstat is used rather than stat, so a symbolic link reports its own mode and not its
    // target's. Only the permission and special bits (07777) are kept, and -1 marks a path that
    // cannot be examined.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class TestProgramFolderLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstNamedPlaceWins_data();
    void firstNamedPlaceWins();
    void programFolderProblems_data();
    void programFolderProblems();
    void deploymentProblems_data();
    void deploymentProblems();
    void remembersTheChosenFolder();
    void rememberingFailsWithAReason();
    void demonstrationIsCopiedForThisUserOnly();
    void earlierCopiesAndClientsAreKept();
    void unusableEarlierCopyIsRefusedByName();
    void demonstrationIsFoundBesideTheProgram();
};

void TestProgramFolderLookup::firstNamedPlaceWins_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("executableHoldsIni");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("expected"); // "exe" for the executable's folder, empty for none
    QTest::addColumn<int>("origin");

    // Origins are stored as ints so they fit a test column, and -1 means that no folder is named
    // at all.
    const int option = int(ProgramFolderOrigin::Option), environment = int(ProgramFolderOrigin::Environment),
              executable = int(ProgramFolderOrigin::Executable),
              remembered = int(ProgramFolderOrigin::Remembered);
    // The rows fix the order option, environment, executable folder, remembered folder. Each row
    // clears the winner of the row before, and the executable folder counts only when it holds a
    // kvd.ini.
    QTest::newRow("option over all") << "/opt/a"
                                     << "/opt/b" << true << "/opt/c"
                                     << "/opt/a" << option;
    QTest::newRow("environment over the executable") << ""
                                                     << "/opt/b" << true << "/opt/c"
                                                     << "/opt/b" << environment;
    QTest::newRow("executable with kvd.ini") << ""
                                             << "" << true << "/opt/c"
                                             << "exe" << executable;
    QTest::newRow("executable without kvd.ini") << ""
                                                << "" << false << "/opt/c"
                                                << "/opt/c" << remembered;
    QTest::newRow("nothing named") << ""
                                   << "" << false << ""
                                   << "" << -1;
}

void TestProgramFolderLookup::firstNamedPlaceWins()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(bool, executableHoldsIni);
    QFETCH(QString, remembered);
    QFETCH(QString, expected);
    QFETCH(int, origin);
    // The executable folder passed in is a fresh temporary folder, and only the presence of
    // kvd.ini in it changes between rows.
    QTemporaryDir executable;
    if (executableHoldsIni)
        writeFile(executable.filePath(QStringLiteral("kvd.ini")));

    // The four candidates are given in order of precedence; the result carries the folder that
    // applies and where it came from, or is empty when none does.
    const std::optional<NamedProgramFolder> named =
        namedProgramFolder({option, environment, executable.path(), remembered});
    if (expected.isEmpty()) {
        QVERIFY(!named);
        return;
    }
    QVERIFY(named);
    QCOMPARE(named->folder, expected == QLatin1String("exe") ? executable.path() : expected);
    QCOMPARE(int(named->origin), origin);
}

void TestProgramFolderLookup::programFolderProblems_data()
{
    QTest::addColumn<QString>("layout"); // what the folder is
    QTest::addColumn<QString>("problem");
    // Each problem is a clause that completes a sentence about the folder, and an empty string
    // means the folder is usable. The rows go from the folder itself down to its database.
    QTest::newRow("usable") << "deployment"
                            << "";
    QTest::newRow("missing") << "missing"
                             << "it does not exist";
    QTest::newRow("a file") << "file"
                            << "it is not a folder";
    QTest::newRow("empty folder") << "empty"
                                  << "it holds no KVD32B.MDB";
    QTest::newRow("database is a folder") << "database folder"
                                          << "its KVD32B.MDB is not a file";
    QTest::newRow("read-only folder") << "read-only"
                                      << "it cannot be written to";
    QTest::newRow("read-only database") << "read-only database"
                                        << "its KVD32B.MDB cannot be written to";
}

void TestProgramFolderLookup::programFolderProblems()
{
    QFETCH(QString, layout);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    const QString database = QDir(folder).filePath(QStringLiteral("KVD32B.MDB"));
    // "file" puts a plain file where the folder belongs and "missing" builds nothing. Both
    // read-only layouts start from a whole deployment, and "database folder" puts a folder named
    // KVD32B.MDB into an otherwise empty folder.
    if (layout == QLatin1String("file"))
        writeFile(folder);
    else if (layout != QLatin1String("missing"))
        QDir().mkpath(folder);
    if (layout == QLatin1String("deployment") || layout.startsWith(QLatin1String("read-only")))
        makeDeployment(folder);
    if (layout == QLatin1String("database folder"))
        QDir().mkpath(database);
    // Modes protect nothing from the superuser, the immutable attribute does.
    const QString readOnly = layout == QLatin1String("read-only database") ? database
                             : layout == QLatin1String("read-only")        ? folder
                                                                           : QString();
    // For root the row is skipped when setImmutable fails, since nothing else would make the path
    // read-only.
    if (!readOnly.isEmpty() && ::geteuid() == 0 && !kvdtest::setImmutable(readOnly, true))
        QSKIP("this file system cannot make a file immutable");
    // Other users lose only the owner's write bit, so read and execute stay and the folder can
    // still be listed and entered.
    if (!readOnly.isEmpty() && ::geteuid() != 0)
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    // The result is taken, and the protection undone, before the comparison. A failing QCOMPARE
    // returns at once and would otherwise leave behind an immutable or unwritable path that
    // QTemporaryDir cannot remove.
    const QString found = programFolderProblem(folder);
    if (!readOnly.isEmpty()) {
        kvdtest::setImmutable(readOnly, false);
        QFile::setPermissions(readOnly,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QCOMPARE(found, problem);
}

void TestProgramFolderLookup::deploymentProblems_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem"); // the start of the clause
    // deploymentFolderProblem checks more than programFolderProblem does: it opens the database
    // and looks for the English question table and the text files. The "no ini" row shows that
    // kvd.ini is not required. Expected problems are matched as prefixes because the "cannot be
    // opened (" clauses go on with a detail text.
    QTest::newRow("whole") << ""
                           << "";
    QTest::newRow("no question table") << "no English"
                                       << "its KVD32B.MDB holds no English question table";
    QTest::newRow("not a database") << "garbage"
                                    << "its KVD32B.MDB cannot be opened (";
    QTest::newRow("cut database") << "cut"
                                  << "its KVD32B.MDB cannot be opened (";
    // Missing text files are named in the clause, KVDRPT.TXT before KVDSC.TXT.
    QTest::newRow("report texts missing") << "no texts"
                                          << "it lacks the scoring and report files KVDRPT.TXT, KVDSC.TXT";
    QTest::newRow("no kvd.ini") << "no ini"
                                << "";
    QTest::newRow("no database") << "no database"
                                 << "it holds no KVD32B.MDB";
}

void TestProgramFolderLookup::deploymentProblems()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    const QString database = QDir(folder).filePath(QStringLiteral("KVD32B.MDB"));
    makeDeployment(folder, damage == QLatin1String("no English") ? QStringList{QStringLiteral("Spanish")}
                                                                 : QStringList{QStringLiteral("English")});
    // "garbage" overwrites the database with 4096 bytes that are not a database, and "cut" cuts
    // the real one down to 1500 bytes.
    if (damage == QLatin1String("garbage"))
        writeFile(database, QByteArray(4096, 'x'));
    if (damage == QLatin1String("cut"))
        QVERIFY(QFile::resize(database, 1500));
    if (damage == QLatin1String("no texts")) {
        QFile::remove(QDir(folder).filePath(QStringLiteral("KVDRPT.TXT")));
        QFile::remove(QDir(folder).filePath(QStringLiteral("KVDSC.TXT")));
    }
    if (damage == QLatin1String("no ini"))
        QFile::remove(QDir(folder).filePath(QStringLiteral("kvd.ini")));
    if (damage == QLatin1String("no database"))
        QFile::remove(database);

    const QString found = deploymentFolderProblem(folder);
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
    // The check leaves the database as it was, free for the program to open.
    if (damage.isEmpty())
        QCOMPARE(QDir(folder).entryList({QStringLiteral("KVD32B.MDB*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("KVD32B.MDB")});
}

void TestProgramFolderLookup::remembersTheChosenFolder()
{
    QTemporaryDir dir;
    // The configuration file sits two folders deep inside a fresh folder, so rememberFolder must
    // create config/kvd itself. Reading a file that does not exist gives an empty string.
    const QString file = dir.filePath(QStringLiteral("config/kvd/kvd.conf"));
    QCOMPARE(readRememberedFolder(file), QString());
    QString error;
    // The name holds a non-ASCII letter and a space to show that such names come back unchanged;
    // the second call then replaces the stored value.
    const QString folder = dir.filePath(QStringLiteral("Programme für Tests/program"));
    QVERIFY2(rememberFolder(file, folder, &error), qPrintable(error));
    QCOMPARE(readRememberedFolder(file), folder);
    QVERIFY2(rememberFolder(file, QStringLiteral("/srv/kvd/program"), &error), qPrintable(error));
    QCOMPARE(readRememberedFolder(file), QStringLiteral("/srv/kvd/program"));
}

void TestProgramFolderLookup::rememberingFailsWithAReason()
{
    QTemporaryDir dir;
    // A plain file named config blocks the folder creation, and the error text must name that part
    // of the path.
    writeFile(dir.filePath(QStringLiteral("config"))); // a file where the folder would go
    QString error;
    QVERIFY(
        !rememberFolder(dir.filePath(QStringLiteral("config/kvd/kvd.conf")), QStringLiteral("/srv"), &error));
    QVERIFY2(error.contains(QStringLiteral("config")), qPrintable(error));
    // Without a home folder nothing is remembered, and nothing is written in the working folder.
    QVERIFY(!rememberFolder(QString(), QStringLiteral("/srv"), &error));
    QVERIFY2(error.contains(QStringLiteral("HOME")), qPrintable(error));
    // An empty file path, as used when there is no home folder, reads as no remembered folder.
    QCOMPARE(readRememberedFolder(QString()), QString());
}

void TestProgramFolderLookup::demonstrationIsCopiedForThisUserOnly()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("share/kvd/demo"));
    makeDeployment(source + QStringLiteral("/program"));
    writeFile(source + QStringLiteral("/program/scans/sheet-1.png"), "png");
    // The data file is 253 * 7 blanks, and only its size is checked after copying.
    writeFile(source + QStringLiteral("/data/DATA401.KVD"), QByteArray(253 * 7, ' '));
    // The copy must not follow or reproduce a symbolic link that points at a system file.
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), source + QStringLiteral("/program/link")));
    // Installed files are read-only for their owner.
    QFile::setPermissions(source + QStringLiteral("/data/DATA401.KVD"),
                          QFileDevice::ReadOwner | QFileDevice::ReadOther);

    // The target does not exist yet, so copyDemonstration must create it.
    const QString target = dir.filePath(QStringLiteral("home/.local/share/kvd"));
    const DemonstrationCopy copy = copyDemonstration(source, target);
    QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
    QCOMPARE(copy.programFolder, target + QStringLiteral("/program"));
    // existing is false because this call made the program folder.
    QVERIFY(!copy.existing);
    QCOMPARE(programFolderProblem(copy.programFolder), QString());
    QCOMPARE(readFile(target + QStringLiteral("/program/scans/sheet-1.png")), QByteArray("png"));
    QCOMPARE(readFile(target + QStringLiteral("/data/DATA401.KVD")).size(), 253 * 7);
    QVERIFY(!QFileInfo(target + QStringLiteral("/program/link")).exists());
    // Every copied folder gets mode 0700 and every file 0600, whatever the source modes were, so
    // the read-only source DATA401.KVD becomes writable for its owner only. The target then holds
    // only data and program, with nothing hidden.
    for (const QString& folder :
         {target, target + QStringLiteral("/program"), target + QStringLiteral("/data"),
          target + QStringLiteral("/program/scans")})
        QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(target + QStringLiteral("/data/DATA401.KVD")), 0600);
    QCOMPARE(modeOf(target + QStringLiteral("/program/KVD32B.MDB")), 0600);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("data"), QStringLiteral("program")}));
}

void TestProgramFolderLookup::earlierCopiesAndClientsAreKept()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("demo"));
    makeDeployment(source + QStringLiteral("/program"));
    // The source's sample clients must not replace a data file the user already has, while the
    // missing program folder is still filled in.
    writeFile(source + QStringLiteral("/data/DATA401.KVD"), "sample clients");
    const QString target = dir.filePath(QStringLiteral("mine"));
    // A data disk with clients of its own is there already; the program folder is not.
    writeFile(target + QStringLiteral("/data/DATA401.KVD"), "my clients");

    DemonstrationCopy copy = copyDemonstration(source, target);
    QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
    QCOMPARE(readFile(target + QStringLiteral("/data/DATA401.KVD")), QByteArray("my clients"));

    writeFile(target + QStringLiteral("/program/kvd.ini"), "[Path]\r\nFilePath=changed\r\n");
    // Once the program folder exists, a second copy reuses it, reports existing, and leaves the
    // changed kvd.ini alone.
    copy = copyDemonstration(source, target);
    QVERIFY(copy.existing);
    QCOMPARE(copy.programFolder, target + QStringLiteral("/program"));
    QCOMPARE(readFile(target + QStringLiteral("/program/kvd.ini")),
             QByteArray("[Path]\r\nFilePath=changed\r\n"));
}

void TestProgramFolderLookup::unusableEarlierCopyIsRefusedByName()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("demo"));
    makeDeployment(source + QStringLiteral("/program"));
    const QString target = dir.filePath(QStringLiteral("mine"));
    // An earlier program folder that holds only a notes file is not usable. The result has no
    // program folder and a problem naming that path with the clause that programFolderProblem
    // gives, and the folder's file is left in place.
    QDir().mkpath(target + QStringLiteral("/program"));
    writeFile(target + QStringLiteral("/program/notes.txt"), "mine");

    const DemonstrationCopy copy = copyDemonstration(source, target);
    QVERIFY(copy.programFolder.isEmpty());
    QVERIFY2(copy.problem.contains(target + QStringLiteral("/program")) &&
                 copy.problem.contains(QStringLiteral("it holds no KVD32B.MDB")),
             qPrintable(copy.problem));
    QCOMPARE(readFile(target + QStringLiteral("/program/notes.txt")), QByteArray("mine"));

    // Without a home folder there is nowhere to copy to.
    QVERIFY(copyDemonstration(source, QString()).problem.contains(QStringLiteral("HOME")));

    // A demonstration that is not whole is not copied at all.
    QTemporaryDir other;
    // A source that does not exist gives a problem and leaves no target folder behind.
    const DemonstrationCopy none =
        copyDemonstration(other.filePath(QStringLiteral("nothing")), other.filePath(QStringLiteral("t")));
    QVERIFY(none.programFolder.isEmpty());
    QVERIFY(!none.problem.isEmpty());
    QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("t"))));
}

void TestProgramFolderLookup::demonstrationIsFoundBesideTheProgram()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(bin);
    // The first candidate is share/kvd/demo under the parent of the executable's folder (usr/bin
    // gives usr/share/kvd/demo), and the system-wide /usr/share/kvd/demo is among the candidates.
    const QStringList sources = demonstrationSources(bin);
    QCOMPARE(sources.first(), dir.filePath(QStringLiteral("usr/share/kvd/demo")));
    QVERIFY(sources.contains(QStringLiteral("/usr/share/kvd/demo")));
    // A candidate whose program folder holds no deployment is passed over, as is one that does not
    // exist, so only the folder filled by makeDeployment is found.
    QCOMPARE(findDemonstration({dir.filePath(QStringLiteral("usr/share/kvd/demo"))}), QString());
    makeDeployment(dir.filePath(QStringLiteral("usr/share/kvd/demo/program")));
    QCOMPARE(findDemonstration({dir.filePath(QStringLiteral("nowhere")),
                                dir.filePath(QStringLiteral("usr/share/kvd/demo"))}),
             dir.filePath(QStringLiteral("usr/share/kvd/demo")));
}

QTEST_GUILESS_MAIN(TestProgramFolderLookup)
#include "tst_programfolderlookup.moc"
