// Bends at the pointer and the growth of their shapes.
#include "ui/actions/ui_action_bend.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_bend_shape.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// Single-precision factors, widened where they are used.
constexpr double kBendShare = static_cast<double>(0.6f);
constexpr double kReleaseShare = static_cast<double>(0.7f);
constexpr double kRiseShare = static_cast<double>(0.3f);
// This is a fixed length in whole notes, not a share of the note like the constants above,
// although its value equals kRiseShare.
constexpr double kDefaultSegment = static_cast<double>(0.3f);

// The heights are stored as signed bytes, so a shape that keeps growing stops at the limit instead
// of wrapping: from 126, a further step of 2 gives 127, not -128.
std::int8_t height(std::int32_t quarter_tones)
{
    return static_cast<std::int8_t>(std::clamp<std::int32_t>(quarter_tones, std::numeric_limits<std::int8_t>::min(),
                                                             std::numeric_limits<std::int8_t>::max()));
}

std::uint8_t voiceOf(const Core_packet& packet, std::int32_t property)
{
    // Voice 1 is the fallback for a packet that carries no voice. placeBend relies on this,
    // because it writes the attached voice only for voices other than 1.
    std::int32_t voice = 1;
    packet.getInt(property, voice);
    return static_cast<std::uint8_t>(voice);
}

// Where an attachment stands by its own "Specific count" and "Specific
// divis": the rhythmic count of a packet just inserted may not be set yet.
bool standsAt(const Score_part_cursor& cursor, const Score_pos& position)
{
    const Core_packet& packet = *cursor.packet();
    // Packet types that cannot carry a count and divis of their own are compared by the cursor's
    // position instead.
    if (!packet.canHaveProperty(PROP_SPECIFIC_COUNT) || !packet.canHaveProperty(PROP_SPECIFIC_DIVIS))
        return positionsEqual(cursor.position(), position);
    std::uint32_t grace = 0;
    if (packet.canHaveProperty(PROP_SPECIFIC_GRACE))
        packet.getUInt32(PROP_SPECIFIC_GRACE, grace);
    // The measure still comes from the cursor; only count, divis and grace come from the packet. A
    // missing count and divis read as 0/1, the start of the measure.
    const Score_pos own(cursor.currentMarker(), entry_reads::numberOr(packet, PROP_SPECIFIC_COUNT, 0),
                        entry_reads::numberOr(packet, PROP_SPECIFIC_DIVIS, 1), grace);
    return positionsEqual(own, position);
}

struct Bent_note {
    // The bend's target as the search in placeBend finds it. The packet pointer refers into the
    // part, so it is read only before the delta is applied.
    bool found = false;
    Score_pos position;
    double m = 0.0;
    const Core_packet* packet = nullptr;
};

}  // namespace

// On a half note (m = 0.5) type 0 takes 0.3, type 1 takes 0.35 and type 2 takes 0.25. Type 3 takes
// no time, because its height changes on the spot.
double bendSegmentTime(std::uint32_t type, double m)
{
    switch (type) {
    case 0:
        return m * kBendShare;
    case 1:
        return m * kReleaseShare;
    case 2:
        return m * 0.5;
    case 3:
        return 0.0;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return m;
    default:
        return kDefaultSegment;
    }
}

// The three vectors run in parallel: entry i of segments, heights and times describes one segment,
// and times holds end points counted from the note's start, not durations. Additions go through
// the add helper so that the lists grow together.
void extendBendShape(std::uint32_t type, double m, bool keep_times, std::vector<std::uint8_t>& segments,
                     std::vector<std::int8_t>& heights, std::vector<double>& times)
{
    const double l = times.empty() ? 0.0 : times.back();
    // One more step of the average length so far: times 0.1 and 0.2 give l = 0.2 and d = 0.3.
    const double d = times.empty() ? l : l + l / static_cast<double>(times.size());
    // False for an empty shape or one whose last time is 0, since there is no average step to
    // continue; the type's own segment time is used then.
    const bool spacing = d != l;
    const std::int32_t cur = heights.empty() ? 4 : heights.back();
    const std::int32_t step = segments.empty() ? 4 : 2;
    const double next = spacing ? d : l + bendSegmentTime(type, m);
    const auto add = [&](std::uint8_t s, std::int32_t q, double w) {
        segments.push_back(s);
        heights.push_back(height(q));
        times.push_back(w);
    };
    // The end the grown shape is measured by when it is checked against the note's length below.
    // Cases that end elsewhere than d set it themselves.
    double reference = d;
    switch (type) {
    case 0:
        add(0, cur + step, next);
        break;
    case 1:
        add(1, 0, next);
        break;
    case 2:
        add(2, cur, next);
        break;
    case 3:
        // The new height is reached at the time of the last segment, so the shape gets no longer
        // and the reference goes back to l.
        add(0, cur + step, l);
        reference = l;
        break;
    case 4:
    case 5:
        // These types replace the shape instead of extending it. The step was read before the
        // clearing, so it is 2 when there were segments and 4 when there were none.
        segments.clear();
        heights.clear();
        times.clear();
        add(0, step, type == 4 ? m * kRiseShare : 0.0);
        add(1, 0, m * kReleaseShare);
        break;
    case 6:
        add(3, cur, d);
        break;
    case 7:
        add(4, cur, next);
        break;
    case 8:
        add(5, cur + 2, next);
        break;
    case 9:
        add(5, cur - 2, next);
        break;
    case 10:
    case 11: {
        // A dip or rise by 2 and the return to cur, which still holds the height from before the
        // first add.
        add(5, type == 10 ? cur + 2 : cur - 2, d);
        // The first add has already lengthened times, so this again continues the average step:
        // from 0.1 and 0.2, d is 0.3 and d2 is 0.3 + 0.3 / 3 = 0.4.
        const double d2 = d + d / static_cast<double>(times.size());
        add(5, cur, spacing ? d2 : l + m);
        reference = d2;
        break;
    }
    case 12:
        add(6, cur, next);
        break;
    default:
        // An unknown type leaves the shape as it was, unscaled too.
        return;
    }
    // With times 0.1 and 0.2 on a note of 0.25, type 0 adds 0.3, which is past the end. The factor
    // 0.2 / 0.3 then turns the times into about 0.067, 0.133 and 0.2. The reference exceeds m
    // here, so the division is not by zero.
    if (!keep_times && reference > m)
        for (double& w : times)
            w *= l / reference;
}

// Returns false before anything is changed when there is no usable note. Otherwise one delta is
// applied, and its inverse becomes a single undo step.
bool placeBend(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    if (part == nullptr)
        return false;
    const Score_pos next = state.pointer().pointerInfo().m_next_pos;
    const std::uint8_t voice = state.currentVoice(0);

    // The loop keeps overwriting the result, so the last fitting chord of the current voice before
    // the pointer's next position wins.
    Bent_note note;
    for (Score_part_cursor cursor = part->cursor(); cursor.stepForward();) {
        if (!cursor.isType(PACKET_NOTES) || voiceOf(*cursor.packet(), PROP_VOICE) != voice)
            continue;
        const Score_pos at = cursor.position();
        // Stopping here relies on the cursor visiting the part in order of position.
        if (!(at < next))
            break;
        std::vector<std::uint16_t> pitches;
        std::vector<std::uint16_t> tied_in;
        cursor.packet()->getUInt16Vector(PROP_PITCHES, pitches);
        cursor.packet()->getUInt16Vector(PROP_TIE_IN_PITCHES, tied_in);
        // Equal counts mean that every pitch is tied in from before, or that there are no pitches
        // at all. Neither starts a note that could be bent.
        if (pitches.size() == tied_in.size())
            continue;
        const std::uint32_t divis = entry_reads::numberOr(*cursor.packet(), PROP_RHYTHMIC_DIVIS, 0);
        if (divis == 0)
            continue;
        note.found = true;
        note.position = at;
        // The length in whole notes: a duration of 3 with a divis of 8 gives 0.375.
        note.m = static_cast<double>(entry_reads::numberOr(*cursor.packet(), PROP_RHYTHMIC_DURATION, 0)) / divis;
        note.packet = cursor.packet();
    }
    if (!note.found)
        return false;
    // The note may lie in the bound measure or the one directly before it. If measure 4 precedes a
    // bound of 5, a note in 3 is refused.
    const std::uint32_t bound = state.pointer().pointerInfo().m_bound_pos.m_marker;
    if (note.position.m_marker < bound && note.position.m_marker != findPreviousMarker(*part, bound))
        return false;

    const Core_packet& chord = *note.packet;
    const std::uint8_t note_voice = voiceOf(chord, PROP_VOICE);
    const std::uint32_t type = static_cast<std::uint32_t>(state.entry().bendType());

    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    // The part is named first, because the moves that follow count packets within it.
    control.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
    delta.pushBack(control);

    for (Score_part_cursor cursor = part->cursor(); cursor.stepForward();) {
        // A bend already on this note in the same voice is extended, and the function returns at
        // once, so the cursor is not used after the document has changed.
        if (!cursor.isType(PACKET_BEND) || !standsAt(cursor, note.position) ||
            voiceOf(*cursor.packet(), PROP_ATTACHED_VOICE) != note_voice)
            continue;
        std::vector<std::uint8_t> segments;
        std::vector<std::int8_t> heights;
        std::vector<double> times;
        cursor.packet()->getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
        cursor.packet()->getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, heights);
        cursor.packet()->getDoubleVector(PROP_BEND_WTIMES, times);
        // With Shift held the times are kept, even where the shape then runs past the end of the
        // note.
        extendBendShape(type, note.m, state.keys().shift(), segments, heights, times);
        Core_packet move(PACKET_DELTA_CONTROL);
        move.setUInt32(PROP_DELTA_MOVE, cursor.steps());
        delta.pushBack(move);
        Core_packet change(PACKET_BEND);
        change.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
        change.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, heights);
        change.setDoubleVector(PROP_BEND_WTIMES, times);
        appendPropsetPair(change, delta);
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        document.pushUndo(inverse);
        return true;
    }

    Core_packet bend(PACKET_BEND);
    // The bend takes over the chord's own count and divis, which is what standsAt compares when a
    // later click looks for it.
    bend.setUInt32(PROP_SPECIFIC_COUNT, entry_reads::numberOr(chord, PROP_RHYTHMIC_COUNT, 0));
    bend.setUInt32(PROP_SPECIFIC_DIVIS, entry_reads::numberOr(chord, PROP_RHYTHMIC_DIVIS, 1));
    bend.setEnumCode(PROP_INTO_OUTOF, ENUM_INTO_OUTOF_OUTOF);
    std::vector<std::uint16_t> pitches;
    chord.getUInt16Vector(PROP_PITCHES, pitches);
    bend.setUInt16Vector(PROP_ATTACHED_PITCHES, pitches);
    if (note_voice != 1)
        bend.setUInt8(PROP_ATTACHED_VOICE, note_voice);
    bend.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    setRhythmicPosition(document, note.position, bend);
    std::vector<std::uint8_t> segments;
    std::vector<std::int8_t> heights;
    std::vector<double> times;
    initialBendShape(type, note.m, segments, heights, times);
    bend.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
    bend.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, heights);
    bend.setDoubleVector(PROP_BEND_WTIMES, times);

    // Packets that would compete with the new bend for its slot are removed in the same delta, so
    // one undo brings them back.
    std::set<std::uint32_t> replaced;
    for (Score_part_cursor cursor = part->cursor(); cursor.stepForward();)
        if (standsAt(cursor, note.position) && occupiesSameSlot(*cursor.packet(), bend))
            replaced.insert(cursor.steps());
    if (!replaced.empty()) {
        appendPacketDeletions(replaced, 0u, delta);
    } else {
        // With nothing to replace, the delta still needs a place to insert at, so the index for
        // the note's position is looked up. The deletion branch writes no such move.
        std::size_t index = 0;
        bool measure_missing = false;
        findPacketIndex(*part, note.position, true, 0, 0, index, measure_missing);
        Core_packet move(PACKET_DELTA_CONTROL);
        move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
        delta.pushBack(move);
    }
    delta.pushBack(bend);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

void registerBendPlacement()
{
    registerPlacementRoutine(kModeBend, placeBend);
}
