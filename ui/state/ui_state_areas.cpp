// The boxes drawn over the score for a range selection and for the part
// being recorded or entered, and the tests on the drag rectangle.
#include "ui/state/ui_state.h"

#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "ui/state/ui_midi_ctl.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

// Style groups of the interface package.
constexpr std::int32_t kGroupSelectedStaff = 27;
constexpr std::int32_t kGroupOtherStaff = 28;
constexpr std::int32_t kGroupRecording = 60;
constexpr std::int32_t kGroupStepEntry = 61;
constexpr std::int32_t kGroupVelocityDub = 62;
constexpr std::int32_t kGroupTempoDub = 63;

// The clip of a range to a system; a position without a marker leaves the
// range's own end.
Score_pos laterStart(const Score_pos& system_start, const Score_pos& start)
{
    // The positions are compared when both carry a marker. For a system that starts in measure 5,
    // a range from measure 3 is cut to 5, and one from measure 7 stays at 7.
    if (system_start.m_marker == kNoMarker || start.m_marker == kNoMarker)
        return start;
    return start < system_start ? system_start : start;
}

Score_pos earlierEnd(const Score_pos& system_end, const Score_pos& end)
{
    if (system_end.m_marker == kNoMarker || end.m_marker == kNoMarker)
        return end;
    return system_end < end ? system_end : end;
}

// The first frame of the measure; -1 when the system has none.
std::int32_t frameIndexOf(const Score_system& system, std::uint32_t marker)
{
    // Frames hold a signed marker while positions hold an unsigned one, hence the cast. The result
    // indexes m_frames, so a caller must rule out -1 before using it.
    for (std::size_t i = 0; i < system.m_frames.size(); ++i) {
        if (system.m_frames[i].m_marker == static_cast<std::int32_t>(marker))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// An overlay area of the score view with its rectangle in page units (y up;
// the height may be negative and is passed on as it is).
std::shared_ptr<UI_interface_area> makeOverlayArea(UI_interface* owner, const UI_rect& rect, std::int32_t group)
{
    auto area = std::make_shared<UI_interface_area>();
    area->m_ui_interface = owner;
    area->setFrame(rect);
    area->m_passive_overlay = true;
    area->computeBounds(nullptr);
    area->setGroupId(group);
    // The group names the theme colour the area is filled with.
    area->setOutputElement(group);
    return area;
}

}  // namespace

// Rebuilds the overlays from scratch: in a system that the range touches, each staff that is not
// hidden gets one area, as wide as the clipped range and as high as the staff's boxes in it. The
// rectangles are computed once and stored, so a new layout or selection needs another call.
void UI_state::buildSelectionAreas(Score_layout& layout, UI_interface* owner)
{
    // Clearing comes before the test, so that a range selection that has gone leaves no old areas
    // behind.
    m_selection.clearAreas();
    if (!m_selection.hasRangeSelection())
        return;
    const float space = layout.spacesToUnits(1.0f);
    for (const Score_system& system : layout.m_systems) {
        if (!system.overlapsMeasures(m_selection.start(), m_selection.end()))
            continue;
        const Score_pos start = laterStart(system.startPos(), m_selection.start());
        const Score_pos end = earlierEnd(system.endPos(), m_selection.end());
        const std::int32_t first_frame = frameIndexOf(system, start.m_marker);
        const std::int32_t last_frame = frameIndexOf(system, end.m_marker);
        // An index of -1 would be used on m_frames below. This system is skipped, and the others
        // still get their areas.
        if (first_frame < 0 || last_frame < 0) {
            logMessage(kLogErrors, u"Selection position does not exist anymore");
            continue;
        }
        const Score_frame& start_frame = system.m_frames[static_cast<std::size_t>(first_frame)];
        // The area starts one space before the start position, but no nearer than one space to the
        // frame's m_x. With space 10 and a frame at 100, a start at 150 gives 140, and a start at
        // 105 gives 110 rather than 95.
        const float left = std::max(start_frame.m_x + space, system.xAtPosition(start) - space);
        const float width = system.xAtPosition(end) - space - left;
        for (std::size_t staff_idx = 0; staff_idx < system.m_staves.size(); ++staff_idx) {
            const Score_sys_staff& staff = system.m_staves[staff_idx];
            if (staff.m_is_hidden)
                continue;
            // A quarter line space beyond the boxes at both ends.
            const float reach = staff.m_line_spc / 4.0f;
            // A staff without a box in the range keeps both values at its centre and gets an area
            // of no height.
            float top = staff.m_center;
            float bottom = staff.m_center;
            bool any_box = false;
            for (std::int32_t f = first_frame; f <= last_frame; ++f) {
                const Score_box* box = system.getBox(f, static_cast<std::int32_t>(staff_idx));
                if (box == nullptr)
                    continue;
                const float upper = box->m_above + staff.m_center + reach;
                const float lower = box->m_below + staff.m_center - reach;
                // The first box replaces the centre instead of being merged with it, so boxes
                // lying wholly above or below the centre do not stretch the area to it. For centre
                // 200, line spacing 8, above 30 and below -20, upper is 232 and lower is 178.
                if (!any_box) {
                    top = std::max(upper, lower);
                    bottom = std::min(upper, lower);
                    any_box = true;
                }
                top = std::max({top, upper, lower});
                bottom = std::min({bottom, upper, lower});
            }
            const bool selected = m_selection.isStaffSelected(staff.m_part_id, staff.m_staff_num);
            // The rectangle hangs from its top edge while y grows upwards, so the height comes out
            // negative: 178 - 232 = -54 in the case above.
            auto area = makeOverlayArea(owner, UI_rect{left, top, width, bottom - top},
                                        selected ? kGroupSelectedStaff : kGroupOtherStaff);
            area->m_selected = selected;
            m_selection.appendArea(std::move(area));
        }
    }
}

void UI_state::buildInputAreas(const Score_document& document, Score_layout& layout, UI_interface* owner)
{
    // The old areas go even when no input mode is on, so a call after the mode has ended removes
    // the overlay.
    m_pointer.clearInputAreas();
    Score_pos start;
    std::int32_t group = 0;
    if (m_modes.isRecordInputMode()) {
        if (m_modes.midiInput() != nullptr)
            start = m_modes.midiInput()->recordStartPosition();
        group = kGroupRecording;
    } else if (m_modes.isStepMode()) {
        start = m_selection.start();
        group = kGroupStepEntry;
    } else if (m_modes.isTempoDubMode()) {
        start = m_modes.playPos();
        group = kGroupTempoDub;
    } else if (m_modes.isVelocityDubMode()) {
        start = m_modes.playPos();
        group = kGroupVelocityDub;
    } else {
        return;
    }
    // Nothing is shown before the input has a start.
    if (start.m_marker == kNoMarker)
        return;
    // The input has no end of its own yet, so the area runs to the end of the last measure.
    const Score_pos end(document.metapart().lastMarker(), kMeasureEndCount, 1, 0);
    const float space = layout.spacesToUnits(1.0f);
    for (const Score_system& system : layout.m_systems) {
        if (!system.overlapsMeasures(start, end))
            continue;
        const Score_pos from = laterStart(system.startPos(), start);
        const Score_pos to = earlierEnd(system.endPos(), end);
        // low and high grow over the visible staves of the selected part, which gives one area per
        // system for the whole part. any_staff keeps the initial zeros out of the extent.
        bool any_staff = false;
        float low = 0.0f;
        float high = 0.0f;
        for (std::size_t staff_idx = 0; staff_idx < system.m_staves.size(); ++staff_idx) {
            const Score_sys_staff& staff = system.m_staves[staff_idx];
            if (staff.m_is_hidden || staff.m_part_id != m_selection.partId())
                continue;
            const float a = system.barlineTopY(static_cast<std::int32_t>(staff_idx));
            const float b = system.barlineBottomY(static_cast<std::int32_t>(staff_idx));
            if (!any_staff) {
                low = std::min(a, b);
                high = std::max(a, b);
                any_staff = true;
            }
            low = std::min({low, a, b});
            high = std::max({high, a, b});
        }
        if (!any_staff)
            continue;
        float left = 0.0f;
        // An unclipped start means that the input begins in this system, and the area starts half
        // a space before it: x 150 with space 10 gives 145. A later system is covered from its
        // first measure, or from its bounds when it has no measure frame.
        if (positionsEqual(from, start)) {
            left = system.xAtPosition(start) - space / 2.0f;
        } else if (const Score_frame* first = system.firstMeasureFrame(); first != nullptr) {
            left = first->m_x;
        } else {
            left = system.m_bounds.left;
        }
        m_pointer.appendInputArea(
            makeOverlayArea(owner, UI_rect{left, low, system.xAtPosition(to) - left, high - low}, group));
    }
}
