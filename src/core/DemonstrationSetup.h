#pragma once

#include <QString>
#include <QStringList>

namespace kvd {

// The places an installed demonstration deployment (program/ and data/ folders) may be in, best first: the
// package's share folder beside the executable (../share/kvd/demo), /usr/share/kvd/demo, and the demo folder
// scripts/run-demo.sh lays out beside the sources this program was built from.
QStringList demonstrationSources(const QString& executableFolder);

// The first of sources whose program folder holds KVD32B.MDB; empty when none does.
QString findDemonstration(const QStringList& sources);

// The folder the demonstration is copied into for this user (program/ and data/ inside it); empty when the
// user has no data folder (no home folder).
QString demonstrationTarget();

struct DemonstrationCopy
{
    QString programFolder; // the copy's program folder; empty when the copy failed
    QString problem;       // why it failed, as a sentence
    bool existing = false; // a copy made earlier was found and kept as it is
};

// Copies the demonstration at source into target/program and target/data, for this user only (folders 0700,
// files 0600, links and other special files left out). Each folder is built under a hidden name and renamed
// into place when whole, so a copy cut short leaves no half folder behind. A data folder already there is
// kept with its clients; a program folder already there is used as it is when it can be, and refused by
// name otherwise. The copy's kvd.ini names its data folder relative to the program folder, so the pair works
// wherever it is.
DemonstrationCopy copyDemonstration(const QString& source, const QString& target);

} // namespace kvd
