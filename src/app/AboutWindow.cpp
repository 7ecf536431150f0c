/*
 * Implements the About dialog, which also serves as the start-up splash. It shows a title, a logo
 * uncovered by shrinking cover bands, three attribution lines taken from about.txt, and an OK
 * panel. The first show runs applyLoadState, which starts the timer. onTick then shrinks the bands
 * until the logo shows and emits fadeFinished. In splash mode, user closes, Escape and keys are
 * refused. A close from the program instead starts a hold: ticks at holdStep, each emitting
 * fadeFinished, and after HoldSteps of them the dialog closes for real.
 */
#include "AboutWindow.h"

#include "app/Logo.h"
#include "records/Windows1252.h"
#include "ui/WindowHelpers.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kvd {

namespace {

// Sizes are kept in twips, 1440 to the inch, and turned into pixels through the widget's logical
// DPI.
constexpr int TwipsPerInch = 1440;
constexpr int LogoWidthTwips = 3600;
constexpr int CoverTwips = 360; // six bands cover the logo's 2160 twips
// Each tick takes 50 twips off every band. The reveal ends once a band drops below 61 twips: 360
// becomes 60 after six ticks, so the reveal takes six ticks.
constexpr int CoverStepTwips = 50;
constexpr int CoverDoneTwips = 61;

QLabel* makePanel(const QString& name, const QString& text)
{
    auto* panel = new QLabel(text);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMargin(4);
    return panel;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent, AboutTiming timing, const QString& programFolder)
    : QDialog(parent), m_timing(timing)
{
    // The attribution lines are read before the timer exists, because buildUi needs them to lay
    // out the panels.
    buildUi(attributionLines(programFolder));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The reveal runs at revealStep. startHold later switches the same timer to holdStep.
    m_timer->setInterval(m_timing.revealStep);
    connect(m_timer, &QTimer::timeout, this, &AboutWindow::onTick);
}

void AboutWindow::buildUi(const QStringList& lines)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About KVD"));

    auto* title = makePanel(QStringLiteral("sspTitle"), QStringLiteral("Norvane v4.01"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    title->setFont(titleFont);

    auto* layout = new QVBoxLayout(this);
    // A fixed-size constraint makes the window follow the layout's size hint, so it shrinks when
    // applyLoadState hides the OK panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(title);
    layout->addWidget(buildLogo(), 0, Qt::AlignHCenter);
    for (int i = 0; i < int(lines.size()); ++i)
        layout->addWidget(makePanel(QStringLiteral("sspAttribution_%1").arg(i), lines.at(i)));
    layout->addWidget(buildOkPanel(), 0, Qt::AlignHCenter);
}

QWidget* AboutWindow::buildLogo()
{
    // The area is as tall as all cover bands together. At 96 dpi, 3600 twips comes to 240 px wide.
    const QSize size(twipsToPixels(LogoWidthTwips), twipsToPixels(CoverTwips * CoverCount));
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("fraLogo"));
    area->setFixedSize(size);
    m_imgLogo = new QLabel(area);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->setPixmap(paintProductLogo(size));
    m_imgLogo->setGeometry(QRect(QPoint(0, 0), size));
    m_imgLogo->setAccessibleName(QStringLiteral("Norvane logo"));
    // The logo stays hidden until the first tick shows it under the bands.
    m_imgLogo->hide();
    for (int i = 0; i < CoverCount; ++i) {
        auto* cover = new QWidget(area);
        cover->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        cover->setAutoFillBackground(true);
        m_covers.append(cover);
        // Every band starts at full height, so together the bands cover the whole area.
        m_coverTwips.append(CoverTwips);
    }
    layoutCovers();
    return area;
}

QFrame* AboutWindow::buildOkPanel()
{
    m_okPanel = new QFrame;
    m_okPanel->setObjectName(QStringLiteral("sspMenuChoice_0"));
    m_okPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_okPanel->setAutoFillBackground(true);
    QPalette palette = m_okPanel->palette();
    palette.setColor(QPalette::Window, focusedFrameColor());
    m_okPanel->setPalette(palette);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), m_okPanel);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);
    m_cmdOK->setMinimumSize(100, 2 * m_cmdOK->fontMetrics().height());
    // The filter sends the button's focus and key events to eventFilter.
    m_cmdOK->installEventFilter(this);
    connect(m_cmdOK, &QPushButton::clicked, this, &AboutWindow::accept);
    auto* frameLayout = new QVBoxLayout(m_okPanel);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    frameLayout->addWidget(m_cmdOK);
    return m_okPanel;
}

int AboutWindow::twipsToPixels(int twips) const
{
    // Negative twips are clamped to zero, and the result is rounded to the nearest pixel. For
    // example, 360 twips at 96 dpi gives 24 px.
    return int(std::lround(double(std::max(0, twips)) * logicalDpiY() / TwipsPerInch));
}

void AboutWindow::layoutCovers()
{
    const int width = twipsToPixels(LogoWidthTwips);
    for (int i = 0; i < CoverCount; ++i)
        m_covers.at(i)->setGeometry(0, twipsToPixels(i * CoverTwips), width,
                                    twipsToPixels(m_coverTwips.at(i)));
}

QStringList AboutWindow::demonstrationLines()
{
    return {QStringLiteral("Demonstration deployment - not a validated assessment instrument."),
            QStringLiteral("For trying the program only: do not use its reports to judge any person."),
            QStringLiteral("No publisher contact: put the deployment's own lines in about.txt.")};
}

QStringList AboutWindow::attributionLines(const QString& programFolder)
{
    QFile file(QDir(programFolder).filePath(QStringLiteral("about.txt")));
    // An empty folder is checked first, so no open is tried in that case. A missing or unreadable
    // file falls back to the demonstration lines.
    if (programFolder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return demonstrationLines();
    // Only the first 4096 bytes are read, decoded as Windows-1252, and split on LF, with a
    // trailing CR dropped from each line.
    QStringList lines = cp1252::decode(file.read(4096)).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // At most three lines are kept. If all of them are blank, the demonstration lines are used.
    // Otherwise the list is padded to exactly three, so buildUi always makes three attribution
    // panels.
    while (lines.size() > 3)
        lines.removeLast();
    if (std::all_of(lines.cbegin(), lines.cend(),
                    [](const QString& line) { return line.trimmed().isEmpty(); }))
        return demonstrationLines();
    while (lines.size() < 3)
        lines.append(QString());
    return lines;
}

void AboutWindow::setSplash(bool splash)
{
    m_splash = splash;
    // Closing the splash never ends the program, even though no other window is shown yet.
    setAttribute(Qt::WA_QuitOnClose, !splash);
    // A splash offers no close button; the window system's close is refused as well (see closeEvent).
    setWindowFlag(Qt::CustomizeWindowHint, splash);
    setWindowFlag(Qt::WindowCloseButtonHint, !splash);
}

void AboutWindow::applyLoadState()
{
    if (m_splash) {
        m_cmdOK->hide();
        m_okPanel->hide();
        setWindowTitle(QStringLiteral("Initializing..."));
        layout()->activate(); // the window shrinks without the OK panel: centre it at its final size
    } else {
        m_closing = false;
    }
    // A maximised window is left where it is.
    if (!(windowState() & Qt::WindowMaximized))
        CenterWindow(this);
    m_timer->start();
}

void AboutWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Layout and the timer start only on the first show. Showing the dialog again does not restart
    // the reveal.
    if (m_loaded)
        return;
    m_loaded = true;
    applyLoadState();
}

void AboutWindow::onTick()
{
    // One timer serves both phases, and m_closing sends its ticks to the hold.
    if (m_closing) {
        onHoldTick();
        return;
    }
    m_imgLogo->show();
    for (int& height : m_coverTwips)
        height -= CoverStepTwips;
    layoutCovers();
    // All bands shrink by the same step, so testing the first one is enough.
    if (m_coverTwips.first() < CoverDoneTwips) {
        for (QWidget* cover : m_covers)
            cover->hide();
        // The timer stops here. Only startHold starts it again.
        m_timer->stop();
        setFadeDone();
    }
}

void AboutWindow::setFadeDone()
{
    m_fadeDone = true;
    Q_EMIT fadeFinished();
}

void AboutWindow::startHold()
{
    m_holding = true;
    m_closing = true;
    m_holdStepsLeft = HoldSteps;
    m_fadeDone = false;
    m_timer->setInterval(m_timing.holdStep);
    m_timer->start();
}

// Every tick of the hold ends one step; after the last one the splash closes.
void AboutWindow::onHoldTick()
{
    // fadeFinished is emitted on every hold tick, but m_fadeDone stays true only after the last
    // step.
    setFadeDone();
    if (--m_holdStepsLeft > 0) {
        m_fadeDone = false;
        return;
    }
    m_timer->stop();
    m_holding = false;
    m_held = true;
    // m_held is set before close, so closeEvent lets this close through.
    close();
}

void AboutWindow::closeSplash()
{
    close();
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    // A window-system close is ignored without starting the hold. A close from the program, such
    // as closeSplash, starts the hold once. Further closes during the hold are ignored.
    if (m_splash && !m_held) {
        // The user cannot close the splash; the program's close starts the hold, whose end closes it.
        event->ignore();
        if (!m_holding && !event->spontaneous())
            startHold();
        return;
    }
    QDialog::closeEvent(event);
}

void AboutWindow::reject()
{
    if (m_splash && !m_held)
        return; // Escape does not end the splash
    QDialog::reject();
}

// The OK button behaves like the program's other menu buttons: Space and Enter press it, any other key is
// dropped, and its caption is bold while it has the focus. Its panel stays cyan throughout.
bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects are handled as usual.
    if (watched != m_cmdOK)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        QFont font = m_cmdOK->font();
        font.setBold(event->type() == QEvent::FocusIn);
        m_cmdOK->setFont(font);
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space goes on to the button's own handling, which presses it. Tab and Backtab go on so
        // that focus can move.
        if (key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        // Only the press of Return or Enter clicks the button. Its release is consumed, so each
        // press clicks once.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->type() == QEvent::KeyPress)
            m_cmdOK->click();
        // Every other key is consumed and never reaches the button.
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_splash) {
        event->accept(); // the splash takes no keys
        return;
    }
    // Outside splash mode, QDialog's own key handling applies, so Escape calls reject.
    QDialog::keyPressEvent(event);
}

} // namespace kvd
