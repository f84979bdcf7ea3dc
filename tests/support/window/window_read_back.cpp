/*
 * Lets tests look at and alter window state through the internals of Display and Window: it reads
 * pixels back, reports connection and input flags, and plays the window manager's part in
 * maximising.
 */
#include "tests/support/window/window_read_back.h"

#include "platform/window/window_internal.h"

namespace test_support {

namespace win = platform::window;

std::unique_ptr<platform::gfx::RasterSurface> readRootPixels(win::Display& display)
{
    win::Display::Impl& d = display.impl();
    return win::readDrawablePixels(d, d.screen->root, display.rootSize());
}

bool writePng(win::Window& window, const std::filesystem::path& path)
{
    // False both when no pixels could be read and when the file could not be written.
    auto surface = window.readPixels();
    return surface && surface->writePng(path);
}

bool contactInput(const win::Window& window)
{
    return window.impl().contact_input;
}

bool hasInputExtension(const win::Display& display)
{
    return display.impl().xi_opcode != 0;
}

bool connectionFailed(const win::Display& display)
{
    const win::Display::Impl& d = display.impl();
    // Either the display has noted a failure itself, or xcb knows of one that the display has not
    // yet recorded.
    return d.connection_failed || xcb_connection_has_error(d.conn);
}

void maximizeAsWindowManager(win::Window& window, bool on, const win::Rect& restored)
{
    // The frame first, then the state: the listener must hear of the state
    // even when no resize follows it.
    const win::Size root = window.display().rootSize();
    const win::Rect frame = on ? win::Rect{0, 0, root.width, root.height} : restored;
    window.moveTo(frame.x, frame.y);
    window.resize(frame.width, frame.height);
    win::Window::Impl& w = window.impl();
    win::Display::Impl& d = *w.owner;
    const xcb_atom_t states[2] = {d.atom(win::AtomName::net_wm_state_maximized_vert),
                                  d.atom(win::AtomName::net_wm_state_maximized_horz)};
    // Replaces the whole list of states. With on false the count is 0, so the property stays but
    // is empty, and any other state in it is gone as well.
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w.id, d.atom(win::AtomName::net_wm_state), XCB_ATOM_ATOM, 32,
                        on ? 2 : 0, states);
    xcb_flush(d.conn);
}

}  // namespace test_support
