// Timeline notes: the time drag, the pitch drag and the string drag.
#include "score_obj/score_con_tmnote.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_dur.h"
#include "score_obj/score_con_tmnote_shared.h"
#include "score_tools/score_scale.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A sideways drag of at most this much still lets a drag without a step
// count as a change of pitch.
constexpr float kPitchDragSlack = 2.0f;

// Half steps round away from zero.
std::int32_t roundSteps(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

}  // namespace

// The larger movement decides, and a tie counts as vertical. The choice is made afresh on each
// call, so one gesture can pass from one kind of drag to the other.
void Score_con_tmnote::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (std::fabs(drag.m_dx) > std::fabs(drag.m_dy)) {
        timeDrag(ctx, drag);
        return;
    }
    const Score_sys_staff* staff = ctx.m_system != nullptr ? ctx.m_system->findStaff(staffKey()) : nullptr;
    if (staff == nullptr)
        staff = &contextStaff(ctx);
    // Both vertical drags divide by the line spacing, so zero or less must end here.
    if (staff->m_line_spc <= 0.0f)
        return;
    if (m_in_tab)
        stringDrag(ctx, drag, *staff);
    else
        pitchDrag(ctx, drag, staff->m_line_spc);
}

void Score_con_tmnote::timeDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (drag.m_drag_point < 1)
        return;
    // The first call stores how far the pointer stands from the note's start, so the note does not
    // jump to the pointer. Grabbed at 130 with the start at 120, the offset is 10, and a pointer
    // at 150 asks for the time at 140.
    if (!drag.m_started) {
        const float start_x = ctx.m_system != nullptr ? ctx.m_system->xAtTween(m_start_tween) : 0.0f;
        drag.m_start_values[0] = drag.m_x - start_x;
        drag.m_started = true;
    }
    double start = 0.0;
    double stop = 0.0;
    drag.m_initial_packet.getDouble(PROP_START_RTIME, start);
    drag.m_initial_packet.getDouble(PROP_STOP_RTIME, stop);
    double moved = 0.0;
    // Both times are rebuilt from the initial packet, which keeps the length however often this
    // runs: a note from 4 to 6 moved to 5 ends at 7. Where the point has no time, packet and bar
    // stay as they were.
    if (ctx.m_layout != nullptr && ctx.m_layout->rtimeAtPoint(drag.m_x - drag.m_start_values[0], drag.m_y, moved)) {
        drag.m_edited_packet.setDouble(PROP_START_RTIME, moved);
        drag.m_edited_packet.setDouble(PROP_STOP_RTIME, moved + (stop - start));
        m_note_drag = true;
        m_drag_pt = TPoint{drag.m_x, drag.m_y};
    }
    drag.m_changed = true;
}

void Score_con_tmnote::pitchDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag, float line_spc)
{
    // Half a line spacing is one degree: 12 up with a spacing of 8 gives 3 steps.
    const std::int32_t steps = roundSteps(2.0 * drag.m_dy / line_spc);
    // Once the drag has changed something, zero steps must still go through, so that moving back
    // to the starting height writes the starting pitch again.
    if (steps != 0 || std::fabs(drag.m_dx) > kPitchDragSlack)
        drag.m_changed = true;
    else if (!drag.m_changed)
        return;

    // Spelled as the note stands: its instrument, capo and key at its start.
    Tmnote_lookups lookups;
    if (ctx.m_part != nullptr)
        lookups = lookupTmnoteContext(*ctx.m_part, m_start_tween.m_pos1, m_voice);
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, drag.m_initial_packet, PROP_PITCHES);
    if (ctx.m_layout != nullptr)
        ctx.m_layout->transposeForDisplay(lookups.instrument, pitches, lookups.key, lookups.capo);
    if (pitches.empty())
        return;
    // Only the first pitch is moved; others in the list are transposed and written back with it.
    Score_pitch& pitch = pitches.front();
    // With the modifier the steps change the accidental, held to -1..1, and the note stays on its
    // degree. Otherwise the degree moves and the accidental is taken from the key in force.
    if (drag.m_modifier) {
        pitch.m_chromat = static_cast<std::int8_t>(std::clamp(pitch.m_chromat + steps, -1, 1));
    } else {
        pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone + steps);
        const Score_scale scale(lookups.key.m_tonic, lookups.key.m_tonic_mode, ENUM_TONIC_C);
        pitch.m_chromat = scale.scaleAlterationForPitch(pitch);
    }
    // Kept before the second transposition, which may alter the pitch: the staff degree needs the
    // displayed step, the packet the recorded one.
    const std::int8_t shown_step = pitch.m_diatone;
    if (ctx.m_layout != nullptr)
        ctx.m_layout->transposeRecordForDisplay(lookups.instrument, pitches, lookups.key, lookups.capo);
    writePitchList(pitches, drag.m_edited_packet, PROP_PITCHES);
    m_staff_deg = static_cast<std::int8_t>(shown_step + lookups.clef_offset);
}

void Score_con_tmnote::stringDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag, const Score_sys_staff& staff)
{
    if (drag.m_drag_point < kTmnoteStringIdFirst || drag.m_drag_point > kTmnoteStringIdLast || ctx.m_part == nullptr)
        return;
    const std::uint32_t marker =
        ctx.m_frame != nullptr ? static_cast<std::uint32_t>(ctx.m_frame->m_marker) : m_start_tween.m_pos1.m_marker;
    const Score_tab_tuning tuning = ctx.m_part->tabTuningAt(Score_pos(marker, 0, 1, 0));
    // Strings count from 1 at the top line. With the top at 40, the pointer at 23 and a spacing of
    // 8, 17 / 8 rounds to 2 and gives string 3.
    const std::int32_t under = roundSteps((staff.barlineTopY() - drag.m_y) / staff.m_line_spc) + 1;
    // The clamp to 0..255 comes before the narrowing, or a pointer above the staff could wrap
    // round to a high string number.
    const auto first =
        static_cast<std::int32_t>(tuning.clampString(static_cast<std::uint8_t>(std::clamp(under, 0, 255))));
    const auto last = static_cast<std::int32_t>(tuning.numStrings());

    std::vector<std::uint8_t> strings;
    drag.m_edited_packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
    // The search below overwrites the first entry, so there has to be one.
    if (strings.empty())
        strings.assign(1, 1);
    std::int32_t string = first;
    std::int32_t fret = -1;
    // Tries the string under the pointer, then the higher-numbered ones, until the pitch has a
    // fret. The packet is written on each try because fretsOfNotes reads the string from it.
    for (; string <= last; ++string) {
        strings.front() = static_cast<std::uint8_t>(string);
        drag.m_edited_packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
        std::vector<std::int32_t> frets;
        tuning.fretsOfNotes(drag.m_edited_packet, frets);
        fret = frets.empty() ? -1 : frets.front();
        if (fret >= 0)
            break;
    }
    // When no string fits, the loop ends one past the last; this brings the number back to a real
    // line, and the digits become a question mark.
    string = std::min(string, std::max(last, first));
    // Neighbouring lines are two degrees apart and string 1 is the top line: with the top at
    // degree 5, string 3 gives 1.
    m_staff_deg = static_cast<std::int8_t>(staff.topStafflineDegree() - 2 * string + 2);
    m_tab_digits = fret >= 0 ? formatWideString(u"%d", fret) : ustring(u"?");
    std::vector<std::uint8_t> initial;
    drag.m_initial_packet.getUInt8Vector(PROP_TAB_STRINGS, initial);
    if (initial != strings)
        drag.m_changed = true;
}
