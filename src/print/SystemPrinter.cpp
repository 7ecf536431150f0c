/*
 * Paints reports on a QPrinter, which is either the default system printer or a PDF file. begin
 * sets the margins, opens the painter, picks the report font and computes one LinePlacement for
 * the whole job from the report's extent. printBlock then draws text with that placement, newPage
 * moves on, and end closes the painter and reports any failure seen along the way. placeLines does
 * the fitting arithmetic, and WriteReportPdf and the default-printer device each wrap this printer
 * around a QPrinter of their own.
 */
#include "print/SystemPrinter.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPrinterInfo>

#include <algorithm>

namespace kvd {

QFont reportFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(ReportFontPointSize);
    return font;
}

LinePlacement placeLines(const QSizeF& printable, double charWidth, double lineSpacing, double em,
                         const ReportExtent& extent)
{
    // Example with room 100, lineSpacing 10 and em 8 at scale 1: 12 lines need 11*10+10 = 120, so
    // lineStep becomes max(8, 90/11 = 8.18) and the height fits exactly. With 15 lines the step is
    // max(8, 90/14 = 6.43) = 8, the height is 14*8+10 = 122, and the scale becomes 100/122 = 0.82.
    LinePlacement placement{1.0, lineSpacing};
    const double width = extent.columns * charWidth;
    if (width > printable.width())
        placement.scale = printable.width() / width;
    // The last line needs the font's full height; the lines above it need one step each.
    const int steps = std::max(extent.lines, 1) - 1;
    // Height is compared in unscaled units, so a width scale widens the room. A height scale set
    // below is therefore always smaller than the width scale it replaces.
    const double room = printable.height() / placement.scale;
    if (steps * lineSpacing + lineSpacing <= room)
        return placement;
    // A single line has no steps to squeeze, so only scaling can make it fit.
    if (steps > 0)
        placement.lineStep = std::max(std::min(em, lineSpacing), (room - lineSpacing) / steps);
    const double height = steps * placement.lineStep + lineSpacing;
    if (height > room)
        placement.scale = printable.height() / height;
    return placement;
}

QPrinterReportPrinter::QPrinterReportPrinter(QPrinter& printer, Margins margins)
    : m_printer(printer), m_margins(margins)
{
}

QString QPrinterReportPrinter::name() const
{
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return QDir::toNativeSeparators(m_printer.outputFileName());
    return m_printer.printerName();
}

bool QPrinterReportPrinter::begin(const ReportExtent& extent, QString* error)
{
    // With full page off, the painter's origin is the top left of the printable area that pageRect
    // measures below.
    m_printer.setFullPage(false);
    if (m_margins == NarrowMargins) {
        const QPageLayout layout = m_printer.pageLayout();
        // The margins must be set before the printable area is measured, because that area is what
        // placeLines fits.
        m_printer.setPageMargins(layout.minimumMargins(), layout.units());
    }
    if (!m_painter.begin(&m_printer)) {
        *error = m_printer.outputFormat() == QPrinter::PdfFormat
                     ? QStringLiteral("the file cannot be written")
                     : QStringLiteral("the printer did not accept the job");
        return false;
    }
    const QFont font = reportFont();
    m_painter.setFont(font);
    const QFontMetricsF metrics(font, &m_printer);
    // One em in device pixels; at a resolution of 600 this is 11.5*600/72 = 95.8. It is the
    // tightest line step placeLines allows.
    const double em = ReportFontPointSize * m_printer.resolution() / 72.0;
    const QRectF printable = m_printer.pageRect(QPrinter::DevicePixel);
    m_placement =
        placeLines(printable.size(), metrics.horizontalAdvance(u'0'), metrics.lineSpacing(), em, extent);
    m_ascent = metrics.ascent();
    m_newPageFailed = false;
    return true;
}

void QPrinterReportPrinter::printBlock(const QString& text)
{
    // The scale is set again for every block, so every page uses the same placement.
    m_painter.setTransform(QTransform::fromScale(m_placement.scale, m_placement.scale));
    const QStringList lines = pageLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            m_painter.drawText(QPointF(0.0, i * m_placement.lineStep + m_ascent), lines.at(i));
    }
}

void QPrinterReportPrinter::newPage()
{
    // A failed page break does not stop the job; it is remembered here and turned into an error by
    // end.
    if (!m_printer.newPage())
        m_newPageFailed = true;
}

bool QPrinterReportPrinter::end(QString* error)
{
    const bool ended = m_painter.end();
    // The painter is ended in every case. A failed page break or a printer in error state fails
    // the job even when ending succeeded.
    if (!ended || m_newPageFailed || m_printer.printerState() == QPrinter::Error) {
        *error = m_printer.outputFormat() == QPrinter::PdfFormat
                     ? QStringLiteral("the file could not be completed")
                     : QStringLiteral("the print job failed");
        return false;
    }
    return true;
}

namespace {

// The system's default printer, or null when there is none. (Without a default printer a plain QPrinter
// would quietly become a PDF printer with no output file.)
std::unique_ptr<QPrinter> openDefaultQPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (printer->outputFormat() != QPrinter::NativeFormat || !printer->isValid())
        return nullptr;
    // QPrinter keeps its own A4 whenever the printer supports A4; the printer's default paper is what counts.
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid())
        printer->setPageSize(paper);
    return printer;
}

// A report printer on a QPrinter of its own.
class OwnedQPrinterReportPrinter final : public ReportPrinter
{
public:
    explicit OwnedQPrinterReportPrinter(std::unique_ptr<QPrinter> printer)
        : m_printer(std::move(printer)), m_report(*m_printer, QPrinterReportPrinter::NarrowMargins)
    {
    }

    QString name() const override { return m_report.name(); }
    bool begin(const ReportExtent& extent, QString* error) override { return m_report.begin(extent, error); }
    void printBlock(const QString& text) override { m_report.printBlock(text); }
    void newPage() override { m_report.newPage(); }
    bool end(QString* error) override { return m_report.end(error); }

private:
    std::unique_ptr<QPrinter> m_printer;
    QPrinterReportPrinter m_report;
};

class SystemPrinterDevice final : public PrinterDevice
{
public:
    std::unique_ptr<ReportPrinter> openDefault() override
    {
        std::unique_ptr<QPrinter> printer = openDefaultQPrinter();
        if (!printer)
            return nullptr;
        return std::make_unique<OwnedQPrinterReportPrinter>(std::move(printer));
    }
};

} // namespace

std::unique_ptr<PrinterDevice> createSystemPrinterDevice()
{
    return std::make_unique<SystemPrinterDevice>();
}

bool WriteReportPdf(const QString& reportPath, const QString& pdfPath, const PdfPageSetup& setup,
                    QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageSize(setup.pageSize);
    printer.setPageMargins(setup.margins, QPageLayout::Point);
    QPrinterReportPrinter pdf(printer, QPrinterReportPrinter::KeepMargins);
    // A printer failure is reported with the PDF's path; any other problem keeps the text
    // printReport gave.
    const PrintProblem problem = printReport(reportPath, pdf);
    if (error) {
        *error = problem.kind == PrintProblem::PrinterFailed
                     ? QStringLiteral("The PDF file %1 could not be written.")
                           .arg(QDir::toNativeSeparators(pdfPath))
                     : problem.text;
    }
    return problem.ok();
}

} // namespace kvd
