/*
 * Turns an instruction file into five screen texts. loadInstructionScreens reads and decodes the
 * file, splits it into lines, hands them to parseInstructionTexts and passes the result to
 * InitInst. InitInst adds the headings and, for English, wraps long lines. flowedInstructions
 * later joins those wrapped lines again for display, so that the window can wrap them at its own
 * width. Screen 4 reuses the text and the clip of screen 2.
 */
#include "presentation/InstructionScreens.h"

#include "presentation/QuestionBank.h"
#include "records/Windows1252.h"

#include <QDir>
#include <QFile>

namespace kvd {

namespace {

constexpr int EnglishLineLength = 94;

// A line of an English text as lines of at most 94 characters, each starting with one space.
QStringList wrapEnglishLine(const QString& line)
{
    // A line opening with four blanks is a list entry and stays whole however long it is; so does
    // any line of 94 characters or fewer.
    const bool listEntry = line.startsWith(QStringLiteral("    "));
    if (line.size() <= EnglishLineLength || listEntry)
        return {line};
    QStringList lines;
    QString current;
    // Splitting on blanks with empty parts skipped collapses runs of blanks and any indent, and
    // each word is added after one blank, which is why every output line starts with a space; a
    // single word too long for a line still gets a line of its own, longer than 94.
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + word.size() > EnglishLineLength) {
            lines.append(current);
            current.clear();
        }
        current += u' ' + word;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

// The blanks a line starts with.
qsizetype indentOf(const QString& line)
{
    qsizetype blanks = 0;
    while (blanks < line.size() && line.at(blanks) == u' ')
        ++blanks;
    return blanks;
}

QString joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

QString instructionClip(int screen)
{
    // Screen 4 plays the clip of screen 2, so 4 gives Inst2.wav while 0 to 3 give their own
    // number.
    const int clip = screen == 4 ? 2 : screen;
    return QStringLiteral("Inst%1.wav").arg(clip);
}

InstructionScreens InitInst(const QString& language, const InstructionTexts& texts)
{
    InstructionScreens screens;
    const bool spanish = isSpanish(language);
    for (int screen = 0; screen < InstructionScreenCount; ++screen) {
        // Screen 4 reads text 2, the text the two sections share.
        const QStringList& text = texts[screen == 4 ? 2 : screen];
        QStringList lines;
        // Spanish lines are kept as written, with no leading empty line and no wrapping.
        if (spanish) {
            if (screen > 0)
                lines << QStringLiteral("Sección %1").arg(screen) << QString();
            lines += text;
        } else {
            lines << QString();
            if (screen > 0)
                lines << QStringLiteral("Section %1").arg(screen) << QString();
            for (const QString& line : text)
                lines += wrapEnglishLine(line);
        }
        screens[screen] = joined(lines);
    }
    return screens;
}

QString flowedInstructions(const QString& screen)
{
    QStringList lines;
    for (const QString& line :
         QString(screen).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        // A line joins the one before only when both hold text, it is indented by at most one
        // blank, and the one before is indented by fewer than four. Example: " First part" then "
        // second part" become " First part second part", while a line indented four blanks stays
        // separate, and so does the line after it.
        const bool continues = !lines.isEmpty() && !lines.last().trimmed().isEmpty() &&
                               !line.trimmed().isEmpty() && indentOf(line) <= 1 && indentOf(lines.last()) < 4;
        if (continues)
            lines.last() += line.startsWith(u' ') ? line : u' ' + line;
        else
            lines.append(line);
    }
    return lines.join(u'\n');
}

std::optional<InstructionScreens> loadInstructionScreens(const QString& programFolder,
                                                         const QString& language, QString* error)
{
    const QString name = instructionFileName(language);
    const QString path = QDir(programFolder).filePath(name);
    QFile file(path);
    // error is written through without a check, so callers must pass a string to receive the
    // reason.
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("%1 cannot be read (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    QString text = cp1252::decode(file.readAll());
    // CR LF and a lone CR both become LF, so files with either line ending split the same way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line end leaves an empty last element, which is dropped; empty lines inside the text
    // stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const std::optional<InstructionTexts> texts =
        parseInstructionTexts(lines, QDir::toNativeSeparators(path), error);
    if (!texts)
        return std::nullopt;
    return InitInst(language, *texts);
}

} // namespace kvd
