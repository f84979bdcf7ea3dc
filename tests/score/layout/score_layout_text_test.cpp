// Glyphs, style fonts, staff titles, chord diagrams, document texts and
// device layouts of a layout.
#include "score/layout/score_layout.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "tests/score/layout/score_layout_fixture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace layout_test;

// Holds what the canvas base class is given pointers to. As the first base of Recording_canvas it
// is constructed before Canvas_output_tsk and destroyed after it; ordinary members would be
// constructed too late and destroyed too early.
struct Canvas_parts {
    Canvas_parts() : m_stream(std::tmpfile()) {}
    ~Canvas_parts() { std::fclose(m_stream); }
    // The destructor closes the stream, so a copy would close the same stream twice.
    Canvas_parts(const Canvas_parts&) = delete;
    Canvas_parts& operator=(const Canvas_parts&) = delete;

    Canvas_resources m_canvas_resources;
    std::FILE* m_stream;
};

// The text-dump surface (a character as wide as its font size, as high as
// the size) that remembers every font asked for.
class Recording_canvas : private Canvas_parts, public Canvas_output_tsk {
public:
    Recording_canvas() : Canvas_output_tsk(&m_canvas_resources, m_stream) {}

    // Notes the request and then passes it on, so callers still receive a usable style reference
    // and text can be measured as usual.
    Canvas_style_ref* getStyleRef(const Canvas_fontspec& fontspec) override
    {
        m_fonts.push_back(fontspec);
        return Canvas_output_tsk::getStyleRef(fontspec);
    }

    // In the order of the requests, repeats included, so an index names the call that asked for
    // the font.
    std::vector<Canvas_fontspec> m_fonts;
};

// The id given here should equal the key the glyph is stored under, as in the tests below.
Canvas_glyph_define glyphOf(std::int32_t id, const char16_t* text)
{
    Canvas_glyph_define glyph;
    glyph.m_glyph_id = id;
    glyph.m_glyph_text = text;
    return glyph;
}

TEST(LayoutGlyphs, SmallLooksUpTheSmallSetThenTheNormalSet)
{
    Score_layout layout;
    layout.m_glyphset.m_glyphs[3] = glyphOf(3, u"G");
    layout.m_glyphset.m_glyphs[4] = glyphOf(4, u"C");
    layout.m_small_glyphset.m_glyphs[3] = glyphOf(3, u"g");
    // A text unlike the usual "?" shows that the fallback came from the normal set, even when a
    // small glyph was asked for.
    layout.m_glyphset.m_glyphs[kGlyphFallbackId].m_glyph_text = u"normal ?";
    struct Case {
        std::int32_t id;
        bool small;
        const char16_t* text;
    };
    const Case cases[] = {
        {3, false, u"G"},        {3, true, u"g"}, {4, true, u"C"},  // the small set lacks it
        {5, true, u"normal ?"},  // neither has it: the normal set's fallback
        {5, false, u"normal ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "glyph " << c.id << (c.small ? " small" : ""));
        EXPECT_EQ(layout.glyph(c.id, c.small).m_glyph_text, c.text);
    }
    // Addresses are compared, not contents: glyphSet() has to return the layout's own set and not
    // a copy.
    EXPECT_EQ(&layout.glyphSet(true), &layout.m_small_glyphset);
    EXPECT_EQ(&layout.glyphSet(false), &layout.m_glyphset);
}

// Takes the packet by value and returns the changed copy, which lets calls be nested inside a case
// table.
Core_packet scaling(Core_packet style, bool will_scale)
{
    style.setBool(PROP_FONT_WILL_SCALE, will_scale);
    return style;
}

TEST(LayoutFonts, LaterStylesWinAndScalingFollowsTheSpaceSize)
{
    struct Case {
        const char* what;
        float space_height;
        std::vector<Core_packet> styles;
        bool matched;
        const char16_t* family;
        float size;
    };
    // A scaling font grows with the space height relative to 5: 10 x 7.5 / 5 = 15, and 6 x 10 / 5
    // = 12. Packets are applied in list order, each overriding only what it carries, so the third
    // case takes its family and scaling from the first packet and its size from the second.
    const Case cases[] = {
        {"the later definition wins",
         5.0f,
         {textStyle(12, u"Default", 9), textStyle(12, u"Layout", 10)},
         true,
         u"Layout",
         10},
        {"font will scale at 7.5 spaces", 7.5f, {scaling(textStyle(12, u"Scaled", 10), true)}, true, u"Scaled", 15},
        {"scaling set earlier stays on",
         10.0f,
         {scaling(textStyle(12, u"A", 10), true), textStyle(12, nullptr, 6)},
         true,
         u"A",
         12},
        {"a later packet switches scaling off",
         10.0f,
         {scaling(textStyle(12, u"A", 10), true), scaling(textStyle(12, nullptr, 0), false)},
         true,
         u"A",
         10},
        {"other styles are not applied", 5.0f, {textStyle(13, u"Other", 30)}, false, u"Caller", 8},
        {"a style without a Style ID is skipped", 5.0f, {Core_packet(PACKET_TEXT_STYLE)}, false, u"Caller", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_layout layout;
        layout.m_space_height = c.space_height;
        // In this mode the space size equals the space height, so the heights in the table can be
        // used directly.
        layout.m_page_mode = ENUM_PAGE_MODE_DOWN;
        for (const Core_packet& style : c.styles)
            layout.m_text_styles.pushBack(style);
        Canvas_fontspec font;
        // The caller's font is the starting point. When no packet matches, it comes back unchanged
        // together with false.
        font.m_font_family = u"Caller";
        font.m_font_size = 8;
        font.m_font_bold = true;
        EXPECT_EQ(layout.styleFontspec(12, font), c.matched);
        EXPECT_EQ(font.m_font_family, c.family);
        EXPECT_FLOAT_EQ(font.m_font_size, c.size);
        EXPECT_TRUE(font.m_font_bold) << "members no packet carries keep the caller's value";
    }
}

TEST(LayoutFonts, StyleAndTempoFontsStartFromTimesAtEightPoints)
{
    Score_layout layout;
    Core_packet tempo = textStyle(14, u"Tempo Sans", 11);
    tempo.setString(PROP_FONT_VARIANT, u"Bold");
    layout.m_text_styles.pushBack(tempo);
    Recording_canvas canvas;

    // No packet defines style 20, so the font requested is the bare starting font.
    EXPECT_NE(layout.selectStyleFont(canvas, 20), nullptr);
    EXPECT_NE(layout.selectTempoFont(canvas), nullptr);
    ASSERT_EQ(canvas.m_fonts.size(), 2u);
    EXPECT_EQ(canvas.m_fonts[0].m_font_family, u"Times New Roman");
    EXPECT_FLOAT_EQ(canvas.m_fonts[0].m_font_size, 8.0f);
    // The tempo font takes just the size 11 from its style. The family is fixed and the variant is
    // emptied, so neither "Tempo Sans" nor "Bold" gets through.
    EXPECT_EQ(canvas.m_fonts[1].m_font_family, u"QelTempo");
    EXPECT_EQ(canvas.m_fonts[1].m_font_variant, u"");
    EXPECT_FLOAT_EQ(canvas.m_fonts[1].m_font_size, 11.0f);
}

TEST(LayoutFonts, FromListUsesTheGivenStaffSpace)
{
    Core_packet_list styles;
    styles.pushBack(scaling(textStyle(3, u"Sub", 10), true));
    Canvas_fontspec font;
    // Works without a layout, by the same rule: 10 x 2.5 / 5 = 5.
    EXPECT_TRUE(styleFontspecFromList(3, 2.5f, styles, font));
    EXPECT_FLOAT_EQ(font.m_font_size, 5.0f);
}

Core_packet staffTitle(const char16_t* text, const std::vector<std::uint32_t>& parts, std::uint16_t show)
{
    Core_packet packet(PACKET_STAFF_TITLE);
    packet.setString(PROP_TITLE_TEXT, text);
    packet.setUInt32Vector(PROP_TITLE_PARTS, parts);
    // 0 leaves the property out altogether, as opposed to storing a 0.
    if (show != 0)
        packet.setEnumCode(PROP_SHOW_ON_SYSTEM, show);
    packet.setString(PROP_TITLE_ABBR, u"W.");
    return packet;
}

TEST(LayoutStaffTitles, PartsGiveNameAndAbbreviationThenThePacketsWithText)
{
    Score_document document;
    addPart(document, 1, u"Flute", u"Fl.");
    addPart(document, 2, u"Oboe", u"Ob.");
    Core_packet_list packets;
    packets.pushBack(staffTitle(u"Winds", {1, 2}, 2));
    // A title without text gives no entry, and neither does the page text packet after it, which
    // is of another type.
    packets.pushBack(staffTitle(u"", {1}, 1));
    packets.pushBack(Core_packet(PACKET_PAGE_TEXT));

    Score_layout layout;
    // Set beforehand to show that building clears it; otherwise the new titles would never be
    // measured by cacheTextMetrics().
    layout.m_staff_titles_measured = true;
    layout.buildStaffTitles(document, packets);
    EXPECT_FALSE(layout.m_staff_titles_measured);
    struct Expected {
        const char16_t* text;
        std::vector<std::int32_t> parts;
        std::uint32_t show;
        bool abbreviation;
        bool group;
        const char16_t* abbr_text;
    };
    // A packet's entry keeps its "Title abbr" beside its text.
    const Expected expected[] = {
        {u"Flute", {1}, 0, false, false, u""},     {u"Fl.", {1}, 0, true, false, u""},
        {u"Oboe", {2}, 0, false, false, u""},      {u"Ob.", {2}, 0, true, false, u""},
        {u"Winds", {1, 2}, 2, false, true, u"W."},
    };
    // Two parts with two entries each plus one packet make five. The assertion also keeps the loop
    // below from indexing past the end.
    ASSERT_EQ(layout.m_staff_titles.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Score_staff_title& title = layout.m_staff_titles[i];
        EXPECT_EQ(title.m_text, expected[i].text);
        EXPECT_EQ(title.m_parts, expected[i].parts);
        EXPECT_EQ(title.m_show_on_system, expected[i].show);
        EXPECT_EQ(title.m_abbreviation, expected[i].abbreviation);
        EXPECT_EQ(title.m_group, expected[i].group);
        EXPECT_EQ(title.m_abbr_text, expected[i].abbr_text);
        EXPECT_EQ(title.m_style_id, 9u);
        EXPECT_FLOAT_EQ(title.m_width, 0.0f);
    }
}

TEST(LayoutStaffTitles, MeasuredOnceWidestPlusTheGap)
{
    Score_document document;
    addPart(document, 1, u"Flute", u"Fl.");
    addPart(document, 2, u"Bassoon", u"Bsn.");
    Score_layout layout;
    layout.m_text_styles.pushBack(textStyle(9, u"Titles", 10));
    layout.m_text_styles.pushBack(textStyle(26, u"Tabs", 7));
    layout.m_title_gap = 7.5f;
    layout.buildStaffTitles(document, Core_packet_list());
    // Before measuring, the answer is plain 0 and not the gap of 7.5.
    EXPECT_FLOAT_EQ(layout.staffTitleWidth(false), 0.0f) << "never measured";

    Recording_canvas canvas;
    layout.cacheTextMetrics(canvas);
    EXPECT_TRUE(layout.m_staff_titles_measured);
    // Each part adds its name and then its abbreviation, so index 2 is "Bassoon".
    EXPECT_FLOAT_EQ(layout.m_staff_titles[2].m_width, 70.0f) << "7 characters of 10 points";
    // Widest name plus gap is 70 + 7.5. For abbreviations, "Bsn." is the widest with 4 x 10 = 40,
    // giving 47.5.
    EXPECT_FLOAT_EQ(layout.staffTitleWidth(false), 77.5f);
    EXPECT_FLOAT_EQ(layout.staffTitleWidth(true), 47.5f);
    EXPECT_FLOAT_EQ(layout.m_tab_number_height, 7.0f) << "the height of \"0\" in the tab number style";

    // Measured titles and a known tab number height are not measured again.
    layout.m_staff_titles[2].m_text = u"Bsn";
    // This would raise the tab number height to 9 if it were measured again.
    layout.m_text_styles.pushBack(textStyle(26, nullptr, 9));
    layout.cacheTextMetrics(canvas);
    EXPECT_FLOAT_EQ(layout.m_staff_titles[2].m_width, 70.0f);
    EXPECT_FLOAT_EQ(layout.m_tab_number_height, 7.0f);
    // Measures whatever the flag says, so it is the call to use after a title's text changes:
    // "Bsn" gives 3 x 10 = 30.
    layout.remeasureStaffTitles(canvas);
    EXPECT_FLOAT_EQ(layout.m_staff_titles[2].m_width, 30.0f);
}

Core_packet chordSymbol(std::uint32_t objnum, bool show, bool with_count)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    packet.setBool(PROP_SHOW_DIAGRAM, show);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    if (with_count)
        packet.setUInt32(PROP_SPECIFIC_COUNT, 1);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, 4);
    return packet;
}

TEST(LayoutChordDiagrams, OnlyShownChordsWithAPlaceAreCollected)
{
    Score_document document;
    Score_part& part = addPart(document, 4, u"Guitar", u"Gtr.");
    Core_packet_list& list = part.packetList();
    // A chord has no measure of its own; it takes the marker of the last point before it, 1 for
    // chord 10 and 2 for chord 13.
    list.pushBack(score_test::markerPoint(1, 1, 1));
    list.pushBack(chordSymbol(10, true, true));
    list.pushBack(score_test::markerPoint(2, 1, 1));
    list.pushBack(chordSymbol(11, true, false));  // no "Specific count"
    list.pushBack(chordSymbol(12, false, true));
    list.pushBack(chordSymbol(13, true, true));
    score_test::addEnd(list);

    Score_layout layout;
    // An unknown part is skipped without ending the run or adding an entry.
    layout.m_part_list = {4, 99};  // part 99 does not exist
    layout.rebuildChordDiagrams(document);
    // Of the four chords, 11 has no count to place it by and 12 is not to be shown, which leaves
    // 10 and 13 in list order.
    ASSERT_EQ(layout.m_chord_diagrams.size(), 2u);
    const Score_chord_diagram& first = layout.m_chord_diagrams.front();
    EXPECT_EQ(first.m_part_id, 4);
    EXPECT_EQ(first.m_score_objnum, 10u);
    EXPECT_EQ(first.m_marker, 1u);
    EXPECT_EQ(first.m_specific_count, 1u);
    EXPECT_EQ(first.m_specific_divis, 4u);
    // The whole packet is kept, so it equals one built afresh with the same properties.
    EXPECT_EQ(first.m_packet, chordSymbol(10, true, true));
    EXPECT_EQ(layout.m_chord_diagrams.back().m_marker, 2u);

    // Removal goes by part id, so an id with no diagrams changes nothing.
    layout.removeChordDiagrams(5);
    EXPECT_EQ(layout.m_chord_diagrams.size(), 2u);
    layout.removeChordDiagrams(4);
    EXPECT_TRUE(layout.m_chord_diagrams.empty());
}

Core_packet pageText(std::uint16_t style, const char16_t* text)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setEnumCode(PROP_STYLE_ID, style);
    packet.setString(PROP_PAGE_TEXT, text);
    return packet;
}

TEST(LayoutDocumentInfo, PageTextsFirstThenTheDocumentPacket)
{
    Score_document document;
    Score_layout layout;
    layout.m_page_texts.pushBack(pageText(2, u"Page title"));
    layout.m_page_texts.pushBack(pageText(3, u"Page subtitle"));
    layout.m_page_texts.pushBack(pageText(5, u"Page credit"));
    layout.m_page_texts.pushBack(pageText(4, u"Dedication is no document text"));

    // Filled in advance to show that a text found nowhere leaves the caller's string untouched.
    ustring title, subtitle, credit, rights = u"kept";
    layout.documentInfo(document, title, subtitle, credit, rights);
    EXPECT_EQ(title, u"Page title");
    EXPECT_EQ(subtitle, u"Page subtitle");
    EXPECT_EQ(credit, u"Page credit");
    EXPECT_EQ(rights, u"kept");

    Core_packet info(PACKET_DOCUMENT);
    info.setString(PROP_DOCUMENT_TITLE, u"Sonata");
    info.setString(PROP_DOCUMENT_RIGHTS, u"(c) us");
    document.headerPackets().pushBack(info);
    // The document packet is read after the page texts, so its title replaces "Page title". It
    // works property by property: the subtitle, which the packet lacks, still comes from the page.
    layout.documentInfo(document, title, subtitle, credit, rights);
    EXPECT_EQ(title, u"Sonata");
    EXPECT_EQ(subtitle, u"Page subtitle") << "a property the packet lacks keeps the page text";
    EXPECT_EQ(rights, u"(c) us");
}

TEST(LayoutDeviceLayouts, OnlyTheExactNames)
{
    // The whole name must match, including case and length, so a trailing space or an extra letter
    // is enough to refuse it.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"iPad", true}, {u"iPhone", true}, {u"iPad ", false}, {u"ipad", false}, {u"iPhones", false}, {u"", false},
    };
    for (const auto& [name, device] : cases) {
        Score_layout layout;
        layout.m_layout_name = name;
        EXPECT_EQ(layout.isDeviceLayout(), device) << "\"" << toUtf8(name) << "\"";
    }
}

}  // namespace
