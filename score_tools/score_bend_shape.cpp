/*
 * Maps a bend type to its starting curve in three parallel lists, where the same index in each
 * describes one segment, with times scaled by the note's duration.
 */
#include "score_tools/score_bend_shape.h"

namespace {

// Single-precision factors, widened where they are used.
constexpr float kBendShare = 0.6f;
constexpr float kRiseShare = 0.3f;
constexpr float kReleaseShare = 0.7f;

}  // namespace

void initialBendShape(std::uint32_t type, double m, std::vector<std::uint8_t>& segments,
                      std::vector<std::int8_t>& heights, std::vector<double>& times)
{
    // Clearing up front is what leaves the lists empty for the default branch, which assigns
    // nothing.
    segments.clear();
    heights.clear();
    times.clear();
    const auto set = [&](std::vector<std::uint8_t> s, std::vector<std::int8_t> q, std::vector<double> w) {
        segments = std::move(s);
        heights = std::move(q);
        times = std::move(w);
    };
    switch (type) {
    case 0:
        set({0}, {4}, {m * static_cast<double>(kBendShare)});
        break;
    case 3:
        set({0}, {4}, {0.0});
        break;
    // For m = 0.5 the times are about 0.15 and 0.35; type 5 has the same codes and heights but its
    // first time is 0.
    case 4:
        set({0, 1}, {4, 0}, {m * static_cast<double>(kRiseShare), m * static_cast<double>(kReleaseShare)});
        break;
    case 5:
        set({0, 1}, {4, 0}, {0.0, m * static_cast<double>(kReleaseShare)});
        break;
    case 6:
        set({3}, {0}, {m});
        break;
    case 7:
        set({4}, {0}, {m});
        break;
    case 8:
        set({5}, {2}, {m});
        break;
    case 9:
        set({5}, {-2}, {m});
        break;
    // Half the duration for the first time, the full duration for the second.
    case 10:
        set({5, 5}, {2, 0}, {m * 0.5, m});
        break;
    case 11:
        set({5, 5}, {-2, 0}, {m * 0.5, m});
        break;
    case 12:
        set({6}, {0}, {m});
        break;
    default:
        break;
    }
}
