// kvd-cli: commands for a program folder and its data, run from a shell, a setup script or a batch job.
//
//   kvd-cli create-databases --program-dir DIR
//       creates DIR (if needed), DIR/KVD32B.MDB with an empty English question table and DIR/scndclnt.mdb
//       with an empty ClientTable; files that exist already are left as they are.
//   kvd-cli build-deployment --content DIR --program-dir P --data-dir D [--no-narration]
//       builds a whole program folder P (databases, texts, kvd.ini, narration clips) from the text sources in
//       DIR, and fills the data disk D with DIR's sample clients when it holds no clients yet.
//   kvd-cli report --program-dir P --data-dir D (--record N | --all) [--summary] [--print] [--pdf FILE]
//                  [--paper letter|a4]
//       scores record N (or every record) of D/DATA401.KVD with the data files of P and writes P/REPORT.PRN;
//       --all keeps each report as P/temp1, P/temp2, ...; --print prints on the default printer; --pdf
//       renders the printed pages to FILE (FILE1.pdf, FILE2.pdf, ... with --all). Lists the files written.
//   kvd-cli export --program-dir P --data-dir D --csv FILE
//       scores every client of D/DATA401.KVD with the data files of P and writes FILE: a header row, then one
//       row per client with its identifying fields, court history, the ten scales' raw scores, percentiles
//       and risk ranges, and the validity of the test (UTF-8, CR LF, quoted as RFC 4180 asks).
//   kvd-cli answer-sheet --program-dir P --pdf FILE
//       writes the printable blank answer sheet whose layout is P's ScanItem table.
//   kvd-cli render-sheet (--data-dir D --record N | --random SEED) --out FILE.bmp|FILE.png [--rotate DEG]
//                        [--shift DX,DY] [--noise LEVELS] [--stray COUNT] [--seed S]
//       draws the filled answer sheet of a client as a scanner delivers it (100 dpi, colour: a BMP file with
//       8 bits per pixel and a palette, as the scan batch saves, or a 24-bit PNG) and prints the values it
//       marked as read-sheet prints them.
//   kvd-cli read-sheet --program-dir P [--write-back] IMAGE...
//       reads scanned answer sheets with P's ScanItem layout: one JSON line per image with the values the
//       scan batch would store in ClientTable, or the error for that sheet; --write-back stores the x and y
//       of ScanItem as the batch does. Non-zero only when the program folder cannot be used.
//
// Exit code 0 on success; on failure one line on stderr and a non-zero exit code.

#include "cli/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace kvdcli {

int fail(const QString& message)
{
    std::fputs(qPrintable(QStringLiteral("kvd-cli: ") + message + u'\n'), stderr);
    return 1;
}

namespace {

struct Command
{
    const char* name;
    int (*run)(const QStringList& arguments);
};

constexpr Command Commands[] = {
    {"create-databases", createDatabasesCommand},
    {"build-deployment", buildDeploymentCommand},
    {"report", reportCommand},
    {"export", exportCommand},
    {"answer-sheet", answerSheetCommand},
    {"render-sheet", renderSheetCommand},
    {"read-sheet", readSheetCommand},
};

int usage()
{
    QString names;
    for (const Command& command : Commands)
        names += QStringLiteral("  kvd-cli %1 ...\n").arg(QLatin1String(command.name));
    std::fputs(qPrintable(QStringLiteral("usage:\n") + names), stderr);
    return 1;
}

} // namespace

} // namespace kvdcli

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app(kvdcli::needsGuiApplication(argc, argv)
                                                    ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("kvd-cli"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help"))
        return kvdcli::usage();
    for (const kvdcli::Command& command : kvdcli::Commands) {
        if (arguments.first() == QLatin1String(command.name))
            return command.run(arguments);
    }
    return kvdcli::fail(QStringLiteral("unknown command: %1 (see kvd-cli --help)").arg(arguments.first()));
}
