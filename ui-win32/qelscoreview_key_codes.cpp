/*
 * Maps an X key symbol to a virtual key plus flags, and answers questions about such a pair. The
 * extended flag set by viewKeyOf is what the other functions rely on to separate keys that share a
 * virtual key. The tests work on runs of adjacent codes, so the numeric values of the constants
 * matter, and there is no state beyond constant tables.
 */
#include "ui-win32/qelscoreview_key_codes.h"

namespace {

// Two symbols may share a key and differ only in extended: 0xff51 and 0xff96 both give kVkLeft,
// but only the first is extended.
struct Keysym_entry {
    std::uint32_t keysym;
    std::uint32_t key;
    bool extended;
};

// X key symbols (keysymdef.h values) of the keys that have no character
// that names them.
constexpr Keysym_entry kKeysyms[] = {
    {0xff08, kVkBack, false},     {0xff09, kVkTab, false},     {0xff0b, kVkClear, false},
    {0xff0d, kVkReturn, false},   {0xff1b, kVkEscape, false},  {0xff50, kVkHome, true},
    {0xff51, kVkLeft, true},      {0xff52, kVkUp, true},       {0xff53, kVkRight, true},
    {0xff54, kVkDown, true},      {0xff55, kVkPrior, true},    {0xff56, kVkNext, true},
    {0xff57, kVkEnd, true},       {0xff63, kVkInsert, true},   {0xffff, kVkDelete, true},
    {0xff8d, kVkReturn, true},    {0xff95, kVkHome, false},    {0xff96, kVkLeft, false},
    {0xff97, kVkUp, false},       {0xff98, kVkRight, false},   {0xff99, kVkDown, false},
    {0xff9a, kVkPrior, false},    {0xff9b, kVkNext, false},    {0xff9c, kVkEnd, false},
    {0xff9d, kVkClear, false},    {0xff9e, kVkInsert, false},  {0xff9f, kVkDelete, false},
    {0xffaa, kVkMultiply, false}, {0xffab, kVkAdd, false},     {0xffac, kVkSeparator, false},
    {0xffad, kVkSubtract, false}, {0xffae, kVkDecimal, false}, {0xffaf, kVkDivide, true},
    {0xffe1, kVkShift, false},    {0xffe2, kVkShift, false},   {0xffe3, kVkControl, false},
    {0xffe4, kVkControl, true},   {0xffe9, kVkMenu, false},    {0xffea, kVkMenu, true},
};

constexpr std::uint32_t kKeysymKp0 = 0xffb0;
constexpr std::uint32_t kKeysymKp9 = 0xffb9;
constexpr std::uint32_t kKeysymF1 = 0xffbe;
constexpr std::uint32_t kKeysymF12 = 0xffc9;

struct Numpad_entry {
    std::uint32_t from;
    std::uint32_t to;
};

// Clear is the keypad's middle key, hence digit 5.
constexpr Numpad_entry kNumpadDigits[] = {
    {kVkInsert, kVkNumpad0},   {kVkEnd, kVkNumpad0 + 1},   {kVkDown, kVkNumpad0 + 2},  {kVkNext, kVkNumpad0 + 3},
    {kVkLeft, kVkNumpad0 + 4}, {kVkClear, kVkNumpad0 + 5}, {kVkRight, kVkNumpad0 + 6}, {kVkHome, kVkNumpad0 + 7},
    {kVkUp, kVkNumpad0 + 8},   {kVkPrior, kVkNumpad0 + 9}, {kVkDelete, kVkDecimal},
};

}  // namespace

// A symbol with no match returns key 0, though the repeat flag may still be set.
QelViewKey viewKeyOf(std::uint32_t keysym, bool repeat)
{
    QelViewKey out;
    out.flags = repeat ? kKeyFlagRepeat : 0;
    if (keysym >= kKeysymKp0 && keysym <= kKeysymKp9) {
        // 0xffb7 gives 0x60 + 7 = 0x67.
        out.key = kVkNumpad0 + (keysym - kKeysymKp0);
        return out;
    }
    if (keysym >= kKeysymF1 && keysym <= kKeysymF12) {
        out.key = kVkF1 + (keysym - kKeysymF1);
        return out;
    }
    // Folding to upper case is essential: 'q' is 0x71, which as a virtual key would read as kVkF1
    // + 1.
    if (keysym >= 'a' && keysym <= 'z') {
        out.key = keysym - 'a' + 'A';
        return out;
    }
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9') || keysym == ' ') {
        out.key = keysym;
        return out;
    }
    for (const Keysym_entry& e : kKeysyms)
        if (e.keysym == keysym) {
            out.key = e.key;
            if (e.extended)
                out.flags |= kKeyFlagExtended;
            return out;
        }
    return out;
}

std::uint32_t numpadKeyOf(std::uint32_t key, std::uint32_t flags)
{
    // Without this test the separate Left arrow would turn into digit 4.
    if ((flags & kKeyFlagExtended) != 0)
        return key;
    for (const Numpad_entry& e : kNumpadDigits)
        if (e.from == key)
            return e.to;
    return key;
}

bool isNumpadKey(std::uint32_t key, std::uint32_t flags)
{
    // The run 0x60 to 0x6B takes in the digits, multiply and add; the separator, 0x6C, is left
    // out. Navigation keys fail here until numpadKeyOf has turned them into digits.
    return (key >= kVkNumpad0 && key <= kVkAdd) || key == kVkSubtract || key == kVkDecimal || key == kVkDivide ||
           (key == kVkReturn && (flags & kKeyFlagExtended) != 0);
}

bool isViewKey(std::uint32_t key, std::uint32_t flags)
{
    // The run from kVkSubtract to kVkF12 also covers decimal, divide and the function keys. Flags
    // matter only for Return, which counts only when extended.
    return (key >= kVkPrior && key <= kVkDown) || key == kVkInsert || key == kVkDelete ||
           (key >= kVkNumpad0 && key <= kVkAdd) || (key >= kVkSubtract && key <= kVkF12) ||
           (key == kVkReturn && (flags & kKeyFlagExtended) != 0);
}
