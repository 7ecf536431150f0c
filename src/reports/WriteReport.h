#pragma once

#include <QByteArray>

namespace kvd {

struct ReportContext;
struct ReportTexts;
struct ScoringData;
struct ScoringKeys;

// A test is valid when its Truthfulness percentile is below 95; the report of an invalid test gives no
// scale paragraphs.
bool IsValidTest(const ScoringData& data);

// The complete report of the client just scored, as the bytes of REPORT.PRN: Windows-1252, CR LF line
// ends, a line holding only a form feed between pages. With summary, a valid test is followed by the
// one-page summary. recordNumber is printed as the test number.
QByteArray WriteReport(const ScoringData& data, const ScoringKeys& keys, const ReportTexts& texts,
                       int recordNumber, bool summary);

// The one-page summary, appended to a report being written.
void WriteSummary(ReportContext& report);

} // namespace kvd
