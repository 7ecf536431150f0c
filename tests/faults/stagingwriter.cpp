// Stages answer sheets into scndclnt.mdb batch after batch until it is killed, as the scan batch does: each
// batch loads the ScanItem layout of KVD32B.MDB, and its first sheet read writes ScanItem's x and y back.
// Prints "begin <sheet> <batch>" before and "done <sheet> <batch>" after each sheet whose row was stored; the
// row's Name is stagedName(run, batch, sheet). Started and killed by tst_killedbatch.
//   faults_stagingwriter PROGRAM_FOLDER RUN SHEET_IMAGE...
#include "KilledWrites.h"
#include "sheet/SheetStaging.h"

#include <QDir>

#include <cstdio>

namespace {

void report(const char* what, int sheet, int batch)
{
    std::printf("%s %d %d\n", what, sheet, batch);
    std::fflush(stdout);
}

int fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: faults_stagingwriter PROGRAM_FOLDER RUN SHEET_IMAGE...\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int run = QString::fromLocal8Bit(argv[2]).toInt();
    QList<QImage> sheets;
    for (int i = 3; i < argc; ++i) {
        QString error;
        sheets.append(kvd::loadSheetImage(QString::fromLocal8Bit(argv[i]), &error));
        if (sheets.last().isNull())
            return fail("cannot load a sheet", error);
    }
    kvd::Database questions(QStringLiteral("questions"));
    kvd::Database scanned(QStringLiteral("scanned"));
    if (const kvd::DbError error = questions.open(QDir(program).filePath(QStringLiteral("KVD32B.MDB")));
        !error.ok())
        return fail("cannot open KVD32B.MDB", error.detail);
    if (const kvd::DbError error = scanned.open(QDir(program).filePath(QStringLiteral("scndclnt.mdb")));
        !error.ok())
        return fail("cannot open scndclnt.mdb", error.detail);

    for (int batch = 1; batch <= 1000; ++batch) {
        kvd::SheetStaging staging(scanned, questions, program, kvdtest::StagingDay, false);
        if (const kvd::DbError error = staging.loadLayout(); !error.ok())
            return fail("cannot read ScanItem", error.detail);
        for (int sheet = 1; sheet <= sheets.size(); ++sheet) {
            report("begin", sheet, batch);
            const kvd::StagedSheet staged =
                staging.stage(sheets[sheet - 1], sheet, kvdtest::stagedName(run, batch, sheet));
            if (staged.status != kvd::StagedSheet::Stored)
                return fail("sheet not stored", staged.detail);
            report("done", sheet, batch);
        }
    }
    return 0;
}
