#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;

namespace kvd {

class Database;
class HelpLine;
class MenuChoices;

// frmSelectLanguage: the supervisor picks the language of the on-screen test when the question database holds
// more than one. Each language table found fills one of the language buttons 0 to 2, in the database's order;
// button 3 is "Cancel Presentation". exec() is Accepted after a language button, Rejected after "Cancel
// Presentation" (or closing the window).
class SelectLanguageDialog : public QDialog
{
    Q_OBJECT
public:
    enum { FirstLanguage = 0, LastLanguage = 2, CancelPresentation = 3 };

    explicit SelectLanguageDialog(const Database& questions, QWidget* parent = nullptr);

    // Scans the question database and fills the language buttons; the number of languages found.
    int LanguageCount();
    // The caption of the chosen language button; before a choice, that of button 0.
    QString language() const { return m_language; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onChoice(int index);

    const Database& m_questions;
    MenuChoices* m_menu = nullptr;
    HelpLine* m_msgPanel = nullptr;
    QGroupBox* m_frame = nullptr;
    QString m_language;
    bool m_activated = false;
};

} // namespace kvd
