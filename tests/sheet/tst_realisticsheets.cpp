// Reading realistic scans of the answer sheet, simulated with their truth known: turned up to 3 degrees,
// printed 2 % small or large, office scans and hard ones (light hatched pencil, erasures, ticks, stray lines,
// blur, JPEG, grey and mono-printed sheets, rows left ambiguous on purpose). Every sheet is read (its boxes
// are on the scan), no item is silently wrong (a value other than the truth that the supervisor is not asked
// to check), every ambiguous row is read blank and listed, and sheets of full dark marks are read entirely
// right.

#include "ScanScoring.h"
#include "SheetRowValues.h"

#include "sheet/FilledSheet.h"

#include <QTest>

using namespace kvd;
using namespace kvdtest;
using namespace Qt::StringLiterals;

class RealisticSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void simulatedTruth();
    void readsRealisticScans_data();
    void readsRealisticScans();
};

// The yardstick itself: the same seed gives the same file, the truth of a sheet without ambiguous rows is the
// client's own answers, and the rows made ambiguous are expected blank.
void RealisticSheetsTest::simulatedTruth()
{
    const ScanConditions hard = scanPreset(u"hard"_s, 5);
    const SimulatedScan once = simulateScan(hard);
    QCOMPARE(simulateScan(hard).file, once.file);
    QVERIFY(simulateScan(scanPreset(u"hard"_s, 6)).file != once.file);

    QVERIFY(!once.mustFlag.isEmpty());
    const QStringList values = sheetRowValues(once.expected);
    for (int row : once.mustFlag) {
        QCOMPARE(values.at(row - 1), blankRowValue(row));
        QVERIFY2(once.notes.at(row - 1).startsWith(u"ambiguous"_s), qPrintable(once.notes.at(row - 1)));
    }

    for (quint32 seed : {1u, 2u, 3u}) {
        const SimulatedScan straight = simulateScan(scanPreset(u"straight"_s, seed));
        QVERIFY(straight.expected == randomSheetFields(seed));
        QVERIFY(straight.mustFlag.isEmpty());
    }
}

void RealisticSheetsTest::readsRealisticScans_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<bool>("fullMarks"); // every sheet read entirely right

    QTest::newRow("straight") << u"straight"_s << 3 << true;
    for (const char* angle : {"-3", "-1", "-0.5", "0.5", "1", "3"})
        QTest::addRow("turned %s", angle) << u"turned:"_s + QLatin1String(angle) << 2 << true;
    for (const char* factor : {"0.98", "1.02"})
        QTest::addRow("scaled %s", factor) << u"scaled:"_s + QLatin1String(factor) << 2 << true;
    QTest::newRow("office") << u"office"_s << 4 << false;
    QTest::newRow("hard") << u"hard"_s << 4 << false;
}

void RealisticSheetsTest::readsRealisticScans()
{
    QFETCH(QString, preset);
    QFETCH(int, sheets);
    QFETCH(bool, fullMarks);

    ScanItemTable table = ScanItemTable::fromRows(scanItemRows(answerSheetLayout()));
    int failed = 0;
    for (int seed = 1; seed <= sheets; ++seed) {
        const SimulatedScan scan = simulateScan(scanPreset(preset, quint32(seed)));
        const ScanScore score = scoreScan(scan, readScan(scan.file, table));
        QStringList problems;
        if (score.refused())
            problems.append(u"refused: "_s + score.refusal);
        for (const RowCheck& check : score.problems) {
            if (fullMarks || check.outcome == RowCheck::SilentlyWrong ||
                (check.mustFlag && !check.mustFlagMet()))
                problems.append(check.describe());
        }
        if (problems.isEmpty())
            continue;
        ++failed;
        constexpr int Shown = 12;
        qInfo().noquote() << describeConditions(scan.conditions) + u"\n  "_s +
                                 problems.mid(0, Shown).join(u"\n  "_s) +
                                 (problems.size() > Shown ? u"\n  ... %1 more"_s.arg(problems.size() - Shown)
                                                          : QString());
    }
    QVERIFY2(failed == 0, qPrintable(u"%1 of %2 sheets misread (above)"_s.arg(failed).arg(sheets)));
}

QTEST_MAIN(RealisticSheetsTest)
#include "tst_realisticsheets.moc"
