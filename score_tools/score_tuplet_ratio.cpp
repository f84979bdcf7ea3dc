#include "score_tools/score_tuplet_ratio.h"

#include <cstdint>

namespace {

struct Ratio {
    std::uint64_t m_fits;
    std::uint64_t m_into;
};

constexpr Ratio kUsualRatios[] = {{2, 3}, {3, 2}, {4, 3},  {5, 4},  {6, 4},  {7, 4},
                                  {8, 6}, {9, 8}, {10, 8}, {11, 6}, {12, 6}, {13, 12}};

}  // namespace

// The search in closed form, so that a large count costs no more than a
// small one: going down from fits - 1 the first hit is the largest into of a
// usual ratio; going up only 2:3 gives a ratio below 1.
std::uint32_t tupletIntoFor(std::uint32_t fits)
{
    if (fits > 1) {
        const std::uint64_t n = fits;
        const std::uint64_t lowest = n - n / 2;
        std::uint64_t best = 0;
        for (const Ratio& r : kUsualRatios) {
            if ((n * r.m_into) % r.m_fits != 0)
                continue;
            const std::uint64_t into = n * r.m_into / r.m_fits;
            if (into >= lowest && into < n && into > best)
                best = into;
        }
        if (best != 0)
            return static_cast<std::uint32_t>(best);
        if (n % 2 == 0 && n / 2 * 3 <= UINT32_MAX)
            return static_cast<std::uint32_t>(n / 2 * 3);
    }
    if (((fits - 1u) & 2u) != 0)
        return (fits + 1u) / 2u;
    const std::uint32_t even = (fits + 1u) & ~1u;
    return even >= 2u ? even - 2u : 0u;
}
