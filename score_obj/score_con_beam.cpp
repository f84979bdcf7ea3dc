/*
 * Turns the heights and flags of a group of notes into one straight beam line, and turns a drag of
 * that line back into stored properties. A layout pass first fixes the line's two end heights,
 * then shifts the whole line clear of stem tips and rests, and only then hands each chord its stem
 * end, so that the stems meet the final line. End heights are kept in quarter spaces, x positions
 * are measured from the start note's frame. Objects are looked up through a helper that also moves
 * the drawing context into the object's frame, so the order of lookups and measurements matters.
 * Dragging keeps its offsets apart from the laid-out heights until the drop writes an angle and a
 * stem length.
 */
#include "score_obj/score_con_beam.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_glyphset_record.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/values/score_dur.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_rest.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// Degrees as the beam keeps them: 8 signed bits.
std::int32_t signedByte(std::int32_t value)
{
    // Keeps the low 8 bits and reads them as two's complement: 127 stays 127, while 128 becomes
    // -128.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
}

// The staff of the beam, or null when its space cannot divide: a space of 0
// (or worse) read back from a layout is skipped with a warning.
const Score_sys_staff* beamUsableStaff(const Score_system& system, std::uint64_t key, std::int32_t objnum)
{
    const Score_sys_staff* staff = system.findStaff(key);
    if (staff == nullptr)
        return nullptr;
    // Written as a negated comparison so that a NaN space fails here too; the second test catches
    // infinity. Callers divide by this space.
    if (!(staff->m_spc > 0.0f) || !std::isfinite(staff->m_spc)) {
        logMessage(kLogErrors, u"Beam of object %d skipped: its staff has a space of 0", objnum);
        return nullptr;
    }
    return staff;
}

}  // namespace

Beam_segment secondaryBeamSegment(std::int32_t i, std::int32_t k, const Beam_note_facts* p, const Beam_note_facts& n,
                                  const Beam_note_facts* q, bool drew_full_below)
{
    // Decides what the beam line at level i does at note n, given its neighbours p and q, either
    // of which may be null at the ends of the beam. The tests run from tuplet borders to plain
    // flag counts, and the first match wins. No path compares i with n's own flags just to answer
    // None, so the caller should ask only about lines that n carries.
    constexpr std::int32_t kFirst = 2;
    constexpr std::int32_t kLast = 4;
    const bool q_starts = q != nullptr && q->tuplet_status == kFirst;
    const bool p_ends = p != nullptr && p->tuplet_status == kLast;
    const bool n_ends = n.tuplet_status == kLast;

    // One tuplet ends here and the next begins at q, so no line at this level joins them.
    if (q_starts && n_ends)
        return Beam_segment::None;
    if (p != nullptr && p->nflags >= n.nflags && !p_ends && q_starts)
        return Beam_segment::None;
    if (n_ends && i <= k)
        return Beam_segment::None;
    if (q_starts) {
        if (p == nullptr)
            return Beam_segment::PartialRight;
        // The next note opens a tuplet, so a line above level k can only be a stub pointing back,
        // away from the border.
        if (i > k)
            return Beam_segment::PartialLeft;
        return p_ends ? Beam_segment::PartialLeft : Beam_segment::None;
    }
    if (p_ends) {
        if (q == nullptr)
            return Beam_segment::PartialLeft;
        // The previous tuplet has ended, so the line may only run forward: full if q carries level
        // i, otherwise a stub to the right.
        return q->nflags < i ? Beam_segment::PartialRight : Beam_segment::Full;
    }
    if (q == nullptr)
        return i <= k ? Beam_segment::None : Beam_segment::PartialLeft;
    // With no overrides this means both notes carry the line: flags 2 and 2 at level 2 give a full
    // segment, flags 2 and 1 do not.
    if (i <= n.beam_overrides + n.nflags && i <= q->nflags)
        return Beam_segment::Full;
    if (i <= n.beam_overrides + q->nflags && q->tuplet_status == kLast)
        return Beam_segment::Full;
    if (i <= k)
        return Beam_segment::None;
    // The first note has nothing on its left to point at. With flags 2 then 1, i = 2 and k = 1, no
    // tuplets and no overrides, the tests above all fail and the stub goes right.
    if (p == nullptr)
        return Beam_segment::PartialRight;
    // From here on n has both neighbours and the choice is only which way the stub points; the
    // reduced divisors are compared before the flag counts.
    if (p->beam_overrides == 0 && n.reduced_divisor >= q->reduced_divisor)
        return Beam_segment::PartialLeft;
    if (drew_full_below)
        return Beam_segment::PartialRight;
    if (q->nflags < n.nflags)
        return Beam_segment::PartialLeft;
    return Beam_segment::PartialRight;
}

Score_con_beam::~Score_con_beam() = default;

Score_connector* Score_con_beam::clone() const
{
    return new Score_con_beam(*this);
}

bool Score_con_beam::isCues() const
{
    return m_is_cues;
}

bool Score_con_beam::isTacet() const
{
    return m_is_tacet;
}

std::int32_t Score_con_beam::voice() const
{
    return m_voice;
}

bool Score_con_beam::isBeam() const
{
    return true;
}

const char* Score_con_beam::typeName() const
{
    return "beam";
}

void Score_con_beam::readUserBeam(const Core_packet& packet)
{
    // The object number is read first and on its own, so it is kept even when the beam values are
    // absent, and the warning below can name the object.
    std::uint32_t objnum = 0;
    if (packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
        m_score_objnum = static_cast<std::int32_t>(objnum);
    float angle = 0.0f;
    float length = 0.0f;
    // Angle and length count only as a pair. If either is absent, the earlier values and the
    // custom flag stay as they were.
    if (packet.getFloat(PROP_BEAM_ANGLE, angle) != kPacketOk ||
        packet.getFloat(PROP_BEAM_STEM_LENGTH, length) != kPacketOk)
        return;
    if (!std::isfinite(angle) || !std::isfinite(length)) {
        logMessage(kLogErrors, u"Beam of object %d: a beam angle or stem length that is not a number is ignored",
                   m_score_objnum);
        return;
    }
    m_beam_angle = angle;
    m_beam_stem_length = length;
    m_is_custom = true;
}

// ---- geometry

Score_object* Score_con_beam::anchorObject(Score_pasteup_ctx& ctx, const Pos& anchor, float& dx) const
{
    // On success the context is left in the anchor's frame, and dx is the distance from the start
    // frame to it, to be added to any x measured there. On failure dx is 0, the context's frame is
    // untouched and null is returned. The context must already have a system. The object stays
    // owned by its box.
    dx = 0.0f;
    Score_system& system = *ctx.m_system;
    Score_frame* frame = system.getFrame(anchor.cp_nframe);
    const Score_frame* start = system.getFrame(m_start.cp_nframe);
    const Score_box* box = system.getBox(anchor.cp_nframe, anchor.cp_staff_idx);
    if (frame == nullptr || start == nullptr || box == nullptr || anchor.cp_nobj >= box->m_objects.size())
        return nullptr;
    ctx.m_frame = frame;
    dx = frame->m_x - start->m_x;
    return box->m_objects[anchor.cp_nobj].get();
}

float Score_con_beam::beamAttachX(Score_pasteup_ctx& ctx, Score_object& note, bool at_start) const
{
    Score_attach_request request;
    request.m_kind = Score_attach_kind::Beam;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    float x = 0.0f;
    float y = 0.0f;
    // The x is relative to the note's own frame, so a caller comparing two ends adds the note's
    // dx. The y is not used.
    note.attachPoint(ctx, request, x, y);
    return x;
}

float Score_con_beam::heightAt(float x, float start_x, float end_x) const
{
    // Ends at the same x have no slope, and dividing by their distance would fail, so the start
    // height stands for both.
    if (start_x == end_x)
        return m_start_qspc;
    // Positions outside the beam take the height of the nearer end. With heights 12 at x 100 and
    // 16 at x 200, x 150 gives 14 and x 250 gives 16.
    const float clamped = std::clamp(x, std::min(start_x, end_x), std::max(start_x, end_x));
    return m_start_qspc + (m_end_qspc - m_start_qspc) * (clamped - start_x) / (end_x - start_x);
}

void Score_con_beam::layoutBeam(Score_pasteup_ctx& ctx)
{
    if (ctx.m_system == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    Score_frame* start_frame = system.getFrame(m_start.cp_nframe);
    if (start_frame == nullptr)
        return;
    ctx.m_frame = start_frame;
    float dx_b = 0.0f;
    float dx_a = 0.0f;
    // The end is looked up before the start, so the context finishes in the start note's frame,
    // where its stem is measured next.
    Score_object* b = anchorObject(ctx, m_end, dx_b);
    Score_object* a = anchorObject(ctx, m_start, dx_a);
    if (a == nullptr || b == nullptr)
        return;
    const Score_sys_staff* staff = beamUsableStaff(system, staffKey(), m_score_objnum);
    if (staff == nullptr)
        return;
    const float space = staff->m_spc;
    const bool up = m_conn_above;

    // A note's stem x, asked below for its anchor and again for its place
    // on the beam, is measured once: each time the context stands in the
    // note's own frame (where its anchor puts it), and nothing here changes
    // the note before its stem end is set, which forgets it.
    struct Kept_stem_x {
        const Score_object* note;
        float x;
    };
    // Notes past this many are simply measured again each time, so the limit affects speed and not
    // the result.
    constexpr std::size_t kKeptStems = 16;
    std::array<Kept_stem_x, kKeptStems> kept_stems;
    std::size_t kept_count = 0;
    const auto stemXOf = [&](Score_object& note) {
        for (std::size_t i = 0; i < kept_count; ++i)
            if (kept_stems[i].note == &note)
                return kept_stems[i].x;
        const float x = note.stemX(ctx);
        if (kept_count < kKeptStems)
            kept_stems[kept_count++] = Kept_stem_x{&note, x};
        return x;
    };
    const auto forgetStemX = [&](const Score_object& note) {
        for (std::size_t i = 0; i < kept_count; ++i)
            if (kept_stems[i].note == &note) {
                // The last entry fills the gap; the order of the entries has no meaning.
                kept_stems[i] = kept_stems[--kept_count];
                return;
            }
    };

    const float stem_a = stemXOf(*a);
    // Looked up again only to move the context into the end note's frame before its stem is
    // measured.
    anchorObject(ctx, m_end, dx_b);
    const float stem_b = stemXOf(*b) + dx_b;
    // The horizontal run in whole spaces, which beamRise takes along with the difference between
    // the tips.
    const std::int32_t run = roundToIntF((stem_b - stem_a) / space);

    std::int32_t tip_a = a->stemEndDegree(ctx, true);
    std::int32_t tip_b = b->stemEndDegree(ctx, true);
    if (ctx.m_pair) {
        // Levelled rather than sloped against the order of the staves.
        if (m_start.cp_staff_idx < m_end.cp_staff_idx && tip_a < tip_b)
            tip_b = tip_a;
        else if (m_start.cp_staff_idx > m_end.cp_staff_idx && tip_a > tip_b)
            tip_b = tip_a;
    } else if (up) {
        // An upward stem reaches at least degree 0, and a downward one in the branch below at most
        // degree 0, however far the head lies beyond it. Ends without a stem keep their own
        // degree.
        if (a->hasStem())
            tip_a = std::max(tip_a, 0);
        if (b->hasStem())
            tip_b = std::max(tip_b, 0);
    } else {
        if (a->hasStem())
            tip_a = std::min(tip_a, 0);
        if (b->hasStem())
            tip_b = std::min(tip_b, 0);
    }

    const bool tablature = staff->isTablature();
    // A tablature beam skips this step and both clearing steps, so it keeps the end heights it
    // already has.
    if (!tablature) {
        if (m_is_custom) {
            anchorObject(ctx, m_start, dx_a);
            const float head_a = a->stemBaseY(ctx) / space;
            m_start_qspc = up ? m_beam_stem_length + head_a : head_a - m_beam_stem_length;
            const float attach_a = beamAttachX(ctx, *a, true);
            anchorObject(ctx, m_end, dx_b);
            const float attach_b = beamAttachX(ctx, *b, false) + dx_b;
            // The tangent is quarter spaces of rise per unit of x, the same ratio dragpointDrop
            // takes from the drawn ends. The space must not be divided out on one side only.
            m_end_qspc = std::tan(m_beam_angle) * (attach_b - attach_a) + m_start_qspc;
        } else {
            // A degree is half a space, hence two quarter spaces: a tip at degree 6 starts the
            // beam at 12.
            m_start_qspc = m_end_qspc = 2.0f * static_cast<float>(tip_a);
            const auto rise = static_cast<float>(beamRise(tip_b - tip_a, run));
            // The direction comes from this comparison and beamRise supplies only the amount;
            // equal tips leave the beam level.
            if (tip_a < tip_b)
                m_end_qspc += rise;
            else if (tip_b < tip_a)
                m_end_qspc -= rise;
        }
    }

    const auto beamed = [&](const Score_object* note) {
        // A grace note standing among the anchors of an ordinary beam is passed over; it counts
        // only when the beam itself is a grace beam. Null is accepted, so failed lookups and casts
        // need no test of their own.
        return note != nullptr && note->isNoteObject() && (m_is_grace || !note->isGrace());
    };
    // Starts at the top of the range so that the first note's flags replace it; if no anchor is a
    // beamed note it stays 255.
    m_common_level = 255;
    m_max_level = 0;
    const auto level = [](std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    for (const Pos& anchor : m_conn_positions) {
        float dx = 0.0f;
        Score_object* note = anchorObject(ctx, anchor, dx);
        if (!beamed(note))
            continue;
        const std::int32_t flags = note->flagCount();
        m_common_level = std::min(m_common_level, level(flags));
        m_max_level = std::max(m_max_level, level(flags));
        // Tremolo beams add lines to the deepest level only; the level common to the notes still
        // comes from flags alone.
        if (note->tremoloType() == ENUM_TREMOLO_TYPE_BEAMS)
            m_max_level = std::max(m_max_level, level(note->tremoloNumber()));
        // Must follow the level counts above, which custom and tablature beams need as well.
        if (m_is_custom || tablature)
            continue;
        const float f = heightAt(stemXOf(*note) + dx, stem_a, stem_b);
        const std::int32_t tip = 2 * note->stemEndDegree(ctx, true);
        const std::int32_t slash = 2 * m_tremolo_slash_deg;
        // For an upward tip at degree 6 and a slash allowance of 1 this is 12 + 2 = 14. A beam
        // height of 10 there gives a lift of 4.
        const auto above_tip = static_cast<float>(signedByte(tip + slash));
        const auto below_tip = static_cast<float>(signedByte(tip - slash));
        float lift = 0.0f;
        if (up && f < above_tip)
            lift = static_cast<float>(roundToIntF(above_tip - f));
        else if (!up && f > below_tip)
            lift = static_cast<float>(roundToIntF(below_tip - f));
        // Both ends move by the same amount, so the slope is kept, and the following notes are
        // tested against the line already moved.
        m_start_qspc += lift;
        m_end_qspc += lift;
    }

    // Needs the deepest level found by the loop above, and must run before the stems are set
    // because it can move the beam again.
    if (!m_is_custom && !tablature)
        clearRests(ctx, space, stem_a, stem_b);

    // A second pass, since a later note or a rest may have moved the line after an earlier note
    // was tested.
    for (const Pos& anchor : m_conn_positions) {
        float dx = 0.0f;
        auto* chord = dynamic_cast<Score_obj_notes*>(anchorObject(ctx, anchor, dx));
        if (!beamed(chord))
            continue;
        // The division turns quarter spaces into spaces.
        chord->setStemEnd(ctx, *staff, heightAt(stemXOf(*chord) + dx, stem_a, stem_b) / 4.0f);
        forgetStemX(*chord);
    }
    // The lookups left the context in the last anchor's frame; this returns it to the beam's own
    // start frame.
    ctx.m_frame = start_frame;
}

void Score_con_beam::clearRests(Score_pasteup_ctx& ctx, float space, float stem_a, float stem_b)
{
    // With no beam lines there is no depth to keep clear of, and the space is divided by below.
    if (space <= 0.0f || m_max_level == 0)
        return;
    const Canvas_glyphset fallback;
    const Canvas_glyphset& set = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(m_is_small) : fallback;
    // The beam lines' depth from the outer edge, and the white left between
    // the innermost line and a rest, in quarter spaces.
    const float depth =
        4.0f * (static_cast<float>(m_max_level - 1) * set.m_beam_spacing + set.m_beam_thickness) / space;
    constexpr float kRestGap = 1.0f;
    const bool up = m_conn_above;
    for (const Pos& anchor : m_conn_positions) {
        float dx = 0.0f;
        auto* rest = dynamic_cast<Score_obj_rest*>(anchorObject(ctx, anchor, dx));
        if (rest == nullptr || rest->m_hidden || !rest->m_object_visible)
            continue;
        TBounds bounds;
        rest->getBounds(ctx, bounds, true);
        // Bounds without height mean there is nothing to clear.
        if (bounds.above == bounds.below)
            continue;
        // The height of the beam's edge nearest the rest. A rest standing beyond the end stems is
        // tested against the height of the nearer end.
        const float inner = heightAt(rest->stemX(ctx) + dx, stem_a, stem_b) + (up ? -depth : depth);
        float move = 0.0f;
        if (up)
            move = std::max(0.0f, std::ceil(4.0f * bounds.above / space + kRestGap - inner));
        else
            move = std::min(0.0f, std::floor(4.0f * bounds.below / space - kRestGap - inner));
        m_start_qspc += move;
        m_end_qspc += move;
    }
}

void Score_con_beam::process(Score_pasteup_ctx& ctx, Score_document&)
{
    // Layout takes no account of the drag offsets; they are cleared afterwards so that an old drag
    // is not added to the new heights.
    layoutBeam(ctx);
    m_dragoff_start = 0.0f;
    m_dragoff_end = 0.0f;
}

// ---- dragging

void Score_con_beam::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (drag.m_drag_point == kBeamTremoloId || m_is_trem || ctx.m_system == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr || staff->isTablature() || !(staff->m_spc > 0.0f))
        return;
    // A drag begins with the first vertical movement. After that a distance of 0 is applied too,
    // so the beam can be brought back to where it was.
    if (drag.m_dy != 0.0f)
        drag.m_started = true;
    else if (!drag.m_started)
        return;
    // Page distance to quarter spaces: a dy of 5 on a space of 10 gives 2. It is the whole offset
    // of the drag and replaces the previous one rather than adding to it.
    const float q = drag.m_dy * 4.0f / staff->m_spc;
    const std::int32_t id = drag.m_drag_point;
    // Dragging the body sets both offsets and so shifts the beam without tilting it; an end handle
    // leaves the other end's offset alone.
    if (id == kBeamStartHandleId || id == kBeamBodyId)
        m_dragoff_start = q;
    if (id == kBeamEndHandleId || id == kBeamBodyId)
        m_dragoff_end = q;
    drag.m_handled = true;
}

void Score_con_beam::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t)
{
    if (drag.m_drag_point == kBeamTremoloId || m_is_trem || ctx.m_system == nullptr)
        return;
    // Brings the offsets up to the final pointer position before anything is derived from them.
    dragpointDrag(ctx, drag);
    Score_system& system = *ctx.m_system;
    Score_frame* start_frame = system.getFrame(m_start.cp_nframe);
    float dx = 0.0f;
    // As in layoutBeam, the start is looked up last so that its head can be measured at once; the
    // end is looked up again before its own head is measured.
    Score_object* b = anchorObject(ctx, m_end, dx);
    Score_object* a = anchorObject(ctx, m_start, dx);
    if (a == nullptr || b == nullptr || start_frame == nullptr)
        return;
    const Score_sys_staff* staff = beamUsableStaff(system, staffKey(), m_score_objnum);
    if (staff == nullptr || staff->isTablature())
        return;
    const float space = staff->m_spc;
    const float head_a = a->stemBaseY(ctx) / space;
    anchorObject(ctx, m_end, dx);
    const float head_b = b->stemBaseY(ctx) / space;
    ctx.m_frame = start_frame;

    const float e = head_a - (m_start_qspc + m_dragoff_start);
    const float l = head_b - (m_end_qspc + m_dragoff_end);
    // Opposite signs mean the beam would pass over one end's head and under the other's, for
    // instance e = -12 with l = 3. The end then takes the start's height and offset, which makes
    // the beam level.
    if ((e > 0.0f && l < 0.0f) || (e < 0.0f && l > 0.0f)) {
        m_end_qspc = m_start_qspc;
        m_dragoff_end = m_dragoff_start;
    }
    // The two x come from the last draw: before any draw, or with both ends
    // at one x, there is no run to measure and the angle stays.
    const float width = m_end_x - m_start_x;
    if (width != 0.0f && std::isfinite(width)) {
        const float angle = std::atan(((m_end_qspc + m_dragoff_end) - (m_start_qspc + m_dragoff_start)) / width);
        if (std::isfinite(angle))
            m_beam_angle = angle;
    }
    // Only the distance is kept, without its sign; the side is written separately below. The end's
    // own distance is not stored, since it follows from the angle.
    m_beam_stem_length = std::fabs(e);

    Core_packet& packet = drag.m_edited_packet;
    // readUserBeam accepts the angle and the length only together, so both are written on each
    // drop, even if the angle did not change.
    packet.setFloat(PROP_BEAM_ANGLE, m_beam_angle);
    packet.setFloat(PROP_BEAM_STEM_LENGTH, m_beam_stem_length);
    const std::uint16_t side = m_start_qspc + m_dragoff_start <= head_a ? ENUM_BEAM_SIDE_BELOW : ENUM_BEAM_SIDE_ABOVE;
    if (packet.canHaveProperty(PROP_BEAM_SIDE))
        packet.setEnumCode(PROP_BEAM_SIDE, side);
    else
        logMessage(kLogErrors, u"Beam of object %d: its packet cannot hold a beam side", m_score_objnum);
    drag.m_handled = true;
    drag.m_changed = true;
}

bool Score_con_beam::inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right)
{
    // Works from frames and box extents alone, without measuring notes, so the context's frame is
    // not moved. The result may be wider than the ink. When a frame or box is not found, left and
    // right are not written.
    if (ctx.m_system == nullptr)
        return false;
    Score_system& system = *ctx.m_system;
    const Score_frame* start = system.getFrame(m_start.cp_nframe);
    const Score_frame* end = system.getFrame(m_end.cp_nframe);
    const Score_box* start_box = system.getBox(m_start.cp_nframe, m_start.cp_staff_idx);
    const Score_box* end_box = system.getBox(m_end.cp_nframe, m_end.cp_staff_idx);
    if (start == nullptr || end == nullptr || start_box == nullptr || end_box == nullptr)
        return false;
    // Every stem and band stands at a note of the frames from the first to
    // the last, within its box's extents.
    left = start->m_x + std::min(0.0f, start_box->extentRect(true).left);
    // Uses whichever reaches further, the frame or its contents: a frame at 300 with width 40 and
    // extents to 46 ends at 346.
    right = end->m_x + std::max(end->m_width, end_box->extentRect(true).right);
    return left <= right;
}
