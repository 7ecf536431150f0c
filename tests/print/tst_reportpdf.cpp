// The printed pages, read back from PDF output: one printed page per report page with exactly its text, and
// every line inside the printable area on Letter and A4.

#include "PdfTools.h"
#include "TestSupport.h"
#include "print/SystemPrinter.h"

#include <QTest>

using namespace kvd;

namespace {

const QString fixture()
{
    return QFINDTESTDATA("fixtures/REPORT.PRN");
}

// Every word lies inside the page less its margins, with a little room for rounding.
void verifyInsideMargins(const QList<kvdtest::PdfWord>& words, const QMarginsF& margins)
{
    QVERIFY(!words.isEmpty());
    for (const kvdtest::PdfWord& word : words) {
        const QRectF printable =
            QRectF(QPointF(0, 0), word.pageSize).marginsRemoved(margins).adjusted(-0.5, -0.5, 0.5, 0.5);
        QVERIFY2(printable.contains(word.box),
                 qPrintable(QStringLiteral("page %1: \"%2\" at %3,%4-%5,%6 outside the printable area")
                                .arg(word.page)
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.top())
                                .arg(word.box.right())
                                .arg(word.box.bottom())));
    }
}

const kvdtest::PdfWord* findWord(const QList<kvdtest::PdfWord>& words, const QString& text)
{
    for (const kvdtest::PdfWord& word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

const QString ruler =
    QStringLiteral("12345678901234567890123456789012345678901234567890123456789012345678901234567890");

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!kvdtest::havePdfTools())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        QVERIFY(!fixture().isEmpty());
    }

    void pagesFollowTheFormFeeds_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
        QTest::newRow("A4") << QPageSize(QPageSize::A4);
    }

    void pagesFollowTheFormFeeds()
    {
        QFETCH(QPageSize, paper);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const PdfPageSetup setup{paper, QMarginsF(18, 18, 18, 18)};
        QString error;
        QVERIFY2(WriteReportPdf(fixture(), pdf, setup, &error), qPrintable(error));

        const QStringList pages = reportPages(ReadReportText(fixture()));
        QCOMPARE(pages.size(), 4);
        QCOMPARE(kvdtest::pdfPageCount(pdf), 4);
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(kvdtest::pdfPageLines(pdf, page), kvdtest::reportPageLines(pages.at(page - 1)));

        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(pdf);
        verifyInsideMargins(words, setup.margins);
        // The 80-column line keeps the full 11.5 pt font: 80 characters of 0.6 em (the font size is rounded
        // to whole device pixels, which adds about 1 pt over the line).
        const kvdtest::PdfWord* longest = findWord(words, ruler);
        QVERIFY(longest);
        QVERIFY2(qAbs(longest->box.width() - 80 * 0.6 * 11.5) < 2.0,
                 qPrintable(QString::number(longest->box.width())));
    }

    void widePaperMarginsShrinkInsteadOfClipping()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const double margin = 15 / 25.4 * 72; // 15 mm leaves 510 pt of an A4 line for 552 pt of text
        const PdfPageSetup setup{QPageSize(QPageSize::A4), QMarginsF(margin, margin, margin, margin)};
        QString error;
        QVERIFY2(WriteReportPdf(fixture(), pdf, setup, &error), qPrintable(error));

        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(pdf);
        verifyInsideMargins(words, setup.margins);
        QVERIFY(findWord(words, ruler));
        const QStringList pages = reportPages(ReadReportText(fixture()));
        QCOMPARE(kvdtest::pdfPageLines(pdf, 2), kvdtest::reportPageLines(pages.at(1)));
    }

    // A page with more lines than the paper holds at the font's own spacing still shows every line.
    void longPagesFitTheHeight()
    {
        QTemporaryDir dir;
        QByteArray report;
        for (int line = 1; line <= 64; ++line)
            report += "Line " + QByteArray::number(line) + "\r\n";
        report += "\f\r\nSecond page\r\n";
        const QString path = kvdtest::writeFile(dir.filePath(QStringLiteral("REPORT.PRN")), report);
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const PdfPageSetup setup{QPageSize(QPageSize::Letter), QMarginsF(18, 36, 18, 36)};
        QString error;
        QVERIFY2(WriteReportPdf(path, pdf, setup, &error), qPrintable(error));

        QCOMPARE(kvdtest::pdfPageCount(pdf), 2);
        const QList<kvdtest::PdfWord> words = kvdtest::pdfWords(pdf);
        verifyInsideMargins(words, setup.margins);
        QStringList expected;
        for (int line = 1; line <= 64; ++line)
            expected << QStringLiteral("Line %1").arg(line);
        QCOMPARE(kvdtest::pdfPageLines(pdf, 1), expected);
    }

    void unwritablePdfIsReported()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
        QString error;
        QVERIFY(!WriteReportPdf(fixture(), pdf, {}, &error));
        QVERIFY2(error.contains(QStringLiteral("report.pdf")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
