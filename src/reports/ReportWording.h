#pragma once

#include <QLatin1StringView>

#include <array>

// The fixed paragraphs and notice lines of the report. Each paragraph keeps its number of lines, since the
// page breaks of the report rest on them.
namespace kvd::wording {

using namespace Qt::StringLiterals;

// On the first page, under the client header (indent 7).
inline constexpr std::array<QLatin1StringView, 4> Notice{
    "Norvane or KVD  results  are confidential  and are to be used only by"_L1,
    "staff who supervise or treat this inmate.  THIS IS A DEMONSTRATION"_L1,
    "DEPLOYMENT: its statements, keys and norms are invented, so the results"_L1,
    "describe no real person and must not be used for any decision."_L1};

// After the Truthfulness paragraph of a test that is not valid (indent 7).
inline constexpr std::array<QLatin1StringView, 6> Research{
    "KVD research extends over 15 years.  This demonstration deployment,"_L1,
    "however, uses invented keys and norms.  A Truthfulness percentile of 95"_L1,
    "or more means that the inmate gave the flattering answer to nearly"_L1,
    "every statement built to detect it, so the other scale scores are not"_L1,
    "reported.  Explain that honest answers are expected and test again."_L1,
    "The answers are listed below for review by the supervising staff."_L1};

// Above the answers to the opinion items (indent 7).
inline constexpr std::array<QLatin1StringView, 3> OpinionsNotice{
    "SECTION 3 reflects the inmate's opinions about his or her own drinking,"_L1,
    "drug use, temper, mood, judgment and readiness to change.  The answers"_L1,
    "are quoted as the inmate chose them; discuss them with the inmate."_L1};

// Footer lines: the attribution goes to column 9 when it is at most 72 characters long, else column 8; the
// ownership line to column 9; the rights line after 33 blanks.
inline constexpr QLatin1StringView Attribution{
    "Norvane (KVD) demonstration deployment - not a validated instrument."};
inline constexpr QLatin1StringView Ownership{
    "Sample content written for trying the program; not for assessment use."};
inline constexpr QLatin1StringView Rights{"Invented sample text."};

} // namespace kvd::wording
