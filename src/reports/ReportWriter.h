#pragma once

#include <QByteArray>
#include <QString>

namespace kvd {

// Builds report text the way a line printer program prints it: text is added to the current line, a move to
// a column pads the line with blanks, and ending the line adds CR LF. Columns are numbered from 1.
class ReportWriter
{
public:
    // Moves to column c of the current line. When the line already reaches column c, the line is ended and
    // the text continues at column c of the next line (counted in continuationLines()).
    ReportWriter& at(int column);
    // The text starts after the given number of blanks.
    ReportWriter& indent(int blanks) { return at(blanks + 1); }
    ReportWriter& text(const QString& text);
    ReportWriter& text(QLatin1StringView text);
    // A number as the printer program prints one: a blank in place of the plus sign, the digits, a blank.
    ReportWriter& number(int value);

    // Ends the current line; a line with no text becomes a blank line.
    void endLine();
    // A line holding only the form-feed character.
    void formFeed();

    // Lines ended by at() because the text had already passed the column.
    int continuationLines() const { return m_continuationLines; }

    // Every line ended so far, each with CR LF.
    const QString& lines() const { return m_lines; }
    // The same in Windows-1252; characters that code page lacks become '?'.
    QByteArray bytes() const;

private:
    QString m_lines;
    QString m_line;
    int m_continuationLines = 0;
};

// Number text with its sign place and trailing blank: 45 -> " 45 ", -3 -> "-3 ".
QString numberText(int value);

} // namespace kvd
