// The staff operations that need the layout's sizes and page mode.
#include "score/layout/score_layout_staff.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

// Takes a staff's fixed top padding from its formatting packet, and places the square handle
// beside a staff, twice as large for the first shown one.
void readTopPadding(Score_sys_staff& staff, const Score_layout& layout, const Core_packet* formatting)
{
    staff.m_has_user_fixed_top_padding = false;
    if (layout.isScreenMode() || formatting == nullptr || !formatting->hasProperty(PROP_STAFF_TOP_PADDING))
        return;
    float padding = 0.0f;
    if (formatting->getFloat(PROP_STAFF_TOP_PADDING, padding) != 0)
        return;
    staff.m_user_fixed_top_padding = padding;
    staff.m_has_user_fixed_top_padding = true;
}

TRect Score_system::staffHandleRect(const Score_layout& layout, const Score_sys_staff& staff) const
{
    // Compared by address, so staff must be the element in m_staves; a copy never counts as first.
    const bool first = !m_staves.empty() && &staff == &m_staves[firstShownStaffIndex()];
    const float c = first ? 2.0f : 1.0f;
    TRect rect;
    // Both sizes are centred 2.5 spaces left of the system: c = 2 spans 3.5 to 1.5, c = 1 spans 3
    // to 2.
    rect.x = m_bounds.left - layout.spacesToUnits(2.5f + c * 0.5f);
    rect.y = staff.m_center - layout.spacesToUnits(c * 0.5f);
    rect.width = layout.spacesToUnits(c);
    rect.height = rect.width;
    return rect;
}
