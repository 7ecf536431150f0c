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

// A client as the entry windows work on it: its values and its record number in the client file. A new client
// has number 0 (a draft): it is appended when it is first saved, and dropping it writes nothing.
struct EnteredClient
{
    ClientRecord record;
    int number = 0;

    bool isNew() const { return number == 0; }
};

// A new client dated today: blank, Answers = 161 "0", DeleteFlag "0", timeseditted "0", TodayDate = today as
// mm/dd/yyyy.
ClientRecord newClientRecord(const QDate& today);

// The program's in-memory copy of the client file DATA401.KVD: one fixed 253-byte record per client, record
// n of the file in memory as client(n). The file is opened for each operation and closed right after it;
// records are only appended or rewritten in place. The file is only ever cut back to undo an append that
// failed part way.
class ClientStore
{
public:
    static constexpr int MaxClients = 50;
    static constexpr QLatin1StringView FileName{"DATA401.KVD"};

    // The number of clients loaded or appended since.
    int count() const { return m_count; }
    // True when the file holds 50 clients: no client can be added.
    bool IsClientFileFull() const { return m_count >= MaxClients; }

    // Client number (1..count()); any other number is blank (and outside 0..51 a programming error,
    // asserted).
    const ClientRecord& client(int number) const;

    QString dataFolder() const { return m_dataFolder; }
    // dataFolder + "/DATA401.KVD"; when the last load found the file only under another letter case
    // (e.g. "data401.kvd" written on Windows), that file's path.
    QString clientFilePath() const;

    // Reads the client file of dataFolder, creating an empty file when there is none (the folder is flushed
    // too, so that the new file survives a power cut); count() = the number of whole 253-byte records, at
    // most 50 (only the first 50 records of a longer file are loaded, see hadExtraRecords()). Bytes after the
    // last whole record are no client (see partialRecordBytes()); the next client appended is written over
    // them. The folder must exist (else PathNotFound) and the file must open read-write (a write-protected
    // disk gives PermissionDenied). On failure the store is left as it was.
    // ReadOnly is for reading and reporting only: the file is opened for reading, so a write-protected disk
    // can be read, and a missing file is not created but reported (FileNotFound).
    enum class Access { ReadWrite, ReadOnly };
    StorageError LoadClients(const QString& dataFolder, Access access = Access::ReadWrite);

    // Writes record as client number (1..count()) at offset (number-1)*253 and flushes it to the device;
    // other bytes of the file stay as they are. When the write or the flush fails (a full disk), the file is
    // cut back to its length before the write. On success client(number) is record; on failure the store is
    // unchanged. Refused (Other) when no folder is loaded or number is out of range; FileNotFound when the
    // file has gone since the load (it is not created again).
    StorageError writeClient(int number, const ClientRecord& record);
    // Appends record as client count()+1 the same way, so that a failed append leaves no part of it behind;
    // on success count() grows and *number (when given) is the new client's number. Refused (Other) when
    // the file is full.
    StorageError appendClient(const ClientRecord& record, int* number = nullptr);
    // Saves values as the entered client: rewritten in place when it has a number, else appended (and it gets
    // the new number). On success client.record is values; on failure the store and client stay as they
    // were.
    StorageError saveClient(EnteredClient& client, const ClientRecord& values);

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
    static constexpr int SlotCount = MaxClients + 2; // 0..51; slot 0 and those after count() blank
    int writeAt(int fd, qint64 offset, const QByteArray& bytes) const;
    int sync(int fd) const;
    int syncFolder(const QString& folder) const;
    StorageError writeRecord(int number, const ClientRecord& record);

    std::array<ClientRecord, SlotCount> m_slots;
    int m_count = 0;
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
