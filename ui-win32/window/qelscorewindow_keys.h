#pragma once
// The score window's keys: one typed event made once from each X key event,
// what the key maps read of its key symbol, and the key map that looks an
// event up. Interface thread of each window.
//
// The one order of precedence, for every key that reaches the window:
//   1. a press meets the editing accelerators (table 138): the packet
//      editor's when it is in front (then its own filter), none during
//      in-place text editing;
//   2. a press meets the window accelerators (table 137);
//   3. the view's key maps: a press of a key the view acts on as its key
//      symbol, a release as its symbol or character, then the character a
//      press types.
// An accelerator gives a command id (run through the command table), a key
// map an action (run through performAction).
#include "platform/window/window_events.h"

#include <cstdint>

class UI_state;

struct Window_key_event {
    // The X key symbol in the current layout and shift level.
    std::uint32_t keysym = 0;
    // The character the press types, 0 for none.
    char32_t character = 0;
    // Modifiers and locks as they stand with the key: a modifier key's own
    // press or release counted.
    platform::window::Modifiers modifiers = 0;
    bool down = true;
    // A press the keyboard's auto-repeat made.
    bool repeat = false;
    // A key of the numeric keypad.
    bool keypad = false;
};

Window_key_event windowKeyEvent(const platform::window::KeyEvent& event);
// Back to the platform's form, for filters that take it (no key code, no time).
platform::window::KeyEvent platformKeyEvent(const Window_key_event& event);

// What the view's key maps read of a key symbol.
struct View_key {
    // The view reads the key at all (it has a key symbol or a character).
    bool known = false;
    // Its press goes to the key maps as a key, not only as a character:
    // arrows, the page block, Insert, Delete, F keys, the keypad.
    bool acts_on_press = false;
    // Its press types a keypad character that the view drops.
    bool types_keypad_character = false;
    // The "Keyboard symbol" code; nil for a key known by its character.
    std::int32_t symbol = 1;
    // The character a release of a nil-symbol key carries: the upper-case
    // letter or digit, the modifier keys' and Insert's own codes.
    char16_t release_character = 0;
};

View_key viewKeyOf(std::uint32_t keysym);

// The key maps' action of a press (of a key the view acts on) or a release;
// 1 ("None") when nothing applies. Modifiers read from the state's keys.
std::int32_t keyMapAction(UI_state& state, const Window_key_event& event);
// The key maps' action of a typed character; 1 ("None") when nothing applies.
std::int32_t characterMapAction(UI_state& state, char16_t character);
