/*
 * Adds the frame once for each side, and the caption once to the height; with these constants at
 * zero, either sum is 16 with a scroll bar and 0 without, for dialogs too.
 */
#include "util/frame_metrics.h"

namespace {

// Caption and frames belong to the window manager.
constexpr std::int32_t kCaptionHeight = 0;
constexpr std::int32_t kFrameThickness = 0;
constexpr std::int32_t kDialogFrameThickness = 0;

}  // namespace

std::int32_t captionAndFrameHeight(bool withHorizontalScrollBar, bool dialogFrame)
{
    return kCaptionHeight + 2 * (dialogFrame ? kDialogFrameThickness : kFrameThickness) +
           (withHorizontalScrollBar ? kScrollBarThickness : 0);
}

std::int32_t frameWidth(bool withVerticalScrollBar, bool dialogFrame)
{
    return 2 * (dialogFrame ? kDialogFrameThickness : kFrameThickness) +
           (withVerticalScrollBar ? kScrollBarThickness : 0);
}
