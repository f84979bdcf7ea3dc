// The live-performance mode on the dispatcher thread: trigger keys that move
// playback to the next trigger point and set the speed from the time
// between them, the mode switches, fades and the live loop, and the jumps
// to trigger points, rehearsal marks and measures.

#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_rehearsal_search.h"

#include <algorithm>
#include <cmath>

namespace {

// Only the marker decides; count, division and grace number are ignored. jumpRequest uses this to
// see that no target was found.
bool triggersIsNull(const Score_pos& p)
{
    return p.m_marker == kNoMarker;
}

// Trigger modes.
constexpr std::int32_t kTriggerNext = 2;
// Both follow modes empty the list of press times and lengthen the cooldown for later presses.
constexpr std::int32_t kTriggerFollow = 3;
constexpr std::int32_t kTriggerFollowOnNext = 4;
constexpr std::int32_t kTriggerHold = 5;
constexpr std::int32_t kTriggerSectionStart = 6;
constexpr std::int32_t kTriggerSectionEnd = 7;
constexpr std::int32_t kTriggerFadeOut = 8;
constexpr std::int32_t kTriggerFadeIn = 9;
constexpr std::int32_t kTriggerLoop = 10;

// The played speed is kept within this factor of the tempo map's.
constexpr double kMinRatio = 0.1;
// With these bounds a single very early or very late press can change the recorded ratio by a
// factor of ten at most.
constexpr double kMaxRatio = 10.0;
// Milliseconds after a press during which another press does not advance the trigger index. The
// longer value applies while a follow mode is on.
constexpr std::uint32_t kCooldownMs = 60;
constexpr std::uint32_t kFollowCooldownMs = 200;
constexpr float kRecoverFadeSeconds = 0.5f;

}  // namespace

// The leading :: is needed: a plain paceAt would find this member, which takes no list of tempo
// points.
double Ply_dispatcher::paceAt(const Score_pos& position, double x, double y) const noexcept
{
    return ::paceAt(m_lists.tempo_points, position, x, y);
}

// Keeps the latest press times, oldest first, so the newest is at trigger_time_count - 1. When
// full, the oldest is rotated to the end and overwritten: with three slots, 100, 200, 300 and a
// press at 400 become 200, 300, 400.
void Ply_dispatcher::noteTrigger(std::uint32_t now)
{
    Ply_play_state& s = m_state;
    if (s.trigger_time_count == Ply_play_state::kTriggerTimes) {
        std::rotate(s.trigger_times.begin(), s.trigger_times.begin() + 1, s.trigger_times.end());
        s.trigger_times.back() = now;
    } else {
        s.trigger_times[s.trigger_time_count++] = now;
    }
    // triggerRequest calls this before it switches modes, so the length follows the mode in force
    // before the press. It is also called for presses inside the cooldown, so each of them pushes
    // the deadline further out.
    s.trigger_cooldown = now + (s.tempo_follow || s.follow_on_next ? kFollowCooldownMs : kCooldownMs);
}

// Handles one trigger key in a fixed order: advance the index, measure the speed from the previous
// press, note this press, apply the mode, then settle pause, fades and next target. Later steps
// read flags that earlier ones set, so they cannot be swapped freely. Ignored when nothing plays.
void Ply_dispatcher::triggerRequest(const Ply_dispatcher_msg& msg, std::uint32_t now)
{
    Ply_play_state& s = m_state;
    if (!s.playing)
        return;
    const std::vector<Score_pos>& triggers = m_lists.triggers;
    const std::int32_t mode = msg.subKind;
    // Copied now because the flag is cleared below, while the speed, fade-in and loop steps still
    // need to know.
    const bool first = s.waiting_first_trigger;
    s.trigger_jumped = false;
    // jumpRequest arms this flag. The first trigger after a jump thus stores the place that jump
    // kind 3 returns to.
    if (s.save_position) {
        s.run_start = s.current;
        s.save_position = false;
    }
    bool at_pause = false;
    // Tested against the index before it advances; the result is used near the end, after the mode
    // is known.
    if (!first && s.trigger_index < triggers.size())
        at_pause = breakPauseAt(triggers[s.trigger_index], s.live_part);

    double ratio = 0.0;
    bool recorded = false;
    Ply_recorded_trigger record;
    // The signed difference stays right when the millisecond clock wraps: a deadline of 20 and a
    // clock of 4294967290 give -26, still cooling.
    const bool cooling = std::int32_t(now - s.trigger_cooldown) < 0;
    if (!cooling && s.trigger_index < triggers.size()) {
        // The first trigger only ends the wait. The index already points at its trigger, so it
        // must not move.
        if (first)
            s.waiting_first_trigger = false;
        else
            ++s.trigger_index;
        // The point just passed, whose span the player has now timed. For a first trigger at index
        // 0 this wraps to a huge number, which the test for first keeps from being used.
        const std::uint32_t left = s.trigger_index - 1;
        if (!first && s.trigger_time_count > 0 && left < m_lists.trigger_spans.size()) {
            const Score_pos& point = triggers[left];
            const Score_dur& span = m_lists.trigger_spans[left];
            // Still the previous press, because noteTrigger adds the current one further down.
            const std::uint32_t newest = s.trigger_times[s.trigger_time_count - 1];
            const double seconds = double(now - newest) / 1000.0;
            // A span of 0 (the end point, a zero-length note) would make the
            // played pace infinite: such a trigger changes no speed.
            if (span.m_count != 0 && span.m_divis != 0 && seconds > 0.0) {
                const double t = positionRtime(point);
                const double pace = paceAt(point, t, t);
                // Seconds per whole unit of length. A span of 1/4 played in 500 ms gives 0.5 /
                // 0.25 = 2.0. If the tempo map says 1.5 there, ratio is 0.75 and follow_factor
                // about 1.33.
                const double played = seconds / (double(span.m_count) / double(span.m_divis));
                ratio = std::clamp(pace / played, kMinRatio, kMaxRatio);
                // The rate takes the played value unclamped; the limits act on ratio and
                // follow_factor.
                s.rate = played;
                s.follow_factor = 1.0 / ratio;
                dispatcherLog(now, u"Speed updated to %g", played);
                record.position = point;
                record.pace = pace;
                record.ratio = ratio;
                record.ratios.assign(1, ratio);
                recorded = true;
            }
        }
    }
    if (mode == kTriggerFollowOnNext && s.trigger_index < triggers.size()) {
        // Replaces a rate measured above with the tempo map's pace at the trigger ahead, scaled by
        // the speed factor.
        const Score_pos& point = triggers[s.trigger_index];
        s.rate = paceAt(point, positionRtime(point), -1.0) * s.speed_factor;
    }
    // Must precede the switch: the modes that zero trigger_time_count discard this press too, so
    // the next one finds no earlier time and measures no speed.
    noteTrigger(now);
    if (recorded && (mode == kTriggerNext || mode == kTriggerFollow || mode == kTriggerHold))
        s.recorded_triggers.push_back(std::move(record));

    s.trigger_strength = -1.0f;
    bool fade_check = true;
    switch (mode) {
    case kTriggerNext:
    // Hold differs from next in two ways: it sets s.hold, and it leaves a running fade alone.
    case kTriggerHold:
        s.trigger_mode = true;
        s.tempo_follow = false;
        s.follow_on_next = false;
        s.hold = mode == kTriggerHold;
        s.hold_pending = false;
        s.trigger_strength = msg.amount;
        s.hold_pause = false;
        fade_check = mode != kTriggerHold;
        break;
    case kTriggerFollow:
        s.trigger_mode = false;
        s.tempo_follow = true;
        s.follow_on_next = false;
        s.trigger_time_count = 0;
        break;
    case kTriggerFollowOnNext:
        s.trigger_mode = false;
        s.tempo_follow = false;
        s.follow_on_next = true;
        s.trigger_time_count = 0;
        break;
    // The times are dropped because the jump breaks the link between elapsed time and score
    // length. The mode flags stay as they were.
    case kTriggerSectionStart:
        s.trigger_time_count = 0;
        jumpToRepeatStart(s.current, now);
        break;
    case kTriggerSectionEnd:
        s.trigger_mode = true;
        s.tempo_follow = false;
        s.follow_on_next = false;
        s.hold = false;
        s.hold_pending = false;
        s.trigger_time_count = 0;
        s.hold_pause = false;
        jumpToRepeatEnd(s.current, now);
        // jumpToRepeatEnd comes first, so this reads the position after the jump.
        s.play_start = s.current;
        break;
    case kTriggerFadeOut:
        s.trigger_mode = true;
        s.tempo_follow = false;
        s.follow_on_next = false;
        m_mixer.startFade(kFadeOut, msg.value);
        // Otherwise the recovery step below would see the new fade and turn it into a fade-in at
        // once.
        fade_check = false;
        break;
    case kTriggerFadeIn:
        s.trigger_mode = true;
        s.tempo_follow = false;
        s.follow_on_next = false;
        // Any state but steady fades back in. At steady level only a first trigger does something,
        // a drop-in; a later one leaves the mixer as it is.
        if (m_mixer.fadeState() != kFadeSteady)
            m_mixer.startFade(kFadeIn, msg.value);
        else if (first)
            m_mixer.startFade(kFadeDropIn, msg.value);
        fade_check = false;
        break;
    case kTriggerLoop: {
        s.trigger_mode = true;
        s.tempo_follow = false;
        s.follow_on_next = false;
        s.trigger_strength = msg.amount;
        // Makes the cast below well defined: a NaN, an infinity or a negative number becomes 0,
        // and the cap of 1000 keeps lround in range. 2.6 gives 3 measures.
        const float value = std::isfinite(msg.value) ? std::max(msg.value, 0.0f) : 0.0f;
        const auto measures = std::uint32_t(std::lround(std::min(value, 1000.0f)));
        // Pressing again with the same measure count while the loop is pending changes nothing
        // here, so the loop is not set up twice.
        if (!(s.hold_pending && s.loop_measures == measures)) {
            setLiveLoop(s.trigger_index, first, measures);
            s.loop_measures = measures;
            s.hold = false;
            s.hold_pending = true;
            s.hold_pause = false;
        }
        fade_check = false;
        break;
    }
    default:
        break;
    }

    // at_pause was found before the index moved, trigger_mode was set by the switch, and the index
    // is the advanced one. Playback therefore waits at the trigger after the pause.
    if (at_pause && s.trigger_mode && s.trigger_index < triggers.size()) {
        s.at_pause = true;
        releaseUnheldNotes();
        Score_pos target = triggers[s.trigger_index];
        for (const Ply_flow_record& record : m_lists.flow_records) {
            // If the target lies within a record's range, from its start up to but not including
            // its end, waiting moves to the end. Only the first matching record counts.
            if (positionAtOrBefore(record.m_from, target) && target < record.m_to) {
                target = record.m_to;
                break;
            }
        }
        holdAtPosition(target, now);
    } else {
        s.at_pause = false;
    }
    // A normal trigger during a fade brings the level back within half a second.
    if (fade_check && m_mixer.isFading())
        m_mixer.startFade(kFadeIn, kRecoverFadeSeconds);
    if (s.trigger_mode) {
        // Past the last trigger, trigger_next keeps its previous value.
        if (s.trigger_index < triggers.size())
            s.trigger_next = triggers[s.trigger_index];
        s.speed_is_one = false;
    }
    if (s.follow_on_next) {
        s.anchor_valid = false;
        s.speed_is_one = s.speed_factor == 1.0;
    }
    dispatcherLog(now, u"Trigger key %u", unsigned(s.trigger_index), ratio);
}

// Each kind only chooses a target; the shared steps after the switch carry out the jump. A kind
// that finds nothing leaves the target null, and then the sole effect is that unheld notes are
// released.
void Ply_dispatcher::jumpRequest(const Ply_dispatcher_msg& msg, std::uint32_t now)
{
    Ply_play_state& s = m_state;
    if (!s.playing)
        return;
    releaseUnheldNotes();
    const std::vector<Score_pos>& triggers = m_lists.triggers;
    const std::vector<Score_pos>& positions = m_lists.positions;
    const auto& marks = m_lists.rehearsal_marks;
    Score_pos target;
    switch (msg.jumpKind) {
    case 1:
        if (s.trigger_index < triggers.size())
            target = triggers[s.trigger_index];
        break;
    case 2:
        if (!triggers.empty())
            target = positionAfterCuts(triggers.front());
        break;
    case 3:
        // The first such jump returns to run_start. A second one with no trigger or other
        // completed jump between them goes to the first trigger, because trigger_jumped is still
        // set.
        target = s.trigger_jumped && !triggers.empty() ? triggers.front() : s.run_start;
        break;
    case 4:
        target = msg.position;
        break;
    case 5:
    case 7: {
        const std::uint8_t level = msg.jumpKind == 5 ? 1 : 2;
        // Searches twice, since stepping back over a cut can end at a place that is no mark. The
        // second search finds the mark at or before it; failing that, the first position is used.
        const Score_pos mark = positionBeforeCuts(latestEntryBefore(marks, s.current, level));
        target = latestEntryAtOrBefore(marks, mark, level);
        if (triggersIsNull(target) && !positions.empty())
            target = positions.front();
        break;
    }
    case 6:
    case 8: {
        const std::uint8_t level = msg.jumpKind == 6 ? 1 : 2;
        // Mirror image of the backward search, falling back to the last position.
        const Score_pos mark = positionAfterCuts(firstEntryAfter(marks, s.current, level));
        target = firstEntryAtOrAfter(marks, mark, level);
        if (triggersIsNull(target) && !positions.empty())
            target = positions.back();
        break;
    }
    case 9: {
        std::uint32_t marker = s.current.m_marker;
        // At the very start of a marker the jump goes to the one before it, otherwise to the start
        // of the current one: from marker 7, count 0, to 6; from marker 7, count 1, to 7.
        if (s.current.m_count == 0 && marker != kNoMarker)
            marker = markerBefore(marker);
        if (marker == kNoMarker)
            break;
        target = positionBeforeCuts(Score_pos(marker, 0, 1, 0));
        // positionBeforeCuts may answer with a place inside the marker, so the offset is reset to
        // its start.
        target.m_count = 0;
        target.m_divis = 1;
        target.m_grace_num = 0;
        break;
    }
    case 10: {
        const std::uint32_t after = markerAfter(s.current.m_marker);
        // Here 0 means that no marker follows.
        if (after == 0)
            break;
        const Score_pos d = positionAfterCuts(Score_pos(after, 0, 1, 0));
        // If skipping cuts ends partway through a marker, the start of the next one is taken, so
        // this kind lands on a marker start.
        if (d.m_count == 0) {
            target = d;
        } else if (const std::uint32_t next = markerAfter(d.m_marker); next != 0) {
            target = Score_pos(next, 0, 1, 0);
        }
        break;
    }
    case 11:
        // Uses the trigger at the index unless the first trigger is still awaited; then, or past
        // the end, it falls back to the one before, if there is one.
        if (s.trigger_index < triggers.size() && !s.waiting_first_trigger)
            target = positionBeforeCuts(triggers[s.trigger_index]);
        else if (s.trigger_index > 0 && s.trigger_index - 1 < triggers.size())
            target = positionBeforeCuts(triggers[s.trigger_index - 1]);
        break;
    case 12:
        if (s.trigger_index + 1 < triggers.size())
            target = positionAfterCuts(triggers[s.trigger_index + 1]);
        break;
    default:
        break;
    }
    if (triggersIsNull(target))
        return;
    // Any other completed jump clears this, so only two kind 3 jumps in a row reach the first
    // trigger.
    s.trigger_jumped = msg.jumpKind == 3;
    // Makes the next trigger store its position as the new run_start.
    s.save_position = true;
    s.at_pause = false;
    s.speed_is_one = false;
    clearLiveLoop();
    if (m_mixer.isFading())
        m_mixer.startFade(kFadeIn, kRecoverFadeSeconds);
    resetPassCounters();
    stopAudioItems();
    s.play_start = target;
    holdAtPosition(target, now);
}
