#pragma once

#include <QString>
#include <QStringList>

namespace kvd {

// The report file as the printer and the report window see it: Windows-1252 text with CR LF line ends, pages
// separated by a line that holds only a form feed.

// The text of the report file: the whole file except its final character (the LF of the last CR LF),
// decoded from Windows-1252. When the file is not found under its own name, a file of the same name in
// another letter case in the same folder is read (REPORT.prn for REPORT.PRN). On failure the result is empty
// and *error (when given) says what went wrong; on success *error is cleared.
QString ReadReportText(const QString& reportPath, QString* error = nullptr);

// The pages of a report text: the text before the first form feed, between two form feeds, and after the
// last one. A text without a form feed is one page. Each page after the first starts with the rest of the
// form-feed line, so it begins with an empty line.
QStringList reportPages(const QString& text);

// The lines of one page. CR LF, CR and LF each end a line; a line end at the very end starts no further
// line.
QStringList pageLines(const QString& page);

// How much room a report needs: its widest line in columns (trailing blanks do not count) and the largest
// number of lines on one page.
struct ReportExtent
{
    int columns = 0;
    int lines = 0;
};
ReportExtent measureReport(const QStringList& pages);

} // namespace kvd
