/*
 * Lays out the text of REPORT.PRN through a ReportContext that holds the output writer and a
 * running LineCount, which the page-break and spacing decisions read. WriteReport always writes
 * the first page. A valid test then gets scale paragraphs, closing blocks and the optional
 * one-page summary; an invalid test gets the truthfulness text, signature lines and response
 * listing. Most steps add their own line count to LineCount by hand after writing. A change to the
 * lines a step prints therefore needs the matching change to its LineCount addition.
 */
#include "WriteReport.h"

#include "ReportBlocks.h"
#include "ReportWording.h"

#include "scoring/ScoringData.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// Truthfulness percentile 94 is still valid; 95 and above is invalid.
constexpr int InvalidTestPercentile = 95;

// The product name over a row of stars, as the report and the summary open.
void titleLines(ReportWriter& out)
{
    out.at(31).text("NORVANE"_L1);
    out.endLine();
    out.at(31).text("* * * * * * * * * * * *"_L1);
    out.endLine();
}

void cover(ReportContext& report)
{
    ReportWriter& out = report.out;
    report.blankLine();
    titleLines(out);
    report.blankLine();
    // Four lines: blank, the two title lines and blank.
    report.LineCount += 4;
}

void firstPage(ReportContext& report)
{
    cover(report);
    ReportHeader(report);
    report.blankLine();
    report.LineCount += 1;

    // LineCount grows by 4 for the notice block as a whole, added after the loop.
    report.reserve(4);
    for (const QLatin1StringView line : wording::Notice) {
        report.out.indent(7).text(line);
        report.out.endLine();
    }
    report.LineCount += 4;
    report.spacer();

    ProfileChart(report, 1, ScaleCount);
    report.spacer();
    AdditionalInfo(report);
    report.spacer();
    ReportFooter(report, BlockMode::Summary);
    // The first page always ends with a page break, whatever follows.
    NewPage(report);
}

void invalidTest(ReportContext& report)
{
    ReportWriter& out = report.out;
    for (const QString& line : report.texts.TruthParagraph) {
        out.indent(7).text(line);
        out.endLine();
        ++report.LineCount;
        // The truthfulness paragraph may be long, so it is counted line by line. A page breaks
        // once LineCount reaches PageLineLimit + 1.
        if (report.LineCount >= PageLineLimit + 1)
            NewPage(report);
    }
    for (const QLatin1StringView line : wording::Research) {
        out.indent(7).text(line);
        out.endLine();
    }
    out.indent(7).text(wording::Attribution);
    out.endLine();
    report.blankLine();
    out.indent(7).text("__________________________   __________"_L1);
    out.endLine();
    out.indent(7).text("  STAFF MEMBER SIGNATURE       DATE"_L1);
    // The test number sits at column 69 on the same line as the signature caption.
    out.at(69).text(u"(TEST #"_s + QString::number(report.recordNumber) + u')');
    out.endLine();
    report.blankLine();
    // Twelve lines are added here for the research lines, attribution, blank lines and signature
    // lines, with no page check between them.
    report.LineCount += 12;

    ResponsesListing(report);
    ReportFooter(report, BlockMode::Report);
}

// The two blank lines after a scale's paragraph, each only inside the page.
void paragraphSpacers(ReportContext& report)
{
    for (int i = 0; i < 2; ++i) {
        // A blank line is written only when LineCount lies between 3 and PageLineLimit - 1. With
        // LineCount at 2 or at the limit, nothing is added, so no blanks start or end a page.
        if (report.LineCount > 2 && report.LineCount < PageLineLimit) {
            report.blankLine();
            ++report.LineCount;
        }
    }
}

void twoLines(ReportContext& report, QLatin1StringView first, QLatin1StringView second)
{
    report.out.indent(8).text(first);
    report.out.endLine();
    report.out.indent(8).text(second);
    report.out.endLine();
    report.LineCount += 2;
}

void scaleSection(ReportContext& report, int scale)
{
    const ScoringData& data = report.data;
    // The omitted-count check comes first. A Truthfulness scale with too many omissions gets the
    // "not scorable" text even if its raw score is 99.
    if (data.OmittedCount[scale] > 4) {
        report.out.indent(7).text(report.texts.ScaleName[scale]);
        report.out.endLine();
        ++report.LineCount;
        twoLines(report, "This scale  is inaccurate  and  not  scorable  because  the respondent"_L1,
                 "omitted or skipped an excessive number of items."_L1);
        report.spacer();
    } else if (scale == 1 && data.RawScore[1] == 99) {
        twoLines(report, "The Truthfulness Scale  is inaccurate  because there were an excessive"_L1,
                 "number of True responses in Section 1."_L1);
        report.spacer();
        paragraphSpacers(report);
    } else {
        ScaleParagraph(report, scale);
        paragraphSpacers(report);
    }
    report.reserve(4);
}

void validTest(ReportContext& report, bool summary)
{
    ReportWriter& out = report.out;
    report.blankLine();
    out.indent(7).text(" * * SUMMARY PARAGRAPHS EXPLAINING INMATE'S ATTAINED SCALE SCORES * *"_L1);
    out.endLine();
    out.indent(7).text("     ------------------------------------------------------------"_L1);
    out.endLine();
    report.blankLine();
    // The banner's blank line, two text lines and blank line count as four.
    report.LineCount += 4;

    for (int s = 1; s <= ScaleCount; ++s)
        scaleSection(report, s);

    out.at(38).text("* * * * *"_L1);
    out.endLine();
    report.blankLine();
    report.LineCount += 2;

    report.reserve(7);
    SignificantItems(report);
    report.reserve(11);
    OpinionsBlock(report);
    EscapeLine(report);
    report.reserve(10);
    CommentsBlock(report, BlockMode::Report);
    report.reserve(6);
    ResponsesListing(report);
    // The summary comes last, after the response listing.
    if (summary)
        WriteSummary(report);
}

} // namespace

bool IsValidTest(const ScoringData& data)
{
    // Percentile[1] is the Truthfulness scale, the first scale.
    return data.Percentile[1] < InvalidTestPercentile;
}

QByteArray WriteReport(const ScoringData& data, const ScoringKeys& keys, const ReportTexts& texts,
                       int recordNumber, bool summary)
{
    ReportContext report(data, keys, texts, recordNumber);
    firstPage(report);
    if (IsValidTest(data))
        validTest(report, summary);
    else
        invalidTest(report);
    return report.out.bytes();
}

void WriteSummary(ReportContext& report)
{
    ReportWriter& out = report.out;
    out.formFeed();
    titleLines(out);
    out.at(34).text("ONE PAGE SUMMARY"_L1);
    out.endLine();
    report.blankLine();
    // The summary starts on a new page, so LineCount is set, not added to. The four lines are the
    // two title lines, the heading and a blank line.
    report.LineCount = 4;

    ReportHeader(report);
    ProfileChart(report, 1, ScaleCount);
    EscapeLine(report);
    AdditionalInfo(report);
    CommentsBlock(report, BlockMode::Summary);
    ReportFooter(report, BlockMode::Summary);
}

} // namespace kvd
