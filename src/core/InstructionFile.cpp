/*
 * Splits a language's instruction file into its clip texts in two passes. The first pass walks the
 * lines once, and each heading switches which clip collects the lines after it. The second pass
 * trims each clip's blank edge lines and refuses any clip left empty. Every refusal sets *error
 * and returns no result, so error must point to a string whenever the input may be bad.
 */
#include "core/InstructionFile.h"

#include <QRegularExpression>

namespace kvd {

QString instructionFileName(const QString& language)
{
    return language + QStringLiteral("-instructions.txt");
}

std::optional<InstructionTexts> parseInstructionTexts(const QStringList& lines, const QString& fileName,
                                                      QString* error)
{
    // Only a heading alone on its line matches: no blanks before the bracket, blanks after it
    // allowed, and "[inst0]" in lower case counts as text, not a heading.
    static const QRegularExpression heading(QStringLiteral("^\\[Inst([0-9]+)\\]\\s*$"));
    InstructionTexts texts;
    std::array<bool, InstructionClipCount> seen{};
    int current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QRegularExpressionMatch match = heading.match(line);
        if (!match.hasMatch()) {
            if (current >= 0) {
                texts[current].append(line);
            } else if (!line.trimmed().isEmpty()) {
                *error = QStringLiteral("%1 line %2: text before [Inst0]").arg(fileName).arg(i + 1);
                return std::nullopt;
            }
            continue;
        }
        current = match.captured(1).toInt();
        // The digit-count test also refuses "[Inst01]" and "[Inst00]", which toInt would read as 1
        // and 0, and long digit runs that toInt cannot hold.
        if (current >= InstructionClipCount || match.captured(1).size() > 1) {
            *error = QStringLiteral("%1 line %2: there is no instruction clip Inst%3")
                         .arg(fileName)
                         .arg(i + 1)
                         .arg(match.captured(1));
            return std::nullopt;
        }
        if (seen[current]) {
            *error = QStringLiteral("%1 line %2: [Inst%3] comes twice").arg(fileName).arg(i + 1).arg(current);
            return std::nullopt;
        }
        seen[current] = true;
    }
    for (int clip = 0; clip < InstructionClipCount; ++clip) {
        QStringList& text = texts[clip];
        // Blank means whitespace only; blank lines inside a clip's text stay.
        while (!text.isEmpty() && text.first().trimmed().isEmpty())
            text.removeFirst();
        while (!text.isEmpty() && text.last().trimmed().isEmpty())
            text.removeLast();
        if (text.isEmpty()) {
            *error = QStringLiteral("%1 has no text for Inst%2").arg(fileName).arg(clip);
            return std::nullopt;
        }
    }
    return texts;
}

} // namespace kvd
