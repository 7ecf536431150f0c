// Page breaks of the full report: paragraph lines, the spacers after a paragraph, the page digit of the
// continuation header, the invalid-test paragraph and the footer.
#include "ReportFixture.h"

#include "reports/ReportWording.h"

#include <QTest>

using namespace kvd;
using namespace kvdtest;

namespace {

// Title line of a scale at percentile 50.
QString title(int scale)
{
    return u"       Scale%1 SCALE: MEDIUM RISK RANGE"_s.arg(scale).leftJustified(60) +
           u"RISK PERCENTILE:50"_s;
}

} // namespace

class ReportPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Page 2 starts with the continuation header (2 lines) and the four-line heading, so scale 1's title is
    // counted as line 7 and its paragraph line k as line 7 + k.
    void paragraphAtPageEnd_data()
    {
        QTest::addColumn<int>("paragraphLines");
        QTest::addColumn<QString>("lastOnPage2");
        QTest::addColumn<QString>("line3OfPage3");
        // Line 51 is counted as line 58: a new page comes at once and the rest follows on page 3.
        QTest::newRow("runs past the page") << 60 << u"        S1/LOW 51"_s << u"        S1/LOW 52"_s;
        // Ends exactly on line 58: new page, no spacers at its top, the next title right under the header.
        QTest::newRow("ends on line 58") << 51 << u"        S1/LOW 51"_s << u"       Scale2 SCALE: MEDIUM"_s;
        // Ends on line 57: one spacer fits, the second does not; then the next scale needs a new page.
        QTest::newRow("ends on line 57") << 50 << u""_s << u"       Scale2 SCALE: MEDIUM"_s;
        // Ends on line 53: both spacers fit (55), then 55 + 4 > 58 asks for a new page.
        QTest::newRow("ends on line 53") << 46 << u""_s << u"       Scale2 SCALE: MEDIUM"_s;
        // Ends on line 50: spacers to 52, and 52 + 4 <= 58 keeps scale 2 on page 2 (lines 53-58).
        QTest::newRow("ends on line 50") << 43 << u""_s << u"       Scale3 SCALE: MEDIUM"_s;
    }

    void paragraphAtPageEnd()
    {
        QFETCH(int, paragraphLines);
        QFETCH(QString, lastOnPage2);
        QFETCH(QString, line3OfPage3);
        ReportTexts texts = reportTexts();
        texts.ParagraphBytes[1] = paragraphFile(1, paragraphLines);
        const QList<QStringList> report = pages(writeReport(scoringData(), texts));
        QVERIFY(report.size() >= 3);
        QCOMPARE(report[1].last(), lastOnPage2);
        QVERIFY2(report[2][2].startsWith(line3OfPage3), qPrintable(report[2][2]));
    }

    void pageDigitOfLongReport()
    {
        ReportTexts texts = reportTexts();
        texts.ParagraphBytes[1] = paragraphFile(1, 600);
        const QList<QStringList> report = pages(writeReport(scoringData(), texts));
        QVERIFY(report.size() >= 12);
        for (int page = 2; page <= report.size(); ++page) {
            const QString& header = report[page - 1][0];
            QCOMPARE(header.mid(40, 3), u"-%1-"_s.arg(page % 10));
            QCOMPARE(header.mid(68), u"KVD REPORT"_s);
        }
        QCOMPARE(report[11][0].mid(40, 3), u"-2-"_s); // page 12
        // Paragraph pages after the first hold lines 3..58 of the page.
        QCOMPARE(report[2].size(), 58);
        QCOMPARE(report[2][2], u"        S1/LOW 52"_s);
    }

    void unscorableScaleAndExcessiveTrue()
    {
        ScoringData data = scoringData();
        data.OmittedCount[3] = 5;
        data.RawScore[1] = 99;
        const QStringList page2 = pages(writeReport(data, reportTexts()))[1];
        const QStringList expectedStart{
            u"       NAME: Doe, John"_s.leftJustified(40) + u"-2-"_s.leftJustified(28) + u"KVD REPORT"_s,
            u""_s,
            u""_s,
            u"        * * SUMMARY PARAGRAPHS EXPLAINING INMATE'S ATTAINED SCALE SCORES * *"_s,
            u"            ------------------------------------------------------------"_s,
            u""_s,
            u"        The Truthfulness Scale  is inaccurate  because there were an excessive"_s,
            u"        number of True responses in Section 1."_s,
            u""_s,
            u""_s,
            u""_s,
            title(2),
            u"        S2/MEDIUM-LOW 1"_s,
            u"        S2/MEDIUM-LOW 2"_s,
            u"        S2/MEDIUM-LOW 3"_s,
            u""_s,
            u""_s,
            u"       Scale3"_s,
            u"        This scale  is inaccurate  and  not  scorable  because  the respondent"_s,
            u"        omitted or skipped an excessive number of items."_s,
            u""_s,
            title(4),
        };
        QCOMPARE(page2.mid(0, expectedStart.size()), expectedStart);
        QCOMPARE(lineStarting(page2, u"Scale1 SCALE"_s), -1);
    }

    void invalidTestParagraphBreaksAfterLine59()
    {
        ScoringData data = scoringData();
        data.Percentile[1] = 95;
        ReportTexts texts = reportTexts();
        texts.TruthParagraph.clear();
        for (int k = 1; k <= 70; ++k)
            texts.TruthParagraph.append(u"Invalid %1"_s.arg(k));
        const QList<QStringList> report = pages(writeReport(data, texts, true));
        QCOMPARE(report.size(), 3); // never a summary after an invalid test
        QCOMPARE(report[1].size(), 59);
        QCOMPARE(report[1].last(), u"       Invalid 57"_s);
        QCOMPARE(report[2][2], u"       Invalid 58"_s);
        // 13 lines, +12, the listing (+6) and a spacer: 34; the footer pads to 57.
        QCOMPARE(report[2].size(), 58);
        QCOMPARE(report[2][56].trimmed(), QString(wording::Ownership));
        QCOMPARE(report[2][57].trimmed(), QString(wording::Rights));
        QVERIFY(report[2][lineStarting(report[2], u"STAFF MEMBER SIGNATURE"_s)].endsWith(u"(TEST #7)"_s));
    }

    void invalidTestBlocksAfterParagraphAreNotBroken()
    {
        ScoringData data = scoringData();
        data.Percentile[1] = 97;
        ReportTexts texts = reportTexts();
        texts.TruthParagraph.clear();
        for (int k = 1; k <= 56; ++k) // counted up to line 58, which does not break
            texts.TruthParagraph.append(u"Invalid %1"_s.arg(k));
        const QList<QStringList> report = pages(writeReport(data, texts));
        QCOMPARE(report.size(), 2);
        // The page runs on past line 58; the footer then has no blank lines and no rights line.
        QCOMPARE(report[1].mid(report[1].size() - 2),
                 QStringList({u"       151-161  1111111111 1"_s, QString(8, u' ') + wording::Ownership}));
    }

    void footer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("blankLines");
        QTest::addColumn<bool>("rights");
        QTest::newRow("report, mid page") << 1 << 40 << 17 << true;
        QTest::newRow("summary, mid page") << 2 << 40 << 16 << true;
        QTest::newRow("summary at 57") << 2 << 57 << 0 << true;
        QTest::newRow("report at 58") << 1 << 58 << 0 << false;
        QTest::newRow("summary past the page") << 2 << 61 << 0 << false;
    }

    void footer()
    {
        QFETCH(int, mode);
        QFETCH(int, lineCount);
        QFETCH(int, blankLines);
        QFETCH(bool, rights);
        BlockRun run(lineCount);
        ReportFooter(run.report, BlockMode(mode));
        QStringList expected(blankLines, QString());
        if (mode == 2)
            expected.append(QString(8, u' ') + wording::Attribution);
        expected.append(QString(8, u' ') + wording::Ownership);
        if (rights)
            expected.append(QString(33, u' ') + wording::Rights);
        QCOMPARE(run.lines(), expected);
        QCOMPARE(run.report.LineCount, qMax(lineCount, mode == 1 ? 57 : 56));
    }

    void footerWordingFitsTheLine()
    {
        QVERIFY(wording::Attribution.size() <= 72); // column 9
        QVERIFY(8 + wording::Ownership.size() <= 80);
        QVERIFY(33 + wording::Rights.size() <= 80);
        for (const auto& line : wording::Research)
            QVERIFY(7 + line.size() <= 80);
    }

    void summaryOnlyWhenAsked()
    {
        const ScoringData data = scoringData();
        const QList<QStringList> without = pages(writeReport(data, reportTexts(), false));
        const QList<QStringList> with = pages(writeReport(data, reportTexts(), true));
        QCOMPARE(with.size(), without.size() + 1);
        QCOMPARE(with.mid(0, without.size()), without);
        QCOMPARE(without.last().mid(without.last().size() - 2),
                 QStringList({u"       151-161  1111111111 1"_s, u""_s}));
        const QStringList& summary = with.last();
        QCOMPARE(summary[2], u"                                 ONE PAGE SUMMARY"_s);
        // The summary does not change the page number and has no continuation header.
        QCOMPARE(lineStarting(summary, u"NAME: Doe, John"_s), 4);
        QCOMPARE(summary[4].mid(52), u"CONFIDENTIAL REPORT"_s);
    }
};

QTEST_GUILESS_MAIN(ReportPages)
#include "tst_reportpages.moc"
