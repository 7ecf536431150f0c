// report: scores clients of a data disk and writes, prints or renders their reports, as the supervisor's
// report options do, for batch use and for testing.

#include "cli/Commands.h"
#include "core/GeneratedFile.h"
#include "print/SystemPrinter.h"
#include "records/ClientStore.h"
#include "reports/ScoreAndPrint.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace kvdcli {

namespace {

// Added to parser errors, and printed alone when a required option is missing or --record and
// --all are both or neither given.
const QString Usage = QStringLiteral(
    "usage: kvd-cli report --program-dir P --data-dir D (--record N | --all) [--summary] [--print] "
    "[--pdf FILE] [--paper letter|a4]");

// The options of one run: reportCommand fills and checks them, and runReports only reads them.
struct ReportJob
{
    QString programDir;
    QString dataDir;
    int record = 0; // 0: all records
    bool summary = false;
    bool print = false;
    QString pdf;
    kvd::PdfPageSetup paper;
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Folds a multi-line message so that fail still writes one line on stderr; "a\nb" becomes "a b".
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

// The client file of the data folder under any letter case, or an empty string when there is none.
QString findClientFile(const QString& dataDir)
{
    const QDir dir(dataDir);
    // Only plain files are looked at, and the first name equal to ClientStore::FileName, ignoring
    // letter case, wins.
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(kvd::ClientStore::FileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

// FILE for a single report; FILE with the record number before its extension for one of several.
QString numberedPdf(const QString& pdf, int record, bool numbered)
{
    // With --all each client's PDF needs its own name, so the record number goes between the base
    // name and the last suffix. For record 3, "out/r.pdf" gives "out/r3.pdf", "a.b.pdf" gives
    // "a.b3.pdf" and "report" gives "report3".
    if (!numbered)
        return pdf;
    const QFileInfo info(pdf);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return QDir(info.path()).filePath(info.completeBaseName() + QString::number(record) + suffix);
}

// The numbered copy of a report kept for printing several clients, as the print-all option names it.
QString numberedCopy(const QString& programDir, int record)
{
    // Record 3 gives "temp3" in the program folder, with no extension; the print pass reads these
    // copies back.
    return QDir(programDir).filePath(QStringLiteral("temp%1").arg(record));
}

// Copies a report under another name of the program folder; whatever has that name, a link included, is
// replaced, never written through.
bool replaceFile(const QString& from, const QString& to)
{
    // False when the source cannot be opened or the write fails. The write's error text is
    // dropped, and callers report only the target name.
    QFile source(from);
    QString error;
    return source.open(QIODevice::ReadOnly) && kvd::writeGeneratedFile(to, source.readAll(), &error);
}

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
}

// Checks the folders, the client file and the record before any report is made. It then makes
// every report and PDF in one pass and prints in a second, so a failure in the first pass prints
// nothing.
int runReports(const ReportJob& job)
{
    if (!QFileInfo(job.programDir).isDir())
        return fail(QStringLiteral("the program folder %1 does not exist").arg(native(job.programDir)));
    if (!QFileInfo(job.dataDir).isDir())
        return fail(QStringLiteral("the data folder %1 does not exist").arg(native(job.dataDir)));
    const QString clientFile = findClientFile(job.dataDir);
    if (clientFile.isEmpty()) {
        return fail(QStringLiteral("the data folder %1 holds no client file %2")
                        .arg(native(job.dataDir), kvd::ClientStore::FileName));
    }
    // Reports only read the clients, so a write-protected data disk serves as well.
    kvd::ClientStore store;
    const kvd::StorageError error = store.LoadClients(job.dataDir, kvd::ClientStore::Access::ReadOnly);
    if (!error.ok())
        return fail(
            QStringLiteral("cannot read the client file %1 (%2)").arg(native(clientFile), error.detail));
    if (store.count() == 0)
        return fail(QStringLiteral("the client file %1 holds no clients").arg(native(clientFile)));
    // Record 0 stands for all clients, and reportCommand refuses numbers below 1, so only the
    // upper end needs checking here.
    if (job.record > store.count()) {
        return fail(QStringLiteral("record %1 is out of range: the client file %2 holds %3 client(s)")
                        .arg(job.record)
                        .arg(native(clientFile))
                        .arg(store.count()));
    }
    // The device is always created but only opened for --print. Opening it before any scoring
    // means a missing default printer fails the run before any report is written.
    const std::unique_ptr<kvd::PrinterDevice> printers = kvd::createSystemPrinterDevice();
    if (job.print && !printers->openDefault())
        return fail(QStringLiteral("no default printer is set up, so nothing can be printed"));

    // With --all and 3 clients the loops run from 1 to 3; with --record 2 they run from 2 to 2.
    const bool all = job.record == 0;
    const int first = all ? 1 : job.record;
    const int last = all ? store.count() : job.record;
    QString reportPath;
    for (int record = first; record <= last; ++record) {
        const kvd::ReportResult result =
            kvd::ScoreAndPrint(store.client(record), job.programDir, {job.summary, record});
        if (!result.ok)
            return fail(QStringLiteral("record %1: %2").arg(record).arg(oneLine(result.message)));
        reportPath = result.reportPath;
        QString written = reportPath;
        // With --all each report is copied to its numbered name right away, before the next record
        // is scored; only the last result's path is kept in reportPath.
        if (all) {
            written = numberedCopy(job.programDir, record);
            if (!replaceFile(reportPath, written))
                return fail(QStringLiteral("cannot write %1").arg(native(written)));
        }
        // One output line per report: the numbered copy in all mode, else the report itself,
        // followed by its PDF's path when one is made.
        say(native(written));
        if (!job.pdf.isEmpty()) {
            // In all mode the PDF is rendered from the numbered copy, so each PDF belongs to its
            // own client.
            const QString pdf = numberedPdf(job.pdf, record, all);
            QString pdfError;
            if (!kvd::WriteReportPdf(written, pdf, job.paper, &pdfError))
                return fail(oneLine(pdfError));
            say(native(pdf));
        }
    }
    if (!job.print)
        return 0;
    for (int record = first; record <= last; ++record) {
        // Each numbered copy is copied back over the last report path and printed from there. For
        // a single record, the report from the first pass is printed as it is.
        if (all && !replaceFile(numberedCopy(job.programDir, record), reportPath))
            return fail(QStringLiteral("cannot write %1").arg(native(reportPath)));
        const kvd::PrintProblem problem = kvd::printReportOnDefaultPrinter(reportPath, *printers);
        if (!problem.ok())
            return fail(QStringLiteral("record %1: %2").arg(record).arg(oneLine(problem.text)));
    }
    return 0;
}

} // namespace

// Decides from the raw argv, before any Qt application object exists, whether main must make a
// QGuiApplication. That is always so for answer-sheet, render-sheet and build-deployment. For
// report it is so only when --print or an argument starting with --pdf (so --pdf=FILE too) is
// present.
bool needsGuiApplication(int argc, char* argv[])
{
    if (argc < 2)
        return false;
    // The answer sheet is drawn with fonts: for its PDF, for filled sheets and in a deployment.
    bool gui = std::strcmp(argv[1], "answer-sheet") == 0 || std::strcmp(argv[1], "render-sheet") == 0 ||
               std::strcmp(argv[1], "build-deployment") == 0;
    for (int i = 2; i < argc && std::strcmp(argv[1], "report") == 0; ++i) {
        const char* argument = argv[i];
        gui = gui || std::strcmp(argument, "--print") == 0 || std::strncmp(argument, "--pdf", 5) == 0;
    }
    // When none of QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set, the offscreen platform is
    // chosen so the GUI application can start without a display. A platform set by the caller is
    // kept.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return gui;
}

int reportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption programDir(QStringLiteral("program-dir"), QStringLiteral("The program folder."),
                                        QStringLiteral("P"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The data folder."),
                                     QStringLiteral("D"));
    const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("The client's record number."),
                                    QStringLiteral("N"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Every client, to numbered files."));
    const QCommandLineOption summary(QStringLiteral("summary"), QStringLiteral("Add the one-page summary."));
    const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print on the default printer."));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Render the pages to a PDF file."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption paper(QStringLiteral("paper"), QStringLiteral("The PDF's paper."),
                                   QStringLiteral("letter|a4"), QStringLiteral("letter"));
    parser.addOptions({programDir, dataDir, record, all, summary, print, pdf, paper});
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral("; ") + Usage);
    // Refuses stray positional arguments, a missing folder, and both or neither of --record and
    // --all.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(programDir) || !parser.isSet(dataDir) ||
        parser.isSet(record) == parser.isSet(all))
        return fail(Usage);

    ReportJob job;
    job.programDir = parser.value(programDir);
    job.dataDir = parser.value(dataDir);
    job.summary = parser.isSet(summary);
    job.print = parser.isSet(print);
    job.pdf = parser.value(pdf);
    if (parser.isSet(record)) {
        bool ok = false;
        // toInt rejects non-numbers, and the range check refuses "0" and "-5", since 0 stands for
        // all clients inside ReportJob.
        job.record = parser.value(record).toInt(&ok);
        if (!ok || job.record < 1) {
            return fail(QStringLiteral("--record needs a record number from 1 up, not \"%1\"")
                            .arg(parser.value(record)));
        }
    }
    // Compared in lower case, so "A4" and "Letter" are accepted.
    const QString paperName = parser.value(paper).toLower();
    if (paperName == QLatin1String("a4"))
        job.paper.pageSize = QPageSize(QPageSize::A4);
    else if (paperName != QLatin1String("letter"))
        return fail(QStringLiteral("--paper is letter or a4, not \"%1\"").arg(parser.value(paper)));
    // Catches "--pdf=" with an empty value, which runReports would otherwise take as no PDF at
    // all, since it tests job.pdf for emptiness.
    if (parser.isSet(pdf) && job.pdf.isEmpty())
        return fail(QStringLiteral("--pdf needs a file name"));
    return runReports(job);
}

} // namespace kvdcli
