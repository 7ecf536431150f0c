// Times ScoreAndPrint for 50 and for 1,000 clients: every client reads the data files again, is scored and
// gets its REPORT.PRN written, as in the program. Not a test; run it by hand:
//   bench_reports [program folder with KVDB.TXT, KVDRPT.TXT, KVDTRU.TXT and the paragraph files]
#include "records/ClientRecord.h"
#include "reports/ReportTexts.h"
#include "reports/ScoreAndPrint.h"
#include "reports/WriteReport.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kvd;

namespace {

// A client whose answers and court history vary with n, so that reports differ in length and content.
ClientRecord client(int n)
{
    ClientRecord record;
    record.set(Field::Name, u"Client %1"_s.arg(n));
    record.set(Field::IDNumber, QString::number(100000 + n));
    record.set(Field::Age, QString::number(20 + n % 40));
    record.set(Field::GENDER, QString::number(n % 3));
    record.set(Field::Race, QString::number(n % 7));
    record.set(Field::Education, QString::number(8 + n % 8));
    record.set(Field::MaritalStatus, QString::number(n % 6));
    record.set(Field::DateOfBirth, u"01/02/1980"_s);
    record.set(Field::TodayDate, u"03/04/2025"_s);
    for (int f = int(Field::AgeAtFirstArrest); f <= int(Field::EscapeAttempts); ++f)
        record.set(Field(f), QString::number((n + f) % 7 - 1));
    record.set(Field::MonthsLeftToServe, n % 5 == 0 ? u"LS"_s : QString::number(n % 60));
    for (int item = 1; item <= ClientRecord::AnswerCount; ++item) {
        const int options = item <= 88 ? 3 : 5;
        record.setAnswer(item, QChar(u'0' + (item * 7 + n * 13) % options));
    }
    return record;
}

double run(const QString& folder, int clients)
{
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= clients; ++n) {
        const ReportResult result = ScoreAndPrint(client(n), folder, {n % 2 == 0, n % 50 + 1});
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(result.message));
            std::exit(1);
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Time per client of each step, over the given number of clients.
void steps(const QString& folder, int clients)
{
    qint64 keysLoad = 0, textsLoad = 0, load = 0, score = 0, write = 0;
    qint64 bytes = 0;
    QElapsedTimer timer;
    for (int n = 1; n <= clients; ++n) {
        timer.start();
        ScoringKeys keys;
        ReportTexts texts;
        QString error;
        loadScoringKeys(folder + u"/KVDB.TXT"_s, &error);
        keysLoad += timer.nsecsElapsed();
        timer.start();
        loadReportTexts(folder, &error, ParagraphLines::Skip);
        textsLoad += timer.nsecsElapsed();
        timer.start();
        LoadScoringData(folder, keys, texts, &error);
        load += timer.nsecsElapsed();
        timer.start();
        ScoringData data;
        LoadClientForScoring(client(n), data);
        ScoreScales(keys, data);
        ComputePercentiles(keys, data);
        score += timer.nsecsElapsed();
        timer.start();
        bytes += WriteReport(data, keys, texts, n, n % 2 == 0).size();
        write += timer.nsecsElapsed();
    }
    std::printf("  per client: read data files %.3f ms (KVDB.TXT %.3f ms, report texts %.3f ms), score %.3f "
                "ms, compose report "
                "%.3f ms (%lld bytes)\n",
                double(load) / clients / 1e6, double(keysLoad) / clients / 1e6,
                double(textsLoad) / clients / 1e6, double(score) / clients / 1e6,
                double(write) / clients / 1e6, bytes / clients);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString source =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KVD_REPORT_FIXTURE_DIR);
    QTemporaryDir folder;
    const QDir from(source);
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), folder.filePath(name));

    // Other programs on the machine make single runs noisy: each batch runs several times, and the median
    // and the best run are shown.
    run(folder.path(), 5); // warm the file cache
    for (const auto& [clients, repeats] : {std::pair{50, 21}, std::pair{1000, 5}}) {
        std::vector<double> ms;
        for (int i = 0; i < repeats; ++i)
            ms.push_back(run(folder.path(), clients));
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf(
            "%5d clients: median %7.1f ms in all, %.3f ms per client (best %.3f ms per client, %d runs)\n",
            clients, median, median / clients, ms.front() / clients, repeats);
    }
    steps(folder.path(), 1000);
    return 0;
}
