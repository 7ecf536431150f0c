#include "scanning/ScannedSheetWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// The image with a red frame around every item to check.
QImage outlined(const SheetCheck& check)
{
    QImage image = check.image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    for (const DoubtfulItem& item : check.items)
        painter.drawRect(item.outline);
    return image;
}

} // namespace

ScannedSheetWindow::ScannedSheetWindow(const QString& clientName, const SheetCheck& check,
                                       const NameArea& nameArea, QWidget* parent)
    : QWidget(parent, Qt::Window), m_check(check)
{
    setObjectName(u"frmScannedSheet"_s);
    setWindowTitle(u"Scanned Answer Sheet - "_s + clientName.trimmed());
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_lblCheck = new QLabel(checkText(), this);
    m_lblCheck->setObjectName(u"lblCheck"_s);
    m_lblCheck->setWordWrap(true);
    m_imgSheet = new QLabel(this);
    m_imgSheet->setObjectName(u"imgSheet"_s);
    m_imgSheet->setAlignment(Qt::AlignCenter);
    m_imgSheet->setAccessibleName(u"Scanned answer sheet"_s);

    m_names = buildNameRows(clientName.trimmed(), nameArea);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_names);
    layout->addWidget(m_lblCheck);
    layout->addWidget(m_imgSheet, 1);
    setAccessibleDescription(checkText());
}

// "Name typed: Pat Doe" over "Name on the sheet:" and the name area as cut from the sheet, at its own size
// (the sheet's pixels are about the screen's); a line of text instead of the cut when there is none.
QWidget* ScannedSheetWindow::buildNameRows(const QString& clientName, const NameArea& nameArea)
{
    auto* names = new QWidget(this);
    auto* grid = new QGridLayout(names);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* typed = new QLabel(u"Name typed: "_s + clientName, names);
    typed->setObjectName(u"lblNameTyped"_s);
    typed->setTextFormat(Qt::PlainText);
    grid->addWidget(typed, 0, 0, 1, 2);
    auto* onSheet = new QLabel(names);
    onSheet->setObjectName(u"lblNameOnSheet"_s);
    if (!nameArea.shown()) {
        onSheet->setText(u"Name on the sheet: cannot be shown (%1)."_s.arg(nameArea.problem));
        onSheet->setWordWrap(true);
        grid->addWidget(onSheet, 1, 0, 1, 2);
        return names;
    }
    onSheet->setText(u"Name on the sheet:"_s);
    auto* image = new QLabel(names);
    image->setObjectName(u"imgName"_s);
    image->setPixmap(QPixmap::fromImage(nameArea.image));
    image->setFrameStyle(QFrame::Box | QFrame::Plain);
    image->setAccessibleName(u"Name on the sheet"_s);
    image->setAccessibleDescription(
        u"The name area of the scanned answer sheet, to compare with the name typed: "_s + clientName);
    onSheet->setBuddy(image);
    grid->addWidget(onSheet, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(image, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    return names;
}

QString ScannedSheetWindow::checkText() const
{
    return m_check.located() ? doubtfulItemsText(m_check.items) : m_check.problem;
}

void ScannedSheetWindow::showBeside(int leftRoom)
{
    fitToScreen(leftRoom);
    const QRect available = screen()->availableGeometry();
    adjustSize();
    show();
    const int frameWidth = frameGeometry().width() - geometry().width();
    move(available.right() + 1 - width() - frameWidth, available.top());
}

QRect ScannedSheetWindow::roomBeside() const
{
    QRect room = screen()->availableGeometry();
    room.setRight(frameGeometry().left() - 1);
    return room;
}

// The image scaled so that the window, title bar and text line included, is as tall as the screen allows,
// or narrower to leave leftRoom beside it.
void ScannedSheetWindow::fitToScreen(int leftRoom)
{
    if (m_check.image.isNull())
        return;
    const QImage image = outlined(m_check);
    const QRect available = screen()->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QMargins margins = layout()->contentsMargins();
    int height = available.height() - titleBar - margins.top() - margins.bottom();
    int width = image.width() * height / image.height();
    const int widthLeft = available.width() - leftRoom - margins.left() - margins.right();
    if (width > widthLeft)
        width = std::max(widthLeft, std::min(width, int(SmallestSheetWidth)));
    height -= m_names->sizeHint().height() + m_lblCheck->heightForWidth(width) + 2 * layout()->spacing();
    // Scaled once: to the height, unless that is wider than the width left.
    const bool byWidth = qint64(image.width()) * std::max(height, 1) > qint64(width) * image.height();
    m_imgSheet->setPixmap(
        QPixmap::fromImage(byWidth ? image.scaledToWidth(width, Qt::SmoothTransformation)
                                   : image.scaledToHeight(std::max(height, 1), Qt::SmoothTransformation)));
    m_lblCheck->setMaximumWidth(std::max(m_imgSheet->pixmap().width(), 200));
}

} // namespace kvd
