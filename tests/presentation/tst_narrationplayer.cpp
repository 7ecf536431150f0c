// The real narration player on Qt Multimedia: reading WAVE files, its errors, and real playback on a null
// PulseAudio sink started for the test with a private runtime folder (skipped, and said so, where no sound
// server can be started). The presentation is run on it once to measure how soon a clip starts after the key
// that asks for it.

#include "PresentationFixture.h"

#include "presentation/QtNarrationPlayer.h"
#include "presentation/WaveFile.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using kvd::NarrationError;
using namespace kvdtest;
using namespace Qt::StringLiterals;

namespace {

QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray formatChunk(int tag, int channels, int rate, int bits)
{
    const int block = channels * bits / 8;
    return "fmt " + le32(16) + le16(tag) + le16(channels) + le32(quint32(rate)) +
           le32(quint32(rate * block)) + le16(block) + le16(bits);
}

QByteArray wave(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A sine tone of 16-bit mono samples.
QByteArray sineWave(double seconds, int rate = 22050, double frequency = 440.0)
{
    QByteArray samples;
    const int count = int(seconds * rate);
    for (int i = 0; i < count; ++i)
        samples += le16(int(std::lround(8000.0 * std::sin(2.0 * M_PI * frequency * i / rate))));
    return wave(formatChunk(1, 1, rate, 16) + "data" + le32(quint32(samples.size())) + samples);
}

// Lets the event loop run until ready() or the time is up; polls finely, so that the time it took can be
// read.
template <typename Ready> bool waitFor(Ready ready, int milliseconds = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return ready();
}

} // namespace

class TestNarrationPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QProcess m_pulse;
    QString m_noSink; // why no sink could be started; empty when it runs

    void requireSink()
    {
        if (!m_noSink.isEmpty())
            QSKIP(qPrintable(u"no null sound sink: "_s + m_noSink));
    }

private Q_SLOTS:
    // A null PulseAudio sink of our own, before anything asks Qt Multimedia for devices.
    void initTestCase()
    {
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        const QString pulseaudio = QStandardPaths::findExecutable(u"pulseaudio"_s);
        if (pulseaudio.isEmpty()) {
            m_noSink = u"pulseaudio is not installed"_s;
            return;
        }
        m_pulse.setProcessChannelMode(QProcess::MergedChannels);
        m_pulse.start(pulseaudio,
                      {u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"-n"_s,
                       u"--load=module-native-protocol-unix"_s,
                       u"--load=module-null-sink sink_name=kvd_null"_s, u"--load=module-always-sink"_s});
        const QString socket = m_runtime.filePath(u"pulse/native"_s);
        if (!m_pulse.waitForStarted(5000) ||
            !waitFor([&] { return QFileInfo::exists(socket) || m_pulse.state() == QProcess::NotRunning; },
                     5000) ||
            !QFileInfo::exists(socket)) {
            m_noSink =
                u"pulseaudio did not start: "_s + QString::fromLocal8Bit(m_pulse.readAll()).simplified();
            return;
        }
        if (QMediaDevices::audioOutputs().isEmpty())
            m_noSink = u"Qt Multimedia finds no audio output on the started sink"_s;
    }
    void cleanupTestCase()
    {
        if (m_pulse.state() != QProcess::NotRunning) {
            m_pulse.terminate();
            if (!m_pulse.waitForFinished(3000))
                m_pulse.kill();
            m_pulse.waitForFinished(3000);
        }
    }
    void init() { resetProgramState(); }

    void readsWaveFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rate");       // 0: refused
        QTest::addColumn<int>("sampleSize"); // bytes of sound kept
        QTest::addColumn<QString>("problem");
        const QByteArray pcm(400, '\x10');
        QTest::newRow("16-bit mono") << wave(formatChunk(1, 1, 22050, 16) + "data" + le32(400) + pcm) << 22050
                                     << 400 << QString();
        QTest::newRow("8-bit stereo after a list chunk")
            << wave("LIST" + le32(3) + "abc" + QByteArray(1, '\0') + formatChunk(1, 2, 8000, 8) + "data" +
                    le32(400) + pcm)
            << 8000 << 400 << QString();
        QTest::newRow("float") << wave(formatChunk(3, 1, 44100, 32) + "data" + le32(400) + pcm) << 44100
                               << 400 << QString();
        QTest::newRow("data size of a stream")
            << wave(formatChunk(1, 1, 22050, 16) + "data" + le32(0x7fffffff) + pcm) << 22050 << 400
            << QString();
        QTest::newRow("odd byte cut") << wave(formatChunk(1, 1, 22050, 16) + "data" + le32(401) + pcm + "x")
                                      << 22050 << 400 << QString();
        QTest::newRow("not RIFF") << QByteArray("hello, this is no sound at all") << 0 << 0
                                  << u"not a RIFF WAVE file"_s;
        QTest::newRow("compressed") << wave(formatChunk(2, 1, 22050, 4) + "data" + le32(400) + pcm) << 0 << 0
                                    << u"format 2 with 4 bits per sample is not uncompressed PCM"_s;
        QTest::newRow("no data") << wave(formatChunk(1, 1, 22050, 16)) << 0 << 0 << u"it has no data chunk"_s;
        QTest::newRow("data first") << wave("data" + le32(400) + pcm + formatChunk(1, 1, 22050, 16)) << 0 << 0
                                    << u"its data come before its format"_s;
        QTest::newRow("format cut short") << QByteArray("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22) << 0
                                          << 0 << u"its format chunk is cut short"_s;
    }
    void readsWaveFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rate);
        QFETCH(int, sampleSize);
        QFETCH(QString, problem);
        QString why;
        const std::optional<kvd::WaveFile> parsed = kvd::parseWaveFile(bytes, &why);
        QCOMPARE(parsed.has_value(), rate > 0);
        QCOMPARE(why, problem);
        if (parsed) {
            QCOMPARE(parsed->format.sampleRate(), rate);
            QCOMPARE(parsed->samples.size(), sampleSize);
        }
    }

    // Files that cannot be played: missing ones and device trouble in silence, bad ones reported.
    void refusesWhatItCannotPlay()
    {
        QTemporaryDir dir;
        kvd::QtNarrationPlayer player;
        const NarrationError missing = player.play(dir.filePath(u"Q1.wav"_s));
        QCOMPARE(missing.code, int(NarrationError::FileNotFound));
        QVERIFY(missing.silent());
        const NarrationError folder = player.play(dir.path());
        QCOMPARE(folder.code, int(NarrationError::BadFileName));
        QVERIFY(folder.silent());
        const NarrationError damaged = player.play(
            writeFile(dir.filePath(u"bad.wav"_s), QByteArray("RIFF\x24\0\0\0WAVEjunkjunkjunk", 24)));
        QCOMPARE(damaged.code, int(NarrationError::InvalidFormat));
        QCOMPARE(damaged.description, u"Invalid file format (it has no format chunk)"_s);
        QVERIFY(!damaged.silent());
        QCOMPARE(player.playedMicroseconds(), 0);
    }

    // A real clip plays on the sink without holding up the caller; the next one cuts it off.
    void playsOnANullSink()
    {
        requireSink();
        QTemporaryDir dir;
        const QString first = writeFile(dir.filePath(u"first.wav"_s), sineWave(2.0));
        const QString second = writeFile(dir.filePath(u"second.wav"_s), sineWave(2.0, 16000));
        kvd::QtNarrationPlayer player;
        QVERIFY(player.open());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(player.play(first).ok());
        QVERIFY2(timer.elapsed() < 200, "play() waited for the clip");
        QVERIFY(waitFor([&] { return player.playedMicroseconds() > 100000; }));
        QVERIFY(player.play(second).ok());
        QVERIFY(player.playedMicroseconds() < 100000); // the first clip was cut off
        QVERIFY(waitFor([&] { return player.playedMicroseconds() > 0; }));
        player.stop();
        QCOMPARE(player.playedMicroseconds(), 0);
        player.close();
    }

    // The presentation on the real player: how soon after the key the clip it asks for is playing.
    void clipStartsSoonAfterTheKey()
    {
        requireSink();
        PresentationFixture fixture;
        const QDir clips(fixture.clipFolder(u"English"_s));
        for (const char* clip : {"Inst0", "Inst1", "Q1", "Q1A1", "Q1A2"})
            writeFile(clips.filePath(QLatin1String(clip) + u".wav"_s), sineWave(1.5));
        kvd::QtNarrationPlayer player;
        kvd::PresentQAWindow window(fixture.store(), fixture.newClient, fixture.material(), player,
                                    kvd::NarrationFolder(fixture.program.programDir(), u"."_s, u"English"_s),
                                    kvd::TextSize());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.SoundOn());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QList<qint64> delays;
        for (int i = 0; i < 9; ++i) {
            QVERIFY(waitFor([&] { return player.playedMicroseconds() > 0; }));
            QTest::qWait(50);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(QApplication::focusWidget(),
                            Qt::Key_Down); // answer 1, answer 2, the question, ...
            QVERIFY(waitFor([&] { return player.playedMicroseconds() > 0; }));
            delays.append(timer.nsecsElapsed() / 1000);
        }
        std::sort(delays.begin(), delays.end());
        qInfo("Clip start after the key press (ms): fastest %.1f, median %.1f, slowest %.1f (%d presses)",
              delays.first() / 1000.0, delays.at(delays.size() / 2) / 1000.0, delays.last() / 1000.0,
              int(delays.size()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(player.playedMicroseconds(), 0); // the abort closed the device
    }
};

QTEST_MAIN(TestNarrationPlayer)
#include "tst_narrationplayer.moc"
