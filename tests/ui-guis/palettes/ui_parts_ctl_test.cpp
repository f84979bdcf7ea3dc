// The parts control's score changes and selection: the selected rows moved
// to a gap in "Part order" (a part without a row keeps its place), deleted
// as one undo step, and rows chosen by click, Shift and Ctrl.
#include "ui-guis/palettes/ui_parts_ctl.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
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

    // A drag of the selected row released off the rows and gaps puts it
    // back; released on gap 3 it asks the host to move it there.
    ctl.onPointerDown(150, row(0), 1, 0);
    ctl.onPointerMove(400, row(0) - 3, 1);
    ctl.onPointerUp(400, row(0) - 3, 1);
    EXPECT_NE(ctl.m_requested_command, kCommandPartsCtlMove);
    EXPECT_FLOAT_EQ(ctl.m_part_areas[0]->outerBounds(false).y, ctl.m_part_bounds[0].y) << "back in place";
    ctl.clearRequests();
    ctl.onPointerDown(150, row(0), 1, 0);
    ctl.onPointerMove(150, -40.0f * 3, 1);
    ctl.onPointerUp(150, -40.0f * 3, 1);
    EXPECT_EQ(ctl.m_requested_command, kCommandPartsCtlMove);
    EXPECT_EQ(ctl.selectedGap(), 3);
}

// A first system of one frame before the first measure, with one staff
// per part (a second staff for part 2), 80 apart, lines 2 spaces from the
// centre.
void firstSystem(Score_model& model, const std::vector<std::int32_t>& staffParts)
{
    Score_system system;
    Score_frame clefs;
    clefs.m_x = 100;
    system.m_frames.push_back(clefs);
    Score_frame measure;
    measure.m_x = 140;
    measure.m_is_measure = true;
    system.m_frames.push_back(measure);
    system.m_bounds.left = 100;
    system.m_bounds.right = 700;
    float centre = 0;
    for (std::int32_t part : staffParts) {
        Score_sys_staff staff;
        staff.m_part_id = part;
        staff.m_center = centre;
        staff.m_line_spc = 10;
        staff.m_top_staffline = 2;
        staff.m_bottom_staffline = -2;
        system.m_staves.push_back(staff);
        centre -= 80;
    }
    model.partsControlLayout().m_systems.push_back(std::move(system));
}

TEST(UiPartsCtl, BuildsARowPerPartAndAGapAroundEach)
{
    auto model = score(3);
    model->layoutControlPacket(0)->setUInt32Vector(PROP_PART_HIDDEN, {3});
    // Staff 0 of part 9 (not in the score) gets no row.
    firstSystem(*model, {1, 2, 2, 9, 3});
    Ui_test_canvas canvas;
    UI_parts_ctl ctl;
    ctl.setDocument(model.get());
    ctl.rebuild(nullptr, &canvas);

    EXPECT_EQ(ctl.m_part_ids, (Ids{1, 2, 3}));
    ASSERT_EQ(ctl.m_gaps.size(), 4u) << "gaps 0 to 3";
    for (std::size_t i = 0; i < ctl.m_gaps.size(); ++i) {
        EXPECT_EQ(ctl.m_gaps[i]->m_uicmd, kCommandPartsCtlAdd);
        EXPECT_EQ(ctl.m_gaps[i]->m_uicmd_value, std::int32_t(i));
    }
    // Rows from 60 left of the first frame to 10 past the system, 10 past
    // the outer lines; part 2's row spans both its staves.
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[0].x, 40);
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[0].width, 670);
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[0].y, -30);
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[0].height, 60);
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[1].y, -190);
    EXPECT_FLOAT_EQ(ctl.m_part_bounds[1].height, 140);
    EXPECT_FALSE(ctl.m_part_areas[0]->isSelectable());

    // One pane of buttons per row: edit, delete, then hide, or show for the
    // hidden part.
    ASSERT_EQ(ctl.m_panes.size(), 3u);
    const auto commands = [&](std::size_t row) {
        std::vector<std::int32_t> out;
        for (const auto& area : ctl.m_panes[row].m_areas)
            out.push_back(area->m_uicmd);
        return out;
    };
    EXPECT_EQ(commands(0), (std::vector<std::int32_t>{880, 878, 881}));
    EXPECT_EQ(commands(2), (std::vector<std::int32_t>{880, 878, 882}));
    EXPECT_EQ(ctl.m_panes[2].m_areas[0]->m_uicmd_value, 3);
}

TEST(UiPartsCtl, NoDocumentOrNoSystemBuildsNothing)
{
    Ui_test_canvas canvas;
    UI_parts_ctl ctl;
    ctl.rebuild(nullptr, &canvas);
    EXPECT_TRUE(ctl.m_part_ids.empty());
    auto model = score(2);
    ctl.setDocument(model.get());
    ctl.rebuild(nullptr, &canvas);
    EXPECT_TRUE(ctl.m_gaps.empty());
}

}  // namespace
