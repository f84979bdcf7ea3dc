#pragma once
// Input made by the X server's test extension, as if it came from the
// devices: for tests that drive windows. Its requests go out on the display's
// own connection, in order with the window's. Window thread of the display
// only.

#include "platform/window/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace test_support {

class TestInput {
public:
    // Null with the reason when the server lacks the extension.
    static std::unique_ptr<TestInput> create(platform::window::Display& display, std::string& error);
    explicit TestInput(platform::window::Display& display) : m_display(display) {}

    // Adds a pointer and keyboard pair to the server, named name (its test
    // pointer "<name> XTEST pointer"), and makes it this connection's own:
    // the input sent afterwards comes from that pair's test devices. Named
    // "Pen", its presses are a pen's to a window that takes the input
    // extension, and plain presses to one that takes the core protocol.
    // False with the reason when the server refused.
    bool useOwnDevicePair(const std::string& name, std::string& error);

    void moveTo(int rootX, int rootY);
    void moveToWindow(platform::window::Window& window, int x, int y);
    void button(platform::window::Button button, bool down);
    void click(platform::window::Button button);
    // Notches away from the user (up) when positive, towards the user when
    // negative; horizontal to the right when positive.
    void wheel(int notches, bool horizontal = false);
    // False when no key of the keyboard map makes the keysym.
    bool key(std::uint32_t keysym, bool down);
    bool tap(std::uint32_t keysym);
    // The modifiers' keys held (Shift, Control, Alt, Super) around a tap.
    bool tap(std::uint32_t keysym, platform::window::Modifiers modifiers);
    // Each character typed by its key, with Shift or the third level held
    // where the keyboard map puts it there; false, having typed the ones
    // before, at a character no key makes.
    bool type(std::u32string_view text);
    // What a window manager sends when the user clicks the close box.
    void closeBox(platform::window::Window& window);
    // The same for a window of any client, by its id.
    void closeBox(platform::window::WindowId window);
    // What a window manager does when the user minimises a window: it
    // unmaps it.
    void minimize(platform::window::Window& window);
    // Whether a window manager would offer to minimise the window: no
    // _MOTIF_WM_HINTS, or hints whose functions include minimising.
    bool offersMinimize(platform::window::Window& window);
    // The window is mapped on the server now.
    bool mapped(platform::window::Window& window);

private:
    platform::window::Display& m_display;
};

}  // namespace test_support
