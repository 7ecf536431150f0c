/*
 * Maps a scale number to the name of its paragraph file; a scale out of range gives an empty name.
 */
#include "ScoringTables.h"

#include "scoring/InRange.h"

using namespace Qt::StringLiterals;

namespace kvd {

QString paragraphFileName(int scale)
{
    if (!InRange(scale, 1, ScaleCount))
        return {};
    return u"KVD"_s + QLatin1StringView(ScaleCode[scale]) + u".TXT"_s;
}

} // namespace kvd
