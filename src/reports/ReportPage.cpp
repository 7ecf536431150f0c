// Page furniture of the report: page breaks, the client header, the comments and signature block, the
// escape note and the footer.
#include "ReportBlocks.h"
#include "ReportWording.h"

#include "scoring/Labels.h"
#include "scoring/ScoringData.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

QString testNumber(const ReportContext& report)
{
    // Record 42 gives "(TEST #42)".
    return u"(TEST #"_s + QString::number(report.recordNumber) + u')';
}

} // namespace

void ReportContext::spacer()
{
    // At or past the limit no blank line is written, so a block's trailing blank never pushes
    // output onto the next page.
    if (LineCount < PageLineLimit) {
        blankLine();
        ++LineCount;
    }
}

void ReportContext::reserve(int lines)
{
    // With LineCount 50, a block of 8 lines ends exactly at 58 and fits; 9 lines start a new page.
    if (LineCount + lines > PageLineLimit)
        NewPage(*this);
}

void NewPage(ReportContext& report)
{
    // Ends the page with a form feed, then writes the running header. Only the last digit of the
    // page number is printed, so page 12 shows -2-. LineCount restarts at 2 for the header line
    // and its blank.
    ++report.page;
    ReportWriter& out = report.out;
    out.formFeed();
    out.indent(7).text(u"NAME: "_s).text(report.data.Name);
    out.at(41).text(u"-"_s + QString::number(report.page % 10) + u'-');
    out.at(69).text("KVD REPORT"_L1);
    out.endLine();
    report.blankLine();
    report.LineCount = 2;
}

void ReportHeader(ReportContext& report)
{
    const ScoringData& data = report.data;
    ReportWriter& out = report.out;
    out.indent(7).text(u"NAME: "_s + data.Name).at(53).text("CONFIDENTIAL REPORT"_L1);
    out.endLine();
    out.indent(7).text(u"Inmate Number  : "_s + data.IDNumber);
    out.endLine();
    out.indent(7).text(u"AGE : "_s + data.Age).at(19).text(u"SEX: "_s + SexLabel(data.Sex));
    out.at(53).text(u"MARITAL STATUS: "_s + MaritalStatusLabel(data.MaritalStatus));
    out.endLine();
    out.indent(7).text(u"ETHNICITY/RACE: "_s + EthnicityLabel(data.Race));
    QString birth = data.DateOfBirth;
    // Trailing blanks of the stored birth date are removed before it is printed.
    while (birth.endsWith(u' '))
        birth.chop(1);
    out.at(53).text(u"DATE OF BIRTH : "_s + birth);
    out.endLine();
    out.indent(7).text(u"HIGHEST GRADE ATTAINED: "_s + data.Education);
    out.at(53).text(u"DATE SCORED   : "_s + data.TodayDate);
    out.endLine();
    report.blankLine();
    report.LineCount += 6;
}

void EscapeLine(ReportContext& report)
{
    const qint16 attempts = CourtValue(report.data, court::EscapeAttempts);
    // Nothing is printed unless at least one escape attempt is recorded. The count is printed from
    // the court text as entered, and the wording is chosen by its numeric value.
    if (attempts <= 0)
        return;
    report.out.indent(7).text("** This inmate has attempted to escape from jail or prison "_L1);
    report.out.text(report.data.Court[court::EscapeAttempts].trimmed());
    report.out.text(attempts == 1 ? " time. **"_L1 : " times. **"_L1);
    report.out.endLine();
    report.blankLine();
    report.LineCount += 1;
}

void CommentsBlock(ReportContext& report, BlockMode mode)
{
    ReportWriter& out = report.out;
    out.indent(7).text(u"RECOMMENDATIONS AND/OR COMMENTS: "_s + QString(38, u'_'));
    out.endLine();
    report.LineCount += 1;

    // Report mode offers five writing lines and Summary two; each takes a blank line and a rule.
    // The loop stops early once 7 lines would no longer fit, keeping room for the signature lines.
    const int writingLines = mode == BlockMode::Report ? 5 : 2;
    for (int i = 0; i < writingLines; ++i) {
        report.blankLine();
        out.indent(7).text(QString(71, u'_'));
        out.endLine();
        report.LineCount += 2;
        if (report.LineCount + 7 > PageLineLimit)
            break;
    }

    report.blankLine();
    if (mode == BlockMode::Report) {
        out.indent(7).text("__________________________   ___________________   __________"_L1);
        out.endLine();
        out.indent(7).text("  STAFF MEMBER SIGNATURE     BADGE NUMBER OR ID       DATE"_L1);
    } else {
        out.indent(7).text("__________________________   __________"_L1);
        out.endLine();
        out.indent(7).text("  STAFF MEMBER SIGNATURE       DATE"_L1);
    }
    // The test number shares the caption line at column 69; the +3 below covers the blank line,
    // the rule and the caption.
    out.at(69).text(testNumber(report));
    out.endLine();
    report.LineCount += 3;
    report.spacer();
}

void ReportFooter(ReportContext& report, BlockMode mode)
{
    const int lastBlank = mode == BlockMode::Report ? 57 : 56;
    while (report.LineCount < lastBlank) {
        report.blankLine();
        ++report.LineCount;
    }
    ReportWriter& out = report.out;
    if (mode == BlockMode::Summary) {
        out.at(wording::Attribution.size() <= 72 ? 9 : 8).text(wording::Attribution);
        out.endLine();
    }
    out.at(9).text(wording::Ownership);
    out.endLine();
    if (report.LineCount < PageLineLimit) {
        out.indent(33).text(wording::Rights);
        out.endLine();
    }
}

} // namespace kvd
