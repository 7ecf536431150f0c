// Writes clients into the client file of a data folder until it is killed, as the program does when
// supervisors add and edit clients: a new client is appended, an existing one rewritten in place, chosen at
// random from the seed. Prints "begin <record> <version>" before and "done <record> <version>" after each
// write (see KilledWrites.h). Started and killed by tst_killedwriter.
//   faults_clientwriter DATA_FOLDER SEED
#include "KilledWrites.h"
#include "records/ClientStore.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

using kvd::ClientStore;

namespace {

// The version a record was last written with ("3-7": record 3, version 7), or 0 for one the writers never
// wrote whole.
int versionOf(const kvd::ClientRecord& record)
{
    const QStringList parts = record.trimmed(kvd::Field::IDNumber).split(u'-');
    return parts.size() == 2 ? parts[1].toInt() : 0;
}

void report(const char* what, int record, int version)
{
    std::printf("%s %d %d\n", what, record, version);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: faults_clientwriter DATA_FOLDER SEED\n");
        return 2;
    }
    ClientStore store;
    const kvd::StorageError loaded = store.LoadClients(QString::fromLocal8Bit(argv[1]));
    if (!loaded.ok()) {
        std::fprintf(stderr, "cannot load: %s\n", qPrintable(loaded.detail));
        return 3;
    }
    QRandomGenerator random(QString::fromLocal8Bit(argv[2]).toUInt());
    for (int writes = 0; writes < 100000; ++writes) {
        const bool append =
            store.count() < ClientStore::MaxClients && (store.count() == 0 || random.bounded(2) == 0);
        const int record = append ? store.count() + 1 : 1 + int(random.bounded(store.count()));
        const int version = append ? 1 : versionOf(store.client(record)) + 1;
        report("begin", record, version);
        const kvd::ClientRecord client = kvdtest::versionedClient(record, version);
        const kvd::StorageError saved =
            append ? store.appendClient(client) : store.writeClient(record, client);
        if (!saved.ok()) {
            std::fprintf(stderr, "cannot save record %d: %s\n", record, qPrintable(saved.detail));
            return 4;
        }
        report("done", record, version);
    }
    return 0;
}
