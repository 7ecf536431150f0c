/*
 * Lets the supervisor confirm, before a scanning run, the number of sheets, how names are filled
 * in and whether to review, print and pause. buildUi creates every control in the constructor, and
 * loadSettings fills them from the ini file only when the window is first shown, so the widgets
 * must exist before any value is set. An event filter on each control updates the help line and
 * the bold focus marking. The filter also stops Enter and Tab in the number field until the number
 * there is accepted. chosen() receives the menu choice: Cancel goes to reject, and OK checks the
 * number again, writes the choices to the caller's ScanSettings and the file, and accepts.
 */
#include "scanning/ScanSettingsWindow.h"

#include "records/ClientStore.h"
#include "ui/FieldEntry.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoices.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvd {
namespace {

// Help line text while the number field has the focus, and also its accessible description;
// NumberRefusal is the text of the box shown when a value is refused.
const QString NumberHelp = QStringLiteral("Enter number of tests to scan in this batch, then press Enter.");
const QString NumberRefusal =
    QStringLiteral("Enter number of tests to scan in this batch. Press Enter to continue.");

// The value of the number at the start of text, as the field has always read it: blanks, an optional sign,
// digits with an optional decimal part; anything after them is ignored and text without a number is 0.
void setBold(QWidget* widget, bool bold)
{
    // Only the bold flag of the widget's current font changes; family and size stay as they are.
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

ScanSettingsWindow::ScanSettingsWindow(ScanSettings& settings, QString iniPath, int batchMaximum,
                                       QWidget* parent)
    : MenuDialog(QStringLiteral("frmScanSettings"), QStringLiteral("Batch Scan Settings"), CancelInput,
                 parent),
      m_settings(settings), m_iniPath(std::move(iniPath)), m_batchMaximum(std::max(batchMaximum, 0))
{
    // The widgets exist from construction on; their values are filled only when the window is
    // first shown.
    buildUi();
}

void ScanSettingsWindow::buildUi()
{
    auto* sspInfo = new QFrame(this);
    sspInfo->setObjectName(QStringLiteral("sspInfo"));
    sspInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // loadSettings replaces this caption with one that also names the maximum; until then it ends
    // after the minimum.
    m_lblInfo = new QLabel(QStringLiteral("&Number of tests to scan (1 minimum, "), sspInfo);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_txtNumberToScan = new QLineEdit(sspInfo);
    m_txtNumberToScan->setObjectName(QStringLiteral("txtNumberToScan"));
    m_txtNumberToScan->setAccessibleDescription(NumberHelp);
    // The buddy makes Alt+N move the focus into the number field.
    m_lblInfo->setBuddy(m_txtNumberToScan);
    auto* infoRow = new QHBoxLayout(sspInfo);
    infoRow->addWidget(m_lblInfo);
    infoRow->addWidget(m_txtNumberToScan);

    m_frNames = new QGroupBox(QStringLiteral("&Client Name"), this);
    m_frNames->setObjectName(QStringLiteral("frNames"));
    auto* names = new QVBoxLayout(m_frNames);
    const QString optionCaptions[] = {QStringLiteral("Manually enter names"),
                                      QStringLiteral("Use Inmate Number as name"),
                                      QStringLiteral("Use \"Test#\" as name")};
    const QString optionHelps[] = {
        QStringLiteral("Manually enter each inmate name before scanning."),
        QStringLiteral("Automatically insert the scanned Inmate Number into the name field."),
        QStringLiteral("Automatically insert the test number of this disk into the name field.")};
    // An option's index in m_optNames is the NameSetting value that is loaded and saved, so the
    // three captions must keep this order.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(optionCaptions[i], m_frNames);
        option->setObjectName(QStringLiteral("optNames_%1").arg(i));
        option->setAccessibleDescription(optionHelps[i]);
        names->addWidget(option);
        m_optNames.append(option);
    }

    auto* frSettings = new QGroupBox(this);
    frSettings->setObjectName(QStringLiteral("frSettings"));
    auto* checks = new QVBoxLayout(frSettings);
    // Each check box gets its object name and help text here; the help text reaches the help line
    // through showFocus.
    auto addCheck = [&](const char* name, const QString& caption, const QString& help) {
        auto* check = new QCheckBox(caption, frSettings);
        check->setObjectName(QString::fromLatin1(name));
        check->setAccessibleDescription(help);
        checks->addWidget(check);
        return check;
    };
    m_chkReview = addCheck("chkReview", QStringLiteral("Review &data after scanning"),
                           QStringLiteral("Checked=review scanned data - Not checked=don't review."));
    m_chkPrint =
        addCheck("chkPrint", QStringLiteral("Print &reports after scanning"),
                 QStringLiteral("Checked=print reports right after scanning - Not checked=don't print."));
    m_chkPause = addCheck("chkPause", QStringLiteral("&Pause scanning between pages"),
                          QStringLiteral("Checked=pause before each scan page - Not checked=don't pause."));

    // The choice values are the Choice enumerators, which chosen() later receives as its index.
    menu()->addChoice(
        InformationOk, QStringLiteral("Information &OK"),
        QStringLiteral("If information is correct press Enter or press Tab to change an entry."), this);
    menu()->addChoice(CancelInput, QStringLiteral("Cancel Input"),
                      QStringLiteral("Cancel information input and return to Main Menu."), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(menu()->panel(InformationOk));
    buttons->addWidget(menu()->panel(CancelInput));
    auto* options = new QHBoxLayout;
    options->addWidget(m_frNames);
    options->addWidget(frSettings);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sspInfo);
    layout->addLayout(options);
    layout->addLayout(buttons);
    layout->addWidget(helpLine());

    // The tab chain runs from the number field through the three name options and the three check
    // boxes to the two menu buttons.
    setTabOrder(m_txtNumberToScan, m_optNames[0]);
    setTabOrder(m_optNames[2], m_chkReview);
    setTabOrder(m_chkReview, m_chkPrint);
    setTabOrder(m_chkPrint, m_chkPause);
    setTabOrder(m_chkPause, menu()->button(InformationOk));
    setTabOrder(menu()->button(InformationOk), menu()->button(CancelInput));

    // The filter on each of these controls drives showFocus and the bold marking; key presses are
    // intercepted only for the number field.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_txtNumberToScan, m_optNames[0], m_optNames[1], m_optNames[2], m_chkReview, m_chkPrint,
             m_chkPause, menu()->button(InformationOk), menu()->button(CancelInput)})
        control->installEventFilter(this);
}

void ScanSettingsWindow::firstShow()
{
    loadSettings();
}

void ScanSettingsWindow::loadSettings()
{
    // The file is reread on showing, and m_settings takes the stored values at once, before any
    // choice is made.
    const ScanSettings stored = LoadScanSettings(m_iniPath);
    m_settings = stored;
    m_txtNumberToScan->setText(QString::number(stored.NumberInBatch));
    // NameSetting indexes the options directly, in the order they were created in buildUi.
    m_optNames[stored.NameSetting]->setChecked(true);
    m_chkReview->setChecked(stored.ScanReview);
    m_chkPrint->setChecked(stored.ScanPrint);
    m_chkPause->setChecked(stored.ScanPause);
    // The number field's FocusIn handler then selects its text, so typing replaces it.
    m_txtNumberToScan->setFocus(Qt::OtherFocusReason);
    m_lblInfo->setText(QStringLiteral("&Number of tests to scan (1 minimum, ") +
                       QString::number(m_batchMaximum) + QStringLiteral(" maximum)"));
}

bool ScanSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    // Only controls whose top-level window is this dialog update the help line and the bold
    // marking.
    if (event->type() == QEvent::FocusIn && control && control->window() == this) {
        showFocus(control);
        if (control == m_txtNumberToScan) // typing replaces the number shown, as in every field
            m_txtNumberToScan->selectAll();
    } else if (event->type() == QEvent::FocusOut && control &&
               (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control))) {
        setBold(control, false);
    } else if (event->type() == QEvent::KeyPress && watched == m_txtNumberToScan) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter and Tab are always consumed here and never passed on: a refused number leaves the
        // focus in the emptied field, and an accepted one moves it to the checked name option
        // rather than the first.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            if (acceptNumber(false)) {
                // With no option checked the focus stays in the number field.
                for (QRadioButton* option : std::as_const(m_optNames)) {
                    if (option->isChecked())
                        option->setFocus(Qt::TabFocusReason);
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The help line of the focused control; a focused option or check box is drawn bold, and the frame of the
// name options while one of them has the focus.
void ScanSettingsWindow::showFocus(QWidget* focused)
{
    auto* option = qobject_cast<QRadioButton*>(focused);
    // Runs on every focus change, so it clears the bold mark from the frame and all options before
    // marking the focused one.
    setBold(m_frNames, option != nullptr);
    for (QRadioButton* each : std::as_const(m_optNames))
        setBold(each, each == option);
    if (qobject_cast<QCheckBox*>(focused))
        setBold(focused, true);
    if (focused == m_txtNumberToScan)
        helpLine()->setText(NumberHelp);
    else if (!qobject_cast<QPushButton*>(focused)) // the menu buttons show their own help
        helpLine()->setText(focused->accessibleDescription());
}

// The number of sheets must lie between 1 and the batch maximum. Enter and Tab take any numeric value in
// that range; OK takes the value rounded to a whole number. A refusal empties the field and keeps the focus.
bool ScanSettingsWindow::acceptNumber(bool atOk)
{
    // The trimmed text is written back, so a value typed with blanks around it is shown without
    // them after Enter, Tab or OK.
    const QString text = m_txtNumberToScan->text().trimmed();
    m_txtNumberToScan->setText(text);
    if (batchSizeAccepted(text, m_batchMaximum, atOk))
        return true;
    refuseNumber();
    return false;
}

void ScanSettingsWindow::refuseNumber()
{
    m_txtNumberToScan->clear();
    // The box has no title and no icon; afterwards the focus is put back in the now empty field.
    FieldEntry::beep();
    MessageBox::show(this, QString(), NumberRefusal, MessageBox::NoIcon);
    m_txtNumberToScan->setFocus(Qt::OtherFocusReason);
}

void ScanSettingsWindow::chosen(int index)
{
    if (index == CancelInput) {
        reject();
        return;
    }
    // The number is checked again at OK because the focus can leave the field without Enter or
    // Tab, for instance by the mouse or Shift+Tab.
    if (!acceptNumber(true))
        return;
    ScanSettings chosen;
    // nearbyint rounds in the current rounding mode, by default to the nearest even whole number
    // at a half: 2.5 is stored as 2 and 3.5 as 4.
    chosen.NumberInBatch =
        static_cast<std::int16_t>(std::nearbyint(typedBatchSize(m_txtNumberToScan->text())));
    // With no option checked, setting 0 (names entered manually) is stored.
    chosen.NameSetting = 0;
    for (int i = 0; i < int(m_optNames.size()); ++i) {
        if (m_optNames[i]->isChecked()) {
            chosen.NameSetting = static_cast<std::int16_t>(i);
            break;
        }
    }
    chosen.ScanReview = m_chkReview->isChecked();
    chosen.ScanPrint = m_chkPrint->isChecked();
    chosen.ScanPause = m_chkPause->isChecked();
    m_settings = chosen;
    QString error;
    // A failed save is reported but does not stop the batch: the dialog is still accepted, with
    // the choices already in m_settings.
    if (!SaveScanSettings(m_iniPath, chosen, &error))
        MessageBox::show(this, windowTitle(),
                         QStringLiteral("The scan settings could not be saved for the next batch:\n%1\n\n"
                                        "This batch uses them all the same.")
                             .arg(error),
                         MessageBox::Exclamation);
    // Cleared here so that a cancel from an earlier showing of the same window does not remain
    // set.
    m_cancelled = false;
    accept();
}

void ScanSettingsWindow::reject()
{
    // Escape reaches this override as well as Cancel Input, so both mark the run as cancelled.
    m_cancelled = true;
    QDialog::reject();
}

} // namespace kvd
