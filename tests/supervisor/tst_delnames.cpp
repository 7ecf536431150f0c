// Deleting the clients' names (and inmate numbers): what each record keeps, that nothing of a name is left
// in the client file or the program folder, and what happens when the client file cannot be written.

#include "SupervisorFixture.h"
#include "records/Schema.h"
#include "sheet/ScannedClient.h"
#include "supervisor/DelNames.h"

#include <QRandomGenerator>

#include <cerrno>

using namespace kvdtest;
using namespace Qt::StringLiterals;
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

    // A record already marked deleted keeps its name; the others are written once, with the name (and the
    // number while "Also delete ID Number" is ticked) replaced and the flag set. A ticked run also replaces
    // the numbers a run without it left, the marked record's too. A second ticked run changes no byte.
    void deletingTwiceChangesEachRecordOnce_data()
    {
        QTest::addColumn<bool>("alsoNumbers");
        QTest::newRow("name and number") << true;
        QTest::newRow("name only, then the numbers") << false;
    }
    void deletingTwiceChangesEachRecordOnce()
    {
        QFETCH(bool, alsoNumbers);
        SupervisorFixture f;
        QList<ClientRecord> clients = reportedClients(Names);
        clients[1].set(Field::DeleteFlag, QStringLiteral("1"));
        QVERIFY(f.load(clients));
        const QByteArray before = f.clientFileContent();

        const kvd::NameDeletion first = kvd::deleteClientNames(f.store, f.places(), alsoNumbers);
        QCOMPARE(first.deleted, alsoNumbers ? 3 : 2);
        QCOMPARE(first.failedRecord, 0);
        const QByteArray afterFirst = f.clientFileContent();
        QCOMPARE(afterFirst.size(), before.size());
        for (int n : {1, 2, 3}) {
            const ClientRecord old = ClientRecord::fromBytes(recordOf(before, n));
            const ClientRecord now = ClientRecord::fromBytes(recordOf(afterFirst, n));
            if (n == 2) {
                QCOMPARE(now.get(Field::Name), old.get(Field::Name));
            } else {
                QVERIFY(isDeletedText(now.get(Field::Name), old.get(Field::Name)));
                QVERIFY(now.get(Field::Name) != old.get(Field::Name));
            }
            if (alsoNumbers)
                QVERIFY(isDeletedText(now.get(Field::IDNumber), old.get(Field::IDNumber)));
            else
                QCOMPARE(now.get(Field::IDNumber), old.get(Field::IDNumber));
            QCOMPARE(now.deleteFlag(), 1);
            QCOMPARE(otherFields(now), otherFields(old));
            QCOMPARE(f.store.client(n), now);
        }

        const kvd::NameDeletion second = kvd::deleteClientNames(f.store, f.places(), true);
        QCOMPARE(second.deleted, alsoNumbers ? 0 : 3);
        const QByteArray afterSecond = f.clientFileContent();
        for (int n : {1, 2, 3}) {
            const ClientRecord old = ClientRecord::fromBytes(recordOf(afterFirst, n));
            const ClientRecord now = ClientRecord::fromBytes(recordOf(afterSecond, n));
            QCOMPARE(now.get(Field::Name), old.get(Field::Name));
            QVERIFY(isDeletedText(now.get(Field::IDNumber), old.get(Field::IDNumber)));
            QCOMPARE(now.get(Field::IDNumber) == old.get(Field::IDNumber), alsoNumbers);
        }
        QCOMPARE(kvd::deleteClientNames(f.store, f.places(), true).deleted, 0);
        QCOMPARE(f.clientFileContent(), afterSecond);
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
        kvd::DelNames(nullptr, f.store, f.places(), true);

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

    // Scanned answer sheets keep names too. The rows waiting for their review lose their names and numbers
    // and keep their answers; a finished row and a row whose client the client file holds as its storing note
    // says go; the staged images and the sheets read go, the sheets not yet read stay. While the program
    // still holds the staging database open, neither it nor its journal holds a byte of a name.
    void noTraceOfScannedSheets()
    {
        SupervisorFixture f;
        QVERIFY(f.load(Names));
        const QString staging = f.programFile(QStringLiteral("scndclnt.mdb"));
        QVERIFY(kvd::createScannedClientDatabase(staging).ok());
        kvd::Database db(QStringLiteral("tst-delnames-staging"));
        QVERIFY(db.open(staging).ok());
        QVERIFY(kvd::addReviewColumns(db).ok());
        const QString answers = QString(161, u'2');
        const QList<QList<std::pair<QString, QVariant>>> rows{
            {{u"DeleteFlag"_s, 0},
             {u"Name"_s, u"Wendy Staged"_s},
             {u"SSN"_s, u"555-12"_s},
             {u"Answers"_s, answers}},
            {{u"DeleteFlag"_s, 1}, {u"Name"_s, Names[1]}, {u"SSN"_s, u"ID-2"_s}},
            {{u"DeleteFlag"_s, 0},
             {u"Name"_s, Names[2]},
             {u"SSN"_s, u"ID-3"_s},
             {u"StoringRecord"_s, 3},
             {u"StoringClient"_s, f.store.client(3).bytes()}}};
        kvd::Recordset table;
        QVERIFY(db.openRecordset(u"ClientTable"_s, table).ok());
        for (const auto& row : rows) {
            QVERIFY(table.addNew().ok());
            for (const auto& [column, value] : row)
                table.setValue(column, value);
            QVERIFY(table.update().ok());
        }
        const QStringList nameFiles{u"raw-1.bmp"_s,
                                    u"scan-1.bmp"_s,
                                    u".scan-2.bmp.Ab12Cd"_s,
                                    u"SITTING-20240304140500.JNL"_s,
                                    u"SITTING-20240304140000.BAD"_s,
                                    u".SITTING-20240304141000.JNL.x7Yz3Q"_s};
        for (const QString& image : nameFiles)
            writeFile(f.programFile(image), "BM image of the sheet of Wendy Staged, 555-12");
        writeFile(f.programFile(u"SITTING-notes.txt"_s), "a supervisor's own file");
        QDir(f.programDir()).mkpath(u"scans/done"_s);
        writeFile(f.programFile(u"scans/done/sheet-1.png"_s), "PNG sheet of Wendy Staged");
        writeFile(f.programFile(u"scans/done/sheet-1 (2).jpg"_s), "JPEG sheet of ID-3");
        writeFile(f.programFile(u"scans/next.png"_s), "a sheet not read yet");

        MessageBox::presetAnswers({MessageBox::Yes});
        kvd::DelNames(nullptr, f.store, {f.programDir(), &db, f.programFile(u"scans/done"_s)}, true);

        QStringList secrets = Names + QStringList{u"Wendy Staged"_s, u"555-12"_s};
        for (int i = 1; i <= 3; ++i)
            secrets.append(QStringLiteral("ID-%1").arg(i));
        for (const QString& path : f.allFiles()) {
            const QByteArray bytes = readFile(path);
            for (const QString& secret : secrets)
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path + u": "_s + secret));
        }
        QVERIFY(table.isOpen());
        QVERIFY(db.openRecordset(u"ClientTable"_s, table).ok());
        QCOMPARE(table.rowCount(), 1);
        QVERIFY(isDeletedText(table.value(u"Name"_s).toString(), u"Wendy Staged"_s));
        QVERIFY(isDeletedText(table.value(u"SSN"_s).toString(), u"555-12"_s));
        QCOMPARE(table.value(u"Answers"_s).toString(), answers);
        QCOMPARE(table.value(u"DeleteFlag"_s).toInt(), 0);
        for (const QString& gone : nameFiles)
            QVERIFY2(!QFile::exists(f.programFile(gone)), qPrintable(gone));
        QVERIFY(QFile::exists(f.programFile(u"SITTING-notes.txt"_s)));
        QCOMPARE(QDir(f.programFile(u"scans/done"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QFile::exists(f.programFile(u"scans/next.png"_s)));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("Process complete. Press Enter to continue."));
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

        kvd::DelNames(nullptr, f.store, f.places(), true);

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
                           "finished with this diskette and ready to return it.\n\nThe saved report copies "
                           "and the scanned answer sheet images are removed too, and answer sheets still "
                           "waiting for their review lose their names.\n\nAre you SURE you want to delete "
                           "Inmate Names and Numbers ?"));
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

        kvd::DelNames(nullptr, f.store, f.places(), true);

        const QByteArray after = f.clientFileContent();
        QCOMPARE(ClientRecord::fromBytes(recordOf(after, 1)).deleteFlag(), 1);
        QCOMPARE(recordOf(after, 2), recordOf(before, 2));
        QCOMPARE(recordOf(after, 3), recordOf(before, 3));
        QCOMPARE(f.store.client(2).bytes(), recordOf(before, 2));
        QCOMPARE(f.store.client(3).bytes(), recordOf(before, 3));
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
        kvd::DelNames(nullptr, f.store, f.places(), true);
        const QByteArray finished = f.clientFileContent();
        QCOMPARE(recordOf(finished, 1), recordOf(after, 1));
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(ClientRecord::fromBytes(recordOf(finished, n)).deleteFlag(), 1);
    }
};

QTEST_MAIN(TestDelNames)
#include "tst_delnames.moc"
