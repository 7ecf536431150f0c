#pragma once

#include "core/ScanSettings.h"

#include "ui/MenuDialog.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kvd {

// "Batch Scan Settings": before every scanning run the supervisor confirms how many sheets to scan, how the
// clients' names are obtained and whether to review, print and pause. The window reads kvdtest.ini when it
// is shown; "Information OK" stores the choices in settings and in the file, "Cancel Input" (or Escape)
// leaves both as they were and sets cancelled().
class ScanSettingsWindow : public MenuDialog
{
    Q_OBJECT
public:
    enum Choice { InformationOk = 0, CancelInput = 1 };

    // batchMaximum is the largest number of sheets one batch may hold (batchMaximumFor).
    ScanSettingsWindow(ScanSettings& settings, QString iniPath, int batchMaximum, QWidget* parent = nullptr);

    bool cancelled() const { return m_cancelled; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void loadSettings();
    bool acceptNumber(bool atOk);
    void refuseNumber();
    void chosen(int index) override;
    void firstShow() override;
    void showFocus(QWidget* focused);

    ScanSettings& m_settings;
    QString m_iniPath;
    int m_batchMaximum;
    bool m_cancelled = false;

    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtNumberToScan = nullptr;
    QGroupBox* m_frNames = nullptr;
    QList<QRadioButton*> m_optNames;
    QCheckBox* m_chkReview = nullptr;
    QCheckBox* m_chkPrint = nullptr;
    QCheckBox* m_chkPause = nullptr;
};

} // namespace kvd
