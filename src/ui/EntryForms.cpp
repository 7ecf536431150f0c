/*
 * Builds the shared arrangement of entry windows, works out their size and reports a failed client
 * save in a critical message box. layOutEntryWindow ends by sizing the window through
 * entryWindowSize.
 */
#include "ui/EntryForms.h"

#include "records/StorageError.h"
#include "ui/MessageBox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kvd {

namespace {

// The fields sit as if the frame were 1000 twips (two thirds of an inch) taller than it is.
constexpr int RaisedBy = 67;

} // namespace

void layOutEntryWindow(QDialog* window, QWidget* frame, const QList<QWidget*>& buttonPanels, QLabel* msgPanel)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    for (QWidget* panel : buttonPanels)
        buttons->addWidget(panel);

    auto* block = new QVBoxLayout;
    block->setSpacing(16);
    block->addWidget(frame);
    block->addLayout(buttons);

    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(block);
    centred->addStretch(1);

    // The fixed spacing sits below the lower stretch, so the two equal stretches share only the
    // room above it and the block ends up higher than the centre.
    auto* outer = new QVBoxLayout(window);
    outer->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
    outer->addSpacing(RaisedBy);
    outer->addWidget(msgPanel);

    window->resize(entryWindowSize(window->sizeHint()));
}

QSize entryWindowSize(QSize hint)
{
    // A margin of 80 by 40 pixels round the hint, with 760 x 540 as the least size: a hint of 700
    // x 520 gives 780 x 560, and a hint of 600 x 400 gives 760 x 540.
    return {std::max(hint.width() + 80, EntryWindowWidth), std::max(hint.height() + 40, 540)};
}

void reportSaveFailure(QWidget* parent, const StorageError& error, const QString& whatNext)
{
    MessageBox::show(
        parent, QStringLiteral("Client Not Saved"),
        QStringLiteral("The client could not be written to the client file.\n\nError %1: %2\n%3\n\n%4")
            .arg(error.code())
            .arg(error.description(), error.detail, whatNext),
        MessageBox::Critical);
}

} // namespace kvd
