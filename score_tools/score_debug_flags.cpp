/*
 * Maps switch arrays and flag words onto each other by bit position, so switches 0 and 3 alone
 * pack to 9, and unpacking a packed mask restores the same switches.
 */
#include "score_tools/score_debug_flags.h"

std::uint32_t packDebuggingFlags(const Debug_switches& switches)
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i) {
        if (switches[i])
            mask |= 1u << i;
    }
    return mask;
}

Debug_switches unpackDebuggingFlags(std::uint32_t mask)
{
    Debug_switches switches{};
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
        switches[i] = (mask & (1u << i)) != 0;
    return switches;
}

View_flags viewFlagsFromMask(std::uint32_t mask)
{
    return View_flags(mask);
}
