#pragma once

// Running kvd-cli build-deployment on the repository's content from a test.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kvdtest {

inline QString contentSourceDir()
{
    return QStringLiteral(KVD_SOURCE_DIR "/content");
}

struct BuilderRun
{
    int exitCode = -1;
    QString out;
    QString err;

    bool ok() const { return exitCode == 0; }
    QString output() const { return out + err; }
};

// A runtime folder of the test's own: the builder draws the answer sheet in a GUI application, which wants
// one (and says so on stderr when it has none).
inline QString privateRuntimeDir()
{
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// kvd-cli build-deployment with the arguments given (the program from the folder CTest names).
inline BuilderRun
runBuilder(const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    QProcessEnvironment withRuntime = environment;
    if (!withRuntime.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        withRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateRuntimeDir());
    process.setProcessEnvironment(withRuntime);
    process.start(qEnvironmentVariable("KVD_TEST_BIN_DIR") + QStringLiteral("/kvd-cli"),
                  QStringList{QStringLiteral("build-deployment")} + arguments);
    BuilderRun run;
    if (!process.waitForFinished(240000)) {
        run.err = QStringLiteral("kvd-cli did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline BuilderRun buildDeployment(const QString& content, const QString& programDir, const QString& dataDir,
                                  bool narration)
{
    QStringList arguments{QStringLiteral("--content"),  content, QStringLiteral("--program-dir"), programDir,
                          QStringLiteral("--data-dir"), dataDir};
    if (!narration)
        arguments.append(QStringLiteral("--no-narration"));
    return runBuilder(arguments);
}

// Copies the files of a folder tree.
inline bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace kvdtest
