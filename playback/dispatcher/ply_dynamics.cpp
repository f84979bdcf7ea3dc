/*
 * Turns dynamic marks and hairpins into loudness levels for note events. buildHairpinRamps first
 * replays each part's marks on a scratch state, which gives a map from position to the levels of
 * all region voices, and then draws each hairpin between the levels found at its two ends.
 * dynamicItem holds the rule of which voice a mark reaches and serves that replay.
 * applyHairpinRamps later reads the finished ramps through the indices in a voice's active_ramps,
 * so the ramp list must be complete and sorted before such indices are taken.
 */
#include "playback/dispatcher/ply_dynamics.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_position_order.h"
#include "playback/dispatcher/ply_rational.h"
#include "playback/dispatcher/ply_score_items.h"
#include "score/document/score_document.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// What the replay keeps of one voice at one position. Level_entry holds voice v at index v - 1,
// and the defaults, 8 and unlocked, stand for a voice before its first mark.
struct Voice_level {
    std::int32_t level = 8;
    float exact = 8.0f;
    bool locked = false;
};
using Level_entry = std::array<Voice_level, kRegionVoiceCount>;
using Dynamics_map = std::map<Score_pos, Level_entry>;

constexpr std::uint8_t kSecondStaffAboveVoice = 5;
constexpr std::uint8_t kSecondStaffBelowVoice = 6;

float limited(float level)
{
    return std::clamp(level, kLowestLevel, kHighestLevel);
}

// A mark placed for the voice: voice 1 or 5 above its staff, 2 or 6 below.
bool placedFor(std::int32_t side, std::int32_t staff, std::uint32_t voice)
{
    // Voices other than 1, 2, 5 and 6 never match, so no mark is their own and dynamicItem never
    // locks them.
    if (side == kStaffSideAbove)
        return (staff == 1 && voice == 1) || (staff == 2 && voice == kSecondStaffAboveVoice);
    if (side == kStaffSideBelow)
        return (staff == 1 && voice == 2) || (staff == 2 && voice == kSecondStaffBelowVoice);
    return false;
}

// The entry in force at p: the last at or before it, else the defaults.
Level_entry entryAt(const Dynamics_map& map, const Score_pos& p, const Score_pos** key = nullptr)
{
    // upper_bound finds the first entry after p, so the one before it is in force, an entry
    // exactly at p included. Without one, *key is left unwritten and the caller has to preset it.
    auto it = map.upper_bound(p);
    if (it == map.begin())
        return Level_entry{};
    --it;
    if (key != nullptr)
        *key = &it->first;
    return it->second;
}

std::size_t entriesAtOrBefore(const Dynamics_map& map, const Score_pos& p)
{
    return static_cast<std::size_t>(std::distance(map.begin(), map.upper_bound(p)));
}

Dynamics_map collectPartDynamics(Ply_compiler& compiler, Score_document& document, Score_part& part)
{
    // A state of its own, so that replaying the marks does not use up the queues or change the
    // levels of the state the part compiles with.
    Ply_part_state scratch;
    initPartState(compiler, document, part, scratch);
    Dynamics_map map;
    for (Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_DYNAMIC));
         cursor.stepForward();) {
        const Score_pos p = cursor.position();
        if (p.m_marker == kNoMarker || p.m_divis == 0)
            continue;
        // Starts from the levels in force, so that a voice the loop below does not reach carries
        // its earlier level on.
        Level_entry entry = entryAt(map, p);
        for (std::uint8_t v = 1; v <= scratch.voiceCount(); ++v) {
            Ply_voice_state& s = scratch.voiceState(v);
            Ply_item_queue& queue = scratch.queue(v);
            // queue.next outlives this pass, so each item is applied once, and the next dynamic
            // goes on where this one stopped.
            for (; queue.next < queue.items.size(); ++queue.next) {
                const Ply_score_item& item = queue.items[queue.next];
                // An item after its note at p waits for that note; one of an
                // earlier note is passed over, else it would hold back every
                // later mark.
                if (positionBefore(p, item.position) ||
                    (item.phase == kItemAfterNote && positionsEqual(item.position, p)))
                    break;
                if (item.packet.type() == PACKET_MARKER_POINT) {
                    std::vector<std::uint8_t> seen;
                    if (item.packet.canHaveProperty(PROP_VOICES_SEEN))
                        item.packet.getUInt8Vector(PROP_VOICES_SEEN, seen);
                    // A marker point unlocks the voices missing from its list, which follow
                    // general marks again. Without the property the list is empty and each voice
                    // is unlocked.
                    if (std::find(seen.begin(), seen.end(), s.voice) == seen.end())
                        s.dynamic_locked = false;
                } else if (item.packet.type() == PACKET_DYNAMIC) {
                    dynamicItem(item.packet, s);
                }
            }
            if (v <= kRegionVoiceCount)
                entry[v - 1u] = {s.dynamic_level, s.dynamic_exact, s.dynamic_locked};
        }
        map[p] = entry;
    }
    return map;
}

bool atMeasureEnd(const Ply_compiler& compiler, const Score_pos& p)
{
    if (p.m_count == kMeasureEndCount)
        return true;
    if (p.m_divis == 0)
        return false;
    // Compared as fractions, since the count means nothing without its divisor; the test above
    // keeps a zero out of the denominator.
    return Ply_rational{p.m_count, p.m_divis} == Ply_rational::of(measureLengthOf(compiler, p.m_marker));
}

void computeHairpinRamps(Ply_compiler& compiler, Score_part& part, const Dynamics_map& dynamics,
                         const TRegion_pair& region)
{
    const Core_packet& begin = region.m_start_pkt;
    // Without a direction a hairpin is a crescendo, for the wrong-way test
    // and for its adjustment alike.
    const std::uint32_t direction =
        readPacketEnumCode(begin, PROP_HAIRPIN_DIRECTION).value_or(ENUM_HAIRPIN_DIRECTION_CRESC);
    const bool diminuendo = direction == ENUM_HAIRPIN_DIRECTION_DIM;
    const bool as_text = readPacketBool(begin, PROP_HAIRPIN_AS_TEXT).value_or(false);
    const std::int32_t side = readPacketEnumCode(begin, PROP_STAFF_SIDE).value_or(kStaffSideBelow);
    const std::int32_t staff = readPacketInt(begin, PROP_STAFF).value_or(1);
    const Score_pos start = region.m_start_pos;
    Score_pos end = region.m_end_pos;
    if (start.m_marker == kNoMarker || end.m_marker == kNoMarker)
        return;
    // An end on the barline becomes the start of the next measure, so that a mark on that
    // measure's first beat counts as the hairpin's target. In the last measure the end stays where
    // it is.
    if (atMeasureEnd(compiler, end)) {
        if (const std::uint32_t next = nextMarker(compiler, end.m_marker); next != 0)
            end = Score_pos(next, 0, 1, 0);
    }
    // The two values of the diminuendo fallback: how many dynamics stand at
    // or before the start, and that the fallback moves one level (never down
    // to level 2, which would silence the voice).
    TRegion_pair fallback = region;
    fallback.m_dyn_back = static_cast<std::uint32_t>(entriesAtOrBefore(dynamics, start));
    fallback.m_dyn_forw = 1;
    const Score_pos* in_force_key = nullptr;
    const Level_entry at_start = entryAt(dynamics, start, &in_force_key);
    const bool dynamic_at_start = in_force_key != nullptr && positionsEqual(*in_force_key, start);
    std::uint8_t previous_channel = 0;
    // The bound by kRegionVoiceCount keeps a - 1 inside Level_entry; a part without any voice seen
    // still gets ramps for voice 1.
    for (std::uint8_t a = 1; a <= std::max<std::uint8_t>(part.maxVoiceSeen(), 1) && a <= kRegionVoiceCount; ++a) {
        Ply_hairpin_ramp ramp;
        Score_instrument instrument;
        part.maps().instrumentMap(a).valueAt(start, instrument);
        TRules_info rules;
        part.maps().rulesInfoMap(a).valueAt(start, rules);
        part.maps().techniquesMap(a).valueAt(start, ramp.techniques);
        ramp.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
        ramp.track_ref = instrument.m_track_ref;
        ramp.part_id = part.partId();
        ramp.voice = a;
        // A channel of 17 or more is replaced by that of the voice before, or 0 for voice 1. This
        // has to stand ahead of the locked test, so that a skipped voice still passes its channel
        // on.
        ramp.channel = instrument.m_midi_channel < 17 ? instrument.m_midi_channel : previous_channel;
        previous_channel = ramp.channel;
        ramp.rules_id = rules.m_rules_id;
        ramp.direction = direction;
        ramp.start = start;
        ramp.end = end;
        ramp.start_time = scoreTimeAt(compiler, start);
        ramp.end_time = scoreTimeAt(compiler, end);
        const bool own = placedFor(side, staff, a);
        // A voice locked to its own marks ignores a hairpin placed for another voice.
        if (at_start[a - 1u].locked && !own)
            continue;
        float o = limited(at_start[a - 1u].exact);
        float p = limited(entryAt(dynamics, end)[a - 1u].exact);
        // A hairpin of no length draws nothing, unless it is written as text: then it runs to the
        // next dynamic, and without a later one there is no ramp. The ends are the same for each
        // voice, so the return comes before any ramp is stored.
        if (positionsEqual(start, end)) {
            if (!as_text)
                return;
            const auto next = dynamics.upper_bound(start);
            if (next == dynamics.end())
                continue;
            ramp.end = next->first;
            p = limited(next->second[a - 1u].exact);
            ramp.end_time = scoreTimeAt(compiler, ramp.end);
        }
        // The marks give no target, or one in the wrong direction, so one level of change is made
        // up. At level 8 a crescendo ends at 9. A diminuendo with a mark at its start, or none
        // before it, goes from 8 to 7; with the 8 set earlier, it starts at 9 and falls back to 8.
        // At the limits the clamp can leave a flat ramp.
        if (o == p || (diminuendo && o < p) || (!diminuendo && o > p)) {
            if (!diminuendo) {
                p = limited(o + 1.0f);
            } else if (fallback.m_dyn_back == 0 || dynamic_at_start) {
                p = fallback.m_dyn_forw != 0 ? limited(o - 1.0f) : kLowestLevel;
            } else {
                const float old = o;
                o = limited(o + 1.0f);
                p = fallback.m_dyn_forw != 0 ? limited(old) : kLowestLevel;
            }
        }
        ramp.start_level = o;
        ramp.end_level = p;
        compiler.hairpin_ramps.push_back(std::move(ramp));
    }
}

float rampLevel(const Ply_hairpin_ramp& r, double t)
{
    // Avoids a division by zero. Otherwise start_time must lie before end_time, as std::clamp
    // needs its bounds in order. A ramp from 8 to 10 over times 2 to 6 gives 8 + 2 * 1 / 4 = 8.5
    // at time 3.
    if (r.end_time == r.start_time)
        return r.start_level;
    const double clamped = std::clamp(t, r.start_time, r.end_time);
    return static_cast<float>(r.start_level +
                              (r.end_level - r.start_level) * (clamped - r.start_time) / (r.end_time - r.start_time));
}

}  // namespace

void dynamicItem(const Core_packet& packet, Ply_voice_state& s)
{
    const std::int32_t code = readPacketEnumCode(packet, PROP_DYNAMIC).value_or(ENUM_DYNAMIC_NONE);
    const float tweak = readPacketFloat(packet, PROP_DYNAMIC_TWEAK).value_or(0.0f);
    float level = static_cast<float>(std::clamp<std::int32_t>(code, ENUM_DYNAMIC_PPPP, ENUM_DYNAMIC_FFFF)) + tweak;
    // Written as a negation so that a tweak that is not a number also ends at the lowest level.
    if (!(level > kLowestLevel))
        level = kLowestLevel;
    else if (level >= kHighestLevel)
        level = kHighestLevel;
    const std::int32_t side = readPacketEnumCode(packet, PROP_STAFF_SIDE).value_or(kStaffSideBelow);
    const std::int32_t staff = readPacketInt(packet, PROP_STAFF).value_or(1);
    const bool own = placedFor(side, staff, s.voice);
    // Voice 5 also takes marks below staff 2 until it has one of its own.
    const bool below_second =
        side == kStaffSideBelow && staff == 2 && s.voice == kSecondStaffAboveVoice && !s.dynamic_locked;
    // A mark between the two staves is general and reaches each unlocked voice. Since side and
    // staff default to below and 1, a mark without either is general too. One below staff 1 sets
    // and locks voice 2, and only sets voice 1 while that is unlocked.
    const bool general = side == kStaffSideBelow ? staff == 1 : side == kStaffSideAbove ? staff == 2 : false;
    if (own || below_second || (general && !s.dynamic_locked)) {
        s.dynamic_exact = level;
        s.dynamic_level = roundToIntF(level);
        // Only an own mark locks, and it applies even to a locked voice; later general marks then
        // pass the voice by until a marker point unlocks it.
        if (own)
            s.dynamic_locked = true;
    }
}

void buildHairpinRamps(Ply_compiler& compiler, Score_document& document)
{
    // Emptied first, so that building again does not double the ramps.
    compiler.hairpin_ramps.clear();
    for (Score_part& part : document.partsVector()) {
        const Dynamics_map dynamics = collectPartDynamics(compiler, document, part);
        for (std::uint8_t staff = 1; staff <= part.staffCount(); ++staff) {
            for (const TRegion_pair& region : part.maps().hairpinMap(staff).m_pairs)
                computeHairpinRamps(compiler, part, dynamics, region);
        }
    }
    // Stable, so ramps with the same start stay in order of part, staff and voice. Sorting again
    // later would make stored indices point at other ramps.
    std::stable_sort(
        compiler.hairpin_ramps.begin(), compiler.hairpin_ramps.end(),
        [](const Ply_hairpin_ramp& a, const Ply_hairpin_ramp& b) { return positionBefore(a.start, b.start); });
}

void applyHairpinRamps(const Ply_compiler& compiler, Ply_part_state& state, Ply_play_event& event)
{
    const Ply_voice_state& s = state.voiceState(event.voice);
    // There is no break after a match, so where ramps overlap the last one in active_ramps
    // decides. A note that none covers keeps its levels.
    for (std::size_t index : s.active_ramps) {
        if (index >= compiler.hairpin_ramps.size())
            continue;
        const Ply_hairpin_ramp& r = compiler.hairpin_ramps[index];
        // The end is exclusive: a note exactly there belongs to the dynamic that follows.
        if (!positionAtOrBefore(r.start, event.start) || !(event.start < r.end))
            continue;
        const float a = rampLevel(r, event.start_time_a);
        const float b = rampLevel(r, event.end_time_a);
        event.fractional_dynamic = a;
        // The louder end is the note's end in a crescendo and its start in a diminuendo. With 8.5
        // at the start and 9.2 at the end, the fractional level is 8.5 and the rounded one 9.
        event.dynamic_level = roundToIntF(std::max(a, b));
    }
}
