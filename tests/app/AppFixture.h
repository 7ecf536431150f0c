#pragma once

// A throw-away program folder with both databases, kvd.ini and a data folder, for tests of the windows.

#include "RecordingNarrationPlayer.h"
#include "TestSupport.h"
#include "app/AboutWindow.h"
#include "app/DriveSelectDialog.h"
#include "core/ProgramState.h"
#include "records/ClientRecord.h"
#include "records/Schema.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kvdtest {

struct ProgramFixture
{
    QTemporaryDir root;
    kvd::ProgramState state;
    RecordingNarrationPlayer narration;

    ProgramFixture()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
        if (!kvd::createQuestionDatabase(programFile("KVD32B.MDB")).ok() ||
            !kvd::createScannedClientDatabase(programFile("scndclnt.mdb")).ok())
            qFatal("cannot create the test databases");
        writeIni(QStringLiteral("[Path]\r\nFilePath=%1\r\n").arg(dataDir()));
        qputenv("KVD_PROGRAM_DIR", programDir().toLocal8Bit());
    }

    QString programDir() const { return root.filePath(QStringLiteral("program")); }
    QString dataDir() const { return root.filePath(QStringLiteral("data")); }
    QString programFile(const char* name) const { return programDir() + u'/' + QLatin1String(name); }
    QString clientFile() const { return dataDir() + QStringLiteral("/DATA401.KVD"); }

    void writeIni(const QString& text) const { writeFile(programFile("kvd.ini"), text.toLatin1()); }
    QString ini() const { return QString::fromLatin1(readFile(programFile("kvd.ini"))); }

    void writeClients(const QStringList& names) const
    {
        QByteArray bytes;
        for (const QString& name : names) {
            kvd::ClientRecord record;
            record.set(kvd::Field::Name, name);
            record.set(kvd::Field::Answers, QString(kvd::ClientRecord::AnswerCount, u'0'));
            record.set(kvd::Field::timeseditted, QStringLiteral("0"));
            record.set(kvd::Field::DeleteFlag, QStringLiteral("0"));
            bytes += record.bytes();
        }
        writeFile(clientFile(), bytes);
    }
};

// Every window test starts from a clean program state with message boxes answered by the test.
inline void resetProgramState()
{
    kvd::MessageBox::setTestMode(true);
    kvd::MessageBox::resetTestState();
    kvd::AboutWindow::setTimeScale(0.001);
    kvd::DriveSelectDialog::setFolderPicker({});
}

// The drive dialog's "Browse..." picks this folder without a file dialog.
inline void browseWillPick(const QString& folder)
{
    kvd::DriveSelectDialog::setFolderPicker([folder](QWidget*, const QString&) { return folder; });
}

// Runs code against the next modal window once it is shown.
template <typename Code> void whenModalShown(Code code)
{
    QTimer::singleShot(0, [code] {
        QWidget* modal = nullptr;
        for (int tries = 0; tries < 200 && !modal; ++tries) {
            modal = QApplication::activeModalWidget();
            if (!modal)
                QTest::qWait(10);
        }
        code(modal);
    });
}

} // namespace kvdtest
