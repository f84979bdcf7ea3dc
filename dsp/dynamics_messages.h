#pragma once
// Coefficient records of the compressor ("comp") and the limiter ("lim ").

#include "dsp/dsp_messages.h"

#include <cstdint>

namespace Korvanta::Dsp {

inline constexpr std::uint32_t kCodeComp = fourCharCode("comp");
inline constexpr std::uint32_t kCodeLimiter = fourCharCode("lim ");
inline constexpr std::int32_t kCompTableSize = 64;

// The compressor's 73 coefficient words, as the controller keeps them and
// the record carries them. Powers are squared sample values.
struct CompCoefficients {
    float gainTable[kCompTableSize] = {};  // linear gain on a square-root grid of powers
    float kneeStart = 0.0f;  // power at which compression begins
    float makeUpGain = 1.0f;  // linear
    float inverseTableStep = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float detector = 0.0f;
    float gainFall = 0.0f;
    float tableOrigin = 0.0f;  // power at table index 0
    std::int32_t on = 0;
};
static_assert(sizeof(CompCoefficients) == 73 * 4);

struct CompMessage : TargetedProperty {  // "comp"
    CompCoefficients coefficients;
    CompMessage()
    {
        code = kCodeComp;
        size = sizeof(CompMessage);
    }
};
static_assert(sizeof(CompMessage) == 304);

struct LimiterCoefficients {
    std::int32_t on = 0;
    float drive = 1.3335214f;  // linear, 1 / threshold level
    float release = 0.0f;
};

struct LimiterMessage : TargetedProperty {  // "lim "
    LimiterCoefficients coefficients;
    LimiterMessage()
    {
        code = kCodeLimiter;
        size = sizeof(LimiterMessage);
    }
};
static_assert(sizeof(LimiterMessage) == 24);

}  // namespace Korvanta::Dsp
