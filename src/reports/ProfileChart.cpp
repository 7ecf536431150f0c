// The percentile profile and the court history the inmate reported.
#include "ReportBlocks.h"

#include "scoring/ScoringData.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// The frame and both rulers are 41 characters wide, one per 2.5 percentile points. Their dividers
// at 16, 28 and 36 fall on percentiles 40, 70 and 90, the borders of the LOW RISK, MEDIUM, PROBLEM
// and MAX bands.
constexpr QLatin1StringView ChartFrame{"+---------------+-----------+-------+---+"};
constexpr QLatin1StringView BlankRuler{"-               -           -       -   -"};
constexpr QLatin1StringView BarRuler{"-...............-...........-.......-...-"};

bool scaleNotScored(const ScoringData& data, int scale)
{
    // A scale goes unscored only when more than four of its items were omitted: 4 omissions still
    // score, 5 do not.
    return data.OmittedCount[scale] > 4;
}

void profileRow(ReportContext& report, int scale)
{
    const ScoringData& data = report.data;
    const int percentile = data.Percentile[scale];
    ReportWriter& out = report.out;
    // A one-digit percentile starts a column later, so it ends in the same column as a two-digit
    // one.
    out.indent(7).text(report.texts.ScaleName[scale]).at(percentile < 10 ? 29 : 28);
    if (scaleNotScored(data, scale)) {
        out.text(" **"_L1).at(38).text("Scale not scored, insufficient answers"_L1);
    } else {
        out.number(percentile);
        // The star marks a scale whose court floor flag is set. When scale 1 is at 90 or above, it
        // marks every scale, which is the case the footnote calls inaccurate.
        if (data.CourtFloorFlag[scale] == 1 || data.Percentile[1] >= 90)
            out.text("*"_L1);
        out.at(38).text(profileBar(percentile));
    }
    out.endLine();
}

} // namespace

QString profileBar(int percentile)
{
    // Example: 55 gives 55*10/25 = 22, so 23 stars followed by the last 18 ruler characters, 41 in
    // all. qBound keeps values below 0 or above 100 inside the ruler.
    const int n = qBound(0, percentile * 10 / 25, int(BarRuler.size()) - 1);
    return QString(n + 1, u'*') + BarRuler.right(BarRuler.size() - 1 - n);
}

void ProfileChart(ReportContext& report, int first, int last)
{
    const ScoringData& data = report.data;
    ReportWriter& out = report.out;
    const QString gap12(12, u' ');
    const QString gap6(6, u' ');
    out.indent(7).text(u"MEASURES"_s + gap12 + u"%ile"_s + gap6 + u"               KVD PROFILE"_s);
    out.endLine();
    out.indent(7).text(u"--------"_s + gap12 + u"----"_s + gap6 + ChartFrame);
    out.endLine();
    out.indent(37).text("-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-"_L1);
    out.endLine();
    out.indent(37).text(BlankRuler);
    out.endLine();

    bool anyNotScored = false;
    for (int s = first; s <= last; ++s) {
        profileRow(report, s);
        anyNotScored = anyNotScored || scaleNotScored(data, s);
        // Each row is followed by a blank ruler, and the last one by the closing frame.
        out.indent(37).text(s < last ? BlankRuler : ChartFrame);
        out.endLine();
    }

    const bool inaccurate = data.Percentile[1] >= 90;
    const bool escapes = data.CourtFloorFlag[2] == 1;
    QString note1, note2;
    // Only one footnote is shown, the first that applies in this order; the minimum-score note
    // fills only the second line.
    if (anyNotScored) {
        note1 = u"** Too many omitted items"_s;
        note2 = u"   to score this scale"_s;
    } else if (inaccurate) {
        note1 = u"* These test results"_s;
        note2 = u"  are inaccurate"_s;
    } else if (escapes) {
        note1 = u"** Inmate reports prior"_s;
        note2 = u"   escape attempt"_s;
    } else if (data.CourtFloorFlag[3] == 1 || data.CourtFloorFlag[4] == 1) {
        note2 = u"* Minimum Scale Score"_s;
    }
    // Even with note1 empty, at(38) keeps the scale numbers under the chart.
    out.indent(7).text(note1).at(38);
    out.text(u"0"_s + QString(15, u' ') + u"40"_s + QString(10, u' ') + u"70"_s + gap6 + u"90 100"_s);
    out.endLine();
    out.indent(7).text(note2).at(38).text("----------- PERCENTILE SCORES -----------"_L1);
    out.endLine();
    report.blankLine();
    // The count 2*(last - first) + 9 is four heading lines, two per scale, two footnote lines and
    // one more; scales 1 to 5 add 17.
    report.LineCount += 2 * (last - first) + 9;
}

void AdditionalInfo(ReportContext& report)
{
    // The court values are copied so the padding leaves the report data unchanged; a value shorter
    // than two characters gets a leading space, so "3" lines up as " 3".
    std::array<QString, court::Count> value = report.data.Court;
    for (QString& text : value) {
        if (text.size() < 2)
            text.prepend(u' ');
    }
    ReportWriter& out = report.out;
    out.indent(21).text("ADDITIONAL INFORMATION PROVIDED BY INMATE"_L1);
    out.endLine();
    out.indent(21).text("-----------------------------------------"_L1);
    out.endLine();

    struct Row
    {
        QLatin1StringView left;
        int leftField;
        QLatin1StringView right;
        int rightField;
    };
    // Each entry pairs a left label and court field with a right label and field, which starts at
    // column 43.
    static constexpr std::array<Row, 6> Rows{{
        {"Age at first arrest.......... "_L1, court::AgeAtFirstArrest,
         "Years in jail and prison......... "_L1, court::YearsinJailorPrison},
        {"Felony arrests............... "_L1, court::FelonyArrests, "Alcohol arrests.................. "_L1,
         court::AlcoholArrests},
        {"Times on probation........... "_L1, court::TimeonProbation, "Drug arrests..................... "_L1,
         court::DrugArrests},
        {"Probation revocations........ "_L1, court::ProbationRevocations,
         "DUI/DWI arrests.................. "_L1, court::DuiOrDwiArrests},
        {"Times on parole.............. "_L1, court::TimesonParole, "Jail/Prison escape attempts...... "_L1,
         court::EscapeAttempts},
        {"Parole revocations........... "_L1, court::ParoleRevocations,
         "Total number of arrests.......... "_L1, court::TimesArrested},
    }};
    for (const Row& row : Rows) {
        out.indent(7).text(row.left).text(value[row.leftField]);
        out.at(43).text(row.right).text(value[row.rightField]);
        out.endLine();
    }
    const QString& months = value[court::MonthsLeftToServe];
    out.indent(7).text("Months left to serve......... "_L1);
    // The stored text "LS" is printed as LIFE SENTENCE; any other value is printed as padded
    // above.
    out.text(months == u"LS"_s ? u"LIFE SENTENCE"_s : months);
    out.endLine();
    // The seven lines counted are the six rows and the months line.
    report.LineCount += 7;
    report.spacer();
}

} // namespace kvd
