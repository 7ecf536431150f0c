/*
 * Turns a report file into pages and lines for printing. ReadReportText finds the file, trying a
 * letter-case variant, then reads and decodes it. reportPages splits the text at form feeds,
 * pageLines splits a page at its line ends, and measureReport goes over every page to find the
 * widest line and the longest page. The functions share no state, and callers chain them in that
 * order.
 */
#include "print/ReportText.h"

#include "records/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kvd {

namespace {

constexpr QChar FormFeed = QChar(u'\f');

// The path of the report file, or of a file that differs only in letter case when the exact name is missing.
QString existingReportPath(const QString& reportPath)
{
    const QFileInfo info(reportPath);
    if (info.exists())
        return reportPath;
    // The folder is searched only when the exact name is missing, and the first listed entry that
    // matches ignoring case wins. With no match the given path comes back unchanged, so the caller
    // reports it as not found.
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return reportPath;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString ReadReportText(const QString& reportPath, QString* error)
{
    setError(error, {});
    const QString path = existingReportPath(reportPath);
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        setError(error, QStringLiteral("The report file %1 was not found.").arg(shownPath));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error,
                 QStringLiteral("The report file %1 cannot be read: %2.").arg(shownPath, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error,
                 QStringLiteral("The report file %1 cannot be read: %2.").arg(shownPath, file.errorString()));
        return {};
    }
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The report file %1 is empty.").arg(shownPath));
        return {};
    }
    // The last byte is dropped whatever it is. A file ending in CR LF keeps its CR, which
    // pageLines treats as a line end that starts no further line.
    return cp1252::decode(bytes.left(bytes.size() - 1));
}

QStringList reportPages(const QString& text)
{
    return text.split(FormFeed);
}

QStringList pageLines(const QString& page)
{
    QStringList lines;
    qsizetype start = 0;
    // Example: a, CR LF, LF, b, CR gives "a", "", "b". The CR LF pair is stepped over as one end,
    // and the lone LF after it ends an empty line.
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(page.mid(start, i - start));
        if (c == u'\r' && i + 1 < page.size() && page.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < page.size())
        lines.append(page.mid(start));
    return lines;
}

ReportExtent measureReport(const QStringList& pages)
{
    ReportExtent extent;
    for (const QString& page : pages) {
        const QStringList lines = pageLines(page);
        extent.lines = std::max(extent.lines, int(lines.size()));
        for (const QString& line : lines) {
            qsizetype end = line.size();
            // isSpace also counts tabs and other blanks, so a line holding only blanks adds no
            // width.
            while (end > 0 && line.at(end - 1).isSpace())
                --end;
            extent.columns = std::max(extent.columns, int(end));
        }
    }
    return extent;
}

} // namespace kvd
