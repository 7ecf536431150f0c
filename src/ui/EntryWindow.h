#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QFrame;
class QPushButton;

namespace kvd {

class ClientRecord;
class ClientStore;
struct EnteredClient;
class FieldEntry;
class HelpLine;
class MenuChoices;

// The skeleton every data-entry window shares: a frame of fields above the "Information OK" and "Cancel
// Input" buttons, the help line along the bottom, the field-entry conventions (FieldEntry), the window
// centred, the focus placed when the window is first shown, Escape ignored, and closing the window taken as
// "Cancel Input". A window builds its fields into frame() and entry(), then calls finishLayout(); it
// supplies what the two buttons do and where the focus starts.
class EntryWindow : public QDialog
{
    Q_OBJECT
public:
    enum ButtonIndex { InformationOk = 0, CancelInput = 1 };

    ~EntryWindow() override;

    // The button actions, as the buttons run them.
    virtual void informationOk() = 0;
    virtual void cancelInput() = 0;

protected:
    // messageTitle is the title of the boxes that refuse an entry.
    EntryWindow(QWidget* parent, const QString& objectName, const QString& caption, const QString& frameName,
                const QString& messageTitle);

    QFrame* frame() const { return m_frame; }
    FieldEntry* entry() const { return m_entry; }
    MenuChoices* menu() const { return m_menu; }
    HelpLine* helpLine() const { return m_msgPanel; }
    QPushButton* button(int index) const;

    // Adds the two buttons with their help lines (okHelp is asked each time "Information OK" gets the focus),
    // lays the window out and centres it. Enter in the last field and Tab from it go to "Information OK".
    void finishLayout(std::function<QString()> okHelp);

    // Runs once, when the window is first shown, after the buttons were reset: the focus goes where the
    // window begins.
    virtual void activate() = 0;

    // Before the fields are stored: the first field, in the given order, that isEmpty gets its Enter check
    // (which shows its message) and the focus; then every field must hold what the record can store. False
    // when a field was refused.
    bool checkBeforeStoring(const QList<int>& searchOrder, const std::function<bool(int)>& isEmpty);

    // Stores the fields into a copy of the client with storeFields and saves that to the client file. When
    // the file cannot be written the client stays as it was, the supervisor is told (whatNext says what to do
    // now) and the result is false.
    bool storeAndSave(ClientStore& store, EnteredClient& client,
                      const std::function<void(ClientRecord&)>& storeFields, const QString& whatNext);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // closing the window is "Cancel Input"

private:
    QFrame* m_frame = nullptr;
    HelpLine* m_msgPanel = nullptr;
    FieldEntry* m_entry = nullptr;
    MenuChoices* m_menu = nullptr;
    bool m_activated = false;
};

} // namespace kvd
