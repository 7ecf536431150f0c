#pragma once

#include "ReportTexts.h"
#include "ReportWriter.h"

namespace kvd {

struct ScoringData;
struct ScoringKeys;

// Last line of a page: a block that would need lines beyond it starts a new page.
inline constexpr int PageLineLimit = 58;

// The state of one report being written: what it reports, the text so far, the lines used on the current
// page and the page number.
struct ReportContext
{
    ReportContext(const ScoringData& data, const ScoringKeys& keys, const ReportTexts& texts,
                  int recordNumber)
        : data(data), keys(keys), texts(texts), recordNumber(recordNumber)
    {
    }

    const ScoringData& data;
    const ScoringKeys& keys;
    const ReportTexts& texts;
    int recordNumber; // the client's record number, printed as the test number

    ReportWriter out;
    int LineCount = 1; // lines used on the current page, as the blocks count them
    int page = 1;

    void blankLine() { out.endLine(); }
    // A blank line when the page is not full yet; it counts.
    void spacer();
    // New page when the next block, needing this many lines, would run past the page.
    void reserve(int lines);
};

// Which of its two forms a block takes.
enum class BlockMode { Report = 1, Summary = 2 };

void NewPage(ReportContext& report);
void ReportHeader(ReportContext& report);
void ProfileChart(ReportContext& report, int first, int last);
void AdditionalInfo(ReportContext& report);
void ScaleParagraph(ReportContext& report, int scale);
void SignificantItems(ReportContext& report);
void OpinionsBlock(ReportContext& report);
void CommentsBlock(ReportContext& report, BlockMode mode);
void ResponsesListing(ReportContext& report);
void ReportFooter(ReportContext& report, BlockMode mode);
void EscapeLine(ReportContext& report);

// The section of a paragraph file that fits the percentile: the range names of ranges 1 and 3 from
// KVDRPT.TXT, and "MEDIUM-LOW" / "MEDIUM-HIGH" (below and from 56) and "MAXIMUM-LOW" / "MAXIMUM-HIGH"
// (below and from 95) for ranges 2 and 4.
QString paragraphMarker(const ReportTexts& texts, int percentile);

// Bar of the profile chart for a percentile: Int(p * 10 / 25) + 1 asterisks, then the rest of the ruler.
QString profileBar(int percentile);

} // namespace kvd
