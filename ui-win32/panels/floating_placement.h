#pragma once
// Where a window that floats beside a score window (the video window, an
// effect's panel) opens when nothing stored says where: X without a window
// manager would put it at the screen's corner, over the score window's menu
// bar and toolbar.

#include "platform/window/window_events.h"

class QelScoreWindow;

namespace floating_placement {

// A step in from the view's top left, so the window's own caption does not
// hide the view's corner either.
inline constexpr int kStepIn = 24;

// The top left, on the root, of a window of `size` opening over a score
// window whose view (below its menu bar and toolbar) lies at `view` on a
// screen of `screen`: a step in from the view's top left, moved left and up
// as far as the screen needs, but never above the view's top nor left of the
// screen while the screen has room.
platform::window::Point openingPoint(platform::window::Rect view, platform::window::Size size,
                                     platform::window::Size screen);

// The score window's view on the root; its frame when it has no view.
// That window's thread only.
platform::window::Rect scoreViewOnRoot(QelScoreWindow& window);

}  // namespace floating_placement
