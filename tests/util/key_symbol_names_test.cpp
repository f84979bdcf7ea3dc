/*
 * Checks the display name of each key symbol code, first in English and then with a small
 * translation catalogue in place. The English table is indexed by the code itself, so the position
 * of an entry is what is being tested.
 */
#include "util/key_symbol_names.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

#include "tests/support/temp_catalogue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(KeyNames, EverySymbol)
{
    // Order matters: F1 sits at 15, so F5 is 15 + 4 = 19, and "Numpad 0" follows "Numpad 9" at 36.
    // Code 0 has an empty name, and 43 is the first code past the last named one, 42.
    const char16_t* names[] = {
        u"",
        u"?",
        u"Spacebar",
        u"Escape",
        u"Tab",
        u"Return/Enter",
        u"Backspace",
        u"Up arrow",
        u"Down arrow",
        u"Left arrow",
        u"Right arrow",
        u"Page Up",
        u"Page Down",
        u"Home",
        u"End",
        u"F1",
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
        u"F12",
        u"Numpad 1",
        u"Numpad 2",
        u"Numpad 3",
        u"Numpad 4",
        u"Numpad 5",
        u"Numpad 6",
        u"Numpad 7",
        u"Numpad 8",
        u"Numpad 9",
        u"Numpad 0",
        u"Numpad dot",
        u"Numpad slash",
        u"Numpad star",
        u"Numpad minus",
        u"Numpad plus",
        u"Numpad enter",
        u"",
    };  // codes 0 .. 43
    for (std::int32_t code = 0; code <= 43; ++code)
        EXPECT_EQ(keySymbolName(code), names[code]) << code;
    EXPECT_EQ(keySymbolName(-1), u"");
}

// Names come from the "score_tables" catalogue.
class TranslatedKeyNames : public testing::Test {
protected:
    // Built before the body of each test and destroyed after it, so the translations are in place
    // when the names are looked up.
    test_support::Temp_catalogue catalogue{"keys-", "score_tables.po",
                                           "msgid \"Escape\"\n"
                                           "msgstr \"Esc-Taste\"\n"
                                           "msgid \"?\"\n"
                                           "msgstr \"Unbekannt\"\n"};
};

TEST_F(TranslatedKeyNames, NamesWithACatalogueEntryAreTranslated)
{
    EXPECT_EQ(keySymbolName(3), u"Esc-Taste");
    EXPECT_EQ(keySymbolName(1), u"Unbekannt");
    // Has no entry in the catalogue, so the English name is returned.
    EXPECT_EQ(keySymbolName(4), u"Tab");
}

}  // namespace
