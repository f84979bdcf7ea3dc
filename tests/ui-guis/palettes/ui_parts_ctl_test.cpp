// The parts control's score changes and selection: the selected rows moved
// to a gap in "Part order" (a part without a row keeps its place), deleted
// as one undo step, and rows chosen by click, Shift and Ctrl.
#include "ui-guis/palettes/ui_parts_ctl.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui-interface/ui_test_canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Ids = std::vector<std::uint32_t>;

// Parts A, B, C, D (ids 1 to 4) and, with a fifth, H (id 5), in that order.
std::unique_ptr<Score_model> score(std::size_t parts)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    const char16_t* names[] = {u"A", u"B", u"C", u"D", u"H"};
    for (std::size_t i = 0; i < parts; ++i)
        builder.addPart(names[i], {}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

void setPartOrder(Score_model& model, const Ids& order)
{
    model.layoutControlPacket(0)->setUInt32Vector(PROP_PART_ORDER, order);
}

Ids partOrder(const Score_model& model)
{
    Ids order;
    model.layoutControlPacket(0)->getUInt32Vector(PROP_PART_ORDER, order);
    return order;
}

// A control whose rows are the given parts (as the first system would give
// them), with the rows' areas and one gap more than rows.
struct Control {
    explicit Control(Score_model& model, const Ids& rows)
    {
        ctl.setDocument(&model);
        for (std::uint32_t id : rows) {
            auto area = std::make_shared<UI_interface_area>();
            area->m_uicmd = kCommandPartsCtlSelect;
            area->m_uicmd_value = std::int32_t(id);
            ctl.m_part_areas.push_back(area);
            ctl.m_part_ids.push_back(id);
            ctl.m_part_selected.push_back(false);
            ctl.m_part_bounds.push_back({});
        }
        for (std::size_t i = 0; i <= rows.size(); ++i) {
            auto gap = std::make_shared<UI_interface_area>();
            gap->m_uicmd = kCommandPartsCtlAdd;
            gap->m_uicmd_value = std::int32_t(i);
            ctl.m_gaps.push_back(gap);
        }
    }
    void select(const Ids& ids)
    {
        for (std::size_t i = 0; i < ctl.m_part_ids.size(); ++i)
            ctl.m_part_selected[i] = std::find(ids.begin(), ids.end(), ctl.m_part_ids[i]) != ids.end();
    }
    void chooseGap(std::size_t gap) { ctl.m_gaps[gap]->selectAll(); }

    UI_parts_ctl ctl;
};

TEST(UiPartsCtl, SelectedPartsMoveToTheChosenGap)
{
    struct Case {
        const char* what;
        std::size_t gap;
        Ids order;
    };
    const Case cases[] = {
        {"B and D onto gap 1", 1, {1, 2, 4, 3}},
        {"B and D onto gap 0", 0, {2, 4, 1, 3}},
        {"B and D onto the last gap", 4, {1, 3, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = score(4);
        setPartOrder(*model, {1, 2, 3, 4});
        Control control(*model, {1, 2, 3, 4});
        control.select({2, 4});
        control.chooseGap(c.gap);
        control.ctl.moveSelectedParts();
        EXPECT_EQ(partOrder(*model), c.order);
        EXPECT_TRUE(control.ctl.m_want_host_relayout);
        ASSERT_TRUE(model->undo());
        EXPECT_EQ(partOrder(*model), (Ids{1, 2, 3, 4})) << "one undo step";
    }
}

TEST(UiPartsCtl, APartWithoutARowKeepsItsPlaceInTheOrder)
{
    // H (5) is hidden: the first system gives it no row.
    auto model = score(5);
    setPartOrder(*model, {1, 5, 2, 3, 4});
    Control control(*model, {1, 2, 3, 4});
    control.select({2, 4});
    control.chooseGap(1);
    control.ctl.moveSelectedParts();
    EXPECT_EQ(partOrder(*model), (Ids{1, 5, 2, 4, 3}));

    control.chooseGap(0);
    control.ctl.m_gaps[1]->deselectAll();
    control.ctl.moveSelectedParts();
    EXPECT_EQ(partOrder(*model), (Ids{2, 4, 1, 5, 3}));
}

TEST(UiPartsCtl, NoGapOrNoChangeAddsNoUndoStep)
{
    auto model = score(4);
    setPartOrder(*model, {1, 2, 3, 4});
    Control control(*model, {1, 2, 3, 4});
    control.select({2});
    control.ctl.moveSelectedParts();
    EXPECT_FALSE(model->undo()) << "no gap chosen";
    control.chooseGap(1);
    control.ctl.moveSelectedParts();
    EXPECT_EQ(partOrder(*model), (Ids{1, 2, 3, 4}));
    EXPECT_FALSE(model->undo()) << "the order did not change";
}

TEST(UiPartsCtl, TwoDeletionsAreOneUndoStep)
{
    auto model = score(4);
    Control control(*model, {1, 2, 3, 4});
    control.select({2, 4});
    control.ctl.deleteSelectedParts();
    EXPECT_EQ(model->partCount(), 2u);
    EXPECT_EQ(model->findPart(2), nullptr);
    EXPECT_EQ(model->findPart(4), nullptr);
    ASSERT_TRUE(model->undo());
    EXPECT_EQ(model->partCount(), 4u) << "both back with one undo";
    EXPECT_NE(model->findPart(2), nullptr);
    EXPECT_NE(model->findPart(4), nullptr);

    // A selected part the score no longer has stops the deletions there.
    control.ctl.m_part_ids[0] = 9;
    control.select({9, 3});
    control.ctl.deleteSelectedParts();
    EXPECT_EQ(model->partCount(), 4u);
}

TEST(UiPartsCtl, ClicksShiftAndCtrlChooseRowsAndAGapClearsThem)
{
    auto model = score(4);
    Control control(*model, {1, 2, 3, 4});
    UI_parts_ctl& ctl = control.ctl;
    Ui_test_canvas canvas;
    // Rows 30 high, one under the other; gaps 10 high between them.
    for (std::size_t i = 0; i < ctl.m_part_areas.size(); ++i) {
        ctl.m_part_bounds[i] = {0, -40.0f * float(i) - 30, 300, 30};
        ctl.m_part_areas[i]->setBounds(&canvas, ctl.m_part_bounds[i]);
        ctl.m_layout.addArea(ctl.m_part_areas[i]);
    }
    for (std::size_t i = 0; i < ctl.m_gaps.size(); ++i) {
        ctl.m_gaps[i]->setBounds(&canvas, {0, -40.0f * float(i) - 5, 300, 10});
        ctl.m_layout.addArea(ctl.m_gaps[i]);
    }
    ctl.m_layout.numberAreas(&canvas);
    const auto press = [&](float y, bool shift, bool ctrl) {
        ctl.m_shift_down = shift;
        ctl.m_control_down = ctrl;
        ctl.onPointerDown(150, y, 1, 0);
        ctl.onPointerUp(150, y, 1);
    };
    const auto row = [](std::size_t i) { return -40.0f * float(i) - 15; };
    press(row(0), false, false);
    EXPECT_EQ(ctl.m_part_selected, (std::vector<bool>{true, false, false, false}));
    press(row(2), true, false);
    EXPECT_EQ(ctl.m_part_selected, (std::vector<bool>{true, true, true, false})) << "Shift fills the range";
    press(row(1), false, true);
    EXPECT_EQ(ctl.m_part_selected, (std::vector<bool>{true, false, true, false})) << "Ctrl toggles one";
    press(row(2), false, false);
    EXPECT_EQ(ctl.m_part_selected, (std::vector<bool>{true, false, true, false})) << "a selected row keeps them";
    EXPECT_TRUE(ctl.m_part_areas[2]->isSelected());
    press(row(3), false, false);
    EXPECT_EQ(ctl.m_part_selected, (std::vector<bool>{false, false, false, true}));

    press(-40.0f * 2, false, false);
    EXPECT_EQ(ctl.selectedGap(), 2);
    EXPECT_FALSE(ctl.hasSelection()) << "a gap clears the rows";
    EXPECT_FALSE(ctl.m_part_areas[3]->isSelected());
    EXPECT_EQ(ctl.m_requested_command, kCommandNone) << "a gap click only chooses";
    press(row(0), false, false);
    EXPECT_EQ(ctl.selectedGap(), -1) << "a row clears the gap";
}

}  // namespace
