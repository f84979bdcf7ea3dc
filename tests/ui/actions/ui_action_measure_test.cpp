// The measure layout rows of the action table reach their commands with the
// number's value, for the view's layout and the context measure.
#include "core/core_enum_codes.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "tests/ui/actions/ui_action_support.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Looks the measure up by marker in the metapart and reads one enum property from its packet. The
// result starts at 1, which is what comes back if the read finds nothing to store.
std::int32_t measurePointCode(Score_model& model, std::uint32_t marker, std::int32_t property)
{
    std::size_t index = 0;
    EXPECT_TRUE(indexOfMarker(model.metapart(), marker, index));
    std::uint16_t code = 1;
    model.metapart().packetList().packetAt(index).getEnumCode(property, code);
    return code;
}

TEST(MeasureActions, RowsSendTheirValues)
{
    Window w(std::vector<std::vector<Core_packet>>(3));
    // The measure rows act on the context measure, so it has to be marked as found and set to 2
    // before the first action.
    w.state.pointer().setContextFound(true);
    w.state.pointer().contextInfoForUpdate().m_bound_pos.m_marker = 2;
    Score_part& meta = w.model->metapart();
    EXPECT_TRUE(w.perform(148));
    EXPECT_EQ(forcedBreakAt(meta, 2, w.layout), kForceBreakPage);
    EXPECT_TRUE(w.perform(147));
    EXPECT_EQ(forcedBreakAt(meta, 2, w.layout), kForceBreakSystem);
    // The system break is already in force, so repeating the row changes nothing and reports
    // false.
    EXPECT_FALSE(w.perform(147));
    EXPECT_TRUE(w.perform(149));
    EXPECT_TRUE(isLinkedToNext(meta, 2, w.layout));
    EXPECT_TRUE(w.perform(150));
    EXPECT_FALSE(isLinkedToNext(meta, 2, w.layout));
    EXPECT_TRUE(w.perform(145));
    EXPECT_EQ(measurePointCode(*w.model, 2, PROP_MARKER_TYPE), kMarkerTypePartial);
    EXPECT_TRUE(w.perform(152));
    EXPECT_EQ(measurePointCode(*w.model, 2, PROP_SHOW_MEASURE_NUM), 2);
    EXPECT_TRUE(w.perform(156));
    EXPECT_EQ(measurePointCode(*w.model, 2, PROP_SYSTITLE_MEASURE), 3);
    EXPECT_FALSE(w.perform(157));  // no fixed width to remove
    // Measure 1 still gives 1 after row 152 set measure 2 to 2, so the row reached the context
    // measure and not its neighbour.
    EXPECT_EQ(measurePointCode(*w.model, 1, PROP_SHOW_MEASURE_NUM), 1);

    const struct {
        std::uint32_t action;
        std::int32_t mode;
    } numbering[] = {{161, 1}, {162, 4}, {163, 2}};
    // The modes do not follow the order of the rows: 161 gives 1, 162 gives 4 and 163 gives 2.
    for (const auto& c : numbering) {
        SCOPED_TRACE(c.action);
        w.perform(c.action);
        std::uint16_t mode = 0;
        w.model->layoutControlPacket(0)->getEnumCode(PROP_MEASURE_NUMBERING, mode);
        EXPECT_EQ(mode, c.mode);
    }
    // The loop ended on 163, so mode 2 is already set. Repeating it must return false and must not
    // add an undo step.
    const std::size_t steps = w.model->undoCount();
    EXPECT_FALSE(w.perform(163));
    EXPECT_EQ(w.model->undoCount(), steps);
}

TEST(MeasureActions, WithoutALayoutNothingHappens)
{
    Window w(std::vector<std::vector<Core_packet>>(1));
    w.state.pointer().setContextFound(true);
    w.state.pointer().contextInfoForUpdate().m_bound_pos.m_marker = 1;
    // The null layout is the condition under test; the context measure is valid, so it cannot be
    // the cause of the refusal.
    EXPECT_FALSE(performAction(*w.model, nullptr, w.state, nullptr, 148));
    EXPECT_FALSE(performAction(*w.model, nullptr, w.state, nullptr, 162));
    EXPECT_EQ(w.model->undoCount(), 0u);
}

}  // namespace
