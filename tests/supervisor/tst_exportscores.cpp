// "Export scores..." in the Reports tab of the supervisor options: the secret code, the save dialog, the CSV
// file with deleted names as they now stand, and the message that tells how it went.

#include "CsvReading.h"
#include "SupervisorFixture.h"
#include "supervisor/DelNames.h"

using namespace kvdtest;
using kvd::MessageBox;
using kvd::SupervisorOptionsWindow;

namespace {

// A marker in the data rows, never a real answer: as a code it cancels the secret-code prompt, and
// as a folder it leaves the save dialog with no answer. Its path under the root never exists, so
// no CSV is found there.
const QString Cancel = QStringLiteral("<cancel>");

// Looks the button up by object name anywhere under the window, so the same helper serves the
// options window reached through the script.
QPushButton* exportButton(QWidget* window)
{
    return window->findChild<QPushButton*>(QStringLiteral("cmdExportScores"));
}

} // namespace

class TestExportScores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives what is typed at the prompt, where the save dialog answers and which message
    // box, if any, is expected. The lowercase "k" row still reaches the dialog, as its one caption
    // shows.
    void exportFromTheReportsTab_data()
    {
        QTest::addColumn<QString>("code");   // typed at the prompt, or Cancel
        QTest::addColumn<QString>("folder"); // where the dialog's answer lies (under the fixture's root), or
                                             // Cancel
        QTest::addColumn<int>("icon");       // of the message shown, -1 for none
        QTest::newRow("exported") << QStringLiteral("K") << QStringLiteral("out")
                                  << int(MessageBox::Information);
        QTest::newRow("code cancelled") << Cancel << QStringLiteral("out") << -1;
        QTest::newRow("dialog cancelled") << QStringLiteral("k") << Cancel << -1;
        QTest::newRow("on the data disk")
            << QStringLiteral("K") << QStringLiteral("data") << int(MessageBox::Exclamation);
    }
    void exportFromTheReportsTab()
    {
        QFETCH(QString, code);
        QFETCH(QString, folder);
        QFETCH(int, icon);
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{QStringLiteral("Ann Able"), QStringLiteral("Bob Baker")}));
        // The names are deleted before exporting, so the CSV must carry the scrambled names the
        // store now holds; both records count as deleted.
        const kvd::NameDeletion deletion = kvd::deleteClientNames(f.store, f.places(), true);
        QCOMPARE(deletion.deleted, 2);
        // Only "out" is created here; the "data" row saves beside the data disk and expects an
        // exclamation and no file.
        QDir().mkpath(f.root.filePath(QStringLiteral("out")));
        const QString csv = f.root.filePath(folder + QStringLiteral("/scores.csv"));
        // With no preset answer the fake save dialog returns nothing, which the export treats as a
        // cancel.
        if (folder != Cancel)
            f.saveFiles.answers = {csv};

        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        // Each step runs on the next modal widget in turn. The key click runs the export, whose
        // prompt the second step handles, and only then does GoToMainMenu close the options window
        // so exec returns.
        ModalScript script;
        script.then([](QWidget* modal) {
            QTest::keyClick(exportButton(modal), Qt::Key_Space);
            pressMenuButton(modal, SupervisorOptionsWindow::GoToMainMenu);
        });
        script.then([code](QWidget* prompt) {
            // Menu button 1 of the prompt takes its cancel path, so the save dialog is never
            // opened.
            if (code == Cancel)
                pressMenuButton(prompt, 1);
            else
                typeSecretCode(prompt, code);
        });
        options.exec();

        QVERIFY(script.finished());
        QVERIFY(script.unexpected().isEmpty());
        // The save dialog is opened only once the code is accepted.
        QCOMPARE(f.saveFiles.captions.size(), code == Cancel ? 0 : 1);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), icon < 0 ? 0 : 1);
        // Only a successful export (Information) leaves a file; the exclamation row writes none.
        QCOMPARE(QFile::exists(csv), icon == MessageBox::Information);
        if (icon < 0)
            return;
        QCOMPARE(shown[0].title, QStringLiteral("Export Scores"));
        QCOMPARE(int(shown[0].icon), icon);
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(csv)), qPrintable(shown[0].text));
        if (icon != MessageBox::Information)
            return;

        // Deleted names go out as the scrambled names the client file now holds.
        const auto rows = parseCsv(readFile(csv));
        QVERIFY(rows);
        const QList<QMap<QString, QString>> records = csvRecords(*rows);
        QCOMPARE(records.size(), 2);
        for (int n = 1; n <= 2; ++n) {
            // Values are compared with the trimmed fields, so the CSV holds no padding spaces.
            QCOMPARE(records[n - 1].value(QStringLiteral("Name")),
                     f.store.client(n).trimmed(kvd::Field::Name));
            QCOMPARE(records[n - 1].value(QStringLiteral("Inmate Number")),
                     f.store.client(n).trimmed(kvd::Field::IDNumber));
            QVERIFY(!records[n - 1].value(QStringLiteral("Name")).contains(QStringLiteral("Able")));
            QCOMPARE(records[n - 1].value(QStringLiteral("Validity")), QStringLiteral("Valid"));
        }
    }

    void emptyDataDiskIsTold()
    {
        SupervisorFixture f;
        QVERIFY(f.load(QStringList{}));
        SupervisorOptionsWindow options(f.store, 1, f.places(), f.devices(), f.secretCode(), {});
        ModalScript script;
        script.then([](QWidget* modal) {
            QTest::keyClick(exportButton(modal), Qt::Key_Space);
            pressMenuButton(modal, SupervisorOptionsWindow::GoToMainMenu);
        });
        options.exec();
        // With no clients the prompt never appears: the options window is the only modal seen, and
        // only the message box is shown.
        QCOMPARE(script.seen(), QStringList{QStringLiteral("frmSupervisorOptions")});
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Export Scores"));
        QVERIFY(f.saveFiles.captions.isEmpty());
    }
};

QTEST_MAIN(TestExportScores)
#include "tst_exportscores.moc"
