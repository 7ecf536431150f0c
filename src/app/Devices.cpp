/*
 * Builds each real device once, owned through a unique_ptr, and hands out references to them
 * bundled as Devices. Members are initialised in declaration order, so *m_scanner already exists
 * when m_scannerChecks is made from it.
 */
#include "app/Devices.h"

#include "core/Clock.h"
#include "core/KvdSettings.h"
#include "core/ProgramState.h"
#include "presentation/QtNarrationPlayer.h"
#include "print/SystemPrinter.h"
#include "scanner/ScannerChecks.h"
#include "scanner/ScannerSource.h"
#include "ui/FolderPicker.h"
#include "ui/NumLock.h"
#include "ui/SaveFilePicker.h"

#include <QDir>

namespace kvd {

SystemDevices::SystemDevices(const QString& programFolder)
    : m_numLock(createNumLockKey()), m_clock(createSystemClock()), m_printer(createSystemPrinterDevice()),
      m_folderPicker(createFolderPicker()), m_saveFilePicker(createSaveFilePicker()),
      m_narration(std::make_unique<QtNarrationPlayer>()),
      m_scanner(createScannerSource(
          KvdSettings(QDir(programFolder).filePath(QString(SettingsFileName))).scannerDevice(),
          programFolder)),
      m_scannerChecks(std::make_unique<ScannerChecks>(*m_scanner))
{
}

SystemDevices::~SystemDevices() = default;

// The references stay valid only as long as this object lives.
Devices SystemDevices::devices() const
{
    return {*m_numLock,        *m_clock,     *m_printer,      *m_folderPicker,
            *m_saveFilePicker, *m_narration, *m_scannerChecks};
}

} // namespace kvd
