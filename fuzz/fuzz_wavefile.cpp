// A narration clip (RIFF WAVE) as the narration player reads it before playing.

#include "presentation/WaveFile.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString problem;
    if (const auto wave = kvd::parseWaveFile(kvdfuzz::inputBytes(data, size), &problem))
        (void)kvd::describeFormat(wave->format);
    return 0;
}
