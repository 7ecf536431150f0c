#pragma once

#include "records/AnswerSections.h"

#include <QString>

#include <array>

namespace kvd {

constexpr int ScaleCount = 10;
// Two-letter code of scale 1..10, which names its paragraph file.
constexpr std::array<const char*, 11> ScaleCode{"",   "VA", "AD", "AL", "DG", "AS",
                                                "VI", "DI", "JU", "SE", "SC"};

// "KVDVA.TXT" for scale 1 ... "KVDSC.TXT" for scale 10.
QString paragraphFileName(int scale);

} // namespace kvd
