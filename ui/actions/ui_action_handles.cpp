// Layout handles: the drag preview on the laid-out systems, the formatting
// packet recorded on release, and the removal of fixed spacing.
#include "ui/actions/ui_action_handles.h"

#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

using entry_reads::control;

// Turns a drag on a layout handle into spacing. The preview writes the new distance or padding, in
// staff spaces, into the laid-out system; the commit reads that same field back and records it in
// a header packet, so previewHandleDrag has to run before commitHandleDrag. Both of them and
// resetHandle ask isStaffHandle which kind of handle is grabbed. The removal routines edit the
// document and do not write to the laid-out systems themselves.
bool isStaffHandle(const Score_system& system, const UI_state& state)
{
    const std::int32_t index = system.findStaffIndex(state.pointer().handlePartId(), state.pointer().handleStaffNum());
    // The first shown staff counts as the system's handle, and so does a staff the system does not
    // hold (negative index). With the first shown staff at index 1, a grab on index 1 moves the
    // system and a grab on index 2 pads that staff.
    return index >= 0 && static_cast<std::uint32_t>(index) != system.firstShownStaffIndex();
}

// Staff spaces.
float systemDistance(const Score_layout& layout, const Score_system& system)
{
    // The flag decides, not the value, so a fixed distance of 0 still differs from having none.
    return system.m_has_user_fixed_system_distance ? system.m_user_fixed_system_distance : layout.m_system_spacing;
}

// Every later system of the page below its predecessor at its distance.
void restackPage(Score_layout& layout, std::int32_t system_idx)
{
    const float space = layout.spaceSize();
    for (Score_page& page : layout.m_pages) {
        auto it = std::find_if(page.m_systems.begin(), page.m_systems.end(),
                               [&](const Score_page_system_info& info) { return info.m_system_idx == system_idx; });
        if (it == page.m_systems.end())
            continue;
        // The system has to exist here; previewHandleDrag has checked it before calling.
        const Score_system* above = layout.systemAt(system_idx);
        // The page entry holds its own copy of the top and bottom, so it is brought up to date
        // whenever its system moves.
        it->m_top = above->m_bounds.top;
        it->m_bottom = above->m_bounds.bottom;
        for (++it; it != page.m_systems.end(); ++it) {
            Score_system* system = layout.systemAt(it->m_system_idx);
            if (system == nullptr)
                continue;
            // Bounds are in layout units with y upwards, so the next top is the bottom above minus
            // the distance: bottom 300, distance 8 and a space of 10 give 220. A skipped null
            // system leaves "above" at the last one placed.
            system->moveTo(above->m_bounds.bottom - systemDistance(layout, *system) * space);
            it->m_top = system->m_bounds.top;
            it->m_bottom = system->m_bounds.bottom;
            above = system;
        }
        return;
    }
}

// Holds just the three keys that findSystemFormattingPacket is also given; callers that record a
// distance add it themselves.
Core_packet systemFormatting(const Score_layout& layout, std::int32_t system_idx)
{
    Core_packet packet(PACKET_SYSTEM_FORMATTING);
    packet.setUInt32(PROP_SYSTEM_INDEX, static_cast<std::uint32_t>(system_idx));
    packet.setUInt32(PROP_LAYOUT_ID, layout.m_layout_index);
    packet.setUInt32(PROP_PART_ID, layout.m_part_id);
    return packet;
}

}  // namespace

void previewHandleDrag(Score_layout& layout, UI_state& state, const TPoint& previous)
{
    Score_system* system = layout.systemAt(state.pointer().handleSystemIdx());
    if (system == nullptr)
        return;
    // Positive when the pointer went down, since y grows upwards; downward travel widens the gap.
    const float dy = previous.y - state.pointer().dragEnd().y;
    const float space = layout.spaceSize();
    const float top = system->m_bounds.top;
    if (!isStaffHandle(*system, state)) {
        const float current = systemDistance(layout, *system) * space;
        const float distance = current + dy;
        // top + current is the bottom edge of the gap's upper neighbour, which stays put while the
        // system moves. With top 500, a space of 10, distance 8 and dy 20, the distance becomes
        // 100 units, the top 480 and the stored value 10 spaces.
        system->moveTo(top + current - distance);
        system->m_has_user_fixed_system_distance = true;
        system->m_user_fixed_system_distance = space != 0.0f ? distance / space : 0.0f;
    } else {
        Score_sys_staff* staff = system->findStaff(state.pointer().handlePartId(), state.pointer().handleStaffNum());
        if (staff == nullptr)
            return;
        const float current =
            staff->m_has_user_fixed_top_padding ? layout.spacesToUnits(staff->m_user_fixed_top_padding) : 0.0f;
        // Padding stops at zero, so dragging a staff further up has no more effect. A staff
        // without fixed padding starts from 0.
        const float padding = std::max(0.0f, current + dy);
        staff->m_has_user_fixed_top_padding = true;
        staff->m_user_fixed_top_padding = space != 0.0f ? padding / space : 0.0f;
        system->stackStaves(layout);
        // Restacking changes the staves' offsets; putting the top back where it was lets the
        // system grow or shrink at its lower edge.
        system->moveTo(top);
    }
    // Either kind of drag can shift the system's bottom, so the systems after it on the page
    // follow.
    restackPage(layout, state.pointer().handleSystemIdx());
}

void commitHandleDrag(Score_model& document, Score_layout& layout, UI_state& state)
{
    const Score_system* system = layout.systemAt(state.pointer().handleSystemIdx());
    if (system == nullptr)
        return;
    const auto system_idx = static_cast<std::uint32_t>(state.pointer().handleSystemIdx());
    Core_packet packet = systemFormatting(layout, state.pointer().handleSystemIdx());
    std::size_t index = 0;
    bool found = false;
    if (isStaffHandle(*system, state)) {
        const Score_sys_staff* staff =
            system->findStaff(state.pointer().handlePartId(), state.pointer().handleStaffNum());
        if (staff == nullptr)
            return;
        // A staff's packet is keyed by the handle's own part and staff, while a system's packet
        // below is keyed by the layout's part.
        found = findStaffFormattingPacket(document, system_idx, layout.m_layout_index,
                                          static_cast<std::uint32_t>(state.pointer().handlePartId()),
                                          state.pointer().handleStaffNum(), index);
        packet = Core_packet(PACKET_STAFF_FORMATTING);
        packet.setUInt32(PROP_SYSTEM_INDEX, system_idx);
        packet.setUInt32(PROP_LAYOUT_ID, layout.m_layout_index);
        packet.setUInt32(PROP_PART_ID, static_cast<std::uint32_t>(state.pointer().handlePartId()));
        packet.setUInt8(PROP_STAFF, state.pointer().handleStaffNum());
        // The value the preview left in the staff, already in staff spaces and not below zero.
        packet.setFloat(PROP_STAFF_TOP_PADDING, staff->m_user_fixed_top_padding);
    } else {
        found = findSystemFormattingPacket(document, system_idx, layout.m_layout_index, layout.m_part_id, index);
        packet.setFloat(PROP_SYSTEM_DISTANCE, system->m_user_fixed_system_distance);
    }
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    // A packet already recorded for these keys is changed in place, so repeated drags do not pile
    // up packets; otherwise the new one goes in whole.
    if (found)
        appendPropsetPair(packet, delta);
    else
        delta.pushBack(packet);
    applyAsNewStep(document, delta);
}

bool resetHandle(Score_model& document, Score_layout& layout, UI_state& state)
{
    const Score_system* system = layout.systemAt(state.pointer().handleSystemIdx());
    if (system == nullptr)
        return false;
    if (isStaffHandle(*system, state))
        return removeStaffSpacing(document, layout, state.pointer().handleSystemIdx(), state.pointer().handlePartId(),
                                  state.pointer().handleStaffNum());
    return removeSystemSpacing(document, layout, state.pointer().handleSystemIdx());
}

bool removeSystemSpacing(Score_model& document, Score_layout& layout, std::int32_t system_idx)
{
    std::size_t index = 0;
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (system_idx < 0 || !findSystemFormattingPacket(document, static_cast<std::uint32_t>(system_idx),
                                                      layout.m_layout_index, layout.m_part_id, index))
        return false;
    Core_packet removed(PACKET_SYSTEM_FORMATTING);
    removed.setFloat(PROP_SYSTEM_DISTANCE, 0.0f);
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    // The packet itself stays in the header: its distance is taken out, then its keys are set
    // again.
    appendPropdelPair(removed, delta);
    appendPropsetPair(systemFormatting(layout, system_idx), delta);
    applyAsNewStep(document, delta);
    return true;
}

bool removeStaffSpacing(Score_model& document, Score_layout& layout, std::int32_t system_idx, std::int32_t part_id,
                        std::uint8_t staff_num)
{
    std::size_t index = 0;
    if (system_idx < 0 || part_id < 0 ||
        !findStaffFormattingPacket(document, static_cast<std::uint32_t>(system_idx), layout.m_layout_index,
                                   static_cast<std::uint32_t>(part_id), staff_num, index))
        return false;
    // Unlike a system's packet, the staff's packet is deleted whole.
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    delta.pushBack(control(PROP_DELTA_DELETE, 1));
    applyAsNewStep(document, delta);
    return true;
}

bool actRemoveStaffSpacing(UI_action_call& call)
{
    // Works on the staff of the context position, not on the grabbed handle as actResetHandle
    // does. False without a layout or when no spacing is recorded for that staff.
    const TPoint_info& context = call.m_state.pointer().contextInfo();
    return call.m_layout != nullptr &&
           removeStaffSpacing(call.m_document, *call.m_layout, context.m_lox.m_system_idx,
                              static_cast<std::int32_t>(context.m_part_id), context.m_staff_num);
}

bool actRemoveSystemSpacing(UI_action_call& call)
{
    return call.m_layout != nullptr && removeSystemSpacing(call.m_document, *call.m_layout,
                                                           call.m_state.pointer().contextInfo().m_lox.m_system_idx);
}

bool actResetHandle(UI_action_call& call)
{
    return call.m_layout != nullptr && resetHandle(call.m_document, *call.m_layout, call.m_state);
}
