// An on-screen test loses no answer however the program is killed while the client takes it: a writer takes
// the test (item k always answered 1 + k % 2) and is killed at random moments, over and over, each new start
// continuing the sitting from its journal. After every kill the journal is whole and holds every answer the
// writer reported; in the end every client stored holds exactly the answers the writer gave, once, and no
// journal is left.

#include "../presentation/PresentationFixture.h"
#include "core/SittingJournal.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

constexpr int Kills = 30;
constexpr quint32 Seed = 20261214;

QString answersGiven()
{
    QString answers;
    for (int item = 1; item <= ItemCount; ++item)
        answers += QString::number(1 + item % 2);
    return answers;
}

struct WriterOutput
{
    int lastAnswered = 0; // item
    bool stored = false;
};

WriterOutput parse(const QByteArray& output)
{
    WriterOutput parsed;
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last part may be cut off
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() == 3 && words[0] == "answered")
            parsed.lastAnswered = words[1].toInt();
        if (words.size() == 2 && words[0] == "stored")
            parsed.stored = true;
    }
    return parsed;
}

} // namespace

class TestKilledSitting : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresentationFixture> m_fixture;

    QString programDir() const { return m_fixture->program.programDir(); }

    QList<ClientRecord> clientsOnFile() const
    {
        const QByteArray file = readFile(m_fixture->program.clientFile());
        QList<ClientRecord> clients;
        for (int record = 1; record * ClientRecord::Size <= file.size(); ++record)
            clients.append(ClientRecord::fromBytes(recordOf(file, record)));
        return clients;
    }

    // Runs the writer to its end, or kills it delayUs microseconds after it reported its answers-th answer
    // (after it started, for none).
    QByteArray runWriter(int answers = -1, qint64 delayUs = 0)
    {
        QProcess writer;
        writer.start(QStringLiteral(KVD_SITTING_WRITER), {programDir(), m_fixture->program.dataDir()});
        if (!writer.waitForStarted())
            qFatal("cannot start the writer: %s", qPrintable(writer.errorString()));
        QByteArray output;
        if (answers >= 0) {
            while (output.count("answered") < answers && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(1000);
                output += writer.readAllStandardOutput();
            }
            QThread::usleep(quint64(delayUs));
            writer.kill();
        }
        writer.waitForFinished(120000);
        return output + writer.readAllStandardOutput();
    }

    // What a kill may leave: at most one journal, whole, with every answer reported before the kill; no
    // journal only before the first answer or once the client is stored.
    void checkAfterKill(const WriterOutput& output)
    {
        QVERIFY(QDir(programDir()).entryList({u"SITTING-*.BAD"_s}).isEmpty());
        const QList<SittingJournal> journals = SittingJournal::inFolder(programDir());
        QVERIFY(journals.size() <= 1);
        if (journals.isEmpty()) {
            if (output.lastAnswered > 0)
                QCOMPARE(clientsOnFile().last().get(Field::Answers), answersGiven());
            return;
        }
        QString problem;
        const std::optional<SittingProgress> progress = journals.first().read(&problem);
        QVERIFY2(progress, qPrintable(problem));
        QCOMPARE(progress->answers.left(progress->item - 1), answersGiven().left(progress->item - 1));
        QVERIFY2(progress->item > output.lastAnswered || progress->complete(),
                 qPrintable(u"journal at %1, %2 reported"_s.arg(progress->item).arg(output.lastAnswered)));
    }

private Q_SLOTS:
    void init()
    {
        resetProgramState();
        m_fixture = std::make_unique<PresentationFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void killedAtRandomMoments()
    {
        QElapsedTimer timer;
        timer.start();
        QVERIFY(parse(runWriter()).stored);
        const auto answerUs = quint32(timer.nsecsElapsed() / 1000 / ItemCount);
        qInfo("a whole sitting takes %lld ms", timer.elapsed());

        // Killed after 0 to 59 answers of a run, at a random moment of the next one: in the middle of a key,
        // of a journal's write, of a note or of the storing of the client.
        QRandomGenerator random(Seed);
        int storedAfterAKill = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            const WriterOutput output =
                parse(runWriter(int(random.bounded(60)), qint64(random.bounded(2 * answerUs))));
            storedAfterAKill += output.stored;
            checkAfterKill(output);
            if (QTest::currentTestFailed())
                return;
        }
        // The last sitting taken to its end.
        while (!SittingJournal::inFolder(programDir()).isEmpty())
            runWriter();

        const QList<ClientRecord> clients = clientsOnFile();
        qInfo("%d kills, %lld clients stored (%d of them by a run that was killed afterwards)", Kills,
              qlonglong(clients.size() - 2), storedAfterAKill);
        QVERIFY(clients.size() >= 3);
        for (qsizetype i = 2; i < clients.size(); ++i) {
            QCOMPARE(clients[i].trimmed(Field::Name), u"Sitting %1"_s.arg(i + 1));
            QCOMPARE(clients[i].get(Field::Answers), answersGiven());
        }
        QVERIFY(QDir(programDir()).entryList({u"SITTING-*"_s}).isEmpty());
    }
};

QTEST_MAIN(TestKilledSitting)
#include "tst_killedsitting.moc"
