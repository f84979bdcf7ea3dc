// Where a floating window opens without a stored placement: over the score
// view, never over the menu bar and toolbar above it, on the screen.
#include "ui-win32/panels/floating_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace win = platform::window;
using floating_placement::kStepIn;
using floating_placement::openingPoint;

TEST(FloatingPlacement, OpensOverTheViewClearOfTheMenuBarAndOnTheScreen)
{
    struct Case {
        const char* what;
        win::Rect view;
        win::Size size;
        win::Size screen;
        win::Point expected;
    };
    const win::Size screen{1024, 768};
    // The view of a score window at (10, 10) under a 22-pixel menu bar and a
    // 40-pixel toolbar.
    const win::Rect view{10, 72, 1004, 686};
    const std::vector<Case> cases = {
        {"a step in from the view's corner", view, {640, 514}, screen, {10 + kStepIn, 72 + kStepIn}},
        {"pulled left to end at the screen's right",
         {500, 72, 500, 686},
         {640, 514},
         screen,
         {1024 - 640, 72 + kStepIn}},
        {"pulled up, but not above the view", view, {300, 700}, screen, {10 + kStepIn, 72}},
        {"pulled up to end at the screen's bottom", {10, 300, 1004, 400}, {300, 450}, screen, {10 + kStepIn, 318}},
        {"wider than the screen: its left edge on it", view, {1200, 300}, screen, {0, 72 + kStepIn}},
        {"a view off the screen's left", {-300, 72, 200, 686}, {200, 200}, screen, {0, 72 + kStepIn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const win::Point at = openingPoint(c.view, c.size, c.screen);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}
