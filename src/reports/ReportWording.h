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
    "authorized staff  in  making  decisions  about the  supervision  and"_L1,
    "treatment of this inmate.  The results are one source of information"_L1,
    "and should be weighed together with the inmate's records and history."_L1};

// After the Truthfulness paragraph of a test that is not valid (indent 7).
inline constexpr std::array<QLatin1StringView, 6> Research{
    "KVD research extends over 15 years.  Because the Truthfulness Scale"_L1,
    "shows that this inmate was not candid when answering the test, the"_L1,
    "scores of the other scales cannot be relied upon and are not reported."_L1,
    "Retest the inmate after explaining that honest answers are expected"_L1,
    "and that the answers are checked for truthfulness.  The responses are"_L1,
    "listed below for review by the supervising staff member."_L1};

// Above the answers to the opinion items (indent 7).
inline constexpr std::array<QLatin1StringView, 3> OpinionsNotice{
    "SECTION 3 reflects the inmate's opinions about his or her own problems"_L1,
    "and needs.  The answers below are the inmate's own views; they help"_L1,
    "staff understand how the inmate sees his or her situation."_L1};

// Footer lines: the attribution goes to column 9 when it is at most 72 characters long, else column 8; the
// ownership line to column 9; the rights line after 33 blanks.
inline constexpr QLatin1StringView Attribution{
    "Norvane (KVD) report - demonstration deployment of the test program."};
inline constexpr QLatin1StringView Ownership{
    "Test items, keys and norms belong to the publisher of the deployment."};
inline constexpr QLatin1StringView Rights{"All rights reserved."};

} // namespace kvd::wording
