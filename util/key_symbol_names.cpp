/*
 * Turns a key code into its name by array position and translates it on each call, keeping no
 * result.
 */
#include "util/key_symbol_names.h"

#include "util/util_localization.h"

#include <cstddef>

namespace {

// The catalogue the names are translated from, shared with the score tables'
// other names.
constexpr const char* kKeyNamesCatalogue = "score_tables";

// By code - 1, codes 1..42; untranslated.
constexpr std::size_t kKeySymbolCount = 42;
// Position is the code, so inserting or moving a name shifts the codes after it. A missing name
// would leave a null pointer at the end, while a surplus one does not compile.
constexpr const char16_t* kKeySymbolNames[kKeySymbolCount] = {
    u"?",  // 1 Nil
    u"Spacebar",  // 2
    u"Escape",  // 3
    u"Tab",  // 4
    u"Return/Enter",  // 5
    u"Backspace",  // 6
    u"Up arrow",  // 7
    u"Down arrow",  // 8
    u"Left arrow",  // 9
    u"Right arrow",  // 10
    u"Page Up",  // 11
    u"Page Down",  // 12
    u"Home",  // 13
    u"End",  // 14
    u"F1",  // 15
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"F7",
    u"F8",
    u"F9",
    u"F10",
    u"F11",
    u"F12",  // 26
    u"Numpad 1",  // 27
    u"Numpad 2",
    u"Numpad 3",
    u"Numpad 4",
    u"Numpad 5",
    u"Numpad 6",
    u"Numpad 7",
    u"Numpad 8",
    u"Numpad 9",  // 35
    u"Numpad 0",  // 36
    u"Numpad dot",  // 37
    u"Numpad slash",  // 38
    u"Numpad star",  // 39
    u"Numpad minus",  // 40
    u"Numpad plus",  // 41
    u"Numpad enter",  // 42
};

}  // namespace

ustring keySymbolName(std::int32_t symbol)
{
    // Guards the index below: 0 would read before the array, and 42 reads its last element. Code 1
    // passes, so Nil shows as a translated "?" and not as empty text.
    if (symbol < 1 || symbol > static_cast<std::int32_t>(kKeySymbolCount))
        return ustring();
    return translate(kKeySymbolNames[symbol - 1], kKeyNamesCatalogue);
}
