// The measure layout commands as delta steps on the layout control and the
// metapart.
#include "ui/setup/ui_measure_layout.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/setup/ui_setup_steps.h"
#include "ui/state/ui_state.h"

#include <optional>

namespace {

using namespace setup_steps;

// The context measure's marker; none outside a measure.
std::optional<std::uint32_t> contextMarker(const UI_state& state)
{
    // Marker 0 stands for no measure. Both tests are needed, since the bound position is read
    // whether or not a context was found; every command that works on a measure stops when this
    // gives no value.
    const std::uint32_t marker = state.pointer().contextInfo().m_bound_pos.m_marker;
    if (!state.pointer().contextFound() || marker == 0)
        return std::nullopt;
    return marker;
}

std::int32_t enumOr(const Core_packet& packet, std::int32_t property_id, std::int32_t otherwise)
{
    // Lets a caller choose what an absent property reads as: 1 for the marker point settings, 0
    // for measure numbering.
    std::uint16_t code = 0;
    return packet.getEnumCode(property_id, code) == kPacketOk ? code : otherwise;
}

// Where a new packet of the measure goes in the metapart: after its point,
// before what stands at its start.
std::optional<std::size_t> measureStartIndex(Score_part& meta, std::uint32_t marker)
{
    // missing starts as true, so a position that isn't found gives no index rather than the
    // initial 0.
    std::size_t index = 0;
    bool missing = true;
    indexAtPos(meta, Score_pos(marker, 0, 1, 0), 0, index, missing);
    if (missing)
        return std::nullopt;
    return index;
}

// A packet with "Layout id" = the view's layout and, in a part layout, its
// "Part id".
Core_packet layoutEntry(std::int32_t type, const Score_layout_view& view)
{
    // The ids written here are the ones appendLayoutEntryRemoval looks for. A key added on one
    // side must be added on the other, or a packet could be written that is never found again for
    // removal.
    Core_packet packet(type);
    packet.setUInt32(PROP_LAYOUT_ID, view.m_layout_index);
    if (view.m_part_layout)
        packet.setUInt32(PROP_PART_ID, view.m_part_id);
    return packet;
}

// The steps that remove the view's packet of the type ("System break" or
// "Link to next measure") in the measure; false, nothing appended, when it
// has none.
bool appendLayoutEntryRemoval(Score_part& meta, std::uint32_t marker, std::int32_t type, const Score_layout_view& view,
                              Core_packet_list& delta)
{
    // Finds the measure's marker point first; the view's packet is then searched between it and
    // the next point.
    std::size_t index = 0;
    if (!indexOfMarker(meta, marker, index))
        return false;
    const Core_packet_list& list = meta.packetList();
    const Core_packet_node* node = list.firstNode();
    // Runs index + 1 times and so leaves node behind the marker point, and the loop below raises
    // index to match. For a point at 3, the search starts with node and index both at 4.
    for (std::size_t i = 0; i <= index; ++i)
        node = node->m_next;
    for (++index; node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        // The next marker point or the end marker closes the measure, so a packet of a later
        // measure is never taken.
        if (packet.type() == PACKET_MARKER_POINT || packet.type() == PACKET_END_MARKER)
            break;
        // A packet without a layout id counts as belonging to layout 0.
        if (packet.type() != type || readPacketUInt32(packet, PROP_LAYOUT_ID).value_or(0) != view.m_layout_index)
            continue;
        // The part id matters only in a part layout. There a packet without one is passed over,
        // since an empty optional equals no part id.
        if (view.m_part_layout && readPacketUInt32(packet, PROP_PART_ID) != view.m_part_id)
            continue;
        // The caller must have opened the metapart in delta. After the deletion the position stays
        // where the packet stood, and setForcedBreak relies on that to put the new break in its
        // place.
        appendMove(index, delta);
        appendDelete(1, delta);
        return true;
    }
    return false;
}

// A property of the measure's "Marker point" set to value unless it holds
// it (an absent one reads as 1).
bool setMarkerPointEnum(Score_model& document, const UI_state& state, std::int32_t property_id, std::int32_t value)
{
    const std::optional<std::uint32_t> marker = contextMarker(state);
    if (!marker)
        return false;
    Score_part& meta = document.metapart();
    std::size_t index = 0;
    if (!indexOfMarker(meta, *marker, index))
        return false;
    // The comparison precedes validation: asking for 1 on a point that lacks the property already
    // ends here, and no packet is written just to state the default.
    if (enumOr(meta.packetList().packetAt(index), property_id, 1) == value)
        return false;
    // The range is tested before the cast, which would otherwise wrap: 65537 would become 1 and
    // could pass as a valid code.
    if (value <= 0 || value > 0xFFFF || !isEnumCodeValid(property_id, static_cast<std::uint16_t>(value)))
        return false;
    // Holds just the one property, so the step names none of the point's others.
    Core_packet change(PACKET_MARKER_POINT);
    change.setEnumCode(property_id, static_cast<std::uint16_t>(value));
    Core_packet_list delta;
    appendPropertyStep(0, static_cast<std::uint32_t>(index), change, delta);
    applyAsNewStep(document, delta);
    return true;
}

}  // namespace

bool setMeasureNumbering(Score_model& document, const Score_layout_view& view, std::int32_t mode)
{
    const Core_packet_list& list = document.headerPackets();
    std::size_t index = 0;
    std::uint32_t layouts = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        // The counter rises only on layout controls, because the type test cuts the condition
        // short. For layout index 2, the first two controls compare as 0 and 1 and are passed
        // over; the third is the one edited.
        if (node->m_packet.type() != PACKET_LAYOUT_CONTROL || layouts++ != view.m_layout_index)
            continue;
        // An absent property reads as 0, which no accepted mode equals, so even mode 1 is written
        // to a control that had no setting yet.
        if (enumOr(node->m_packet, PROP_MEASURE_NUMBERING, 0) == mode)
            return false;
        if (mode <= 0 || mode > 0xFFFF || !isEnumCodeValid(PROP_MEASURE_NUMBERING, static_cast<std::uint16_t>(mode)))
            return false;
        Core_packet change(PACKET_LAYOUT_CONTROL);
        change.setEnumCode(PROP_MEASURE_NUMBERING, static_cast<std::uint16_t>(mode));
        Core_packet_list delta;
        // The target is a header packet, unlike the measure settings, which edit the metapart.
        appendEditHeader(delta);
        appendMove(index, delta);
        appendPropsetPair(change, delta);
        applyAsNewStep(document, delta);
        return true;
    }
    return false;
}

bool setMarkerType(Score_model& document, const Score_layout_view& /*view*/, const UI_state& state, std::int32_t type)
{
    // Marker and code are both checked before any lookup. The current type isn't compared, so each
    // accepted call makes an undo step.
    const std::optional<std::uint32_t> marker = contextMarker(state);
    if (!marker || type <= 0 || type > 0xFFFF || !isEnumCodeValid(PROP_MARKER_TYPE, static_cast<std::uint16_t>(type)))
        return false;
    std::size_t index = 0;
    if (!indexOfMarker(document.metapart(), *marker, index))
        return false;
    Core_packet change(PACKET_MARKER_POINT);
    change.setEnumCode(PROP_MARKER_TYPE, static_cast<std::uint16_t>(type));
    Core_packet_list delta;
    appendPropertyStep(0, static_cast<std::uint32_t>(index), change, delta);
    applyAsNewStep(document, delta);
    return true;
}

bool setForcedBreak(Score_model& document, const Score_layout_view& view, const UI_state& state,
                    std::int32_t break_type)
{
    const std::optional<std::uint32_t> marker = contextMarker(state);
    if (!marker)
        return false;
    Score_part& meta = document.metapart();
    // Compares with the break in force for this view, so a repeated choice adds no undo step.
    if (forcedBreakAt(meta, *marker, view) == break_type)
        return false;
    if (break_type <= 0 || break_type > 0xFFFF ||
        !isEnumCodeValid(PROP_FORCE_BREAK, static_cast<std::uint16_t>(break_type)))
        return false;
    Core_packet_list delta;
    appendEditMetapart(delta);
    // Two ways to reach the write position: removing the old break leaves the delta standing at
    // its place, while without one an explicit move to the measure's start is needed. Should that
    // start not be found, the half-built delta is dropped unapplied.
    if (!appendLayoutEntryRemoval(meta, *marker, PACKET_SYSTEM_BREAK, view, delta)) {
        const std::optional<std::size_t> start = measureStartIndex(meta, *marker);
        if (!start)
            return false;
        appendMove(*start, delta);
    }
    // Removing a break needs no packet of its own; the deletion above is the whole change. Any
    // other type is written with the view's layout and part ids.
    if (break_type != kForceBreakNone) {
        Core_packet packet = layoutEntry(PACKET_SYSTEM_BREAK, view);
        packet.setEnumCode(PROP_FORCE_BREAK, static_cast<std::uint16_t>(break_type));
        delta.pushBack(packet);
    }
    applyAsNewStep(document, delta);
    return true;
}

bool setLinkToNextMeasure(Score_model& document, const Score_layout_view& view, const UI_state& state, bool on)
{
    const std::optional<std::uint32_t> marker = contextMarker(state);
    if (!marker)
        return false;
    Score_part& meta = document.metapart();
    // Past this test on is the opposite of the current state, so the branches below only ever add
    // a missing link or remove an existing one.
    if (isLinkedToNext(meta, *marker, view) == on)
        return false;
    Core_packet_list delta;
    appendEditMetapart(delta);
    // Switching on inserts at the measure's start; switching off deletes the view's link and
    // leaves those of other layouts alone. If there is no own packet to delete, nothing is
    // applied.
    if (on) {
        const std::optional<std::size_t> start = measureStartIndex(meta, *marker);
        if (!start)
            return false;
        appendMove(*start, delta);
        delta.pushBack(layoutEntry(PACKET_LINK_TO_NEXT_MEASURE, view));
    } else if (!appendLayoutEntryRemoval(meta, *marker, PACKET_LINK_TO_NEXT_MEASURE, view, delta)) {
        return false;
    }
    applyAsNewStep(document, delta);
    return true;
}

bool setShowMeasureNumber(Score_model& document, const Score_layout_view& /*view*/, const UI_state& state,
                          std::int32_t mode)
{
    // The view plays no part, as the value sits on the marker point that all layouts share.
    return setMarkerPointEnum(document, state, PROP_SHOW_MEASURE_NUM, mode);
}

bool setSystemTitleAtMeasure(Score_model& document, const Score_layout_view& /*view*/, const UI_state& state,
                             std::int32_t mode)
{
    return setMarkerPointEnum(document, state, PROP_SYSTITLE_MEASURE, mode);
}

bool resetMeasureWidth(Score_model& document, const Score_layout_view& view, const UI_state& state)
{
    const std::optional<std::uint32_t> marker = contextMarker(state);
    if (!marker)
        return false;
    // The width packet is looked up by measure, layout and part id together. When none is found
    // there is no fixed width to reset, and the document stays as it is.
    std::size_t index = 0;
    if (!indexOfMarkerWidth(document.metapart(), *marker, view.m_layout_index, view.m_part_id, index))
        return false;
    Core_packet_list delta;
    appendEditMetapart(delta);
    // One packet is deleted, so widths stored for other layouts of the same measure stay.
    appendMove(index, delta);
    appendDelete(1, delta);
    applyAsNewStep(document, delta);
    return true;
}
