/*
 * Gives every data-entry window its common behaviour on top of QDialog. The constructor creates
 * the help line, the field conventions, the menu and the frame; a subclass fills the frame and
 * then calls finishLayout, which adds the two buttons, routes their choice to informationOk or
 * cancelInput, and lays the window out. Closing or rejecting the window also ends in cancelInput.
 */
#include "ui/EntryWindow.h"

#include "records/ClientStore.h"
#include "ui/EntryForms.h"
#include "ui/FieldEntry.h"
#include "ui/MenuChoices.h"
#include "ui/WindowHelpers.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace kvd {

namespace {

const QString CancelHelp = QStringLiteral("Cancel information input and return to Main Menu.");

} // namespace

EntryWindow::EntryWindow(QWidget* parent, const QString& objectName, const QString& caption,
                         const QString& frameName, const QString& messageTitle)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_msgPanel = createMsgPanel(this);
    m_entry = new FieldEntry(this, m_msgPanel, messageTitle);
    m_menu = new MenuChoices(this, nullptr, CancelInput);
    m_frame = new QFrame(this);
    m_frame->setObjectName(frameName);
    m_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
}

// The field conventions go first, so that no leave step runs while the fields are being taken down.
EntryWindow::~EntryWindow()
{
    // The entry object is a QObject child of the window; deleting it here, before the QDialog base
    // destroys its child widgets, also takes it off the window's list of children.
    delete m_entry;
    m_entry = nullptr;
}

QPushButton* EntryWindow::button(int index) const
{
    return m_menu->button(index);
}

void EntryWindow::finishLayout(std::function<QString()> okHelp)
{
    QPushButton* ok = m_menu->addChoice(InformationOk, QStringLiteral("Information OK"), QString(), this);
    QPushButton* cancel = m_menu->addChoice(CancelInput, QStringLiteral("Cancel Input"), CancelHelp, this);
    // Enter in the last field reaches moveOn, which then sends the focus to "Information OK".
    m_entry->setAfterLast(ok);
    m_entry->setHelp(ok, std::move(okHelp));
    m_entry->setHelp(cancel, [] { return CancelHelp; });
    connect(m_menu, &MenuChoices::chosen, this, [this](int index) {
        if (index == InformationOk)
            informationOk();
        else if (index == CancelInput)
            cancelInput();
    });
    // With no fields there is nothing to chain before the button, and the index would be -1.
    if (m_entry->count() > 0)
        setTabOrder(m_entry->widget(m_entry->count() - 1), ok);
    setTabOrder(ok, cancel);

    layOutEntryWindow(this, m_frame, {m_menu->panel(InformationOk), m_menu->panel(CancelInput)}, m_msgPanel);
    // Centring comes after the layout has resized the window, so it works on the final size.
    CenterWindow(this);
}

bool EntryWindow::checkBeforeStoring(const QList<int>& searchOrder, const std::function<bool(int)>& isEmpty)
{
    for (int index : searchOrder) {
        if (isEmpty(index)) {
            // The check shows the refusal, and the focus is also set here, because a field with no
            // check passes without a word.
            m_entry->runCheck(index);
            m_entry->widget(index)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Only once no searched field is empty: the fields are then tested in entry order, and the
    // first one refused stops the pass.
    for (int index = 0; index < m_entry->count(); ++index) {
        if (!m_entry->checkStorable(index))
            return false;
    }
    return true;
}

bool EntryWindow::storeAndSave(ClientStore& store, EnteredClient& client,
                               const std::function<void(ClientRecord&)>& storeFields, const QString& whatNext)
{
    // The fields go into a copy, so on a failed save this method has written nothing into
    // client.record.
    ClientRecord values = client.record;
    storeFields(values);
    const StorageError error = store.saveClient(client, values);
    if (error.ok())
        return true;
    reportSaveFailure(this, error, whatNext);
    return false;
}

void EntryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows leave the focus where it was; only the first one resets the buttons and calls
    // activate.
    if (m_activated)
        return;
    m_activated = true;
    m_menu->reset();
    activate();
}

void EntryWindow::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its two buttons (or the window frame, which cancels).
    if (event->key() == Qt::Key_Escape) {
        // Accepting and returning here keeps QDialog from turning Escape into reject, which would
        // cancel the input.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EntryWindow::reject()
{
    cancelInput();
}

} // namespace kvd
