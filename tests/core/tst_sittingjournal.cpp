// The journal of an on-screen test in progress: what it keeps, that a damaged one is never read in part, and
// the files it lives in.

#include "TestClients.h"
#include "core/SittingJournal.h"
#include "records/AnswerSections.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using kvd::SittingJournal;
using kvd::SittingProgress;

namespace {

// The answers fill the whole test: 85 twos, then "51" for items 86 and 87, then zeros. So every
// item up to the shown item 87 has an answer, and the accented name checks that the encoding keeps
// non-ASCII text.
SittingProgress sampleSitting()
{
    SittingProgress progress;
    progress.client = kvdtest::completeClient(u"Núñez, José"_s);
    progress.language = u"Spanish"_s;
    progress.item = 87;
    progress.answers = QString(85, u'2') + u"51"_s + QString(kvd::ItemCount - 87, u'0');
    progress.stopped = QDateTime(QDate(2026, 12, 14), QTime(5, 12, 3));
    return progress;
}

// The journal of sampleSitting() with its check made anew after change, so that only the value is wrong.
QByteArray resealed(const QByteArray& key, const QByteArray& value)
{
    // Splitting at '\n' leaves an empty last element and the Check line before it. Both are
    // dropped, so the text must end with the check and a newline.
    QList<QByteArray> lines = kvd::encodeSitting(sampleSitting()).split('\n');
    lines.removeLast(); // after the last newline
    lines.removeLast(); // the check
    for (QByteArray& line : lines) {
        // Only a line whose key matches exactly, followed by '=', is replaced.
        if (line.startsWith(key + '='))
            line = key + '=' + value;
    }
    const QByteArray text = lines.join('\n') + '\n';
    // The check is the SHA-256 hex of all text before "Check=", final newline included. The hash
    // therefore passes, and only the value's own rule can refuse it.
    return text + "Check=" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

class TestSittingJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        const SittingProgress sample = sampleSitting();
        QString problem;
        const std::optional<SittingProgress> read = kvd::decodeSitting(kvd::encodeSitting(sample), &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(read->client, sample.client);
        QCOMPARE(read->clientName(), u"Núñez, José"_s);
        QCOMPARE(read->language, sample.language);
        QCOMPARE(read->item, 87);
        QCOMPARE(read->answers, sample.answers);
        QCOMPARE(read->stopped, sample.stopped);
        QVERIFY(!read->complete());
    }

    // Whatever is wrong with a journal, it is refused whole, saying why.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("problem");
        const QByteArray whole = kvd::encodeSitting(sampleSitting());
        const QString changed = u"it was cut short or changed after it was written"_s;
        const QString range = u"a value in it is out of range"_s;
        // An empty file and one of another format get the same message, before any check is made.
        QTest::newRow("empty") << QByteArray() << u"it is not a sitting journal of this program"_s;
        QTest::newRow("other file") << QByteArray("[Path]\nFilePath=a:\n")
                                    << u"it is not a sitting journal of this program"_s;
        QTest::newRow("cut in the check") << whole.chopped(10) << changed;
        QTest::newRow("cut before the check") << whole.left(whole.indexOf("Client=")) << changed;
        QByteArray flipped = whole;
        // "Answers=" is 8 characters, so this changes the 13th answer digit without resealing, and
        // the hash no longer matches.
        flipped[whole.indexOf("Answers=") + 20] = '4';
        QTest::newRow("an answer changed") << flipped << changed;
        // A line after the check also breaks the hash, so nothing may follow Check.
        QTest::newRow("a line too many") << whole + "Extra=1\n" << changed;
        // Every resealed value that breaks a rule gives the same range message, whichever key it
        // is in.
        QTest::newRow("item 0") << resealed("Item", "0") << range;
        QTest::newRow("item 162") << resealed("Item", "162") << range;
        QTest::newRow("item not a number") << resealed("Item", "8x") << range;
        QTest::newRow("answer 6") << resealed("Answers", QByteArray(160, '1') + '6') << range;
        QTest::newRow("160 answers") << resealed("Answers", QByteArray(160, '1')) << range;
        QTest::newRow("no language") << resealed("Language", "") << range;
        QTest::newRow("bad time") << resealed("Stopped", "yesterday") << range;
        // A record of 500 hex letters is refused, and so is one of 506 non-hex letters.
        QTest::newRow("short record") << resealed("Client", QByteArray(500, 'a')) << range;
        QTest::newRow("record not hex") << resealed("Client", QByteArray(506, 'z')) << range;
        // The 41st answer is 0 while item 87 is shown, so an earlier item is unanswered.
        QTest::newRow("gap before the item")
            << resealed("Answers", QByteArray(40, '1') + '0' + QByteArray(120, '1'))
            << u"an item before the one shown is unanswered"_s;
        QByteArray renamed = whole;
        renamed.replace("Stopped=", "Started=");
        // The check is remade over the renamed text, so the hash passes and the refusal comes from
        // the set of keys.
        const QByteArray body = renamed.left(renamed.indexOf("Check="));
        QTest::newRow("a key renamed")
            << body + "Check=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n'
            << u"its lines are not the ones a journal holds"_s;
    }
    void damaged()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, problem);
        QString why;
        QVERIFY(!kvd::decodeSitting(text, &why));
        QCOMPARE(why, problem);
    }

    // Journals are files of their own in the program folder, private to their owner, found oldest first; a
    // new sitting never takes the name of one there or of one set aside.
    void files()
    {
        QTemporaryDir folder;
        const QDateTime start(QDate(2026, 12, 14), QTime(9, 0));
        // The file name is SITTING- plus the start time to the second, with .JNL.
        const SittingJournal first = SittingJournal::startNew(folder.path(), start);
        QCOMPARE(QFileInfo(first.path()).fileName(), u"SITTING-20261214090000.JNL"_s);
        QString error;
        QVERIFY2(first.write(sampleSitting(), &error), qPrintable(error));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(first.path()).constData(), &info), 0);
        // Only the owner may read and write the file; group and others get nothing.
        QCOMPARE(info.st_mode & 0777, 0600u);

        // The same start time moves on one second because the first name is already taken.
        const SittingJournal second = SittingJournal::startNew(folder.path(), start);
        QCOMPARE(QFileInfo(second.path()).fileName(), u"SITTING-20261214090001.JNL"_s);
        QVERIFY(second.write(sampleSitting(), &error));
        const QString aside = first.setAside(&error);
        QCOMPARE(QFileInfo(aside).fileName(), u"SITTING-20261214090000.BAD"_s);
        // Both the .BAD name and the second journal's name are skipped, so the third gets 090002.
        QCOMPARE(QFileInfo(SittingJournal::startNew(folder.path(), start).path()).fileName(),
                 u"SITTING-20261214090002.JNL"_s);

        QFile(folder.filePath(u"SITTING-1.JNL"_s)).open(QIODevice::WriteOnly); // not a journal's name
        QList<SittingJournal> found = SittingJournal::inFolder(folder.path());
        // inFolder lists neither the .BAD file nor a .JNL whose name is not a journal's, even
        // though isSittingJournalName accepts .BAD names.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).path(), second.path());
        QString problem;
        QVERIFY(found.at(0).read(&problem));

        QVERIFY(second.remove(&error));
        QVERIFY(second.remove(&error)); // gone already: nothing to do
        QVERIFY(SittingJournal::inFolder(folder.path()).isEmpty());
        // Reading a journal that is gone fails and says why.
        QVERIFY(!second.read(&problem));
        QVERIFY(!problem.isEmpty());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("journal");
        QTest::newRow("journal") << u"SITTING-20261214090000.JNL"_s << true;
        QTest::newRow("set aside") << u"SITTING-20261214090000.BAD"_s << true;
        // The stamp must be the full fourteen digits.
        QTest::newRow("short stamp") << u"SITTING-2026121409.JNL"_s << false;
        QTest::newRow("other suffix") << u"SITTING-20261214090000.TXT"_s << false;
        QTest::newRow("other file") << u"REPORT.PRN"_s << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, journal);
        QCOMPARE(kvd::isSittingJournalName(name), journal);
    }
};

QTEST_GUILESS_MAIN(TestSittingJournal)
#include "tst_sittingjournal.moc"
