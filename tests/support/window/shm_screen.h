#pragma once
// A rectangle of an X server's screen read back through shared memory (the
// MIT-SHM extension): the server copies its pixels into a segment both
// share, so a read costs a copy in the server, not a transfer through the
// socket. For a watch that reads the same rectangle many times a frame; with
// the server's reports of drawing (the DAMAGE extension) it reads only after
// something was drawn. Its own connection; one thread.

#include "platform/window/window_events.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace test_support {

class ShmScreen {
public:
    // Null with the reason when the server cannot be reached, lacks the
    // extension or the rectangle is empty.
    static std::unique_ptr<ShmScreen> open(const std::string& displayName, const platform::window::Rect& area,
                                           std::string& error);
    ~ShmScreen();
    ShmScreen(const ShmScreen&) = delete;
    ShmScreen& operator=(const ShmScreen&) = delete;

    // The area's pixels as the server holds them now, into pixels(); false
    // when the server did not answer.
    bool read();
    // Asks the server to report drawing anywhere on the screen; false when
    // it cannot (no DAMAGE extension).
    bool watchDrawing();
    // True once the server reported drawing since the watch began or the
    // last call, false at timeoutMs (at once without a watch).
    bool waitForDrawing(int timeoutMs);
    // The last read's pixels: 32 bits each, rows without padding.
    const std::uint8_t* pixels() const;
    std::size_t byteCount() const;
    const platform::window::Rect& area() const;

    struct Impl;

private:
    explicit ShmScreen(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace test_support
