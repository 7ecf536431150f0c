// The client file DATA401.KVD of a data disk, loaded as the program loads it and every client scored.

#include "records/ClientStore.h"
#include "scoring/ScoringData.h"

#include "FuzzSupport.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The data folder is made once per process. Every later run reuses it.
    static const QString folder = [] {
        const QString path = kvdfuzz::scratchPath(QStringLiteral("data"));
        QDir().mkpath(path);
        return path;
    }();
    // Each run replaces the client file with the input bytes.
    kvdfuzz::writeFile(QDir(folder).filePath(kvd::ClientStore::FileName), kvdfuzz::inputBytes(data, size));

    // The same file is loaded once read-only and once read-write. A failed load skips only that
    // mode.
    for (auto access : {kvd::ClientStore::Access::ReadOnly, kvd::ClientStore::Access::ReadWrite}) {
        kvd::ClientStore store;
        if (!store.LoadClients(folder, access).ok())
            continue;
        // Records are numbered from 1 up to count, inclusive.
        for (int record = 1; record <= store.count(); ++record) {
            (void)kvd::clientListText(store, record);
            (void)kvd::clientLabel(store, record);
            const kvd::ClientRecord& client = store.client(record);
            (void)client.timesEdited();
            (void)client.deleteFlag();
            kvd::ScoringData scoring;
            kvd::LoadClientForScoring(client, scoring);
            // Court indices run from 0 to court::Count - 1.
            for (int court = 0; court < kvd::court::Count; ++court)
                (void)kvd::CourtValue(scoring, court);
            (void)kvd::NormGroupOf(scoring);
        }
    }
    return 0;
}
