#pragma once

#include "records/StorageError.h"

#include <QString>
#include <QStringList>

class QRandomGenerator;
class QWidget;

namespace kvd {

class ClientStore;

// The letters a deleted name or inmate number is made of.
inline constexpr QStringView DeletedNameLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The text with every character but the space replaced by a letter drawn from random: its length and its
// spaces stay, nothing of the other characters does, so the text cannot be worked back from the result.
QString scrambleText(const QString& text, QRandomGenerator& random);

// What a deletion of names did.
struct NameDeletion
{
    int deleted = 0;       // records whose names were deleted by this run
    int failedRecord = 0;  // the record that could not be written, 0 when every one was
    StorageError error;    // why it could not
    QStringList leftFiles; // report files of the program folder that could not be removed
};

// Deletes the name of every client whose DeleteFlag is not yet "1" and, with alsoIdNumbers, the inmate number
// too (scrambleText on each; the system's random source), sets its DeleteFlag to "1" and writes the record,
// one client after the other. A record that cannot be written stops the run; it keeps its name on disk and
// in the store. Records already marked are left alone, so running this twice changes each record once.
// Afterwards the report file and the numbered report copies of the program folder, which hold names in the
// clear, are removed. CurrentRecord is kept.
NameDeletion deleteClientNames(ClientStore& store, const QString& programFolder, bool alsoIdNumbers);

// "Delete Names": asks for confirmation (only Yes goes on), deletes the names with the busy pointer shown and
// closes with "Process complete. Press Enter to continue."; a record that cannot be written or a report file
// that cannot be removed is told instead.
void DelNames(QWidget* parent, ClientStore& store, const QString& programFolder, bool alsoIdNumbers);

} // namespace kvd
