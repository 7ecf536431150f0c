#include "sheet/NameArea.h"

#include "sheet/SheetReader.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

namespace kvd {
namespace {

using namespace Qt::StringLiterals;

// On the program's sheet (anchor corner at page pixel 40, 40) the word NAME begins at page x 204 and its line
// ends before DATE at x 510; the line lies at y 83, the title's letters end at y 57. Handwriting rises about
// a quarter of an inch (25 pixels) above the line and drops a few below it.
constexpr QRect AreaFromAnchor{156, 19, 310, 34};

// Where the area lies in the image, whole pixels around it and kept inside the image.
QRect areaInImage(const QTransform& sheetToImage, const QImage& image)
{
    const QPolygonF corners = sheetToImage.map(QPolygonF(QRectF(AreaFromAnchor)));
    return corners.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2) & image.rect();
}

} // namespace

QRect nameAreaFromAnchor()
{
    return AreaFromAnchor;
}

QImage cutNameArea(const QImage& scan, QPoint anchor, float skew)
{
    QImage cut(AreaFromAnchor.size(), QImage::Format_RGB32);
    cut.fill(Qt::white);
    const QTransform sheetToImage = QTransform::fromTranslate(anchor.x(), anchor.y()).rotate(skew);
    // Only the part of the image under the area is converted and drawn.
    const QRect part = areaInImage(sheetToImage, scan);
    if (part.isEmpty())
        return cut;
    QPainter painter(&cut);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-AreaFromAnchor.topLeft());
    painter.rotate(-skew);
    painter.translate(part.topLeft() - anchor);
    painter.drawImage(QPoint(0, 0), scan.copy(part).convertToFormat(QImage::Format_RGB32));
    return cut;
}

NameArea sheetNameArea(const QString& rawPath, const SheetCheck& check)
{
    if (check.image.isNull())
        return {QImage(), u"the scanned image cannot be read"_s};
    if (!check.located())
        return {QImage(), u"the answer sheet was not located in the scanned image"_s};
    QString ignored;
    const QImage raw = loadSheetImage(rawPath, &ignored);
    const bool rawFits = !raw.isNull() && raw.size() == check.image.size();
    return {cutNameArea(rawFits ? raw : check.image, check.anchor, check.skew), QString()};
}

} // namespace kvd
