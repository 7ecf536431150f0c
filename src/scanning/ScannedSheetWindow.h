#pragma once

#include "sheet/DoubtfulItems.h"
#include "sheet/NameArea.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace kvd {

// "Scanned Answer Sheet - <name>": the prepared image of the sheet of the client under review, with the items
// that read as blank or doubtful outlined, for the supervisor to compare with the entry windows. Above it the
// name typed for the sheet stands over the name area cut from the sheet, so that a sheet given the wrong name
// is seen at a glance. It asks nothing: it stands beside the modal entry windows, at the right side of the
// screen, and is closed when the client's review ends. When there is no image, no sheet in it or no name area
// to show, a line says so instead.
class ScannedSheetWindow : public QWidget
{
    Q_OBJECT
public:
    ScannedSheetWindow(const QString& clientName, const SheetCheck& check, const NameArea& nameArea,
                       QWidget* parent = nullptr);

    // The line above the image: the items to check, or why none can be shown. Also the window's accessible
    // description.
    QString checkText() const;

    // Shows the window at the right edge of the available screen, as tall as it allows, without taking the
    // focus from the entry windows. When the screen is too narrow for the whole height and leftRoom pixels
    // beside it (the entry windows' width), the sheet is shown smaller, down to a width still readable.
    void showBeside(int leftRoom = 0);
    // The part of the available screen left of the window, for the entry windows.
    QRect roomBeside() const;

    // The narrowest sheet image shown to leave room beside it.
    static constexpr int SmallestSheetWidth = 400;

private:
    QWidget* buildNameRows(const QString& clientName, const NameArea& nameArea);
    void fitToScreen(int leftRoom);

    SheetCheck m_check;
    QWidget* m_names = nullptr;
    QLabel* m_lblCheck = nullptr;
    QLabel* m_imgSheet = nullptr;
};

} // namespace kvd
