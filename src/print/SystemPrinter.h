#pragma once

#include "print/ReportPrinter.h"

#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>

#include <memory>

namespace kvd {

// The report font: "Courier New" 11.5 pt (on Linux fontconfig maps it to the metric-compatible Liberation
// Mono, which is also asked for by name should the mapping be missing).
QFont reportFont();
constexpr double ReportFontPointSize = 11.5;

// Where the report lines go on the printable area, all in device units of the unscaled font. The font's own
// size and line spacing are kept whenever the report fits. When the most lines of a page do not fit the
// height, the lines move closer together, down to one em apart; whatever still does not fit (in height or in
// width, judged by the widest line) shrinks the whole page evenly so that nothing is cut off. The last line
// of a page takes the font's full line spacing.
struct LinePlacement
{
    double scale = 1.0;    // applied to font and positions alike
    double lineStep = 0.0; // from one line's top to the next line's top, before scaling
};
LinePlacement placeLines(const QSizeF& printable, double charWidth, double lineSpacing, double em,
                         const ReportExtent& extent);

// A ReportPrinter that paints on a QPrinter: the default system printer or a PDF file.
class QPrinterReportPrinter final : public ReportPrinter
{
public:
    enum Margins {
        NarrowMargins, // margins set to the printer's minimum before anything else (paper printers)
        KeepMargins    // margins as the QPrinter has them (PDF files)
    };

    QPrinterReportPrinter(QPrinter& printer, Margins margins);

    QString name() const override;
    bool begin(const ReportExtent& extent, QString* error) override;
    void printBlock(const QString& text) override;
    void newPage() override;
    bool end(QString* error) override;

    // Valid after begin().
    LinePlacement placement() const { return m_placement; }

private:
    QPrinter& m_printer;
    Margins m_margins;
    QPainter m_painter;
    LinePlacement m_placement;
    double m_ascent = 0.0;
    bool m_newPageFailed = false;
};

// The default printer of the print system (CUPS), printed on through QPrinter with the narrowest margins the
// printer allows.
std::unique_ptr<PrinterDevice> createSystemPrinterDevice();

// The paper of a report rendered to PDF: a page size and the margins of a typical printer.
struct PdfPageSetup
{
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QMarginsF margins = QMarginsF(18, 18, 18, 18); // points: a quarter inch on every side
};

// Renders the report file to a PDF file, page for page as it would be printed. On failure *error (when
// given) says what went wrong and the result is false.
bool WriteReportPdf(const QString& reportPath, const QString& pdfPath, const PdfPageSetup& setup = {},
                    QString* error = nullptr);

} // namespace kvd
