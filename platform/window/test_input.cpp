/*
 * Feeds the program input as if a person were at the machine: motion, buttons and keys go out as
 * XTEST requests and come back through the server's normal event delivery, while a close request
 * is sent to the window as a client message. create checks for the extension before handing out a
 * driver; the pointer and key methods all end in fake, which sends one event and flushes. The
 * methods do not wait for the resulting events, so a caller sees an effect after the display has
 * processed them.
 */
#include "platform/window/test_input.h"

#include "platform/window/window_internal.h"

#include <xcb/xtest.h>

#include <cstdlib>

namespace platform::window {

namespace {

// The root window is named for motion alone, where it makes x and y absolute root coordinates.
// XCB_CURRENT_TIME is 0, which XTEST takes as no delay.
void fake(Display& display, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0)
{
    Display::Impl& d = display.impl();
    const xcb_window_t root = type == XCB_MOTION_NOTIFY ? d.screen->root : XCB_NONE;
    xcb_test_fake_input(d.conn, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_flush(d.conn);
}

// X gives buttons 4 to 7 to the wheel, so back and forward start at 8. A 0 makes button() send
// nothing.
std::uint8_t detailOf(Button button)
{
    switch (button) {
    case Button::left:
        return 1;
    case Button::middle:
        return 2;
    case Button::right:
        return 3;
    case Button::back:
        return 8;
    case Button::forward:
        return 9;
    case Button::none:
        break;
    }
    return 0;
}

struct KeyLookup {
    xkb_keysym_t sym;
    xkb_keycode_t found = 0;
};

}  // namespace

std::unique_ptr<TestInput> TestInput::create(Display& display, std::string& error)
{
    xcb_connection_t* conn = display.impl().conn;
    auto* reply = xcb_test_get_version_reply(conn, xcb_test_get_version(conn, 2, 2), nullptr);
    if (!reply) {
        error = "The X server has no test extension (XTEST)";
        return nullptr;
    }
    std::free(reply);
    return std::make_unique<TestInput>(display);
}

void TestInput::moveTo(int rootX, int rootY)
{
    fake(m_display, XCB_MOTION_NOTIFY, 0, rootX, rootY);
}

void TestInput::moveToWindow(Window& window, int x, int y)
{
    const Point origin = window.positionOnRoot();
    moveTo(origin.x + x, origin.y + y);
}

void TestInput::button(Button button, bool down)
{
    if (const std::uint8_t detail = detailOf(button))
        fake(m_display, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, detail);
}

void TestInput::click(Button pressed)
{
    button(pressed, true);
    button(pressed, false);
}

void TestInput::wheel(int notches, bool horizontal)
{
    // Each notch is one click of a wheel button: notches -3 with horizontal false clicks button 5
    // three times, and 0 sends nothing.
    const std::uint8_t detail = horizontal ? (notches > 0 ? 7 : 6) : (notches > 0 ? 4 : 5);
    for (int i = 0; i < std::abs(notches); ++i) {
        fake(m_display, XCB_BUTTON_PRESS, detail);
        fake(m_display, XCB_BUTTON_RELEASE, detail);
    }
}

// Looks through the first layout alone and presses no modifiers: a keysym found on a shifted level
// sends the bare key, so the caller must hold Shift itself.
bool TestInput::key(std::uint32_t keysym, bool down)
{
    Display::Impl& d = m_display.impl();
    KeyLookup lookup{keysym};
    // The first key whose first level (or any level) makes the keysym.
    xkb_keymap_key_for_each(
        d.keymap,
        [](xkb_keymap* keymap, xkb_keycode_t code, void* data) {
            auto* search = static_cast<KeyLookup*>(data);
            if (search->found)
                return;
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
                for (int i = 0; i < count; ++i) {
                    if (syms[i] == search->sym) {
                        search->found = code;
                        return;
                    }
                }
            }
        },
        &lookup);
    // The event has one byte for the key code; a larger code would be cut and press another key.
    if (!lookup.found || lookup.found > 255)
        return false;
    fake(m_display, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, static_cast<std::uint8_t>(lookup.found));
    return true;
}

bool TestInput::tap(std::uint32_t keysym)
{
    return key(keysym, true) && key(keysym, false);
}

// An empty event mask delivers the message to the client that created the window, so no mask has
// to select it.
void TestInput::closeBox(Window& window)
{
    Display::Impl& d = m_display.impl();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window.id();
    event.type = d.atom(AtomName::wm_protocols);
    event.data.data32[0] = d.atom(AtomName::wm_delete_window);
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(d.conn, 0, window.id(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(d.conn);
}

}  // namespace platform::window
