/*
 * Shows the language menu. The constructor builds three hidden language buttons and a cancel
 * button in a frame. LanguageCount then captions and shows one button per language table, and
 * chosen turns a click into accept or reject, keeping the picked caption in m_language. If
 * LanguageCount is not called before the dialog is shown, every language button stays hidden.
 */
#include "presentation/SelectLanguageDialog.h"

#include "presentation/QuestionBank.h"
#include "ui/MenuChoices.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvd {

namespace {

QString presentHelp(const QString& language)
{
    return QStringLiteral("Present in ") + language;
}

} // namespace

SelectLanguageDialog::SelectLanguageDialog(const Database& questions, QWidget* parent)
    : MenuDialog(QStringLiteral("frmSelectLanguage"), QStringLiteral("Select Presentation Language"),
                 CancelPresentation, parent),
      m_questions(questions)
{
    m_frame = new QGroupBox(QStringLiteral("Select Language to Present"), this);
    m_frame->setObjectName(QStringLiteral("fraSelectMethod"));
    auto* buttons = new QVBoxLayout(m_frame);
    for (int i = FirstLanguage; i <= LastLanguage; ++i) {
        // Design captions; LanguageCount gives each found language its button.
        menu()->addChoice(i, QStringLiteral("English"), presentHelp(QStringLiteral("English")), m_frame);
        buttons->addWidget(menu()->panel(i));
        menu()->panel(i)->hide();
    }
    menu()->addChoice(CancelPresentation, QStringLiteral("Cancel Presentation"),
                      QStringLiteral("Cancel presentation"), m_frame);
    buttons->addWidget(menu()->panel(CancelPresentation));
    // Until LanguageCount runs, this is the design caption "English".
    m_language = menu()->button(FirstLanguage)->text();

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_frame);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch(2); // the frame sits above the middle
    layout->addWidget(helpLine());
    setMinimumSize(520, 380);
}

int SelectLanguageDialog::LanguageCount()
{
    int k = 0;
    for (const QString& language : presentationLanguages(m_questions)) {
        // At most three tables get a button; a fourth is left out and the count stays at 3.
        if (k > LastLanguage)
            break;
        QPushButton* button = menu()->button(k);
        button->setText(language);
        menu()->setHelpText(k, presentHelp(language));
        menu()->panel(k)->show();
        ++k;
    }
    // Read again, since button 0 now carries the first language found, or still "English" when
    // none was found.
    m_language = menu()->button(FirstLanguage)->text();
    return k;
}

void SelectLanguageDialog::firstShow()
{
    menu()->button(FirstLanguage)->setFocus(Qt::OtherFocusReason);
}

void SelectLanguageDialog::chosen(int index)
{
    if (index == CancelPresentation) {
        reject();
        return;
    }
    QPushButton* button = menu()->button(index);
    // A hidden button belongs to no language found, so a choice of it is ignored and the dialog
    // stays open.
    if (!button || !menu()->panel(index)->isVisibleTo(this))
        return;
    m_language = button->text();
    accept();
}

} // namespace kvd
