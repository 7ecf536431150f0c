#include "scansim/MarkPlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace kvdtest::scansim {
namespace {

using namespace Qt::StringLiterals;

// How much darker than an erasure beside it a mark must be to be read without doubt: D >= 2.5 De + 0.05.
constexpr double ClearRatio = 2.5;
constexpr double ClearMargin = 0.05;
// What each residual speck of an erasure adds to its darkness.
constexpr double SpeckDarkness = 0.005;

struct Dice
{
    std::mt19937& random;

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double p) { return uniform(0, 1) < p; }
    int otherThan(int count, int bubble)
    {
        const int other = between(0, count - 2);
        return other >= bubble && bubble >= 0 ? other + 1 : other;
    }
};

MarkStyle pickStyle(const ScanConditions& conditions, Dice& dice)
{
    std::discrete_distribution<int> pick(conditions.styleWeights.begin(), conditions.styleWeights.end());
    return MarkStyle(pick(dice.random));
}

Drawing fill(MarkStyle style, int bubble, Dice& dice)
{
    Drawing d;
    d.kind = Drawing::Fill;
    d.bubble = bubble;
    d.style = style;
    switch (style) {
    case MarkStyle::Dark:
        d.grey = dice.between(40, 90);
        d.coverage = dice.uniform(0.97, 1.0);
        break;
    case MarkStyle::Hatched:
        d.grey = dice.between(120, 185);
        d.coverage = dice.uniform(0.45, 0.80);
        break;
    case MarkStyle::Partial:
        d.area = dice.uniform(0.55, 0.75);
        [[fallthrough]];
    case MarkStyle::Normal:
    case MarkStyle::Overfilled:
        d.grey = dice.between(70, 130);
        d.coverage = dice.uniform(0.85, 1.0);
        break;
    }
    // The faintest corner of the hatched ranges (grey 185 at 45 %) is no fairer a mark than a heavy erasure:
    // such a fill gets denser strokes.
    if (darkness(d) < LightestMark)
        d.coverage = std::min(0.8, d.coverage * LightestMark / darkness(d) + 0.01);
    return d;
}

Drawing erasure(int bubble, int grey, double coverage, int specks, Dice& dice)
{
    Drawing d;
    d.kind = Drawing::Erasure;
    d.bubble = bubble;
    d.grey = grey;
    d.coverage = coverage;
    d.specks = specks;
    d.halo = dice.between(244, 250);
    return d;
}

// The darkness of an erasure's halo and specks over the part of the bubble its smear leaves.
double aroundSmear(const Drawing& rubbed, double coverage)
{
    return (1.0 - coverage) * (1.0 - rubbed.halo / 255.0) + rubbed.specks * SpeckDarkness;
}

// A former mark rubbed out beside a mark, light enough to leave the mark clear; none when the mark is too
// light for any erasure (smear grey 195 to 235) to stay clear of it.
std::optional<Drawing> erasureBeside(const Drawing& mark, int bubble, Dice& dice)
{
    const double coverage = dice.uniform(0.75, 1.0);
    const int specks = dice.between(3, 6);
    Drawing rubbed = erasure(bubble, 235, coverage, specks, dice);
    const double smear = (darkness(mark) - ClearMargin) / ClearRatio - aroundSmear(rubbed, rubbed.coverage);
    const int lightest = int(std::ceil(255.0 * (1.0 - smear / rubbed.coverage)));
    if (smear <= 0 || lightest > 235)
        return std::nullopt;
    rubbed.grey = dice.between(std::max(195, lightest), 235);
    return rubbed;
}

// An erasure alone in its row, clearly lighter than the lightest mark.
Drawing loneErasure(int bubble, Dice& dice)
{
    const int grey = dice.between(226, 235);
    const int specks = dice.between(1, 3);
    Drawing rubbed = erasure(bubble, grey, 1.0, specks, dice);
    const double ink = 1.0 - rubbed.grey / 255.0;
    const double halo = 1.0 - rubbed.halo / 255.0;
    const double most = (DarkestLoneErasure - rubbed.specks * SpeckDarkness - halo) / (ink - halo);
    rubbed.coverage = std::min(dice.uniform(0.6, 0.9), most);
    return rubbed;
}

// Two marks of like darkness: the same style, grey and cover within a few per cent.
void twoMarks(RowPlan& row, int count, int intended, const ScanConditions& conditions, Dice& dice)
{
    const int first = intended >= 0 ? intended : dice.between(0, count - 1);
    const Drawing a = fill(pickStyle(conditions, dice), first, dice);
    Drawing b = a;
    b.bubble = dice.otherThan(count, first);
    b.grey = std::clamp(a.grey + dice.between(-6, 6), 40, 185);
    b.coverage = std::clamp(a.coverage + dice.uniform(-0.04, 0.04), 0.45, 1.0);
    row.drawings = {a, b};
    row.note = u"ambiguous: two %1 marks"_s.arg(markStyleName(a.style));
}

// A heavy erasure and, beside it, a light hatched mark at most a fifth darker.
void lightBesideErasure(RowPlan& row, int count, int intended, Dice& dice)
{
    const int markBubble = intended >= 0 ? intended : dice.between(0, count - 1);
    const int rubbedBubble = dice.otherThan(count, markBubble);
    const int grey = dice.between(195, 205);
    const double coverage = dice.uniform(0.9, 1.0);
    const int specks = dice.between(3, 6);
    const Drawing rubbed = erasure(rubbedBubble, grey, coverage, specks, dice);
    Drawing mark;
    mark.bubble = markBubble;
    mark.style = MarkStyle::Hatched;
    mark.grey = dice.between(150, 185);
    const double target = darkness(rubbed) * dice.uniform(1.0, 1.2);
    mark.coverage = 1.0;
    mark.coverage = std::clamp(target / darkness(mark), 0.45, 0.95);
    row.drawings = {rubbed, mark};
    row.note = u"ambiguous: light mark beside heavy erasure"_s;
}

} // namespace

double toothOf(MarkStyle style)
{
    switch (style) {
    case MarkStyle::Dark:
        return 0.04;
    case MarkStyle::Hatched:
        return 0.15;
    case MarkStyle::Normal:
    case MarkStyle::Partial:
    case MarkStyle::Overfilled:
        break;
    }
    return 0.10;
}

double darkness(const Drawing& drawing)
{
    const double ink = 1.0 - drawing.grey / 255.0;
    if (drawing.kind == Drawing::Erasure)
        return drawing.coverage * ink + aroundSmear(drawing, drawing.coverage);
    // A hole in the graphite lets through on average 60 % of the paper.
    return drawing.coverage * drawing.area * ink * (1.0 - 0.6 * toothOf(drawing.style));
}

QList<RowPlan> planMarks(const kvd::SheetLayout& layout, const kvd::SheetMarks& intended,
                         const ScanConditions& conditions, std::mt19937& random)
{
    Dice dice{random};
    const int items = int(layout.items.size());
    QList<RowPlan> rows(items);
    for (int k = 0; k < items; ++k) {
        RowPlan& row = rows[k];
        const int count = layout.items.at(k).count;
        const int bubble = intended.value(k).value(0, -1);
        row.truth = bubble;
        const bool besideOrLone =
            dice.chance(bubble >= 0 ? conditions.erasureBesideMark : conditions.loneErasure);
        if (bubble < 0) {
            row.note = u"blank"_s;
            if (besideOrLone) {
                row.drawings.append(loneErasure(dice.between(0, count - 1), dice));
                row.note += u"+erasure"_s;
            }
            continue;
        }
        const Drawing mark = fill(pickStyle(conditions, dice), bubble, dice);
        row.drawings.append(mark);
        row.note = markStyleName(mark.style);
        if (besideOrLone) {
            if (const std::optional<Drawing> rubbed =
                    erasureBeside(mark, dice.otherThan(count, bubble), dice)) {
                row.drawings.prepend(*rubbed);
                row.note += u"+erasure"_s;
            }
        }
    }

    QList<int> order(items);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int n = 0; n < std::min(conditions.ambiguousRows, items); ++n) {
        const int k = order.at(n);
        RowPlan& row = rows[k];
        const int count = layout.items.at(k).count;
        if (dice.chance(0.5))
            twoMarks(row, count, row.truth, conditions, dice);
        else
            lightBesideErasure(row, count, row.truth, dice);
        row.truth = -1;
        row.mustFlag = true;
    }

    for (RowPlan& row : rows)
        row.tick = dice.chance(conditions.ticks) && !row.mustFlag;
    return rows;
}

} // namespace kvdtest::scansim
