// Runs against a private Xvfb server, so the Num Lock state of the real X11 code path can be set and read
// back. Under the offscreen platform (a child run of this program) the key must report itself unavailable.

#include "ui/NumLock.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using namespace kvd;

namespace {

const char* const probeVariable = "KVD_NUMLOCK_PROBE";

// An Xvfb server on a display number it picks itself, ended with this object.
class XvfbServer
{
public:
    ~XvfbServer()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    // Returns the display name (":N"), or an empty string with the reason in error().
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            error_ = QStringLiteral("Xvfb is not installed");
            return {};
        }
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("640x480x24")});
        QByteArray number;
        // Xvfb writes its display number once it accepts connections.
        while (!number.contains('\n') && process_.waitForReadyRead(15000))
            number += process_.readAllStandardOutput();
        if (!number.contains('\n')) {
            error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
            return {};
        }
        return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }

    QString error() const { return error_; }

private:
    QProcess process_;
    QString error_;
};

// What `xset -q` says about Num Lock: "on", "off" or empty when it cannot tell.
QString xsetNumLock()
{
    QProcess xset;
    xset.start(QStringLiteral("xset"), {QStringLiteral("-q")});
    if (!xset.waitForFinished(10000))
        return {};
    static const QRegularExpression state(QStringLiteral("Num Lock:\\s+(on|off)"));
    return state.match(QString::fromLocal8Bit(xset.readAllStandardOutput())).captured(1);
}

bool pressNumLockByHand()
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("Num_Lock")}) == 0;
}

} // namespace

class TestNumLock : public QObject
{
    Q_OBJECT
public:
    explicit TestNumLock(QString skipReason) : skipReason_(std::move(skipReason)) {}

private Q_SLOTS:
    void setStateReadsBack()
    {
        if (!skipReason_.isEmpty())
            QSKIP(qPrintable(skipReason_));
        const auto key = createNumLockKey();
        QVERIFY(key->available());

        for (bool on : {true, true, false, false, true}) { // setting twice must lock, not toggle
            key->setOn(on);
            QCOMPARE(key->isOn(), on);
            QCOMPARE(xsetNumLock(), on ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }

    // Someone presses the key by hand; the state read follows, and setting it again undoes the press.
    void readsAChangeMadeElsewhere()
    {
        if (!skipReason_.isEmpty())
            QSKIP(qPrintable(skipReason_));
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        const auto key = createNumLockKey();
        key->setOn(false);

        QVERIFY(pressNumLockByHand());
        QTRY_VERIFY(key->isOn());
        key->setOn(false);
        QCOMPARE(key->isOn(), false);
        QCOMPARE(xsetNumLock(), QStringLiteral("off"));
    }

    void unavailableOffscreen()
    {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("unavailable off"));
    }

private:
    QString skipReason_;
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(probeVariable)) {
        QGuiApplication app(argc, argv);
        const auto key = createNumLockKey();
        key->setOn(true); // must do nothing
        std::printf("%s %s\n", key->available() ? "available" : "unavailable", key->isOn() ? "on" : "off");
        return 0;
    }

    XvfbServer server;
    const QString display = server.start();
    if (display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    TestNumLock test(server.error());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numlock.moc"
