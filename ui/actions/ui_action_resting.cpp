// Resting staves hidden per system: the "System formatting" packets of the
// view's layout for the systems the selected range spans.
#include "ui/actions/ui_action_staves.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

using entry_reads::control;

// The systems of the range's ends; false without a range, targets or a
// system at either end.
bool systemSpan(Score_model& document, UI_state& state, Score_layout& layout, std::uint32_t& first, std::uint32_t& last)
{
    if (!state.selection().hasRangeSelection())
        return false;
    std::vector<Score_selection> targets;
    // The targets are collected only to see whether there are any; the span itself comes from the
    // selection's two ends.
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty())
        return false;
    std::int32_t from = 0;
    std::int32_t to = 0;
    // Negative indices must be refused before the casts: -1 would become 4294967295 and send the
    // caller's loop over the systems far past the score. The outputs are written only on success.
    if (!layout.systemIndexAtPosition(state.selection().start(), from) ||
        !layout.systemIndexAtPosition(state.selection().end(), to) || from < 0 || to < 0)
        return false;
    first = static_cast<std::uint32_t>(from);
    last = static_cast<std::uint32_t>(to);
    return true;
}

std::uint32_t readUInt32(const Core_packet& packet, std::int32_t property)
{
    // Starts at zero, so a property that getUInt32 does not fill in reads as 0.
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

std::vector<std::uint32_t> hiddenParts(const Core_packet& packet)
{
    std::vector<std::uint32_t> parts;
    packet.getUInt32Vector(PROP_HIDDEN_RESTING_PARTS, parts);
    return parts;
}

// Sets the system, layout and part that identify the packet; the caller adds the hidden parts.
Core_packet formatting(std::uint32_t system, const Score_layout& layout)
{
    Core_packet packet(PACKET_SYSTEM_FORMATTING);
    packet.setUInt32(PROP_SYSTEM_INDEX, system);
    packet.setUInt32(PROP_LAYOUT_ID, layout.m_layout_index);
    packet.setUInt32(PROP_PART_ID, layout.m_part_id);
    return packet;
}

}  // namespace

// Builds one delta for all systems of the span and applies it at the end, so the whole range is a
// single undo step. Each system either has its existing packet extended or gets a new one.
bool hideRestingStaves(Score_model& document, UI_state& state, Score_layout& layout,
                       const std::vector<std::uint32_t>& part_ids)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!systemSpan(document, state, layout, first, last))
        return false;
    Core_packet_list delta;
    // The header stays unchanged while the delta is built, so the indices found do not count
    // packets added for earlier systems. If systems 0 and 1 both belong at index 5, the first
    // moves to 5 and the second to 5 + 1 = 6, which keeps them in order.
    std::uint32_t inserted = 0;
    const Core_packet_list& header = document.headerPackets();
    for (std::uint32_t system = first; system <= last; ++system) {
        std::uint32_t index = 0;
        // The pointer stays valid through the iteration because the header is not edited before
        // applyDelta.
        const Core_packet* match = nullptr;
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode();
             node = node->m_next, ++index) {
            if (node->m_packet.type() != PACKET_SYSTEM_FORMATTING)
                continue;
            const std::uint32_t at = readUInt32(node->m_packet, PROP_SYSTEM_INDEX);
            // Packets of other layouts for the same system are passed over, so both the system and
            // the layout must agree.
            if (at == system && readUInt32(node->m_packet, PROP_LAYOUT_ID) == layout.m_layout_index) {
                match = &node->m_packet;
                break;
            }
            // The search relies on the formatting packets being sorted by system. The first one of
            // a later system marks where a new packet belongs; if there is none, index ends at the
            // list's length and the packet goes last.
            if (at > system)
                break;
        }
        delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
        delta.pushBack(control(PROP_DELTA_MOVE, index + inserted));
        std::vector<std::uint32_t> hidden;
        if (match != nullptr)
            hidden = hiddenParts(*match);
        // Parts already hidden stay hidden and no id is entered twice: {3} with part_ids {3, 5}
        // becomes {3, 5}. showRestingStaves depends on this, as it erases one occurrence per id.
        for (std::uint32_t id : part_ids)
            if (std::find(hidden.begin(), hidden.end(), id) == hidden.end())
                hidden.push_back(id);
        Core_packet packet = formatting(system, layout);
        packet.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, hidden);
        // An existing packet is changed in place by a property set, whereas a new one is pushed
        // whole and shifts the later positions by one.
        if (match != nullptr) {
            appendPropsetPair(packet, delta);
        } else {
            ++inserted;
            delta.pushBack(packet);
        }
    }
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    state.clearSelection();
    return true;
}

// Walks the header once and edits the layout's packets within the span. Systems without a packet
// have nothing hidden and need no edit. Unlike hiding, this leaves the selection in place.
bool showRestingStaves(Score_model& document, UI_state& state, Score_layout& layout,
                       const std::vector<std::uint32_t>& part_ids)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!systemSpan(document, state, layout, first, last))
        return false;
    Core_packet_list delta;
    std::uint32_t index = 0;
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_SYSTEM_FORMATTING || readUInt32(packet, PROP_LAYOUT_ID) != layout.m_layout_index)
            continue;
        const std::uint32_t system = readUInt32(packet, PROP_SYSTEM_INDEX);
        // Both ends of the span are included.
        if (system < first || system > last)
            continue;
        const std::vector<std::uint32_t> old_hidden = hiddenParts(packet);
        std::vector<std::uint32_t> hidden = old_hidden;
        for (std::uint32_t id : part_ids) {
            auto it = std::find(hidden.begin(), hidden.end(), id);
            if (it != hidden.end())
                hidden.erase(it);
        }
        delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
        // No packets are added or removed here, so the index needs no correction.
        delta.pushBack(control(PROP_DELTA_MOVE, index));
        Core_packet change(PACKET_SYSTEM_FORMATTING);
        change.setUInt32(PROP_LAYOUT_ID, layout.m_layout_index);
        change.setUInt32(PROP_SYSTEM_INDEX, system);
        // When the last hidden part is shown again the property is deleted instead of being set to
        // an empty list. The deletion carries the old list, and the packet itself remains with its
        // layout, system and part.
        if (hidden.empty()) {
            Core_packet removed(PACKET_SYSTEM_FORMATTING);
            removed.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, old_hidden);
            appendPropdelPair(removed, delta);
            change.setUInt32(PROP_PART_ID, readUInt32(packet, PROP_PART_ID));
        } else {
            change.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, hidden);
        }
        appendPropsetPair(change, delta);
    }
    // With no packet to edit, no empty undo step is pushed, and the call still reports true.
    if (!delta.empty()) {
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        document.pushUndo(inverse);
    }
    return true;
}

// Hides the parts the range touches, in the systems it spans. The targets are gathered here for
// their part ids, and systemSpan checks the range again.
bool hideRestingStavesOfSelection(Score_model& document, UI_state& state, Score_layout& layout)
{
    if (!state.selection().hasRangeSelection())
        return false;
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    std::vector<std::uint32_t> parts;
    for (const Score_selection& target : targets) {
        if (target.m_sel_type != 0 || target.m_part_id <= 0)
            continue;
        const auto id = static_cast<std::uint32_t>(target.m_part_id);
        // A part with several selected staves yields several targets, and its id is kept once.
        if (std::find(parts.begin(), parts.end(), id) == parts.end())
            parts.push_back(id);
    }
    return hideRestingStaves(document, state, layout, parts);
}

namespace {

// Ids of zero or less are dropped, which also keeps the cast to unsigned from producing huge
// values.
std::vector<std::uint32_t> layoutParts(const Score_layout& layout)
{
    std::vector<std::uint32_t> parts;
    for (std::int32_t id : layout.m_part_list)
        if (id > 0)
            parts.push_back(static_cast<std::uint32_t>(id));
    return parts;
}

}  // namespace

bool actHideRestingStavesOfSelection(UI_action_call& call)
{
    return call.m_layout != nullptr && hideRestingStavesOfSelection(call.m_document, call.m_state, *call.m_layout);
}

// Shows only the parts chosen in the mode state, whereas actShowRestingStaves passes every part of
// the layout.
bool actShowChosenRestingStaves(UI_action_call& call)
{
    return call.m_layout != nullptr &&
           showRestingStaves(call.m_document, call.m_state, *call.m_layout, call.m_state.modes().showRestingPartIds());
}

// Takes its parts from the layout, so the selection decides only which systems are affected.
bool actHideRestingStaves(UI_action_call& call)
{
    return call.m_layout != nullptr &&
           hideRestingStaves(call.m_document, call.m_state, *call.m_layout, layoutParts(*call.m_layout));
}

bool actShowRestingStaves(UI_action_call& call)
{
    return call.m_layout != nullptr &&
           showRestingStaves(call.m_document, call.m_state, *call.m_layout, layoutParts(*call.m_layout));
}
