#include "app/Application.h"

#include "core/InstanceGuard.h"
#include "core/ProgramTitle.h"
#include "ui/MessageBox.h"

#include <QApplication>

namespace kvd {

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("kvd"));
    QApplication::setApplicationVersion(QStringLiteral("4.01"));
}

bool claimProgramFolder(InstanceGuard& guard)
{
    if (guard.becomePrimary())
        return true;
    if (!guard.problem().isEmpty()) {
        MessageBox::show(nullptr, QString(ProgramTitle),
                         QStringLiteral("%1 cannot check whether it is already running:\n%2")
                             .arg(ProgramTitle, guard.problem()),
                         MessageBox::Critical);
        return false;
    }
    if (!guard.askPrimaryToShow()) {
        MessageBox::show(
            nullptr, QString(ProgramTitle),
            QStringLiteral("%1 is already running on this program folder, but it does not answer.\n\n"
                           "Switch to the running copy, or close it and start the program again.")
                .arg(ProgramTitle),
            MessageBox::Exclamation);
    }
    return false;
}

} // namespace kvd
