// The hand-kept enum codes against the schema's tables, for a spread of enums.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks each code up through a property whose table should hold it and compares the text found, so
// a constant that has drifted from the schema shows up as a missing or different name. A new row
// needs a property that uses the code's own table: the tonic codes, for instance, go through the
// chord root and chord over properties.
TEST(CoreEnumCodes, NameTheValuesTheTablesHoldUnderThoseCodes)
{
    struct Case {
        std::uint16_t code;
        std::int32_t property_id;
        const char16_t* display;
    };
    const Case cases[] = {
        {ENUM_CLEF_TYPE_TREBLE, PROP_CLEF_TYPE, u"Treble"},
        {ENUM_CLEF_TYPE_TAB, PROP_CLEF_TYPE, u"Tab"},
        {ENUM_STAFF_TYPE_TABLATURE, PROP_STAFF_TYPE, u"Tablature"},
        {ENUM_STAFF_TYPE_DRUM_SET, PROP_STAFF_TYPE, u"Drum set"},
        {ENUM_TONIC_C_SHARP, PROP_CHORD_ROOT, u"C sharp"},
        {ENUM_TONIC_B, PROP_CHORD_OVER, u"B"},
        {ENUM_FLOW_DIRECTION_CUT_START, PROP_FLOW_DIRECTION, u"Cut start"},
        {ENUM_FLOW_DIRECTION_CUT_END, PROP_FLOW_DIRECTION, u"Cut end"},
        {ENUM_REPEAT_TYPE_REPEAT_ENDING, PROP_REPEAT_TYPE, u"Repeat ending"},
        {ENUM_START_OR_END_END, PROP_START_OR_END, u"End"},
        {ENUM_APPLY_TO_VOICE_STAFF_VOICE_4, PROP_APPLY_TO_VOICE, u"Staff voice 4"},
        {ENUM_PLAYBACK_LINK_BUILT_IN_3, PROP_PLAYBACK_LINK, u"Built in 3"},
        {ENUM_EXPRESSION_COMPAT_FERMATA, PROP_EXPRESSION_COMPAT, u"Fermata"},
        {ENUM_GLYPH_ID_NONE, PROP_GLYPH_ID, u"None"},
        {ENUM_OUTPUT_ELEMENT_DEFAULT, PROP_OUTPUT_ELEMENT, u"Default"},
    };
    for (const Case& c : cases) {
        const char16_t* text = enumValueText(c.property_id, c.code);
        // This must stop the test on null, since the next line builds a string from the pointer.
        // Comparing the pointers themselves would compare addresses, not text.
        ASSERT_NE(text, nullptr) << "code " << c.code;
        EXPECT_EQ(std::u16string(text), std::u16string(c.display)) << "code " << c.code;
    }
}

}  // namespace
