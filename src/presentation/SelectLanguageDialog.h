#pragma once

#include "ui/MenuDialog.h"

#include <QString>

class QGroupBox;

namespace kvd {

class Database;

// frmSelectLanguage: the supervisor picks the language of the on-screen test when the question database holds
// more than one. Each language table found fills one of the language buttons 0 to 2, in the database's order;
// button 3 is "Cancel Presentation". exec() is Accepted after a language button, Rejected after "Cancel
// Presentation" (or closing the window).
class SelectLanguageDialog : public MenuDialog
{
    Q_OBJECT
public:
    enum { FirstLanguage = 0, LastLanguage = 2, CancelPresentation = 3 };

    explicit SelectLanguageDialog(const Database& questions, QWidget* parent = nullptr);

    // Scans the question database and fills the language buttons; the number of languages found.
    int LanguageCount();
    // The caption of the chosen language button; before a choice, that of button 0.
    QString language() const { return m_language; }

private:
    void chosen(int index) override;
    void firstShow() override;

    const Database& m_questions;
    QGroupBox* m_frame = nullptr;
    QString m_language;
};

} // namespace kvd
