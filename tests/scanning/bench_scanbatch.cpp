// Times a scan batch without its prompts: 20 filled sheets are drawn (made-up clients, turned a little, with
// noise and stray marks) and saved as render-sheet saves them (BMP, 8 bits per pixel with a palette) in an
// image folder; each pass takes them from an ImageFolderSource and stages them as the batch does (both images
// written to the program folder, the sheet read, its ClientTable row added), then puts the files back.
// Prints, per pass of the whole batch, the time taken and how it splits between acquiring (finding, decoding
// and moving the file) and staging; then the median and best of the passes.
// Not a test; run it by hand:
//   bench_scanbatch [sheets] [passes]
#include "records/Schema.h"
#include "scanner/ImageFolderSource.h"
#include "sheet/FilledSheet.h"
#include "sheet/SheetStaging.h"

#include <QDateTime>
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

struct Pass
{
    double total = 0;   // ms
    double acquire = 0; // ms
    double stage = 0;   // ms
};

void drawSheets(const QString& folder, int sheets)
{
    const SheetLayout& layout = answerSheetLayout();
    for (int n = 1; n <= sheets; ++n) {
        RenderOptions options;
        options.rotation = ((n % 11) - 5) * 0.05;
        options.shift = QPointF(n % 9 - 4, n % 7 - 3);
        options.noise = 20;
        options.strayMarks = 30;
        options.seed = quint32(n);
        const QImage image =
            renderFilledSheet(layout, marksFor(layout, randomSheetFields(quint32(n))), options);
        const QString path = folder + u"/sheet-%1.bmp"_s.arg(n, 3, 10, QChar(u'0'));
        if (!withPalette(image).save(path))
            qFatal("cannot save the sheets");
        // Scanned a while ago: the source takes a file just written only once it keeps still.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime))
            qFatal("cannot date the sheets");
    }
}

void putBack(const QString& folder)
{
    QDir done(folder + u"/done"_s);
    for (const QString& name : done.entryList(QDir::Files))
        if (!QDir().rename(done.filePath(name), folder + u'/' + name))
            qFatal("cannot put %s back", qPrintable(name));
}

Pass runBatch(ImageFolderSource& source, SheetStaging& staging, int sheets)
{
    Pass pass;
    QElapsedTimer timer;
    source.beginBatch();
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        timer.start();
        const ScanResult page = source.acquirePage();
        pass.acquire += double(timer.nsecsElapsed()) / 1e6;
        if (!page.ok())
            qFatal("sheet %d: %s", sheet, qPrintable(page.error().text));
        timer.start();
        const StagedSheet staged = staging.stage(page.image(), sheet, u"Client %1"_s.arg(sheet));
        pass.stage += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        if (const auto moveError = source.settlePage(staged.status == StagedSheet::Stored))
            qFatal("sheet %d not moved: %s", sheet, qPrintable(moveError->text));
        pass.acquire += double(timer.nsecsElapsed()) / 1e6;
        if (staged.status != StagedSheet::Stored)
            qFatal("sheet %d not stored: %d %s", sheet, int(staged.status), qPrintable(staged.detail));
    }
    pass.total = pass.acquire + pass.stage;
    return pass;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the sheets are drawn with fonts
    const int sheets = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const int passes = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;

    QTemporaryDir program;
    const QString questionPath = program.filePath(u"KVD32B.MDB"_s);
    const QString scannedPath = program.filePath(u"scndclnt.mdb"_s);
    QString error;
    if (!createQuestionDatabase(questionPath).ok() || !createScannedClientDatabase(scannedPath).ok() ||
        !writeScanItemTable(questionPath, scanItemRows(answerSheetLayout()), &error))
        qFatal("cannot make the databases: %s", qPrintable(error));
    const QString folder = program.filePath(u"sheets"_s);
    QDir().mkpath(folder);
    drawSheets(folder, sheets);

    Database questions(u"questions"_s);
    Database scanned(u"scanned"_s);
    if (!questions.open(questionPath).ok() || !scanned.open(scannedPath).ok())
        qFatal("cannot open the databases");
    ImageFolderSource source(folder);

    std::vector<double> totals;
    std::vector<double> acquires;
    std::vector<double> stages;
    std::printf("%d sheets a batch, %d passes (ms for the whole batch)\n", sheets, passes);
    for (int i = 0; i < passes; ++i) {
        if (!scanned.deleteAllRows(u"ClientTable"_s).ok())
            qFatal("cannot empty ClientTable");
        // Each batch loads the layout and writes its origins once, as a real one does.
        SheetStaging staging(scanned, questions, program.path(), QDate::currentDate(), false);
        QElapsedTimer timer;
        timer.start();
        if (!staging.loadLayout().ok())
            qFatal("cannot read ScanItem");
        Pass pass = runBatch(source, staging, sheets);
        pass.total = double(timer.nsecsElapsed()) / 1e6;
        std::printf("  pass %d: %.1f ms (acquiring %.1f, staging %.1f)\n", i + 1, pass.total, pass.acquire,
                    pass.stage);
        totals.push_back(pass.total);
        acquires.push_back(pass.acquire);
        stages.push_back(pass.stage);
        putBack(folder);
    }
    std::printf("median %.1f ms a batch, %.2f ms a sheet (acquiring %.2f, staging %.2f); best %.1f ms\n",
                median(totals), median(totals) / sheets, median(acquires) / sheets, median(stages) / sheets,
                *std::min_element(totals.begin(), totals.end()));
    return 0;
}
