#pragma once
// A window-sized image in memory shared with the X server: a paint draws
// into it and the server reads the damaged part straight from it, so that
// a large paint does not pass down the connection. Window layer only.

#include "platform/window/window.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <memory>

namespace platform::window {

class SharedImage {
public:
    // Null where the server cannot share memory with this process (no
    // extension, another machine, a screen whose pixels are not 32-bit
    // words of 24-bit colour) or a segment cannot be had.
    static std::unique_ptr<SharedImage> create(xcb_connection_t* conn, const xcb_screen_t& screen, Size size);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    Size size() const { return m_size; }
    // An RGB24 image over the shared pixels. Draw into it only after
    // waitUntilRead().
    cairo_surface_t* surface() const { return m_surface; }
    // Waits until the server has read what the puts sent, unless their
    // completion events said so already.
    void waitUntilRead();
    // The area of the image to the same place of the drawable; the server
    // tells of its reading with a completion event.
    void put(xcb_drawable_t drawable, const Rect& area);
    // A completion event of the connection: true when it was of this image.
    bool takeCompletion(std::uint32_t segment);

private:
    SharedImage() = default;

    xcb_connection_t* m_conn = nullptr;
    std::uint8_t m_depth = 0;
    Size m_size;
    void* m_memory = nullptr;
    std::uint32_t m_segment = 0;
    std::uint32_t m_gc = 0;
    xcb_drawable_t m_gc_drawable = 0;
    cairo_surface_t* m_surface = nullptr;
    std::uint64_t m_puts = 0;
    std::uint64_t m_puts_read = 0;
};

}  // namespace platform::window
