// Page texts by their anchors and page rules, and the first page's row of
// summary chords. The text-dump surface measures a character as wide and as
// tall as its font size, with no descent.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/pasteup/score_pasteup_page_texts.h"
#include "tests/score/pasteup/pasteup_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace pasteup_test;

namespace {

// One character of a 10-point text is 10 wide here, so expected positions are plain sums. "Title"
// is 50 wide on this page of 400, and placed flush right without padding it starts at 350.
constexpr float kWidth = 400.0f;
constexpr float kHeight = 600.0f;
constexpr float kTextSize = 10.0f;

// The page sits at left 30 and top -25, away from the origin. The expected text positions count
// from the page's own lower left corner with y going up, so a placement that added the page's
// offset would be 30 or 625 out and fail.
Score_page pageAt(std::int32_t index)
{
    Score_page page;
    page.m_top = -25.0f;
    page.m_bottom = -25.0f - kHeight;
    page.m_left = 30.0f;
    page.m_right = 30.0f + kWidth;
    page.m_page_index = index;
    // Page numbers run one ahead of the index: index 1 is page 2, an even page. The odd, even and
    // alternating cases depend on this.
    page.m_page_number = index + 1;
    return page;
}

// The packet is returned by value, so the checks are EXPECT: gtest's ASSERT macros return from the
// function without a value and compile just in void functions.
Core_packet textStyle(std::uint16_t style, float size)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    EXPECT_EQ(packet.setEnumCode(PROP_STYLE_ID, style), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_FONT_FAMILY, u"Test Serif"), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_FONT_SIZE, size), kPacketOk);
    return packet;
}

// The defaults describe a text that is placed on a page of any number: shown, anchored bottom
// right, without padding or metadata. A test changes the fields it is about, so a failure points
// at those fields.
struct Page_text_case {
    const char16_t* text = u"Text";
    std::uint16_t vert = ENUM_VERT_ANCHOR_BOTTOM;
    std::uint16_t horz = ENUM_HORZ_ANCHOR_RIGHT;
    std::uint16_t first = ENUM_SHOW_ON_FIRST_ALL_PAGES;
    std::uint16_t pages = ENUM_SHOW_ON_PAGES_ALL_PAGES;
    std::uint16_t metadata = ENUM_METADATA_ID_NONE;
    bool numbering = false;
    float ph = 0.0f;
    float pv = 0.0f;
    bool objnum = true;
    bool anchors = true;
    bool hidden = false;
};

Core_packet pageText(const Page_text_case& text_case)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    EXPECT_EQ(packet.setString(PROP_PAGE_TEXT, text_case.text), kPacketOk);
    // An absent object number is a different packet from one holding 0, so the property is left
    // out altogether. The same goes for the two anchors, which are present or absent together.
    if (text_case.objnum) {
        EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 7), kPacketOk);
    }
    if (text_case.anchors) {
        EXPECT_EQ(packet.setEnumCode(PROP_VERT_ANCHOR, text_case.vert), kPacketOk);
        EXPECT_EQ(packet.setEnumCode(PROP_HORZ_ANCHOR, text_case.horz), kPacketOk);
    }
    EXPECT_EQ(packet.setEnumCode(PROP_SHOW_ON_FIRST, text_case.first), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_SHOW_ON_PAGES, text_case.pages), kPacketOk);
    EXPECT_EQ(packet.setEnumCode(PROP_METADATA_ID, text_case.metadata), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_IS_PAGE_NUMBERING, text_case.numbering), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_PADDING_HORIZONTAL, text_case.ph), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_PADDING_VERTICAL, text_case.pv), kPacketOk);
    // The hidden flag is written when it is true and is otherwise absent, so the shown texts also
    // cover a packet without the property.
    if (text_case.hidden) {
        EXPECT_EQ(packet.setBool(PROP_HIDDEN, true), kPacketOk);
    }
    return packet;
}

// The Title style is twice the size of the other two, so the font size of a placed text tells
// which style was chosen. Text and page numbers share 10 points, which keeps a one-digit page
// number 10 wide.
struct Texts_bench {
    Score_bench bench{1};
    Texts_bench()
    {
        bench.layout.m_text_styles.pushBack(textStyle(ENUM_STYLE_ID_TEXT, kTextSize));
        bench.layout.m_text_styles.pushBack(textStyle(ENUM_STYLE_ID_PAGE_NUMBERS, kTextSize));
        bench.layout.m_text_styles.pushBack(textStyle(ENUM_STYLE_ID_TITLE, 2.0f * kTextSize));
    }
    // Earlier page texts are cleared first, so the returned page holds this packet's text or none.
    // A test that needs several texts together must push them into the layout and call
    // pasteupPageTexts itself. Layout settings made before the call stay in force.
    Score_page place(const Core_packet& packet, std::int32_t page_index)
    {
        bench.layout.m_page_texts.clear();
        bench.layout.m_page_texts.pushBack(packet);
        Score_page page = pageAt(page_index);
        pasteupPageTexts(bench.params, bench.document, bench.canvas, bench.layout, page);
        return page;
    }
};

}  // namespace

// Placing depends on two rules at once, one for the first page and one for odd and even pages. The
// cases vary one rule while the other stays at all pages, and each rule is tried on a page it
// accepts and, where it refuses any, on one it refuses.
TEST(PasteupPageTexts, PageRulesChooseThePagesAndSides)
{
    struct Case {
        const char* what;
        std::uint16_t first;
        std::uint16_t pages;
        // Counted from 0. Flush right, a digit starts at 400 - 10 - 10 = 380. On page 2 with
        // alternating sides the Right anchor is mirrored and the same padding counts from the left
        // edge, giving 10.
        std::int32_t page_index;
        // Text and x when placed.
        std::optional<std::pair<std::u16string, float>> shown;
    };
    // A page number anchored Right with 10 padding: "2" is 10 wide.
    const Case cases[] = {
        {"skip first page: not on page 1", ENUM_SHOW_ON_FIRST_SKIP_FIRST_PAGE, ENUM_SHOW_ON_PAGES_ALL_PAGES, 0, {}},
        {"skip first page: \"2\" on page 2", ENUM_SHOW_ON_FIRST_SKIP_FIRST_PAGE, ENUM_SHOW_ON_PAGES_ALL_PAGES, 1,
         std::pair{std::u16string(u"2"), 380.0f}},
        {"first page only: not on page 2", ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY, ENUM_SHOW_ON_PAGES_ALL_PAGES, 1, {}},
        {"first page only: on page 1", ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY, ENUM_SHOW_ON_PAGES_ALL_PAGES, 0,
         std::pair{std::u16string(u"1"), 380.0f}},
        {"odd pages: not on page 2", ENUM_SHOW_ON_FIRST_ALL_PAGES, ENUM_SHOW_ON_PAGES_ODD_PAGES, 1, {}},
        {"odd pages: on page 3", ENUM_SHOW_ON_FIRST_ALL_PAGES, ENUM_SHOW_ON_PAGES_ODD_PAGES, 2,
         std::pair{std::u16string(u"3"), 380.0f}},
        {"even pages: not on page 3", ENUM_SHOW_ON_FIRST_ALL_PAGES, ENUM_SHOW_ON_PAGES_EVEN_PAGES, 2, {}},
        {"alternate sides: Right goes left on page 2", ENUM_SHOW_ON_FIRST_ALL_PAGES, ENUM_SHOW_ON_PAGES_ALTERNATE_SIDES,
         1, std::pair{std::u16string(u"2"), 10.0f}},
        {"alternate sides: Right stays right on page 3", ENUM_SHOW_ON_FIRST_ALL_PAGES,
         ENUM_SHOW_ON_PAGES_ALTERNATE_SIDES, 2, std::pair{std::u16string(u"3"), 380.0f}},
    };
    for (const Case& c : cases) {
        Texts_bench t;
        Page_text_case text_case;
        // The page number metadata replaces the packet's own "Text" with the number of the page,
        // so the expected strings also prove the substitution.
        text_case.metadata = ENUM_METADATA_ID_PAGE_NUMBER;
        text_case.first = c.first;
        text_case.pages = c.pages;
        text_case.ph = 10.0f;
        const Score_page page = t.place(pageText(text_case), c.page_index);
        // An empty expectation means the rules keep the text off this page, so the page must have
        // no texts at all and there is nothing to index.
        if (!c.shown) {
            EXPECT_TRUE(page.m_texts.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(page.m_texts.size(), 1u) << c.what;
        EXPECT_EQ(std::u16string(page.m_texts[0].m_text), c.shown->first) << c.what;
        EXPECT_FLOAT_EQ(page.m_texts[0].m_x, c.shown->second) << c.what;
        EXPECT_TRUE(page.m_texts[0].m_placed) << c.what;
    }
}

// Position, ink bounds and format button are checked together because all of them follow from the
// same anchor sums. The object number must also come through, since it ties the placed text to its
// packet.
TEST(PasteupPageTexts, AnchorsPlaceTheTextAndItsFormatButton)
{
    struct Case {
        const char* what;
        std::uint16_t vert;
        std::uint16_t horz;
        // Horizontal padding pushes inwards from the left and right edges, to 5 and 345. A centred
        // text is moved right by it instead, to 200 - 25 + 5 = 180.
        float x;
        // The y is the lower edge of the text. Top gives 600 - 10 - 8 = 582 and bottom gives the
        // padding, 8. Middle gives 300: the text stands on the middle line and its vertical
        // padding of 8 is not added.
        float y;
    };
    // "Title" in the Text style is 50 wide and 10 tall; padding 5 and 8.
    const Case cases[] = {
        {"top left", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT, 5.0f, kHeight - 10.0f - 8.0f},
        {"middle centre", ENUM_VERT_ANCHOR_MIDDLE, ENUM_HORZ_ANCHOR_CENTER, 200.0f - 25.0f + 5.0f, kHeight * 0.5f},
        {"bottom right", ENUM_VERT_ANCHOR_BOTTOM, ENUM_HORZ_ANCHOR_RIGHT, kWidth - 50.0f - 5.0f, 8.0f},
    };
    for (const Case& c : cases) {
        Texts_bench t;
        Page_text_case text_case;
        text_case.text = u"Title";
        text_case.vert = c.vert;
        text_case.horz = c.horz;
        text_case.ph = 5.0f;
        text_case.pv = 8.0f;
        const Score_page page = t.place(pageText(text_case), 0);
        ASSERT_EQ(page.m_texts.size(), 1u) << c.what;
        const Score_page_text& text = page.m_texts[0];
        EXPECT_FLOAT_EQ(text.m_x, c.x) << c.what;
        EXPECT_FLOAT_EQ(text.m_y, c.y) << c.what;
        // The surface starts the ink at the text's origin with no descent, so here bounds and
        // position coincide. With a side bearing they need not, which the Bearing_surface test
        // covers.
        EXPECT_FLOAT_EQ(text.m_bounds.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(text.m_bounds.y, c.y) << c.what;
        EXPECT_FLOAT_EQ(text.m_bounds.width, 50.0f) << c.what;
        EXPECT_FLOAT_EQ(text.m_bounds.height, 10.0f) << c.what;
        EXPECT_EQ(text.m_objnum, 7u) << c.what;
        EXPECT_EQ(text.m_horz_anchor, c.horz) << c.what;
        // The button's "A" in 8 + 27 * 4 / 44 points, right of the text.
        const float a = 8.0f + 27.0f * 4.0f / 44.0f;
        EXPECT_FLOAT_EQ(text.m_fmtpush_fontspec.m_font_size, a) << c.what;
        EXPECT_EQ(std::u16string(text.m_fmtpush_fontspec.m_font_variant), u"Italic") << c.what;
        // The button starts 2 right of the text's end and is a square 4 larger than its letter.
        // Its y plus its height comes back to the text's y, so it hangs from the text's lower
        // edge.
        EXPECT_FLOAT_EQ(text.m_fmtpush_rect.x, c.x + 50.0f + 2.0f) << c.what;
        EXPECT_FLOAT_EQ(text.m_fmtpush_rect.y, c.y - a - 4.0f) << c.what;
        EXPECT_FLOAT_EQ(text.m_fmtpush_rect.width, a + 4.0f) << c.what;
        EXPECT_FLOAT_EQ(text.m_fmtpush_rect.height, a + 4.0f) << c.what;
    }
}

// Measures as the dump surface does, with the ink starting kBearing right of
// the text's origin, as a font's left side bearing places it.
class Bearing_surface : public Canvas_output_tsk {
public:
    static constexpr float kBearing = 3.0f;
    using Canvas_output_tsk::Canvas_output_tsk;
    // Left and right move by the same 3, so the measured width stays 50 and just the start of the
    // ink differs from the origin. Code that places by width alone would pass on the plain surface
    // and be 3 out on this one.
    Canvas_text_bounds measureTextImage(Canvas_style_ref* ref, const ustring& text) override
    {
        Canvas_text_bounds bounds = Canvas_output_tsk::measureTextImage(ref, text);
        bounds.left += kBearing;
        bounds.right += kBearing;
        return bounds;
    }
};

// The expected ink runs from 180 to 230 when centred, with its centre at 205, and from 345 to 395
// when flush right.
TEST(PasteupPageTexts, CentredAndFlushRightTextsPlaceTheirInk)
{
    // "Title", 50 wide, with a side bearing: centred, its ink is centred on
    // the page (moved by the padding); flush right, its ink ends the padding
    // before the page's right edge.
    for (const std::uint16_t horz : {ENUM_HORZ_ANCHOR_CENTER, ENUM_HORZ_ANCHOR_RIGHT}) {
        Texts_bench t;
        Page_text_case text_case;
        text_case.text = u"Title";
        text_case.horz = horz;
        text_case.ph = 5.0f;
        // The packet goes into the layout by hand because place() draws on the bench's own canvas,
        // while this test has to pass its own surface.
        t.bench.layout.m_page_texts.pushBack(pageText(text_case));
        Bearing_surface surface(&t.bench.resources, t.bench.sink.file);
        Score_page page = pageAt(0);
        pasteupPageTexts(t.bench.params, t.bench.document, surface, t.bench.layout, page);
        // The surface lives for one case and works on the bench's resources, so its style refs are
        // released while both still exist.
        surface.releaseStyleRefs();
        ASSERT_EQ(page.m_texts.size(), 1u);
        const TRect& ink = page.m_texts[0].m_bounds;
        EXPECT_FLOAT_EQ(ink.width, 50.0f);
        if (horz == ENUM_HORZ_ANCHOR_CENTER)
            EXPECT_FLOAT_EQ(ink.x + ink.width / 2.0f, kWidth / 2.0f + 5.0f);
        else
            EXPECT_FLOAT_EQ(ink.x + ink.width, kWidth - 5.0f);
    }
}

// The ink is 40 characters wide, so the largest size that fits 300 is 300 / 40 = 7.5 points.
// Shrinking must not move the anchored point: the centre, the right end or the left end of the
// ink.
TEST(PasteupPageTexts, TextsWiderThanTheLineAreSetSmallerToFitIt)
{
    // Margins of 50 leave a line of 300; forty characters in the 10-point
    // Text style are 400 wide. Each text is set smaller until its ink fits
    // the line, and stays where its anchor puts it.
    struct Case {
        const char* what;
        std::uint16_t horz;
        float ph;
    };
    const Case cases[] = {
        {"centred", ENUM_HORZ_ANCHOR_CENTER, 0.0f},
        {"flush right from the right margin", ENUM_HORZ_ANCHOR_RIGHT, 50.0f},
        {"flush left from the left margin", ENUM_HORZ_ANCHOR_LEFT, 50.0f},
    };
    // The cases hold a raw pointer into this string, so it has to outlive the loop.
    const std::u16string wide(40, u'x');
    for (const Case& c : cases) {
        Texts_bench t;
        // The margins set the length of the line but do not move the text. That is why the flush
        // cases carry a padding of 50 as well, which puts them at the margin.
        t.bench.layout.m_left_margin = 50.0f;
        t.bench.layout.m_right_margin = 50.0f;
        Page_text_case text_case;
        text_case.text = wide.c_str();
        text_case.vert = ENUM_VERT_ANCHOR_TOP;
        text_case.horz = c.horz;
        text_case.ph = c.ph;
        const Score_page page = t.place(pageText(text_case), 0);
        ASSERT_EQ(page.m_texts.size(), 1u) << c.what;
        const Score_page_text& text = page.m_texts[0];
        const TRect& ink = text.m_bounds;
        EXPECT_LE(ink.width, 300.0f) << c.what;
        // The lower limit catches a text made much smaller than needed. Widths from 290 to 300
        // allow sizes from 7.25 to 7.5, so the test does not fix the exact steps by which the size
        // is found.
        EXPECT_GE(ink.width, 290.0f) << c.what;
        EXPECT_LT(text.m_font.m_font_size, kTextSize) << c.what;
        // Height equals font size on this surface, so this shows that the bounds were measured
        // again at the reduced size and not kept from the first measurement.
        EXPECT_FLOAT_EQ(ink.height, text.m_font.m_font_size) << c.what;
        if (c.horz == ENUM_HORZ_ANCHOR_CENTER)
            EXPECT_NEAR(ink.x + ink.width / 2.0f, kWidth / 2.0f, 0.01f) << c.what;
        else if (c.horz == ENUM_HORZ_ANCHOR_RIGHT)
            EXPECT_NEAR(ink.x + ink.width, kWidth - c.ph, 0.01f) << c.what;
        else
            EXPECT_NEAR(ink.x, c.ph, 0.01f) << c.what;
        // The format button follows the size the text is drawn in.
        EXPECT_FLOAT_EQ(text.m_fmtpush_fontspec.m_font_size, formatButtonFontSize(text.m_font.m_font_size)) << c.what;
    }
}

// Text sizes are held between 6 and 50, and that range is mapped in a straight line onto 8 to 35.
// For 28 this gives 8 + 27 * (28 - 6) / 44 = 21.5, while 72 and 4 lie outside and get the end
// values.
TEST(PasteupPageTexts, FormatButtonFontFollowsTheClampedTextSize)
{
    struct Case {
        float text_size;
        float font;
    };
    const Case cases[] = {{72.0f, 35.0f}, {50.0f, 35.0f}, {28.0f, 21.5f}, {6.0f, 8.0f}, {4.0f, 8.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(formatButtonFontSize(c.text_size), c.font) << c.text_size;
}

// The cases start from a text that would be placed and take away or change one condition. The two
// with placed set to true show that the refusal comes from that condition and can be lifted.
TEST(PasteupPageTexts, TextsThatAreNotPlaced)
{
    struct Case {
        const char* what;
        // The setter receives the text and the layout, because some conditions belong to the
        // packet and others, such as the page mode, to the layout. It must run before the packet
        // is built, or its changes to the text would be lost.
        std::function<void(Page_text_case&, Score_layout&)> set;
        bool placed;
    };
    const Case cases[] = {
        {"no objnum", [](Page_text_case& s, Score_layout&) { s.objnum = false; }, false},
        {"no anchors", [](Page_text_case& s, Score_layout&) { s.anchors = false; }, false},
        {"screen mode places only Top texts", [](Page_text_case&, Score_layout& l) { l.m_page_mode = kPageModeScreen; },
         false},
        {"screen mode, a Top text",
         [](Page_text_case& s, Score_layout& l) {
             l.m_page_mode = kPageModeScreen;
             s.vert = ENUM_VERT_ANCHOR_TOP;
         },
         true},
        {"a hidden text is left off the page", [](Page_text_case& s, Score_layout&) { s.hidden = true; }, false},
        {"a hidden text shows while hidden items are revealed",
         [](Page_text_case& s, Score_layout& l) {
             s.hidden = true;
             l.m_reveal_hidden = true;
         },
         true},
    };
    for (const Case& c : cases) {
        Texts_bench t;
        Page_text_case text_case;
        c.set(text_case, t.bench.layout);
        const Score_page page = t.place(pageText(text_case), 0);
        EXPECT_EQ(page.m_texts.size(), c.placed ? 1u : 0u) << c.what;
        if (c.placed) {
            // A revealed text still carries its hidden flag on the page, so later code can tell it
            // from a text that is shown anyway.
            EXPECT_EQ(page.m_texts[0].m_hidden, text_case.hidden) << c.what;
        }
    }
}

// The order of choice is the packet's own style, then the style that goes with the metadata, then
// the Text style. Sizes 20 and 10 tell Title from Text.
TEST(PasteupPageTexts, StyleComesFromTheStyleIdOrTheMetadata)
{
    struct Case {
        const char* what;
        std::uint16_t metadata;
        // Empty leaves the style property out of the packet, while the None code is written into
        // it. Both must lead to the metadata's style, so both are tried.
        std::optional<std::uint16_t> style;
        float size;
        const char16_t* text;
    };
    const Case cases[] = {
        {"a title takes the Title style", ENUM_METADATA_ID_TITLE, {}, 2.0f * kTextSize, u"Text"},
        {"style None falls back on the metadata", ENUM_METADATA_ID_TITLE, ENUM_STYLE_ID_NONE, 2.0f * kTextSize,
         u"Text"},
        {"an own style wins", ENUM_METADATA_ID_TITLE, ENUM_STYLE_ID_TEXT, kTextSize, u"Text"},
        {"no metadata: the Text style", ENUM_METADATA_ID_NONE, {}, kTextSize, u"Text"},
        {"a part name shows the layout's title", ENUM_METADATA_ID_PART_NAME, ENUM_STYLE_ID_TEXT, kTextSize, u"Flute"},
    };
    for (const Case& c : cases) {
        Texts_bench t;
        // The layout's title is set in all cases, but it may replace the packet's text just for
        // the part name. The title cases must keep "Text".
        t.bench.layout.m_title = u"Flute";
        Page_text_case text_case;
        text_case.metadata = c.metadata;
        Core_packet packet = pageText(text_case);
        if (c.style) {
            EXPECT_EQ(packet.setEnumCode(PROP_STYLE_ID, *c.style), kPacketOk);
        }
        const Score_page page = t.place(packet, 0);
        ASSERT_EQ(page.m_texts.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(page.m_texts[0].m_font.m_font_size, c.size) << c.what;
        EXPECT_EQ(std::u16string(page.m_texts[0].m_text), c.text) << c.what;
    }
}

// The extent is the height above the page's foot that bottom texts take up. The low text covers 0
// to 10 and the high one 30 to 40, so the result is 40; counting the top text would give 600.
TEST(PasteupPageTexts, BottomExtentSpansEveryBottomText)
{
    Texts_bench t;
    Page_text_case low;
    Page_text_case high;
    high.pv = 30.0f;
    Page_text_case top;
    top.vert = ENUM_VERT_ANCHOR_TOP;
    for (const Page_text_case* text_case : {&low, &high, &top})
        t.bench.layout.m_page_texts.pushBack(pageText(*text_case));
    Score_page page = pageAt(0);
    // A stale value, planted to show that placing the page texts resets the diagram extent.
    // Summary chords therefore have to be placed after the page texts if their extent is to last.
    page.m_diagram_extent = 5.0f;
    pasteupPageTexts(t.bench.params, t.bench.document, t.bench.canvas, t.bench.layout, page);
    EXPECT_EQ(page.m_texts.size(), 3u);
    EXPECT_FLOAT_EQ(page.m_bottom_pgtext_extent, 40.0f) << "from 0 up to 30 + 10";
    EXPECT_FLOAT_EQ(page.m_diagram_extent, 0.0f) << "cleared with the old texts";
}

// Top texts that reach past the top margin push the first system down to two
// spaces below their ink; texts inside the margin, below the page's middle or
// at the foot keep no room.
TEST(PasteupPageTexts, TopTextsPastTheMarginKeepRoomAboveTheFirstSystem)
{
    // The ink depths are 10 against a margin of 144, 110 against 50, and 410 against 50. The third
    // passes its margin too, but its ink lies below the middle at 300, so it keeps no room.
    struct Case {
        const char* name;
        std::uint16_t vert;
        float pv;
        float margin;
        bool keeps_room;
    };
    const Case cases[] = {
        {"inside the margin", ENUM_VERT_ANCHOR_TOP, 0.0f, 144.0f, false},
        {"past the margin", ENUM_VERT_ANCHOR_TOP, 100.0f, 50.0f, true},
        {"below the middle", ENUM_VERT_ANCHOR_TOP, 400.0f, 50.0f, false},
        {"at the foot", ENUM_VERT_ANCHOR_BOTTOM, 100.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texts_bench t;
        Page_text_case text;
        text.vert = c.vert;
        text.pv = c.pv;
        t.bench.layout.m_page_texts.pushBack(pageText(text));
        Score_page page = pageAt(0);
        // This margin is a field of the page, not of the layout, so it has to be set before the
        // texts are placed and compared with it.
        page.m_top_margin = c.margin;
        pasteupPageTexts(t.bench.params, t.bench.document, t.bench.canvas, t.bench.layout, page);
        ASSERT_EQ(page.m_texts.size(), 1u);
        if (!c.keeps_room) {
            EXPECT_FLOAT_EQ(page.m_top_pgtext_extent, 0.0f);
            continue;
        }
        // Page height less the lower edge of the ink gives how far the text reaches down from the
        // page's top: 600 - 490 = 110 for a padding of 100.
        const float ink_depth = kHeight - page.m_texts.front().m_bounds.y;
        EXPECT_FLOAT_EQ(ink_depth, c.pv + kTextSize);
        // The room is checked through nextSystemTop, where it takes effect, and not just as a
        // stored extent. With a space of 5 the first system starts 110 + 10 = 120 below the top.
        EXPECT_FLOAT_EQ(page.m_top - page.nextSystemTop(0.0f, false), ink_depth + 2.0f * t.bench.layout.spaceSize());
    }
}

namespace {

// Root and label together make a chord distinct here: the same root with another label, or the
// same label on another root, counts as a further chord.
Core_packet chordOf(std::uint16_t root, const char16_t* label)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    EXPECT_EQ(packet.setEnumCode(PROP_CHORD_ROOT, root), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_CHORD_LABEL, label), kPacketOk);
    // Not part of the summary packet: two chords that differ only here are one.
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, root * 10u), kPacketOk);
    return packet;
}

}  // namespace

// Three chords go in, C7 twice and G7 once, so a page that shows them places two. The settings for
// each page below and for none place nothing through this call.
TEST(PasteupSummaryChords, OnlyFirstPageBelowPlacesChords)
{
    struct Case {
        const char* what;
        std::uint16_t setting;
        std::int32_t page_index;
        std::size_t placed;
    };
    const Case cases[] = {
        {"first page below, page 1", ENUM_SHOW_SUMMARY_CHORDS_FIRST_PAGE_BELOW, 0, 2},
        {"first page below, page 2", ENUM_SHOW_SUMMARY_CHORDS_FIRST_PAGE_BELOW, 1, 0},
        {"each page below", ENUM_SHOW_SUMMARY_CHORDS_EACH_PAGE_BELOW, 0, 0},
        {"none", ENUM_SHOW_SUMMARY_CHORDS_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        Score_bench bench(1);
        bench.layout.m_show_summary_chords = c.setting;
        for (const std::uint16_t root : {ENUM_TONIC_C, ENUM_TONIC_C, ENUM_TONIC_G})
            bench.layout.m_chord_diagrams.push_back(Score_chord_diagram{1, 0, 1, 0, 1, chordOf(root, u"7")});
        Score_page page = pageAt(c.page_index);
        // A leftover point from an earlier pass. The count of points must equal the count of
        // placed chords, so it has to go even when the setting places nothing.
        page.m_points.push_back(TPoint{1.0f, 1.0f});
        pasteupSummaryChords(bench.params, bench.document, bench.canvas, bench.layout, page);
        EXPECT_EQ(page.m_objects.size(), c.placed) << c.what << " (the repeated C7 counts once)";
        EXPECT_EQ(page.m_points.size(), c.placed) << c.what;
        EXPECT_FLOAT_EQ(page.m_diagram_extent, c.placed > 0 ? 60.0f : 0.0f) << c.what;
    }
}

// The line is 400 - 50 - 50 = 300 long and a cell is 8 * 5 = 40, so seven of the ten chords fit.
// Their row of 280 is centred on 200 and starts at 60; the chords that do not fit are dropped, not
// wrapped.
TEST(PasteupSummaryChords, TenChordsOnANarrowPageKeepSevenFromX60)
{
    Score_bench bench(1);
    bench.layout.m_show_summary_chords = ENUM_SHOW_SUMMARY_CHORDS_FIRST_PAGE_BELOW;
    bench.layout.m_left_margin = 50.0f;
    bench.layout.m_right_margin = 50.0f;
    // The expected numbers all rest on a space of 5, so the test stops here if the bench's layout
    // has another size.
    ASSERT_FLOAT_EQ(bench.layout.spaceSize(), 5.0f);
    // Ten different labels on one root keep the chords from being merged as repeats, which would
    // leave fewer than the row can hold.
    const char16_t* labels[] = {u"", u"7", u"m", u"m7", u"6", u"9", u"sus", u"dim", u"aug", u"maj"};
    for (const char16_t* label : labels)
        bench.layout.m_chord_diagrams.push_back(Score_chord_diagram{1, 0, 1, 0, 1, chordOf(ENUM_TONIC_D, label)});
    Score_page page = pageAt(0);
    pasteupSummaryChords(bench.params, bench.document, bench.canvas, bench.layout, page);
    ASSERT_EQ(page.m_objects.size(), 7u) << "floor(300 / 40) cells of 8 spaces";
    for (std::size_t i = 0; i < page.m_points.size(); ++i) {
        EXPECT_FLOAT_EQ(page.m_points[i].x, 60.0f + 40.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(page.m_points[i].y, 20.0f);
    }
    EXPECT_FLOAT_EQ(page.m_diagram_extent, 60.0f);
}

// The cell width is read from the result, since it depends on how a chord is measured. The test
// then checks what must follow from it: how many cells fit and where the centred row begins.
TEST(PasteupSummaryChords, CellGrowsToTheWidestChordAndTheRowStaysCentred)
{
    Score_bench bench(1);
    bench.layout.m_show_summary_chords = ENUM_SHOW_SUMMARY_CHORDS_FIRST_PAGE_BELOW;
    bench.layout.m_left_margin = 50.0f;
    bench.layout.m_right_margin = 50.0f;
    // Chord names 60 units a character: wider than the 8-space cell.
    bench.layout.m_text_styles.pushBack(textStyle(ENUM_STYLE_ID_CHORD_ROOT, 60.0f));
    for (const std::uint16_t root : {ENUM_TONIC_C, ENUM_TONIC_D, ENUM_TONIC_G})
        bench.layout.m_chord_diagrams.push_back(Score_chord_diagram{1, 0, 1, 0, 1, chordOf(root, u"")});
    Score_page page = pageAt(0);
    pasteupSummaryChords(bench.params, bench.document, bench.canvas, bench.layout, page);
    // Two points are needed to take the distance between neighbours, so the test stops here if
    // fewer were placed.
    ASSERT_GE(page.m_points.size(), 2u);
    const float cell = page.m_points[1].x - page.m_points[0].x;
    EXPECT_GT(cell, 40.0f);
    // There are three chords, so the count is the smaller of three and the cells that fit. A cell
    // of 70 would leave all three, starting at 200 - 105 = 95; one of 120 would leave two,
    // starting at 80.
    const auto count = static_cast<std::size_t>(std::min(3.0f, std::floor(300.0f / cell)));
    EXPECT_EQ(page.m_points.size(), count);
    EXPECT_FLOAT_EQ(page.m_points[0].x, 200.0f - static_cast<float>(count) * cell * 0.5f);
}
