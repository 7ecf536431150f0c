/*
 * Carries out the field-entry conventions by filtering the events of every field and help control.
 * Key presses are tested against Windows-1252 and the field's accepted characters, Enter runs the
 * field's check and moves on, and focus changes bold the caption, fill the help line and run the
 * leave step. Each field keeps a baseline, its last text with no newly refused character; text
 * changed without a typed key is compared with it once the edit is over and, if refused, put back.
 */
#include "ui/FieldEntry.h"

#include "records/Windows1252.h"
#include "ui/HelpLine.h"
#include "ui/MessageBox.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace kvd {

namespace {

// Shared by every FieldEntry in the process and only ever increased, so a test compares the count
// before and after an action.
int beeps = 0;

void setBold(QLabel* label, bool bold)
{
    if (!label)
        return;
    QFont font = label->font();
    // An unchanged font is not set again, which spares a setFont call on every focus change.
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    label->setFont(font);
}

// The character a key types, as the classic key-press event saw it: Backspace is 8; keys that type
// nothing, other control characters and Delete give a null character.
QChar typedCharacter(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace)
        return QChar(8);
    const QString text = key->text();
    if (text.isEmpty())
        return {};
    const QChar c = text.front();
    if (c.unicode() < 32 || c.unicode() == 127)
        return {};
    return c;
}

// Code points of text joined by blanks, for a message.
QString spaced(const QString& characters)
{
    // Going through UCS-4 keeps a character outside the Basic Multilingual Plane whole instead of
    // splitting its surrogate pair; "abc" becomes "a b c".
    QStringList parts;
    for (char32_t codePoint : characters.toUcs4())
        parts << QString::fromUcs4(&codePoint, 1);
    return parts.join(u' ');
}

} // namespace

FieldEntry::FieldEntry(QWidget* window, HelpLine* msgPanel, const QString& messageTitle)
    : QObject(window), m_window(window), m_msgPanel(msgPanel), m_title(messageTitle)
{
}

int FieldEntry::addField(const FieldRules& rules)
{
    Field field;
    field.rules = rules;
    // QComboBox::lineEdit is null for a combo box that is not editable, so such a field reaches
    // the fatal error below.
    if (auto* combo = qobject_cast<QComboBox*>(rules.widget))
        field.edit = combo->lineEdit();
    else
        field.edit = qobject_cast<QLineEdit*>(rules.widget);
    if (!field.edit)
        qFatal("FieldEntry: a field must be a line edit or an editable combo box");
    field.baseline = field.edit->text();
    if (rules.caption)
        rules.caption->setBuddy(rules.widget);
    rules.widget->setAccessibleDescription(rules.help);
    // The filter goes on the registered widget, the combo box itself for a list, and indexOf
    // matches that same widget.
    rules.widget->installEventFilter(this);

    // The index is the field's position in a list that never shrinks, so the lambdas below can
    // keep it.
    const int index = count();
    m_fields.append(field);
    connect(field.edit, &QLineEdit::textChanged, this,
            [this, index](const QString& text) { onTextChanged(index, text); });
    connect(field.edit, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { onTextEdited(index, text); });
    return index;
}

void FieldEntry::setHelp(QWidget* control, std::function<QString()> help)
{
    // A control set twice gets two entries; on focus-in both run, and the later one's text stays
    // on the help line.
    m_helps.append({control, std::move(help)});
    control->installEventFilter(this);
}

QWidget* FieldEntry::widget(int index) const
{
    return index >= 0 && index < count() ? m_fields[index].rules.widget : nullptr;
}

int FieldEntry::indexOf(const QObject* widget) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_fields[i].rules.widget == widget)
            return i;
    }
    return -1;
}

QString FieldEntry::text(int index) const
{
    return index >= 0 && index < count() ? m_fields[index].edit->text() : QString();
}

void FieldEntry::setText(int index, const QString& text)
{
    if (index < 0 || index >= count())
        return;
    // The baseline is set first, so the textChanged that follows finds nothing new to refuse;
    // setText emits no textEdited, so no revert is queued.
    m_fields[index].baseline = text;
    m_fields[index].edit->setText(text);
}

bool FieldEntry::runCheck(int index)
{
    if (index < 0 || index >= count())
        return false;
    const QString current = text(index);
    // The encoding test comes first, so a field's own check never sees text the file cannot hold.
    if (!cp1252::canEncode(current)) {
        refuseCharacters(index, cp1252::unencodableCharacters(current));
        return false;
    }
    const auto& check = m_fields[index].rules.check;
    return !check || check();
}

bool FieldEntry::checkStorable(int index)
{
    if (index < 0 || index >= count())
        return true;
    const auto& storable = m_fields[index].rules.storable;
    // Nothing is shown when the text is encodable and storable; otherwise the Enter check decides,
    // answers the refusal itself, and its result is returned.
    if (cp1252::canEncode(text(index)) && (!storable || storable()))
        return true;
    return runCheck(index);
}

void FieldEntry::refuse(int index, const QString& message, Refusal how)
{
    QWidget* field = widget(index);
    if (!field)
        return;
    if (how.clear)
        setText(index, QString());
    if (how.beep)
        beep();
    MessageBox::show(m_window, m_title, message, MessageBox::Critical);
    field->setFocus(Qt::OtherFocusReason);
}

bool FieldEntry::apply(int index, const Verdict& verdict)
{
    // The text is set only when it differs, because setText also moves the baseline and the
    // cursor.
    if (text(index) != verdict.text)
        setText(index, verdict.text);
    if (!verdict.passed)
        refuse(index, verdict.message, verdict.how);
    return verdict.passed;
}

void FieldEntry::moveOn(int index)
{
    // Disabled fields are skipped: with fields 0 to 3, index 1 and field 2 disabled, the focus
    // goes to field 3; with none left, it goes to afterLast if that control still exists.
    for (int next = index + 1; next < count(); ++next) {
        if (widget(next)->isEnabled()) {
            widget(next)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (m_afterLast)
        m_afterLast->setFocus(Qt::TabFocusReason);
}

void FieldEntry::setFieldsEnabled(bool enabled)
{
    for (const Field& field : m_fields)
        field.rules.widget->setEnabled(enabled);
}

bool FieldEntry::fieldsEnabled() const
{
    for (const Field& field : m_fields) {
        if (!field.rules.widget->isEnabled())
            return false;
    }
    return true;
}

void FieldEntry::beep()
{
    ++beeps;
    QApplication::beep();
}

int FieldEntry::beepCount()
{
    return beeps;
}

QString FieldEntry::unencodableMessage(const QString& characters)
{
    // Counted in code points, so a single character made of a surrogate pair still reads
    // "character".
    const bool several = characters.toUcs4().size() > 1;
    return QStringLiteral("The client file cannot hold the %1 \"%2\". Only the letters, digits and signs of "
                          "Western European languages (Windows-1252) can be stored. Press Enter to continue.")
        .arg(several ? QStringLiteral("characters") : QStringLiteral("character"), spaced(characters));
}

bool FieldEntry::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    // Controls that are not fields only update the help line on focus-in; none of their events is
    // consumed.
    if (index < 0) {
        if (event->type() == QEvent::FocusIn && m_msgPanel) {
            for (const auto& [control, help] : m_helps) {
                if (control == watched)
                    m_msgPanel->setText(help());
            }
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(index, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        onFocusIn(index);
        break;
    case QEvent::FocusOut:
        onFocusOut(index, static_cast<QFocusEvent*>(event)->reason());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// True when the key is consumed.
bool FieldEntry::handleKey(int index, QKeyEvent* key)
{
    // Enter is consumed whether the check passes or not, so the widget itself never acts on it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (runCheck(index))
            moveOn(index);
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QChar typed = typedCharacter(key);
    // Navigation keys, Delete and other keys that type nothing are left to the widget.
    if (typed.isNull())
        return false;
    const QString text = key->text();
    // Backspace is exempt from the encoding test but still goes to acceptsKey as character 8; the
    // test covers the key's whole text, not only its first character.
    if (typed.unicode() != 8 && !cp1252::canEncode(text)) {
        refuseCharacters(index, cp1252::unencodableCharacters(text));
        return true;
    }
    const FieldRules& rules = m_fields[index].rules;
    if (rules.acceptsKey && !rules.acceptsKey(typed)) {
        if (rules.refusedKey)
            rules.refusedKey();
        else
            beep();
        // Consuming the key discards the character before the line edit can insert it.
        return true;
    }
    return false;
}

void FieldEntry::onFocusIn(int index)
{
    const FieldRules& rules = m_fields[index].rules;
    setBold(rules.caption, true);
    // The text is selected only when the field widget itself holds the application focus.
    if (QApplication::focusWidget() == rules.widget)
        SelectActiveText();
    if (m_msgPanel)
        m_msgPanel->setText(rules.help);
}

void FieldEntry::onFocusOut(int index, Qt::FocusReason reason)
{
    // A message box, another application or the field's own drop-down list took the focus for a moment:
    // the supervisor has not left the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const FieldRules& rules = m_fields[index].rules;
    setBold(rules.caption, false);
    if (rules.leave)
        rules.leave();
}

namespace {

// The characters of text, not in before, that the field refuses.
QString newlyRefused(const QString& text, const QString& before, const std::function<bool(QChar)>& accepts)
{
    // Characters already present in before are not counted again. For example, with acceptsKey
    // taking digits, before "12" and text "12a3a" give "a", and only once.
    QString refused;
    for (QChar c : cp1252::unencodableCharacters(text)) {
        if (!cp1252::unencodableCharacters(before).contains(c))
            refused += c;
    }
    if (accepts) {
        for (QChar c : text) {
            if (!accepts(c) && !before.contains(c) && !refused.contains(c))
                refused += c;
        }
    }
    return refused;
}

} // namespace

void FieldEntry::onTextChanged(int index, const QString& text)
{
    Field& field = m_fields[index];
    const bool isList = qobject_cast<QComboBox*>(field.rules.widget) != nullptr;
    // A list is tested only against the encoding, not acceptsKey; the baseline moves forward only
    // while nothing new is refused.
    if (newlyRefused(text, field.baseline, isList ? nullptr : field.rules.acceptsKey).isEmpty())
        field.baseline = text;
}

// Text that arrives without a key press (pasted, dropped, composed) is checked once the edit is complete:
// what the field refuses is taken out again by going back to the text before it.
void FieldEntry::onTextEdited(int index, const QString&)
{
    // Queued, so that the test runs after the line edit has finished the edit and the handlers it
    // set off have returned.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            Field& field = m_fields[index];
            const bool isList = qobject_cast<QComboBox*>(field.rules.widget) != nullptr;
            const QString current = field.edit->text();
            if (newlyRefused(current, field.baseline, isList ? nullptr : field.rules.acceptsKey).isEmpty())
                return;
            // This keeps characters the file cannot hold apart, so they get the message that names
            // them, while characters the field merely does not accept get refusedKey or the beep.
            const QString unstorable = newlyRefused(current, field.baseline, nullptr);
            const int cursor = field.edit->cursorPosition();
            // The cursor steps back by the number of characters added: with baseline "12", pasting
            // "ab" at the end gives "12ab" with the cursor at 4, and it returns to 2. A shorter
            // text leaves the cursor where it was, never below 0.
            const qsizetype removed = current.size() - field.baseline.size();
            field.edit->setText(field.baseline);
            field.edit->setCursorPosition(
                int(std::max<qsizetype>(0, cursor - std::max<qsizetype>(removed, 0))));
            if (!unstorable.isEmpty())
                refuseCharacters(index, unstorable);
            else if (field.rules.refusedKey)
                field.rules.refusedKey();
            else
                beep();
        },
        Qt::QueuedConnection);
}

void FieldEntry::refuseCharacters(int index, const QString& characters)
{
    beep();
    MessageBox::show(m_window, m_title, unencodableMessage(characters), MessageBox::Critical);
    if (QWidget* field = widget(index))
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace kvd
