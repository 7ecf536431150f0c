#pragma once

// Scoring keys with simple, recognisable values, and a writer that lays them out as a KVDB.TXT file.

#include "TestClients.h"
#include "records/ClientRecord.h"
#include "scoring/ScoringData.h"
#include "scoring/ScoringKeys.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

namespace kvdtest {

// Key strings of the right lengths holding only zeros, empty scale lists, and tables whose values show
// where they come from:
// - scale 1, every group: highest raw score 100, percentile = raw score;
// - scales 2..8: highest raw score 20, percentile = 4 x raw score + norm group (0..5);
// - scale 9: cut point i = -50 + 2i (-48 .. 24), percentile i = 2i + group;
// - scale 10: cut point i = 5 (i - 1) (0 .. 230), percentile i = 2i + group;
// - floor items: scale 3 at 142, 143, 1..10; scale 4 at 142, 143, 11..20; scale 5 at 21..30; scale 6 at
//   31..47; scale 7 at 48..68; scale 2 at 69..101; scale 8 at 129, 144, 102..121;
// - truth correction of scale s in band k = 100 s + k;
// - significant items 1..37.
inline kvd::ScoringKeys fixtureKeys()
{
    kvd::ScoringKeys keys;
    for (int i = 1; i <= 37; ++i)
        keys.SignificantItemList[i] = qint16(i);
    const int lengths[] = {0, 88, 38, 19};
    for (int section = 1; section <= 3; ++section) {
        for (int code = 0; code <= (section == 1 ? 2 : 4); ++code)
            keys.KeyString[section][code] = QString(lengths[section], u'0');
    }
    for (int group = 0; group < kvd::NormGroupCount; ++group) {
        keys.Norms[group][1].Highest = 100;
        for (int raw = 1; raw <= 100; ++raw)
            keys.Norms[group][1].Percentile[raw] = qint16(raw);
        for (int scale = 2; scale <= 8; ++scale) {
            keys.Norms[group][scale].Highest = 20;
            for (int raw = 1; raw <= 20; ++raw)
                keys.Norms[group][scale].Percentile[raw] = qint16(4 * raw + group);
        }
        for (int i = 1; i <= 36; ++i)
            keys.Scale9Percentiles[group][i] = qint16(2 * i + group);
        for (int i = 1; i <= 46; ++i)
            keys.Scale10Percentiles[group][i] = qint16(2 * i + group);
    }
    for (int i = 1; i <= 37; ++i)
        keys.Scale9Cuts[i] = qint16(-50 + 2 * i);
    for (int i = 1; i <= 47; ++i)
        keys.Scale10Cuts[i] = qint16(5 * (i - 1));

    int position = 1;
    auto floorItems = [&](std::initializer_list<int> firsts, int from, int to) {
        for (const int item : firsts)
            keys.FloorItemList[position++] = qint16(item);
        for (int item = from; item <= to; ++item)
            keys.FloorItemList[position++] = qint16(item);
    };
    floorItems({142, 143}, 1, 10);
    floorItems({142, 143}, 11, 20);
    floorItems({}, 21, 30);
    floorItems({}, 31, 47);
    floorItems({}, 48, 68);
    floorItems({}, 69, 101);
    floorItems({129, 144}, 102, 121);

    for (int scale = 2; scale <= 10; ++scale) {
        for (int band = 1; band <= 9; ++band)
            keys.TruthCorrection[scale][band] = qint16(100 * scale + band);
    }
    return keys;
}

// The values of keys in file order, as texts. Key strings are quoted when quoteStrings is set.
inline QStringList kvdbFields(const kvd::ScoringKeys& keys, bool quoteStrings = true)
{
    QStringList fields;
    auto number = [&fields](int value) { fields << QString::number(value); };
    for (int i = 1; i <= 37; ++i)
        number(keys.SignificantItemList[i]);
    for (int section = 1; section <= 3; ++section) {
        for (int code = 0; code <= (section == 1 ? 2 : 4); ++code) {
            const QString& key = keys.KeyString[section][code];
            fields << (quoteStrings ? u'"' + key + u'"' : key);
        }
    }
    for (int group = 0; group < kvd::NormGroupCount; ++group) {
        for (int scale = 1; scale <= 8; ++scale) {
            const kvd::NormTable& table = keys.Norms[group][scale];
            number(table.Highest);
            for (int raw = 1; raw <= table.Highest; ++raw)
                number(table.Percentile[raw]);
        }
    }
    for (int i = 1; i <= 37; ++i)
        number(keys.Scale9Cuts[i]);
    for (const auto& row : keys.Scale9Percentiles) {
        for (int i = 1; i <= 36; ++i)
            number(row[i]);
    }
    for (int i = 1; i <= 47; ++i)
        number(keys.Scale10Cuts[i]);
    for (const auto& row : keys.Scale10Percentiles) {
        for (int i = 1; i <= 46; ++i)
            number(row[i]);
    }
    for (int scale = 1; scale <= 8; ++scale) {
        number(int(keys.ScaleItemList[scale].size()));
        for (const qint16 item : keys.ScaleItemList[scale])
            number(item);
    }
    for (int i = 1; i <= 127; ++i)
        number(keys.FloorItemList[i]);
    for (int scale = 2; scale <= 10; ++scale) {
        for (int band = 1; band <= 9; ++band)
            number(keys.TruthCorrection[scale][band]);
    }
    return fields;
}

// Fields joined with separator, perLine fields to a line, lines ended with lineEnd.
inline QByteArray joinFields(const QStringList& fields, int perLine, const QByteArray& lineEnd,
                             const QByteArray& separator = ",")
{
    QByteArray text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        text += fields.at(i).toLatin1();
        text += (i + 1) % perLine == 0 || i + 1 == fields.size() ? lineEnd : separator;
    }
    return text;
}

// A client with every answer 0 and every court field not available, sex 1 and race 1.
inline kvd::ClientRecord blankClient()
{
    kvd::ClientRecord client =
        namedClient(QStringLiteral("Test Client"),
                    {{kvd::Field::GENDER, QStringLiteral("1")}, {kvd::Field::Race, QStringLiteral("1")}});
    setCourtHistory(client, QStringLiteral("-1"));
    return client;
}

// Answers digit to items from..to.
inline void answer(kvd::ClientRecord& client, int from, int to, char digit)
{
    for (int item = from; item <= to; ++item)
        client.setAnswer(item, QLatin1Char(digit));
}

inline void answer(kvd::ClientRecord& client, std::initializer_list<int> items, char digit)
{
    for (const int item : items)
        client.setAnswer(item, QLatin1Char(digit));
}

// The working fields that expected names, written the same way, so that a comparison shows every
// difference at once. expected is a blank-separated list of "Name[i]=v", "Name[a..b]=v1,v2,..." or
// "Name=v" for the arrays RawScore, Percentile, OmittedCount, KeyedCount, CourtFloorFlag, ItemPoints,
// Response and the values ExcessiveTrue (0/1) and TruthBand.
inline QString actualFields(const kvd::ScoringData& data, const QString& expected)
{
    auto array = [&data](const QString& name) -> const qint16* {
        if (name == u"RawScore")
            return data.RawScore.data();
        if (name == u"Percentile")
            return data.Percentile.data();
        if (name == u"OmittedCount")
            return data.OmittedCount.data();
        if (name == u"KeyedCount")
            return data.KeyedCount.data();
        if (name == u"CourtFloorFlag")
            return data.CourtFloorFlag.data();
        if (name == u"ItemPoints")
            return data.ItemPoints.data();
        if (name == u"Response")
            return data.Response.data();
        return nullptr;
    };
    static const QRegularExpression pattern(QStringLiteral("^(\\w+)(?:\\[(\\d+)(?:\\.\\.(\\d+))?\\])?=.*$"));
    QStringList actual;
    for (const QString& token : expected.split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = pattern.match(token);
        if (!m.hasMatch()) {
            actual << QStringLiteral("bad check ") + token;
            continue;
        }
        const QString name = m.captured(1);
        const QString head = token.left(token.indexOf(u'=') + 1);
        if (name == u"ExcessiveTrue") {
            actual << head + QString::number(data.ExcessiveTrue ? 1 : 0);
        } else if (name == u"TruthBand") {
            actual << head + QString::number(data.TruthBand);
        } else if (const qint16* values = array(name); values && m.hasCaptured(2)) {
            const int first = m.captured(2).toInt();
            const int last = m.hasCaptured(3) ? m.captured(3).toInt() : first;
            QStringList numbers;
            for (int i = first; i <= last; ++i)
                numbers << QString::number(values[i]);
            actual << head + numbers.join(u',');
        } else {
            actual << QStringLiteral("unknown ") + token;
        }
    }
    return actual.join(u' ');
}

} // namespace kvdtest
