// Score_system: page x of positions and score times, and back, over the
// system's frames.
#include "score/layout/score_system.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame that carries score time: not both times 0.
bool isTimed(const Score_frame& frame)
{
    return frame.m_start_rtime != 0.0 || frame.m_stop_rtime != 0.0;
}

bool holdsTime(const Score_frame& frame, double time)
{
    // The stop is excluded, so a time on a shared border goes to the later frame, and an untimed
    // frame, with both times 0, holds no time.
    return frame.m_start_rtime <= time && time < frame.m_stop_rtime;
}

std::uint32_t asMarker(std::int32_t marker)
{
    return static_cast<std::uint32_t>(marker);
}

// A count outside the uint32 range (a damaged divisor) is held at its ends.
Score_pos countPos(const Score_frame& frame, double count)
{
    const double held = std::clamp(count, 0.0, 4294967295.0);
    return Score_pos(asMarker(frame.m_marker), static_cast<std::uint32_t>(held),
                     static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0);
}

// The first timed frame from the front whose stop differs from the system's
// start, the last timed frame from the back whose start differs from its
// stop: the frames whose rate a line past the system's times continues.
const Score_frame* firstRateFrame(const std::vector<Score_frame>& frames, double sys_start)
{
    for (const Score_frame& frame : frames) {
        if (isTimed(frame) && frame.m_stop_rtime != sys_start)
            return &frame;
    }
    return nullptr;
}

const Score_frame* lastRateFrame(const std::vector<Score_frame>& frames, double sys_stop)
{
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (isTimed(*it) && it->m_start_rtime != sys_stop)
            return &*it;
    }
    return nullptr;
}

}  // namespace

// Markers past the system give its right bound, and markers before it the x of its first marked
// frame. A marker within the range that no frame carries gives the left bound.
float Score_system::xAtPosition(const Score_pos& pos) const
{
    if (pos.m_marker > asMarker(m_last_marker))
        return m_bounds.right;
    if (pos.m_marker < asMarker(m_first_marker)) {
        for (const Score_frame& frame : m_frames) {
            if (frame.m_marker != 0)
                return frame.m_x;
        }
        return m_bounds.left;
    }
    for (const Score_frame& frame : m_frames) {
        if (asMarker(frame.m_marker) == pos.m_marker)
            return frame.m_x + frame.xForScorePos(pos);
    }
    return m_bounds.left;
}

float Score_system::xAtTween(const TPosition_tween& tween) const
{
    const float x1 = xAtPosition(tween.m_pos1);
    // With no tween the second position is never looked up, so it need not be meaningful.
    if (tween.m_tween == 0.0f)
        return x1;
    return x1 + (xAtPosition(tween.m_pos2) - x1) * tween.m_tween;
}

float Score_system::xAtRtime(double time) const
{
    for (const Score_frame& frame : m_frames) {
        if (!holdsTime(frame, time))
            continue;
        // The count is the time into the frame in steps of 1/m_rhythmic_lcm. With start 2.0, lcm 4
        // and time 2.6 it is 2.4, so x lies 0.4 of the way from position 2/4 to 3/4.
        const double count = (time - frame.m_start_rtime) * frame.m_rhythmic_lcm;
        const double lo = std::floor(count);
        const double hi = std::ceil(count);
        const double fraction = count - lo;
        // A step past the frame's bound has no position to interpolate to; leaving the loop hands
        // the time to the straight-line estimates below.
        if (hi > frame.m_rhythmic_bound)
            break;
        const float x1 = xAtPosition(countPos(frame, lo));
        if (fraction == 0.0)
            return x1;
        return static_cast<float>(x1 + (xAtPosition(countPos(frame, hi)) - x1) * fraction);
    }
    if (m_frames.empty())
        return 0.0f;
    // Takes times before the system and also times inside it that the loop did not settle. The
    // line runs from the rate frame's left edge: with x 100, width 50 and times 4 to 5, time 3
    // gives 50.
    if (time < m_sys_stop_rtime) {
        const Score_frame* frame = firstRateFrame(m_frames, m_sys_start_rtime);
        if (frame == nullptr)
            frame = &m_frames.back();
        const double span = frame->m_stop_rtime - frame->m_start_rtime;
        if (span != 0.0)
            return static_cast<float>(frame->m_x - (frame->actualWidth() / span) * (frame->m_start_rtime - time));
        return 0.0f;
    }
    const Score_frame* frame = lastRateFrame(m_frames, m_sys_stop_rtime);
    if (frame == nullptr)
        return 0.0f;
    const double span = frame->m_stop_rtime - frame->m_start_rtime;
    if (span == 0.0)
        return 0.0f;
    const float width = frame->actualWidth();
    // Continues from the last rate frame's right edge at its width per unit of time.
    return static_cast<float>((width / span) * (time - frame->m_stop_rtime) + frame->m_x + width);
}

double Score_system::rtimeAtX(float x) const
{
    for (const Score_frame& frame : m_frames) {
        // Untimed frames are skipped even when they contain x, since their start of 0 would give a
        // time unrelated to the system.
        if (isTimed(frame) && frame.containsX(x))
            return frame.m_start_rtime + frame.positionAtX(x);
    }
    if (m_frames.empty())
        return 0.0;
    // A frame of no width or no time span has no rate to continue: a line
    // past it stays at its edge time.
    if (const Score_frame* frame = lastRateFrame(m_frames, m_sys_stop_rtime)) {
        const float left = frame->m_x;
        const float right = frame->m_x + frame->actualWidth();
        // Only an x at or past the right edge continues the last frame's rate; one left of the
        // system or in a gap between frames falls through to the first frame's rate.
        if (x >= right) {
            const double span = frame->m_stop_rtime - frame->m_start_rtime;
            if (right == left || span == 0.0)
                return frame->m_stop_rtime;
            // Distance over width per time gives time: for a frame from x 100 to 150 with times 4
            // to 5, x 160 gives 5 + 10 / 50 = 5.2.
            return frame->m_stop_rtime + (x - right) / ((right - left) / span);
        }
    }
    const Score_frame* frame = firstRateFrame(m_frames, m_sys_start_rtime);
    if (frame == nullptr)
        return 0.0;
    const double span = frame->m_stop_rtime - frame->m_start_rtime;
    const float width = frame->actualWidth();
    if (width == 0.0f || span == 0.0)
        return frame->m_start_rtime;
    return frame->m_start_rtime - (frame->m_x - x) / (width / span);
}

bool Score_system::tweenAtRtime(double time, TPosition_tween& tween) const
{
    for (const Score_frame& frame : m_frames) {
        if (!holdsTime(frame, time))
            continue;
        const double count = (time - frame.m_start_rtime) * frame.m_rhythmic_lcm;
        const double lo = std::floor(count);
        tween.m_pos1 = countPos(frame, lo);
        tween.m_tween = static_cast<float>(count - lo);
        const double hi = std::ceil(count);
        // On this failure m_pos1 and m_tween are already overwritten while m_pos2 is not, so the
        // tween is usable only when true is returned. If no frame holds the time, nothing is
        // written.
        if (hi > frame.m_rhythmic_bound)
            return false;
        tween.m_pos2 = countPos(frame, hi);
        return true;
    }
    return false;
}

double Score_system::rtimeAtPosition(const Score_pos& pos) const
{
    // The time is found by way of the page x, so it depends on the current frame layout and
    // changes when frames move or resize. The first frame containing that x decides, timed or not,
    // and 0.0 is returned when none does.
    const float x = xAtPosition(pos);
    for (const Score_frame& frame : m_frames) {
        if (frame.containsX(x))
            return frame.m_start_rtime + frame.positionAtX(x);
    }
    return 0.0;
}

bool Score_system::positionAtSystemX(float x, std::uint32_t& marker, double& offset) const
{
    for (const Score_frame& frame : m_frames) {
        if (frame.containsX(x)) {
            marker = asMarker(frame.m_marker);
            // The offset counts from the frame's own start, without m_start_rtime added as
            // rtimeAtX does. Both outputs stay untouched when no frame contains x.
            offset = frame.positionAtX(x);
            return true;
        }
    }
    return false;
}
