/*
 * ReportWriter keeps the ended text in m_lines and builds the current line in m_line. at() pads
 * m_line to a column, while text() and number() append to it. endLine() and formFeed() move it
 * into m_lines with CR LF, and bytes() encodes the whole result to Windows-1252.
 */
#include "ReportWriter.h"

#include "records/Windows1252.h"

using namespace Qt::StringLiterals;

namespace kvd {

ReportWriter& ReportWriter::at(int column)
{
    // A column of 1 or less means position 0. at(44) pads the line to 43 characters; a longer line
    // is ended first and the padding starts on a fresh line.
    const qsizetype target = qMax(column, 1) - 1; // characters before the column
    if (m_line.size() > target) {
        endLine();
        ++m_continuationLines;
    }
    if (m_line.size() < target)
        m_line.resize(target, u' ');
    return *this;
}

ReportWriter& ReportWriter::text(const QString& text)
{
    m_line.append(text);
    return *this;
}

ReportWriter& ReportWriter::text(QLatin1StringView text)
{
    m_line.append(text);
    return *this;
}

ReportWriter& ReportWriter::number(int value)
{
    m_line.append(numberText(value));
    return *this;
}

void ReportWriter::endLine()
{
    // Grows capacity by doubling, to at least 32768 characters, so appending each line seldom
    // reallocates the growing report.
    if (m_lines.capacity() - m_lines.size() < m_line.size() + 2)
        m_lines.reserve(qMax(2 * m_lines.capacity(), qsizetype(32768)));
    m_lines.append(m_line);
    m_lines.append(u"\r\n"_s);
    m_line.truncate(0); // keeps its buffer for the next line
}

void ReportWriter::formFeed()
{
    // A pending line is ended first so the form feed sits on a line of its own.
    if (!m_line.isEmpty())
        endLine();
    m_lines.append(u"\f\r\n"_s);
}

QByteArray ReportWriter::bytes() const
{
    return cp1252::encode(m_lines);
}

QString numberText(int value)
{
    QString text = value < 0 ? u"-"_s : u" "_s;
    text += QString::number(qAbs(value));
    text += u' ';
    return text;
}

} // namespace kvd
