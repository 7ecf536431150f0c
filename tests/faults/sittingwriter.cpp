// Takes the on-screen test as a client does, in the program folder's question table (English), as fast as the
// keys go: item k is always answered with 1 + k % 2 (Down that many times, then Enter). A sitting broken off
// before (its journal in the program folder) is continued, as the supervisor does who chooses Continue and
// types the secret code; otherwise a new client "Sitting <n>" takes the test. Prints "answered <item> <code>"
// once each answer's Enter has been handled and "stored <record>" when the client is in the client file.
// Started and killed by tst_killedsitting.
//   faults_sittingwriter PROGRAM_FOLDER DATA_FOLDER
#include "../app/EntryTyping.h"
#include "ModalScript.h"
#include "RecordingNarrationPlayer.h"
#include "app/AddClientWorkflow.h"
#include "core/ProgramState.h"
#include "core/SittingJournal.h"
#include "presentation/OnScreenTest.h"
#include "presentation/PresentQAWindow.h"
#include "records/ClientStore.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

int fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    return 3;
}

int codeFor(int item)
{
    return 1 + item % 2;
}

void takeTheTest(QWidget* modal)
{
    auto* window = qobject_cast<kvd::PresentQAWindow*>(modal);
    if (!window)
        qFatal("expected the test window, not %s", qPrintable(modal->objectName()));
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the test window did not become active");
    while (window->isVisible()) {
        if (window->instructionsShowing()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            continue;
        }
        const int item = window->currentItem();
        for (int i = 0; i < codeFor(item); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        std::printf("answered %d %d\n", item, codeFor(item));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: faults_sittingwriter PROGRAM_FOLDER DATA_FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvd::ProgramState state;
    state.programFolder = QString::fromLocal8Bit(argv[1]);
    state.SndPath = QStringLiteral(".");
    if (const kvd::DbError error =
            state.questionDb.open(QDir(state.programFolder).filePath(QStringLiteral("KVD32B.MDB")));
        !error.ok())
        return fail("cannot open KVD32B.MDB", error.detail);
    if (const kvd::StorageError error = state.store.LoadClients(QString::fromLocal8Bit(argv[2])); !error.ok())
        return fail("cannot load the client file", error.detail);
    kvdtest::RecordingNarrationPlayer narration;
    kvd::MessageBox::setTestMode(true);
    kvdtest::ModalScript script;
    const auto typeCode = [](QWidget*) { kvdtest::confirmInFocus(QStringLiteral("K")); };

    int stored = 0;
    if (!kvd::SittingJournal::inFolder(state.programFolder).isEmpty()) {
        kvd::MessageBox::presetChoices({QStringLiteral("Continue")});
        script.then(typeCode).then(takeTheTest).then(typeCode);
        kvd::AddClientWorkflow workflow(state, narration, QDate(2024, 3, 4));
        workflow.offerStoppedSittings(nullptr);
        stored = workflow.storedClient();
    } else {
        kvd::OnScreenTest test({state.store, state.questionDb, state.programFolder, state.SndPath, narration,
                                state.textSize, nullptr});
        if (!test.prepare(nullptr))
            return fail("cannot prepare the test", QString());
        kvd::EnteredClient client{kvd::newClientRecord(QDate(2024, 3, 4)), 0};
        client.record.set(kvd::Field::Name, QStringLiteral("Sitting %1").arg(state.store.count() + 1));
        script.then(takeTheTest);
        if (test.present(nullptr, client))
            stored = client.number;
    }
    if (stored > 0)
        std::printf("stored %d\n", stored);
    const QList<kvd::MessageBox::Shown> shown = kvd::MessageBox::takeShown();
    if (!script.finished() || !script.unexpected().isEmpty() || stored == 0) {
        for (const kvd::MessageBox::Shown& box : shown)
            std::fprintf(stderr, "message box \"%s\": %s\n", qPrintable(box.title), qPrintable(box.text));
        return 4;
    }
    return 0;
}
