/*
 * Qt Test cases for how the program starts: reading the data folder that kvd.ini names, the splash
 * that reveals, loads and holds, the prompts for a missing, locked or write-protected data store,
 * saved options, the single-copy guard, and the command-line help and version output. init() runs
 * before every case. It resets shared program state and builds fresh device doubles. Most cases
 * then build a ProgramFixture, write its files, preset MessageBox answers where a prompt is
 * expected, and run start-up through runStartUp or ProgramStartUp. Afterwards they read back the
 * boxes MessageBox::takeShown collected, along with the fixture's files and state. The cases that
 * launch the built programs look for them in the folder named by KVD_TEST_BIN_DIR and skip when
 * that variable is unset.
 */
#include "AppFixture.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "core/InstanceGuard.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using kvd::MessageBox;

using namespace Qt::StringLiterals;

namespace {

// Stands in for the lock of another running copy, which the second-copy test below exercises for real.
class FakeInstanceGuard : public kvd::InstanceGuard
{
public:
    // Holds the three answers that claimProgramFolder gets from the guard: whether this copy
    // becomes primary, whether an earlier copy answered the request to show itself, and the text
    // explaining why the check could not be made.
    FakeInstanceGuard(bool primary, QString problem, bool firstAnswers)
        : m_primary(primary), m_problem(std::move(problem)), m_firstAnswers(firstAnswers)
    {
    }
    // Each override returns its constructor argument unchanged, so one data row fully decides how
    // the guard behaves.
    bool becomePrimary() override { return m_primary; }
    bool askPrimaryToShow() override { return m_firstAnswers; }
    QString problem() const override { return m_problem; }

private:
    bool m_primary;
    QString m_problem;
    bool m_firstAnswers;
};

// The splash window on screen, if any.
kvd::AboutWindow* shownSplash()
{
    // Scans all top-level widgets. An AboutWindow that is hidden, or is not in splash mode, is
    // passed over, so a null result means no splash is on screen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* about = qobject_cast<kvd::AboutWindow*>(window);
        if (about && about->isSplash() && about->isVisible())
            return about;
    }
    return nullptr;
}

} // namespace

// Each private slot is one test case. Because init() runs before each of them, a case never sees
// the devices or program state another case left behind.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<kvdtest::DeviceDoubles> m_devices;

private Q_SLOTS:
    void init()
    {
        // Clears program-wide state that would otherwise carry over between cases run in this one
        // process.
        kvdtest::resetProgramState();
        m_devices = std::make_unique<kvdtest::DeviceDoubles>();
    }

    // The clients of the data folder kvd.ini names, and the text size it gives the on-screen test.
    void startsOnTheSavedDataFolder()
    {
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
        // Appends a Presentation section to the current ini text instead of replacing it, so the
        // entry naming the data folder stays in place.
        fixture.writeIni(fixture.ini() + QStringLiteral("[Presentation]\r\nTextSize=175\r\n"));
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ready);
        QCOMPARE(fixture.state.textSize.percent(), 175);

        QCOMPARE(fixture.state.store.count(), 3);
        QCOMPARE(window.currentClient(), 1);
        QVERIFY(fixture.state.questionDb.isOpen());
        QVERIFY(fixture.state.scannedDb.isOpen());
        QVERIFY(MessageBox::takeShown().isEmpty());
        auto* list = window.findChild<QListWidget*>(QStringLiteral("lbNameDisplay"));
        QCOMPARE(list->count(), 3);
        // List items show the number, a hyphen and the name, padded with spaces. Index 2 is the
        // third client, Cy.
        QCOMPARE(list->item(2)->text(), QStringLiteral("3-Cy") + QString(23, u' '));
    }

    // run() returns with the splash revealing its logo; the client file is read again once the logo is
    // shown, and the splash stays five hold steps more. Start-up ends when it has closed.
    void splashRevealsLoadsAndHolds()
    {
        using namespace std::chrono_literals;
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann"), QStringLiteral("Bob")});
        // Short durations keep the case fast, yet the hold steps still take measurable time, which
        // the elapsed-time check below relies on.
        kvd::ProgramStartUp startUp(fixture.state, m_devices->folders, kvd::AboutTiming{1ms, 40ms});
        QSignalSpy finished(&startUp, &kvd::ProgramStartUp::finished);
        QElapsedTimer clock;
        clock.start();

        // run() returns while the splash is still revealing, so the client file has not been read
        // when the next lines run.
        startUp.run();

        const QPointer<kvd::AboutWindow> splash = shownSplash();
        QVERIFY(splash);
        QVERIFY(!splash->fadeDone());
        // Counts fadeFinished signals: one for the reveal and one per hold step, so the count is 1
        // + HoldSteps at the end.
        QSignalSpy steps(splash.data(), &kvd::AboutWindow::fadeFinished);
        bool splashGoneAtTheEnd = false;
        // Records, at the moment finished is emitted, whether the splash is hidden or already
        // deleted. The QPointer turns null on deletion, so the lambda never touches a destroyed
        // widget.
        connect(&startUp, &kvd::ProgramStartUp::finished, this,
                [&] { splashGoneAtTheEnd = !splash || !splash->isVisible(); });
        // The file is rewritten after run() returned but before the reveal ends. A final count of
        // 3 rather than 2 shows the file is read only once the logo is shown.
        fixture.writeClients({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});

        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(steps.size(), 1 + kvd::AboutWindow::HoldSteps);
        // A lower bound on elapsed time shows the hold steps wait on the timing given rather than
        // firing back to back. The measured value is printed on failure.
        QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(splashGoneAtTheEnd);
        QCOMPARE(fixture.state.store.count(), 3);
    }

    void failedLoadBehindTheSplashEndsStartUp()
    {
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann")});
        kvd::ProgramStartUp startUp(fixture.state, m_devices->folders, kvdtest::QuickSplash);
        QSignalSpy finished(&startUp, &kvd::ProgramStartUp::finished);

        startUp.run();
        QVERIFY(shownSplash());
        // Deleting the data folder while the splash still reveals makes the deferred load fail.
        // Start-up must then end with finished(false), a single error box and no splash left.
        QVERIFY(QDir(fixture.dataDir()).removeRecursively());

        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Error ")), qPrintable(shown[0].text));
        QVERIFY(!shownSplash());
    }

    // Part of a record at the end, less or more than half of one, is no client and is named.
    void damagedClientFileIsShownWithAWarning_data()
    {
        QTest::addColumn<int>("partBytes");
        // Both sizes leave a partial record at the end of the file, and the warning must name the
        // exact leftover byte count.
        QTest::newRow("100 bytes") << 100;
        QTest::newRow("200 bytes") << 200;
    }
    void damagedClientFileIsShownWithAWarning()
    {
        QFETCH(int, partBytes);
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann"), QStringLiteral("Bob")});
        QFile file(fixture.clientFile());
        // Sets the file to 253 + partBytes bytes. The test expects one whole client from it and
        // partBytes bytes left over.
        QVERIFY(file.resize(253 + partBytes));
        // Kept to show that start-up only reads the damaged file: its bytes must be identical
        // afterwards.
        const QByteArray before = kvdtest::readFile(fixture.clientFile());
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ready);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Client File Damaged"));
        QVERIFY2(shown[0].text.contains(
                     QStringLiteral("ends with %1 bytes that are not a whole client record; they are not "
                                    "shown as a client.")
                         .arg(partBytes)),
                 qPrintable(shown[0].text));
        QCOMPARE(fixture.state.store.count(), 1);
        QCOMPARE(kvdtest::readFile(fixture.clientFile()), before);
    }

    void missingDatabaseOffersRetryThenEnds()
    {
        kvdtest::ProgramFixture fixture;
        // With this database gone, start-up cannot open its data. The preset Ok retries and meets
        // the same prompt again, and Cancel then ends start-up, hence two boxes.
        QFile::remove(fixture.programFile("scndclnt.mdb"));
        MessageBox::presetAnswers({MessageBox::Ok, MessageBox::Cancel});
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ended);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Data Disk Error"));
        QCOMPARE(shown[0].text,
                 QStringLiteral("Data disk not found!\n\nInsert data disk in drive A to continue."));
        QCOMPARE(shown[0].icon, MessageBox::Critical);
        QCOMPARE(shown[0].buttons, MessageBox::Buttons(MessageBox::Ok | MessageBox::Cancel));
        // The retry must not create a database in its place.
        QVERIFY(!QFile::exists(fixture.programFile("scndclnt.mdb")));
    }

    void databaseHeldElsewhereIsRefused()
    {
        kvdtest::ProgramFixture fixture;
        {
            // A second SQLite connection in this process holds KVD32B.MDB under an exclusive
            // transaction, so start-up cannot use the file.
            auto holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(fixture.programFile("KVD32B.MDB"));
            QVERIFY(holder.open());
            QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE"));
            // One Cancel ends start-up at the first Data Disk Error prompt.
            MessageBox::presetAnswers({MessageBox::Cancel});
            kvd::MainWindow window(fixture.state, m_devices->devices());
            QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ended);
            QCOMPARE(MessageBox::takeShown().value(0).title, QStringLiteral("Data Disk Error"));
            // The transaction ends and the connection closes inside the block, so the QSqlDatabase
            // handle is gone before removeDatabase drops the named connection.
            QSqlQuery(holder).exec(QStringLiteral("COMMIT"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    void missingDataFolderAnsweredNoEndsTheProgram_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("folder that does not exist") << false;
        QTest::newRow("empty FilePath, not the program folder") << true;
    }

    void missingDataFolderAnsweredNoEndsTheProgram()
    {
        QFETCH(bool, empty);
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann")});
        // A client file also sits in the program folder. If an empty FilePath fell back to that
        // folder, clients would be found and nothing asked; the single prompt shows this does not
        // happen.
        QVERIFY(QFile::copy(fixture.clientFile(), fixture.programFile("DATA401.KVD")));
        const QString missing = empty ? QString() : fixture.root.filePath(QStringLiteral("nowhere"));
        // In the empty row the ini holds FilePath= with no value, and the prompt then names an
        // empty drive.
        fixture.writeIni(QStringLiteral("[Path]\r\nFilePath=%1\r\n").arg(missing));
        // No ends the program at the first prompt, so the main window is never shown.
        MessageBox::presetAnswers({MessageBox::No});
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ended);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("No test information found on drive %1, would you like to try "
                                               "another drive?")
                                    .arg(missing));
        QCOMPARE(shown[0].buttons, MessageBox::Buttons(MessageBox::Yes | MessageBox::No));
        QVERIFY(!window.isVisible());
    }

    void missingDataFolderAnsweredYesAsksForAnother()
    {
        kvdtest::ProgramFixture fixture;
        fixture.writeClients({QStringLiteral("Ann")});
        fixture.writeIni(
            QStringLiteral("[Path]\r\nFilePath=%1\r\n").arg(fixture.root.filePath(QStringLiteral("x"))));
        MessageBox::presetAnswers({MessageBox::Yes});
        // The folder double answers the Browse click with the real data folder.
        m_devices->folders.answers = {fixture.dataDir()};
        // Runs when the drive-select dialog opens modally: Browse takes the folder given above,
        // and Done accepts it.
        kvdtest::whenModalShown([](QWidget* dialog) {
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmDriveSelect"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdBrowse")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdDone")), Qt::LeftButton);
        });
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ready);

        QCOMPARE(fixture.state.store.count(), 1);
        // The chosen folder must be written back to kvd.ini.
        QVERIFY(fixture.ini().contains(QStringLiteral("FilePath=%1").arg(fixture.dataDir())));
    }

    void writeProtectedDataFolderOffersRetry()
    {
        kvdtest::ProgramFixture fixture;
        // Ordinary permissions do not stop root from writing, so the folder is made immutable
        // instead. Without that attribute the case is skipped.
        if (!kvdtest::setImmutable(fixture.dataDir(), true))
            QSKIP("the immutable attribute is not available here to write-protect a folder for root");
        // Clears the attribute on every exit path, including a failed QCOMPARE, so the fixture can
        // still delete the folder.
        const auto unprotect = qScopeGuard([&] { kvdtest::setImmutable(fixture.dataDir(), false); });
        // The two boxes shown take Ok and Cancel in that order; the second box is the
        // write-protected prompt.
        MessageBox::presetAnswers({MessageBox::Ok, MessageBox::Cancel});
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ended);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].title, QStringLiteral("Data Disk Error"));
        QCOMPARE(shown[1].text, QStringLiteral("Data disk write protected!\n\n"
                                               "Set the data disk to writable and replace in drive."));
        // No client file may be created in the protected folder.
        QVERIFY(!QFile::exists(fixture.clientFile()));
    }

    void savedOptionsAreApplied_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("numLock");
        QTest::addColumn<bool>("printDos");
        // With no settings section, both options are expected to be on.
        QTest::newRow("no settings section") << QString() << true << true;
        // Names match whatever their case and spacing, and values are trimmed. Only the word True
        // counts as on, so "numlock = true" reads as false and "PRINTDOS=  True  " as true.
        QTest::newRow("lower-case true is false")
            << QStringLiteral("numlock = true\r\nPRINTDOS=  True  \r\n") << false << true;
        QTest::newRow("False") << QStringLiteral("NumLock=False\r\nPrintDOS=False\r\n") << false << false;
    }

    void savedOptionsAreApplied()
    {
        QFETCH(QString, settings);
        QFETCH(bool, numLock);
        QFETCH(bool, printDos);
        kvdtest::ProgramFixture fixture;
        // Lower-case section and key names, with spaces around the path, check that the data
        // folder is still found.
        fixture.writeIni(QStringLiteral("[path]\r\n  filepath =  %1  \r\n[settings]\r\n%2")
                             .arg(fixture.dataDir(), settings));
        kvd::MainWindow window(fixture.state, m_devices->devices());

        QCOMPARE(kvdtest::runStartUp(window, fixture.state, m_devices->folders), kvdtest::StartUp::Ready);

        QCOMPARE(window.numLockChoice(), numLock);
        QCOMPARE(fixture.state.PrintDOS, printDos);
        // The menu check marks must agree with the loaded values, not only the stored state.
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"))->isChecked(), numLock);
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnuOptionsPrintDOS"))->isChecked(), printDos);
    }

    void secondCopyIsToldWhyItDoesNotStart_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("firstAnswers");
        QTest::addColumn<QString>("message");
        // Only the primary row claims the folder. When an earlier copy comes to the front, the new
        // one quits without a box; only an unanswered request or a failed check shows one.
        QTest::newRow("first copy") << true << QString() << false << QString();
        QTest::newRow("first copy comes to the front") << false << QString() << true << QString();
        QTest::newRow("first copy does not answer")
            << false << QString() << false
            << QStringLiteral("already running on this program folder, but it does not answer");
        QTest::newRow("no private runtime folder")
            << false << QStringLiteral("The runtime folder /tmp is not private to this user.") << false
            << QStringLiteral(
                   "cannot check whether it is already running:\nThe runtime folder /tmp is not private");
    }

    void secondCopyIsToldWhyItDoesNotStart()
    {
        QFETCH(bool, primary);
        QFETCH(QString, problem);
        QFETCH(bool, firstAnswers);
        QFETCH(QString, message);
        FakeInstanceGuard guard(primary, problem, firstAnswers);

        // claimProgramFolder returns true exactly when this copy became primary, in every row.
        QCOMPARE(kvd::claimProgramFolder(guard), primary);

        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(shown[0].title, QStringLiteral("Norvane"));
            QVERIFY2(shown[0].text.contains(message), qPrintable(shown[0].text));
        }
    }

    // The title bar shows a window's caption alone: with a display name set, Qt would append it to every
    // caption ("Entry Method — Norvane").
    void titleBarsShowTheCaptionAlone()
    {
        kvd::configureApplication();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void secondCopyHandsOverAndEnds()
    {
        kvdtest::ProgramFixture fixture;
        // This process takes the primary role for the fixture's program folder for real, then
        // launches the built program on the same folder as a second copy.
        kvd::LocalInstanceGuard firstCopy(fixture.programDir());
        QVERIFY(firstCopy.becomePrimary());
        QSignalSpy asked(&firstCopy, &kvd::InstanceGuard::showRequested);

        const QString binDir = qEnvironmentVariable("KVD_TEST_BIN_DIR");
        if (binDir.isEmpty())
            QSKIP("KVD_TEST_BIN_DIR (set by ctest) names the folder of the kvd program");
        QProcess secondCopy;
        QSignalSpy finished(&secondCopy, &QProcess::finished);
        secondCopy.start(binDir + QStringLiteral("/kvd"),
                         {QStringLiteral("--program-dir"), fixture.programDir()});
        QVERIFY(finished.wait(10000)); // this copy keeps answering meanwhile

        QCOMPARE(secondCopy.exitCode(), 0);
        // The show request can be delivered through the event loop after the process has already
        // exited, so the count is polled.
        QTRY_COMPARE(asked.size(), 1);
        // No client file means the second copy handed over and exited without starting up on the
        // folder.
        QVERIFY(!QFile::exists(fixture.clientFile()));
    }

    // Help and version answer on standard output with status 0, before any window and without a display;
    // every command of kvd-cli has its own help naming each of its options.
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected"); // the first is the start of the output
        QTest::newRow("kvd --help") << u"kvd"_s << QStringList{u"--help"_s}
                                    << QStringList{u"Usage: kvd [OPTIONS]"_s, u"KVD_PROGRAM_DIR"_s};
        QTest::newRow("kvd --version")
            << u"kvd"_s << QStringList{u"--version"_s} << QStringList{u"kvd 4.01\n"_s};
        QTest::newRow("kvd-cli --help")
            << u"kvd-cli"_s << QStringList{u"--help"_s}
            << QStringList{u"Usage: kvd-cli COMMAND [OPTIONS]"_s,
                           u"  report            Score clients and write, print or render their reports.\n"_s,
                           u"  read-sheet        "_s, u"  create-databases  "_s};
        QTest::newRow("kvd-cli --version")
            << u"kvd-cli"_s << QStringList{u"--version"_s} << QStringList{u"kvd-cli 4.01\n"_s};
        QTest::newRow("kvd-cli report --help") << u"kvd-cli"_s << QStringList{u"report"_s, u"--help"_s}
                                               << QStringList{u"Usage: kvd-cli report --program-dir P"_s,
                                                              u"  --record N\n"_s,
                                                              u"  --all\n"_s,
                                                              u"  --summary\n"_s,
                                                              u"  --print\n"_s,
                                                              u"  --pdf FILE\n"_s,
                                                              u"  --paper letter|a4\n"_s};
        // Help still answers after --program-dir x, a folder this case never creates.
        QTest::newRow("kvd-cli export --help")
            << u"kvd-cli"_s << QStringList{u"export"_s, u"--program-dir"_s, u"x"_s, u"--help"_s}
            << QStringList{u"Usage: kvd-cli export"_s, u"  --csv FILE\n"_s, u"  --raw\n"_s};
        QTest::newRow("kvd-cli answer-sheet --help")
            << u"kvd-cli"_s << QStringList{u"answer-sheet"_s, u"--help"_s}
            << QStringList{u"Usage: kvd-cli answer-sheet"_s, u"  --pdf FILE\n"_s};
    }
    void helpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        const QString binDir = qEnvironmentVariable("KVD_TEST_BIN_DIR");
        if (binDir.isEmpty())
            QSKIP("KVD_TEST_BIN_DIR (set by ctest) names the folder of the kvd program");
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Display variables are removed so the answers have to come without any display
        // connection.
        for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        run.setProcessEnvironment(environment);
        run.start(binDir + u'/' + program, arguments);
        QVERIFY(run.waitForFinished(30000));
        const QString output = QString::fromUtf8(run.readAllStandardOutput());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        // Standard error is printed if the exit code is not zero.
        QVERIFY2(run.exitCode() == 0, qPrintable(QString::fromUtf8(run.readAllStandardError())));
        // The first expected string must begin the output; every string, the first included, must
        // appear somewhere in it.
        QVERIFY2(output.startsWith(expected.first()), qPrintable(output));
        for (const QString& part : expected)
            QVERIFY2(output.contains(part), qPrintable(part + u" in:\n"_s + output));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
