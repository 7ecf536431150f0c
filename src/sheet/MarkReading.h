#pragma once

// Deciding which bubbles of a sheet are marked. A bubble is weighed by how much darker it is than the empty
// bubbles of its own item (or, where all of those are dark, of the items around it), against the black of
// the sheet's print: a light hatched pencil fill counts, the printed ring and figures and an evenly grey scan
// do not. An item whose marks cannot be told apart (two marks of like darkness, a mark hardly darker than an
// erasure beside it, a faint smudge alone) is left undecided, to be checked on the paper.

#include "sheet/ScanBitmap.h"

#include <QList>
#include <QPoint>
#include <QRect>

namespace kvd {

// The square of a bubble's cell that is sampled: offsets 2 to 13 of its 16 x 16 pixels.
inline constexpr int SampledFirst = 2;
inline constexpr int SampledLast = 13;
inline constexpr int SampledPixels = 144;

struct BubbleRead
{
    QPoint cell;       // the top-left pixel of the bubble's 16 x 16 cell, relative to the origin
    int sum = 0;       // the black plane summed over the sampled square
    double weight = 0; // how many fully black pixels of the sampled 144 it holds beyond an empty bubble
};

struct ItemRead
{
    enum Decision {
        One,     // one bubble is marked
        None,    // no bubble is marked
        Several, // more than one bubble is marked
        Unclear, // a mark that cannot be told from an erasure, a smudge or another mark
    };

    bool placed = false; // false when the item's bubbles could not be placed (see the reading's faults)
    QList<BubbleRead> bubbles;
    Decision decision = None;
    int chosen = -1; // the marked bubble when One
    int marks = 0;   // bubbles that read as marks: 1 for One, 2 or more for Several, else 0

    // Around the item's bubble cells, relative to the origin.
    QRect outline() const;
};

// Sums the darkness of the sampled square of the bubble whose cell is at `cell`.
BubbleRead weighBubble(const ScanBitmap& bitmap, QPoint cell);

// How dark the print of this sheet is: the inside of its boxes. An image holding only black and white has
// black 255.
struct SheetTone
{
    double black = 255;
};

// Weighs every placed item against the empty bubbles near it and decides it. Items not placed are left alone
// and are not used as neighbours.
void decideItems(QList<ItemRead>& items, const SheetTone& tone);

// Decides one item on its own, weighed against a paper of darkness 0 (white): for a bitmap of black and
// white a bubble holds as many black pixels as it weighs.
void decideAlone(ItemRead& item, const SheetTone& tone);

} // namespace kvd
