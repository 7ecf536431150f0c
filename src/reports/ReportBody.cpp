// The body of a valid report: scale paragraphs, significant items, opinions and the responses listing.
#include "ReportBlocks.h"
#include "ReportWording.h"

#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// One column of the significant-items block: its heading and the inclusive range of
// SignificantItemList positions it may list.
struct ItemGroup
{
    QLatin1StringView name;
    int first; // positions in SignificantItemList
    int last;
};
// Printed in pairs, 0 beside 1 and 2 beside 3: significantBand takes the right column's heading
// from leftGroup + 1, so this order fixes the layout.
constexpr std::array<ItemGroup, 4> SignificantGroups{{
    {"ALCOHOL"_L1, 1, 8},
    {"DRUGS"_L1, 9, 16},
    {"ANTISOCIAL"_L1, 17, 24},
    {"VIOLENCE"_L1, 25, 37},
}};

qint16 itemPoints(const ScoringData& data, int item)
{
    // An item number outside 1..ItemCount counts as zero points instead of indexing ItemPoints, so
    // such a key entry never marks an item significant.
    return item >= 1 && item <= ItemCount ? data.ItemPoints[item] : 0;
}

// An item is listed only when it scores more than 1 point: 2 lists it, 1 does not. The court notes
// follow any item texts. A group with nothing to list gets the two-line note instead, so no column
// is empty.
QStringList significantLines(const ReportContext& report, int group)
{
    const ItemGroup& g = SignificantGroups[group];
    QStringList lines;
    for (int position = g.first; position <= g.last; ++position) {
        if (itemPoints(report.data, report.keys.SignificantItemList[position]) > 1)
            lines.append(report.texts.SignificantItemText[position]);
    }
    // Court floor flag 3 adds the alcohol note to ALCOHOL and flag 4 adds the drug note to DRUGS;
    // other groups get no note.
    if (group == 0 && report.data.CourtFloorFlag[3] == 1)
        lines.append(u"** Score due to alcohol arrests"_s);
    if (group == 1 && report.data.CourtFloorFlag[4] == 1)
        lines.append(u"** Score due to drug arrests"_s);
    if (lines.isEmpty())
        lines = {u"No significant items were reported"_s, u"for this scale."_s};
    return lines;
}

// Two groups side by side, the left one after 7 blanks and the right one at column 44.
void significantBand(ReportContext& report, int leftGroup, const QStringList& left, const QStringList& right)
{
    // The band needs its two heading lines plus its longer column. For LineCount 50 and 7 rows, 50
    // + 2 + 7 = 59 > 58, so the band moves to a new page. There the continued heading raises
    // LineCount from 2 to 4.
    const qsizetype rows = qMax(left.size(), right.size());
    ReportWriter& out = report.out;
    if (report.LineCount + 2 + rows > PageLineLimit) {
        NewPage(report);
        out.indent(7).text("SIGNIFICANT ITEMS (continued):"_L1);
        out.endLine();
        report.blankLine();
        report.LineCount += 2;
    }
    const QLatin1StringView leftName = SignificantGroups[leftGroup].name;
    const QLatin1StringView rightName = SignificantGroups[leftGroup + 1].name;
    out.indent(7).text(leftName).at(44).text(rightName);
    out.endLine();
    out.indent(7).text(QString(leftName.size(), u'-')).at(44).text(QString(rightName.size(), u'-'));
    out.endLine();
    report.LineCount += 2;
    // When one column is shorter, its rows stay blank; at(44) pads an empty line out to the right
    // column.
    for (qsizetype k = 0; k < rows; ++k) {
        if (k < left.size())
            out.indent(7).text(left[k]);
        if (k < right.size())
            out.at(44).text(right[k]);
        out.endLine();
        ++report.LineCount;
    }
    // The trailing blank line is left out once the page is at or past its limit, so it does not
    // spill onto the next page.
    if (report.LineCount > 2 && report.LineCount < PageLineLimit) {
        report.blankLine();
        ++report.LineCount;
    }
}

QString opinionAnswer(const ReportContext& report, int j)
{
    // j runs from 1 to 14. Responses 1..4 quote that answer's text; any other response prints the
    // item number and "No response given". For j = 1 the item is 127.
    const int item = OpinionItems[j - 1];
    const int response = report.data.Response[item];
    if (response >= 1 && response <= 4)
        return report.texts.opinionText(j, response);
    return QString::number(item).right(3) + u". No response given"_s;
}

QChar responseMark(const ScoringData& data, int item)
{
    const int response = data.Response[item];
    // Items up to SectionEnd[1] are true/false and show T, F, or 0 for anything else. Later items
    // show their response clamped to 0..9, so each item takes exactly one character; a response of
    // 12 shows 9.
    if (item <= SectionEnd[1])
        return response == 1 ? u'T' : response == 2 ? u'F' : u'0';
    return QChar(u'0' + qBound(0, response, 9));
}

} // namespace

QString paragraphMarker(const ReportTexts& texts, int percentile)
{
    // Ranges 2 and 4 are split in two at 56 and 95, so a percentile of 60 in range 2 selects the
    // MEDIUM-HIGH section. The other ranges use their name from KVDRPT.TXT.
    const int range = RiskRange(percentile);
    if (range == 2)
        return percentile < 56 ? u"MEDIUM-LOW"_s : u"MEDIUM-HIGH"_s;
    if (range == 4)
        return percentile < 95 ? u"MAXIMUM-LOW"_s : u"MAXIMUM-HIGH"_s;
    return texts.RangeName[range];
}

void ScaleParagraph(ReportContext& report, int scale)
{
    const int percentile = report.data.Percentile[scale];
    const int range = RiskRange(percentile);
    ReportWriter& out = report.out;
    out.indent(7).text(report.texts.ScaleName[scale] + u" SCALE: "_s);
    out.text(report.texts.RangeName[range] + u" RISK RANGE"_s);
    // When the heading already passes column 61, at() carries the percentile to the next output
    // line; that extra line is not counted in LineCount.
    out.at(61).text(u"RISK PERCENTILE:"_s + QString::number(percentile));
    out.endLine();
    ++report.LineCount;
    const QStringList lines = report.texts.paragraph(scale, paragraphMarker(report.texts, percentile));
    for (const QString& line : lines) {
        out.indent(8).text(line);
        out.endLine();
        ++report.LineCount;
        // The page is checked after each line, so a long paragraph breaks mid-text. The equality
        // test catches the limit because the count rises by one at a time from below it.
        if (report.LineCount == PageLineLimit)
            NewPage(report);
    }
}

void SignificantItems(ReportContext& report)
{
    std::array<QStringList, 4> lines;
    for (int g = 0; g < 4; ++g)
        lines[g] = significantLines(report, g);

    // Reserves the 3 intro lines, the first band's 2 headings, the trailing blank and the first
    // band's rows, keeping the intro with that band. Columns of 3 and 5 lines reserve 11.
    report.reserve(6 + int(qMax(lines[0].size(), lines[1].size())));
    ReportWriter& out = report.out;
    out.indent(7).text("SIGNIFICANT ITEMS are either direct  admissions  or  unusual  responses"_L1);
    out.endLine();
    out.indent(7).text("that may warrant clarification for better inmate understanding."_L1);
    out.endLine();
    report.blankLine();
    report.LineCount += 3;

    significantBand(report, 0, lines[0], lines[1]);
    // The second band checks its own fit and may start a new page with the continued heading.
    significantBand(report, 2, lines[2], lines[3]);
}

void OpinionsBlock(ReportContext& report)
{
    ReportWriter& out = report.out;
    for (const QLatin1StringView line : wording::OpinionsNotice) {
        out.indent(7).text(line);
        out.endLine();
    }
    report.blankLine();
    // Counts the three notice lines and the blank line.
    report.LineCount += 4;

    for (int row = 1; row <= 7; ++row) {
        // Row r pairs opinion r with r + 7, so the left column holds opinions 1..7 and the right
        // 8..14.
        out.indent(7).text(opinionAnswer(report, row)).at(44).text(opinionAnswer(report, row + 7));
        out.endLine();
        ++report.LineCount;
        if (report.LineCount == PageLineLimit)
            NewPage(report);
    }
    if (report.LineCount >= 3 && report.LineCount < PageLineLimit) {
        report.blankLine();
        ++report.LineCount;
    }
}

void ResponsesListing(ReportContext& report)
{
    ReportWriter& out = report.out;
    out.at(36).text("KVD RESPONSES"_L1);
    out.endLine();
    out.at(36).text("--- ---------"_L1);
    out.endLine();

    static constexpr std::array<QLatin1StringView, 3> Labels{"         1- 50  "_L1, "        51-100  "_L1,
                                                             "       101-150  "_L1};
    for (int row = 0; row < 3; ++row) {
        // Each row shows 50 items after its label, with a blank after every tenth item. Rows cover
        // items 1..50, 51..100 and 101..150.
        QString line = Labels[row];
        for (int i = 1; i <= 50; ++i) {
            line += responseMark(report.data, row * 50 + i);
            if (i % 10 == 0)
                line += u' ';
        }
        out.text(line);
        out.endLine();
    }
    QString last = u"151-161  "_s;
    // The last row holds items 151 to ItemCount, with a blank after item 160.
    for (int item = 151; item <= ItemCount; ++item) {
        last += responseMark(report.data, item);
        if (item == 160)
            last += u' ';
    }
    out.indent(7).text(last);
    out.endLine();
    // Counts the two heading lines and the four rows.
    report.LineCount += 6;
    report.spacer();
}

} // namespace kvd
