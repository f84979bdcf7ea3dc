// Score_frame: the x of a position inside the frame, and the position under
// an x. Results are relative to m_x unless said.
#include "score/layout/score_frame.h"

#include "score/layout/score_layout.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

// Suborders below this are special items with an x of their own.
constexpr std::int16_t kSpecialSuborderLimit = -999;
// Grace notes before the first beat carry the suborder (grace number - 800).
constexpr std::int32_t kLeadGraceSuborderBase = 800;
// The x of a position in a frame where nothing is placed: at most this, and
// at most half the width.
constexpr float kUnspacedPositionX = 6.0f;
constexpr float kRestStartShare = 0.75f;

// The x at q on the line between two neighbours (position, x), q kept between
// them: a natural x at q whole notes, or an actual x at a natural x.
double interpolate(double q, double lo_pos, double lo_x, double hi_pos, double hi_x)
{
    if (lo_pos == hi_pos)
        return lo_x;
    q = std::clamp(q, std::min(lo_pos, hi_pos), std::max(lo_pos, hi_pos));
    return lo_x + (hi_x - lo_x) * (q - lo_pos) / (hi_pos - lo_pos);
}

}  // namespace

float Score_frame::crunchSpans(std::vector<std::pair<float, float>>& spans) const
{
    spans.clear();
    const float fixed = m_fixed_left;
    if (m_fixed_width > 0.0f || m_xmap.empty() || !(m_natural_width > fixed))
        return 0.0f;
    const std::vector<std::pair<std::uint32_t, float>> least = leastCountXs();
    auto it = least.begin();
    float previous = fixed;
    float room = 0.0f;
    spans.reserve(m_xmap.size() + 1);
    for (const auto& [count, x] : m_xmap) {
        if (x < previous) {
            spans.clear();
            return 0.0f;
        }
        while (it != least.end() && it->first < count)
            ++it;
        const bool has_least = it != least.end() && it->first == count;
        const float fixed_part = has_least ? std::clamp(it->second - previous, 0.0f, x - previous) : 0.0f;
        spans.emplace_back(x, x - previous - fixed_part);
        room += spans.back().second;
        previous = x;
    }
    if (m_natural_width < previous) {
        spans.clear();
        return 0.0f;
    }
    spans.emplace_back(m_natural_width, m_natural_width - previous);
    return room + spans.back().second;
}

float Score_frame::crunchRoom() const
{
    std::vector<std::pair<float, float>> spans;
    return crunchSpans(spans);
}

void Score_frame::updateCrunch(float slack)
{
    m_crunch.clear();
    if (m_scale != 1.0f || !(actualWidth() < m_natural_width))
        return;
    // Each stretch from the start over the counts to the natural width, with
    // the part of it that may give way.
    std::vector<std::pair<float, float>> spans;
    const float room = crunchSpans(spans);
    updateCrunch(slack, spans, room);
}

void Score_frame::updateCrunch(float slack, const std::vector<std::pair<float, float>>& spans, float room)
{
    m_crunch.clear();
    const float width = actualWidth();
    if (m_scale != 1.0f || !(width < m_natural_width))
        return;
    const float shrink = m_natural_width - width;
    if (!(room > 0.0f) || shrink > room)
        return;
    // Where narrowing every stretch alike keeps each count clear, it stays.
    const float fixed = m_fixed_left;
    const float ratio = (width - fixed) / (m_natural_width - fixed);
    float natural_from = fixed;
    bool clear = true;
    for (const auto& [x, soft] : spans) {
        const float span = x - natural_from;
        clear = clear && span * ratio >= span - soft - slack;
        natural_from = x;
    }
    if (clear)
        return;
    // Otherwise every stretch narrows by one ratio as far as its least room
    // lets it, and the stretches held at their least leave the rest of the
    // shrink to the others: longer notes keep more room than shorter ones.
    std::vector<bool> held(spans.size(), false);
    const float target = width - fixed;
    float ratio_free = 1.0f;
    for (bool changed = true; changed;) {
        changed = false;
        float held_sum = 0.0f;
        float free_sum = 0.0f;
        natural_from = fixed;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const float span = spans[i].first - natural_from;
            if (held[i])
                held_sum += span - spans[i].second;
            else
                free_sum += span;
            natural_from = spans[i].first;
        }
        ratio_free = free_sum > 0.0f ? std::clamp((target - held_sum) / free_sum, 0.0f, 1.0f) : 1.0f;
        natural_from = fixed;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const float span = spans[i].first - natural_from;
            if (!held[i] && span * ratio_free < span - spans[i].second) {
                held[i] = true;
                changed = true;
            }
            natural_from = spans[i].first;
        }
    }
    m_crunch.reserve(spans.size() + 1);
    m_crunch.emplace_back(fixed, fixed);
    natural_from = fixed;
    float actual = fixed;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const float span = spans[i].first - natural_from;
        actual += held[i] ? span - spans[i].second : span * ratio_free;
        m_crunch.emplace_back(spans[i].first, actual);
        natural_from = spans[i].first;
    }
    // The natural width maps to the width itself, whatever the sums rounded.
    m_crunch.back().second = width;
}

float Score_frame::stretchX(float natural_x) const
{
    if (m_crunch.size() > 1 && natural_x >= m_crunch.front().first && natural_x <= m_crunch.back().first) {
        const auto after =
            std::max(std::lower_bound(m_crunch.begin(), m_crunch.end(), natural_x,
                                      [](const std::pair<float, float>& point, float x) { return point.first < x; }),
                     m_crunch.begin() + 1);
        const auto before = std::prev(after);
        return static_cast<float>(interpolate(natural_x, before->first, before->second, after->first, after->second));
    }
    const float fixed = m_fixed_left;
    const float natural_span = m_natural_width - fixed;
    // A frame with nothing stretchable beyond its fixed part keeps natural x.
    if (natural_span == 0.0f)
        return natural_x;
    return (actualWidth() - fixed) * (natural_x - fixed) / natural_span + fixed;
}

float Score_frame::naturalX(float actual_x) const
{
    if (m_crunch.size() > 1 && actual_x >= m_crunch.front().second && actual_x <= m_crunch.back().second) {
        const auto after =
            std::max(std::lower_bound(m_crunch.begin(), m_crunch.end(), actual_x,
                                      [](const std::pair<float, float>& point, float x) { return point.second < x; }),
                     m_crunch.begin() + 1);
        const auto before = std::prev(after);
        return static_cast<float>(interpolate(actual_x, before->second, before->first, after->second, after->first));
    }
    const float fixed = m_fixed_left;
    const float actual_span = actualWidth() - fixed;
    if (actual_span == 0.0f || m_natural_width == fixed)
        return actual_x;
    return (m_natural_width - fixed) * (actual_x - fixed) / actual_span + fixed;
}

float Score_frame::xForPosition(std::uint32_t count, std::int16_t suborder, std::uint32_t staff_idx)
{
    if (count == kMeasureStartCount)
        return 0.0f;
    if (suborder < kSpecialSuborderLimit)
        return m_suborder_x.try_emplace(suborder, 0.0f).first->second;

    float x = 0.0f;
    if (count == kMeasureEndCount) {
        x = actualWidth();
    } else if (const auto it = m_xmap.find(count); it != m_xmap.end()) {
        x = stretchX(it->second);
    } else {
        x = count == 0 ? 0.0f : actualWidth();
    }
    if (suborder == 0 || staff_idx >= m_grace_offsets.size())
        return x;
    const auto& offsets = m_grace_offsets[staff_idx];
    if (const auto it = offsets.find(TSuborder_place{count, suborder}); it != offsets.end())
        return x - it->second;
    return x;
}

float Score_frame::xForScorePos(const Score_pos& pos) const
{
    if (pos.m_marker == 0 || pos.m_count == kMeasureStartCount)
        return 0.0f;
    if (pos.m_count == kMeasureEndCount)
        return actualWidth();
    if (m_xmap.empty())
        return std::min(kUnspacedPositionX, actualWidth() * 0.5f);

    if (pos.m_count != 0 || pos.m_grace_num == 0) {
        const std::uint64_t lcm = static_cast<std::uint32_t>(m_rhythmic_lcm);
        if (pos.m_divis == 0 || lcm == 0) {
            logMessage(kLogErrors, u"Position with a divisor of 0 placed at the start of measure %d", m_marker);
            return 0.0f;
        }
        // Exact comparisons by cross-multiplication, in 64 bits.
        const std::uint64_t scaled_pos = static_cast<std::uint64_t>(pos.m_count) * lcm;
        const double q = static_cast<double>(pos.m_count) / pos.m_divis;
        double lo_pos = 0.0;
        double lo_x = 0.0;
        double hi_pos = static_cast<double>(m_rhythmic_bound) / static_cast<double>(lcm);
        double hi_x = baseWidth();
        for (const auto& [key, natural] : m_xmap) {
            const std::uint64_t scaled_key = static_cast<std::uint64_t>(pos.m_divis) * key;
            if (scaled_key == scaled_pos)
                return stretchX(natural);
            const double key_pos = static_cast<double>(key) / static_cast<double>(lcm);
            if (scaled_key >= scaled_pos) {
                hi_pos = key_pos;
                hi_x = natural;
                break;
            }
            lo_pos = key_pos;
            lo_x = natural;
        }
        return stretchX(static_cast<float>(interpolate(q, lo_pos, lo_x, hi_pos, hi_x)));
    }

    // A grace note before the first beat: the natural x of count 0, not
    // stretched, less the grace offset on the staff with the most of them.
    const auto zero = m_xmap.find(0);
    const float base = zero != m_xmap.end() ? zero->second : 0.0f;
    const std::size_t staff = maxGraceBoxIndex();
    if (staff >= m_grace_offsets.size())
        return base;
    const auto suborder =
        static_cast<std::int16_t>(static_cast<std::int32_t>(pos.m_grace_num) - kLeadGraceSuborderBase);
    const auto& offsets = m_grace_offsets[staff];
    if (const auto it = offsets.find(TSuborder_place{0, suborder}); it != offsets.end())
        return base - it->second;
    return base;
}

double Score_frame::positionAtX(float x) const
{
    const auto lcm = static_cast<double>(m_rhythmic_lcm);
    if (m_rhythmic_lcm == 0) {
        logMessage(kLogErrors, u"Frame of measure %d with a divisor of 0 maps every x to its start", m_marker);
        return 0.0;
    }
    const double end = m_rhythmic_bound / lcm;
    double lo_x = m_x;
    double lo_pos = 0.0;
    double hi_x = m_x + actualWidth();
    double hi_pos = end;
    for (const auto& [key, natural] : m_xmap) {
        if (key == kMeasureEndCount)
            return end;
        const float actual = stretchX(natural) + m_x;
        const double key_pos = key / lcm;
        if (x == actual)
            return key_pos;
        if (x < actual) {
            hi_x = actual;
            hi_pos = key_pos;
            break;
        }
        lo_x = actual;
        lo_pos = key_pos;
    }
    if (lo_x == hi_x)
        return lo_pos;
    const double clamped = std::clamp(static_cast<double>(x), std::min(lo_x, hi_x), std::max(lo_x, hi_x));
    return lo_pos + (hi_pos - lo_pos) * (clamped - lo_x) / (hi_x - lo_x);
}

float Score_frame::restCentreX(const Score_layout& layout)
{
    float start = 0.0f;
    if (!m_xmap.empty() && m_xmap.begin()->first == 0)
        start = stretchX(m_xmap.begin()->second);
    // The suborder is the low 16 bits of the divisor: rests have always been
    // centred so, and moving them would shift existing scores.
    const auto suborder = static_cast<std::int16_t>(static_cast<std::uint32_t>(m_rhythmic_lcm) & 0xFFFFu);
    const float end = xForPosition(static_cast<std::uint32_t>(m_rhythmic_bound), suborder, 0);
    start -= kRestStartShare * layout.spaceSize() * layout.glyphSet(false).m_meas_start_space;
    return start + (end - start) * 0.5f;
}
