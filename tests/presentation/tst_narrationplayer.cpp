// The real narration player on Qt Multimedia: decoding WAVE files, its errors, and real playback on a null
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

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

QByteArray formatChunk(int tag, int channels, quint32 rate, int bits)
{
    const int block = channels * bits / 8;
    return "fmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) + le32(quint32(rate * block)) +
           le16(block) + le16(bits);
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
    return wave(formatChunk(1, 1, quint32(rate), 16) + "data" + le32(quint32(samples.size())) + samples);
}

// The test tone, as a fraction of full scale: 440 Hz on the first channel, 660 Hz on the second, so that
// swapped or mixed channels show.
double tone(int frame, int channel, int rate, double amplitude)
{
    return amplitude * std::sin(2.0 * M_PI * (440.0 + 220.0 * channel) * frame / rate);
}

// A sound file in memory, written by libsndfile as a studio's tools would write it.
struct MemoryFile
{
    QByteArray bytes;
    sf_count_t at = 0;
};

SF_VIRTUAL_IO memoryIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) -> sf_count_t { return static_cast<MemoryFile*>(user)->bytes.size(); };
    io.seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t {
        auto* file = static_cast<MemoryFile*>(user);
        file->at = offset + (whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0);
        return file->at;
    };
    io.read = [](void* to, sf_count_t count, void* user) -> sf_count_t {
        auto* file = static_cast<MemoryFile*>(user);
        const sf_count_t taken = std::clamp<sf_count_t>(file->bytes.size() - file->at, 0, count);
        std::memcpy(to, file->bytes.constData() + file->at, size_t(taken));
        file->at += taken;
        return taken;
    };
    io.write = [](const void* from, sf_count_t count, void* user) -> sf_count_t {
        auto* file = static_cast<MemoryFile*>(user);
        if (file->at + count > file->bytes.size())
            file->bytes.resize(qsizetype(file->at + count));
        std::memcpy(file->bytes.data() + file->at, from, size_t(count));
        file->at += count;
        return count;
    };
    io.tell = [](void* user) -> sf_count_t { return static_cast<MemoryFile*>(user)->at; };
    return io;
}

// frames of the test tone written by libsndfile in format (container and encoding, SF_FORMAT_*).
QByteArray toneFile(int format, int channels, int rate, int frames, double amplitude)
{
    std::vector<double> samples;
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(tone(frame, channel, rate, amplitude));
    }
    SF_VIRTUAL_IO io = memoryIo();
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound)
        qFatal("libsndfile cannot write format 0x%x: %s", format, sf_strerror(nullptr));
    if (sf_writef_double(sound, samples.data(), frames) != frames)
        qFatal("libsndfile wrote short: %s", sf_strerror(sound));
    sf_close(sound);
    return file.bytes;
}

// bytes with the size of its data chunk replaced.
QByteArray withDataSize(QByteArray bytes, quint32 size)
{
    const qsizetype data = bytes.indexOf("data");
    bytes.replace(data + 4, 4, le32(size));
    return bytes;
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

    // Every encoding a studio delivers, written by libsndfile, comes out as 16-bit samples of the same tone;
    // hand-made files cover what writers get wrong and what hostile files claim.
    void readsWaveFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rate"); // 0: refused
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("extraFrames");  // a block codec fills its last block
        QTest::addColumn<double>("amplitude"); // of the test tone; 0: no tone to compare
        QTest::addColumn<int>("tolerance");    // in 16-bit steps
        QTest::addColumn<int>("settle");       // first frames not compared: ADPCM adapts its step size
        QTest::addColumn<QString>("problem");
        const auto decoded = [](const char* name, const QByteArray& bytes, int rate, int channels,
                                int frames) {
            QTest::newRow(name) << bytes << rate << channels << frames << 0 << 0.0 << 0 << 0 << QString();
        };
        const auto refused = [](const char* name, const QByteArray& bytes, const QString& problem) {
            QTest::newRow(name) << bytes << 0 << 0 << 0 << 0 << 0.0 << 0 << 0 << problem;
        };

        struct Encoding
        {
            const char* name;
            int format;
            int rate;
            int tolerance;
            int extraFrames;
            int settle;
        };
        // Tolerances: about half the coarsest step of the encoding near the tone's peak (8-bit 256, u-law and
        // A-law 1024), rounding for the others; IMA ADPCM's error follows the tone's slope.
        const Encoding encodings[] = {
            {"8-bit", SF_FORMAT_PCM_U8, 8000, 300, 0, 0},
            {"16-bit", SF_FORMAT_PCM_16, 22050, 2, 0, 0},
            {"24-bit", SF_FORMAT_PCM_24, 44100, 2, 0, 0},
            {"32-bit", SF_FORMAT_PCM_32, 48000, 2, 0, 0},
            {"float", SF_FORMAT_FLOAT, 96000, 2, 0, 0},
            {"double", SF_FORMAT_DOUBLE, 16000, 2, 0, 0},
            {"u-law", SF_FORMAT_ULAW, 8000, 600, 0, 0},
            {"A-law", SF_FORMAT_ALAW, 11025, 600, 0, 0},
            {"IMA ADPCM", SF_FORMAT_IMA_ADPCM, 22050, 1024, 2048, 100},
        };
        for (const Encoding& encoding : encodings) {
            for (const int channels : {1, 2}) {
                const int frames = encoding.rate / 10;
                QTest::newRow(qPrintable(QString::fromLatin1(encoding.name) +
                                         (channels == 1 ? u" mono"_s : u" stereo"_s)))
                    << toneFile(SF_FORMAT_WAV | encoding.format, channels, encoding.rate, frames, 0.5)
                    << encoding.rate << channels << frames << encoding.extraFrames << 0.5
                    << encoding.tolerance << encoding.settle << QString();
            }
        }
        QTest::newRow("extensible 16-bit stereo")
            << toneFile(SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100, 4410, 0.5) << 44100 << 2 << 4410 << 0
            << 0.5 << 2 << 0 << QString();
        QTest::newRow("float beyond full scale is clipped")
            << toneFile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, 2205, 1.5) << 22050 << 1 << 2205 << 0
            << 1.5 << 2 << 0 << QString();

        const QByteArray pcm(400, '\x10');
        decoded("16-bit mono", wave(formatChunk(1, 1, 22050, 16) + "data" + le32(400) + pcm), 22050, 1, 200);
        decoded("8-bit stereo after a list chunk",
                wave("LIST" + le32(3) + "abc" + QByteArray(1, '\0') + formatChunk(1, 2, 8000, 8) + "data" +
                     le32(400) + pcm),
                8000, 2, 200);
        decoded("data size of a stream", wave(formatChunk(1, 1, 22050, 16) + "data" + le32(0x7fffffff) + pcm),
                22050, 1, 200);
        decoded("data size of 4 GB", wave(formatChunk(1, 1, 22050, 16) + "data" + le32(0xfffffff0) + pcm),
                22050, 1, 200);
        QTest::newRow("IMA ADPCM with a data size of 4 GB")
            << withDataSize(toneFile(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050, 2205, 0.5), 0xfffffff0)
            << 22050 << 1 << 2205 << 2048 << 0.5 << 1024 << 100 << QString();
        // libsndfile 1.2 loops for minutes over a LIST entry whose size wraps when padded.
        decoded("LIST entry of a wrapping size",
                wave("LIST" + le32(12) + "INFO" + "zzzz" + le32(0xfffffff7) + formatChunk(1, 1, 22050, 16) +
                     "data" + le32(400) + pcm),
                22050, 1, 200);
        decoded("odd byte cut", wave(formatChunk(1, 1, 22050, 16) + "data" + le32(401) + pcm + "x"), 22050, 1,
                200);
        const int tenMinutes = 10 * 60 * 1000;
        decoded("ten minutes",
                wave(formatChunk(1, 1, 1000, 8) + "data" + le32(tenMinutes) + QByteArray(tenMinutes, '\x80')),
                1000, 1, tenMinutes);

        refused("longer than ten minutes",
                wave(formatChunk(1, 1, 1000, 8) + "data" + le32(tenMinutes + 1) +
                     QByteArray(tenMinutes + 1, '\x80')),
                u"it lasts longer than 10 minutes"_s);
        refused("not RIFF", QByteArray("hello, this is no sound at all"), u"not a RIFF WAVE file"_s);
        refused("header cut short", QByteArray("RIFF\x24\0\0\0WAV", 11), u"not a RIFF WAVE file"_s);
        refused("AIFF", toneFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, 2205, 0.5),
                u"not a RIFF WAVE file"_s);
        refused("MS ADPCM without its coefficients",
                wave(formatChunk(2, 1, 22050, 4) + "data" + le32(400) + pcm),
                u"Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk"_s);
        refused("no data", wave(formatChunk(1, 1, 22050, 16)), u"it has no data chunk"_s);
        refused("data first", wave("data" + le32(400) + pcm + formatChunk(1, 1, 22050, 16)),
                u"its data come before its format"_s);
        refused("format cut short", QByteArray("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22),
                u"its format chunk is cut short"_s);
        refused("empty data", wave(formatChunk(1, 1, 22050, 16) + "data" + le32(0)), u"it holds no sound"_s);
        refused("zero channels", wave(formatChunk(1, 0, 22050, 16) + "data" + le32(400) + pcm),
                u"it has 0 channels, not one or two"_s);
        refused("six channels", wave(formatChunk(1, 6, 22050, 16) + "data" + le32(396) + pcm.left(396)),
                u"it has 6 channels, not one or two"_s);
        refused("absurd rate", wave(formatChunk(1, 1, 0xfffffff0, 16) + "data" + le32(400) + pcm),
                u"its sample rate of 4294967280 Hz is not from 1000 to 192000 Hz"_s);
        refused("rate of 0", wave(formatChunk(1, 1, 0, 16) + "data" + le32(400) + pcm),
                u"its sample rate of 0 Hz is not from 1000 to 192000 Hz"_s);
    }
    void readsWaveFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, frames);
        QFETCH(int, extraFrames);
        QFETCH(double, amplitude);
        QFETCH(int, tolerance);
        QFETCH(int, settle);
        QFETCH(QString, problem);
        QString why;
        const std::optional<kvd::WaveFile> parsed = kvd::parseWaveFile(bytes, &why);
        QCOMPARE(why, problem);
        QCOMPARE(parsed.has_value(), rate > 0);
        if (!parsed)
            return;
        QCOMPARE(parsed->format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(parsed->format.sampleRate(), rate);
        QCOMPARE(parsed->format.channelCount(), channels);
        QCOMPARE(parsed->samples.size() % parsed->format.bytesPerFrame(), 0);
        const qsizetype decodedFrames = parsed->samples.size() / parsed->format.bytesPerFrame();
        QVERIFY2(decodedFrames >= frames && decodedFrames <= frames + extraFrames,
                 qPrintable(u"%1 frames"_s.arg(decodedFrames)));
        if (amplitude == 0)
            return;
        std::vector<qint16> samples(size_t(parsed->samples.size()) / sizeof(qint16));
        std::memcpy(samples.data(), parsed->samples.constData(), size_t(parsed->samples.size()));
        for (int frame = settle; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                const double expected =
                    std::clamp(tone(frame, channel, rate, amplitude), -1.0, 1.0) * 32767.0;
                const int got = samples[size_t(frame * channels + channel)];
                if (std::abs(got - expected) > tolerance) {
                    QFAIL(qPrintable(
                        u"frame %1, channel %2: %3 instead of %4"_s.arg(frame).arg(channel).arg(got).arg(
                            expected)));
                }
            }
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

    // The player tells when a clip is over (F5 plays a statement's clips one after the other by it), and a
    // stopped clip plays no more.
    void tellsWhenAClipIsOver()
    {
        requireSink();
        QTemporaryDir dir;
        const QString clip = writeFile(dir.filePath(u"short.wav"_s), sineWave(0.3));
        kvd::QtNarrationPlayer player;
        QVERIFY(player.open());
        QVERIFY(!player.playing());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(player.play(clip).ok());
        QVERIFY(player.playing());
        // A fresh null sink may take a second or two before it takes more than its first buffer.
        QVERIFY(QTest::qWaitFor([&] { return !player.playing(); }, 10000));
        QVERIFY2(timer.elapsed() >= 300, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(player.play(clip).ok());
        player.stop();
        QVERIFY(!player.playing());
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
