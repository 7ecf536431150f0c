// How the bubbles of a row decide its answer: weighed against the empty bubbles of the row and its
// neighbours, in fully black pixels of the 144 sampled, on a sheet whose paper is 10 and whose print is 210
// (a contrast of 200 levels per pixel).
#include "sheet/MarkReading.h"

#include <QTest>

using namespace kvd;

namespace {

constexpr int Paper = 10;
constexpr double Contrast = 200;

// A placed item of bubbles weighing these (relative to the paper), at no particular cell.
ItemRead item(const QList<double>& weights, double lift = 0)
{
    ItemRead read;
    read.placed = true;
    for (const double weight : weights) {
        BubbleRead bubble;
        bubble.sum = int(SampledPixels * Paper + (weight + lift) * Contrast);
        read.bubbles.append(bubble);
    }
    return read;
}

} // namespace

class MarkReadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void notPlacedLeftAlone();
};

void MarkReadingTest::decision_data()
{
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<double>("lift"); // darkness over the whole row, as a grey smudge or a dirty glass leaves
    QTest::addColumn<int>("decision");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("marks");

    const QList<double> empty{0, 0, 0, 0};
    QTest::newRow("untouched") << empty << 0.0 << int(ItemRead::None) << -1 << 0;
    QTest::newRow("full dark mark") << QList<double>{0, 0, 110, 0} << 0.0 << int(ItemRead::One) << 2 << 1;
    QTest::newRow("light hatched fill") << QList<double>{20, 0, 0, 0} << 0.0 << int(ItemRead::One) << 0 << 1;
    QTest::newRow("just clear") << QList<double>{0, 16.5, 0, 0} << 0.0 << int(ItemRead::One) << 1 << 1;
    QTest::newRow("as light as an erasure")
        << QList<double>{0, 15.5, 0, 0} << 0.0 << int(ItemRead::Unclear) << -1 << 0;
    QTest::newRow("faint smudge") << QList<double>{0, 0, 11, 0} << 0.0 << int(ItemRead::Unclear) << -1 << 0;
    QTest::newRow("printed ring and grain")
        << QList<double>{2, 9, 1, 0} << 0.0 << int(ItemRead::None) << -1 << 0;
    QTest::newRow("mark beside a light erasure")
        << QList<double>{60, 14, 0, 0} << 0.0 << int(ItemRead::One) << 0 << 1;
    QTest::newRow("mark barely darker than an erasure")
        << QList<double>{30, 16, 0, 0} << 0.0 << int(ItemRead::Unclear) << -1 << 0;
    QTest::newRow("two marks") << QList<double>{0, 95, 0, 80} << 0.0 << int(ItemRead::Several) << -1 << 2;
    QTest::newRow("three marks") << QList<double>{90, 95, 0, 80} << 0.0 << int(ItemRead::Several) << -1 << 3;
    QTest::newRow("evenly grey row") << empty << 5.0 << int(ItemRead::None) << -1 << 0;
    QTest::newRow("mark in a grey row") << QList<double>{0, 0, 0, 70} << 5.0 << int(ItemRead::One) << 3 << 1;
    // Every bubble of the row marked: its own lightest bubble is no paper, its neighbours' are.
    QTest::newRow("every bubble marked")
        << QList<double>{80, 90, 85, 95} << 0.0 << int(ItemRead::Several) << -1 << 4;
}

void MarkReadingTest::decision()
{
    QFETCH(QList<double>, weights);
    QFETCH(double, lift);

    QList<ItemRead> items{item({0, 0}), item(weights, lift), item({0, 0, 0})};
    decideItems(items, SheetTone{Paper + Contrast});

    const ItemRead& read = items.at(1);
    QTEST(int(read.decision), "decision");
    QTEST(read.chosen, "chosen");
    QTEST(read.marks, "marks");
    QCOMPARE(items.at(0).decision, ItemRead::None);
    QCOMPARE(items.at(2).decision, ItemRead::None);
}

// An item whose bubbles could not be placed is neither decided nor taken as paper for its neighbours.
void MarkReadingTest::notPlacedLeftAlone()
{
    ItemRead unplaced = item({0, 0});
    unplaced.placed = false;
    unplaced.decision = ItemRead::Unclear;
    QList<ItemRead> items{unplaced, item({80, 80, 80})};
    decideItems(items, SheetTone{Paper + Contrast});
    QCOMPARE(items.at(0).decision, ItemRead::Unclear);
    QCOMPARE(items.at(1).decision, ItemRead::None); // no neighbour: its own lightest bubble is the paper
}

QTEST_APPLESS_MAIN(MarkReadingTest)
#include "tst_markreading.moc"
