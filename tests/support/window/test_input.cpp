/*
 * Turns test actions into X requests: pointer, button, wheel and key input become fake device
 * events, while closing and minimising are done as a window manager would do them. Keys are named
 * by keysym and looked up in the display's keyboard map, which gives the key code and the shift
 * level to send. Input requests are flushed but not waited for, so a caller that needs their
 * effect must sync the display afterwards. A press stays in force on the server until its release
 * is sent, which is why the helpers here pair the two.
 */
#include "tests/support/window/test_input.h"

#include "platform/window/window_internal.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace test_support {

namespace win = platform::window;

namespace {

void fake(win::Display& display, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0)
{
    win::Display::Impl& d = display.impl();
    // Only motion carries a position, so only motion names the root its coordinates refer to.
    // Detail 0 on a motion means that the position is absolute.
    const xcb_window_t root = type == XCB_MOTION_NOTIFY ? d.screen->root : XCB_NONE;
    xcb_test_fake_input(d.conn, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_flush(d.conn);
}

// X counts the wheel directions as buttons 4 to 7, so back and forward are 8 and 9. The 0 for none
// makes button() send nothing.
std::uint8_t detailOf(win::Button button)
{
    switch (button) {
    case win::Button::left:
        return 1;
    case win::Button::middle:
        return 2;
    case win::Button::right:
        return 3;
    case win::Button::back:
        return 8;
    case win::Button::forward:
        return 9;
    case win::Button::none:
        break;
    }
    return 0;
}

struct KeyLookup {
    xkb_keysym_t sym;
    // Zero means that no key was found.
    xkb_keycode_t found = 0;
    xkb_level_index_t level = 0;
};

constexpr std::uint32_t kKeyLevel3Shift = 0xfe03;

// The first key, at its lowest level, whose levels make the keysym.
KeyLookup findKey(xkb_keymap* keymap, std::uint32_t keysym)
{
    KeyLookup lookup{keysym};
    xkb_keymap_key_for_each(
        keymap,
        [](xkb_keymap* map, xkb_keycode_t code, void* data) {
            auto* search = static_cast<KeyLookup*>(data);
            // xkb's walk over the keys cannot be stopped, so the remaining keys are skipped once
            // one has matched.
            if (search->found)
                return;
            // Only the first layout, number 0, is searched.
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(map, code, 0);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(map, code, 0, level, &syms);
                for (int i = 0; i < count; ++i) {
                    if (syms[i] == search->sym) {
                        search->found = code;
                        search->level = level;
                        return;
                    }
                }
            }
        },
        &lookup);
    // A key code travels in one byte. Code 300 would be cut to 44 and press another key, so it
    // counts as not found.
    if (lookup.found > 255)
        lookup.found = 0;
    return lookup;
}

}  // namespace

std::unique_ptr<TestInput> TestInput::create(win::Display& display, std::string& error)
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

// Runs in three steps: add the pair, find the new pointer's id in the device list by its name,
// then make it this connection's pointer. A failure in a later step leaves the added pair on the
// server.
bool TestInput::useOwnDevicePair(const std::string& name, std::string& error)
{
    win::Display::Impl& d = m_display.impl();
    // One AddMaster change: its head, the name's length, send_core, enable,
    // the name padded to four bytes.
    const std::size_t padded = (name.size() + 3) / 4 * 4;
    // For "Pen" the name is padded from 3 to 4 bytes, so the change is 12 bytes long and its
    // length field says 3 words, while the name's length stays 3.
    std::vector<std::uint8_t> change(8 + padded, 0);
    const std::uint16_t type = XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER;
    const std::uint16_t words = static_cast<std::uint16_t>(change.size() / 4);
    const std::uint16_t length = static_cast<std::uint16_t>(name.size());
    std::memcpy(change.data(), &type, 2);
    std::memcpy(change.data() + 2, &words, 2);
    std::memcpy(change.data() + 4, &length, 2);
    change[6] = 1;
    change[7] = 1;
    std::memcpy(change.data() + 8, name.data(), name.size());
    xcb_generic_error_t* failed =
        xcb_request_check(d.conn, xcb_input_xi_change_hierarchy_checked(
                                      d.conn, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data())));
    if (failed != nullptr) {
        error = "the server refused a new device pair (error " + std::to_string(failed->error_code) + ")";
        std::free(failed);
        return false;
    }
    auto* reply =
        xcb_input_xi_query_device_reply(d.conn, xcb_input_xi_query_device(d.conn, XCB_INPUT_DEVICE_ALL), nullptr);
    if (reply == nullptr) {
        error = "no device list";
        return false;
    }
    xcb_input_device_id_t pointer = 0;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
        const std::string device(xcb_input_xi_device_info_name(it.data),
                                 std::size_t(xcb_input_xi_device_info_name_length(it.data)));
        // The server names the two halves of a pair after it: "Pen" gives "Pen pointer" and "Pen
        // keyboard".
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER && device == name + " pointer")
            pointer = it.data->deviceid;
    }
    std::free(reply);
    if (pointer == 0) {
        error = "the new pointer \"" + name + " pointer\" is not listed";
        return false;
    }
    // XCB_NONE in place of a window means the requesting client itself.
    failed = xcb_request_check(d.conn, xcb_input_xi_set_client_pointer_checked(d.conn, XCB_NONE, pointer));
    if (failed != nullptr) {
        error = "the new pointer could not become this connection's";
        std::free(failed);
        return false;
    }
    return true;
}

void TestInput::moveTo(int rootX, int rootY)
{
    fake(m_display, XCB_MOTION_NOTIFY, 0, rootX, rootY);
}

void TestInput::moveToWindow(win::Window& window, int x, int y)
{
    const win::Point origin = window.positionOnRoot();
    moveTo(origin.x + x, origin.y + y);
}

void TestInput::button(win::Button button, bool down)
{
    if (const std::uint8_t detail = detailOf(button))
        fake(m_display, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, detail);
}

void TestInput::click(win::Button pressed)
{
    button(pressed, true);
    button(pressed, false);
}

// Each notch is a press and release of a wheel button: -3 vertically sends button 5 three times,
// and 0 sends nothing.
void TestInput::wheel(int notches, bool horizontal)
{
    const std::uint8_t detail = horizontal ? (notches > 0 ? 7 : 6) : (notches > 0 ? 4 : 5);
    for (int i = 0; i < std::abs(notches); ++i) {
        fake(m_display, XCB_BUTTON_PRESS, detail);
        fake(m_display, XCB_BUTTON_RELEASE, detail);
    }
}

// Presses just the key and ignores the level it was found at. For "A" on a usual map that is the
// "a" key without Shift; type() adds the level's modifiers itself.
bool TestInput::key(std::uint32_t keysym, bool down)
{
    const KeyLookup lookup = findKey(m_display.impl().keymap, keysym);
    if (!lookup.found)
        return false;
    fake(m_display, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, static_cast<std::uint8_t>(lookup.found));
    return true;
}

bool TestInput::tap(std::uint32_t keysym)
{
    return key(keysym, true) && key(keysym, false);
}

// Keys go down in table order and come up in reverse: for Shift and Control, Shift down, Control
// down, the tap, Control up, Shift up. If a modifier has no key, the tap is left out, but those
// already held are still released.
bool TestInput::tap(std::uint32_t keysym, win::Modifiers modifiers)
{
    static constexpr std::pair<win::Modifiers, std::uint32_t> kModifierKeys[] = {{win::kShift, win::kKeyShiftL},
                                                                                 {win::kControl, win::kKeyControlL},
                                                                                 {win::kAlt, win::kKeyAltL},
                                                                                 {win::kSuper, 0xffeb}};
    std::vector<std::uint32_t> held;
    bool ok = true;
    for (const auto& [bit, modifierKey] : kModifierKeys) {
        if ((modifiers & bit) == 0)
            continue;
        if (!key(modifierKey, true)) {
            ok = false;
            break;
        }
        held.push_back(modifierKey);
    }
    ok = ok && tap(keysym);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        key(*it, false);
    return ok;
}

bool TestInput::type(std::u32string_view text)
{
    xkb_keymap* keymap = m_display.impl().keymap;
    for (const char32_t c : text) {
        // Newline and tab are typed with the Return and Tab keys; other characters use the keysym
        // xkb gives them.
        const std::uint32_t keysym = c == U'\n' ? win::kKeyReturn : c == U'\t' ? win::kKeyTab : xkb_utf32_to_keysym(c);
        const KeyLookup lookup = keysym != XKB_KEY_NoSymbol ? findKey(keymap, keysym) : KeyLookup{0};
        // Checked before anything is sent for this character, so a missing key leaves no modifier
        // held.
        if (!lookup.found)
            return false;
        // Level 1 is Shift's, 2 the third-level key's, 3 both.
        const bool shift = (lookup.level & 1) != 0;
        const bool third = lookup.level >= 2;
        if (third && !key(kKeyLevel3Shift, true))
            return false;
        if (shift)
            key(win::kKeyShiftL, true);
        const auto code = static_cast<std::uint8_t>(lookup.found);
        fake(m_display, XCB_KEY_PRESS, code);
        fake(m_display, XCB_KEY_RELEASE, code);
        if (shift)
            key(win::kKeyShiftL, false);
        if (third)
            key(kKeyLevel3Shift, false);
    }
    return true;
}

void TestInput::closeBox(win::Window& window)
{
    closeBox(window.id());
}

// Builds the WM_PROTOCOLS message that carries WM_DELETE_WINDOW. It only asks: the window closes
// if its client acts on it.
void TestInput::closeBox(win::WindowId window)
{
    win::Display::Impl& d = m_display.impl();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = d.atom(win::AtomName::wm_protocols);
    event.data.data32[0] = d.atom(win::AtomName::wm_delete_window);
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(d.conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(d.conn);
}

// Does not wait for the server. A mapped() call afterwards still sees the result, as both requests
// use the same connection and are handled in order.
void TestInput::minimize(win::Window& window)
{
    win::Display::Impl& d = m_display.impl();
    xcb_unmap_window(d.conn, window.id());
    xcb_flush(d.conn);
}

bool TestInput::offersMinimize(win::Window& window)
{
    win::Display::Impl& d = m_display.impl();
    const xcb_atom_t hints = d.atom(win::AtomName::motif_wm_hints);
    auto* reply = xcb_get_property_reply(d.conn, xcb_get_property(d.conn, 0, window.id(), hints, hints, 0, 5), nullptr);
    if (reply == nullptr)
        return true;
    bool offers = true;
    // A window without the property gives a reply of format 0, so the default of true stands.
    // Eight bytes cover the two words read below.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 8) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // Functions given: minimise is offered when "all" and the minimise
        // bit differ (the bit then removes it from all) or the bit alone is set.
        if (values[0] & 1) {
            const bool all = values[1] & 1, bit = values[1] & 8;
            // Function words traced: 1 (all) and 8 (the bit alone) offer it; 9 (all but this one)
            // and 4 (another function only) do not.
            offers = all != bit;
        }
    }
    std::free(reply);
    return offers;
}

bool TestInput::mapped(win::Window& window)
{
    win::Display::Impl& d = m_display.impl();
    auto* reply = xcb_get_window_attributes_reply(d.conn, xcb_get_window_attributes(d.conn, window.id()), nullptr);
    if (reply == nullptr)
        return false;
    // A mapped window under an unmapped parent counts as mapped too, although it cannot be seen.
    const bool on = reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return on;
}

}  // namespace test_support
