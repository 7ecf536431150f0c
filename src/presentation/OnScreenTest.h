#pragma once

#include "presentation/PresentQAWindow.h"

#include <QString>

#include <optional>

class QWidget;

namespace kvd {

class ClientStore;
class Clock;
struct EnteredClient;
class Database;
class NarrationPlayer;

// What the on-screen test works with: the client store the new client is saved to, the question database, the
// program folder (the instruction files and the journals of sittings), [Path] SndPath, the narration player,
// the text size the test starts at and the clock that dates the journals (the computer's when none is given).
struct OnScreenTestSetup
{
    ClientStore& store;
    const Database& questions;
    QString programFolder;
    QString sndPath;
    NarrationPlayer& narration;
    TextSize textSize;
    const Clock* clock = nullptr;
};

// The on-screen test of a new client, after its client information and court history: the language (asked in
// frmSelectLanguage only when more than one is installed), then the test in frmPresentQA. The caller shows
// its "ready" prompt between the two.
class OnScreenTest
{
public:
    explicit OnScreenTest(OnScreenTestSetup setup);

    // Settles the language and reads its question table and instruction texts. False when the supervisor
    // cancelled the language choice, or, after a message saying why, when the test cannot be given.
    bool prepare(QWidget* parent);
    // The same for a language already settled (a sitting that goes on); false, after a message, when its
    // question table or instruction texts cannot be read.
    bool prepare(QWidget* parent, const QString& language);
    QString language() const { return m_material ? m_material->language : QString(); }

    // Gives the test to client (after prepare()), kept in a new journal in the program folder. True when item
    // 161 was answered and the client was saved with the answers to the client file; false after the
    // supervisor's abort, which drops the client.
    bool present(QWidget* parent, EnteredClient& client);
    // Goes on with the sitting journal holds, as progress gives it (after prepare() in its language), kept in
    // the same journal. True and false as present().
    bool resume(QWidget* parent, EnteredClient& client, const SittingJournal& journal,
                const SittingProgress& progress);

private:
    std::optional<QString> chooseLanguage(QWidget* parent);
    bool exec(QWidget* parent, EnteredClient& client, SittingKeeping keeping);
    void refuse(QWidget* parent, const QString& reason);

    OnScreenTestSetup m_setup;
    std::optional<TestMaterial> m_material;
};

} // namespace kvd
