#pragma once

#include "core/EntryRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace kvd {
class HelpLine;
}

namespace kvd {

// The way every data-entry window takes its fields, one after another:
// - a field that gets the focus shows its caption bold, its whole text selected and its help text on the
//   help line; when it loses the focus the caption returns to normal and the field's leave step runs;
// - Enter is consumed and runs the field's check: a pass moves the focus to the next field (from the last
//   one to the control set with setAfterLast), a failure is answered in place (beep, message, focus kept);
// - Tab moves on without a check;
// - characters the client file cannot hold (outside Windows-1252) are refused as they are typed or pasted,
//   with a message that names them; a field may refuse further characters (see FieldRules::acceptsKey).
// A focus change caused by a message box, another application or a drop-down list is not a leave: the
// field keeps its bold caption and no leave step runs.
// Each field is a QLineEdit or an editable QComboBox; its caption label becomes its buddy, so assistive
// technology announces the caption with the field.
class FieldEntry : public QObject
{
    Q_OBJECT
public:
    struct FieldRules
    {
        QWidget* widget = nullptr;
        QLabel* caption = nullptr;
        QString help;
        // The Enter check; it answers a failure itself through refuse(). Empty: every text passes.
        std::function<bool()> check;
        // Characters that may be typed (Backspace counts as the character 8); empty: any.
        std::function<bool(QChar)> acceptsKey;
        // What a refused character does; it has been discarded already. Empty: a beep.
        std::function<void()> refusedKey;
        // Runs after the field lost the focus to another control of the window.
        std::function<void()> leave;
        // False when the text, though it may have been left unchecked, cannot be stored as it stands (it
        // would be cut). Empty: any text the client file can hold is storable.
        std::function<bool()> storable;
    };

    // messageTitle is the title of the refusal message boxes.
    FieldEntry(QWidget* window, HelpLine* msgPanel, const QString& messageTitle);

    // Adds the next field in the entry order; returns its index.
    int addField(const FieldRules& rules);
    // Where Enter in the last field sends the focus.
    void setAfterLast(QWidget* control) { m_afterLast = control; }
    // The help line of a control that is not a field (the menu buttons); asked each time it gets the focus.
    void setHelp(QWidget* control, std::function<QString()> help);

    int count() const { return int(m_fields.size()); }
    QWidget* widget(int index) const;
    int indexOf(const QObject* widget) const; // -1 when not a field
    QString text(int index) const;
    // Sets the text as the window's own value (not typed; nothing is refused).
    void setText(int index, const QString& text);

    // Runs the Enter check of the field, beginning with the test for characters the file cannot hold.
    // False when the entry was refused (and answered).
    bool runCheck(int index);
    // Before a window stores its fields: a field whose text cannot be stored as it stands gets its Enter
    // check (which answers the refusal and keeps the focus there). False when the field was refused.
    bool checkStorable(int index);
    // Answers a refused entry: optional beep and clearing, the message box, the focus back in the field.
    void refuse(int index, const QString& message, Refusal how = {});
    // Carries out an Enter check's verdict: the field keeps the verdict's text, and a refusal is answered.
    // True when the entry passed.
    bool apply(int index, const Verdict& verdict);
    // Focus to the field after index, or after the last field to the afterLast control.
    void moveOn(int index);
    void setFieldsEnabled(bool enabled);
    bool fieldsEnabled() const;

    // The warning sound of a refused key or entry; counted, so that a test can tell whether one sounded.
    static void beep();
    static int beepCount();
    // "The character ... cannot be stored ..." for the characters given.
    static QString unencodableMessage(const QString& characters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field
    {
        FieldRules rules;
        QLineEdit* edit = nullptr; // the line edit of the field (the combo box's own one for a list)
        QString baseline;          // the text that held no new unstorable character
    };

    bool handleKey(int index, QKeyEvent* key);
    void onFocusIn(int index);
    void onFocusOut(int index, Qt::FocusReason reason);
    void onTextChanged(int index, const QString& text);
    void onTextEdited(int index, const QString& text);
    void refuseCharacters(int index, const QString& characters);

    QWidget* m_window;
    QPointer<HelpLine> m_msgPanel;
    QString m_title;
    QPointer<QWidget> m_afterLast;
    QList<Field> m_fields;
    QList<std::pair<QPointer<QWidget>, std::function<QString()>>> m_helps;
};

} // namespace kvd
