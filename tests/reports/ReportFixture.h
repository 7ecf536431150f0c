#pragma once

// Reports written from working fields set by hand, without scoring: a valid client with every percentile 50,
// texts held in memory, and helpers that split the report into pages and lines.
#include "records/Windows1252.h"
#include "reports/ReportBlocks.h"
#include "reports/WriteReport.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QStringList>

namespace kvdtest {

using namespace Qt::StringLiterals;

// Paragraph file of a scale: every section has `lines` lines "<scale>/<marker> k".
inline QByteArray paragraphFile(int scale, int lines)
{
    QStringList file;
    for (const QString& marker :
         {u"LOW"_s, u"MEDIUM-LOW"_s, u"MEDIUM-HIGH"_s, u"PROBLEM"_s, u"MAXIMUM-LOW"_s, u"MAXIMUM-HIGH"_s}) {
        file.append(marker);
        for (int k = 1; k <= lines; ++k)
            file.append(u"S%1/%2 %3"_s.arg(scale).arg(marker).arg(k));
        file.append(u"END"_s);
    }
    return file.join(u"\r\n"_s).toLatin1() + "\r\n";
}

inline kvd::ReportTexts reportTexts(int paragraphLines = 3)
{
    kvd::ReportTexts texts;
    for (int s = 1; s <= kvd::ScaleCount; ++s) {
        texts.ScaleName[s] = u"Scale%1"_s.arg(s);
        texts.ParagraphBytes[s] = paragraphFile(s, paragraphLines);
    }
    texts.RangeName = {u""_s, u"LOW"_s, u"MEDIUM"_s, u"PROBLEM"_s, u"MAXIMUM"_s};
    for (int i = 1; i <= kvd::ScoringKeys::SignificantItemCount; ++i)
        texts.SignificantItemText[i] = u"Significant %1"_s.arg(i);
    for (int i = 1; i < int(texts.OpinionText.size()); ++i)
        texts.OpinionText[i] = u"Opinion %1"_s.arg(i);
    texts.TruthParagraph = {u"Invalid 1"_s, u"Invalid 2"_s};
    return texts;
}

// Significant items 1..37 in list order, so group k holds items of its own positions.
inline kvd::ScoringKeys scoringKeys()
{
    kvd::ScoringKeys keys;
    for (int i = 1; i <= kvd::ScoringKeys::SignificantItemCount; ++i)
        keys.SignificantItemList[i] = qint16(i);
    return keys;
}

inline kvd::ScoringData scoringData()
{
    kvd::ScoringData data;
    data.Name = u"Doe, John"_s;
    data.IDNumber = u"12345"_s;
    data.Age = u"30"_s;
    data.Sex = u"1"_s;
    data.Race = u"1"_s;
    data.Education = u"12"_s;
    data.MaritalStatus = u"2"_s;
    data.DateOfBirth = u"01/02/1995"_s;
    data.TodayDate = u"05/06/2025"_s;
    data.Court.fill(u"0"_s);
    for (int s = 1; s <= kvd::ScaleCount; ++s)
        data.Percentile[s] = 50;
    data.Percentile[1] = 5;
    data.Response.fill(1);
    data.Response[0] = 0;
    return data;
}

inline QString writeReport(const kvd::ScoringData& data, const kvd::ReportTexts& texts, bool summary = false)
{
    return kvd::cp1252::decode(kvd::WriteReport(data, scoringKeys(), texts, 7, summary));
}

// The lines of each page; the form-feed lines between pages are left out.
inline QList<QStringList> pages(const QString& report)
{
    QList<QStringList> result{{}};
    QStringList lines = report.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        if (line == u"\f"_s)
            result.append(QStringList());
        else
            result.last().append(line);
    }
    return result;
}

// Index of the first line of the page that starts with text after blanks (trimmed comparison of the start).
inline qsizetype lineStarting(const QStringList& page, const QString& text)
{
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (page[i].trimmed().startsWith(text))
            return i;
    }
    return -1;
}

// A block written on its own, starting at a given line count.
struct BlockRun
{
    explicit BlockRun(int lineCount, kvd::ScoringData data = scoringData(),
                      kvd::ReportTexts texts = reportTexts())
        : data(std::move(data)), texts(std::move(texts)), report(this->data, keys, this->texts, 7)
    {
        report.LineCount = lineCount;
    }
    QStringList lines() const
    {
        QStringList result = report.out.lines().split(u"\r\n"_s);
        result.removeLast();
        return result;
    }

    kvd::ScoringData data;
    kvd::ScoringKeys keys = scoringKeys();
    kvd::ReportTexts texts;
    kvd::ReportContext report;
};

} // namespace kvdtest
