#pragma once
// The window a player reports to and draws into: the video view.

#include <cstdint>

namespace video {

class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;
    // Any thread: posts a message to the window's thread (never sends).
    virtual bool post(std::uint32_t message, std::intptr_t first, std::intptr_t second) = 0;
    // Any thread: a new frame is there; the window should repaint.
    virtual void invalidate() = 0;
};

}  // namespace video
