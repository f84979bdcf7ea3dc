/*
 * Turns platform key events into the window's own record and looks keys and typed characters up in
 * the state's key maps. A key symbol is first classified, by ranges for digits, letters and
 * function keys and by a table for the rest; the classification then decides whether a press is
 * matched as a key and what a release is matched with. Presses that are not matched as keys can
 * still reach the maps as characters, through a separate lookup. Nothing is stored here between
 * calls.
 */
#include "ui-win32/window/qelscorewindow_keys.h"

#include "core/core_enum_codes.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_state.h"

namespace win = platform::window;

namespace {

// One row per key symbol. A row has either a real symbol or a nil symbol with a nonzero release
// character, so a release always has something to match on.
struct Named_key {
    std::uint32_t keysym;
    std::int32_t symbol;
    // False for BackSpace, Tab, Return and Escape: their press is matched through the character
    // they type, and matching it here too would look the same press up twice.
    bool acts_on_press;
    bool types_keypad_character;
    char16_t release_character;
};

// X key symbols (keysymdef.h values) of the keys that no character names.
// With NumLock off the keypad's navigation keys stand for its digits.
constexpr Named_key kNamedKeys[] = {
    {0xff08, ENUM_KEYBOARD_SYMBOL_ERASE, false, false, 0},  // BackSpace
    {0xff09, ENUM_KEYBOARD_SYMBOL_TAB, false, false, 0},
    {0xff0b, ENUM_KEYBOARD_SYMBOL_NUMPAD_5, true, false, 0},  // Clear
    {0xff0d, ENUM_KEYBOARD_SYMBOL_RETURN, false, false, 0},
    {0xff1b, ENUM_KEYBOARD_SYMBOL_ESCAPE, false, false, 0},
    {0xff50, ENUM_KEYBOARD_SYMBOL_HOME, true, false, 0},
    {0xff51, ENUM_KEYBOARD_SYMBOL_LEFT_ARROW, true, false, 0},
    {0xff52, ENUM_KEYBOARD_SYMBOL_UP_ARROW, true, false, 0},
    {0xff53, ENUM_KEYBOARD_SYMBOL_RIGHT_ARROW, true, false, 0},
    {0xff54, ENUM_KEYBOARD_SYMBOL_DOWN_ARROW, true, false, 0},
    {0xff55, ENUM_KEYBOARD_SYMBOL_PAGE_UP, true, false, 0},
    {0xff56, ENUM_KEYBOARD_SYMBOL_PAGE_DOWN, true, false, 0},
    {0xff57, ENUM_KEYBOARD_SYMBOL_END, true, false, 0},
    {0xff63, ENUM_KEYBOARD_SYMBOL_NIL, true, false, u'-'},  // Insert
    {0xffff, ENUM_KEYBOARD_SYMBOL_ERASE, true, false, 0},  // Delete
    {0xff8d, ENUM_KEYBOARD_SYMBOL_NUMPAD_ENTER, true, true, 0},
    {0xff95, ENUM_KEYBOARD_SYMBOL_NUMPAD_7, true, false, 0},  // KP_Home
    {0xff96, ENUM_KEYBOARD_SYMBOL_NUMPAD_4, true, false, 0},
    {0xff97, ENUM_KEYBOARD_SYMBOL_NUMPAD_8, true, false, 0},
    {0xff98, ENUM_KEYBOARD_SYMBOL_NUMPAD_6, true, false, 0},
    {0xff99, ENUM_KEYBOARD_SYMBOL_NUMPAD_2, true, false, 0},
    {0xff9a, ENUM_KEYBOARD_SYMBOL_NUMPAD_9, true, false, 0},
    {0xff9b, ENUM_KEYBOARD_SYMBOL_NUMPAD_3, true, false, 0},
    {0xff9c, ENUM_KEYBOARD_SYMBOL_NUMPAD_1, true, false, 0},
    {0xff9d, ENUM_KEYBOARD_SYMBOL_NUMPAD_5, true, false, 0},  // KP_Begin
    {0xff9e, ENUM_KEYBOARD_SYMBOL_NUMPAD_0, true, false, 0},  // KP_Insert
    {0xff9f, ENUM_KEYBOARD_SYMBOL_NUMPAD_DOT, true, false, 0},  // KP_Delete
    {0xffaa, ENUM_KEYBOARD_SYMBOL_NUMPAD_STAR, true, true, 0},
    {0xffab, ENUM_KEYBOARD_SYMBOL_NUMPAD_PLUS, true, true, 0},
    {0xffac, ENUM_KEYBOARD_SYMBOL_NIL, false, false, u'l'},  // KP_Separator
    {0xffad, ENUM_KEYBOARD_SYMBOL_NUMPAD_MINUS, true, true, 0},
    {0xffae, ENUM_KEYBOARD_SYMBOL_NUMPAD_DOT, true, true, 0},
    {0xffaf, ENUM_KEYBOARD_SYMBOL_NUMPAD_SLASH, true, true, 0},
    {0xffe1, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x10},  // Shift
    {0xffe2, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x10},
    {0xffe3, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x11},  // Control
    {0xffe4, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x11},
    {0xffe9, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x12},  // Alt
    {0xffea, ENUM_KEYBOARD_SYMBOL_NIL, false, false, 0x12},
};

// The range takes in the keypad's digits, operators and navigation keys, and ends just before F1.
constexpr std::uint32_t kKeysymKpFirst = 0xff80;  // KP_Space
constexpr std::uint32_t kKeysymKpLast = 0xffbd;  // KP_Equal
constexpr std::uint32_t kKeysymKp0 = 0xffb0;
constexpr std::uint32_t kKeysymKp9 = 0xffb9;
constexpr std::uint32_t kKeysymF1 = 0xffbe;
constexpr std::uint32_t kKeysymF12 = 0xffc9;

// A modifier key's own bit, 0 for any other key.
win::Modifiers ownModifier(std::uint32_t keysym)
{
    // Left and right keys share one bit. The 0 for other keys leaves the modifiers unchanged in
    // windowKeyEvent.
    switch (keysym) {
    case 0xffe1:
    case 0xffe2:
        return win::kShift;
    case 0xffe3:
    case 0xffe4:
        return win::kControl;
    case 0xffe9:
    case 0xffea:
        return win::kAlt;
    default:
        return 0;
    }
}

// Gives the typed control characters and the space the same symbols viewKeyOf gives their keys;
// any other character is matched by itself, with a nil symbol.
std::int32_t characterSymbol(char16_t c)
{
    switch (c) {
    case win::kCharBackspace:
        return ENUM_KEYBOARD_SYMBOL_ERASE;
    case win::kCharTab:
        return ENUM_KEYBOARD_SYMBOL_TAB;
    case win::kCharReturn:
        return ENUM_KEYBOARD_SYMBOL_RETURN;
    case win::kCharEscape:
        return ENUM_KEYBOARD_SYMBOL_ESCAPE;
    case win::kCharSpace:
        return ENUM_KEYBOARD_SYMBOL_SPACEBAR;
    default:
        return kKeySymbolNil;
    }
}

}  // namespace

Window_key_event windowKeyEvent(const win::KeyEvent& event)
{
    Window_key_event out;
    out.keysym = event.keysym;
    out.character = event.character;
    out.down = event.down;
    out.repeat = event.repeat;
    out.keypad = event.keysym >= kKeysymKpFirst && event.keysym <= kKeysymKpLast;
    const win::Modifiers own = ownModifier(event.keysym);
    // X reports the modifiers as they stood before the event. Pressing Shift arrives without
    // kShift, so it is added; releasing it arrives with kShift, so it is removed.
    out.modifiers = event.down ? (event.modifiers | own) : (event.modifiers & ~own);
    return out;
}

// The keypad flag is not carried over, as it follows from the key symbol. Converting the result
// again with windowKeyEvent gives the same modifiers, since the key's own bit is already settled.
win::KeyEvent platformKeyEvent(const Window_key_event& event)
{
    win::KeyEvent out;
    out.down = event.down;
    out.repeat = event.repeat;
    out.keysym = event.keysym;
    out.character = event.character;
    out.modifiers = event.modifiers;
    return out;
}

View_key viewKeyOf(std::uint32_t keysym)
{
    View_key out;
    if (keysym >= kKeysymKp0 && keysym <= kKeysymKp9) {
        out.known = true;
        out.acts_on_press = true;
        out.types_keypad_character = true;
        // Zero has its own case; 1 to 9 rely on consecutive codes. Keypad 5 is 0xffb5, which gives
        // NUMPAD_1 + 4.
        out.symbol = keysym == kKeysymKp0 ? ENUM_KEYBOARD_SYMBOL_NUMPAD_0
                                          : ENUM_KEYBOARD_SYMBOL_NUMPAD_1 + std::int32_t(keysym - kKeysymKp0 - 1);
        return out;
    }
    if (keysym >= kKeysymF1 && keysym <= kKeysymF12) {
        out.known = true;
        out.acts_on_press = true;
        // Relies on consecutive codes from F1 to F12: F5 is 0xffc2, which gives F1 + 4.
        out.symbol = ENUM_KEYBOARD_SYMBOL_F1 + std::int32_t(keysym - kKeysymF1);
        return out;
    }
    // The press is left to the character lookup, which yields the same symbol; the release is
    // matched here.
    if (keysym == ' ') {
        out.known = true;
        out.symbol = ENUM_KEYBOARD_SYMBOL_SPACEBAR;
        return out;
    }
    if ((keysym >= 'a' && keysym <= 'z') || (keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) {
        out.known = true;
        // Both shift levels release as one character: 'q' and 'Q' give 'Q'. The symbol stays nil.
        out.release_character = keysym >= 'a' && keysym <= 'z' ? char16_t(keysym - 'a' + 'A') : char16_t(keysym);
        return out;
    }
    for (const Named_key& k : kNamedKeys)
        if (k.keysym == keysym) {
            out.known = true;
            out.acts_on_press = k.acts_on_press;
            out.types_keypad_character = k.types_keypad_character;
            out.symbol = k.symbol;
            out.release_character = k.release_character;
            return out;
        }
    // A key symbol found nowhere stays unknown, and keyMapAction answers None for it.
    return out;
}

std::int32_t keyMapAction(UI_state& state, const Window_key_event& event)
{
    const View_key key = viewKeyOf(event.keysym);
    if (!key.known)
        return ENUM_UI_COMMAND_NONE;
    if (event.down) {
        if (!key.acts_on_press)
            return ENUM_UI_COMMAND_NONE;
        // The character is passed as 0 because the typed one is looked up separately by
        // characterMapAction.
        return state.matchKey(0, key.symbol, kKeyDirectionDown);
    }
    // Releasing 'a' matches 'A' with a nil symbol; releasing an arrow matches its symbol with
    // character 0.
    return state.matchKey(key.release_character, key.symbol, kKeyDirectionUp);
}

std::int32_t characterMapAction(UI_state& state, char16_t character)
{
    // Typed characters count as presses and keep their case, unlike releases: 'a' is looked up as
    // 'a'.
    return state.matchKey(character, characterSymbol(character), kKeyDirectionDown);
}
