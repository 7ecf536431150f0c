#include "app/Devices.h"

#include "core/Clock.h"
#include "print/SystemPrinter.h"
#include "ui/FolderPicker.h"
#include "ui/NumLock.h"

namespace kvd {

SystemDevices::SystemDevices()
    : m_numLock(createNumLockKey()), m_clock(createSystemClock()), m_printer(createSystemPrinterDevice()),
      m_folderPicker(createFolderPicker())
{
}

SystemDevices::~SystemDevices() = default;

Devices SystemDevices::devices() const
{
    return {*m_numLock, *m_clock, *m_printer, *m_folderPicker};
}

} // namespace kvd
