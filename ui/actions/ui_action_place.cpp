// The common placement of one item at the pointer: the position rules per
// mode, the insert or replace in the slot, and the registration of every
// placement routine with the mode dispatcher.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/records/score_timesig.h"
#include "score/values/score_pos.h"

#include <cmath>
#include <numeric>
#include <set>
#include <utility>

namespace {

// Pointer degrees above this count as above the staff.
constexpr std::int32_t kAboveDegree = 2;

// The first k below n with k / u (integer) <= x <= (k + 1) / u; false when
// none.
bool snapBeat(Score_layout& layout, Score_document& document, const TPoint_info& info, std::uint32_t& count)
{
    // The frame supplies the time span that the pointer is measured against, and the part supplies
    // the meter. The staff test runs first because staff numbers start at 1 and the time signature
    // map is fetched by that number below.
    const Score_frame* frame = layout.frameAtRef(info.m_lox);
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (frame == nullptr || part == nullptr || info.m_staff_num == 0 || info.m_staff_num > part->staffCount())
        return false;
    const double width = frame->m_stop_rtime - frame->m_start_rtime;
    // A frame without a positive time span can't place the pointer as a fraction, and this also
    // keeps the division below from dividing by zero.
    if (width <= 0.0)
        return false;
    // The pointer's place in the frame as a fraction of its time span: 0 at the left edge, 1 at
    // the right.
    const float x = static_cast<float>((info.m_rtime - frame->m_start_rtime) / width);
    Score_timesig meter;
    // The meter is read at the start of the bound measure, not at the pointer, so a beat is
    // counted in the meter the measure opens with.
    Score_pos start = info.m_bound_pos;
    start.m_count = 0;
    if (!part->maps().timesigMap(info.m_staff_num).valueAt(start, meter))
        return false;
    const auto [n, u] = meter.totals();
    if (n <= 0 || u <= 0)
        return false;
    // The smallest k whose upper edge reaches x wins, so a pointer exactly on an edge takes the
    // earlier beat. With n = 4 and u = 4, x = 0.6 fails the edges 0.25 and 0.5, passes 0.75 and
    // gives 2; x = 0.5 gives 1.
    for (std::int32_t k = 0; k < n; ++k) {
        if (static_cast<float>(k / u) <= x && x <= static_cast<float>(k + 1) / static_cast<float>(u)) {
            count = static_cast<std::uint32_t>(k);
            return true;
        }
    }
    return false;
}

// Picks the side for an item that carries none. The pointer's height decides, except for an
// expression attached to a voice, where the voices already in the measure can overrule it.
std::int32_t sideOf(const Score_part& part, const Core_packet& packet, const UI_state& state, const Score_pos& t,
                    std::uint8_t staff)
{
    std::int32_t side = state.pointer().pointerInfo().m_staff_deg > kAboveDegree ? kPlaceSideAbove : kPlaceSideBelow;
    if (packet.type() != PACKET_EXPRESSION || !isVoiceAttachment(packet))
        return side;
    const std::vector<std::uint8_t> voices = voicesSeenInMeasure(const_cast<Score_part&>(part), staff, t.m_marker);
    // With no voice to avoid, the expression goes above wherever the pointer is.
    if (voices.empty())
        return kPlaceSideAbove;
    // A lone voice 1 or 5 puts the expression above, any other lone voice below. Two or more
    // voices leave the choice to the pointer.
    if (voices.size() == 1)
        return voices.front() == 1 || voices.front() == 5 ? kPlaceSideAbove : kPlaceSideBelow;
    return side;
}

}  // namespace

bool placeItemAtPointer(Score_model& document, Score_layout& layout, UI_state& state, const Core_packet& item,
                        std::int32_t kind)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    const Score_pos& over = info.m_over_pos;
    const Score_pos& prev = info.m_prev_pos;
    const Score_pos& bound = info.m_bound_pos;
    Score_pos t(0, 0, 1, 0);
    Score_pos measure_start = bound;
    measure_start.m_count = 0;
    const std::uint32_t mode = state.modes().mode();
    if (state.modes().isBarlineKindMode()) {
        std::uint32_t marker = bound.m_marker;
        // A barline item is stored at the start of a measure. Except for repeat types other than 3
        // and 4, that is the measure after the one pointed at, so a click in measure 4 lands on
        // the marker that follows 4.
        const bool to_next = mode != kModeRepeat || state.entry().repeatType() == 3 || state.entry().repeatType() == 4;
        if (to_next)
            marker = bound.m_marker == 0 ? 0 : findNextMarker(document.metapart(), bound.m_marker);
        // Marker 0 means there is no measure to hold the item. Just the modes that may close the
        // score go on, with the end marker in its place.
        if (marker == 0) {
            if (!state.isBarlineEndMode())
                return false;
            marker = kEndMarker;
        }
        t = Score_pos(marker, 0, 1, 0);
    }
    // The measure-start modes keep the start whatever column is pointed at.
    const bool at_measure_start = !state.modes().isBarlineKindMode() && state.modes().isSystemObjectMode();
    if (at_measure_start)
        t = measure_start;
    else if (!state.modes().isBarlineKindMode())
        t = over.m_marker != 0 ? over : prev.m_marker != 0 ? prev : measure_start;
    // A target that coincides with the bound position is moved back to the previous column, or to
    // the measure start when there is none. Marking modes may keep the bound position.
    if (!at_measure_start && positionsEqual(t, bound) && !state.modes().isMarkingMode())
        t = prev.m_marker != 0 ? prev : measure_start;
    // A chord symbol pointed at between columns takes the count of the snapped beat; when no beat
    // fits, the column chosen above stands.
    if (kind == kPlacedChordKind && over.m_marker == 0) {
        std::uint32_t count = 0;
        if (snapBeat(layout, document, info, count))
            t.m_count = count;
    }
    return placeItemAt(document, layout, state, item, kind, t);
}

bool placeItemAt(Score_model& document, Score_layout& /*layout*/, UI_state& state, const Core_packet& item,
                 std::int32_t kind, const Score_pos& position)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    // Part id 0 stands for the metapart in this function, both for the lookup and later in the
    // delta and the entry range.
    const bool in_metapart = state.isAllStavesMode();
    const std::int32_t part_id = in_metapart ? 0 : static_cast<std::int32_t>(info.m_part_id);
    Score_part* part = document.findPart(part_id);
    if (part == nullptr)
        return false;
    std::uint8_t staff = 1;
    // A positive staff number in the item itself goes before the staff under the pointer, and a
    // result of 0 becomes staff 1. Metapart items stay on staff 1.
    if (!in_metapart && item.canHaveProperty(PROP_STAFF)) {
        std::int32_t own = 0;
        staff =
            item.getInt(PROP_STAFF, own) == kPacketOk && own > 0 ? static_cast<std::uint8_t>(own) : info.m_staff_num;
        if (staff == 0)
            staff = 1;
    }
    std::size_t insert_index = 0;
    bool marker_missing = false;
    // The index is read from the list as it stands before the delta, so nothing may change the
    // part between here and applyAsNewStep.
    findPacketIndex(*part, position, true, 0, 0, insert_index, marker_missing);

    Core_packet packet = item;
    // The same number goes into the packet and into the entry range at the end, which is how the
    // range names the new item.
    const std::uint32_t objnum = document.nextScoreObjnum();
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    // The position is stored in lowest terms, so 2/4 is written as 1/2 and 0/4 as 0/1. The gcd is
    // 0 just when both numbers are 0, and the 1 used then avoids a division by zero.
    if (packet.canHaveProperty(PROP_SPECIFIC_COUNT) && position.m_marker != 0) {
        const std::uint32_t divisor = std::gcd(position.m_count, position.m_divis);
        const std::uint32_t g = divisor == 0 ? 1 : divisor;
        packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count / g);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis / g);
    }
    if (packet.canHaveProperty(PROP_STAFF_SIDE) && !packet.hasProperty(PROP_STAFF_SIDE))
        packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(sideOf(*part, packet, state, position, staff)));
    if (packet.canHaveProperty(PROP_STAFF) && staff > 1)
        packet.setUInt8(PROP_STAFF, staff);

    std::set<std::int32_t> conflicts;
    forEachPacketAt(*part, position, [&](const Core_packet& existing, std::size_t index) {
        if (existing.type() == packet.type() && occupiesSameSlot(existing, packet))
            conflicts.insert(static_cast<std::int32_t>(index));
    });

    // The steps run in order: the scratch packets of the use-instrument mode, the choice of the
    // part, then a deletion or a move, and last the new packet.
    Core_packet_list delta;
    if (state.modes().mode() == kModeUseInstrument)
        for (const Core_packet_node* node = state.entry().scratchPackets().firstNode();
             node != state.entry().scratchPackets().endNode(); node = node->m_next)
            delta.pushBack(node->m_packet);
    appendEditPart(delta, part_id);
    if (!conflicts.empty()) {
        appendPacketDeletions(conflicts, 0, delta);
    } else {
        // A move is needed when nothing is replaced. A measure without a marker point in this part
        // gets one ahead of the packet, but marker 0 and the end marker never do.
        appendMove(delta, static_cast<std::uint32_t>(insert_index));
        if (marker_missing && position.m_marker != 0 && position.m_marker != kEndMarker)
            delta.pushBack(markerPoint(position.m_marker));
    }
    delta.pushBack(packet);
    applyAsNewStep(document, delta);

    // The range starts and ends at the same position, so it covers the one new item. A lyric is
    // also recorded as the lyric range.
    Score_selection range;
    range.m_sel_type = 1;
    range.m_from_pos = position;
    range.m_to_pos = position;
    range.m_part_id = part_id;
    range.m_staff_num = staff;
    range.m_data_staff_num = staff;
    range.m_packet_objnum = objnum;
    range.m_screen_objnum = objnum;
    range.m_score_obj_type = kind;
    state.entry().setRange(range);
    if (packet.type() == PACKET_LYRIC)
        state.entry().setLyricRange(range);
    state.entry().clearScratchPackets();
    return true;
}
