// Layout defaults: page sizes and spacing by part count, parts layouts, the
// device layouts with their page texts, the leadsheet layout, glyph sets.
#include "score/document/score_layout_defaults.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

// The read's status is dropped. The value starts at -1, which no test expects, so that an absent
// property isn't taken for a stored 0, as in the check of PROP_STAFF_BOUNDS_PAD.
float floatOf(const Core_packet& packet, std::int32_t property_id)
{
    float value = -1.0f;
    packet.getFloat(property_id, value);
    return value;
}

// An absent property comes out as 0. The codes expected in these tests are all above 0, so each
// match also shows that the property is there.
std::int32_t codeOf(const Core_packet& packet, std::int32_t property_id)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property_id, code);
    return code;
}

ustring textOf(const Core_packet& packet, std::int32_t property_id)
{
    ustring text;
    packet.getString(property_id, text);
    return text;
}

TEST(LayoutDefaults, PageSizeSpacingAndNumberingByPartCount)
{
    // The letter rows sit on both sides of each change: the page is 612 x 792 up to 9 parts, 612 x
    // 1008 for 10 to 14 and 792 x 1224 from 15. The staff space drops from 4 to 3 at 8 parts,
    // together with the change of numbering from 4 to 2. On A4 the page stays the same and just
    // the spacing and numbering follow the count. A parts layout ignores the count in its last two
    // rows.
    struct Case {
        std::uint32_t parts;
        bool letter;
        bool parts_layout;
        float width, height, space;
        std::int32_t numbering;
    };
    // A4 (210 x 297 mm) in points as new layouts store it; the height is one
    // float step above the float nearest 297 mm.
    const Case cases[] = {
        {1, false, false, 595.2756f, 841.88983f, 5.0f, 4},
        {20, false, false, 595.2756f, 841.88983f, 3.0f, 2},
        {3, false, false, 595.2756f, 841.88983f, 5.0f, 4},
        {4, false, false, 595.2756f, 841.88983f, 4.0f, 4},
        {7, true, false, 612, 792, 4.0f, 4},
        {8, true, false, 612, 792, 3.0f, 2},
        {9, true, false, 612, 792, 3.0f, 2},
        {10, true, false, 612, 1008, 3.0f, 2},
        {12, true, false, 612, 1008, 3.0f, 2},
        {14, true, false, 612, 1008, 3.0f, 2},
        {15, true, false, 792, 1224, 3.0f, 2},
        {20, true, false, 792, 1224, 3.0f, 2},
        {20, true, true, 612, 792, 5.0f, 2},  // a parts layout: letter, normal staves
        {20, false, true, 595.2756f, 841.88983f, 5.0f, 2},
    };
    for (const Case& c : cases) {
        Core_packet packet(PACKET_LAYOUT_CONTROL);
        setDefaultLayoutProperties(packet, c.parts, c.letter, c.parts_layout);
        // EXPECT_EQ compares floats exactly. EXPECT_FLOAT_EQ accepts a difference of 4 float steps
        // and would miss the single step in the A4 height.
        EXPECT_EQ(floatOf(packet, PROP_PAGE_WIDTH), c.width) << c.parts << " parts";
        EXPECT_EQ(floatOf(packet, PROP_PAGE_HEIGHT), c.height) << c.parts << " parts";
        EXPECT_EQ(floatOf(packet, PROP_SPACE_HEIGHT), c.space) << c.parts << " parts";
        EXPECT_EQ(codeOf(packet, PROP_MEASURE_NUMBERING), c.numbering) << c.parts << " parts";
    }
}

TEST(LayoutDefaults, FullAndPartsLayouts)
{
    // Both layouts are made for two parts on A4, so their differences come from the last argument
    // alone.
    Core_packet full(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(full, 2, false, false);
    EXPECT_EQ(textOf(full, PROP_LAYOUT_NAME), u"Full Score");
    EXPECT_EQ(codeOf(full, PROP_SYSTITLE_FIRST), 2);
    EXPECT_EQ(codeOf(full, PROP_SYSTITLE_FOLLOWING), 3);
    EXPECT_EQ(codeOf(full, PROP_SHOW_BRACKETS), 3);
    EXPECT_EQ(codeOf(full, PROP_SHOW_BARLINES), 3);
    // A full layout doesn't store false for this flag; it has no such property at all.
    EXPECT_FALSE(full.hasProperty(PROP_PART_LAYOUT));
    EXPECT_EQ(codeOf(full, PROP_GLYPHSET_ID), 2);
    EXPECT_EQ(codeOf(full, PROP_PAGE_MODE), 2);
    EXPECT_EQ(codeOf(full, PROP_MEASNUM_STAFF_SIDE), 2);
    EXPECT_EQ(floatOf(full, PROP_TAB_SPACE_HEIGHT), 6.0f);
    EXPECT_EQ(floatOf(full, PROP_LEFT_MARGIN), 45.0f);
    EXPECT_EQ(floatOf(full, PROP_RIGHT_MARGIN), 45.0f);
    EXPECT_EQ(floatOf(full, PROP_FIRST_PAGE_MARGIN), 144.0f);
    EXPECT_EQ(floatOf(full, PROP_TOP_MARGIN), 54.0f);
    EXPECT_EQ(floatOf(full, PROP_BOTTOM_MARGIN), 45.0f);
    EXPECT_EQ(floatOf(full, PROP_SYSTEM_SPACING), 3.0f);
    EXPECT_EQ(floatOf(full, PROP_MEASNUM_OFFSET), 10.0f);

    Core_packet parts(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(parts, 2, false, true);
    EXPECT_EQ(textOf(parts, PROP_LAYOUT_NAME), u"Parts");
    EXPECT_EQ(codeOf(parts, PROP_SYSTITLE_FIRST), 3);
    EXPECT_EQ(codeOf(parts, PROP_SYSTITLE_FOLLOWING), 1);
    EXPECT_EQ(codeOf(parts, PROP_SHOW_BRACKETS), 1);
    // Left out here, while the full layout stores 3, so code that reads it must cope with its
    // absence.
    EXPECT_FALSE(parts.hasProperty(PROP_SHOW_BARLINES));
    bool part_layout = false;
    // The status shows that the property exists and the value that it is true; either check alone
    // would prove less.
    EXPECT_EQ(parts.getBool(PROP_PART_LAYOUT, part_layout), kPacketOk);
    EXPECT_TRUE(part_layout);
}

TEST(LayoutDefaults, DeviceLayouts)
{
    // The two functions build the same five packets, so one loop can check both. What differs by
    // device is in the fields; values written out in the loop are common to both.
    struct Case {
        void (*make)(Core_packet_list&);
        const char16_t* name;
        float width, height, space, tab_space, left, right, bottom;
        const char16_t* title;
    };
    const Case cases[] = {
        {makeIpadLayout, u"iPad", 774, 864, 6, 9, 10, 45, 10, u"~Title"},
        {makeIphoneLayout, u"iPhone", 432, 576, 4, 12, 5, 10, 5, u"Title"},
    };
    for (const Case& c : cases) {
        Core_packet_list packets;
        packets.pushBack(Core_packet(PACKET_DOCUMENT));  // appended after what is there
        c.make(packets);
        // One "Document", the layout, and four page texts: title, subtitle, composer and page
        // number. The assertion also guards the fixed indexes 1 to 5 used below, so a new packet
        // in between would shift every later check.
        ASSERT_EQ(packets.count(), 6u);
        const Core_packet& layout = packets.packetAt(1);
        EXPECT_EQ(textOf(layout, PROP_LAYOUT_NAME), c.name);
        EXPECT_EQ(floatOf(layout, PROP_PAGE_WIDTH), c.width);
        EXPECT_EQ(floatOf(layout, PROP_PAGE_HEIGHT), c.height);
        EXPECT_EQ(floatOf(layout, PROP_SPACE_HEIGHT), c.space);
        EXPECT_EQ(floatOf(layout, PROP_TAB_SPACE_HEIGHT), c.tab_space);
        EXPECT_EQ(floatOf(layout, PROP_LEFT_MARGIN), c.left);
        EXPECT_EQ(floatOf(layout, PROP_RIGHT_MARGIN), c.right);
        EXPECT_EQ(floatOf(layout, PROP_BOTTOM_MARGIN), c.bottom);
        // The device layouts replace several of the full layout's defaults: the top margin goes
        // from 54 to 10 and the system spacing from 3 to 2. The first page margin stays at 144.
        EXPECT_EQ(floatOf(layout, PROP_TOP_MARGIN), 10.0f);
        EXPECT_EQ(floatOf(layout, PROP_FIRST_PAGE_MARGIN), 144.0f);
        EXPECT_EQ(floatOf(layout, PROP_SYSTEM_SPACING), 2.0f);
        EXPECT_EQ(floatOf(layout, PROP_STAFF_BOUNDS_PAD), 0.0f);
        EXPECT_EQ(codeOf(layout, PROP_SHOW_BARLINES), 3);  // from the one-part full layout

        const Core_packet& title = packets.packetAt(2);
        EXPECT_EQ(textOf(title, PROP_PAGE_TEXT), c.title);
        EXPECT_EQ(floatOf(title, PROP_FONT_SIZE), 33.0f);
        EXPECT_EQ(codeOf(title, PROP_STYLE_ID), 2);  // "Title"
        EXPECT_EQ(floatOf(title, PROP_PADDING_VERTICAL), 40.0f);
        EXPECT_FALSE(title.hasProperty(PROP_PADDING_HORIZONTAL));
        const Core_packet& subtitle = packets.packetAt(3);
        EXPECT_EQ(textOf(subtitle, PROP_PAGE_TEXT), u"Subtitle");
        // The vertical paddings grow from 40 for the title to 76 here and 102 for the composer, in
        // steps of 36 and 26.
        EXPECT_EQ(floatOf(subtitle, PROP_PADDING_VERTICAL), 76.0f);
        EXPECT_EQ(codeOf(subtitle, PROP_SHOW_ON_FIRST), 2);
        const Core_packet& composer = packets.packetAt(4);
        EXPECT_EQ(codeOf(composer, PROP_HORZ_ANCHOR), 3);
        // The same 45 on both devices; it doesn't follow the right margin, which is 45 on the iPad
        // but 10 on the iPhone.
        EXPECT_EQ(floatOf(composer, PROP_PADDING_HORIZONTAL), 45.0f);
        EXPECT_EQ(floatOf(composer, PROP_PADDING_VERTICAL), 102.0f);
        EXPECT_EQ(codeOf(composer, PROP_STYLE_ID), 5);  // "Credit"
        const Core_packet& number = packets.packetAt(5);
        EXPECT_EQ(textOf(number, PROP_PAGE_TEXT), u"#");
        // The page number has no size of its own, unlike the title with its 33.
        EXPECT_FALSE(number.hasProperty(PROP_FONT_SIZE));
        EXPECT_EQ(codeOf(number, PROP_VERT_ANCHOR), 3);
        EXPECT_EQ(codeOf(number, PROP_SHOW_ON_FIRST), 3);
        EXPECT_EQ(floatOf(number, PROP_PADDING_VERTICAL), 24.0f);
        // Starts as false, so a missing property fails the check even though the read's status is
        // dropped.
        bool numbering = false;
        number.getBool(PROP_IS_PAGE_NUMBERING, numbering);
        EXPECT_TRUE(numbering);
    }
}

TEST(LayoutDefaults, LeadsheetLayout)
{
    // The first layout's code for the title on the first system depends on the part count, so both
    // sides of "more than one part" are run.
    for (const std::uint32_t parts : {1u, 2u}) {
        Score_document document;
        for (std::uint32_t p = 0; p < parts; ++p)
            document.addPart(0);
        // Three layouts are needed: the first gets the full set of changes, the second a smaller
        // one, and the third must stay as it was.
        for (int i = 0; i < 3; ++i) {
            Core_packet layout(PACKET_LAYOUT_CONTROL);
            setDefaultLayoutProperties(layout, parts, false, false);
            document.headerPackets().pushBack(layout);
        }
        // A copy of a document is deep, so this snapshot isn't touched by the changes made below.
        const Score_document before = document;
        // The name has to match exactly, case included: "Leadsheet" with a capital changes
        // nothing, and neither does an unknown or empty name.
        for (const ustring_view other : {u"Leadsheet", u"jazz", u""}) {
            applyNamedLayout(document, other);
            EXPECT_EQ(document.headerPackets(), before.headerPackets());
        }
        applyNamedLayout(document, u"leadsheet");
        const Core_packet& first = document.headerPackets().packetAt(0);
        EXPECT_EQ(getGlyphsetId(first), 3);
        std::uint32_t measures = 0;
        first.getUInt32(PROP_MAX_SYSTEM_MEASURES, measures);
        EXPECT_EQ(measures, 4u);
        EXPECT_EQ(codeOf(first, PROP_MEASURE_NUMBERING), 4);
        // Down from the 3 that a full layout starts with, so this value comes from the leadsheet
        // step.
        EXPECT_EQ(codeOf(first, PROP_SYSTITLE_FOLLOWING), 1);
        EXPECT_EQ(codeOf(first, PROP_SYSTITLE_FIRST), parts > 1 ? 3 : 1);
        const Core_packet& second = document.headerPackets().packetAt(1);
        EXPECT_EQ(getGlyphsetId(second), 3);
        // The limit of 4 measures per system goes to the first layout alone; the second gets the
        // glyph set and the title code without it.
        EXPECT_FALSE(second.hasProperty(PROP_MAX_SYSTEM_MEASURES));
        // The second layout gets 1 for one part and for two, unlike the first, where two parts
        // give 3.
        EXPECT_EQ(codeOf(second, PROP_SYSTITLE_FIRST), 1);
        EXPECT_EQ(document.headerPackets().packetAt(2), before.headerPackets().packetAt(2));
    }
    // With no layouts in the header there is nothing to adapt, and the call mustn't add any.
    Score_document empty;
    applyNamedLayout(empty, u"leadsheet");
    EXPECT_TRUE(empty.headerPackets().empty());
}

TEST(LayoutDefaults, GlyphsetIdDefaultsToOne)
{
    // This packet has no glyph set property, and 1 is the fallback. It differs from the 2 that new
    // layouts store and the 3 of a leadsheet, so a layout without the property isn't the same as a
    // default one.
    EXPECT_EQ(getGlyphsetId(Core_packet(PACKET_LAYOUT_CONTROL)), 1);
}

}  // namespace
