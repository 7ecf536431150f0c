#pragma once

#include "presentation/PresentQAWindow.h"

#include <QString>

#include <optional>

class QWidget;

namespace kvd {

class ClientStore;
struct EnteredClient;
class Database;
class NarrationPlayer;

// What the on-screen test works with: the client store the new client is saved to, the question database, the
// program folder (the instruction files), [Path] SndPath, the narration player and the text size the test
// starts at.
struct OnScreenTestSetup
{
    ClientStore& store;
    const Database& questions;
    QString programFolder;
    QString sndPath;
    NarrationPlayer& narration;
    TextSize textSize;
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
    QString language() const { return m_material ? m_material->language : QString(); }

    // Gives the test to client (after prepare()). True when item 161 was answered and the client was saved
    // with the answers to the client file; false after the supervisor's abort, which drops the client.
    bool present(QWidget* parent, EnteredClient& client);

private:
    std::optional<QString> chooseLanguage(QWidget* parent);
    void refuse(QWidget* parent, const QString& reason);

    OnScreenTestSetup m_setup;
    std::optional<TestMaterial> m_material;
};

} // namespace kvd
