/*
 * Runs the on-screen test in two steps. prepare settles the language, through SelectLanguageDialog
 * only when more than one is available, and loads that language's question table and instruction
 * screens into m_material. present or resume then opens PresentQAWindow on that material, with a
 * new journal or an existing one. A failed prepare leaves m_material empty, so a later present or
 * resume returns false without showing a window.
 */
#include "presentation/OnScreenTest.h"

#include "core/Clock.h"
#include "presentation/Narration.h"
#include "presentation/SelectLanguageDialog.h"
#include "ui/MessageBox.h"

namespace kvd {

OnScreenTest::OnScreenTest(OnScreenTestSetup setup) : m_setup(std::move(setup)) {}

std::optional<QString> OnScreenTest::chooseLanguage(QWidget* parent)
{
    SelectLanguageDialog dialog(m_setup.questions, parent);
    const int count = dialog.LanguageCount();
    // No language table at all is refused with a message; a single language is taken without
    // showing the dialog.
    if (count == 0) {
        refuse(parent,
               QStringLiteral("the question database holds no question table named English or Spanish"));
        return std::nullopt;
    }
    if (count < 2)
        return dialog.language();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.language();
}

bool OnScreenTest::prepare(QWidget* parent)
{
    // Cleared first, so that a cancelled or failed choice never leaves an earlier language's
    // material in place.
    m_material.reset();
    const std::optional<QString> language = chooseLanguage(parent);
    return language && prepare(parent, *language);
}

bool OnScreenTest::prepare(QWidget* parent, const QString& language)
{
    m_material.reset();
    QString error;
    std::optional<QList<QuestionItem>> items = readQuestionTable(m_setup.questions, language, &error);
    if (!items) {
        refuse(parent, QStringLiteral("the question table %1 %2").arg(language, error));
        return false;
    }
    std::optional<InstructionScreens> instructions =
        loadInstructionScreens(m_setup.programFolder, language, &error);
    if (!instructions) {
        refuse(parent, QStringLiteral("the instruction texts %1").arg(error));
        return false;
    }
    m_material = TestMaterial{language, std::move(*items), std::move(*instructions)};
    return true;
}

bool OnScreenTest::present(QWidget* parent, EnteredClient& client)
{
    // A new sitting starts at item 0 with no answers, in a journal started with the program folder
    // and the present time from the setup clock, or the computer's clock when none is given.
    const QDateTime now = m_setup.clock ? m_setup.clock->now() : QDateTime::currentDateTime();
    return exec(parent, client, {SittingJournal::startNew(m_setup.programFolder, now), m_setup.clock, 0, {}});
}

bool OnScreenTest::resume(QWidget* parent, EnteredClient& client, const SittingJournal& journal,
                          const SittingProgress& progress)
{
    // Resuming keeps the same journal and passes on the item and answers it recorded; the window
    // falls back to the first item when the sitting cannot resume at them.
    return exec(parent, client, {journal, m_setup.clock, progress.item, progress.answers});
}

bool OnScreenTest::exec(QWidget* parent, EnteredClient& client, SittingKeeping keeping)
{
    // Without prepared material no window is shown.
    if (!m_material)
        return false;
    PresentQAWindow window(m_setup.store, client, *m_material, m_setup.narration,
                           NarrationFolder(m_setup.programFolder, m_setup.sndPath, m_material->language),
                           m_setup.textSize, std::move(keeping), parent);
    return window.exec() == QDialog::Accepted;
}

void OnScreenTest::refuse(QWidget* parent, const QString& reason)
{
    MessageBox::show(
        parent, QStringLiteral("Question Presentation"),
        QStringLiteral("The test cannot be given: %1.\n\nThe new client has not been stored.").arg(reason),
        MessageBox::Critical);
}

} // namespace kvd
