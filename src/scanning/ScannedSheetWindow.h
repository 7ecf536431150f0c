#pragma once

#include "sheet/DoubtfulItems.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace kvd {

// "Scanned Answer Sheet - <name>": the prepared image of the sheet of the client under review, with the items
// that read as blank or doubtful outlined, for the supervisor to compare with the entry windows. It asks
// nothing: it stands beside the modal entry windows, at the right side of the screen, and is closed when the
// client's review ends. When there is no image or no sheet in it, a line says so instead.
class ScannedSheetWindow : public QWidget
{
    Q_OBJECT
public:
    ScannedSheetWindow(const QString& clientName, const SheetCheck& check, QWidget* parent = nullptr);

    // The line above the image: the items to check, or why none can be shown. Also the window's accessible
    // description.
    QString checkText() const;

    // Shows the window at the right edge of the available screen, as tall as it allows, without taking the
    // focus from the entry windows.
    void showBeside();

private:
    void fitToScreen();

    SheetCheck m_check;
    QLabel* m_lblCheck = nullptr;
    QLabel* m_imgSheet = nullptr;
};

} // namespace kvd
