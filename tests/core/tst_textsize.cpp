// The on-screen test's text size without its window: the range, the steps, the keys, and the pixel size that
// gives a line of a fortieth of the screen.

#include "core/TextSize.h"

#include <QTest>

#include <cmath>

using kvd::TextSize;

class TestTextSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A size from anywhere, then one step up and one step down from it.
    void steps_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("larger");
        QTest::addColumn<int>("smaller");
        QTest::newRow("normal") << 100 << 100 << 125 << 100;
        QTest::newRow("a step") << 125 << 125 << 150 << 100;
        QTest::newRow("between steps") << 130 << 130 << 150 << 125;
        QTest::newRow("just below the largest") << 249 << 249 << 250 << 225;
        QTest::newRow("largest") << 250 << 250 << 250 << 225;
        QTest::newRow("below the range") << 60 << 100 << 125 << 100;
        QTest::newRow("zero") << 0 << 100 << 125 << 100;
        QTest::newRow("negative") << -150 << 100 << 125 << 100;
        QTest::newRow("above the range") << 400 << 250 << 250 << 225;
    }
    void steps()
    {
        QFETCH(int, given);
        QFETCH(int, percent);
        QFETCH(int, larger);
        QFETCH(int, smaller);
        const TextSize size(given);
        QCOMPARE(size.percent(), percent);
        QCOMPARE(size.larger().percent(), larger);
        QCOMPARE(size.smaller().percent(), smaller);
    }

    void stepOfKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("step");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+Plus") << int(Qt::Key_Plus) << ctrl << 1;
        QTest::newRow("Ctrl+Shift+= (plus)") << int(Qt::Key_Plus) << (ctrl | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 1;
        QTest::newRow("Ctrl+keypad plus") << int(Qt::Key_Plus) << (ctrl | Qt::KeypadModifier) << 1;
        QTest::newRow("Ctrl+Minus") << int(Qt::Key_Minus) << ctrl << -1;
        QTest::newRow("Ctrl+keypad minus") << int(Qt::Key_Minus) << (ctrl | Qt::KeypadModifier) << -1;
        QTest::newRow("plus alone") << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("keypad minus alone")
            << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0;
        QTest::newRow("Ctrl+Alt+Plus") << int(Qt::Key_Plus) << (ctrl | Qt::AltModifier) << 0;
        QTest::newRow("Ctrl+Meta+Minus") << int(Qt::Key_Minus) << (ctrl | Qt::MetaModifier) << 0;
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << 0;
        QTest::newRow("Ctrl+Shift+Minus (underscore)")
            << int(Qt::Key_Underscore) << (ctrl | Qt::ShiftModifier) << 0;
    }
    void stepOfKey()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, step);
        QCOMPARE(TextSize::stepOfKey(key, modifiers), step);
    }

    // A fortieth of the screen at 100 %, in proportion above, never rounded down.
    void lineHeight_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("line");
        QTest::newRow("1024 at 100 %") << 1024 << 100 << 26; // 25.6
        QTest::newRow("1024 at 250 %") << 1024 << 250 << 64;
        QTest::newRow("1080 at 100 %") << 1080 << 100 << 27;
        QTest::newRow("1080 at 250 %") << 1080 << 250 << 68; // 67.5
        QTest::newRow("768 at 125 %") << 768 << 125 << 24;
        QTest::newRow("2160 at 175 %") << 2160 << 175 << 95; // 94.5
        QTest::newRow("no screen") << 0 << 100 << 1;
    }
    void lineHeight()
    {
        QFETCH(int, screenHeight);
        QFETCH(int, percent);
        QFETCH(int, line);
        QCOMPARE(TextSize(percent).lineHeight(screenHeight), line);
    }

    // The smallest pixel size whose measured line reaches the line height, whatever the font's proportions.
    void pixelSize_data()
    {
        QTest::addColumn<double>("linePerPixel"); // the font's line height per pixel of size, rounded up
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("pixels");
        QTest::newRow("line as tall as the size") << 1.0 << 1024 << 100 << 26;
        QTest::newRow("a common sans font") << 1.164 << 1024 << 100 << 22;        // a line of 26
        QTest::newRow("a common sans font, 250 %") << 1.164 << 1080 << 250 << 58; // 68
        QTest::newRow("a font of tall lines") << 1.5 << 1024 << 250 << 43;        // 65: 42 gives 63
        QTest::newRow("a font of very tall lines") << 2.0 << 1080 << 100 << 14;   // 28
    }
    void pixelSize()
    {
        QFETCH(double, linePerPixel);
        QFETCH(int, screenHeight);
        QFETCH(int, percent);
        QFETCH(int, pixels);
        const auto measure = [linePerPixel](int size) { return int(std::ceil(size * linePerPixel - 1e-9)); };
        const TextSize size(percent);
        const int found = size.pixelSize(screenHeight, measure);
        QCOMPARE(found, pixels);
        QVERIFY(measure(found) >= size.lineHeight(screenHeight));
        QVERIFY(measure(found - 1) < size.lineHeight(screenHeight));
    }

    // A font that never measures tall enough (a broken font file) still gets a usable size.
    void pixelSizeOfAFontThatMeasuresNothing()
    {
        QCOMPARE(TextSize(200).pixelSize(1000, [](int) { return 0; }), 50);
    }
};

QTEST_APPLESS_MAIN(TestTextSize)
#include "tst_textsize.moc"
