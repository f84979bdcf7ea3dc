// The panel set a score window draws over its view.
#include "ui-win32/panels/qelscorewindow_panel_set.h"

#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"
#include "ui-products/ui_product_scrivo.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Builds a panel set on a test canvas, gathers command and title pairs from the launch screen's
// third pane, and compares them in order with the product's template list.
TEST(QelPanelSetTest, LaunchScreenShowsTheProductsTemplatesInTheirOrder)
{
    Ui_test_canvas canvas;
    QelPanelSet panels(&canvas, [] { return std::unique_ptr<Canvas_output>(); });
    const UI_launch_screen* screen = panels.set().m_launch_screen;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->m_panes.size(), 3u);
    std::vector<std::pair<std::int32_t, ustring>> shown, expected;
    // Areas without a command or without text are skipped, as they can't yield a pair.
    for (const auto& area : screen->m_panes[2].m_areas)
        if (area->m_uicmd != kCommandNone && area->firstTextItem() != nullptr)
            shown.emplace_back(area->m_uicmd, area->firstTextItem()->m_text);
    for (const LaunchTemplateScore& score : launchTemplateScores())
        expected.emplace_back(score.action, score.title);
    // Pins the length, since two empty lists would also compare equal.
    EXPECT_EQ(expected.size(), 10u);
    EXPECT_EQ(shown, expected);
}
