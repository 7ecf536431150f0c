/*
 * Parses the scoring data file into ScoringKeys, reading the values in the fixed order parse
 * gives. Values the scoring code uses as item numbers, counts or percentiles are range-checked.
 * The first failure stops parsing and leaves its message in the reader. readScoringKeys also
 * requires that nothing follows the last value, and loadScoringKeys opens the file first.
 */
#include "ScoringKeys.h"

#include "DataFileReader.h"
#include "ScoringTables.h"
#include "scoring/InRange.h"

using namespace Qt::StringLiterals;

namespace kvd {
namespace {

// Reads the file's values in order, each checked against the range the scoring rules can use.
class KeysParser
{
public:
    explicit KeysParser(DataFileReader& reader) : m_in(reader) {}

    bool parse(ScoringKeys& keys)
    {
        // The && chain stops at the first block that fails, and its order is the file's layout: a
        // swapped call would read every later value into the wrong table.
        return items(keys.SignificantItemList, ScoringKeys::SignificantItemCount) && keyStrings(keys) &&
               norms(keys) && scale9(keys) && scale10(keys) && scaleItemLists(keys) &&
               items(keys.FloorItemList, ScoringKeys::FloorItemCount) && truthCorrections(keys);
    }

private:
    bool number(qint16& value) { return m_in.readInt(value); }

    bool ranged(qint16& value, int low, int high, QLatin1StringView what)
    {
        if (!number(value))
            return false;
        // A value that parses but is out of range still fails the reader, so every later read
        // fails as well.
        if (!InRange(value, low, high))
            return outside(value, low, high, what);
        return true;
    }

    bool outside(int value, int low, int high, QLatin1StringView what)
    {
        // fail adds the file name, line and field number, so item 0 is reported as "the item
        // number 0 is outside 1..161" together with where it was found.
        return m_in.fail(u"%1 %2 is outside %3..%4"_s.arg(what).arg(value).arg(low).arg(high));
    }

    bool item(qint16& value) { return ranged(value, 1, ItemCount, "the item number"_L1); }
    bool percentile(qint16& value) { return ranged(value, 0, 100, "the percentile"_L1); }

    template <std::size_t N> bool items(std::array<qint16, N>& list, int count)
    {
        // Fills list[1..count]; entry 0 is left as it was.
        for (int i = 1; i <= count; ++i) {
            if (!item(list[i]))
                return false;
        }
        return true;
    }

    bool keyStrings(ScoringKeys& keys)
    {
        for (int section = 1; section <= 3; ++section) {
            // Section 1 has key strings for codes 0..2 only, so 13 strings are read in all.
            const int lastCode = section == 1 ? 2 : 4;
            for (int code = 0; code <= lastCode; ++code) {
                if (!m_in.readString(keys.KeyString[section][code]))
                    return false;
            }
        }
        return true;
    }

    bool norms(ScoringKeys& keys)
    {
        for (int group = 0; group < NormGroupCount; ++group) {
            for (int scale = 1; scale <= 8; ++scale) {
                NormTable& table = keys.Norms[group][scale];
                // Highest is bounded by MaxNormScore so that Percentile[raw] stays inside its 114
                // entries. Exactly Highest percentiles follow, one for each raw score 1..Highest,
                // and entries above Highest stay 0.
                if (!ranged(table.Highest, 0, ScoringKeys::MaxNormScore, "the highest raw score"_L1))
                    return false;
                for (int raw = 1; raw <= table.Highest; ++raw) {
                    if (!percentile(table.Percentile[raw]))
                        return false;
                }
            }
        }
        return true;
    }

    template <std::size_t C, std::size_t P>
    bool cutTable(std::array<qint16, C>& cuts, std::array<std::array<qint16, P>, NormGroupCount>& percentiles)
    {
        // Any whole number is accepted as a cut. C - 1 cuts are read, then P - 1 percentiles for
        // each norm group in group order.
        for (std::size_t i = 1; i < C; ++i) {
            if (!number(cuts[i]))
                return false;
        }
        for (auto& row : percentiles) {
            for (std::size_t i = 1; i < P; ++i) {
                if (!percentile(row[i]))
                    return false;
            }
        }
        return true;
    }

    bool scale9(ScoringKeys& keys) { return cutTable(keys.Scale9Cuts, keys.Scale9Percentiles); }
    bool scale10(ScoringKeys& keys) { return cutTable(keys.Scale10Cuts, keys.Scale10Percentiles); }

    bool scaleItemLists(ScoringKeys& keys)
    {
        for (int scale = 1; scale <= 8; ++scale) {
            qint16 count = 0;
            if (!ranged(count, 0, ScoringKeys::MaxScaleItems, "the number of items of a scale"_L1))
                return false;
            QList<qint16>& list = keys.ScaleItemList[scale];
            // Cleared so the list holds only the values read here.
            list.clear();
            for (int i = 0; i < count; ++i) {
                qint16 value = 0;
                if (!item(value))
                    return false;
                list.append(value);
            }
        }
        return true;
    }

    bool truthCorrections(ScoringKeys& keys)
    {
        for (int scale = 2; scale <= ScaleCount; ++scale) {
            for (int band = 1; band <= 9; ++band) {
                // Nine signed corrections per scale, one for each band 1..9; they are not
                // range-checked.
                if (!number(keys.TruthCorrection[scale][band]))
                    return false;
            }
        }
        return true;
    }

    DataFileReader& m_in;
};

} // namespace

std::optional<ScoringKeys> readScoringKeys(DataFileReader& reader, QString* error)
{
    ScoringKeys keys;
    // Values left over mean a damaged file: with one line written twice, say, every later value sits one
    // place off and may still pass every range check.
    if (!KeysParser(reader).parse(keys) || !reader.expectEnd()) {
        // The message is copied out only when the caller gave somewhere to put it.
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return keys;
}

std::optional<ScoringKeys> loadScoringKeys(const QString& path, QString* error)
{
    std::optional<DataFileReader> reader = DataFileReader::open(path, error);
    // open has already set *error, so nothing is added here.
    if (!reader)
        return std::nullopt;
    return readScoringKeys(*reader, error);
}

} // namespace kvd
