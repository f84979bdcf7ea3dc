// The staff operations that read the layout: the staff handle and the user
// top padding.
#include "score/layout/score_layout_staff.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include <gtest/gtest.h>

namespace {

// Just the centre and the hidden flag are set, since the handle checks depend on no other staff
// member; the rest keep their defaults.
Score_sys_staff staffAt(float center, bool hidden)
{
    Score_sys_staff staff;
    staff.m_center = center;
    staff.m_is_hidden = hidden;
    return staff;
}

TEST(StaffHandle, FirstShownStaffGetsTheLargerHandle)
{
    Score_layout layout;
    layout.m_page_mode = kPageModeDown;
    layout.m_space_height = 4.0f;
    Score_system system;
    system.m_bounds.left = 100.0f;
    // The hidden staff comes first on purpose: the larger handle must go to index 1, so picking
    // index 0 without looking at the flag would fail here.
    system.appendStaff(staffAt(-10.0f, true));
    system.appendStaff(staffAt(-40.0f, false));
    system.appendStaff(staffAt(-80.0f, false));

    // The handle is a square of two spaces, 2 x 4 = 8, centred 10 units left of the system's edge
    // and on the staff's centre: x = 90 - 4 = 86, y = -40 - 4 = -44.
    const TRect first = system.staffHandleRect(layout, system.m_staves[1]);
    EXPECT_FLOAT_EQ(first.width, 8.0f);
    EXPECT_FLOAT_EQ(first.height, 8.0f);
    EXPECT_FLOAT_EQ(first.x, 100.0f - 10.0f - 4.0f);
    EXPECT_FLOAT_EQ(first.y, -44.0f);

    // Half the size around the same centre line: the width is 4, so x = 90 - 2 = 88 and y = -80 -
    // 2 = -82.
    const TRect second = system.staffHandleRect(layout, system.m_staves[2]);
    EXPECT_FLOAT_EQ(second.width, first.width / 2.0f);
    EXPECT_FLOAT_EQ(second.x, 100.0f - 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(second.y, -82.0f);

    // A hidden staff ahead of the first shown one gets the small handle.
    EXPECT_FLOAT_EQ(system.staffHandleRect(layout, system.m_staves[0]).width, 4.0f);
}

// With no shown staff to choose, index 0 takes the larger handle: 2 x 5 = 10 against 5 for the
// other.
TEST(StaffHandle, AllHiddenGivesTheFirstStaffTheLargerHandle)
{
    Score_layout layout;
    layout.m_page_mode = kPageModeDown;
    layout.m_space_height = 5.0f;
    Score_system system;
    system.appendStaff(staffAt(0.0f, true));
    system.appendStaff(staffAt(-30.0f, true));
    EXPECT_FLOAT_EQ(system.staffHandleRect(layout, system.m_staves[0]).width, 10.0f);
    EXPECT_FLOAT_EQ(system.staffHandleRect(layout, system.m_staves[1]).width, 5.0f);
}

TEST(StaffTopPadding, ReadOutsideScreenModeOnly)
{
    Core_packet formatting(PACKET_STAFF_FORMATTING);
    // An assertion, because the first case means nothing if the property was not stored.
    ASSERT_EQ(formatting.setFloat(PROP_STAFF_TOP_PADDING, 3.0f), 0);
    Core_packet bare(PACKET_STAFF_FORMATTING);

    struct Case {
        const char* name;
        std::uint32_t page_mode;
        const Core_packet* packet;
        bool has_padding;
    };
    const Case cases[] = {
        {"down with padding", kPageModeDown, &formatting, true},
        {"screen ignores padding", kPageModeScreen, &formatting, false},
        {"packet without padding", kPageModeDown, &bare, false},
        {"no packet", kPageModeContinuous, nullptr, false},
    };
    for (const Case& c : cases) {
        Score_layout layout;
        layout.m_page_mode = c.page_mode;
        Score_sys_staff staff;
        // A padding read before is cleared when none applies now.
        staff.m_has_user_fixed_top_padding = true;
        // The old value differs from the packet's 3, so a stale 7 cannot pass for a fresh read.
        staff.m_user_fixed_top_padding = 7.0f;
        readTopPadding(staff, layout, c.packet);
        EXPECT_EQ(staff.m_has_user_fixed_top_padding, c.has_padding) << c.name;
        // The value counts only while the flag is set; what it holds otherwise is left open.
        if (c.has_padding) {
            EXPECT_FLOAT_EQ(staff.m_user_fixed_top_padding, 3.0f) << c.name;
        }
    }
}

}  // namespace
