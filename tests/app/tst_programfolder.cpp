// The program folder window and the choice of the program folder at start-up, through the real window.
#include "AppFixture.h"
#include "ModalScript.h"
#include "app/ProgramFolderStart.h"
#include "app/ProgramFolderWindow.h"
#include "core/ProgramFolderLookup.h"

#include <QAction>
#include <QPushButton>

using namespace kvd;
using namespace kvdtest;

namespace {

// A whole deployment's program folder (and its data folder beside it) below root.
QString makeDeployment(const QString& root)
{
    // The program folder gets the question database, each deployment text file, and a kvd.ini
    // whose FilePath points to ../data, where an empty DATA401.KVD is created. If the database
    // cannot be created, qFatal ends the whole test run.
    const QString program = root + QStringLiteral("/program");
    QDir().mkpath(program);
    if (!createQuestionDatabase(program + QStringLiteral("/KVD32B.MDB")).ok())
        qFatal("cannot create a question database");
    for (const QString& name : deploymentTextFiles())
        writeFile(program + u'/' + name, "text\r\n");
    writeFile(program + QStringLiteral("/kvd.ini"), "[Path]\r\nFilePath=../data\r\n");
    writeFile(root + QStringLiteral("/data/DATA401.KVD"), {});
    return program;
}

// Finds a window's menu button by its index, so 1 finds cmdMenuChoice_1; returns null if there is
// none.
QPushButton* choice(const QWidget* window, int index)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(index));
}

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }
    void demonstrationInTwoKeyPresses();
    void choices_data();
    void choices();
    void unusableNamedFolderIsToldThenChosen();
    void usableNamedFolderAsksNothing();
    void optionsMenuOffersTheWindow();
};

void TestProgramFolder::demonstrationInTwoKeyPresses()
{
    QTemporaryDir dir;
    makeDeployment(dir.filePath(QStringLiteral("share/kvd/demo")));
    ScriptedFolderPicker picker;
    // The first value lists the demonstration locations and the second is the home folder; the
    // chosen folder is expected below home as home/kvd/program.
    ProgramFolderWindow window(
        {{dir.filePath(QStringLiteral("share/kvd/demo"))}, dir.filePath(QStringLiteral("home/kvd")), {}, {}},
        picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the demonstration choice, so a single Return on it is enough to accept the
    // window.
    QCOMPARE(QApplication::focusWidget(), choice(&window, ProgramFolderWindow::SetUpDemonstration));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the box that follows takes the second
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.chosenFolder(), dir.filePath(QStringLiteral("home/kvd/program")));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, MessageBox::Information);
    QVERIFY2(shown[0].text.contains(QStringLiteral("invented")) &&
                 shown[0].text.contains(dir.filePath(QStringLiteral("home/kvd/program"))),
             qPrintable(shown[0].text));
    // An empty problem text means the chosen folder is usable as a program folder.
    QCOMPARE(programFolderProblem(window.chosenFolder()), QString());
}

void TestProgramFolder::choices_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QList<int>>("keys"); // pressed on the focused button, after moving down `down` times
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("told"); // part of the one box shown; empty for none

    const QList<int> enter{Qt::Key_Return};
    // open is -1 and means the window must still be showing with no folder chosen, instead of
    // having a dialog result.
    const int accepted = QDialog::Accepted, rejected = QDialog::Rejected, open = -1;
    // The rows rely on the order of the choices: 0 Down keys for the demonstration, 1 for choosing
    // a folder, and 2 for Exit, which is pressed with Space.
    QTest::newRow("no demonstration installed")
        << "no demo" << enter << 0 << open << "The demonstration is not installed";
    QTest::newRow("earlier copy unusable") << "broken copy" << enter << 0 << open
                                           << "is already there and cannot be used: it holds no KVD32B.MDB";
    QTest::newRow("deployment folder") << "good folder" << enter << 1 << accepted << "";
    QTest::newRow("folder without a database")
        << "empty folder" << enter << 1 << open
        << "cannot be used as a program folder: it holds no KVD32B.MDB";
    QTest::newRow("folder dialog cancelled") << "cancelled" << enter << 1 << open << "";
    QTest::newRow("Exit") << "" << QList<int>{Qt::Key_Space} << 2 << rejected << "";
}

void TestProgramFolder::choices()
{
    QFETCH(QString, situation);
    QFETCH(QList<int>, keys);
    QFETCH(int, down);
    QFETCH(int, result);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("demo"));
    // Every situation except "no demo" has a demonstration deployment. "broken copy" also creates
    // home/program without a database, so choosing the demonstration reports that the copy there
    // cannot be used.
    if (situation != QLatin1String("no demo"))
        makeDeployment(demo);
    if (situation == QLatin1String("broken copy"))
        QDir().mkpath(dir.filePath(QStringLiteral("home/program")));
    ScriptedFolderPicker picker;
    // Only "good folder" and "empty folder" give the picker an answer; "cancelled" leaves it with
    // none.
    if (situation == QLatin1String("good folder"))
        picker.answers = {makeDeployment(dir.filePath(QStringLiteral("site")))};
    if (situation == QLatin1String("empty folder")) {
        QDir().mkpath(dir.filePath(QStringLiteral("empty")));
        picker.answers = {dir.filePath(QStringLiteral("empty"))};
    }
    ProgramFolderWindow window({situation == QLatin1String("no demo") ? QStringList() : QStringList{demo},
                                dir.filePath(QStringLiteral("home")),
                                {},
                                {}},
                               picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < down; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // At most one box is shown, and when one is expected its text must contain the row's told
    // text.
    QCOMPARE(shown.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(shown[0].text.contains(told), qPrintable(shown[0].text));
    if (result == -1) { // the window stays open
        QVERIFY(window.isVisible());
        QVERIFY(window.chosenFolder().isEmpty());
    } else {
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), result);
        // An accepted window chose the site deployment's program folder; a rejected one chose
        // nothing.
        QCOMPARE(window.chosenFolder(),
                 result == QDialog::Accepted ? dir.filePath(QStringLiteral("site/program")) : QString());
    }
}

void TestProgramFolder::unusableNamedFolderIsToldThenChosen()
{
    QTemporaryDir dir;
    ScriptedFolderPicker picker;
    picker.answers = {makeDeployment(dir.filePath(QStringLiteral("site")))};
    ProgramFolderContext context;
    // The environment names a missing folder while the remembered one is usable. The missing
    // environment folder is reported, and the window is shown instead of falling back to the
    // remembered folder.
    context.places.environment = dir.filePath(QStringLiteral("gone"));
    context.places.remembered =
        dir.filePath(QStringLiteral("site/program")); // not asked: the environment wins
    context.rememberedFile = dir.filePath(QStringLiteral("config/kvd.conf"));
    ModalScript script;
    // Down then Return picks the second choice, which takes the site deployment from the picker.
    script.then([](QWidget* modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("frmProgramFolder"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });

    const std::optional<QString> folder = settleProgramFolder(context, picker);
    QVERIFY(script.finished());
    QCOMPARE(folder, std::optional<QString>(dir.filePath(QStringLiteral("site/program"))));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             QStringLiteral("The program folder %1 (named by KVD_PROGRAM_DIR) cannot be used: it "
                            "does not exist.\n\nChoose a program folder in the window that follows.")
                 .arg(dir.filePath(QStringLiteral("gone"))));
    // The folder chosen in the window is written to the remembered file.
    QCOMPARE(readRememberedFolder(context.rememberedFile), dir.filePath(QStringLiteral("site/program")));
}

void TestProgramFolder::usableNamedFolderAsksNothing()
{
    QTemporaryDir dir;
    const QString program = makeDeployment(dir.filePath(QStringLiteral("site")));
    ProgramFolderContext context;
    // The option path, with a trailing ../program/, names the same folder; settling returns it in
    // the plain form held in program.
    context.places.option = program + QStringLiteral("/../program/");
    context.rememberedFile = dir.filePath(QStringLiteral("config/kvd.conf"));
    ScriptedFolderPicker picker;
    ModalScript script;
    QCOMPARE(settleProgramFolder(context, picker), std::optional<QString>(program));
    QVERIFY(script.unexpected().isEmpty());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(readRememberedFolder(context.rememberedFile), QString()); // only the window's choice is kept

    // From Options, choosing the folder in use changes nothing.
    picker.answers = {program};
    // Down then Return opens the picker, which answers with the folder already in use, so
    // changeProgramFolder returns an empty string.
    script.then([](QWidget*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(changeProgramFolder(nullptr, context, picker, program), QString());
    QVERIFY(script.finished());
}

void TestProgramFolder::optionsMenuOffersTheWindow()
{
    ProgramFixture fixture;
    DeviceDoubles devices;
    MainWindow window(fixture.state, devices.devices());
    // The window is never shown: triggering the menu action alone emits
    // programFolderChangeRequested once.
    QSignalSpy requested(&window, &MainWindow::programFolderChangeRequested);
    auto* action = window.findChild<QAction*>(QStringLiteral("mnuProgramFolder"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Change Program &Folder..."));
    action->trigger();
    QCOMPARE(requested.size(), 1);
}

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
