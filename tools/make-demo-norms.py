#!/usr/bin/env python3
"""Makes the scoring data and the sample clients of the demonstration deployment.

Writes content/scoring/KVDB.TXT and content/clients/demo-clients.tsv from the tables below, deterministically
(standard library only). Everything here is invented for the demonstration: the keys follow the content of the
statements in content/questions/English.tsv, the norms are smooth made-up curves (see content/NORMS.md).

The script also scores every sample client with its own copy of the scoring rules and stops with an error when
a client does not take the report path it is meant to show, and it checks the question table and the report
texts against the keys (opinion answer texts, significant-item texts, paragraph-file markers, line widths).

    python3 tools/make-demo-norms.py            write both files, run the checks
    python3 tools/make-demo-norms.py --check    only check that the committed files are what this script makes
    python3 tools/make-demo-norms.py --summary  also print each sample client's scores
"""

import argparse
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
KVDB_PATH = os.path.join(CONTENT, "scoring", "KVDB.TXT")
CLIENTS_PATH = os.path.join(CONTENT, "clients", "demo-clients.tsv")
QUESTIONS_PATH = os.path.join(CONTENT, "questions", "English.tsv")
REPORT_DIR = os.path.join(CONTENT, "report")

SECTION_END = [0, 88, 126, 145, 161]
SCALE_CODES = [None, "VA", "AD", "AL", "DG", "AS", "VI", "DI", "JU", "SE", "SC"]

# ---------------------------------------------------------------------------------------------------------------
# Item keys. Points per response code; the same points count on every scale list that holds the item.
# ---------------------------------------------------------------------------------------------------------------

# Section 1 (true/false): item -> (content, points when answered True, points when answered False).
SECTION1 = {
    1: ("VA", 1, 0), 2: ("JU", 1, 0), 3: ("AD", 1, 0), 4: ("AS", 3, 0), 5: ("VI", 3, 0), 6: ("DI", 2, 0),
    7: ("AL", 3, 0), 8: ("DG", 3, 0), 9: ("VA", 0, 1), 10: ("JU", 0, 1), 11: ("AD", 1, 0), 12: ("AS", 2, 0),
    13: ("VI", 3, 0), 14: ("DI", 3, 0), 15: ("AL", 2, 0), 16: ("DG", 2, 0), 17: ("VA", 1, 0), 18: ("JU", 1, 0),
    19: ("AD", 0, 1), 20: ("AS", 0, 2), 21: ("VI", 2, 0), 22: ("VA", 0, 1), 23: ("DI", 2, 0), 24: ("AL", 3, 0),
    25: ("DG", 3, 0), 26: ("JU", 0, 1), 27: ("AD", 0, 1), 28: ("AS", 1, 0), 29: ("VI", 2, 0), 30: ("VA", 1, 0),
    31: ("DI", 0, 1), 32: ("JU", 1, 0), 33: ("AD", 1, 0), 34: ("AL", 2, 0), 35: ("DG", 2, 0), 36: ("VA", 0, 1),
    37: ("AS", 2, 0), 38: ("VI", 3, 0), 39: ("DI", 3, 0), 40: ("JU", 1, 0), 41: ("AD", 1, 0), 42: ("VA", 1, 0),
    43: ("AL", 0, 1), 44: ("DG", 0, 1), 45: ("AS", 2, 0), 46: ("VI", 2, 0), 47: ("VA", 0, 1), 48: ("JU", 0, 1),
    49: ("AD", 0, 1), 50: ("DI", 2, 0), 51: ("AS", 1, 0), 52: ("VI", 0, 1), 53: ("VA", 1, 0), 54: ("AL", 2, 0),
    55: ("DG", 2, 0), 56: ("JU", 2, 0), 57: ("AD", 1, 0), 58: ("DI", 2, 0), 59: ("VA", 0, 1), 60: ("AS", 3, 0),
    61: ("VI", 3, 0), 62: ("JU", 1, 0), 63: ("AD", 1, 0), 64: ("AL", 2, 0), 65: ("DG", 3, 0), 66: ("VA", 1, 0),
    67: ("DI", 0, 1), 68: ("AS", 2, 0), 69: ("VI", 2, 0), 70: ("JU", 0, 1), 71: ("AD", 1, 0), 72: ("VA", 0, 1),
    73: ("AL", 2, 0), 74: ("DG", 2, 0), 75: ("DI", 2, 0), 76: ("AS", 0, 1), 77: ("VI", 2, 0), 78: ("JU", 1, 0),
    79: ("AD", 0, 1), 80: ("VA", 1, 0), 81: ("AL", 3, 0), 82: ("DG", 2, 0), 83: ("DI", 2, 0), 84: ("AS", 2, 0),
    85: ("VI", 3, 0), 86: ("JU", 1, 0), 87: ("AD", 0, 1), 88: ("VA", 0, 1),
}

# Section 2 (rating scale, codes 1 Rare or Never .. 4 Very Often or Always).
COPING_ITEMS = [89, 90, 93, 98, 99, 100, 105, 108, 110, 112, 113, 114, 116, 119, 121]  # scale 10 numerator
STRESS_ITEMS = [91, 92, 94, 95, 96, 101, 102, 103, 104, 106, 107, 109, 111, 117, 118]  # scale 10 denominator
SECTION2 = {  # item -> (content, points for codes 1..4); coping items are on no list and earn nothing
    **{i: ("DI", (0, 0, 1, 2)) for i in STRESS_ITEMS},
    106: ("DI", (0, 1, 2, 3)), 117: ("DI", (0, 1, 2, 3)),
    97: ("AD", (0, 0, 1, 1)), 115: ("VI", (0, 0, 1, 2)), 120: ("AD", (0, 1, 1, 1)), 122: ("JU", (0, 0, 1, 1)),
    123: ("VI", (0, 1, 2, 3)), 124: ("JU", (0, 0, 1, 1)), 125: ("VI", (0, 1, 2, 3)), 126: ("JU", (0, 0, 1, 1)),
}

# Section 3 (four answers of its own per item): item -> (content, points for answers 1..4).
SECTION3 = {
    127: ("AL", (0, 0, 2, 3)), 128: ("DG", (0, 0, 2, 3)), 129: ("JU", (0, 1, 1, 0)), 130: ("AS", (0, 1, 2, 0)),
    131: ("AD", (0, 0, 1, 1)), 132: ("VI", (0, 0, 2, 3)), 133: ("DI", (0, 0, 2, 3)), 134: ("AS", (0, 1, 2, 0)),
    135: ("VI", (0, 0, 2, 3)), 136: ("JU", (0, 0, 1, 1)), 137: ("AD", (0, 0, 1, 1)), 138: ("DG", (0, 0, 2, 3)),
    139: ("AL", (0, 0, 1, 1)), 140: ("DG", (0, 0, 1, 1)), 141: ("VI", (0, 0, 2, 3)),
    # Alcohol or drugs: every admission earns the points on both scales; the scoring then takes them off the
    # scale the answer does not name (142 answered 1 lowers drugs by 3, answered 2 lowers alcohol by 3; the
    # same with 2 points for item 143).
    142: ("AL", (3, 3, 3, 0)), 143: ("AL", (2, 2, 2, 0)),
    # Every answer earns 1 point; the scoring takes it off again for answers 2 and 3 (the considered ones).
    144: ("JU", (1, 1, 1, 1)),
    145: ("AD", (0, 0, 1, 1)),
}
# Item 120 works the same way: "Sometimes" earns 1 point and the scoring takes it off again.

# Section 4 (self-esteem; scored with fixed weights, no keys).
SELF_ESTEEM_POSITIVE = [146, 148, 152, 154, 155, 159, 160, 161]
SELF_ESTEEM_NEGATIVE = [147, 149, 150, 151, 153, 156, 157, 158]


def s1_items(content):
    return [i for i, (c, _t, _f) in SECTION1.items() if c == content]


# Scale lists of scales 1..8 (the order is the order of the file).
SCALE_ITEMS = {
    1: s1_items("VA"),
    2: s1_items("AD") + [2, 32, 40, 62, 78, 86] + [45, 51, 76, 84] + [69]
    + [97, 115, 120, 122, 123, 126] + [131, 136, 137, 145],
    3: s1_items("AL") + [56, 127, 139, 142, 143],
    4: s1_items("DG") + [56, 128, 138, 140, 142, 143],
    5: s1_items("AS") + [85, 130, 134],
    6: s1_items("VI") + [64, 115, 123, 125, 132, 135, 141],
    7: s1_items("DI") + STRESS_ITEMS + [133],
    8: s1_items("JU") + [120, 122, 124, 126] + [129, 136, 138, 144] + [19, 41, 87, 55],
}

# Items whose answers count toward the minimum percentiles of each scale (in file order: 3, 4, 5, 6, 7, 2, 8).
FLOOR_ITEMS = {
    3: [7, 15, 24, 34, 54, 64, 73, 81, 56, 127, 142, 143],
    4: [8, 16, 25, 35, 55, 65, 74, 82, 128, 138, 142, 143],
    5: [4, 12, 20, 37, 45, 60, 68, 84, 130, 134],
    6: [i for i in SCALE_ITEMS[6] if i != 52],
    7: [6, 14, 23, 39, 50, 58, 75, 83, 133, 91, 92, 95, 96, 101, 102, 103, 106, 107, 109, 117, 118],
    2: list(SCALE_ITEMS[2]),
    8: s1_items("JU") + [120, 122, 124, 126] + [129, 136, 138, 144] + [41, 87],
}
FLOOR_ORDER = [(3, 12), (4, 12), (5, 10), (6, 17), (7, 21), (2, 33), (8, 22)]

SIGNIFICANT = [  # alcohol 8, drugs 8, antisocial 8, violence 13; texts in KVDRPT.TXT in the same order
    [7, 15, 24, 34, 54, 64, 73, 81],
    [8, 16, 25, 35, 55, 65, 74, 82],
    [4, 12, 20, 37, 45, 60, 68, 84],
    [5, 13, 21, 29, 38, 46, 61, 69, 77, 85, 123, 132, 141],
]

OPINION_ITEMS = [127, 128, 129, 131, 133, 135, 137, 139, 140, 141, 142, 143, 144, 145]

# ---------------------------------------------------------------------------------------------------------------
# Norms (invented; see content/NORMS.md).
# ---------------------------------------------------------------------------------------------------------------

# Reference raw-score curve of scales 1..8: (centre, spread). Percentile = 100 x normal CDF, cut to 0..99.
NORM_CURVE = {1: (4.5, 3.0), 2: (19.0, 8.0), 3: (13.0, 9.0), 4: (12.0, 9.0), 5: (19.0, 8.0), 6: (15.0, 9.0),
              7: (12.0, 8.0), 8: (12.0, 6.0)}
# Scales 9 and 10: low raw scores mean more risk, so their percentiles fall as the raw score rises.
SCALE9_CURVE = (6.0, 12.0)
SCALE10_CURVE = (75.0, 28.0)

# Truthfulness corrections per band 1..9: points added to scales 2..8 (rate x band, rounded), taken off scales 9
# and 10, whose low scores are the risky ones.
TRUTH_RATE = {2: 0.5, 3: 0.4, 4: 0.4, 5: 0.5, 6: 0.4, 7: 0.4, 8: 0.3, 9: -0.6, 10: -2.0}

GROUP_NAMES = [(sex, eth) for sex in (1, 2) for eth in (1, 2, 3)]


def group_shift(scale, group):
    """A small, arbitrary shift of the curve per norm group (-0.21 .. +0.21 spreads), so that every group has its
    own table and a test can tell which table was used. It encodes no claim about any real group."""
    return ((2 * scale + 3 * group) % 7 - 3) * 0.07


def normal_cdf(z):
    return 0.5 * (1.0 + math.erf(z / math.sqrt(2.0)))


def percentile_of(z):
    return max(0, min(99, int(math.floor(100.0 * normal_cdf(z)))))


def round_half_up(x):
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))


def truth_correction(scale, band):
    return round_half_up(TRUTH_RATE[scale] * band)


def item_points(item, code):
    """Points of an item answered with a code, as the key strings hold them."""
    if code == 0:
        return 0
    if item in SECTION1:
        return (SECTION1[item][1], SECTION1[item][2])[code - 1] if code <= 2 else 0
    if item in SECTION2:
        return SECTION2[item][1][code - 1]
    if item in SECTION3:
        return SECTION3[item][1][code - 1]
    return 0


def key_strings():
    """13 key strings: section 1 codes 0..2, section 2 codes 0..4, section 3 codes 0..4."""
    out = []
    for section, codes in ((1, 3), (2, 5), (3, 5)):
        first, last = SECTION_END[section - 1] + 1, SECTION_END[section]
        for code in range(codes):
            out.append("".join(str(item_points(i, code)) for i in range(first, last + 1)))
    return out


COURT_MAX = {2: 5 + 5 + 5 + 6, 3: 6 + 5 + 5, 4: 5 + 5 + 5, 5: 5 + 5 + 5 + 6 + 6, 6: 5 + 6 + 3, 7: 5, 8: 5 + 6}


def highest_raw(scale):
    """The highest raw score a scale can reach: its items' best points, its court points, its largest
    Truthfulness correction; never above 113."""
    total = 0
    for i in SCALE_ITEMS[scale]:
        best = max(item_points(i, c) for c in range(5))
        total += min(best, 1) if scale in (2, 8) else best
    if scale >= 2:
        total += COURT_MAX[scale] + max(0, truth_correction(scale, 9))
    return min(total, 113)


def norm_table(scale, group):
    centre, spread = NORM_CURVE[scale]
    centre += group_shift(scale, group) * spread
    top = highest_raw(scale)
    return [top] + [percentile_of((r - centre) / spread) for r in range(1, top + 1)]


def scale9_cuts():
    # The lowest possible raw score is -48 - 6 - 6 - 5 = -65; the first interval starts below it.
    return [-70] + [-45 + round_half_up(i * 77 / 35) for i in range(36)]


def scale10_cuts():
    # Raw scores run from 1 up to 60 x 60 / 1 = 3600 (one denominator item answered with 1).
    return [0] + [10 + 5 * i for i in range(45)] + [3600]


def falling_percentiles(cuts, curve, scale, group):
    centre, spread = curve
    centre += group_shift(scale, group) * spread
    out = []
    for i in range(len(cuts) - 1):
        low, high = cuts[i], cuts[i + 1]
        if i == 0:
            mid = high - 1.0  # the open-ended first interval: take its top
        elif i == len(cuts) - 2:
            mid = low + 1.0  # the open-ended last interval: take its bottom
        else:
            mid = (low + high) / 2.0
        out.append(max(1, percentile_of(-(mid - centre) / spread)))
    return out


class Keys:
    """The content of KVDB.TXT, as the scoring reads it."""

    def __init__(self):
        self.significant = [i for group in SIGNIFICANT for i in group]
        self.key_strings = key_strings()
        self.norms = {(g, s): norm_table(s, g) for g in range(6) for s in range(1, 9)}
        self.cuts9 = scale9_cuts()
        self.pct9 = {g: falling_percentiles(self.cuts9, SCALE9_CURVE, 9, g) for g in range(6)}
        self.cuts10 = scale10_cuts()
        self.pct10 = {g: falling_percentiles(self.cuts10, SCALE10_CURVE, 10, g) for g in range(6)}
        self.scale_items = SCALE_ITEMS
        self.floor = [i for s, n in FLOOR_ORDER for i in FLOOR_ITEMS[s]]
        self.truth = {s: [truth_correction(s, k) for k in range(1, 10)] for s in range(2, 11)}

    def key_string(self, section, code):
        if section == 1 and code > 2:
            return ""
        return self.key_strings[{1: 0, 2: 3, 3: 8}[section] + code]

    def floor_items(self, scale):
        start = 0
        for s, n in FLOOR_ORDER:
            if s == scale:
                return self.floor[start:start + n]
            start += n
        return []


def check_keys(keys):
    assert len(keys.significant) == 37
    assert [len(k) for k in keys.key_strings] == [88] * 3 + [38] * 5 + [19] * 5
    assert all(set(k) <= set("0123456789") for k in keys.key_strings)
    assert set(keys.key_strings[0] + keys.key_strings[3] + keys.key_strings[8]) == {"0"}
    for s in range(1, 9):
        items = SCALE_ITEMS[s]
        assert len(items) <= 40 and len(set(items)) == len(items), s
        assert all(1 <= i <= 145 for i in items), s
    for s, n in FLOOR_ORDER:
        assert len(FLOOR_ITEMS[s]) == n, (s, len(FLOOR_ITEMS[s]))
        assert set(FLOOR_ITEMS[s]) <= set(SCALE_ITEMS[s]), s
    for group, scale in zip(SIGNIFICANT, (3, 4, 5, 6)):
        assert set(group) <= set(SCALE_ITEMS[scale])
        assert all(max(item_points(i, c) for c in range(5)) >= 2 for i in group)
    for i in SCALE_ITEMS[3] + SCALE_ITEMS[4] + SCALE_ITEMS[5] + SCALE_ITEMS[6] + SCALE_ITEMS[7]:
        assert max(item_points(i, c) for c in range(5)) >= 1, i
    assert set(SCALE_ITEMS[4]) >= {142, 143} and set(SCALE_ITEMS[8]) >= {129, 144}
    for (g, s), table in keys.norms.items():
        top = table[0]
        assert 0 <= top <= 113 and len(table) == top + 1
        assert all(a <= b for a, b in zip(table[1:], table[2:])), (g, s)
        assert table[-1] >= 95
    for cuts, pct in ((keys.cuts9, keys.pct9), (keys.cuts10, keys.pct10)):
        assert all(a < b for a, b in zip(cuts, cuts[1:]))
        for g in range(6):
            assert all(a >= b for a, b in zip(pct[g], pct[g][1:])) and all(0 <= p <= 99 for p in pct[g])
    assert len(keys.cuts9) == 37 and len(keys.cuts10) == 47 and len(keys.floor) == 127
    assert keys.cuts9[0] < -48 - 12 + min(keys.truth[9]) and keys.cuts9[-1] >= 32
    assert keys.cuts10[0] == 0 and keys.cuts10[-1] >= 3600


def kvdb_lines(keys):
    def row(values):
        return ", ".join(str(v) for v in values)

    lines = [row(group) for group in SIGNIFICANT]
    lines += ['"%s"' % k for k in keys.key_strings]
    for sex in (1, 2):
        for eth in (1, 2, 3):
            g = (sex - 1) * 3 + (eth - 1)
            lines += [row(keys.norms[(g, s)]) for s in range(1, 9)]
    lines.append(row(keys.cuts9))
    lines += [row(keys.pct9[g]) for g in range(6)]
    lines.append(row(keys.cuts10))
    lines += [row(keys.pct10[g]) for g in range(6)]
    lines += [row([len(SCALE_ITEMS[s])] + SCALE_ITEMS[s]) for s in range(1, 9)]
    lines += [row(FLOOR_ITEMS[s]) for s, _n in FLOOR_ORDER]
    lines += [row(keys.truth[s]) for s in range(2, 11)]
    return lines


# ---------------------------------------------------------------------------------------------------------------
# Scoring, written out once more from the rules, to prove the sample clients take the paths they are meant to.
# ---------------------------------------------------------------------------------------------------------------

COURT_FIELDS = ["AgeAtFirstArrest", "FelonyArrests", "TimeonProbation", "ProbationRevocations", "TimesonParole",
                "ParoleRevocations", "TimesArrested", "YearsinJailorPrison", "AlcoholArrests", "DrugArrests",
                "DuiOrDwiArrests", "EscapeAttempts", "MonthsLeftToServe"]


def court_value(text, months=False):
    text = text.strip()
    if text == "-1":
        return 0
    if months and text == "LS":
        return 99
    digits = ""
    for i, ch in enumerate(text):
        if ch.isdigit() or (i == 0 and ch in "+-"):
            digits += ch
        else:
            break
    try:
        return int(digits)
    except ValueError:
        return 0


def arrest_points(v):
    if v < 1:
        return 0
    return v if v <= 3 else 4 if v <= 5 else 5 if v <= 7 else 6


def first_arrest_points(v):
    if v < 1:
        return 0
    return 5 if v <= 17 else 4 if v <= 23 else 3 if v <= 29 else 2 if v <= 35 else 1


def months_points(v):
    return 0 if v <= 12 else 1 if v <= 24 else 2 if v <= 48 else 3


def score(keys, client):
    """Raw scores, omissions, keyed counts, percentiles and flags of one client (indexes 1..10)."""
    resp = [0] + [int(c) if c in "01234" else 0 for c in client["Answers"]]
    raw, omitted, keyed, pct, flag = ([0] * 11 for _ in range(5))
    points = [0] * 162
    for s in range(1, 10):
        items = SCALE_ITEMS[s] if s <= 8 else list(range(146, 162))
        section = 1
        for i in items:
            if i <= 88:
                section = 1
            elif i <= 126:
                section = 2
            elif i <= 145:
                section = 3
            if resp[i] == 0:
                omitted[s] += 1
            ks = keys.key_string(section, resp[i])
            pos = i - SECTION_END[section - 1]
            points[i] = int(ks[pos - 1]) if 1 <= pos <= len(ks) else 0
            raw[s] += min(points[i], 1) if s in (2, 8) else points[i]
            if points[i] > 0:
                keyed[s] += 1
    if resp[142] == 1:
        raw[4] -= 3
    elif resp[142] == 2:
        raw[3] -= 3
    if resp[143] == 1:
        raw[4] -= 2
    elif resp[143] == 2:
        raw[3] -= 2
    if resp[144] in (2, 3):
        raw[8] -= 1
    if resp[120] == 2:
        raw[2] -= 1
    omitted[10] = sum(1 for i in range(89, 122) if resp[i] == 0)
    keyed[10] = 9
    a = sum(resp[i] for i in COPING_ITEMS)
    b = sum(resp[i] for i in STRESS_ITEMS)
    raw[10] = (a * 60) // b if b > 0 else 0
    keyed[9] = 9
    # Scale 9 counts each unanswered item once (the keyed pass above already did).
    raw[9] = 0
    w1 = {0: -1, 1: -3, 2: -2, 3: 1, 4: 2}
    w2 = {0: -1, 1: 2, 2: 1, 3: -2, 4: -3}
    for i in range(146, 162):
        raw[9] += w1[resp[i]] if i in SELF_ESTEEM_POSITIVE else w2[resp[i]]
    if sum(1 for i in range(1, 89) if resp[i] == 1) > 83:
        raw[1] = 99
    v = {f: court_value(client[f], f == "MonthsLeftToServe") for f in COURT_FIELDS}
    for s in (2, 5, 6):
        raw[s] += first_arrest_points(v["AgeAtFirstArrest"])
    for f, scales in (("FelonyArrests", (4, 5, 7)), ("TimeonProbation", (2, 4)), ("ProbationRevocations", (8,)),
                      ("ParoleRevocations", (2, 5)), ("AlcoholArrests", (3,)), ("DrugArrests", (4,)),
                      ("DuiOrDwiArrests", (3,))):
        for s in scales:
            raw[s] += min(v[f], 5)
    for f, scales in (("TimesArrested", (2, 3, 5, 8)), ("YearsinJailorPrison", (5, 6))):
        for s in scales:
            raw[s] += arrest_points(v[f])
        raw[9] -= arrest_points(v[f])
    raw[6] += months_points(v["MonthsLeftToServe"])

    sex = client["GENDER"].strip()
    sex = 2 if sex == "2" else 1
    race = client["Race"].strip()
    eth = int(race) if race in ("1", "2", "3") else 1
    g = (sex - 1) * 3 + (eth - 1)
    band = 0
    for s in range(1, 11):
        r = raw[s]
        top = keys.norms[(g, s)][0] if s <= 8 else 0
        if r > top:
            pct[s] = 99
        elif r >= 0:
            pct[s] = keys.norms[(g, s)][r] if (s <= 8 and r > 0) else 0
            if s >= 2 and keyed[s] == 1 and pct[s] >= 29:
                pct[s] = 28
            if s >= 2 and keyed[s] == 2 and pct[s] > 38:
                pct[s] = 38
        else:
            pct[s] = 0
        if s == 1:
            t = pct[1]
            band = 0 if t < 10 else min(9, t // 10)
            if band:
                for s2 in range(2, 11):
                    if keyed[s2] >= 2:
                        raw[s2] += keys.truth[s2][band - 1]
            if t >= 95:
                for s2 in range(2, 11):
                    pct[s2] = 99
                break
            continue
        t2 = t3 = 0
        if s <= 8:
            for i in keys.floor_items(s):
                p = points[i]
                if s == 2:
                    t2 += p >= 1
                elif s == 3 and i == 142:
                    t3 += resp[i] in (1, 3)
                elif s == 3 and i == 143:
                    t2 += resp[i] in (1, 3)
                elif s == 4 and i == 142:
                    t3 += resp[i] in (2, 3)
                elif s == 4 and i == 143:
                    t2 += resp[i] in (2, 3)
                elif s == 8 and i == 129:
                    t2 += resp[i] in (2, 3)
                elif s == 8 and i == 144:
                    t2 += resp[i] == 1
                elif s == 8:
                    t2 += p >= 1
                else:
                    t2 += p == 2
                    t3 += p == 3
        elif s == 9:
            for i in range(36):
                if keys.cuts9[i] < raw[9] <= keys.cuts9[i + 1]:
                    pct[9] = keys.pct9[g][i]
                    break
            t3 = sum(resp[i] == 1 for i in SELF_ESTEEM_POSITIVE)
            t3 += sum(resp[i] == 4 for i in SELF_ESTEEM_NEGATIVE if i != 156)
        else:
            if raw[10] <= 0:
                pct[10] = 99
            else:
                for i in range(46):
                    if keys.cuts10[i] < raw[10] <= keys.cuts10[i + 1]:
                        pct[10] = keys.pct10[g][i]
                        break
            continue
        n = t2 + t3
        rows = FLOORS[s]
        for value, applies in zip(rows, (n == 1 and t3 == 1, n == 2 and t3 == 1, n == 2 and t3 == 2, n == 2,
                                         n == 3, n == 4, n == 5, n >= 6)):
            if value is not None and applies and pct[s] < value:
                pct[s] = value
        if s == 2 and v["EscapeAttempts"] > 0:
            pct[2] = max(pct[2], 71)
            flag[2] = 1
        if s in (3, 4):
            arrests = v["AlcoholArrests" if s == 3 else "DrugArrests"]
            floor = 0 if arrests < 1 else {1: 40, 2: 54, 3: 69, 4: 79}.get(arrests, 89)
            if pct[s] < floor:
                pct[s] = floor
                flag[s] = 1
    return {"raw": raw, "omitted": omitted, "keyed": keyed, "pct": pct, "flag": flag, "points": points,
            "resp": resp}


N = None
FLOORS = {2: [N, N, N, 14, 41, 52, 60, 68], 3: [18, 37, 43, N, 54, 58, 67, 70], 4: [28, 42, 53, N, 60, 68, 72, 84],
          5: [28, 43, 52, N, 59, 66, 71, 86], 6: [14, 38, 44, N, 51, 57, 65, 73], 7: [17, 36, 45, N, 54, 58, 68, 76],
          8: [N, N, N, 15, 42, 54, 61, 69], 9: [N, N, N, 13, 43, 53, 62, 70]}


def risk_range(p):
    return 1 if p <= 39 else 2 if p <= 69 else 3 if p <= 89 else 4


def marker(p):
    return {1: "LOW", 3: "PROBLEM"}.get(risk_range(p)) or (
        ("MEDIUM-LOW" if p < 56 else "MEDIUM-HIGH") if risk_range(p) == 2 else
        ("MAXIMUM-LOW" if p < 95 else "MAXIMUM-HIGH"))


# ---------------------------------------------------------------------------------------------------------------
# Sample clients.
# ---------------------------------------------------------------------------------------------------------------

class Lcg:
    """A small fixed pseudo-random sequence, so the answers never depend on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0


def make_answers(seed, risk, section3, blanks=(), fixed=None):
    """Answers of a respondent with a leaning per content (0 = never the keyed answer, 1 = always).

    risk: content code -> leaning; "CO" is the leaning against coping (high = copes poorly), "SE" the
    leaning toward low self-esteem. section3: the 19 answers of items 127..145. blanks: items left unanswered;
    fixed: item -> answer for answers chosen by hand.
    """
    rng = Lcg(seed)
    out = []

    def rating(leaning):
        return max(1, min(4, round_half_up(1 + 3 * leaning + (rng.next() - 0.5) * 1.6)))

    for i in range(1, 162):
        if i in SECTION1:
            content, t, f = SECTION1[i]
            keyed_true = t > 0
            takes_keyed = rng.next() < risk[content]
            code = 1 if takes_keyed == keyed_true else 2
        elif i in COPING_ITEMS:
            code = 5 - rating(risk["CO"])
        elif i in SECTION2:
            code = rating(risk[SECTION2[i][0]])
        elif i <= 145:
            code = section3[i - 127]
        elif i in SELF_ESTEEM_POSITIVE:
            code = 5 - rating(risk["SE"])
        else:
            code = rating(risk["SE"])
        code = (fixed or {}).get(i, code)
        out.append("0" if i in blanks else str(code))
    return "".join(out)


def encrypt_text(text):
    """Scrambles a name the way the deletion of names does: odd codes + 3, even codes + 7, spaces kept."""
    out = []
    for ch in text:
        c = ord(ch)
        out.append(ch if ch == " " else chr(c + 3 if c % 2 else c + 7))
    return "".join(out)


def court(first, felony, probation, prob_rev, parole, parole_rev, arrests, years, alcohol, drugs, dui, escapes,
          months):
    return dict(zip(COURT_FIELDS, (str(x) for x in (first, felony, probation, prob_rev, parole, parole_rev, arrests,
                                                     years, alcohol, drugs, dui, escapes, months))))


def clients():
    """The sample clients: (what the client shows, record fields, check of the path)."""
    low = {"VA": 0.1, "AL": 0.1, "DG": 0.1, "AS": 0.1, "VI": 0.1, "DI": 0.15, "JU": 0.15, "AD": 0.1, "CO": 0.2,
           "SE": 0.2}

    def lean(**changes):
        out = dict(low)
        out.update(changes)
        return out

    out = []

    # 1. A complete, valid test with a mixed profile; three alcohol arrests lift the alcohol scale to its
    #    minimum (so the report notes "Score due to alcohol arrests").
    out.append(("valid test, alcohol-arrest minimum on scale 3", dict(
        Name="Avery, Jordan", IDNumber="A-20417", Age="34", GENDER="1", Race="1", Education="12",
        MaritalStatus="2", DateOfBirth="04/11/1990", TodayDate="03/04/2024",
        **court(19, 1, 2, 0, 1, 0, 4, 2, 3, 0, 2, 0, 18),
        Answers=make_answers(11, lean(AL=0.1, DG=0.15, AS=0.25, VI=0.2, DI=0.35, JU=0.4, AD=0.3, CO=0.45,
                                      SE=0.35),
                             [2, 1, 4, 1, 2, 2, 2, 2, 4, 2, 2, 2, 1, 2, 1, 4, 4, 2, 2],
                             fixed={7: 2, 15: 2, 24: 2, 34: 2, 43: 1, 54: 2, 64: 2, 73: 1, 81: 2, 56: 1}),
        timeseditted="1", DeleteFlag="0"),
        lambda r: r["pct"][1] < 90 and all(o <= 4 for o in r["omitted"][1:]) and r["flag"][3] == 1
        and r["flag"][2] == 0 and r["flag"][4] == 0))

    # 2. An invalid test: the client gives the flattering answer to nearly every Truthfulness statement.
    out.append(("invalid test, Truthfulness percentile 95 or more", dict(
        Name="Brooks, Morgan", IDNumber="B-31852", Age="29", GENDER="2", Race="2", Education="14",
        MaritalStatus="1", DateOfBirth="09/23/1994", TodayDate="03/05/2024",
        **court(22, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 6),
        Answers=make_answers(22, lean(VA=0.95, AL=0.05, DG=0.05, AS=0.05, VI=0.05, DI=0.05, JU=0.05, AD=0.05,
                                      CO=0.05, SE=0.05),
                             [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4, 2, 1]),
        timeseditted="0", DeleteFlag="0"),
        lambda r: r["pct"][1] >= 95))

    # 3. Many items left out: all of section 4 and six of the coping and stress statements, so scales 9 and 10
    #    (and Distress) cannot be scored; two opinion items are unanswered.
    blanks = set(range(146, 162)) | {91, 92, 94, 95, 100, 105, 133, 140} | {6, 14, 23, 31, 39}
    out.append(("unscorable scales (scales 7, 9 and 10), unanswered opinion items", dict(
        Name="Castillo, Rafael", IDNumber="C-55208", Age="41", GENDER="1", Race="3", Education="9",
        MaritalStatus="3", DateOfBirth="12/02/1982", TodayDate="03/06/2024",
        **court(25, 2, 1, 1, 1, 0, 5, 3, 1, 1, 0, 0, 30),
        Answers=make_answers(33, lean(AL=0.3, DG=0.35, AS=0.25, VI=0.2, DI=0.3, JU=0.35, AD=0.25, CO=0.4,
                                      SE=0.4),
                             [2, 3, 4, 1, 2, 4, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 3, 3, 2], blanks),
        timeseditted="0", DeleteFlag="0"),
        lambda r: r["pct"][1] < 90 and r["omitted"][9] > 4 and r["omitted"][10] > 4 and r["omitted"][7] > 4
        and sum(o > 4 for o in r["omitted"][1:]) == 3 and r["resp"][133] == 0 and r["resp"][140] == 0))

    # 4. Two escape attempts and a high-risk profile: scale 2 at its escape minimum or above, several scales in
    #    the maximum range; drug arrests lift the drug scale.
    out.append(("two escape attempts, high risk, drug-arrest minimum", dict(
        Name="Dalton, Casey", IDNumber="D-67031", Age="27", GENDER="1", Race="5", Education="10",
        MaritalStatus="1", DateOfBirth="06/30/1996", TodayDate="03/07/2024",
        **court(15, 4, 3, 2, 2, 1, 9, 5, 1, 4, 1, 2, 60),
        Answers=make_answers(44, lean(VA=0.1, AL=0.3, DG=0.05, AS=0.8, VI=0.75, DI=0.3, JU=0.8, AD=0.85, CO=0.8,
                                      SE=0.6),
                             [2, 1, 3, 3, 3, 4, 3, 4, 3, 4, 4, 1, 1, 1, 4, 1, 1, 1, 3]),
        timeseditted="0", DeleteFlag="0"),
        lambda r: r["pct"][1] < 90 and all(o <= 4 for o in r["omitted"][1:]) and r["flag"][2] == 1
        and r["flag"][4] == 1 and max(r["pct"][2:]) >= 95))

    # 5. A life sentence and one escape attempt; violence and distress high.
    out.append(("life sentence, one escape attempt", dict(
        Name="Ellis, Taylor", IDNumber="E-70944", Age="45", GENDER="2", Race="3", Education="11",
        MaritalStatus="4", DateOfBirth="01/15/1979", TodayDate="03/08/2024",
        **court(24, 3, 0, 0, 1, 1, 6, 12, 0, 0, 0, 1, "LS"),
        Answers=make_answers(55, lean(AL=0.15, DG=0.1, AS=0.4, VI=0.6, DI=0.65, JU=0.4, AD=0.4, CO=0.6, SE=0.65),
                             [1, 1, 4, 1, 2, 4, 3, 3, 3, 2, 1, 1, 1, 2, 3, 4, 4, 3, 3]),
        timeseditted="0", DeleteFlag="0"),
        lambda r: r["pct"][1] < 90 and all(o <= 4 for o in r["omitted"][1:]) and r["flag"][2] == 1))

    # 6. A client whose name and inmate number were deleted (scrambled) after the report was printed.
    out.append(("deleted name and number", dict(
        Name=encrypt_text("Garcia, Elena"), IDNumber=encrypt_text("G-84213"), Age="38", GENDER="2", Race="1",
        Education="16", MaritalStatus="5", DateOfBirth="08/19/1985", TodayDate="02/26/2024",
        **court(31, 0, 1, 0, 0, 0, 2, 1, 0, 1, 1, 0, 10),
        Answers=make_answers(66, lean(AL=0.2, DG=0.3, AS=0.15, VI=0.1, DI=0.45, JU=0.3, AD=0.2, CO=0.35, SE=0.5),
                             [2, 3, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 2, 4, 3, 2]),
        timeseditted="2", DeleteFlag="1"),
        lambda r: r["pct"][1] < 90 and all(o <= 4 for o in r["omitted"][1:])))

    # 7. Nothing known but the answers: every court value and most personal data "not available"; a guarded
    #    Truthfulness score (90-94) that corrects the other scales and stars every percentile.
    out.append(("personal and court data not available, Truthfulness 90-94", dict(
        Name="Foster, Jamie", IDNumber="N", Age="N", GENDER="0", Race="0", Education="N",
        MaritalStatus="0", DateOfBirth="N", TodayDate="03/11/2024",
        **court(*([-1] * 13)),
        Answers=make_answers(77, lean(VA=0.62, AL=0.2, DG=0.2, AS=0.25, VI=0.2, DI=0.2, JU=0.3, AD=0.3, CO=0.3,
                                      SE=0.3),
                             [2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 1, 1, 1, 1, 4, 4, 2, 2],
                             fixed={1: 1, 17: 1, 30: 1, 42: 1, 53: 2, 66: 1, 80: 2,
                                    9: 2, 22: 2, 36: 2, 47: 1, 59: 1, 72: 2, 88: 1}),
        timeseditted="0", DeleteFlag="0"),
        lambda r: 90 <= r["pct"][1] <= 94 and all(o <= 4 for o in r["omitted"][1:])))
    return out


CLIENT_COLUMNS = ["Name", "IDNumber", "Age", "GENDER", "Race", "Education", "MaritalStatus", "DateOfBirth",
                  "TodayDate"] + COURT_FIELDS + ["Answers", "timeseditted", "DeleteFlag"]
FIELD_WIDTHS = [25, 11, 3, 1, 1, 2, 1, 10, 10] + [2] * 13 + [161, 1, 1]


def client_lines(keys, summary):
    lines = ["\t".join(CLIENT_COLUMNS)]
    failures = []
    markers_seen = set()
    for number, (purpose, fields, path_holds) in enumerate(clients(), 1):
        for column, width in zip(CLIENT_COLUMNS, FIELD_WIDTHS):
            value = fields[column]
            if len(value) > width or "\t" in value:
                failures.append("client %d: %s does not fit its field" % (number, column))
            if any(ord(ch) > 126 or ord(ch) < 32 for ch in value):
                failures.append("client %d: %s has a character outside printable ASCII" % (number, column))
        answers = fields["Answers"]
        if len(answers) != 161:
            failures.append("client %d: %d answers" % (number, len(answers)))
        for i, ch in enumerate(answers, 1):
            allowed = "012" if i <= 88 else "01234"
            if ch not in allowed:
                failures.append("client %d: answer %s to item %d" % (number, ch, i))
        result = score(keys, fields)
        if not path_holds(result):
            failures.append("client %d (%s) does not show: %s" % (number, fields["Name"], purpose))
        if summary:
            print_summary(number, purpose, fields, result)
        if result["pct"][1] < 95:
            markers_seen |= {marker(result["pct"][s]) for s in range(1, 11) if result["omitted"][s] <= 4}
        lines.append("\t".join(fields[c] for c in CLIENT_COLUMNS))
    if markers_seen != set(MARKERS):
        failures.append("the valid sample reports do not use every paragraph (missing: %s)"
                        % ", ".join(sorted(set(MARKERS) - markers_seen)))
    if failures:
        sys.exit("make-demo-norms: " + "\n  ".join(failures))
    return lines


def print_summary(number, purpose, fields, r):
    print("%d. %s -- %s" % (number, fields["Name"], purpose))
    print("   scale     " + " ".join("%5s" % SCALE_CODES[s] for s in range(1, 11)))
    for name, key in (("raw", "raw"), ("omitted", "omitted"), ("keyed", "keyed"), ("percentile", "pct"),
                      ("court flag", "flag")):
        print("   %-9s " % name + " ".join("%5d" % r[key][s] for s in range(1, 11)))
    if r["pct"][1] < 95:
        print("   markers   " + " ".join(
            "%s" % ("**" if r["omitted"][s] > 4 else marker(r["pct"][s])) for s in range(1, 11)))
        sig = [i for i in (i for g in SIGNIFICANT for i in g) if r["points"][i] > 1]
        print("   significant items: %s" % (", ".join(map(str, sig)) or "none"))


# ---------------------------------------------------------------------------------------------------------------
# Checks of the question table and the report texts against the keys.
# ---------------------------------------------------------------------------------------------------------------

PARAGRAPH_FILES = ["KVDVA.TXT", "KVDAD.TXT", "KVDAL.TXT", "KVDDG.TXT", "KVDAS.TXT", "KVDVI.TXT", "KVDDI.TXT",
                   "KVDJU.TXT", "KVDSE.TXT", "KVDSC.TXT"]
MARKERS = ["LOW", "MEDIUM-LOW", "MEDIUM-HIGH", "PROBLEM", "MAXIMUM-LOW", "MAXIMUM-HIGH"]


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")[:-1]


def check_content(problems):
    rows = [line.split("\t") for line in read_lines(QUESTIONS_PATH)[1:]]
    if [int(r[0]) for r in rows] != list(range(1, 162)):
        problems.append("English.tsv: rows are not items 1..161 in order")
        return
    answers = {int(r[0]): r[3:7] for r in rows}
    for i in range(1, 162):
        if i <= 88 and answers[i][:2] != ["True", "False"]:
            problems.append("English.tsv: item %d is not True/False" % i)
        if (89 <= i <= 126 or i >= 146) and answers[i] != ["Rare or Never", "Sometimes", "Often",
                                                          "Very Often or Always"]:
            problems.append("English.tsv: item %d is not on the rating scale" % i)
        if 127 <= i <= 145:
            second = answers[i][1]
            if any(second.startswith(p) for p in ("False", "No", "Somet", "Mostl", "Often")) or "" in answers[i]:
                problems.append("English.tsv: item %d would not read as a four-answer item" % i)
    rpt_path = os.path.join(REPORT_DIR, "KVDRPT.TXT")
    if not os.path.exists(rpt_path):
        problems.append("KVDRPT.TXT is missing")
        return
    rpt = read_lines(rpt_path)
    fields = []
    for line in rpt[:14]:
        fields.append(line)
    names, ranges = fields[:10], fields[10:14]
    if ranges != ["LOW", "MEDIUM", "PROBLEM", "MAXIMUM"]:
        problems.append("KVDRPT.TXT: the range names are not LOW, MEDIUM, PROBLEM, MAXIMUM")
    if any(len(n) > 20 or "," in n or '"' in n for n in names):
        problems.append("KVDRPT.TXT: a scale name is longer than 20 characters or holds a delimiter")
    significant = rpt[18:55]
    opinions = rpt[55:111]
    if len(rpt) != 111:
        problems.append("KVDRPT.TXT: %d lines, expected 111" % len(rpt))
    for item, text in zip((i for g in SIGNIFICANT for i in g), significant):
        if not text.startswith("%d. " % item) or len(text) > 35:
            problems.append("KVDRPT.TXT: significant-item line for item %d: %r" % (item, text))
    for j, item in enumerate(OPINION_ITEMS):
        for r in range(4):
            text = opinions[j * 4 + r] if j * 4 + r < len(opinions) else ""
            if text != answers[item][r]:
                problems.append("KVDRPT.TXT: opinion line for item %d answer %d is %r, the question table has %r"
                                % (item, r + 1, text, answers[item][r]))
            if len(text) > 35:
                problems.append("KVDRPT.TXT: opinion text for item %d answer %d is over 35 characters"
                                % (item, r + 1))
    for name in PARAGRAPH_FILES:
        path = os.path.join(REPORT_DIR, name)
        if not os.path.exists(path):
            problems.append("%s is missing" % name)
            continue
        lines = read_lines(path)
        pos = 0
        for m in MARKERS:
            if lines.count(m) != 1:
                problems.append("%s: marker %s appears %d times" % (name, m, lines.count(m)))
                continue
            start = lines.index(m)
            if start < pos:
                problems.append("%s: marker %s out of order" % (name, m))
            end = lines.index("END", start) if "END" in lines[start:] else -1
            if end < 0 or end - start < 2:
                problems.append("%s: paragraph %s has no END line or no text" % (name, m))
            pos = end
        for n, line in enumerate(lines, 1):
            if len(line) > 72:
                problems.append("%s line %d is longer than 72 characters" % (name, n))
    tru = read_lines(os.path.join(REPORT_DIR, "KVDTRU.TXT"))
    if "END" not in tru or any(len(line) > 73 for line in tru):
        problems.append("KVDTRU.TXT: no END line, or a line longer than 73 characters")


def cp1252_problems(problems):
    for folder, _dirs, files in os.walk(CONTENT):
        for name in files:
            if name.endswith((".md",)):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                text.encode("cp1252")
            except UnicodeEncodeError as e:
                problems.append("%s: %s" % (os.path.relpath(path, ROOT), e))


def write_or_compare(path, lines, check_only, problems):
    text = "\n".join(lines) + "\n"
    if check_only:
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    problems.append("%s is not what the script makes; run tools/make-demo-norms.py"
                                    % os.path.relpath(path, ROOT))
        except FileNotFoundError:
            problems.append("%s is missing" % os.path.relpath(path, ROOT))
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--summary", action="store_true", help="print the scores of the sample clients")
    args = parser.parse_args()
    keys = Keys()
    check_keys(keys)
    problems = []
    write_or_compare(KVDB_PATH, kvdb_lines(keys), args.check, problems)
    write_or_compare(CLIENTS_PATH, client_lines(keys, args.summary), args.check, problems)
    check_content(problems)
    cp1252_problems(problems)
    if problems:
        sys.exit("make-demo-norms:\n  " + "\n  ".join(problems))


if __name__ == "__main__":
    main()
