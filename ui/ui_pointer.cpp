// Pointer and context information of the editing state.
#include "ui/ui_pointer.h"

#include "score/layout/score_layout.h"
#include "ui/ui_point_hit.h"
#include "ui/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Note entry covers five modes here; in them setCursorInfo hit-tests with the first entry voice
// and compares positions more finely.
bool isNoteEntryMode(std::uint32_t mode)
{
    for (const std::uint32_t code :
         {uiModeCode("grac"), uiModeCode("mrst"), uiModeCode("note"), uiModeCode("rest"), uiModeCode("tabn")})
        if (mode == code)
            return true;
    return false;
}

// Both markers set and marker, offset or grace number unequal.
bool entryDiffers(const Score_pos& a, const Score_pos& b)
{
    // A kNoMarker on either side yields false, so gaining or losing a neighbouring entry does not
    // by itself count as a difference.
    return a.m_marker != kNoMarker && b.m_marker != kNoMarker && !positionsEqual(a, b);
}

bool placeDiffers(const TPoint_info& a, const TPoint_info& b)
{
    return a.m_bound_pos.m_marker != b.m_bound_pos.m_marker || a.m_lox.m_system_idx != b.m_lox.m_system_idx ||
           a.m_lox.m_frame_idx != b.m_lox.m_frame_idx || a.m_lox.m_staff_idx != b.m_lox.m_staff_idx;
}

void logPosition(const char16_t* format, const TPoint_info& info)
{
    // The position fields are cast to int because the format prints them with %d.
    const auto n = [](std::uint32_t v) { return static_cast<int>(v); };
    logMessage(kLogCursor, format, n(info.m_over_pos.m_marker), n(info.m_over_pos.m_count),
               n(info.m_over_pos.m_divis), n(info.m_over_pos.m_grace_num), n(info.m_prev_pos.m_marker),
               n(info.m_prev_pos.m_count), n(info.m_prev_pos.m_divis), n(info.m_prev_pos.m_grace_num),
               n(info.m_next_pos.m_marker), n(info.m_next_pos.m_count), n(info.m_next_pos.m_divis),
               n(info.m_next_pos.m_grace_num));
}

}  // namespace

void setCursorInfo(UI_state& state, const Score_document* document, const Score_layout* layout, float x, float y)
{
    if (document == nullptr || layout == nullptr)
        return;
    // The old height is kept before it is overwritten, because the tablature test below compares
    // the line under the old y with the line under the new one.
    const float old_y = state.m_pointer_y;
    state.m_pointer_x = x;
    state.m_pointer_y = y;
    const bool note_entry = isNoteEntryMode(state.m_uimode);
    // Voice 0 makes the hit test consider every voice; it is also used in note entry while no
    // entry voice is set.
    const std::uint8_t voice = note_entry && !state.m_entry_voices.empty() ? state.m_entry_voices.front() : 0;
    TPoint_info info;
    state.m_info_found = getPointInfo(*layout, x, y, voice, info);
    logPosition(u"setCursorInfo: on=[%d/%d/%d/%d] prev=[%d/%d/%d/%d] next=[%d/%d/%d/%d]", info);

    // This is a reference into the state, not a copy, so every comparison must be finished before
    // m_pointer_info is overwritten at the end.
    const TPoint_info& old = state.m_pointer_info;
    bool changed = placeDiffers(old, info);
    if (note_entry && !changed) {
        changed = old.m_staff_deg != info.m_staff_deg || entryDiffers(old.m_over_pos, info.m_over_pos) ||
                  entryDiffers(old.m_prev_pos, info.m_prev_pos) || entryDiffers(old.m_next_pos, info.m_next_pos);
        // Reaching this point means system and staff index equal the old ones, so a single staff
        // can answer for both heights. The line test runs last because it needs the layout lock,
        // and is skipped when a cheaper test has already found a change.
        if (!changed && state.m_info_found) {
            const Score_layout_lock lock = layout->lock(kLockGetPointInfo);
            const TBox_locator& lox = info.m_lox;
            // The negative check has to come before the cast, which would turn -1 into a huge
            // index.
            if (lox.m_system_idx >= 0 && static_cast<std::size_t>(lox.m_system_idx) < layout->m_systems.size()) {
                const Score_sys_staff* staff =
                    layout->m_systems[static_cast<std::size_t>(lox.m_system_idx)].getStaff(lox.m_staff_idx);
                if (staff != nullptr && staff->isTablature())
                    changed = staff->tabLineAtY(old_y) != staff->tabLineAtY(y);
            }
        }
    }
    // The flag is only raised here, never cleared, so a pending change survives a later move
    // within the same place.
    if (changed)
        state.m_cursor_changed = true;
    state.m_pointer_info = info;
    state.m_info_invalid = false;
}

bool updatePointInfo(UI_state& state, const Score_layout& layout, float x, float y)
{
    // Only the context fields are written, so a context click leaves the pointer information and
    // m_cursor_changed as they were.
    state.m_context_found = getPointInfo(layout, x, y, 0, state.m_context_info);
    return state.m_context_found;
}

bool isPlacementAllowed(const UI_state& state, Score_layout& layout)
{
    // True without a valid hit means only that no staff rule forbids the placement, not that a
    // staff was found.
    if (state.isPointerInfoInvalid() || !state.m_info_found)
        return true;
    const Score_sys_staff* staff = layout.staffAtRef(state.m_pointer_info.m_lox);
    if (staff == nullptr)
        return true;
    // This test must precede the staff tests below, since system-wide objects may also be placed
    // on video and sequence staves.
    if (state.isSystemObjectMode())
        return true;
    if (staff->m_is_video_staff)
        return false;
    if (staff->m_is_sequence && state.m_uimode != uiModeCode("uins") && state.m_uimode != uiModeCode("urul"))
        return false;
    return true;
}
