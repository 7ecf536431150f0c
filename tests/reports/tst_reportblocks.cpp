// The report blocks one by one: columns, numbers, continuation lines and the line counts they add.
#include "ReportFixture.h"

#include <QTest>

using namespace kvd;
using namespace kvdtest;

namespace {

// Text placed at a 1-based column. For example, at(38, t) puts 37 spaces before t.
QString at(int column, const QString& text)
{
    return QString(column - 1, u' ') + text;
}

// Line text padded to column - 1 characters, followed by text.
QString then(const QString& line, int column, const QString& text)
{
    // leftJustified pads but does not truncate. A line already longer than column - 1 is followed
    // by text with no gap.
    return line.leftJustified(column - 1) + text;
}

} // namespace

class ReportBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Trace: indent(7) plus "abc" ends in column 10, and at(12) pads column 11. "abcdef" ends in
    // column 6, so at(7) writes nothing. "abcdefg" fills column 7, so "z" goes to column 7 of a
    // new line, which is the one continuation line. Each number is written with a leading space,
    // or a minus sign, and one trailing space: " 45 ", " 5 ", "-3 ", " 0 ". The second endLine
    // gives an empty line, and formFeed adds "\f" with its own CRLF.
    void writerMovesAndNumbers()
    {
        ReportWriter out;
        out.indent(7).text(u"abc"_s).at(12).text(u"x"_s);
        out.endLine();
        out.text(u"abcdef"_s).at(7).text(u"y"_s); // exactly at the column: no move
        out.endLine();
        out.text(u"abcdefg"_s).at(7).text(u"z"_s); // past it: next line, same column
        out.endLine();
        out.number(45).number(5).number(-3).number(0).text(u"|"_s);
        out.endLine();
        out.endLine();
        out.formFeed();
        QCOMPARE(out.continuationLines(), 1);
        QCOMPARE(out.lines(),
                 u"       abc x\r\nabcdefy\r\nabcdefg\r\n      z\r\n 45  5 -3  0 |\r\n\r\n\f\r\n"_s);
    }

    void writerEncodesWindows1252()
    {
        ReportWriter out;
        out.text(u"Pe\u00f1a \u20ac"_s);
        out.endLine();
        // The literal is split because "\xf1a" would be read as one hex escape. In Windows-1252, ñ
        // is 0xF1 and the euro sign is 0x80.
        QCOMPARE(out.bytes(), QByteArray("Pe\xf1"
                                         "a \x80\r\n"));
    }

    // The bar has 41 characters. Its '-' marks sit in columns 17, 29, 37 and 41, at percentiles
    // 40, 70, 90 and 100. Every row fits a star count of floor(percentile * 2 / 5) + 1. For
    // example, 3 gives 1 + 1 = 2 and 99 gives 39 + 1 = 40. Stars overwrite the marks, and the
    // positions past them keep '.' or '-'.
    void profileBar_data()
    {
        QTest::addColumn<int>("percentile");
        QTest::addColumn<QString>("bar");
        QTest::newRow("0") << 0 << u"*...............-...........-.......-...-"_s;
        QTest::newRow("2") << 2 << u"*...............-...........-.......-...-"_s;
        QTest::newRow("3") << 3 << u"**..............-...........-.......-...-"_s;
        QTest::newRow("39") << 39 << u"****************-...........-.......-...-"_s;
        QTest::newRow("40") << 40 << u"*****************...........-.......-...-"_s;
        QTest::newRow("70") << 70 << u"*****************************.......-...-"_s;
        QTest::newRow("90") << 90 << u"*************************************...-"_s;
        QTest::newRow("99") << 99 << QString(40, u'*') + u"-"_s;
        QTest::newRow("100") << 100 << QString(41, u'*');
    }

    void profileBar()
    {
        QFETCH(int, percentile);
        QFETCH(QString, bar);
        QCOMPARE(kvd::profileBar(percentile), bar);
    }

    // The bands are 0-39, 40-55, 56-69, 70-89, 90-94 and 95-99. Bands 2 and 4 split into fixed
    // LOW/HIGH markers.
    void paragraphMarker_data()
    {
        QTest::addColumn<int>("percentile");
        QTest::addColumn<QString>("marker");
        QTest::newRow("0") << 0 << u"Low"_s; // ranges 1 and 3 use their names from KVDRPT.TXT
        QTest::newRow("39") << 39 << u"Low"_s;
        QTest::newRow("40") << 40 << u"MEDIUM-LOW"_s;
        QTest::newRow("55") << 55 << u"MEDIUM-LOW"_s;
        QTest::newRow("56") << 56 << u"MEDIUM-HIGH"_s;
        QTest::newRow("69") << 69 << u"MEDIUM-HIGH"_s;
        QTest::newRow("70") << 70 << u"Problem"_s;
        QTest::newRow("89") << 89 << u"Problem"_s;
        QTest::newRow("90") << 90 << u"MAXIMUM-LOW"_s;
        QTest::newRow("94") << 94 << u"MAXIMUM-LOW"_s;
        QTest::newRow("95") << 95 << u"MAXIMUM-HIGH"_s;
        QTest::newRow("99") << 99 << u"MAXIMUM-HIGH"_s;
    }

    void paragraphMarker()
    {
        QFETCH(int, percentile);
        QFETCH(QString, marker);
        ReportTexts texts = reportTexts();
        // Index 0 is left empty. "Medium" and "Maximum" never show up in the markers, which shows
        // that bands 2 and 4 ignore RangeName.
        texts.RangeName = {QString(), u"Low"_s, u"Medium"_s, u"Problem"_s, u"Maximum"_s};
        QCOMPARE(kvd::paragraphMarker(texts, percentile), marker);
    }

    // The title takes its wording from RangeName[2] ("Medium"). Percentile 56 picks the
    // MEDIUM-HIGH section of scale 4's paragraph, and RISK PERCENTILE starts in column 61. One
    // title plus three paragraph lines takes LineCount from 10 to 14.
    void scaleParagraphTitle()
    {
        BlockRun run(10);
        run.texts.RangeName[2] = u"Medium"_s;
        run.data.Percentile[4] = 56;
        ScaleParagraph(run.report, 4);
        QCOMPARE(run.lines(),
                 QStringList({then(u"       Scale4 SCALE: Medium RISK RANGE"_s, 61, u"RISK PERCENTILE:56"_s),
                              u"        S4/MEDIUM-HIGH 1"_s, u"        S4/MEDIUM-HIGH 2"_s,
                              u"        S4/MEDIUM-HIGH 3"_s}));
        QCOMPARE(run.report.LineCount, 14);
    }

    void emptyParagraphLineKeepsItsIndent()
    {
        BlockRun run(10);
        // The section runs from its "LOW" header line to "END". Its blank line must come out as
        // eight spaces, not as an empty line. mid(1) skips the title.
        run.texts.ParagraphBytes[1] = "LOW\r\none\r\n\r\nEND\r\n";
        ScaleParagraph(run.report, 1);
        QCOMPARE(run.lines().mid(1), QStringList({u"        one"_s, QString(8, u' ')}));
    }

    // The codes 0, out-of-range and blank all print N/A, and the date of birth is printed as
    // given.
    void header_data()
    {
        QTest::addColumn<QStringList>("codes"); // sex, race, marital
        QTest::addColumn<QString>("dateOfBirth");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("known codes") << QStringList{u"2"_s, u"5"_s, u"5"_s} << u"12/31/1980"_s
                                     << QStringList{u"Female"_s, u"Native American"_s, u"Widowed"_s};
        QTest::newRow("codes 0") << QStringList{u"0"_s, u"0"_s, u"0"_s} << u"N/A"_s
                                 << QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s};
        QTest::newRow("codes outside the tables")
            << QStringList{u"3"_s, u"7"_s, u"6"_s} << u""_s << QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s};
        QTest::newRow("blank codes") << QStringList{u""_s, u""_s, u""_s} << u""_s
                                     << QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s};
    }

    void header()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, dateOfBirth);
        QFETCH(QStringList, labels);
        // The name, inmate number, grade and date scored come from the BlockRun fixture. The
        // header writes six lines, taking LineCount from 12 to 18.
        BlockRun run(12);
        run.data.Sex = codes[0];
        run.data.Race = codes[1];
        run.data.MaritalStatus = codes[2];
        run.data.DateOfBirth = dateOfBirth;
        run.data.Age = u"N/A"_s;
        ReportHeader(run.report);
        const QStringList expected{
            then(u"       NAME: Doe, John"_s, 53, u"CONFIDENTIAL REPORT"_s),
            u"       Inmate Number  : 12345"_s,
            then(then(u"       AGE : N/A"_s, 19, u"SEX: "_s + labels[0]), 53,
                 u"MARITAL STATUS: "_s + labels[2]),
            then(u"       ETHNICITY/RACE: "_s + labels[1], 53, u"DATE OF BIRTH : "_s + dateOfBirth),
            then(u"       HIGHEST GRADE ATTAINED: 12"_s, 53, u"DATE SCORED   : 05/06/2025"_s),
            u""_s,
        };
        QCOMPARE(run.lines(), expected);
        QCOMPARE(run.report.LineCount, 18);
    }

    void profileNotes_data()
    {
        // note1 and note2 sit left of the two legend lines at the chart's foot, and row3 is scale
        // 3's percentile cell. The rows show that the omitted-scale note wins over truthfulness 92
        // and the flags. Truthfulness 90 gives the inaccurate note but 89 does not, and the escape
        // note follows CourtFloorFlag[2].
        QTest::addColumn<int>("omittedScale"); // 0: none
        QTest::addColumn<int>("truthfulness");
        QTest::addColumn<QList<int>>("flags"); // CourtFloorFlag[2..4]
        QTest::addColumn<QString>("note1");
        QTest::addColumn<QString>("note2");
        QTest::addColumn<QString>("row3");
        QTest::newRow("nothing to note") << 0 << 50 << QList<int>{0, 0, 0} << u""_s << u""_s << u" 50 "_s;
        QTest::newRow("scale not scored comes first")
            << 4 << 92 << QList<int>{1, 1, 0} << u"** Too many omitted items"_s << u"   to score this scale"_s
            << u" 50 *"_s;
        QTest::newRow("inaccurate test") << 0 << 90 << QList<int>{1, 0, 1} << u"* These test results"_s
                                         << u"  are inaccurate"_s << u" 50 *"_s;
        QTest::newRow("escape attempts") << 0 << 89 << QList<int>{1, 1, 0} << u"** Inmate reports prior"_s
                                         << u"   escape attempt"_s << u" 50 *"_s;
        QTest::newRow("alcohol floor")
            << 0 << 10 << QList<int>{0, 1, 0} << u""_s << u"* Minimum Scale Score"_s << u" 50 *"_s;
        QTest::newRow("drug floor") << 0 << 10 << QList<int>{0, 0, 1} << u""_s << u"* Minimum Scale Score"_s
                                    << u" 50 "_s;
    }

    void profileNotes()
    {
        QFETCH(int, omittedScale);
        QFETCH(int, truthfulness);
        QFETCH(QList<int>, flags);
        QFETCH(QString, note1);
        QFETCH(QString, note2);
        QFETCH(QString, row3);
        BlockRun run(17);
        run.data.Percentile[1] = qint16(truthfulness);
        for (int s = 2; s <= 4; ++s)
            run.data.CourtFloorFlag[s] = qint16(flags[s - 2]);
        // Five omitted items are enough here to mark the scale as not scored.
        if (omittedScale)
            run.data.OmittedCount[omittedScale] = 5;
        ProfileChart(run.report, 1, 10);
        const QStringList lines = run.lines();
        QCOMPARE(lines.size(), 27);
        // All 27 chart lines are counted when no continuation line occurs.
        QCOMPARE(run.report.LineCount, 17 + 27);
        QCOMPARE(lines[8].mid(27, 38 - 28), row3.leftJustified(10)); // scale 3 between columns 28 and 37
        QCOMPARE(lines[24], then(u"       "_s + note1, 38, u"0               40          70      90 100"_s));
        QCOMPARE(lines[25], then(u"       "_s + note2, 38, u"----------- PERCENTILE SCORES -----------"_s));
    }

    void profileChartLayout()
    {
        BlockRun run(17);
        run.data.Percentile[2] = 5;
        run.data.OmittedCount[3] = 5;
        run.data.Percentile[3] = 7;
        ProfileChart(run.report, 1, 10);
        const QStringList lines = run.lines();
        const QString ruler = at(38, u"-               -           -       -   -"_s);
        QCOMPARE(lines[0], u"       MEASURES            %ile                     KVD PROFILE"_s);
        QCOMPARE(lines[1],
                 u"       --------            ----      +---------------+-----------+-------+---+"_s);
        QCOMPARE(lines[2], at(38, u"-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-"_s));
        QCOMPARE(lines[3], ruler);
        // Below 10 the number moves one column right, so the digits stay under "%ile".
        QCOMPARE(lines[4], then(then(u"       Scale1"_s, 29, u" 5 "_s), 38, kvd::profileBar(5)));
        QCOMPARE(lines[5], ruler);
        QCOMPARE(lines[6], then(then(u"       Scale2"_s, 29, u" 5 "_s), 38, kvd::profileBar(5)));
        // A scale that is not scored shows " **" in place of its number, and a message in place of
        // the bar.
        QCOMPARE(lines[8], then(then(u"       Scale3"_s, 29, u" **"_s), 38,
                                u"Scale not scored, insufficient answers"_s));
        QCOMPARE(lines[10], then(then(u"       Scale4"_s, 28, u" 50 "_s), 38, kvd::profileBar(50)));
        QCOMPARE(lines[21], ruler);
        QCOMPARE(lines[23], at(38, u"+---------------+-----------+-------+---+"_s));
        QCOMPARE(lines[26], u""_s);
    }

    // A 21-character name from column 8 ends in column 28, where " 50 " would start, so the number
    // and bar move to column 28 of the next line. Scale 3's one-digit " 9 " starts in column 29,
    // so it stays on the name's line. That gives 28 lines, but only 27 are counted.
    void longScaleNameContinuesOnNextLine()
    {
        BlockRun run(17);
        run.texts.ScaleName[2] = u"ABCDEFGHIJKLMNOPQRSTU"_s; // ends in column 28
        run.texts.ScaleName[3] = u"ABCDEFGHIJKLMNOPQRSTU"_s;
        run.data.Percentile[3] = 9; // column 29 is still free
        ProfileChart(run.report, 1, 10);
        const QStringList lines = run.lines();
        QCOMPARE(lines.size(), 28);
        QCOMPARE(lines[6], u"       ABCDEFGHIJKLMNOPQRSTU"_s);
        QCOMPARE(lines[7], then(at(28, u" 50 "_s), 38, kvd::profileBar(50)));
        QCOMPARE(lines[9], then(u"       ABCDEFGHIJKLMNOPQRSTU"_s + u" 9 "_s, 38, kvd::profileBar(9)));
        QCOMPARE(run.report.LineCount, 17 + 27); // the continuation line is not counted
    }

    void additionalInfo()
    {
        BlockRun run(30);
        // Index 6 (total arrests) is printed last in the right column, after index 11. An empty
        // entry leaves the value blank after the dots.
        run.data.Court = {u"N/A"_s, u"3"_s, u"12"_s, u""_s,  u"0"_s, u"1"_s, u"9"_s,
                          u"4"_s,   u"2"_s, u"0"_s,  u"1"_s, u"1"_s, u"LS"_s};
        // Counts are right-aligned in two characters after the dots, and "N/A" is printed as
        // given. "LS" becomes LIFE SENTENCE.
        AdditionalInfo(run.report);
        const QStringList expected{
            at(22, u"ADDITIONAL INFORMATION PROVIDED BY INMATE"_s),
            at(22, u"-----------------------------------------"_s),
            then(u"       Age at first arrest.......... N/A"_s, 43,
                 u"Years in jail and prison.........  4"_s),
            then(u"       Felony arrests...............  3"_s, 43, u"Alcohol arrests..................  2"_s),
            then(u"       Times on probation........... 12"_s, 43, u"Drug arrests.....................  0"_s),
            then(u"       Probation revocations........  "_s, 43, u"DUI/DWI arrests..................  1"_s),
            then(u"       Times on parole..............  0"_s, 43, u"Jail/Prison escape attempts......  1"_s),
            then(u"       Parole revocations...........  1"_s, 43, u"Total number of arrests..........  9"_s),
            u"       Months left to serve......... LIFE SENTENCE"_s,
            u""_s,
        };
        QCOMPARE(run.lines(), expected);
        QCOMPARE(run.report.LineCount, 30 + 7 + 1);

        BlockRun other(30);
        other.data.Court[court::MonthsLeftToServe] = u"ls"_s; // only upper case means a life sentence
        AdditionalInfo(other.report);
        QCOMPARE(other.lines()[8], u"       Months left to serve......... ls"_s);
    }

    void significantItemColumns()
    {
        // Items with two or more points are listed. The left group starts in column 8 and the
        // right group in column 44.
        BlockRun run(10);
        run.data.ItemPoints[1] = 2;  // alcohol
        run.data.ItemPoints[2] = 1;  // one point is not significant
        run.data.ItemPoints[9] = 3;  // drugs
        run.data.ItemPoints[10] = 2; // drugs
        run.data.ItemPoints[25] = 2; // violence
        // A set CourtFloorFlag[4] adds the "Score due to drug arrests" line under DRUGS.
        run.data.CourtFloorFlag[4] = 1;
        // 37 characters from column 8 fill up to column 44. The drug items therefore cannot share
        // this line and start a continuation line at column 44.
        run.texts.SignificantItemText[1] = QString(37, u'L'); // reaches column 44
        SignificantItems(run.report);
        const QStringList expected{
            u"       SIGNIFICANT ITEMS are either direct  admissions  or  unusual  responses"_s,
            u"       that may warrant clarification for better inmate understanding."_s,
            u""_s,
            then(u"       ALCOHOL"_s, 44, u"DRUGS"_s),
            then(u"       -------"_s, 44, u"-----"_s),
            u"       "_s + QString(37, u'L'),
            at(44, u"Significant 9"_s),
            at(44, u"Significant 10"_s),
            at(44, u"** Score due to drug arrests"_s),
            u""_s,
            then(u"       ANTISOCIAL"_s, 44, u"VIOLENCE"_s),
            then(u"       ----------"_s, 44, u"--------"_s),
            then(u"       No significant items were reported"_s, 44, u"Significant 25"_s),
            u"       for this scale."_s,
            u""_s,
        };
        QCOMPARE(run.lines(), expected);
        // 3 + (2 + 3 + 1) + (2 + 2 + 1): the continuation line is not counted.
        QCOMPARE(run.report.LineCount, 10 + 14);
    }

    void significantItemsPageBreaks_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("introPage");     // page of the introduction: 1 = as started
        QTest::addColumn<int>("continuedPage"); // 0: no "continued" heading
        QTest::addColumn<int>("finalCount");
        // Both groups of a band have two lines ("No significant items ...").
        QTest::newRow("all fits") << 40 << 1 << 0 << 40 + 3 + 5 + 5;
        // 47 + 3 + 5 = 55. The second band would go past 58, so it moves to a new page whose count
        // restarts at the 2 header lines.
        QTest::newRow("second band on a new page") << 47 << 1 << 2 << 2 + 2 + 4 + 1;
        QTest::newRow("intro needs 6 + 2 lines: fits at 50") << 50 << 1 << 2 << 2 + 2 + 4 + 1;
        // 51 + 8 = 59 > 58, so the introduction itself starts page 2.
        QTest::newRow("intro does not fit at 51") << 51 << 2 << 0 << 2 + 3 + 5 + 5;
    }

    void significantItemsPageBreaks()
    {
        QFETCH(int, lineCount);
        QFETCH(int, introPage);
        QFETCH(int, continuedPage);
        QFETCH(int, finalCount);
        BlockRun run(lineCount);
        SignificantItems(run.report);
        const QList<QStringList> parts = pages(run.report.out.lines());
        QCOMPARE(lineStarting(parts[introPage - 1], u"SIGNIFICANT ITEMS are"_s) >= 0, true);
        const qsizetype continued = lineStarting(parts.last(), u"SIGNIFICANT ITEMS (continued):"_s);
        QCOMPARE(continued >= 0, continuedPage != 0);
        if (continuedPage) {
            QCOMPARE(parts.size(), continuedPage);
            QCOMPARE(parts.last().mid(continued, 3),
                     QStringList({u"       SIGNIFICANT ITEMS (continued):"_s, u""_s,
                                  then(u"       ANTISOCIAL"_s, 44, u"VIOLENCE"_s)}));
        }
        QCOMPARE(run.report.LineCount, finalCount);
    }

    void opinions()
    {
        BlockRun run(20);
        // Opinion texts are indexed by (position in the 14-item list - 1) * 4 + answer. 128
        // answered 1 is position 2, giving 5. Row r holds positions r and r + 7, so 145 is
        // position 14. Answer 0 prints the item number with "No response given".
        run.data.Response[127] = 0;
        run.data.Response[139] = 4;
        run.data.Response[145] = 0;
        run.texts.OpinionText[(8 - 1) * 4 + 4] = u"Item 139 answered 4"_s;
        OpinionsBlock(run.report);
        const QStringList lines = run.lines();
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[3], u""_s);
        QCOMPARE(lines[4], then(u"       127. No response given"_s, 44, u"Item 139 answered 4"_s));
        QCOMPARE(lines[5], then(u"       Opinion 5"_s, 44, u"Opinion 33"_s)); // 128 answered 1
        QCOMPARE(lines[10], then(u"       Opinion 25"_s, 44, u"145. No response given"_s));
        QCOMPARE(lines[11], u""_s);
        // Four notice lines, seven rows and a blank, all counted.
        QCOMPARE(run.report.LineCount, 20 + 4 + 7 + 1);
    }

    void opinionsPageBreak_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("firstPageLines");
        QTest::addColumn<int>("finalCount");
        // The notice and its blank line come first (4 lines), then the seven rows.
        QTest::newRow("row 4 reaches 58") << 50 << 4 + 4 << 2 + 3 + 1;
        QTest::newRow("row 7 reaches 58: no blank at the page top") << 47 << 4 + 7 << 2;
        // 46 + 4 + 7 = 57, and the trailing blank reaching 58 does not start a page.
        QTest::newRow("fits with the blank line") << 46 << 4 + 7 + 1 << 57 + 1;
    }

    void opinionsPageBreak()
    {
        QFETCH(int, lineCount);
        QFETCH(int, firstPageLines);
        QFETCH(int, finalCount);
        BlockRun run(lineCount);
        OpinionsBlock(run.report);
        const QList<QStringList> parts = pages(run.report.out.lines());
        QCOMPARE(parts.first().size(), firstPageLines);
        QCOMPARE(run.report.LineCount, finalCount);
    }

    void responsesListing()
    {
        BlockRun run(20);
        // Each answer is item % 5, so the values cycle 1, 2, 3, 4, 0.
        for (int item = 1; item <= 161; ++item)
            run.data.Response[item] = qint16(item % 5);
        ResponsesListing(run.report);
        // Items up to 98 print 1 as T, 2 as F and anything else as 0. From item 99 on, the answer
        // digit itself is printed. Rows hold 50 items in groups of ten, and the last row stops at
        // item 161.
        const QStringList expected{
            at(36, u"KVD RESPONSES"_s),
            at(36, u"--- ---------"_s),
            u"         1- 50  TF000TF000 TF000TF000 TF000TF000 TF000TF000 TF000TF000 "_s,
            u"        51-100  TF000TF000 TF000TF000 TF000TF000 TF000TF040 1234012340 "_s,
            u"       101-150  1234012340 1234012340 1234012340 1234012340 1234012340 "_s,
            u"       151-161  1234012340 1"_s,
            u""_s,
        };
        QCOMPARE(run.lines(), expected);
        // All seven lines are counted: 20 + 7.
        QCOMPARE(run.report.LineCount, 27);
    }

    void escapeLine_data()
    {
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<QString>("line");
        // "time" takes an "s" for any count other than 1. Both 0 and N/A write nothing.
        const QString start = u"       ** This inmate has attempted to escape from jail or prison "_s;
        QTest::newRow("once") << u"1"_s << start + u"1 time. **"_s;
        QTest::newRow("twice") << u"2"_s << start + u"2 times. **"_s;
        QTest::newRow("many") << u"12"_s << start + u"12 times. **"_s;
        QTest::newRow("none") << u"0"_s << QString();
        QTest::newRow("not available") << u"N/A"_s << QString();
    }

    void escapeLine()
    {
        QFETCH(QString, attempts);
        QFETCH(QString, line);
        BlockRun run(20);
        run.data.Court[court::EscapeAttempts] = attempts;
        EscapeLine(run.report);
        QCOMPARE(run.lines(), line.isNull() ? QStringList() : QStringList({line, u""_s}));
        // Two lines are written, yet the count rises by one.
        QCOMPARE(run.report.LineCount, line.isNull() ? 20 : 21);
    }

    void comments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("writingLines");
        QTest::addColumn<int>("finalCount");
        // finalCount is lineCount + 1 heading + 2 per writing line + 3 for the signature lines and
        // their blank + 1. Mode 1 allows up to five writing lines and mode 2 up to two. In every
        // row the final count stays at or below 57, and one more writing line would pass it: 45 +
        // 1 + 8 + 4 = 58.
        QTest::newRow("report") << 1 << 10 << 5 << 10 + 1 + 10 + 3 + 1;
        QTest::newRow("report, all five still fit") << 1 << 40 << 5 << 40 + 1 + 10 + 3 + 1;
        QTest::newRow("report, stops after the third") << 1 << 45 << 3 << 45 + 1 + 6 + 3 + 1;
        QTest::newRow("summary") << 2 << 46 << 2 << 46 + 1 + 4 + 3 + 1;
        QTest::newRow("summary, stops after the first") << 2 << 49 << 1 << 49 + 1 + 2 + 3 + 1;
    }

    void comments()
    {
        QFETCH(int, mode);
        QFETCH(int, lineCount);
        QFETCH(int, writingLines);
        QFETCH(int, finalCount);
        BlockRun run(lineCount);
        CommentsBlock(run.report, BlockMode(mode));
        QStringList expected{u"       RECOMMENDATIONS AND/OR COMMENTS: "_s + QString(38, u'_')};
        for (int i = 0; i < writingLines; ++i)
            expected << u""_s << u"       "_s + QString(71, u'_');
        expected << u""_s;
        // Only the full report asks for a badge number. Both modes end with "(TEST #7)" in column
        // 69.
        if (mode == 1) {
            expected << u"       __________________________   ___________________   __________"_s
                     << then(u"         STAFF MEMBER SIGNATURE     BADGE NUMBER OR ID       DATE"_s, 69,
                             u"(TEST #7)"_s);
        } else {
            expected << u"       __________________________   __________"_s
                     << then(u"         STAFF MEMBER SIGNATURE       DATE"_s, 69, u"(TEST #7)"_s);
        }
        expected << u""_s;
        QCOMPARE(run.lines(), expected);
        QCOMPARE(run.report.LineCount, finalCount);
    }
};

QTEST_GUILESS_MAIN(ReportBlocks)
#include "tst_reportblocks.moc"
