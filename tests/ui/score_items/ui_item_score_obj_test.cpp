/*
 * Runs a score item around a probe object that reports fixed bounds and records the kind, canvas,
 * origin, staff space and layout it is handed. The test gives the item its object, measures it,
 * then places and draws it, and reads the results back from the probe and the test canvas.
 */
#include "ui/score_items/ui_item_score_obj.h"

#include "core/core_packet.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "tests/ui-interface/ui_test_canvas.h"

#include <gtest/gtest.h>

namespace {

// Measures 12 by 7 and notes what it was given.
class Probe_object : public Score_object {
public:
    void process(Score_pasteup_ctx& ctx, const Core_packet&, TPosition_info& position) override
    {
        processed_kind = position.m_kind;
        processed_canvas = ctx.m_canvas;
    }
    void getBounds(Score_pasteup_ctx&, TBounds& bounds, bool) override
    {
        // Width is right minus left, 10 - (-2) = 12, and height is above minus below, 5 - (-2) =
        // 7.
        bounds.left = -2;
        bounds.right = 10;
        bounds.above = 5;
        bounds.below = -2;
    }
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts&) override
    {
        auto* canvas = static_cast<Ui_test_canvas*>(ctx.m_canvas);
        // The origin has to be read during the draw, since the item restores it before returning.
        drawn_x = canvas->m_translation.x;
        drawn_y = canvas->m_translation.y;
        drawn_space = ctx.m_system->m_staves[0].m_spc;
        drawn_layout = ctx.m_layout;
    }
    std::int32_t processed_kind = 0;
    Canvas_output* processed_canvas = nullptr;
    float drawn_x = 0, drawn_y = 0, drawn_space = 0;
    Score_layout* drawn_layout = nullptr;
};

}  // namespace

TEST(UiItemScoreObj, MeasuresAndDrawsItsObjectInItsOwnSystem)
{
    Ui_test_canvas canvas;
    Score_layout layout;
    UI_item_score_obj item(&canvas, 4);
    ASSERT_EQ(item.m_system.m_staves.size(), 1u);
    EXPECT_EQ(item.m_system.m_staves[0].m_tab_spc, 4);

    item.setScoreObject(&layout, nullptr);
    EXPECT_EQ(item.m_object, nullptr) << "nothing without an object";
    auto owned = std::make_unique<Probe_object>();
    // Taken before the move, because the item owns the object afterwards; the pointer holds while
    // the item keeps it.
    Probe_object* probe = owned.get();
    item.setScoreObject(&layout, std::move(owned));
    ASSERT_EQ(item.m_object.get(), probe);

    item.measureObject(&canvas, Core_packet());
    EXPECT_EQ(probe->processed_kind, 47);
    EXPECT_EQ(probe->processed_canvas, &canvas);
    EXPECT_EQ(item.m_width, 12);
    EXPECT_EQ(item.m_height, 7);
    EXPECT_EQ(item.m_draw_context.m_canvas, nullptr) << "the template keeps no canvas";

    // The 2 is added to x and the 3 to y, so the padded corner is (10 + 2, -20 + 3).
    item.setPaddings(2, 0, 0, 3);
    item.setOffset(10, -20);
    item.m_text_color = {0.5f, 0, 0, 1};
    item.draw(&canvas);
    // The box's corner (-2, -2) lands on the padded corner (12, -17).
    EXPECT_EQ(probe->drawn_x, 14);
    // The origin plus the box's lower edge must give the corner: -15 + (-2) = -17.
    EXPECT_EQ(probe->drawn_y, -15);
    EXPECT_EQ(canvas.m_translation.x, 0) << "the origin is restored";
    EXPECT_EQ(probe->drawn_space, 4);
    EXPECT_EQ(probe->drawn_layout, &layout);
    EXPECT_EQ(canvas.m_fill, (Canvas_color{0.5f, 0, 0, 1}));
}
