#pragma once
// Sizes that windows add around their client area. The window manager draws
// captions and frames outside the window, so only scroll bars count. Pure;
// any thread.

#include <cstdint>

// The toolkit's scroll bars, across, in pixels.
inline constexpr std::int32_t kScrollBarThickness = 16;

std::int32_t captionAndFrameHeight(bool withHorizontalScrollBar, bool dialogFrame);
std::int32_t frameWidth(bool withVerticalScrollBar, bool dialogFrame);
