// Reading the report file, cutting it into pages and lines, placing the lines on the paper, and the order in
// which a report reaches a printer.

#include "TestSupport.h"
#include "print/ReportPrinter.h"
#include "print/SystemPrinter.h"

#include <QTest>

using namespace kvd;

namespace {

// Records every call a report makes on its printer.
class RecordingPrinter : public ReportPrinter
{
public:
    // Each call on the printer adds one entry in call order, so a test can check the whole
    // sequence with one QCOMPARE. A block is stored as "block:" followed by its text.
    QStringList calls;
    // Holds the extent passed to the last begin call, so a test can check what printReportText
    // measured before printing anything.
    ReportExtent extent;
    // When set, begin writes a reason into the error text and returns false. The call is still
    // recorded.
    bool failBegin = false;
    bool failEnd = false;

    QString name() const override { return QStringLiteral("recorder"); }
    // Stores the extent and records the call before it decides whether to fail, so a refused begin
    // still shows up in calls.
    bool begin(const ReportExtent& e, QString* error) override
    {
        extent = e;
        calls << QStringLiteral("begin");
        if (failBegin)
            *error = QStringLiteral("out of paper");
        return !failBegin;
    }
    void printBlock(const QString& text) override { calls << QStringLiteral("block:") + text; }
    void newPage() override { calls << QStringLiteral("newPage"); }
    // Records the call first and fails only when failEnd is set, writing the reason through error.
    bool end(QString* error) override
    {
        calls << QStringLiteral("end");
        if (failEnd)
            *error = QStringLiteral("connection lost");
        return !failEnd;
    }
};

} // namespace

class TestReportText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The file ends in CR LF but the expected text ends in CR alone, so the last character of the
    // file is dropped. The two high bytes each come back as one character. An error text left over
    // from before is cleared when the read succeeds.
    void readsAllButTheLastCharacter()
    {
        QTemporaryDir dir;
        const QString path = kvdtest::writeFile(dir.filePath(QStringLiteral("REPORT.PRN")),
                                                QByteArray("Jos\xE9 \x80\r\n\f\r\nlast\r\n"));
        QString error = QStringLiteral("stale");
        QCOMPARE(ReadReportText(path, &error), QStringLiteral("Jos\u00e9 \u20ac\r\n\f\r\nlast\r"));
        QVERIFY(error.isEmpty());
    }

    // Only REPORT.prn exists on disk, yet asking for REPORT.PRN still reads it, so the lookup
    // ignores letter case in the file name.
    void readsTheFileUnderAnotherLetterCase()
    {
        QTemporaryDir dir;
        kvdtest::writeFile(dir.filePath(QStringLiteral("REPORT.prn")), "abc\r\n");
        QString error;
        QCOMPARE(ReadReportText(dir.filePath(QStringLiteral("REPORT.PRN")), &error), QStringLiteral("abc\r"));
        QVERIFY(error.isEmpty());
    }

    void unreadableFilesAreReported_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << false << QStringLiteral("was not found");
        QTest::newRow("empty") << true << QStringLiteral("is empty");
    }

    // A missing file and a file with no bytes both give an empty string. The error text names both
    // the path and the reason.
    void unreadableFilesAreReported()
    {
        QFETCH(bool, create);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("REPORT.PRN"));
        // The "empty" row creates a file with no bytes; the "missing" row creates nothing.
        if (create)
            kvdtest::writeFile(path, {});
        QString error;
        QCOMPARE(ReadReportText(path, &error), QString());
        QVERIFY2(error.contains(path) && error.contains(expected), qPrintable(error));
    }

    // A form feed ends a page and is dropped, but the line break after it stays at the start of
    // the next page. That is why later pages count one extra blank line: "a\r\n\f\r\nb\r\n" splits
    // into "a\r\n" with 1 line and "\r\nb\r\n" with 2.
    void pagesAndLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<int>>("lineCounts");
        QTest::newRow("no form feed: one page")
            << QStringLiteral("a\r\nb\r") << QStringList{QStringLiteral("a\r\nb\r")} << QList<int>{2};
        QTest::newRow("pages after a form feed begin with a blank line")
            << QStringLiteral("a\r\n\f\r\nb\r\n\f\r\nc\r")
            << QStringList{QStringLiteral("a\r\n"), QStringLiteral("\r\nb\r\n"), QStringLiteral("\r\nc\r")}
            << QList<int>{1, 2, 2};
        // No line break follows the last form feed here, so "tail" alone is a page of one line.
        QTest::newRow("text after the last form feed is the last page")
            << QStringLiteral("a\r\n\ftail") << QStringList{QStringLiteral("a\r\n"), QStringLiteral("tail")}
            << QList<int>{1, 1};
        // CR LF counts as one break, and LF or CR alone each end a line as well. So a, b, c, an
        // empty line and d make five lines on one page.
        QTest::newRow("LF and CR alone end lines too")
            << QStringLiteral("a\nb\rc\r\n\r\nd") << QStringList{QStringLiteral("a\nb\rc\r\n\r\nd")}
            << QList<int>{5};
    }

    void pagesAndLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pages);
        QFETCH(QList<int>, lineCounts);
        QCOMPARE(reportPages(text), pages);
        QList<int> counts;
        for (const QString& page : pages)
            counts << int(pageLines(page).size());
        QCOMPARE(counts, lineCounts);
    }

    // columns is the widest line across all pages once trailing blanks are removed: "12345   "
    // counts 5, so "1234567" sets 7. lines is the most lines on any page: the second page has an
    // empty line, 1234567, an empty line and x, which gives 4.
    void extentIgnoresTrailingBlanks()
    {
        const QStringList pages{QStringLiteral("12345   \r\n123\r\n"),
                                QStringLiteral("\r\n1234567\r\n\r\nx\r")};
        const ReportExtent extent = measureReport(pages);
        QCOMPARE(extent.columns, 7);
        QCOMPARE(extent.lines, 4);
    }

    // Figures in points: Liberation Mono 11.5 pt is 6.9 pt wide with 13.03 pt from line to line.
    void placeLines_data()
    {
        QTest::addColumn<QSizeF>("printable");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("lineStep");
        const double em = 11.5;
        const double ls = 13.03;
        // 80 columns of 6.9 pt take 552 pt, which is within 576. 58 lines take 58 × 13.03 = 755.74
        // pt, which is within 756. So nothing changes.
        QTest::newRow("fits: font kept") << QSizeF(576, 756) << 80 << 58 << 1.0 << ls;
        // 552 pt of text must fit into 510 pt, so scale is 510/552 and the step stays. 40 lines at
        // that scale still fit in 800 pt.
        QTest::newRow("too wide: shrunk to the width") << QSizeF(510, 800) << 80 << 40 << 510.0 / 552.0 << ls;
        // 60 lines at 13.03 pt need 781.8 pt. The step shrinks so that 59 steps plus one line
        // height fill 720 exactly: (720 − 13.03)/59 ≈ 11.98.
        QTest::newRow("too tall: lines closer") << QSizeF(576, 720) << 80 << 60 << 1.0 << (720 - ls) / 59;
        // Squeezing into 600 pt would put lines about 9.95 pt apart, under one em. So the step
        // stops at 11.5 and the whole page is scaled instead: 59 × 11.5 + 13.03 = 691.53 pt, and
        // 600/691.53 ≈ 0.868.
        QTest::newRow("far too tall: lines one em apart, then shrunk")
            << QSizeF(576, 600) << 80 << 60 << 600.0 / (59 * em + ls) << em;
        const double narrow = 510.0 / 552.0;
        // The width scale is applied first. The height is then divided by that scale before the
        // step is worked out, because the lines are laid out in unscaled points.
        QTest::newRow("too wide and too tall")
            << QSizeF(510, 720) << 80 << 60 << narrow << (720 / narrow - ls) / 59;
        // With one line only its own height counts. The height scale 10/13.03 ≈ 0.767 is smaller
        // than the width scale 510/552 ≈ 0.924, so the height scale wins.
        QTest::newRow("one line") << QSizeF(510, 10) << 80 << 1 << 10 / ls << ls;
    }

    void placeLines()
    {
        QFETCH(QSizeF, printable);
        QFETCH(int, columns);
        QFETCH(int, lines);
        QFETCH(double, scale);
        QFETCH(double, lineStep);
        // The three figures are the character width, the line spacing and the em size in points,
        // the same values the table was worked out with.
        const LinePlacement placement =
            kvd::placeLines(printable, 6.9, 13.03, 11.5, ReportExtent{columns, lines});
        QVERIFY2(qAbs(placement.scale - scale) < 1e-6, qPrintable(QString::number(placement.scale)));
        QVERIFY2(qAbs(placement.lineStep - lineStep) < 1e-6, qPrintable(QString::number(placement.lineStep)));
        // Whatever the row, the scaled text must fit in both directions. The height check counts
        // lines − 1 steps plus one full line height.
        QVERIFY(columns * 6.9 * placement.scale <= printable.width() + 1e-9);
        if (lines > 1)
            QVERIFY(((lines - 1) * placement.lineStep + 13.03) * placement.scale <=
                    printable.height() + 1e-9);
    }

    // Each page reaches the printer as a single block, with newPage between pages but not after
    // the last, all inside one begin/end pair. The extent covers all pages before printing starts:
    // "three wide" sets 10 columns, and the two-line later pages set 2 lines.
    void pagesReachThePrinterBlockByBlock()
    {
        RecordingPrinter printer;
        const PrintProblem problem =
            printReportText(QStringLiteral("one\r\n\f\r\ntwo\r\n\f\r\nthree wide\r"), printer);
        QVERIFY(problem.ok());
        QCOMPARE(
            printer.calls,
            (QStringList{QStringLiteral("begin"), QStringLiteral("block:one\r\n"), QStringLiteral("newPage"),
                         QStringLiteral("block:\r\ntwo\r\n"), QStringLiteral("newPage"),
                         QStringLiteral("block:\r\nthree wide\r"), QStringLiteral("end")}));
        QCOMPARE(printer.extent.columns, 10);
        QCOMPARE(printer.extent.lines, 2);
    }

    // When begin fails, printing stops at once, so no block or end follows. The problem text
    // carries both the printer's name and its own reason.
    void printerFailuresAreReported()
    {
        RecordingPrinter refusing;
        refusing.failBegin = true;
        PrintProblem problem = printReportText(QStringLiteral("x\r"), refusing);
        QCOMPARE(problem.kind, PrintProblem::PrinterFailed);
        QVERIFY2(problem.text.contains(QStringLiteral("recorder")) &&
                     problem.text.contains(QStringLiteral("out of paper")),
                 qPrintable(problem.text));
        QCOMPARE(refusing.calls, QStringList{QStringLiteral("begin")});

        // A failure from end, after every block has printed, is still reported as PrinterFailed.
        RecordingPrinter failing;
        failing.failEnd = true;
        problem = printReportText(QStringLiteral("x\r"), failing);
        QCOMPARE(problem.kind, PrintProblem::PrinterFailed);
        QVERIFY2(problem.text.contains(QStringLiteral("connection lost")), qPrintable(problem.text));
    }
};

QTEST_GUILESS_MAIN(TestReportText)
#include "tst_reporttext.moc"
