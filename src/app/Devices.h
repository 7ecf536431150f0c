#pragma once

#include <QString>

#include <memory>

namespace kvd {

class Clock;
class FolderPicker;
class NarrationPlayer;
class NumLockKey;
class PrinterDevice;
class SaveFilePicker;
class ScannerChecks;
class ScannerSource;

// What the windows reach outside the program: the keyboard's Num Lock key, the clock, the default printer,
// the folder and save dialogs, the sound device that speaks the on-screen test and the source of scanned
// answer sheets. main() hands the real ones
// (SystemDevices) to the main window, which passes them on to the windows it opens; tests hand in doubles.
// Whoever made them keeps them alive as long as the windows.
struct Devices
{
    NumLockKey& numLock;
    Clock& clock;
    PrinterDevice& printer;
    FolderPicker& folderPicker;
    SaveFilePicker& saveFilePicker;
    NarrationPlayer& narration;
    ScannerChecks& scanner; // the source of answer sheets, with the checks of its availability
};

// The real devices of the computer the program runs on; the scanner source is the one kvd.ini of the program
// folder names.
class SystemDevices
{
public:
    explicit SystemDevices(const QString& programFolder);
    ~SystemDevices();
    SystemDevices(const SystemDevices&) = delete;
    SystemDevices& operator=(const SystemDevices&) = delete;

    Devices devices() const;

private:
    std::unique_ptr<NumLockKey> m_numLock;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<PrinterDevice> m_printer;
    std::unique_ptr<FolderPicker> m_folderPicker;
    std::unique_ptr<SaveFilePicker> m_saveFilePicker;
    std::unique_ptr<NarrationPlayer> m_narration;
    std::unique_ptr<ScannerSource> m_scanner;
    std::unique_ptr<ScannerChecks> m_scannerChecks; // goes before the source it checks
};

} // namespace kvd
