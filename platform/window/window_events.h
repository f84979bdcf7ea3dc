#pragma once
// What a window hears: the event records a WindowListener receives. Window
// coordinates are whole pixels, x to the right and y downwards, from the top
// left of the window's client area.

#include <cstdint>

namespace platform::window {

// The number of an X window; 0 is no window.
using WindowId = std::uint32_t;

struct Point {
    int x = 0, y = 0;
};

struct Size {
    int width = 0, height = 0;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// The smallest rectangle holding both; an empty one counts as nothing.
Rect unite(const Rect& a, const Rect& b);
Rect intersect(const Rect& a, const Rect& b);

// Modifier keys and locks, as a bit set.
using Modifiers = std::uint32_t;
inline constexpr Modifiers kShift = 1u << 0;
inline constexpr Modifiers kControl = 1u << 1;
inline constexpr Modifiers kAlt = 1u << 2;
inline constexpr Modifiers kSuper = 1u << 3;
inline constexpr Modifiers kCapsLock = 1u << 4;
inline constexpr Modifiers kNumLock = 1u << 5;

// How many of Shift, Control and Alt are held.
int heldModifierCount(Modifiers modifiers);

enum class Button : std::uint8_t { none, left, middle, right, back, forward };

// Buttons held, as a bit set: 1 << Button.
using ButtonMask = std::uint32_t;
inline constexpr ButtonMask buttonBit(Button button)
{
    return 1u << static_cast<unsigned>(button);
}

enum class PointerAction : std::uint8_t {
    down,
    up,
    move,
    enter,  // the pointer came into the window
    leave  // the pointer left it
};

struct PointerEvent {
    PointerAction action = PointerAction::move;
    // The button pressed or released; none for moves and crossings.
    Button button = Button::none;
    // 1 for a press, 2 for the second press of a double click, 3 for the
    // third of a triple click; 0 otherwise.
    int clicks = 0;
    int x = 0, y = 0;
    int root_x = 0, root_y = 0;
    // Modifiers and buttons held just before the event.
    Modifiers modifiers = 0;
    ButtonMask buttons = 0;
    // The server's time of the event, milliseconds.
    std::uint32_t time = 0;
};

// A pen or finger on a window, from the input extension (XInput2). The
// pointer events the server derives from it are not delivered as mouse
// input.
enum class ContactKind : std::uint8_t { pen, touch };

struct ContactEvent {
    // down, move or up.
    PointerAction action = PointerAction::move;
    ContactKind kind = ContactKind::touch;
    // A touch's number while it lasts; the pen's device number.
    std::uint32_t id = 0;
    int x = 0, y = 0;
    int root_x = 0, root_y = 0;
    // The pen's barrel button is held; the pen's eraser end touches.
    bool barrel = false;
    bool eraser = false;
    Modifiers modifiers = 0;
    std::uint32_t time = 0;
};

// The one-finger pan the window layer makes of a touch (X has no touch
// gestures): a begin at the point where the finger had moved far enough,
// then moves, then an end, all on the root window's pixels.
struct PanGesture {
    bool begin = false;
    bool end = false;
    int root_x = 0, root_y = 0;
};

// How far (pixels) a finger moves along an allowed axis before it pans.
inline constexpr int kPanStartDistance = 6;

// Wheel steps come as multiples of kWheelNotch; dy > 0 turns away from the
// user (up), dx > 0 to the right.
inline constexpr int kWheelNotch = 120;

struct WheelEvent {
    int dx = 0, dy = 0;
    int x = 0, y = 0;
    Modifiers modifiers = 0;
    std::uint32_t time = 0;
};

struct KeyEvent {
    bool down = true;
    // True for a press the keyboard's auto-repeat made while the key is held.
    bool repeat = false;
    // The X keysym of the key in the current layout and shift level, and
    // the server's key code.
    std::uint32_t keysym = 0;
    std::uint32_t keycode = 0;
    // The character the key types, 0 for none (presses only); the control
    // characters among them are named below.
    char32_t character = 0;
    // Modifiers and locks just before the event.
    Modifiers modifiers = 0;
    std::uint32_t time = 0;
};

// Control characters a key types (KeyEvent::character), as the view's
// character input and the edit box's commit and cancel messages carry them.
inline constexpr char32_t kCharBackspace = 0x08;
inline constexpr char32_t kCharTab = 0x09;
inline constexpr char32_t kCharReturn = 0x0D;
inline constexpr char32_t kCharEscape = 0x1B;
inline constexpr char32_t kCharSpace = 0x20;
inline constexpr char32_t kCharDelete = 0x7F;

// A few keysyms the program names.
inline constexpr std::uint32_t kKeyBackSpace = 0xff08;
inline constexpr std::uint32_t kKeyTab = 0xff09;
inline constexpr std::uint32_t kKeyIsoLeftTab = 0xfe20;  // Shift+Tab
inline constexpr std::uint32_t kKeyReturn = 0xff0d;
inline constexpr std::uint32_t kKeyKpEnter = 0xff8d;
inline constexpr std::uint32_t kKeyEscape = 0xff1b;
inline constexpr std::uint32_t kKeyDelete = 0xffff;
inline constexpr std::uint32_t kKeyLeft = 0xff51;
inline constexpr std::uint32_t kKeyUp = 0xff52;
inline constexpr std::uint32_t kKeyRight = 0xff53;
inline constexpr std::uint32_t kKeyDown = 0xff54;
inline constexpr std::uint32_t kKeyShiftL = 0xffe1;
inline constexpr std::uint32_t kKeyControlL = 0xffe3;
inline constexpr std::uint32_t kKeyAltL = 0xffe9;
inline constexpr std::uint32_t kKeyCapsLock = 0xffe5;
inline constexpr std::uint32_t kKeyNumLock = 0xff7f;
inline constexpr std::uint32_t kKeyKp1 = 0xffb1;
inline constexpr std::uint32_t kKeyKpEnd = 0xff9c;

// A message posted to a window or to its thread: a number and two values.
struct Message {
    std::uint32_t number = 0;
    std::intptr_t first = 0;
    std::intptr_t second = 0;
};

// The first message number free for the program's own messages; each one is
// named, once, as this number plus an offset.
inline constexpr std::uint32_t kUserMessage = 0x0400;

// Presses of one button make a double and then a triple click when each
// comes within kDoubleClickMs of the one before and within
// kDoubleClickDistance pixels of the first on both axes; a fourth press
// starts over, and so does a press after a key other than a modifier.
inline constexpr std::uint32_t kDoubleClickMs = 500;
inline constexpr int kDoubleClickDistance = 4;

class ClickCounter {
public:
    // The click count of a press: 1, 2 for the second of a double click, 3
    // for the third of a triple click.
    int press(Button button, int x, int y, std::uint32_t time);
    void reset() { m_count = 0; }

private:
    // Presses counted so far; 0 after a reset.
    int m_count = 0;
    Button m_last_button = Button::none;
    // Where the first press of the series was.
    int m_first_x = 0, m_first_y = 0;
    std::uint32_t m_last_time = 0;
};

}  // namespace platform::window
