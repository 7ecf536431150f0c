// Reviews the clients staged in scndclnt.mdb of a program folder into the client file of a data folder, as a
// supervisor does who confirms every entry window unchanged. Prints "written <record>" each time a client's
// record is on the disk and then waits PAUSE_MS milliseconds before going on, as a slow disk would, so that a
// kill can fall between that write and the marking of the client's row; prints "finished" when the review is
// over. Started and killed by tst_killedreview.
//   faults_reviewwriter PROGRAM_FOLDER DATA_FOLDER PAUSE_MS
#include "../app/EntryTyping.h"
#include "KilledWrites.h"
#include "ModalScript.h"
#include "records/ClientStore.h"
#include "records/Database.h"
#include "scanning/ScanReview.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

int fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: faults_reviewwriter PROGRAM_FOLDER DATA_FOLDER PAUSE_MS\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int pauseMs = QString::fromLocal8Bit(argv[3]).toInt();
    kvd::Database questions(QStringLiteral("questions"));
    kvd::Database scanned(QStringLiteral("scanned"));
    if (const kvd::DbError error = questions.open(QDir(program).filePath(QStringLiteral("KVD32B.MDB")));
        !error.ok())
        return fail("cannot open KVD32B.MDB", error.detail);
    if (const kvd::DbError error = scanned.open(QDir(program).filePath(QStringLiteral("scndclnt.mdb")));
        !error.ok())
        return fail("cannot open scndclnt.mdb", error.detail);
    kvd::ClientStore store;
    if (const kvd::StorageError error = store.LoadClients(QString::fromLocal8Bit(argv[2])); !error.ok())
        return fail("cannot load the client file", error.detail);
    store.setFileCalls({{}, [&store, pauseMs](int fd) {
                            const int result = ::fsync(fd);
                            std::printf("written %d\n", store.count() + 1); // the review only appends
                            std::fflush(stdout);
                            QThread::msleep(pauseMs);
                            return result;
                        }});

    kvd::MessageBox::setTestMode(true);
    kvdtest::ModalScript script;
    for (int window = 0; window < 3 * kvd::ClientStore::MaxClients; ++window)
        script.then([](QWidget* modal) { kvdtest::press(modal, 0); });
    kvd::ReviewScannedClients(nullptr, {store, scanned, questions, program, kvdtest::ReviewDay, {}});

    const QList<kvd::MessageBox::Shown> shown = kvd::MessageBox::takeShown();
    for (const kvd::MessageBox::Shown& box : shown)
        std::fprintf(stderr, "message box \"%s\": %s\n", qPrintable(box.title), qPrintable(box.text));
    std::printf("finished\n");
    return shown.isEmpty() && script.unexpected().isEmpty() ? 0 : 4;
}
