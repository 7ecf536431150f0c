#include "presentation/SelectLanguageDialog.h"

#include "presentation/QuestionBank.h"
#include "ui/MenuChoices.h"
#include "ui/WindowHelpers.h"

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
    : QDialog(parent), m_questions(questions)
{
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(QStringLiteral("Select Presentation Language"));
    m_msgPanel = createMsgPanel(this);
    m_frame = new QGroupBox(QStringLiteral("Select Language to Present"), this);
    m_frame->setObjectName(QStringLiteral("fraSelectMethod"));
    auto* buttons = new QVBoxLayout(m_frame);
    m_menu = new MenuChoices(this, m_msgPanel, CancelPresentation);
    for (int i = FirstLanguage; i <= LastLanguage; ++i) {
        // Design captions; LanguageCount gives each found language its button.
        m_menu->addChoice(i, QStringLiteral("English"), presentHelp(QStringLiteral("English")), m_frame);
        buttons->addWidget(m_menu->panel(i));
        m_menu->panel(i)->hide();
    }
    m_menu->addChoice(CancelPresentation, QStringLiteral("Cancel Presentation"),
                      QStringLiteral("Cancel presentation"), m_frame);
    buttons->addWidget(m_menu->panel(CancelPresentation));
    connect(m_menu, &MenuChoices::chosen, this, &SelectLanguageDialog::onChoice);
    m_language = m_menu->button(FirstLanguage)->text();

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_frame);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch(2); // the frame sits above the middle
    layout->addWidget(m_msgPanel);
    setMinimumSize(520, 380);
}

int SelectLanguageDialog::LanguageCount()
{
    int k = 0;
    for (const QString& language : presentationLanguages(m_questions)) {
        if (k > LastLanguage)
            break;
        QPushButton* button = m_menu->button(k);
        button->setText(language);
        m_menu->setHelpText(k, presentHelp(language));
        m_menu->panel(k)->show();
        ++k;
    }
    m_language = m_menu->button(FirstLanguage)->text();
    return k;
}

void SelectLanguageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_menu->reset();
    if (m_activated)
        return;
    m_activated = true;
    if (!(windowState() & Qt::WindowMaximized))
        CenterWindow(this);
    m_menu->button(FirstLanguage)->setFocus(Qt::OtherFocusReason);
}

void SelectLanguageDialog::onChoice(int index)
{
    if (index == CancelPresentation) {
        reject();
        return;
    }
    QPushButton* button = m_menu->button(index);
    if (!button || !m_menu->panel(index)->isVisibleTo(this))
        return;
    m_language = button->text();
    accept();
}

} // namespace kvd
