/*
 * Tests DriveSelectDialog with a ScriptedFolderPicker that answers each Browse click from its
 * answers list and records the folder each browse started at. MessageBox runs in test mode, so
 * help text is collected with takeShown instead of waiting for a click. initTestCase creates the
 * subfolders first and second once. cleanup resets the picker and the recorded boxes after each
 * test so that no answers leak into the next. The last test calls the static isDataVolume directly
 * with file system types and mount roots, with no window.
 */
#include "ScriptedFolderPicker.h"
#include "app/DriveSelectDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kvd::DriveSelectDialog;
using kvd::MessageBox;

class TestDriveSelectDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void layoutAndFirstFocus();
    void closingReportsTheChoice_data();
    void closingReportsTheChoice();
    void browseAddsAndSelectsFolder();
    void cancelledBrowseChangesNothing();
    void movingInTheListStoresTheFolder();
    void helpShowsThreeLines();
    void onlyRealFileSystemsAreOffered_data();
    void onlyRealFileSystemsAreOffered();

private:
    static QComboBox* list(DriveSelectDialog& dialog)
    {
        return dialog.findChild<QComboBox*>(QStringLiteral("drDrive"));
    }
    static QPushButton* button(DriveSelectDialog& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }
    // Each browse takes the next path; with an empty list, Browse acts as cancelled, as
    // cancelledBrowseChangesNothing relies on.
    void pickFolders(const QStringList& folders) { m_folders.answers = folders; }

    QTemporaryDir m_dir;
    kvdtest::ScriptedFolderPicker m_folders;
};

void TestDriveSelectDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("first"));
    QDir(m_dir.path()).mkpath(QStringLiteral("second"));
    MessageBox::setTestMode(true);
}

void TestDriveSelectDialog::cleanup()
{
    // Assigning an empty picker clears both its answers and its recorded start folders.
    m_folders = {};
    MessageBox::resetTestState();
}

void TestDriveSelectDialog::layoutAndFirstFocus()
{
    DriveSelectDialog dialog(m_folders);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmDriveSelect"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Drive"));
    auto* label = dialog.findChild<QLabel*>();
    QCOMPARE(label->text(),
             QStringLiteral(" Choose the drive associated with the data disk. (Usually A: or F:)"));
    // The text starts with a space, which is compared exactly.
    QCOMPARE(label->buddy(), list(dialog));
    QCOMPARE(button(dialog, "cmdBrowse")->text(), QStringLiteral("Browse..."));
    QCOMPARE(button(dialog, "cmdDone")->text(), QStringLiteral("Done"));
    QVERIFY(button(dialog, "cmdhelp"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The list, not a button, takes the focus when the dialog is first shown.
    QCOMPARE(QApplication::focusWidget(), list(dialog));
}

void TestDriveSelectDialog::closingReportsTheChoice_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    const QString current = m_dir.filePath(QStringLiteral("first"));
    QTest::newRow("nothing picked, Done") << QString() << QStringLiteral("done") << QString();
    QTest::newRow("nothing picked, Escape") << QString() << QStringLiteral("escape") << QString();
    QTest::newRow("current folder, Done") << current << QStringLiteral("done") << current;
    QTest::newRow("current folder, Escape") << current << QStringLiteral("escape") << current;
    QTest::newRow("current folder, Enter on list") << current << QStringLiteral("enter") << current;
    // A path ending in a separator is reported without it.
    QTest::newRow("trailing slash dropped") << current + u'/' << QStringLiteral("done") << current;
}

void TestDriveSelectDialog::closingReportsTheChoice()
{
    QFETCH(QString, current);
    QFETCH(QString, how);
    QFETCH(QString, expected);

    DriveSelectDialog dialog(m_folders, nullptr, current);
    // A zero delay runs the action once exec has entered its event loop, since exec blocks the
    // test.
    QTimer::singleShot(0, &dialog, [&] {
        if (how == u"done")
            QTest::mouseClick(button(dialog, "cmdDone"), Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(list(dialog), Qt::Key_Escape);
        else
            QTest::keyClick(list(dialog), Qt::Key_Return);
    });
    QTimer::singleShot(3000, &dialog, [&dialog] { dialog.done(-1); }); // safety net
    // Done, Escape and Enter on the list all accept the dialog. Escape does not reject it, so the
    // choice is reported in every case.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.selectedDrive(), expected);
    // The selection is also exposed as the selectedDrive property, which must match the getter.
    QCOMPARE(dialog.property("selectedDrive").toString(), expected);
}

void TestDriveSelectDialog::browseAddsAndSelectsFolder()
{
    const QString first = m_dir.filePath(QStringLiteral("first"));
    // The second answer is the same folder with a trailing separator, which must match the first
    // once that separator is dropped.
    pickFolders({first, first + u'/'});
    DriveSelectDialog dialog(m_folders);
    dialog.show();
    // Counted after show, so any entries the dialog lists by itself form the baseline.
    const int before = list(dialog)->count();

    QTest::mouseClick(button(dialog, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(dialog.selectedDrive(), first);
    QCOMPARE(list(dialog)->count(), before + 1);
    QCOMPARE(list(dialog)->currentData().toString(), first);

    // The same folder again is selected, not listed twice.
    QTest::keyClick(button(dialog, "cmdBrowse"), Qt::Key_Space);
    QCOMPARE(list(dialog)->count(), before + 1);
    QCOMPARE(dialog.selectedDrive(), first);
    // The folder dialog opens on the chosen folder, or on the home folder while there is none.
    QCOMPARE(m_folders.startFolders, (QStringList{QDir::homePath(), first}));
}

void TestDriveSelectDialog::cancelledBrowseChangesNothing()
{
    const QString first = m_dir.filePath(QStringLiteral("first"));
    // With no answers the browse returns nothing, and the dialog keeps the folder it started with.
    pickFolders({});
    DriveSelectDialog dialog(m_folders, nullptr, first);
    dialog.show();
    const int before = list(dialog)->count();
    QTest::mouseClick(button(dialog, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(list(dialog)->count(), before);
    QCOMPARE(dialog.selectedDrive(), first);
}

void TestDriveSelectDialog::movingInTheListStoresTheFolder()
{
    const QString first = m_dir.filePath(QStringLiteral("first"));
    const QString second = m_dir.filePath(QStringLiteral("second"));
    pickFolders({first, second});
    DriveSelectDialog dialog(m_folders);
    dialog.show();
    // Two browses add first and then second, leaving second selected.
    QTest::mouseClick(button(dialog, "cmdBrowse"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(dialog.selectedDrive(), second);

    list(dialog)->setFocus();
    // Up moves to the entry above, which is first because it was added earlier. The selection
    // follows the list at once, without Done.
    QTest::keyClick(list(dialog), Qt::Key_Up);
    QCOMPARE(dialog.selectedDrive(), first);
    QTest::keyClick(list(dialog), Qt::Key_Down);
    QCOMPARE(dialog.selectedDrive(), second);
}

void TestDriveSelectDialog::helpShowsThreeLines()
{
    DriveSelectDialog dialog(m_folders);
    dialog.show();
    QTest::mouseClick(button(dialog, "cmdhelp"), Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("Use the dropdown box to select the drive that the floppy data \n"
                            "diskette or USB Flash Drive is in. Floppy drives are usually A: or\n"
                            "B: and USB drives are usually F: or G:"));
    QCOMPARE(shown.first().icon, MessageBox::Information);
    QCOMPARE(shown.first().buttons, MessageBox::Buttons(MessageBox::Ok));
    // The help box does not close the dialog, and with no start folder nothing is selected.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.selectedDrive().isEmpty());
}

void TestDriveSelectDialog::onlyRealFileSystemsAreOffered_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("offered");
    // Both the type and the mount point decide: vfat is offered under /media but not at /boot/efi,
    // and ext4 at / but not under /run/user, while / on overlay is refused.
    QTest::newRow("root disk") << QByteArray("ext4") << QStringLiteral("/") << true;
    QTest::newRow("USB stick") << QByteArray("vfat") << QStringLiteral("/media/user/STICK") << true;
    QTest::newRow("USB stick, run/media")
        << QByteArray("exfat") << QStringLiteral("/run/media/u/KEY") << true;
    QTest::newRow("NTFS disk under /mnt") << QByteArray("fuseblk") << QStringLiteral("/mnt/data") << true;
    QTest::newRow("network share") << QByteArray("cifs") << QStringLiteral("/srv/share") << true;
    QTest::newRow("proc") << QByteArray("proc") << QStringLiteral("/proc") << false;
    QTest::newRow("tmpfs") << QByteArray("tmpfs") << QStringLiteral("/tmp") << false;
    QTest::newRow("container root") << QByteArray("overlay") << QStringLiteral("/") << false;
    QTest::newRow("snap package") << QByteArray("squashfs") << QStringLiteral("/snap/core/1") << false;
    QTest::newRow("boot partition") << QByteArray("vfat") << QStringLiteral("/boot/efi") << false;
    QTest::newRow("runtime folder") << QByteArray("ext4") << QStringLiteral("/run/user/0") << false;
    // An empty type is refused whatever the root.
    QTest::newRow("no type") << QByteArray() << QStringLiteral("/x") << false;
}

void TestDriveSelectDialog::onlyRealFileSystemsAreOffered()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, root);
    QFETCH(bool, offered);
    // isDataVolume is static, so no dialog is built for these rows.
    QCOMPARE(DriveSelectDialog::isDataVolume(type, root), offered);
}

QTEST_MAIN(TestDriveSelectDialog)
#include "tst_driveselectdialog.moc"
