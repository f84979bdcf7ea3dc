/*
 * Answers each query from a map and asks the system only on a miss, storing the result for the
 * next equal key.
 */
#include "score/layout/score_system_time_memo.h"

#include "score/layout/score_system.h"

#include <bit>

double Score_system_time_memo::rtimeAtPosition(const Score_pos& pos)
{
    // The four fields are all that the system's x map reads of a position.
    const auto key = std::make_tuple(pos.m_marker, pos.m_count, pos.m_divis, pos.m_grace_num);
    if (const auto it = m_rtimes.find(key); it != m_rtimes.end())
        return it->second;
    const double rtime = m_system.rtimeAtPosition(pos);
    m_rtimes.emplace(key, rtime);
    return rtime;
}

float Score_system_time_memo::xAtRtime(double time)
{
    // Bits order totally where doubles do not: a NaN finds its entry again, and 0.0 and -0.0 get
    // separate ones.
    const auto key = std::bit_cast<std::uint64_t>(time);
    if (const auto it = m_xs.find(key); it != m_xs.end())
        return it->second;
    const float x = m_system.xAtRtime(time);
    m_xs.emplace(key, x);
    return x;
}
