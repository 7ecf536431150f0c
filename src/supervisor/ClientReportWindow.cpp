/*
 * Shows one client's report in a dialog. On the first show the client is scored, the report file
 * in the program folder is written, and its text is loaded into a read-only, unwrapped editor.
 * Print and PDF work from that same file and are enabled only when it was shown. Saving a PDF
 * refuses targets inside the program or data folder. It also writes through a GeneratedFile, which
 * is committed only after the whole PDF was written.
 */
#include "supervisor/ClientReportWindow.h"

#include "core/GeneratedFile.h"
#include "core/ProgramFolder.h"
#include "print/SystemPrinter.h"
#include "records/ClientStore.h"
#include "reports/ScoreAndPrint.h"
#include "reportview/ReportMessages.h"
#include "ui/MessageBox.h"
#include "ui/SaveFilePicker.h"
#include "ui/WindowHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kvd {

namespace {

const QString PdfTitle = QStringLiteral("Save as PDF");

// Every button of the window is made here, so none becomes the dialog's default.
QPushButton* plainButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No default button: Enter in the report text presses nothing (see keyPressEvent for Enter on a button).
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// The report path is fixed here: the program folder joined with ReportFileName, the file
// composeReport shows and printReport and saveAsPdf read.
ClientReportWindow::ClientReportWindow(const ReportSetup& setup, int number, SaveFilePicker& saveFilePicker,
                                       QWidget* parent)
    : QDialog(parent), m_setup(setup), m_saveFilePicker(saveFilePicker),
      m_reportPath(QDir(setup.programFolder).filePath(ReportFileName)), m_recordNumber(number)
{
    setObjectName(QStringLiteral("frmScanReport"));
    setWindowTitle(QStringLiteral("Client Report"));
    buildUi();
}

void ClientReportWindow::buildUi()
{
    auto* fraAll = new QFrame(this);
    fraAll->setObjectName(QStringLiteral("fraAll"));
    m_text = new QPlainTextEdit(fraAll);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAccessibleName(QStringLiteral("Client report"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_text->setFont(reportFont());
    const QFontMetrics metrics(m_text->font());
    // Sized for 84 'M' widths and 30 lines of the report font.
    m_text->setMinimumSize(metrics.horizontalAdvance(QString(84, u'M')), 30 * metrics.lineSpacing());

    m_print = plainButton(QStringLiteral("&Print Report"), QStringLiteral("cmdPrintReport"), fraAll);
    m_savePdf = plainButton(QStringLiteral("Save as P&DF..."), QStringLiteral("cmdSavePdf"), fraAll);
    m_close = plainButton(QStringLiteral("&Close"), QStringLiteral("cmdCancel"), fraAll);
    connect(m_print, &QPushButton::clicked, this, &ClientReportWindow::printReport);
    connect(m_savePdf, &QPushButton::clicked, this, &ClientReportWindow::saveAsPdf);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_savePdf);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto* frame = new QVBoxLayout(fraAll);
    frame->addWidget(m_text);
    frame->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAll);
    setTabOrder(m_text, m_print);
    setTabOrder(m_print, m_savePdf);
    setTabOrder(m_savePdf, m_close);
}

// Enter on a focused button presses it, as Space does.
void ClientReportWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a plain or keypad Enter on an enabled, focused push button is taken; masking
    // KeypadModifier lets the keypad key count, and any other key or modifier goes on to QDialog.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused && focused->isEnabled() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // animateClick shows the press and then emits clicked, as Space would.
        focused->animateClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ClientReportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The report is composed only on the first show; showing the window again keeps the text
    // already there.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!(windowState() & Qt::WindowMaximized))
        CenterWindow(this);
    composeReport();
}

// Scores the client and shows the report; when no report can be written or read, the window says why and
// offers only "Close".
void ClientReportWindow::composeReport()
{
    // The busy pointer covers scoring only and is taken down before any message box.
    ShowBusy();
    const ReportResult result = ScoreAndPrint(m_setup.store.client(m_recordNumber), m_setup.programFolder,
                                              ReportOptions{m_setup.summary, m_recordNumber});
    ShowIdle();
    // On failure m_shown stays false, so Print and PDF are disabled and focus goes to Close; it is
    // also false when the report was written but ShowReportText could not show it.
    if (!result.ok) {
        MessageBox::show(this, windowTitle(),
                         result.message + QStringLiteral("\nThe report cannot be shown."),
                         MessageBox::Exclamation);
    } else {
        m_shown = ShowReportText(m_text, m_reportPath);
    }
    m_print->setEnabled(m_shown);
    m_savePdf->setEnabled(m_shown);
    (m_shown ? static_cast<QWidget*>(m_text) : m_close)->setFocus(Qt::OtherFocusReason);
}

void ClientReportWindow::printReport()
{
    // Does nothing until a report was shown.
    if (m_shown)
        PrintReportFile(this, m_reportPath, m_setup.printer);
}

bool ClientReportWindow::isProgramFolder(const QString& folder) const
{
    // A folder counts when it lies within the program folder or the store's data folder.
    return isWithinFolder(folder, m_setup.programFolder) ||
           isWithinFolder(folder, m_setup.store.dataFolder());
}

void ClientReportWindow::saveAsPdf()
{
    if (!m_shown)
        return;
    // Starts in the documents folder, or home when there is none, with a name such as
    // report-12.pdf for record 12.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    start = QDir(start).filePath(QStringLiteral("report-%1.pdf").arg(m_recordNumber));
    const QString path =
        m_saveFilePicker.pickSaveFile(this, QStringLiteral("Save Report as PDF"), start,
                                      QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    // An empty path writes nothing and shows no message.
    if (path.isEmpty())
        return;
    // shownPath is the form of the path used in every message below.
    const QString shownPath = QDir::toNativeSeparators(path);
    // The program and data folders hold the client file and the program's own files, which a PDF must never
    // replace.
    if (isProgramFolder(QFileInfo(path).absolutePath())) {
        MessageBox::show(
            this, PdfTitle,
            QStringLiteral("%1 is in the program's own folder or on the data disk.\nChoose another "
                           "folder for the PDF file.")
                .arg(shownPath),
            MessageBox::Exclamation);
        return;
    }

    // The PDF is made under a new name beside the chosen one and then takes its name, so the chosen file
    // holds either what it held before or the whole report.
    ShowBusy();
    GeneratedFile file(path);
    QString error;
    bool written = file.open();
    if (!written) {
        error = QStringLiteral("The PDF file %1 cannot be written: %2.").arg(shownPath, file.errorString());
    } else {
        written = WriteReportPdf(m_reportPath, file.temporaryPath(), PdfPageSetup{}, &error);
        // Mentions of the temporary file in WriteReportPdf's message are replaced by the chosen
        // path, so the message names the file the user picked.
        error.replace(QDir::toNativeSeparators(file.temporaryPath()), shownPath);
        // The temporary file takes the chosen name only after the whole PDF was written; a failed
        // commit is reported with the same wording as a failed open.
        if (written && !file.commit()) {
            written = false;
            error =
                QStringLiteral("The PDF file %1 cannot be written: %2.").arg(shownPath, file.errorString());
        }
    }
    ShowIdle();
    if (!written) {
        MessageBox::show(this, PdfTitle, error, MessageBox::Exclamation);
        return;
    }
    MessageBox::show(this, PdfTitle, QStringLiteral("The report was saved as %1.").arg(shownPath),
                     MessageBox::Information);
}

} // namespace kvd
