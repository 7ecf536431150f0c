#pragma once

#include <QLatin1StringView>

namespace kvd {

// The program's name as its windows and untitled message boxes show it.
inline constexpr QLatin1StringView ProgramTitle{"Norvane"};
// The version both programs (kvd, kvd-cli) report.
inline constexpr QLatin1StringView ProgramVersion{"4.01"};

} // namespace kvd
