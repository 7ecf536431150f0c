#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QWidget;

namespace kvd {

struct StorageError;

// The common arrangement of a data-entry window: the frame of fields with the menu-button panels below it,
// centred across the window and raised above its centre, and the help line along the bottom.
// The width an entry window takes at the least.
inline constexpr int EntryWindowWidth = 760;

// The size of an entry window whose layout asks for hint: a margin round it, and at least 760 x 540.
QSize entryWindowSize(QSize hint);

void layOutEntryWindow(QDialog* window, QWidget* frame, const QList<QWidget*>& buttonPanels,
                       QLabel* msgPanel);

// Tells the supervisor that the client could not be written to the client file, with the error, and what
// to do now.
void reportSaveFailure(QWidget* parent, const StorageError& error, const QString& whatNext);

} // namespace kvd
