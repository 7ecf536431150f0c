#pragma once

#include "ClientRecord.h"
#include "StorageError.h"

#include <QDate>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <functional>
#include <sys/types.h>

namespace kvd {

// The program's in-memory copy of the client file DATA401.KVD: one fixed 253-byte record per client, record
// n of the file in slot n. The file is opened for each operation and closed right after it; records are only
// appended or rewritten in place. The file is only ever cut back to undo an append that failed part way.
class ClientStore
{
public:
    static constexpr int MaxClients = 50;
    static constexpr int SlotCount = 52; // 0..51; slot 0 unused, RecordCount+1 = work slot
    static constexpr QLatin1StringView FileName{"DATA401.KVD"};

    int RecordCount = 0;
    int CurrentRecord = 0; // 0 = no client

    // Slots outside 0..51 are a programming error (asserted); they fall back to the unused slot 0.
    ClientRecord& slot(int i);
    const ClientRecord& slot(int i) const;
    ClientRecord& current() { return slot(CurrentRecord); }
    const ClientRecord& current() const { return slot(CurrentRecord); }

    QString dataFolder() const { return m_dataFolder; }
    // dataFolder + "/DATA401.KVD"; when the last load found the file only under another letter case
    // (e.g. "data401.kvd" written on Windows), that file's path.
    QString clientFilePath() const;

    // Reads the client file of dataFolder into slots 1..RecordCount, creating an empty file when there is
    // none (the folder is flushed too, so that the new file survives a power cut); RecordCount = the number
    // of whole 253-byte records, at most 50 (only the first 50 records of a longer file are loaded, see
    // hadExtraRecords()). Bytes after the last whole record are no client (see partialRecordBytes()); the
    // next client appended is written over them.
    // CurrentRecord = 1, or 0 for an empty file. The folder must exist (else PathNotFound) and the file must
    // open read-write (a write-protected disk gives PermissionDenied). On failure the store is left as it
    // was.
    // ReadOnly is for reading and reporting only: the file is opened for reading, so a write-protected disk
    // can be read, and a missing file is not created but reported (FileNotFound).
    enum class Access { ReadWrite, ReadOnly };
    StorageError LoadClients(const QString& dataFolder, Access access = Access::ReadWrite);

    // Writes slot CurrentRecord as file record CurrentRecord at offset (CurrentRecord-1)*253 and flushes it
    // to the device; record RecordCount+1 appends. Other bytes of the file stay as they are. When the write
    // or the flush fails (a full disk), the file is cut back to its length before the write, so an append
    // leaves no part of the record behind. Refused (Other) when no folder is loaded or CurrentRecord is not
    // 1..min(RecordCount+1, 50); FileNotFound when the file has gone since the load (it is not created
    // again).
    StorageError SaveCurrentClient();

    void ClearCurrentClient();
    // Counts the client just added in the work slot: RecordCount + 1. Ignored unless CurrentRecord is the
    // work slot RecordCount+1 and the file is not full.
    void CommitNewClient();
    // True when RecordCount >= 50: no client can be added.
    bool IsClientFileFull() const { return RecordCount >= MaxClients; }

    // CurrentRecord = RecordCount+1; clears that slot; Answers = 161 "0"; DeleteFlag "0"; timeseditted "0";
    // TodayDate = today as mm/dd/yyyy.
    void beginNewClient(const QDate& today);

    // Last load: the bytes of a part of a record the file ends with (length modulo 253), 0 when none.
    int partialRecordBytes() const { return m_partialRecordBytes; }
    bool hadExtraRecords() const { return m_hadExtraRecords; } // last load: more than 50 records on disk

    // The calls that write and flush the client file and its folder. Tests replace them to make a write stop
    // part way, as a full disk does, or to see what is flushed; an empty one is the system's own.
    struct FileCalls
    {
        std::function<ssize_t(int fd, const void* bytes, size_t size, off_t offset)> pwrite;
        std::function<int(int fd)> fsync;
    };
    void setFileCalls(FileCalls calls) { m_calls = std::move(calls); }

private:
    int writeAt(int fd, qint64 offset, const QByteArray& bytes) const;
    int sync(int fd) const;
    int syncFolder(const QString& folder) const;
    StorageError writeRecord(int fd, int record);

    std::array<ClientRecord, SlotCount> m_slots;
    QString m_dataFolder;
    QString m_fileName{FileName};
    int m_partialRecordBytes = 0;
    bool m_hadExtraRecords = false;
    FileCalls m_calls;
};

// A client as the client lists show it: the record number, "-" and the 25-character name as stored.
QString clientListText(const ClientStore& store, int recordNumber);
// The same without the padding of the name, for messages: "3-Lee".
QString clientLabel(const ClientStore& store, int recordNumber);

} // namespace kvd
