#pragma once

// Scores the sample client with the keys and writes both reports with the texts, as a report run does.

#include "reports/ReportTexts.h"
#include "reports/WriteReport.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include "FuzzSupport.h"

namespace kvdfuzz {

inline void writeReports(const kvd::ScoringKeys& keys, const kvd::ReportTexts& texts)
{
    kvd::ScoringData data;
    kvd::LoadClientForScoring(sampleClient(), data);
    kvd::ScoreScales(keys, data);
    kvd::ComputePercentiles(keys, data);
    kvd::WriteReport(data, keys, texts, 1, false);
    kvd::WriteReport(data, keys, texts, 1, true);
}

// The keys and texts of the report tests' program folder.
inline const kvd::ScoringKeys& goldenKeys()
{
    static const kvd::ScoringKeys keys = [] {
        QString error;
        auto loaded =
            kvd::loadScoringKeys(sourcePath(QStringLiteral("tests/reports/golden/program/KVDB.TXT")), &error);
        if (!loaded)
            qFatal("%s", qPrintable(error));
        return *loaded;
    }();
    return keys;
}

inline const kvd::ReportTexts& goldenTexts()
{
    static const kvd::ReportTexts texts = [] {
        QString error;
        auto loaded =
            kvd::loadReportTexts(sourcePath(QStringLiteral("tests/reports/golden/program")), &error);
        if (!loaded)
            qFatal("%s", qPrintable(error));
        return *loaded;
    }();
    return texts;
}

} // namespace kvdfuzz
