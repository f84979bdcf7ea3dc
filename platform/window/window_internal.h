#pragma once
// What the window layer's files share about xcb, xkbcommon and cairo. Only
// platform/window includes this, and the tests' input driver
// (tests/support/window/test_input.cpp), which sends on the display's own
// connection.

#include "platform/window/window.h"

#include <cairo.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

typedef struct xcb_cursor_context_t xcb_cursor_context_t;

namespace platform::window {

class SharedImage;

// The X selections of a display (window_selection.cpp), made on first use.
struct Selections;
// True when the event belonged to the selections and was handled.
bool handleSelectionEvent(Selections& selections, xcb_generic_event_t* event);

enum class AtomName : std::uint8_t {
    wm_protocols,
    wm_delete_window,
    net_wm_name,
    utf8_string,
    net_wm_window_type,
    net_wm_window_type_normal,
    net_wm_window_type_dialog,
    net_wm_window_type_popup_menu,
    net_wm_state,
    net_wm_state_fullscreen,
    net_wm_state_maximized_vert,
    net_wm_state_maximized_horz,
    motif_wm_hints,
    net_wm_pid,
    xdnd_aware,
    xdnd_enter,
    xdnd_position,
    xdnd_status,
    xdnd_leave,
    xdnd_drop,
    xdnd_finished,
    xdnd_selection,
    xdnd_type_list,
    xdnd_action_copy,
    text_uri_list,
    count
};

struct PortShared : MessagePort {
    bool post(WindowId window, const Message& message) override;
    bool wake() override;

    std::mutex mutex;
    std::deque<std::pair<WindowId, Message>> queue;
    int wake_fd = -1;  // eventfd; -1 once closed
};

struct TimerEntry {
    WindowId window;
    std::uint32_t id;
    std::uint32_t interval;
    std::uint32_t due;  // millisecondClock reading
    // Waits, without waking the loop, while the display is at rest.
    bool rests = false;
};

// A drag of another client over one of our windows (the XDND protocol).
struct DropState {
    xcb_window_t source = 0;
    xcb_window_t target = 0;
    std::uint32_t version = 0;
    bool offers_files = false;
    bool accepted = false;
    Point at;  // in the target window
    // The drop's data was asked for and has not come.
    bool awaiting_data = false;
};

struct ModalLevel {
    Window* window;
    bool done = false;
    int result = 0;
};

struct Display::Impl {
    ~Impl();

    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_visualtype_t* visual = nullptr;
    xcb_atom_t atoms[static_cast<int>(AtomName::count)] = {};
    bool connection_failed = false;
    // cairo keeps one device per connection; it is finished before the
    // connection closes, or a later connection at the same address would
    // meet its stale screens.
    cairo_device_t* cairo_device = nullptr;

    xkb_context* xkb_ctx = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* xkb = nullptr;
    std::int32_t keyboard_device = -1;
    std::uint8_t xkb_first_event = 0;
    std::bitset<256> keys_down;

    xcb_cursor_context_t* cursor_ctx = nullptr;
    std::map<Cursor, std::uint32_t> cursors;

    std::map<WindowId, Window*> windows;
    std::shared_ptr<Selections> selections;
    std::shared_ptr<PortShared> port;
    std::function<void(const Message&)> thread_handler;
    std::vector<TimerEntry> timers;
    // When an event or message last arrived, and the buttons held: resting
    // timers stop once neither has moved for Window::kTimerRestAfterMs.
    std::uint32_t last_activity = 0;
    std::bitset<32> buttons_down;
    bool atRest(std::uint32_t now) const;
    // A press or release of a button (wheel notches included: each press
    // comes with its release).
    void noteButton(std::uint32_t button, bool press)
    {
        if (button < buttons_down.size())
            buttons_down.set(button, press);
    }
    std::vector<ModalLevel> modal;
    bool quit_requested = false;
    int quit_code = 0;
    int run_depth = 0;
    std::vector<std::pair<std::uint32_t, std::function<bool()>>> idle_handlers;
    std::uint32_t next_idle_id = 1;
    bool idle_due = true;
    bool in_idle = false;

    // The pop-up that asked for pointer and keyboard, and what the server
    // gave it. A refused grab (another client's grab, a button still held)
    // is asked for again as the loop runs, and until it is held the pop-up
    // hears this connection's pointer and key events as a grab would give
    // them.
    Window* grab_window = nullptr;
    bool pointer_grabbed = false;
    bool keyboard_grabbed = false;
    bool grabMissing() const { return grab_window && (!pointer_grabbed || !keyboard_grabbed); }
    // Asks for what the grab window lacks; true when it holds both.
    bool takeGrabs();
    void dropGrabs();
    // The window that hears a pointer or key event sent to w: the grab
    // window while a grab is wanted.
    Window* inputTarget(Window* w);

    xcb_atom_t atom(AtomName name) const { return atoms[static_cast<int>(name)]; }
    bool setUpKeyboard();
    void reloadKeymap();
    void handleEvent(xcb_generic_event_t* event);
    // The window manager changed the window's states: takes its maximised state.
    void readWmState(Window& window);
    void handleXkbEvent(xcb_generic_event_t* event);
    // Each answers whether it handled anything.
    bool deliverMessages();
    bool fireTimers();
    void paintPending();
    // Runs the idle handlers when idle work is due; true when one has more.
    bool runIdle();
    // Milliseconds until the next timer is due, or kWaitForever.
    std::uint32_t nextTimerDelay() const;
    Window* windowOf(xcb_window_t id) const;
    // Input to this window passes the innermost modal loop.
    bool inputAllowed(Window* window) const;
    std::uint32_t cursorFor(Cursor cursor);

    // Where the last pointer event put the pointer: the window it was
    // reported to and the point in it; none once the pointer left that
    // window or any window moved (no event tells of a window moved under a
    // still pointer).
    xcb_window_t pointer_window = XCB_NONE;
    Point pointer_at;
    void notePointer(xcb_window_t window, int x, int y)
    {
        pointer_window = window;
        pointer_at = {x, y};
    }
    void forgetPointer() { pointer_window = XCB_NONE; }

    // The shared memory extension's first event (its completion), 0 until
    // a window paints through it.
    std::uint8_t shm_first_event = 0;

    // The input extension (XInput2): its major opcode, 0 without it; the
    // pen devices by number (true: an eraser).
    std::uint8_t xi_opcode = 0;
    std::map<std::uint16_t, bool> pen_devices;
    std::uint8_t randr_first_event = 0;
    bool randr_events = false;
    void setUpInputExtension();
    void queryInputDevices();
    void handleInputExtensionEvent(xcb_generic_event_t* event);
    void selectScreenChanges();

    DropState drop;
    // XDND client messages and the drop's data; true when the event was one.
    bool handleDropMessage(const xcb_client_message_event_t& event);
    void handleDropData(const xcb_selection_notify_event_t& event);
    void sendDropReply(AtomName type, bool accepted);
};

struct Window::Impl {
    ~Impl();

    Display* display = nullptr;
    Display::Impl* owner = nullptr;
    xcb_window_t id = 0;
    WindowListener* listener = nullptr;
    WindowKind kind = WindowKind::normal;
    Window* parent = nullptr;
    Size size;
    bool mapped_wanted = false;
    cairo_surface_t* surface = nullptr;
    Rect damage;
    int paint_dx = 0, paint_dy = 0;
    // What paints draw into before their damage goes to the window, where
    // the server can share memory with us (made on the first paint).
    std::unique_ptr<SharedImage> shared;
    bool shared_wanted = false;
    bool shared_refused = false;
    SharedImage* sharedImage();
    bool in_paint = false;
    ClickCounter clicks;
    Cursor cursor = Cursor::arrow;
    bool full_screen = false;
    bool maximized = false;
    bool minimizable = true;
    bool accepts_drops = false;
    // The frame before full screen or maximising, on the root window.
    Rect restore_frame;
    // Input through the input extension; the pan set; the finger that may
    // pan (its touch number, where it came down, whether it pans).
    bool contact_input = false;
    bool pan_on = false, pan_horizontal = false, pan_vertical = false;
    bool pan_tracking = false, panning = false;
    std::uint32_t pan_touch = 0;
    int pan_start_x = 0, pan_start_y = 0;
    // The pen's tip is down.
    bool pen_down = false;

    void paint();
    // A cairo context over the window with the paint offset applied.
    cairo_t* makeContext();
};

// Interns every name, all requests first, into out[i]; an atom the server
// does not answer keeps its value.
template <std::size_t N>
void internAtoms(xcb_connection_t* conn, const char* const (&names)[N], xcb_atom_t* out)
{
    xcb_intern_atom_cookie_t cookies[N];
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    for (std::size_t i = 0; i < N; ++i) {
        if (auto* reply = xcb_intern_atom_reply(conn, cookies[i], nullptr)) {
            out[i] = reply->atom;
            std::free(reply);
        }
    }
}

// The machine's name; none when it cannot be read.
std::optional<std::string> hostName();

// Core modifier state bits of an X event, as our modifier set.
Modifiers modifiersOfState(std::uint16_t state);
ButtonMask buttonsOfState(std::uint16_t state);

// The drawable's pixels (opaque), or null when the server cannot give them.
std::unique_ptr<gfx::RasterSurface> readDrawablePixels(Display::Impl& d, xcb_drawable_t drawable, Size size);

}  // namespace platform::window
