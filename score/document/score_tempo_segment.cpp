/*
 * Converts between score time and seconds over a map of tempo segments. The map picks the segment
 * in force, by position or by base seconds, and the segment functions then integrate its linear
 * pace or invert that integral. Look-ups by seconds go through a second index that only reindex()
 * fills, so it must run after segments change. Passes matter only towards seconds; the inverse
 * uses the segment's own values.
 */
#include "score/document/score_tempo_segment.h"

#include <algorithm>
#include <cmath>

namespace {

double passValue(const std::vector<double>& by_pass, std::size_t pass, double fallback)
{
    return by_pass.size() > pass ? by_pass[pass] : fallback;
}

}  // namespace

double segmentSeconds(const Ply_tempo_segment& segment, double x, std::size_t pass)
{
    const double a = segment.startRtime;
    const double b = segment.endRtime;
    x = std::max(x, a);
    const double d = passValue(segment.startPaceByPass, pass, segment.startPace);
    const double c = passValue(segment.endPaceByPass, pass, segment.endPace);
    const double e = std::min(x, b) - a;
    double f = e * d;
    // Adds the triangle that the changing pace puts on the rectangle e * d. Pace 2 to 4 over
    // length 1, half way: 0.5 * 2 + 2 * 0.5 * 0.25 = 1.25 seconds. A zero length would divide by
    // zero.
    if (d != c && a != b)
        f += (c - d) / (b - a) * 0.5 * e * e;
    return passValue(segment.baseSecondsByPass, pass, segment.baseSeconds) + f;
}

double segmentScoreTime(const Ply_tempo_segment& segment, double s)
{
    const double a = segment.startRtime;
    const double b = segment.endRtime;
    const double q = segment.baseSeconds;
    const double c = segment.startPace;
    const double d = segment.endPace;
    if (b == a)
        return a;
    if (c != d) {
        const double k = (d - c) / (b - a) * 0.5;
        // Solves k * t * t + c * t = s - q for the offset t. Pace 2 to 4 over length 1 with s - q
        // = 1.25 gives k = 1, radicand 9 and t = (3 - 2) / 2 = 0.5.
        const double radicand = c * c + 4.0 * k * (s - q);
        if (radicand < 0.0)
            return b;
        return a + (std::sqrt(radicand) - c) / (2.0 * k);
    }
    if (c == 0.0)
        return a;
    return a + (s - q) / c;
}

void Ply_tempo_map::clear()
{
    m_segments.clear();
    m_by_seconds.clear();
}

Ply_tempo_segment& Ply_tempo_map::at(const Score_pos& start)
{
    return m_segments[start];
}

void Ply_tempo_map::reindex()
{
    m_by_seconds.clear();
    // Walking in position order keeps segments with equal base seconds in that order, so the
    // look-up's step back lands on the last of them.
    for (const auto& [key, segment] : m_segments)
        m_by_seconds.emplace(segment.baseSeconds, key);
}

const Ply_tempo_segment* Ply_tempo_map::segmentAt(const Score_pos& p) const
{
    if (m_segments.empty() || p.m_marker == kNoMarker)
        return nullptr;
    auto it = m_segments.upper_bound(p);
    if (it == m_segments.begin())
        return nullptr;
    --it;
    return &it->second;
}

const Ply_tempo_segment* Ply_tempo_map::segmentAtSeconds(double s) const
{
    if (m_by_seconds.empty())
        return nullptr;
    auto it = m_by_seconds.upper_bound(s);
    if (it != m_by_seconds.begin())
        --it;
    const auto found = m_segments.find(it->second);
    return found != m_segments.end() ? &found->second : nullptr;
}

double secondsAtPosition(const Ply_tempo_map& map, const Score_pos& p, double x, std::size_t pass)
{
    const Ply_tempo_segment* segment = map.segmentAt(p);
    return segment != nullptr ? segmentSeconds(*segment, x, pass) : 0.0;
}

bool rtimeAtSeconds(const Ply_tempo_map& map, double s, double& score_time)
{
    const Ply_tempo_segment* segment = map.segmentAtSeconds(s);
    if (segment == nullptr)
        return false;
    score_time = segmentScoreTime(*segment, s);
    return true;
}
