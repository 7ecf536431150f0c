#include "sheet/MarkReading.h"

#include "sheet/SheetGeometry.h"

#include <algorithm>
#include <limits>

namespace kvd {
namespace {

// The weights, in fully black pixels of the 144 sampled, that decide a bubble. The darkest bubble of an item
// is its mark when it weighs more than MarkWeight and no other bubble weighs more than RivalShare of it (a
// mark rubbed out beside a new one keeps well below that). Two bubbles above MarkWeight within that share
// are several marks; a rival within that share but lighter, or a darkest bubble between FaintWeight and
// MarkWeight, makes the item unclear. A bubble of black and white pixels is marked by 17 black pixels: 26
// always were. MarkWeight sits between the heaviest erasure left alone in a row and the lightest hatched fill
// of scanned pencil sheets, which meet only on blurred, dark scans.
constexpr double MarkWeight = 16;
constexpr double FaintWeight = 10;
constexpr double RivalShare = 0.5;
// Items on either side whose empty bubbles stand for the paper when all of an item's own are dark, and how
// much darker than theirs an item's own paper may be.
constexpr int Neighbours = 3;
constexpr double NeighbourSlack = 6;
// The least difference between the paper and the print's black that the weights are scaled by.
constexpr double LeastContrast = 64;

int lightest(const ItemRead& item)
{
    int sum = std::numeric_limits<int>::max();
    for (const BubbleRead& bubble : item.bubbles)
        sum = std::min(sum, bubble.sum);
    return sum;
}

void weigh(ItemRead& item, double paperSum, const SheetTone& tone)
{
    const double paper = paperSum / SampledPixels;
    const double contrast = std::max(LeastContrast, tone.black - paper);
    for (BubbleRead& bubble : item.bubbles)
        bubble.weight = (bubble.sum - paperSum) / contrast;
}

void decide(ItemRead& item)
{
    item.chosen = -1;
    item.marks = 0;
    int darkest = -1;
    int second = -1;
    for (int i = 0; i < item.bubbles.size(); ++i) {
        const double weight = item.bubbles.at(i).weight;
        if (darkest < 0 || weight > item.bubbles.at(darkest).weight) {
            second = darkest;
            darkest = i;
        } else if (second < 0 || weight > item.bubbles.at(second).weight) {
            second = i;
        }
    }
    const double top = darkest >= 0 ? item.bubbles.at(darkest).weight : 0;
    const double rival = second >= 0 ? item.bubbles.at(second).weight : 0;
    if (top <= MarkWeight) {
        item.decision = top < FaintWeight ? ItemRead::None : ItemRead::Unclear;
        return;
    }
    if (rival > RivalShare * top) {
        if (rival <= MarkWeight) {
            item.decision = ItemRead::Unclear;
            return;
        }
        item.decision = ItemRead::Several;
        for (const BubbleRead& bubble : item.bubbles)
            item.marks += bubble.weight > MarkWeight && bubble.weight > RivalShare * top ? 1 : 0;
        return;
    }
    item.decision = ItemRead::One;
    item.chosen = darkest;
    item.marks = 1;
}

} // namespace

QRect ItemRead::outline() const
{
    QRect around;
    for (const BubbleRead& bubble : bubbles)
        around |= QRect(bubble.cell, QSize(BubbleSide, BubbleSide));
    return around;
}

BubbleRead weighBubble(const ScanBitmap& bitmap, QPoint cell)
{
    BubbleRead bubble;
    bubble.cell = cell;
    bubble.sum = bitmap.darknessSum(cell.x(), cell.y(), SampledFirst, SampledLast);
    return bubble;
}

void decideItems(QList<ItemRead>& items, const SheetTone& tone)
{
    const qsizetype count = items.size();
    QList<int> own(count, std::numeric_limits<int>::max());
    for (qsizetype k = 0; k < count; ++k) {
        if (items.at(k).placed && !items.at(k).bubbles.isEmpty())
            own[k] = lightest(items.at(k));
    }
    for (qsizetype k = 0; k < count; ++k) {
        ItemRead& item = items[k];
        if (!item.placed || item.bubbles.isEmpty())
            continue;
        int around = std::numeric_limits<int>::max();
        for (qsizetype n = std::max<qsizetype>(0, k - Neighbours); n <= std::min(count - 1, k + Neighbours);
             ++n) {
            if (n != k)
                around = std::min(around, own.at(n));
        }
        double paperSum = own.at(k);
        if (around != std::numeric_limits<int>::max()) {
            const double slack =
                NeighbourSlack * std::max(LeastContrast, tone.black - around / double(SampledPixels));
            paperSum = std::min(paperSum, around + slack);
        }
        weigh(item, paperSum, tone);
        decide(item);
    }
}

void decideAlone(ItemRead& item, const SheetTone& tone)
{
    weigh(item, 0, tone);
    decide(item);
}

} // namespace kvd
