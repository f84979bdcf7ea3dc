// Layout handles on the navigation window (ui_action_nav_fixture.h), whose
// two systems stand on one page with a default distance of 10 spaces:
// dragged and recorded with undo, clamped, changed through a propset,
// removed, and reset by Shift on release.
#include "ui/actions/ui_action_handles.h"

#include "tests/ui/actions/ui_action_nav_fixture.h"

#include "core/core_property_ids.h"
#include "ui/actions/ui_action_click.h"

#include <gtest/gtest.h>

namespace {

using namespace nav_test;

// In staff spaces, while positions and drags are in layout units; kSpace converts between the two.
constexpr float kDefaultDistance = 10.0f;

// Adds to the navigation window what a handle drag needs: a default system distance and a page
// that holds both systems. The helpers replace the mouse, with grab choosing the handle and drag
// previewing the movement; the test then commits it.
struct Handle_window : Nav_window {
    Handle_window() : Nav_window({})
    {
        layout.m_system_spacing = kDefaultDistance;
        Score_page page;
        for (std::int32_t i = 0; i < 2; ++i)
            page.addSystem(layout.m_systems[static_cast<std::size_t>(i)], i);
        // Pushed only after both systems are on it, because push_back stores a copy of the page.
        layout.m_pages.push_back(page);
    }

    // Writes the chosen handle straight into the pointer state, with no hit test. In these tests
    // staff 1 of system 1 stands for the distance between the systems, and staff 2 of system 0 for
    // the padding above that staff.
    void grab(std::int32_t system, std::uint8_t staff)
    {
        state.pointer().setHandleDrag(true);
        state.pointer().setHandleSystemIdx(system);
        state.pointer().setHandlePartId(1);
        state.pointer().setHandleStaffNum(staff);
    }

    // The pointer moved by dy (layout units, upwards) from y.
    void drag(float y, float dy)
    {
        // The end point goes into the state before the preview runs, while the start point is
        // passed as an argument. Upwards is positive, so a negative dy moves down and widens the
        // spacing.
        state.pointer().setDragEnd(TPoint{0.0f, y + dy});
        previewHandleDrag(layout, state, TPoint{0.0f, y});
    }

    // The pointers lead into the model's own packet nodes, so the tests ask again after a commit
    // or an undo instead of keeping an old result.
    std::vector<const Core_packet*> header(std::int32_t type) const
    {
        std::vector<const Core_packet*> out;
        const Core_packet_list& list = model->headerPackets();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            if (node->m_packet.type() == type)
                out.push_back(&node->m_packet);
        }
        return out;
    }

    // Writes directly into the header list and not through an action, so that the packet belongs
    // to the starting document.
    void addHeader(const Core_packet& packet) { model->headerPackets().pushBack(packet); }
};

float floatOf(const Core_packet& packet, std::int32_t property)
{
    // Starts at a value that no test expects, so a property that was not read cannot pass for a
    // padding of 0.
    float value = -1.0f;
    packet.getFloat(property, value);
    return value;
}

// The system index counts from 0, like m_systems, so index 1 is the second system. The distance is
// in spaces.
Core_packet systemFormatting(std::uint32_t system, float distance)
{
    Core_packet packet(PACKET_SYSTEM_FORMATTING);
    packet.setUInt32(PROP_SYSTEM_INDEX, system);
    packet.setUInt32(PROP_LAYOUT_ID, 0);
    packet.setUInt32(PROP_PART_ID, 0);
    packet.setFloat(PROP_SYSTEM_DISTANCE, distance);
    return packet;
}

TEST(UiActionHandles, SystemDragRecordsDefaultPlusTwoAndUndoRemovesIt)
{
    Handle_window w;
    w.grab(1, 1);
    // Down by two spaces from a default of 10, so the packet must hold 10 + 2 = 12.
    w.drag(-150.0f, -2.0f * kSpace);
    const Score_system& system = w.layout.m_systems[1];
    EXPECT_FLOAT_EQ(system.m_bounds.top, kSystemTop[1] - 2.0f * kSpace) << "moved down by the drag";
    // The page keeps its own top for the system, which has to follow the preview together with the
    // system's bounds.
    EXPECT_FLOAT_EQ(w.layout.m_pages[0].m_systems[1].m_top, system.m_bounds.top);
    commitHandleDrag(*w.model, w.layout, w.state);
    auto packets = w.header(PACKET_SYSTEM_FORMATTING);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_FLOAT_EQ(floatOf(*packets[0], PROP_SYSTEM_DISTANCE), kDefaultDistance + 2.0f);
    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(w.header(PACKET_SYSTEM_FORMATTING).empty());
}

// The upward drag is far longer than the padding, so the preview has to stop at 0 and the commit
// has to record that 0, not a negative number.
TEST(UiActionHandles, StaffPaddingStopsAtZero)
{
    Handle_window w;
    w.grab(0, 2);
    w.drag(-60.0f, 160.0f);
    // Staves are stored from index 0, so this is staff 2, the one that was grabbed.
    const Score_sys_staff& staff = w.layout.m_systems[0].m_staves[1];
    EXPECT_TRUE(staff.m_has_user_fixed_top_padding);
    EXPECT_FLOAT_EQ(staff.m_user_fixed_top_padding, 0.0f);
    commitHandleDrag(*w.model, w.layout, w.state);
    const auto packets = w.header(PACKET_STAFF_FORMATTING);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_FLOAT_EQ(floatOf(*packets[0], PROP_STAFF_TOP_PADDING), 0.0f);
}

TEST(UiActionHandles, DraggingAFixedSystemChangesItsPacket)
{
    Handle_window w;
    Core_packet fixed = systemFormatting(1, 12.0f);
    // A second property on the packet, so that removing the distance later has a reason to keep
    // the packet.
    fixed.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, {1});
    w.addHeader(fixed);
    // The packet was added without a new layout, so the layout's own record of the fixed distance
    // is set by hand to match it.
    w.layout.m_systems[1].m_has_user_fixed_system_distance = true;
    w.layout.m_systems[1].m_user_fixed_system_distance = 12.0f;
    const std::size_t before = w.model->headerPackets().count();
    w.grab(1, 1);
    // Up by one space from the fixed 12, so 11 is expected; a drag that started from the default
    // of 10 would give 9.
    w.drag(-150.0f, 1.0f * kSpace);
    commitHandleDrag(*w.model, w.layout, w.state);
    EXPECT_EQ(w.model->headerPackets().count(), before) << "a propset inserts nothing";
    const auto packets = w.header(PACKET_SYSTEM_FORMATTING);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_FLOAT_EQ(floatOf(*packets[0], PROP_SYSTEM_DISTANCE), 11.0f);

    // Removing the spacing keeps the packet and its hidden parts.
    EXPECT_FALSE(w.perform(159)) << "system 0 has no fixed spacing";
    // The action takes its system from the context information, so the same number that failed
    // above now finds the fixed system.
    w.state.pointer().contextInfoForUpdate().m_lox.m_system_idx = 1;
    EXPECT_TRUE(w.perform(159));
    const auto kept = w.header(PACKET_SYSTEM_FORMATTING);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0]->hasProperty(PROP_SYSTEM_DISTANCE));
    EXPECT_TRUE(kept[0]->hasProperty(PROP_HIDDEN_RESTING_PARTS));
    EXPECT_FALSE(w.perform(158)) << "no staff spacing was fixed";
}

// The staff packet holds nothing but the spacing here, so removing the spacing takes the whole
// packet away, unlike the system packet with hidden parts above.
TEST(UiActionHandles, StaffSpacingIsRemovedWholeAndShiftReleaseResets)
{
    Handle_window w;
    w.grab(0, 2);
    w.drag(-60.0f, -3.0f * kSpace);
    commitHandleDrag(*w.model, w.layout, w.state);
    ASSERT_EQ(w.header(PACKET_STAFF_FORMATTING).size(), 1u);
    EXPECT_FLOAT_EQ(floatOf(*w.header(PACKET_STAFF_FORMATTING)[0], PROP_STAFF_TOP_PADDING), 3.0f);

    // A drag released with Shift removes the fixed spacing instead.
    w.state.keys().setShift(true);
    // Only the ends of the drag are set anew; system 0 and staff 2 are still in the pointer state
    // from the grab. The 20 units of movement must leave no trace, because Shift turns the release
    // into a removal.
    w.state.pointer().setDragStart(TPoint{0.0f, -60.0f});
    w.state.pointer().setDragEnd(TPoint{0.0f, -80.0f});
    finishDragSelect(*w.model, w.layout, w.state);
    EXPECT_TRUE(w.header(PACKET_STAFF_FORMATTING).empty());
    EXPECT_FALSE(w.state.pointer().handleDrag());
    // A second removal for the same system, part and staff answers false, since no fixed spacing
    // is left.
    EXPECT_FALSE(removeStaffSpacing(*w.model, w.layout, 0, 1, 2));
}

}  // namespace
