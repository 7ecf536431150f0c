// Deleting the clients' names (and inmate numbers): what each record keeps, that nothing of a name is left
// in the client file or the program folder, and what happens when the client file cannot be written.

#include "SupervisorFixture.h"
#include "supervisor/DelNames.h"

#include <QRandomGenerator>

#include <cerrno>

using namespace kvdtest;
using kvd::ClientRecord;
using kvd::Field;
using kvd::MessageBox;

namespace {

const QStringList Names = {QStringLiteral("Zachary Quill"), QStringLiteral("Lee"),
                           QStringLiteral("O'Hara, Maeve J.")};

// The bytes of a record outside the name, the inmate number and the deletion flag.
QByteArray otherFields(const ClientRecord& record)
{
    ClientRecord copy = record;
    copy.set(Field::Name, QString());
    copy.set(Field::IDNumber, QString());
    copy.set(Field::DeleteFlag, QString());
    return copy.bytes();
}

bool isDeletedText(const QString& now, const QString& before)
{
    if (now.size() != before.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const bool space = before.at(i) == u' ';
        if (space != (now.at(i) == u' '))
            return false;
        if (!space && !kvd::DeletedNameLetters.contains(now.at(i)))
            return false;
    }
    return true;
}

} // namespace

class TestDelNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every character but the space is replaced by a letter; the width and the spaces stay.
    void scrambleKeepsWidthAndSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Lee and 22 spaces") << QStringLiteral("Lee") + QString(22, u' ');
        QTest::newRow("spaces inside") << QStringLiteral("O'Hara, Maeve J.  ");
        QTest::newRow("digits and signs") << QStringLiteral("A-1234/77 ");
        QTest::newRow("only spaces") << QString(11, u' ');
    }
    void scrambleKeepsWidthAndSpaces()
    {
        QFETCH(QString, text);
        QRandomGenerator random(7);
        const QString scrambled = kvd::scrambleText(text, random);
        QVERIFY2(isDeletedText(scrambled, text), qPrintable(scrambled));
        // The replacement letters do not follow from the characters: the same text gives another result.
        if (text.trimmed().size() > 8)
            QVERIFY(kvd::scrambleText(text, random) != scrambled);
    }

    // A record already marked deleted is skipped; the others are written once, with the name (and the
    // number while "Also delete ID Number" is ticked) replaced and the flag set. The second run changes no
    // byte.
    void deletingTwiceChangesEachRecordOnce_data()
    {
        QTest::addColumn<bool>("alsoNumbers");
        QTest::newRow("name and number") << true;
        QTest::newRow("name only") << false;
    }
    void deletingTwiceChangesEachRecordOnce()
    {
        QFETCH(bool, alsoNumbers);
        SupervisorFixture f;
        QList<ClientRecord> clients = reportedClients(Names);
        clients[1].set(Field::DeleteFlag, QStringLiteral("1"));
        QVERIFY(f.load(clients));
        f.store.CurrentRecord = 2;
        const QByteArray before = f.clientFileContent();

        const kvd::NameDeletion first = kvd::deleteClientNames(f.store, f.programDir(), alsoNumbers);
        QCOMPARE(first.deleted, 2);
        QCOMPARE(first.failedRecord, 0);
        QCOMPARE(f.store.CurrentRecord, 2);
        const QByteArray afterFirst = f.clientFileContent();
        QCOMPARE(afterFirst.size(), before.size());
        QCOMPARE(recordOf(afterFirst, 2), recordOf(before, 2));
        for (int n : {1, 3}) {
            const ClientRecord old = ClientRecord::fromBytes(recordOf(before, n));
            const ClientRecord now = ClientRecord::fromBytes(recordOf(afterFirst, n));
            QVERIFY(isDeletedText(now.get(Field::Name), old.get(Field::Name)));
            QVERIFY(now.get(Field::Name) != old.get(Field::Name));
            if (alsoNumbers)
                QVERIFY(isDeletedText(now.get(Field::IDNumber), old.get(Field::IDNumber)));
            else
                QCOMPARE(now.get(Field::IDNumber), old.get(Field::IDNumber));
            QCOMPARE(now.deleteFlag(), 1);
            QCOMPARE(otherFields(now), otherFields(old));
            QCOMPARE(f.store.slot(n), now);
        }

        const kvd::NameDeletion second = kvd::deleteClientNames(f.store, f.programDir(), true);
        QCOMPARE(second.deleted, 0);
        QCOMPARE(f.clientFileContent(), afterFirst);
    }

    // After printing every report, no name or inmate number is left anywhere in the client file or the
    // program folder: the report file and the numbered copies (and what an interrupted write left of one)
    // are removed, the program's other files stay.
    void noByteOfAnOldNameIsLeft()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names));
        QCOMPARE(kvd::PrintClientReports(nullptr, f.setup(), {1, 2, 3}), 3);
        writeFile(f.programFile(QStringLiteral(".REPORT.PRN.a1B2c3")), readFile(f.reportFile()));
        writeFile(f.programFile(QStringLiteral("report.prn")), readFile(f.reportFile()));
        QStringList secrets = Names;
        for (int i = 1; i <= 3; ++i)
            secrets.append(QStringLiteral("ID-%1").arg(i));
        const auto holdsASecret = [&secrets](const QString& path) {
            const QByteArray bytes = readFile(path);
            for (const QString& secret : secrets) {
                if (bytes.contains(secret.toLatin1()))
                    return true;
            }
            return false;
        };
        QVERIFY(holdsASecret(f.clientFile()));
        QVERIFY(holdsASecret(kvd::reportCopyPath(f.programDir(), 3)));

        MessageBox::presetAnswers({MessageBox::Yes});
        kvd::DelNames(nullptr, f.store, f.programDir(), true);

        for (const QString& path : f.allFiles())
            QVERIFY2(!holdsASecret(path), qPrintable(path));
        for (const QString& gone :
             {QStringLiteral("REPORT.PRN"), QStringLiteral("report.prn"),
              QStringLiteral(".REPORT.PRN.a1B2c3"), QStringLiteral("temp1"), QStringLiteral("temp3")})
            QVERIFY2(!QFile::exists(f.programFile(gone)), qPrintable(gone));
        QVERIFY(QFile::exists(f.programFile(QStringLiteral("KVDB.TXT"))));
        QVERIFY(QFile::exists(f.programFile(QStringLiteral("KVDRPT.TXT"))));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("Process complete. Press Enter to continue."));
        QCOMPARE(shown[1].icon, MessageBox::NoIcon);
        QCOMPARE(shown[1].buttons, MessageBox::Buttons(MessageBox::Ok));
    }

    // Only Yes deletes; the warning is shown as it always has been.
    void confirmationGuardsTheDeletion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(MessageBox::No);
        QTest::newRow("escape") << int(MessageBox::NoButton); // no preset: the box answers No
    }
    void confirmationGuardsTheDeletion()
    {
        QFETCH(int, answer);
        SupervisorFixture f;
        QVERIFY(f.load(Names));
        QCOMPARE(kvd::PrintClientReports(nullptr, f.setup(), {1}), 1);
        const QStringList files = f.allFiles();
        const QByteArray before = f.clientFileContent();
        if (answer != MessageBox::NoButton)
            MessageBox::presetAnswers({MessageBox::Button(answer)});

        kvd::DelNames(nullptr, f.store, f.programDir(), true);

        QCOMPARE(f.clientFileContent(), before);
        QCOMPARE(f.allFiles(), files);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("WARNING!"));
        QCOMPARE(shown[0].icon, MessageBox::Critical);
        QCOMPARE(shown[0].buttons, MessageBox::Yes | MessageBox::No);
        QCOMPARE(
            shown[0].text,
            QStringLiteral("You are about to delete the Inmate Name and Number from all tests on this "
                           "diskette. This should not be done until you have printed all reports and are "
                           "finished with this diskette and ready to return it.\n\nAre you SURE you want "
                           "to delete Inmate Names and Numbers ?"));
    }

    // The client file fails while the second record is written: the first keeps its deletion, the second and
    // third keep their names on disk and in the store, and the message says so.
    void writeFailureStopsTheDeletion()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names));
        const QByteArray before = f.clientFileContent();
        int writes = 0;
        f.store.setFileCalls({[&writes](int fd, const void* bytes, size_t size, off_t offset) -> ssize_t {
                                  if (++writes == 2) {
                                      errno = EIO;
                                      return -1;
                                  }
                                  return ::pwrite(fd, bytes, size, offset);
                              },
                              {}});
        MessageBox::presetAnswers({MessageBox::Yes});

        kvd::DelNames(nullptr, f.store, f.programDir(), true);

        const QByteArray after = f.clientFileContent();
        QCOMPARE(ClientRecord::fromBytes(recordOf(after, 1)).deleteFlag(), 1);
        QCOMPARE(recordOf(after, 2), recordOf(before, 2));
        QCOMPARE(recordOf(after, 3), recordOf(before, 3));
        QCOMPARE(f.store.slot(2).bytes(), recordOf(before, 2));
        QCOMPARE(f.store.slot(3).bytes(), recordOf(before, 3));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].title, QStringLiteral("Delete Names"));
        QCOMPARE(shown[1].icon, MessageBox::Critical);
        QVERIFY2(shown[1].text.contains(QStringLiteral("Error 57:")), qPrintable(shown[1].text));
        QVERIFY2(shown[1].text.contains(
                     QStringLiteral("Client 2 and the clients after it were left as they were.")),
                 qPrintable(shown[1].text));

        // Once the disk can be written again, a second run finishes the work.
        f.store.setFileCalls({});
        MessageBox::presetAnswers({MessageBox::Yes});
        kvd::DelNames(nullptr, f.store, f.programDir(), true);
        const QByteArray finished = f.clientFileContent();
        QCOMPARE(recordOf(finished, 1), recordOf(after, 1));
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(ClientRecord::fromBytes(recordOf(finished, n)).deleteFlag(), 1);
    }
};

QTEST_MAIN(TestDelNames)
#include "tst_delnames.moc"
