#pragma once

// Reading back what a PDF shows, through the poppler command-line tools (pdfinfo, pdftotext).

#include "print/ReportText.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace kvdtest {

inline bool havePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Lines without trailing blanks, with no blank lines at the top or bottom, and with the indentation all lines
// share removed: what can be compared between a page of text and the text read back from a PDF page.
inline QStringList comparableLines(QStringList lines)
{
    for (QString& line : lines) {
        line.remove(u'\f');
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype indent = -1;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype blanks =
            line.size() - QString(line).remove(QRegularExpression(QStringLiteral("^ +"))).size();
        indent = indent < 0 ? blanks : std::min(indent, blanks);
    }
    for (QString& line : lines)
        line.remove(0, std::max<qsizetype>(indent, 0));
    return lines;
}

inline QStringList reportPageLines(const QString& page)
{
    return comparableLines(kvd::pageLines(page));
}

struct PdfWord
{
    int page = 0; // 1-based
    QSizeF pageSize;
    QRectF box; // points from the top left corner
    QString text;
};

inline QList<PdfWord> pdfWords(const QString& pdf)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageOrWord(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    QSizeF pageSize;
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            ++page;
            pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append(PdfWord{page, pageSize, QRectF(topLeft, bottomRight), text});
    }
    return words;
}

// The text of one page (1-based) rebuilt from the word positions. The report font is monospaced, so every
// word starts at a whole column and every line at a whole number of line steps below the first line; the
// narrowest gap between two lines is taken as the step.
inline QStringList pdfPageLines(const QList<PdfWord>& words, int page)
{
    QList<PdfWord> onPage;
    double charWidth = 0;
    double left = 1e9;
    QList<double> tops;
    for (const PdfWord& word : words) {
        if (word.page != page)
            continue;
        onPage.append(word);
        charWidth = std::max(charWidth, word.box.width() / word.text.size());
        left = std::min(left, word.box.left());
        if (!tops.contains(word.box.top()))
            tops.append(word.box.top());
    }
    if (onPage.isEmpty())
        return {};
    std::sort(tops.begin(), tops.end());
    double step = 1e9;
    for (qsizetype i = 1; i < tops.size(); ++i)
        step = std::min(step, tops.at(i) - tops.at(i - 1));
    QStringList lines;
    for (const PdfWord& word : onPage) {
        const int line = tops.size() > 1 ? qRound((word.box.top() - tops.first()) / step) : 0;
        const int column = qRound((word.box.left() - left) / charWidth);
        while (lines.size() <= line)
            lines.append(QString());
        QString& text = lines[line];
        if (text.size() < column)
            text += QString(column - text.size(), u' ');
        text.replace(column, word.text.size(), word.text);
    }
    return comparableLines(lines);
}

inline QStringList pdfPageLines(const QString& pdf, int page)
{
    return pdfPageLines(pdfWords(pdf), page);
}

} // namespace kvdtest
