/*
 * Fills measures that hold a repeat sign with copies of remembered events. At the end of a
 * measure, each of two staves either replays its memories or, without a sign, stores the measure
 * as its newest memory. A staff owns two neighbouring memories, the last plain measure and the one
 * before it. Measures must be flushed in playing order, since each call relies on the memories the
 * earlier ones left.
 */
#include "playback/dispatcher/ply_measure_repeat.h"

#include "core/core_enum_codes.h"

namespace {

double startTimeOf(const Ply_compiler& compiler, std::uint32_t marker)
{
    const auto it = compiler.marker_start_times.find(marker);
    return it == compiler.marker_start_times.end() ? 0.0 : it->second;
}

}  // namespace

void rememberMeasure(const Ply_compiler& compiler, Ply_measure_memory& memory, std::uint32_t marker,
                     const std::vector<Ply_play_event>& events, std::uint8_t staff)
{
    memory.marker = marker;
    memory.start_time = startTimeOf(compiler, marker);
    memory.events.clear();
    // Events are picked by staff alone; their markers are not looked at.
    for (const Ply_play_event& event : events) {
        if (event.staff == staff)
            memory.events.push_back(event);
    }
}

void replayMeasure(const Ply_compiler& compiler, Ply_measure_memory& memory, std::uint32_t target,
                   std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    if (target == kNoMarker)
        return;
    // All four times move by the same distance, so durations stay as they were. With a memory that
    // started at 4.0 and a target at 6.0, a time of 4.25 becomes 6.25.
    const double shift = startTimeOf(compiler, target) - memory.start_time;
    const Score_dur length = measureLengthOf(compiler, target);
    const std::uint32_t after = nextMarker(compiler, target);
    for (const Ply_play_event& remembered : memory.events) {
        Ply_play_event copy = remembered;
        copy.start.m_marker = target;
        // A note that ended beyond its own measure ends in the measure after the target. When the
        // target is the last measure, it ends at the target's full length instead.
        if (remembered.end.m_marker != remembered.start.m_marker) {
            if (after != kNoMarker)
                copy.end.m_marker = after;
            else
                copy.end = Score_pos(target, length.m_count, length.m_divis, 0);
        } else {
            copy.end.m_marker = target;
        }
        copy.start_time_a += shift;
        copy.start_time_b += shift;
        copy.end_time_a += shift;
        copy.end_time_b += shift;
        positions.push_back(copy.start);
        events.push_back(std::move(copy));
    }
    memory.last_replayed = target;
}

void flushMeasureRepeats(const Ply_compiler& compiler, std::uint32_t kind1, std::uint32_t kind2, std::uint32_t marker,
                         Ply_part_state& state, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    if (!state.has_measure_repeat)
        return;
    const std::uint32_t next = nextMarker(compiler, marker);
    const std::uint32_t kinds[] = {kind1, kind2};
    for (std::uint8_t staff = 1; staff <= 2; ++staff) {
        Ply_measure_memory& last = state.memories[2u * (staff - 1u)];
        Ply_measure_memory& previous = state.memories[2u * (staff - 1u) + 1u];
        switch (kinds[staff - 1u]) {
        case ENUM_MEASURE_REPEAT_ONE_MEASURE:
            replayMeasure(compiler, last, marker, events, positions);
            // The repeated measure now counts as both of the last two, so a two-measure sign right
            // after it plays the same notes twice.
            previous = last;
            break;
        case ENUM_MEASURE_REPEAT_TWO_MEASURES:
            replayMeasure(compiler, previous, marker, events, positions);
            replayMeasure(compiler, last, next, events, positions);
            break;
        default:
            // The second measure of a two-measure repeat was already filled in advance and must
            // not overwrite the memory. With 5 and 6 plain and the sign at 7, measure 8 is skipped
            // here, and a sign at 9 repeats 5 and 6 again.
            if (marker != last.last_replayed) {
                previous = last;
                rememberMeasure(compiler, last, marker, events, staff);
            }
            break;
        }
    }
}
