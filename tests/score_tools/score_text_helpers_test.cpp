/*
 * Checks helpers that read, write and classify packets, along with the ones that shorten a name
 * and expand a voice filter code. The packet tests build a Core_packet in memory, hand it to one
 * helper, then look at the returned value or read the packet back through its getters. Whether a
 * property is present matters as much as its value, because absence selects a kept member or a
 * default. The tests share no fixture or state, so they can run in any order.
 */
#include "score_tools/score_text_helpers.h"

#include "core/core_property_ids.h"

#include "tests/support/fontspec_of.h"

#include <gtest/gtest.h>

namespace {

using test_support::fontspecOf;

TEST(FontFromPacket, AbsentPropertiesKeepTheirMembers)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    ASSERT_EQ(packet.setString(PROP_FONT_FAMILY, u"Liberation Serif"), kPacketOk);
    ASSERT_EQ(packet.setFloat(PROP_FONT_SIZE, 14.0f), kPacketOk);
    // The old font differs from the packet in family and size, and also has bold, italic and a
    // style name that the packet lacks. Only the first two may change, so the helper must test for
    // each property instead of starting from a fresh fontspec.
    Canvas_fontspec fontspec = fontspecOf(u"Old", 9, true, true, u"Bold Italic");
    readFontFromPacket(fontspec, packet);
    EXPECT_EQ(fontspec, fontspecOf(u"Liberation Serif", 14, true, true, u"Bold Italic"));
}

TEST(MetadataStyles, MapBothWaysAndEverythingElseToNone)
{
    const std::pair<std::int32_t, std::int32_t> pairs[] = {
        {kMetadataTitle, kStyleTitle},
        {kMetadataSubtitle, kStyleSubtitle},
        {kMetadataCredit, kStyleCredit},
        {kMetadataDedication, kStyleDedication},
        {kMetadataCopyright, kStyleCopyright},
        {kMetadataDate, kStyleDate},
        {kMetadataPageNumber, kStylePageNumbers},
        {kMetadataPartName, kStylePartName},
    };
    // Each pair is checked in both directions, so two metadata kinds cannot share one style
    // without failing here.
    for (auto [metadata, style] : pairs) {
        EXPECT_EQ(metadataToStyleId(metadata), style);
        EXPECT_EQ(styleIdToMetadata(style), metadata);
    }
    EXPECT_EQ(metadataToStyleId(kMetadataNone), kStyleNone);
    EXPECT_EQ(metadataToStyleId(10), kStyleNone);
    // The reverse mapping is partial: an ordinary text style belongs to no metadata kind and gives
    // kMetadataNone.
    EXPECT_EQ(styleIdToMetadata(kStyleText), kMetadataNone);
}

TEST(TextStylePackets, AreTheFourTextCarriers)
{
    for (std::int32_t type : {PACKET_PAGE_TEXT, PACKET_REHEARSAL, PACKET_TEXT, PACKET_LYRIC}) {
        EXPECT_TRUE(packetHasTextStyle(Core_packet(type))) << type;
    }
    EXPECT_FALSE(packetHasTextStyle(Core_packet(PACKET_TEMPO)));
}

TEST(DefaultStyle, ComesFromTheTypeUnlessThePacketStoresOne)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {PACKET_MARKER_POINT, kStyleMeasureNumbers},
        {PACKET_TEMPO, kStyleTempoMarkings},
        {PACKET_SWING, kStyleTempoMarkings},
        {PACKET_REHEARSAL, kStyleRehearsal},
        {PACKET_SECTION_REPEAT, kStyleEndingNumbers},
        {PACKET_FLOW, kStyleFlowDirections},
        {PACKET_USE_INSTRUMENT, kStyleInstrumentChanges},
        {PACKET_NOTES, kStyleTabNumbers},
        {PACKET_LYRIC, kStyleLyrics},
        {PACKET_GLISS, kStyleGliss},
        {PACKET_TEXT, kStyleText},
        {PACKET_CLEF, kStyleText},
    };
    for (auto [type, style] : cases)
        EXPECT_EQ(defaultStyleIdForPacket(Core_packet(type)), style) << type;

    // The default for PACKET_TEXT is kStyleText, so getting kStyleNone back shows that the choice
    // depends on the property being present, not on its value being other than None.
    Core_packet text(PACKET_TEXT);
    ASSERT_EQ(text.setEnumCode(PROP_STYLE_ID, kStyleNone), kPacketOk);
    EXPECT_EQ(defaultStyleIdForPacket(text), kStyleNone) << "a stored None is kept";
}

TEST(DefaultStyle, ExpressionWithoutADefinitionUsesExpressions)
{
    // Two routes lead to the same fallback: an identifier that yields no style of its own, and no
    // identifier at all.
    Core_packet expression(PACKET_EXPRESSION);
    ASSERT_EQ(expression.setString(PROP_EXPRESSION_IDENT, u"zq#9"), kPacketOk);
    EXPECT_EQ(defaultStyleIdForPacket(expression), kStyleExpressions);
    EXPECT_EQ(defaultStyleIdForPacket(Core_packet(PACKET_EXPRESSION)), kStyleExpressions);
}

// One typed syllable and the three properties it must leave in the packet. For "a - _" the
// trailing run " - _" is cut off, its hyphen sets word_continues, and its single underscore gives
// a melisma of 1.
struct Lyric_case {
    const char16_t* typed;
    const char16_t* text;  // null: "Lyric text" removed
    bool word_continues;
    std::uint16_t melisma;
};

TEST(LyricSyllable, SplitsTheTrailingRunIntoProperties)
{
    const Lyric_case cases[] = {
        {u"a - _", u"a", true, 1}, {u"la-", u"la", true, 0}, {u"oh__", u"oh", false, 2},
        {u"-", nullptr, true, 0},  {u"", nullptr, false, 0}, {u"to-day", u"to-day", false, 0},  // inner hyphens stay
    };
    for (const Lyric_case& c : cases) {
        Core_packet lyric(PACKET_LYRIC);
        // The old text makes removal visible: typing "-" or nothing must delete the property, not
        // leave "previous" or store an empty string.
        ASSERT_EQ(lyric.setString(PROP_LYRIC_TEXT, u"previous"), kPacketOk);
        setLyricFromText(lyric, c.typed);
        ustring text;
        if (c.text) {
            ASSERT_EQ(lyric.getString(PROP_LYRIC_TEXT, text), kPacketOk);
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_FALSE(lyric.hasProperty(PROP_LYRIC_TEXT));
        }
        // Both variables start with a value the case does not expect, so a getter that reports
        // success without writing its output still fails.
        bool continues = !c.word_continues;
        std::int32_t melisma = -1;
        ASSERT_EQ(lyric.getBool(PROP_WORD_CONTINUES, continues), kPacketOk);
        ASSERT_EQ(lyric.getInt(PROP_MELISMA_COUNT, melisma), kPacketOk);
        EXPECT_EQ(continues, c.word_continues);
        EXPECT_EQ(melisma, c.melisma);
    }
}

TEST(LyricSyllable, LeavesOtherPacketsAlone)
{
    // In a lyric packet "a-" would set the text and the continuation flag. Equality with a fresh
    // packet shows that neither was written here.
    Core_packet text(PACKET_TEXT);
    setLyricFromText(text, u"a-");
    EXPECT_EQ(text, Core_packet(PACKET_TEXT));
}

// The limit is not strict. "Alto Sax" with a maximum of 3 loses its "o" but gives "Alt ", four
// characters counting the blank. A caller with a fixed-width field has to allow for one extra
// character.
TEST(AbbreviateName, DropsVowelsAndDigitsAndMayGiveOneMore)
{
    struct Case {
        const char16_t* name;
        std::size_t max;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Oboe", 4, u"Oboe"},        {u"Trumpet 2", 7, u"Trmpt "},
        {u"Alto Sax", 3, u"Alt "},    {u"Violin II", 4, u"Vln I"},  // five characters for a maximum of four
        {u"Violin VI", 7, u"Vln VI"}, {u"Horn in F", 6, u"Hrn in "}  // kept after a kept blank,
    };
    for (const Case& c : cases)
        EXPECT_EQ(abbreviateName(c.name, c.max), c.expected) << c.max;
}

TEST(VoiceFilter, ListsTheVoicesOfACode)
{
    // Codes 4 to 7 pick a single voice, code - 3, and staff 2 adds 4 to it: code 6 on staff 2
    // gives 3 + 4 = 7. Code 3 gives the four voices of the staff, code 2 gives all eight, and
    // codes 1 and 8 give none.
    struct Case {
        std::int32_t code, staff;
        std::vector<std::uint8_t> voices;
    };
    const Case cases[] = {
        {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, 1, {1, 2, 3, 4}},
        {3, 2, {5, 6, 7, 8}},
        {3, 0x102, {5, 6, 7, 8}},  // only the low byte is the staff
        {4, 1, {1}},
        {6, 2, {7}},
        {7, 1, {4}},
        {1, 1, {}},
        {8, 2, {}},
    };
    for (const Case& c : cases) {
        // The list starts with stale entries, so the helper must replace its contents, even when
        // the result is empty.
        std::vector<std::uint8_t> voices{9, 9};
        voiceListForFilter(c.code, c.staff, voices);
        EXPECT_EQ(voices, c.voices) << c.code << "/" << c.staff;
    }
}

TEST(ItemPackets, ExcludeStructureAndRests)
{
    for (std::int32_t type :
         {PACKET_MARKER_WIDTH, PACKET_END_MARKER, PACKET_SYSTEM_BREAK, PACKET_LINK_TO_NEXT_MEASURE, PACKET_REST}) {
        EXPECT_FALSE(isItemPacketType(Core_packet(type))) << type;
    }
    EXPECT_TRUE(isItemPacketType(Core_packet(PACKET_NOTES)));
}

TEST(UseInstrumentPacket, HoldsTheOneTrackReference)
{
    // The packet starts with another type to show that the helper sets the type itself.
    Core_packet packet(PACKET_NOTES);
    makeUseInstrumentPacket(packet, 305);
    EXPECT_EQ(packet.type(), PACKET_USE_INSTRUMENT);
    std::vector<std::uint32_t> refs;
    ASSERT_EQ(packet.getUInt32Vector(PROP_TRACK_REFS, refs), kPacketOk);
    EXPECT_EQ(refs, std::vector<std::uint32_t>{305});
}

}  // namespace
