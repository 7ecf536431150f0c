#pragma once

// A private print spooler for one test program, run by cups-test-queue.sh (next to this file): queues
// kvd-letter (the default) and kvd-a4 that write each job to DIR/out/<queue>.out as a PDF.

#include "PdfTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace kvdtest {

class CupsTestQueue
{
public:
    ~CupsTestQueue() { stop(); }

    // Starts the spooler and points CUPS_SERVER (and so Qt, lp and lpadmin) at it. Returns an empty string
    // when it runs; otherwise why not, with *notInstalled telling a missing cupsd apart from a failure.
    QString start(const QString& script, bool* notInstalled)
    {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"), {script, QStringLiteral("start"), m_dir.path(),
                                                  QString::number(QCoreApplication::applicationPid())});
        if (!process.waitForFinished(30000))
            return QStringLiteral("cups-test-queue.sh did not finish");
        *notInstalled = process.exitCode() == 2;
        if (process.exitCode() != 0)
            return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        m_script = script;
        qputenv("CUPS_SERVER", QFile::encodeName(socket()));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        return {};
    }

    void stop()
    {
        if (!m_script.isEmpty())
            QProcess::execute(QStringLiteral("/bin/sh"), {m_script, QStringLiteral("stop"), m_dir.path()});
        m_script.clear();
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString output(const QString& queue) const
    {
        return m_dir.filePath(QStringLiteral("out/%1.out").arg(queue));
    }

    // Waits until no job is left in the queues; false after a minute.
    static bool waitForJobs()
    {
        QDeadlineTimer deadline(60000);
        while (!runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
};

} // namespace kvdtest
