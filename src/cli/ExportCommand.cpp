// export: the scores of every client of a data disk as a CSV file, for statistics kept outside the program.

#include "cli/Commands.h"
#include "records/ClientStore.h"
#include "reports/ScoreExport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace kvdcli {

namespace {

// The single usage line. It is printed alone when the arguments are incomplete, and after the
// parser's own error text when they do not parse.
const QString Usage = QStringLiteral("usage: kvd-cli export --program-dir P --data-dir D --csv FILE [--raw]");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

int exportScores(const QString& programDir, const QString& dataDir, const QString& csv, kvd::CsvCells cells)
{
    // An empty or nonexistent program folder fails here by name, before the client file is opened,
    // since QFileInfo reports neither as a directory.
    if (!QFileInfo(programDir).isDir())
        return fail(QStringLiteral("the program folder %1 does not exist").arg(native(programDir)));
    // The export only reads the clients, so a write-protected data disk serves as well.
    kvd::ClientStore store;
    const kvd::StorageError error = store.LoadClients(dataDir, kvd::ClientStore::Access::ReadOnly);
    if (!error.ok()) {
        return fail(QStringLiteral("cannot read the client file %1 (%2)")
                        .arg(native(QDir(dataDir).filePath(kvd::ClientStore::FileName)), error.detail));
    }
    const kvd::ExportResult result = kvd::ExportScores(store, programDir, csv, cells);
    // Newlines in the export's message are turned into spaces so the failure stays a single line.
    if (!result.ok)
        return fail(QString(result.message).replace(u'\n', u' '));
    // On success one line names the CSV file and how many clients it holds, e.g. "out.csv: 12
    // client(s)".
    std::fputs(qPrintable(QStringLiteral("%1: %2 client(s)\n").arg(native(csv)).arg(result.clients)), stdout);
    return 0;
}

} // namespace

int exportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("P"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                     QStringLiteral("D"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("The CSV file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption raw(
        QStringLiteral("raw"),
        QStringLiteral("Write names and numbers that start like a formula (=, +, -, @) as "
                       "they are, without the apostrophe that makes spreadsheets show "
                       "them as text."));
    parser.addOptions({programDir, dataDir, csv, raw});
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral("; ") + Usage);
    // Stray positional words are refused. --csv is tested by its value, so an empty file name
    // fails here. An empty folder value is only tested for being set, so it passes here and fails
    // later in exportScores.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(programDir) || !parser.isSet(dataDir) ||
        parser.value(csv).isEmpty())
        return fail(Usage);
    // Without --raw the cells are written guarded.
    return exportScores(parser.value(programDir), parser.value(dataDir), parser.value(csv),
                        parser.isSet(raw) ? kvd::CsvCells::Raw : kvd::CsvCells::Guarded);
}

} // namespace kvdcli
