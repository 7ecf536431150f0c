/*
 * Holds the table of kvd-cli commands and formats help from it. Each entry has a one-line summary,
 * usage, description, options and the function that runs the command. findCommand looks up a typed
 * command name in that table so it can be dispatched. programHelp lists every entry in table order
 * with its summary, and commandHelp prints one entry's usage, description and options. Both help
 * texts pass their prose through wrapped so lines stay within 79 columns. A new command needs only
 * a new entry, since its summary, help and dispatch all come from that entry.
 */
#include "cli/Help.h"

#include "cli/Commands.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kvdcli {
namespace {

// The entries' order is the order of the command list in programHelp. Each usage omits the leading
// "kvd-cli ", which commandHelp adds. Each option name includes its value placeholder, exactly as
// it is printed.
const Command Commands[] = {
    {"create-databases",
     "Create the empty databases of a program folder.",
     "create-databases --program-dir DIR",
     "Creates DIR (if needed), DIR/KVD32B.MDB with an empty English question table and DIR/scndclnt.mdb with "
     "an empty ClientTable. Files that exist already are left as they are.",
     {{"--program-dir DIR", "The program folder to create the databases in."}},
     createDatabasesCommand},
    {"build-deployment",
     "Build a whole program folder and data disk from text sources.",
     "build-deployment --content DIR --program-dir P --data-dir D [--no-narration]",
     "Builds the program folder P (databases, scoring and report texts, kvd.ini, narration clips) from the "
     "text sources in DIR, and fills the data folder D with DIR's sample clients when it holds no clients "
     "yet.",
     {{"--content DIR", "The folder of text sources (questions, scoring tables, report texts, clients)."},
      {"--program-dir P",
       "The program folder to build, or to build again (its kvd.ini keeps its other options)."},
      {"--data-dir D", "The data folder (data disk) to fill with the sample clients."},
      {"--no-narration", "Make no spoken narration clips (faster; the test then runs silently)."}},
     buildDeploymentCommand},
    {"report",
     "Score clients and write, print or render their reports.",
     "report --program-dir P --data-dir D (--record N | --all) [--summary] [--print] [--pdf FILE] "
     "[--paper letter|a4]",
     "Scores record N (or every record) of D/DATA401.KVD with the data files of P and writes P/REPORT.PRN; "
     "with --all each report is kept as P/temp1, P/temp2, ... Lists the files written.",
     {{"--program-dir P", "The program folder with the scoring data and report texts."},
      {"--data-dir D", "The data folder holding the client file DATA401.KVD."},
      {"--record N", "The client's record number, from 1."},
      {"--all", "Every client of the client file."},
      {"--summary", "Add the one-page summary to a valid test's report."},
      {"--print", "Print the reports on the default printer."},
      {"--pdf FILE", "Render the printed pages to FILE (FILE1.pdf, FILE2.pdf, ... with --all)."},
      {"--paper letter|a4", "The paper of the PDF (default letter)."}},
     reportCommand},
    {"export",
     "Write every client's scores to a CSV file for a spreadsheet.",
     "export --program-dir P --data-dir D --csv FILE [--raw]",
     "Scores every client of D/DATA401.KVD with the data files of P and writes FILE: a header row, then one "
     "row per client with its identifying fields, court history, the ten scales' raw scores, percentiles "
     "and risk ranges, and the validity of the test (UTF-8, CR LF, quoted as RFC 4180 asks). FILE may not "
     "lie in the program or data folder.",
     {{"--program-dir P", "The program folder with the scoring data."},
      {"--data-dir D", "The data folder holding the client file DATA401.KVD."},
      {"--csv FILE", "The CSV file to write (replaced whole, keeping its permissions)."},
      {"--raw", "Write names and numbers that start like a formula (=, +, -, @) as they are, without the "
                "apostrophe that makes spreadsheets show them as text."}},
     exportCommand},
    {"answer-sheet",
     "Write the printable blank answer sheet as a PDF.",
     "answer-sheet --program-dir P --pdf FILE",
     "Writes the blank answer sheet whose layout is the ScanItem table of P, to be printed at actual size on "
     "legal paper.",
     {{"--program-dir P", "The program folder whose ScanItem table gives the layout."},
      {"--pdf FILE", "The PDF file to write."}},
     answerSheetCommand},
    {"render-sheet",
     "Draw a client's filled answer sheet as a scanner delivers it.",
     "render-sheet (--data-dir D --record N | --random SEED) --out FILE.bmp|FILE.png [--rotate DEG] "
     "[--shift DX,DY] [--noise LEVELS] [--stray COUNT] [--seed S]",
     "Draws the filled answer sheet of a client at 100 dots per inch (a BMP file with 8 bits per pixel and a "
     "palette, as the scan batch saves, or a 24-bit PNG) and prints the values it marked as read-sheet "
     "prints them.",
     {{"--data-dir D", "The data folder holding the client file DATA401.KVD."},
      {"--record N", "The client's record number, from 1."},
      {"--random SEED", "A made-up client instead of a stored one."},
      {"--out FILE", "The image to write: .bmp or .png."},
      {"--rotate DEG", "Turn the sheet clockwise by DEG degrees (default 0)."},
      {"--shift DX,DY", "Move the sheet by DX, DY pixels (default 0,0)."},
      {"--noise LEVELS", "Add pixel noise of up to LEVELS grey levels (default 0)."},
      {"--stray COUNT", "Add COUNT faint stray marks (default 0)."},
      {"--seed S", "The seed of the pencil texture and the noise (default 1)."}},
     renderSheetCommand},
    {"read-sheet",
     "Read scanned answer sheets as the scan batch does.",
     "read-sheet --program-dir P [--write-back] IMAGE...",
     "Reads scanned answer sheets with the ScanItem layout of P: one JSON line per image with the values the "
     "scan batch would store in ClientTable, or the error for that sheet. Non-zero only when the program "
     "folder cannot be used.",
     {{"--program-dir P", "The program folder whose ScanItem table gives the layout."},
      {"--write-back", "Store the x and y of ScanItem as the batch does."}},
     readSheetCommand},
};

// Text wrapped to lines of at most width characters, each after indent spaces.
QString wrapped(const QString& text, int indent, int width = 79)
{
    QString result;
    QString line;
    // Splitting on spaces with empty parts skipped collapses runs of spaces. Newlines are not
    // split on, so each text here is treated as one paragraph.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word joins the current line only while indent, line, one separating space and the word
        // fit in width. E.g. at indent 6, a 70-character line takes no further 3-character word,
        // since 6+70+1+3 = 80 > 79. A single word longer than width still gets a line of its own,
        // unbroken.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            result += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Flushes the last, partly filled line. An empty text yields an empty string, not a blank
    // line.
    if (!line.isEmpty())
        result += QString(indent, u' ') + line + u'\n';
    return result;
}

} // namespace

const Command* findCommand(const QString& name)
{
    // Names are compared exactly and case-sensitively with each entry's name; the first match
    // wins, and a name not in the table yields null.
    const auto* found = std::find_if(std::begin(Commands), std::end(Commands),
                                     [&name](const Command& c) { return name == QLatin1String(c.name); });
    return found == std::end(Commands) ? nullptr : found;
}

QString programHelp()
{
    QString text = QStringLiteral("Usage: kvd-cli COMMAND [OPTIONS]\n\n");
    text +=
        wrapped(QStringLiteral("Commands for a program folder of kvd and its data, run from a shell, a setup "
                               "script or a batch job."),
                0);
    text += QStringLiteral("\nCommands:\n");
    // A negative field width left-aligns the name, padded to 18 characters, so the summaries start
    // in one column: "create-databases" (16 characters) is followed by two spaces. A name of 18
    // characters or more is not cut off and would abut its summary.
    for (const Command& command : Commands)
        text += QStringLiteral("  %1%2\n")
                    .arg(QLatin1String(command.name), -18)
                    .arg(QLatin1String(command.summary));
    // --help and --version are written here by hand because they are not entries of the command
    // table.
    text +=
        QStringLiteral("\nOptions:\n  --help            Show this help; after a command, that command's.\n"
                       "  --version         Show the version.\n\n");
    text +=
        wrapped(QStringLiteral("Run 'kvd-cli COMMAND --help' for what a command does and its options. Exit "
                               "status 0 on success; on failure one line on standard error and a non-zero "
                               "status."),
                0);
    return text;
}

QString commandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: kvd-cli %1\n\n").arg(QLatin1String(command.usage));
    text += wrapped(QLatin1String(command.description), 0);
    text += QStringLiteral("\nOptions:\n");
    // Each option's name stands on its own line, two spaces in, with its text wrapped below it at
    // an indent of six.
    for (const CommandOption& option : command.options) {
        text += QStringLiteral("  %1\n").arg(QLatin1String(option.name));
        text += wrapped(QLatin1String(option.text), 6);
    }
    // --help is appended to every command's option list rather than stored in each entry.
    text += QStringLiteral("  --help\n      Show this help.\n");
    return text;
}

} // namespace kvdcli
