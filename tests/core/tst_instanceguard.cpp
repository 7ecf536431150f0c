#include "core/InstanceGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using kvd::LocalInstanceGuard;
using namespace Qt::StringLiterals;

namespace {

// Exit codes of the second copy started by the tests.
constexpr int AnsweredByFirst = 0;
constexpr int FirstDidNotAnswer = 1;
constexpr int BecamePrimary = 2;

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// A later copy of the program: it must not become primary and asks the first copy to show itself.
int runSecondCopy(const QString& folder)
{
    LocalInstanceGuard guard(folder);
    if (guard.becomePrimary())
        return BecamePrimary;
    return guard.askPrimaryToShow() ? AnsweredByFirst : FirstDidNotAnswer;
}

// A first copy that runs until it is killed, telling on stdout when it is asked to show itself.
int runFirstCopy(QCoreApplication& app, const QString& folder)
{
    LocalInstanceGuard guard(folder);
    if (!guard.becomePrimary()) {
        say("refused\n");
        return 1;
    }
    QObject::connect(&guard, &LocalInstanceGuard::showRequested, &app, [] { say("show\n"); });
    say("primary\n");
    return app.exec();
}

// Tries to become the first copy and tells the outcome: "primary LOCKPATH" or "refused PROBLEM".
int runClaim(const QString& folder)
{
    LocalInstanceGuard guard(folder);
    if (guard.becomePrimary())
        std::printf("primary %s\n", qPrintable(guard.lockFilePath()));
    else
        std::printf("refused %s\n", qPrintable(guard.problem()));
    return 0;
}

} // namespace

class TestInstanceGuard : public QObject
{
    Q_OBJECT

private:
    QString programFolder(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Starts this executable as another copy of the program.
    void startCopy(QProcess& process, const QString& mode, const QString& folder)
    {
        process.start(QCoreApplication::applicationFilePath(), {mode, folder});
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    }

    // Waits for the next line of a running copy without stopping this process's event loop.
    static QByteArray nextLine(QProcess& process)
    {
        QDeadlineTimer deadline(10000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
            QTest::qWait(10);
        return process.readLine().trimmed();
    }

    // Runs a second copy to its end while this process keeps answering; returns its exit code.
    int runSecond(const QString& folder)
    {
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        startCopy(process, u"--second-copy"_s, folder);
        if (!finished.wait(15000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void secondCopyIsSentToFirst_data();
    void secondCopyIsSentToFirst();
    void noFirstCopyToAsk();
    void crashedCopyIsTakenOver();
    void longRunningCopyKeepsItsLock();
    void runtimeFolderIsPrivate_data();
    void runtimeFolderIsPrivate();
    void longRequestIsDropped();

private:
    // Runs runClaim in a copy with the given environment changes (an empty value unsets the variable).
    QByteArray claimInCopy(const QString& folder, const QList<std::pair<QString, QString>>& environment)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {u"--claim"_s, folder});
        if (!process.waitForFinished(10000))
            return {};
        return process.readAllStandardOutput().trimmed();
    }
};

void TestInstanceGuard::secondCopyIsSentToFirst_data()
{
    QTest::addColumn<QString>("secondFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("showRequests");

    QTest::newRow("same folder") << u"."_s << AnsweredByFirst << 1;
    QTest::newRow("same folder through a link") << u"link"_s << AnsweredByFirst << 1;
    QTest::newRow("same folder, other spelling") << u"./sub/.."_s << AnsweredByFirst << 1;
    QTest::newRow("other folder") << u"../other"_s << BecamePrimary << 0;
}

void TestInstanceGuard::secondCopyIsSentToFirst()
{
    QFETCH(QString, secondFolder);
    QFETCH(int, exitCode);
    QFETCH(int, showRequests);

    const QString first = programFolder(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    programFolder(QFileInfo(first).fileName() + u"/sub"_s);
    QVERIFY(QFile::link(first, first + u"/link"_s));
    QDir().mkpath(first + u"/../other"_s);

    LocalInstanceGuard guard(first);
    QSignalSpy shown(&guard, &LocalInstanceGuard::showRequested);
    QVERIFY(guard.becomePrimary());
    QVERIFY(guard.becomePrimary()); // asking again changes nothing

    QCOMPARE(runSecond(first + u'/' + secondFolder), exitCode);
    QCOMPARE(shown.size(), showRequests);
}

void TestInstanceGuard::noFirstCopyToAsk()
{
    LocalInstanceGuard guard(programFolder(u"alone"_s));
    QVERIFY(!guard.askPrimaryToShow());
}

void TestInstanceGuard::crashedCopyIsTakenOver()
{
    const QString folder = programFolder(u"crashed"_s);
    QProcess firstCopy;
    startCopy(firstCopy, u"--hold"_s, folder);
    QCOMPARE(nextLine(firstCopy), QByteArray("primary"));
    firstCopy.kill(); // no clean-up: lock file and socket stay behind
    QVERIFY(firstCopy.waitForFinished(5000));

    LocalInstanceGuard guard(folder);
    QVERIFY(QFile::exists(guard.lockFilePath()));
    QSignalSpy shown(&guard, &LocalInstanceGuard::showRequested);
    QVERIFY(guard.becomePrimary());
    QCOMPARE(runSecond(folder), AnsweredByFirst);
    QCOMPARE(shown.size(), 1);
}

// The lock of a copy that has been running for hours is as good as a new one.
void TestInstanceGuard::longRunningCopyKeepsItsLock()
{
    const QString folder = programFolder(u"long"_s);
    QProcess firstCopy;
    startCopy(firstCopy, u"--hold"_s, folder);
    QCOMPARE(nextLine(firstCopy), QByteArray("primary"));

    LocalInstanceGuard guard(folder);
    QFile lock(guard.lockFilePath());
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    lock.close();

    QVERIFY(!guard.becomePrimary());
    QVERIFY(guard.askPrimaryToShow());
    QCOMPARE(nextLine(firstCopy), QByteArray("show"));

    firstCopy.kill();
    QVERIFY(firstCopy.waitForFinished(5000));
}

void TestInstanceGuard::runtimeFolderIsPrivate_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("outcome");
    QTest::newRow("no XDG_RUNTIME_DIR, lock planted in the shared temporary folder")
        << u"planted"_s << QByteArray("primary");
    QTest::newRow("XDG_RUNTIME_DIR of another user") << u"foreign runtime"_s << QByteArray("primary");
    QTest::newRow("shared fallback of another user: a folder in the cache")
        << u"foreign fallback"_s << QByteArray("primary");
    QTest::newRow("no private folder can be had") << u"foreign fallback, no cache"_s << QByteArray("refused");
}

// The lock never lives where another user can plant or replace files; where no private folder can be had,
// the copy says so instead of ending without a word.
void TestInstanceGuard::runtimeFolderIsPrivate()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, outcome);
    if (::geteuid() != 0)
        QSKIP("planting files of another user needs root");
    constexpr uid_t OtherUser = 65534;
    const QString folder = programFolder(u"private"_s);
    const QString shared = programFolder(u"shared-"_s + setup.section(u' ', -1));
    QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    const QString cache = programFolder(u"cache-"_s + setup.section(u' ', -1));
    QList<std::pair<QString, QString>> environment{
        {u"TMPDIR"_s, shared}, {u"XDG_RUNTIME_DIR"_s, QString()}, {u"XDG_CACHE_HOME"_s, cache}};

    if (setup == u"planted") {
        // A lock naming a live process, where an unguarded copy would look for it.
        const QString name = QFileInfo(LocalInstanceGuard(folder).lockFilePath()).fileName();
        QFile planted(shared + u'/' + name);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("1\nkvd\nelsewhere\n");
        planted.close();
        QVERIFY(::chown(QFile::encodeName(planted.fileName()).constData(), OtherUser, OtherUser) == 0);
    } else if (setup == u"foreign runtime") {
        const QString foreign = programFolder(u"foreign-runtime"_s);
        QVERIFY(::chown(QFile::encodeName(foreign).constData(), OtherUser, OtherUser) == 0);
        environment[1].second = foreign;
    } else {
        const QString fallback = programFolder(QFileInfo(shared).fileName() + u"/runtime-root"_s);
        QVERIFY(::chown(QFile::encodeName(fallback).constData(), OtherUser, OtherUser) == 0);
        if (setup.endsWith(
                u"no cache"_s)) { // a file where the cache folder would be: nothing can be made there
            QVERIFY(QDir(cache).removeRecursively());
            QFile blocker(cache);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
    }

    const QByteArray answer = claimInCopy(folder, environment);
    QVERIFY2(answer.startsWith(outcome), answer.constData());
    if (outcome == "primary") {
        const QFileInfo lockFolder(QFileInfo(QString::fromLocal8Bit(answer.mid(8))).absolutePath());
        QCOMPARE(lockFolder.ownerId(), ::geteuid());
        QCOMPARE(lockFolder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    } else {
        QVERIFY2(answer.size() > 8, "the refusal names its reason");
    }
}

// A request without a line end is dropped once it is longer than any real one; the first copy goes on
// answering.
void TestInstanceGuard::longRequestIsDropped()
{
    LocalInstanceGuard guard(programFolder(u"flooded"_s));
    QSignalSpy shown(&guard, &LocalInstanceGuard::showRequested);
    QVERIFY(guard.becomePrimary());

    QLocalSocket flood;
    flood.connectToServer(guard.serverName());
    QVERIFY(flood.waitForConnected(2000));
    flood.write(QByteArray(1 << 20, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 5000);

    QCOMPARE(runSecond(m_dir.filePath(u"flooded"_s)), AnsweredByFirst);
    QCOMPARE(shown.size(), 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--second-copy")
        return runSecondCopy(args[2]);
    if (args.size() == 3 && args[1] == u"--claim")
        return runClaim(args[2]);
    if (args.size() == 3 && args[1] == u"--hold")
        return runFirstCopy(app, args[2]);
    TestInstanceGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instanceguard.moc"
