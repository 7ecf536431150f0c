// Times the reading of scanned sheets as kvd-cli read-sheet reads them: 200 filled sheets are drawn (made-up
// clients, turned up to a quarter of a degree, with noise and stray marks) and saved as BMP files with 8
// bits per pixel and a palette, as render-sheet saves them and the scan batch keeps its raw images, and
// once more as 24-bit BMP files.
// For the same files in the same run it prints the time per sheet of (a) decoding the file alone and (b)
// decoding and reading it (readSheetFile, the code of read-sheet), the best and the median of several passes,
// and (c) decoding it and finding its items to check (checkSheetImage, what the review's sheet window shows).
// Then, for office scans in pencil (turned up to a degree, blurred, JPEG) at 100, 200 and 300 dpi, the time
// per sheet of decoding the file, of bringing it to the page's 100 dpi, and of reading the page alone.
// Not a test; run it by hand:
//   bench_sheet [sheets]
#include "records/Schema.h"
#include "sheet/DoubtfulItems.h"
#include "sheet/FilledSheet.h"
#include "sheet/PageImage.h"
#include "sheet/SheetReader.h"

#include "ScanSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kvd;

namespace {

constexpr int Passes = 7;

struct Figures
{
    double best = 0;
    double median = 0;
};

Figures figures(std::vector<double> perSheet)
{
    std::sort(perSheet.begin(), perSheet.end());
    return {perSheet.front(), perSheet[perSheet.size() / 2]};
}

// Milliseconds per sheet of one pass over the files.
template <typename Read> double pass(const QStringList& files, Read read)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files)
        read(file);
    return double(timer.nsecsElapsed()) / 1e6 / double(files.size());
}

void measure(const char* what, const QStringList& files, ScanItemTable& table)
{
    std::vector<double> decode;
    std::vector<double> decodeAndRead;
    std::vector<double> decodeAndCheck;
    for (int i = 0; i < Passes; ++i) {
        decode.push_back(pass(files, [](const QString& file) {
            QString error;
            if (loadSheetImage(file, &error).isNull())
                qFatal("%s", qPrintable(error));
        }));
        decodeAndRead.push_back(pass(files, [&](const QString& file) {
            if (!readSheetFile(file, table).ok())
                qFatal("%s: not read", qPrintable(file));
        }));
        decodeAndCheck.push_back(pass(files, [&](const QString& file) {
            if (!checkSheetImage(file, table).located())
                qFatal("%s: not located", qPrintable(file));
        }));
    }
    const Figures a = figures(decode);
    const Figures b = figures(decodeAndRead);
    const Figures c = figures(decodeAndCheck);
    std::printf("%s, %lld sheets, %d passes\n", what, qlonglong(files.size()), Passes);
    std::printf("  (a) decoding alone:       %.3f ms per sheet (best %.3f)\n", a.median, a.best);
    std::printf("  (b) decoding and reading: %.3f ms per sheet (best %.3f)\n", b.median, b.best);
    std::printf("  (c) decoding and checking: %.3f ms per sheet (best %.3f)\n", c.median, c.best);
    std::printf("  (b) / (a) = %.2f; reading alone about %.3f ms per sheet\n", b.median / a.median,
                b.median - a.median);
}

// Office scans at one resolution, saved as JPEG files; times decoding, scaling to the page and reading alone.
void measureResolution(int dpi, int sheets, const QString& folder, ScanItemTable& table)
{
    QStringList files;
    for (int n = 1; n <= sheets; ++n) {
        kvdtest::ScanConditions conditions = kvdtest::scanPreset(u"office"_s, quint32(n));
        conditions.dpi = dpi;
        conditions.format = "jpg";
        const kvdtest::SimulatedScan scan = kvdtest::simulateScan(conditions);
        files.append(folder + u"/office-%1-%2.jpg"_s.arg(dpi).arg(n));
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(scan.file) != scan.file.size())
            qFatal("cannot save the scans");
    }
    // Each file as the batch takes it: decoded, brought to the page, read, before the next file.
    std::vector<double> decode;
    std::vector<double> scale;
    std::vector<double> read;
    for (int i = 0; i < Passes; ++i) {
        double decodeMs = 0;
        double scaleMs = 0;
        double readMs = 0;
        int located = 0;
        for (const QString& file : files) {
            QElapsedTimer timer;
            timer.start();
            QString error;
            const QImage image = loadSheetImage(file, &error);
            if (image.isNull())
                qFatal("%s", qPrintable(error));
            decodeMs += double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            const QImage page = toPageImage(image);
            scaleMs += double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            located += readSheet(page, table).status == SheetResult::Read ? 1 : 0;
            readMs += double(timer.nsecsElapsed()) / 1e6;
        }
        if (located != sheets)
            qFatal("%d of %d office scans at %d dpi not located", sheets - located, sheets, dpi);
        decode.push_back(decodeMs / sheets);
        scale.push_back(scaleMs / sheets);
        read.push_back(readMs / sheets);
    }
    const Figures a = figures(decode);
    const Figures b = figures(scale);
    const Figures c = figures(read);
    std::printf("office scans, JPEG, %d dpi, %d sheets, %d passes\n", dpi, sheets, Passes);
    std::printf("  decoding:                 %.3f ms per sheet (best %.3f)\n", a.median, a.best);
    std::printf("  scaling to the page:      %.3f ms per sheet (best %.3f)\n", b.median, b.best);
    std::printf("  reading alone:            %.3f ms per sheet (best %.3f)\n", c.median, c.best);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the sheets are drawn with fonts
    const int sheets = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir dir;
    const SheetLayout& layout = answerSheetLayout();

    // The program folder's layout, read as read-sheet reads it.
    const QString database = dir.filePath(u"KVD32B.MDB"_s);
    QString error;
    if (!createQuestionDatabase(database).ok() || !writeScanItemTable(database, scanItemRows(layout), &error))
        qFatal("cannot make the question database: %s", qPrintable(error));
    QElapsedTimer timer;
    timer.start();
    Database questions(u"bench"_s);
    ScanItemTable table;
    if (!questions.open(database).ok() || !ScanItemTable::load(questions, table).ok())
        qFatal("cannot read ScanItem");
    std::printf("reading ScanItem once: %.1f ms\n", double(timer.nsecsElapsed()) / 1e6);

    QStringList colour;
    QStringList indexed;
    for (int n = 1; n <= sheets; ++n) {
        const SheetFields fields = randomSheetFields(quint32(n));
        RenderOptions options;
        options.rotation = ((n % 11) - 5) * 0.05;
        options.shift = QPointF(n % 9 - 4, n % 7 - 3);
        options.noise = 20;
        options.strayMarks = 30;
        options.seed = quint32(n);
        const QImage image = renderFilledSheet(layout, marksFor(layout, fields), options);
        indexed.append(dir.filePath(u"raw-%1.bmp"_s.arg(n)));
        colour.append(dir.filePath(u"colour-%1.bmp"_s.arg(n)));
        if (!withPalette(image).save(indexed.last()) || !image.save(colour.last()))
            qFatal("cannot save the sheets");
        for (const QString& file : {indexed.last(), colour.last()}) {
            const SheetFileResult read = readSheetFile(file, table);
            if (!read.ok() || read.fields != fields)
                qFatal("%s does not read back as drawn: %s", qPrintable(file), qPrintable(read.error));
        }
    }
    std::printf("%d sheets drawn, each read back as drawn\n", sheets);

    measure("BMP, 8 bits per pixel with a palette (render-sheet, the batch's raw images)", indexed, table);
    measure("BMP, 24 bits per pixel", colour, table);
    for (const int dpi : {100, 200, 300})
        measureResolution(dpi, std::min(sheets, 40), dir.path(), table);
    return 0;
}
