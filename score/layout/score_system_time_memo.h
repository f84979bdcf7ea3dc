#pragma once
// Score_system_time_memo: a system's answers of rtimeAtPosition and xAtRtime,
// kept while nothing moves or resizes the system's frames. A pass that only
// measures the boxes (their extents) asks the same positions and times over
// and over, chord after chord and staff after staff. Whoever makes one keeps
// the frames still for its life. Caller's thread.

#include "score/values/score_pos.h"

#include <cstdint>
#include <map>
#include <tuple>

struct Score_system;

class Score_system_time_memo {
public:
    explicit Score_system_time_memo(const Score_system& system) : m_system(system) {}
    Score_system_time_memo(const Score_system_time_memo&) = delete;
    Score_system_time_memo& operator=(const Score_system_time_memo&) = delete;

    const Score_system& system() const { return m_system; }
    // As the system's own, from the first answer for the same position or
    // the same time (to the bit).
    double rtimeAtPosition(const Score_pos& pos);
    float xAtRtime(double time);

private:
    const Score_system& m_system;
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, double> m_rtimes;
    std::map<std::uint64_t, float> m_xs;
};
