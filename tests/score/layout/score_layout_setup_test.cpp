// Layout set-up from a document: sizes, the parts shown, brackets, text
// styles, glyph sets, the handwriting layout, and the settings one "Layout
// control" packet gives.
#include "score/layout/score_layout.h"

#include "core/core_enum_codes.h"
#include "core/core_schema.h"
#include "tests/score/layout/score_layout_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace layout_test;

// GoogleTest constructs this fixture anew for each TEST_F, so no header packets or parts carry
// over between tests. The lower-case setUp is not the framework's SetUp hook: each test calls it
// itself, after filling the document.
struct Setup : ::testing::Test {
    Glyphset_folder glyphsets;
    Score_document document;

    void addLayout(const Core_packet& control) { document.headerPackets().pushBack(control); }

    // Layout index 0 unless given; a part layout of part_id when not 0.
    void setUp(Score_layout& layout, std::uint32_t index = 0, std::uint32_t part_id = 0, bool include_hidden = false,
               bool force_down = false)
    {
        // The index and part id go in before setupFromDocument, which uses them to choose the
        // layout control and the part to show.
        layout.m_layout_index = index;
        layout.m_part_id = part_id;
        layout.setupFromDocument(document, include_hidden, force_down);
    }
};

// The style ids of a layout's text-style packets with their font families.
std::vector<std::u16string> styleFamilies(const Score_layout& layout)
{
    // Keeps the order of the list, which matters because styles are layered: where two packets
    // share a style id, the later one wins in styleFontspec.
    std::vector<std::u16string> out;
    const Core_packet_list& list = layout.m_text_styles;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        ustring family;
        node->m_packet.getString(PROP_FONT_FAMILY, family);
        out.push_back(family);
    }
    return out;
}

// The packet stores no space height, so the default 5 times the factor 2 gives a space of 10, and
// 1.5 spaces give 15. The tab space goes from 6 to 12 in the same way. m_space_height itself stays
// unscaled.
TEST_F(Setup, ScreenModeScalesSpacesByTheViewFactor)
{
    Core_packet control = layoutControl(u"Screen");
    control.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_SCREEN);
    control.setFloat(PROP_SCREEN_VIEW_FACTOR, 2.0f);
    addLayout(control);
    Score_layout layout;
    setUp(layout);
    EXPECT_FLOAT_EQ(layout.m_space_height, 5.0f) << "no \"Space height\" reads 5";
    EXPECT_FLOAT_EQ(layout.spaceSize(), 10.0f);
    EXPECT_FLOAT_EQ(layout.spacesToUnits(1.5f), 15.0f);
    EXPECT_FLOAT_EQ(layout.tabSpaceSize(), 12.0f);
    EXPECT_FLOAT_EQ(layout.m_title_gap, 15.0f) << "1.5 screen-scaled spaces";

    // Page modes other than Screen ignore the factor.
    control.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_DOWN);
    // Rereads the packet into the same layout without a full set-up. The factor 2 is still stored
    // and still reported by screenViewFactor, but the scale drops to 1 outside Screen mode.
    layout.readLayoutControl(control);
    EXPECT_FLOAT_EQ(layout.spaceSize(), 5.0f);
    EXPECT_FLOAT_EQ(layout.displayScale(), 1.0f);
    EXPECT_FLOAT_EQ(layout.screenViewFactor(), 2.0f);
}

// Set-up has to tell an absent property from a stored one: a single part turns brackets off only
// when the packet says nothing, and a stored Groups survives.
TEST_F(Setup, OnePartShowsNoBracketsUnlessThePacketAsks)
{
    struct Case {
        const char* what;
        int parts;
        bool stored;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"one part", 1, false, ENUM_SHOW_BRACKETS_NONE},
        {"one part, stored Groups", 1, true, ENUM_SHOW_BRACKETS_GROUPS},
        {"two parts take the read default", 2, false, ENUM_SHOW_BRACKETS_SINGLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses a document of its own for each case, since parts added to the fixture's document
        // would add up from one case to the next.
        Score_document doc;
        Core_packet control = layoutControl(u"Score");
        if (c.stored)
            control.setEnumCode(PROP_SHOW_BRACKETS, ENUM_SHOW_BRACKETS_GROUPS);
        doc.headerPackets().pushBack(control);
        for (int i = 1; i <= c.parts; ++i)
            addPart(doc, static_cast<std::uint32_t>(i), u"Part", u"P.");
        Score_layout layout;
        layout.setupFromDocument(doc, false, false);
        EXPECT_EQ(layout.m_show_brackets, c.expected);
    }
}

// Parts missing from the order come first, followed by the ordered ones. With parts 1, 2, 3 and
// the order {3, 2} that gives 1, 3, 2, and leaving out hidden part 3 gives 1, 2.
TEST_F(Setup, PartListFollowsHiddenPartsAndPartOrder)
{
    addThreeParts(document);
    Core_packet control = idList(layoutControl(u"Score"), PROP_PART_HIDDEN, {3});
    addLayout(idList(control, PROP_PART_ORDER, {3, 2}));

    Score_layout shown;
    setUp(shown);
    EXPECT_EQ(shown.m_part_list, (std::vector<std::int32_t>{1, 2})) << "part 1 is not in the order: it comes first";

    Score_layout all;
    // The last argument includes hidden parts, so part 3 returns at its ordered place rather than
    // at the end.
    setUp(all, 0, 0, true);
    EXPECT_EQ(all.m_part_list, (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(all.m_title, u"Score");
}

// The title and the layout name part ways here: the title is taken from the part with id 2, while
// m_layout_name keeps the name stored in the control packet.
TEST_F(Setup, PartLayoutShowsItsPartUnderThePartName)
{
    addThreeParts(document);
    Core_packet control = layoutControl(u"Parts");
    control.setBool(PROP_PART_LAYOUT, true);
    addLayout(control);
    Score_layout layout;
    setUp(layout, 0, 2);
    EXPECT_TRUE(layout.isPartLayout());
    EXPECT_EQ(layout.m_part_list, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(layout.m_title, u"Oboe");
    EXPECT_EQ(layout.m_layout_name, u"Parts");
}

TEST_F(Setup, ForceDownPagesDownWithoutChangingTheDocument)
{
    Core_packet control = layoutControl(u"Score");
    control.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_ACROSS);
    addLayout(control);
    Score_layout layout;
    setUp(layout, 0, 0, false, true);
    EXPECT_TRUE(layout.isPagesDown());
    // The forced mode lives in the layout alone; the stored packet must still equal the one with
    // Across pages.
    EXPECT_EQ(*document.layoutControlPacket(0), control);
}

// Index 1 is one past the only layout control. Set-up then leaves the initial sizes and name in
// place and does not fall back to layout 0, so not even the glyph set's text styles are loaded.
TEST_F(Setup, WithoutItsLayoutControlOnlyTheFirstDefaultsApply)
{
    addLayout(layoutControl(u"Only"));
    Score_layout layout;
    setUp(layout, 1);
    EXPECT_FLOAT_EQ(layout.m_space_height, 5.0f);
    EXPECT_FLOAT_EQ(layout.m_tab_space_height, 6.0f);
    EXPECT_FLOAT_EQ(layout.m_page_width, 612.0f);
    EXPECT_FLOAT_EQ(layout.m_page_height, 792.0f);
    EXPECT_EQ(layout.m_layout_name, u"(no name)");
    EXPECT_TRUE(layout.m_text_styles.empty());
}

TEST_F(Setup, WithoutAnyLayoutControlGlyphsStillDrawAsTheFallback)
{
    Score_layout layout;
    setUp(layout);
    // Both the normal and the small glyph lookups must yield a drawable glyph even though no glyph
    // set was chosen.
    for (bool small : {false, true}) {
        const Canvas_glyph_define& glyph = layout.glyph(3, small);
        EXPECT_EQ(glyph.m_glyph_id, kGlyphFallbackId);
        EXPECT_EQ(glyph.m_glyph_text, u"?");
        EXPECT_EQ(glyph.m_font.m_font_family, u"Times New Roman");
        EXPECT_FLOAT_EQ(glyph.m_font.m_font_size, 8.0f);
        EXPECT_FLOAT_EQ(glyph.m_right_extent, 3.0f);
    }
}

// A text style belongs to the layout control it follows in the header packets, so the order of the
// pushes below matters. Layout 0 must not pick up "Own", which comes after the second control,
// while layout 1 inherits "First" and then adds its own.
TEST_F(Setup, TextStylesComeFromTheGlyphSetTheFirstLayoutAndTheLayout)
{
    Core_packet first = layoutControl(u"Score");
    addLayout(first);
    document.headerPackets().pushBack(textStyle(12, u"First", 0));
    addLayout(layoutControl(u"Second"));
    document.headerPackets().pushBack(textStyle(12, u"Own", 0));

    Score_layout layout0;
    setUp(layout0);
    EXPECT_EQ(styleFamilies(layout0), (std::vector<std::u16string>{u"Set Titles", u"Set Tempo", u"First"}));

    Score_layout layout1;
    setUp(layout1, 1);
    EXPECT_EQ(styleFamilies(layout1), (std::vector<std::u16string>{u"Set Titles", u"Set Tempo", u"First", u"Own"}));
    Canvas_fontspec font;
    // Id 12 is present twice in layout 1's list, as "First" and then "Own".
    EXPECT_TRUE(layout1.styleFontspec(12, font));
    EXPECT_EQ(font.m_font_family, u"Own") << "the layout's own style overrides the first layout's";
}

// Glyph extents are given for a space of 5 and scaled to the layout's space height. At 10 the
// factor is 2, so the document's extent of 6 becomes 12. The document's glyph 4 replaces the
// set's, while glyph 3 still comes from the set.
TEST_F(Setup, GlyphSetsAreBuiltForTheSpaceSizeWithTheDocumentsGlyphs)
{
    Core_packet control = layoutControl(u"Score");
    control.setFloat(PROP_SPACE_HEIGHT, 10.0f);
    addLayout(control);
    document.headerPackets().pushBack(glyphDefine(4, u"D", 6.0f, false));

    Score_layout layout;
    setUp(layout);
    EXPECT_EQ(layout.glyph(3, false).m_glyph_text, u"G");
    EXPECT_FLOAT_EQ(layout.glyph(3, false).m_right_extent, 20.0f) << "scaled from a space of 5 to 10";
    EXPECT_EQ(layout.glyph(3, true).m_glyph_text, u"g");
    EXPECT_EQ(layout.glyph(4, false).m_glyph_text, u"D") << "the document's definition overrides the set's";
    EXPECT_FLOAT_EQ(layout.glyph(4, false).m_right_extent, 12.0f);
}

TEST_F(Setup, StaffTitlesAndChordDiagramsAreBuilt)
{
    addPart(document, 1, u"Flute", u"Fl.");
    addLayout(layoutControl(u"Score"));
    Core_packet title(PACKET_STAFF_TITLE);
    title.setString(PROP_TITLE_TEXT, u"Winds");
    document.headerPackets().pushBack(title);
    Core_packet chord(PACKET_CHORD_SYMBOL);
    chord.setBool(PROP_SHOW_DIAGRAM, true);
    chord.setUInt32(PROP_SCORE_OBJNUM, 7);
    chord.setUInt32(PROP_SPECIFIC_COUNT, 0);
    chord.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    // The chord goes into the part's own packet list, not the header's, and needs the part added
    // above, as the result of findPart is used directly.
    document.findPart(1)->packetList().pushBack(chord);

    Score_layout layout;
    setUp(layout);
    // Two titles for the single part plus one for the title packet, which comes last.
    ASSERT_EQ(layout.m_staff_titles.size(), 3u);
    EXPECT_EQ(layout.m_staff_titles[2].m_text, u"Winds");
    ASSERT_EQ(layout.m_chord_diagrams.size(), 1u);
    EXPECT_EQ(layout.m_chord_diagrams.front().m_score_objnum, 7u);
}

// A part layout's staff titles wait for its paste-up, then are the ones a
// build at once would give.
TEST_F(Setup, PartLayoutBuildsItsStaffTitlesWhenFirstPastedUp)
{
    addThreeParts(document);
    addLayout(layoutControl(u"Score"));
    Core_packet control = layoutControl(u"Parts");
    control.setBool(PROP_PART_LAYOUT, true);
    addLayout(control);
    Core_packet title(PACKET_STAFF_TITLE);
    title.setString(PROP_TITLE_TEXT, u"Winds");
    document.headerPackets().pushBack(title);

    Score_layout part;
    setUp(part, 1, 2);
    // The delay applies to part layouts only, so this must hold for the empty list below to mean
    // "waiting" rather than "nothing to build".
    ASSERT_TRUE(part.isPartLayout());
    EXPECT_TRUE(part.m_staff_titles.empty());
    part.ensureStaffTitles(document);
    Score_layout eager;
    setUp(eager, 1, 2);
    // Builds the titles at once, with an empty packet list, to give the reference for those
    // derived from the parts.
    eager.buildStaffTitles(document, Core_packet_list());
    // With three parts this is 2 * 3 + 1 = 7, the last being the "Winds" packet's title. The loop
    // below therefore stops one short of the end and compares the first six.
    ASSERT_EQ(part.m_staff_titles.size(), 2 * document.partCount() + 1);
    EXPECT_EQ(part.m_staff_titles.back().m_text, u"Winds");
    for (std::size_t i = 0; i + 1 < part.m_staff_titles.size(); ++i)
        EXPECT_EQ(part.m_staff_titles[i].m_text, eager.m_staff_titles[i].m_text) << i;
    // Built once: a second call changes nothing, a new set-up waits again.
    part.m_staff_titles.front().m_width = 5.0f;
    // The width of 5 set just above serves as a mark: a rebuild would replace the titles and lose
    // it.
    part.ensureStaffTitles(document);
    EXPECT_FLOAT_EQ(part.m_staff_titles.front().m_width, 5.0f);
    // Setting up again drops the built titles and puts the layout back to waiting, so titles from
    // an earlier set-up cannot linger.
    setUp(part, 1, 2);
    EXPECT_TRUE(part.m_staff_titles.empty());
    // Here the layout is waiting when it is reset. Reset must clear that state as well, or the
    // next call would build titles for a layout that is no longer set up.
    part.reset();
    part.ensureStaffTitles(document);
    EXPECT_TRUE(part.m_staff_titles.empty()) << "a reset layout has nothing waiting";
}

// Two steps in a fixed order: the first layout control is read, then the handwriting settings are
// laid over it. The concert pitch survives because nothing overrides it, while the stored left
// margin of 40 and the switched-off measure numbers are replaced by 0 and a number on each
// measure.
TEST_F(Setup, HandwritingLayoutTakesTheFirstLayoutThenItsOwnSettings)
{
    addThreeParts(document);
    Core_packet control = idList(layoutControl(u"Score"), PROP_PART_ORDER, {2, 1});
    control.setEnumCode(PROP_SCORE_TRANSPOSITION, ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH);
    control.setFloat(PROP_LEFT_MARGIN, 40.0f);
    control.setEnumCode(PROP_MEASURE_NUMBERING, ENUM_MEASURE_NUMBERING_NO_NUMBERS);
    addLayout(control);
    document.headerPackets().pushBack(Core_packet(PACKET_PAGE_TEXT));

    Score_layout layout;
    layout.setupHandwritingLayout(document);
    EXPECT_EQ(layout.m_layout_name, u"handwriting");
    EXPECT_EQ(layout.m_title, u"handwriting");
    EXPECT_EQ(layout.m_score_transposition, ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH) << "read from the first layout";
    EXPECT_FLOAT_EQ(layout.m_space_height, 20.0f);
    EXPECT_FLOAT_EQ(layout.m_left_margin, 0.0f);
    EXPECT_FLOAT_EQ(layout.m_continuous_inset, 5.0f);
    EXPECT_TRUE(layout.isContinuous());
    EXPECT_EQ(layout.m_measure_numbering, ENUM_MEASURE_NUMBERING_EACH_MEASURE);
    // Part 3 is not in the order {2, 1}, so it comes first, as in an ordinary layout.
    EXPECT_EQ(layout.m_part_list, (std::vector<std::int32_t>{3, 2, 1}));
    // The document has a page text packet and three parts that would give staff titles, yet this
    // layout carries neither.
    EXPECT_TRUE(layout.m_page_texts.empty());
    EXPECT_TRUE(layout.m_staff_titles.empty());
    EXPECT_EQ(layout.glyph(3, false).m_glyph_text, u"G");
}

// Each row: a member, the value it holds before the read, what a packet
// without the property leaves in it, and a value a packet gives it.
struct Setting_case {
    const char* what;
    std::int32_t property;
    std::function<double(const Score_layout&)> member;
    std::function<void(Score_layout&)> preset;
    double without;
    double stored;
};

// Each row makes two reads on one layout. The first, from an empty packet, shows whether an absent
// property resets the member: space height goes from 9 to 5, while page width stays at 500. The
// second shows that a stored value replaces whatever the first left.
TEST(ReadLayoutControl, AbsentPropertiesTakeTheReadDefaultOrKeepTheMember)
{
    // These helpers turn a member pointer into a getter or setter for the table. The returned
    // lambdas capture by value, as the helpers' parameters are gone by the time the lambdas run.
    auto f = [](float Score_layout::*m) { return [m](const Score_layout& l) { return double(l.*m); }; };
    auto u = [](std::uint32_t Score_layout::*m) { return [m](const Score_layout& l) { return double(l.*m); }; };
    auto b = [](bool Score_layout::*m) { return [m](const Score_layout& l) { return l.*m ? 1.0 : 0.0; }; };
    auto setF = [](float Score_layout::*m, float v) { return [m, v](Score_layout& l) { l.*m = v; }; };
    auto setU = [](std::uint32_t Score_layout::*m, std::uint32_t v) { return [m, v](Score_layout& l) { l.*m = v; }; };
    auto setB = [](bool Score_layout::*m, bool v) { return [m, v](Score_layout& l) { l.*m = v; }; };
    using L = Score_layout;
    const Setting_case cases[] = {
        {"space height", PROP_SPACE_HEIGHT, f(&L::m_space_height), setF(&L::m_space_height, 9), 5.0, 7.5},
        {"screen view factor", PROP_SCREEN_VIEW_FACTOR, f(&L::m_screen_view_factor), setF(&L::m_screen_view_factor, 2),
         1.3, 0.5},
        {"systitle first", PROP_SYSTITLE_FIRST, u(&L::m_systitle_first), setU(&L::m_systitle_first, 1), 3, 2},
        {"page width is kept", PROP_PAGE_WIDTH, f(&L::m_page_width), setF(&L::m_page_width, 500), 500, 600},
        {"gutter margin is kept", PROP_GUTTER_MARGIN, f(&L::m_gutter_margin), setF(&L::m_gutter_margin, 7), 7, 9},
        {"first page margin", PROP_FIRST_PAGE_MARGIN, f(&L::m_first_page_margin), setF(&L::m_first_page_margin, 10),
         144, 100},
        {"page mode is kept", PROP_PAGE_MODE, u(&L::m_page_mode), setU(&L::m_page_mode, 4), 4, 1},
        {"score transposition is kept", PROP_SCORE_TRANSPOSITION, u(&L::m_score_transposition),
         setU(&L::m_score_transposition, 3), 3, 4},
        {"print cue notes is kept", PROP_PRINT_CUE_NOTES, b(&L::m_print_cue_notes), setB(&L::m_print_cue_notes, false),
         0, 1},
        {"hide cuts is kept", PROP_HIDE_CUTS, b(&L::m_hide_cuts), setB(&L::m_hide_cuts, true), 1, 0},
        {"system spacing", PROP_SYSTEM_SPACING, f(&L::m_system_spacing), setF(&L::m_system_spacing, 8), 3.0, 4},
        {"min multirest measures", PROP_MIN_MULTIREST_MEASURES, u(&L::m_min_multirest_measures),
         setU(&L::m_min_multirest_measures, 4), 0, 2},
        {"show brackets", PROP_SHOW_BRACKETS, u(&L::m_show_brackets), setU(&L::m_show_brackets, 3), 2, 1},
        {"staff bounds pad", PROP_STAFF_BOUNDS_PAD, f(&L::m_staff_bounds_pad), setF(&L::m_staff_bounds_pad, 3), 1.0, 2},
        {"default looseness", PROP_DEFAULT_LOOSENESS, f(&L::m_default_looseness), setF(&L::m_default_looseness, 0), 0.8,
         0.5},
        {"max crunching", PROP_MAX_CRUNCHING, f(&L::m_max_crunching), setF(&L::m_max_crunching, 0), 0.1, 0.25},
        {"show grace slash", PROP_SHOW_GRACE_SLASH, b(&L::m_show_grace_slash), setB(&L::m_show_grace_slash, false), 1,
         0},
        {"chord part", PROP_CHORD_PART, u(&L::m_chord_part), setU(&L::m_chord_part, 9), 0, 4},
        {"video staff views", PROP_VIDEO_STAFF_VIEWS, u(&L::m_video_staff_views), setU(&L::m_video_staff_views, 3), 1,
         4},
        {"show summary chords", PROP_SHOW_SUMMARY_CHORDS, u(&L::m_show_summary_chords),
         setU(&L::m_show_summary_chords, 5), 1, 2},
    };
    for (const Setting_case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_layout layout;
        c.preset(layout);
        layout.readLayoutControl(Core_packet(PACKET_LAYOUT_CONTROL));
        // Compared with a tolerance because a float such as 1.3f widened to double is not exactly
        // 1.3.
        EXPECT_NEAR(c.member(layout), c.without, 1e-6);

        Core_packet packet(PACKET_LAYOUT_CONTROL);
        // The schema's data type for the property picks the setter, so a new row needs no type of
        // its own, but its property must be in the schema because the result is dereferenced.
        switch (propertyInfo(c.property)->m_data_type) {
        case kDataTypeFloat:
            // A refused set ends the test here; otherwise the read below would run on a packet
            // that lacks the value, and the failure would point at the wrong place.
            ASSERT_EQ(packet.setFloat(c.property, static_cast<float>(c.stored)), kPacketOk);
            break;
        case kDataTypeBool:
            ASSERT_EQ(packet.setBool(c.property, c.stored != 0.0), kPacketOk);
            break;
        case kDataTypeEnum:
            // Enum codes are stored in 16 bits although the members hold 32, so a row's stored
            // value has to fit the smaller type.
            ASSERT_EQ(packet.setEnumCode(c.property, static_cast<std::uint16_t>(c.stored)), kPacketOk);
            break;
        default:
            ASSERT_EQ(packet.setUInt32(c.property, static_cast<std::uint32_t>(c.stored)), kPacketOk);
        }
        layout.readLayoutControl(packet);
        EXPECT_NEAR(c.member(layout), c.stored, 1e-6);
    }
}

// The name is neither kept nor given its initial value again: "(no name)" lasts only until the
// first read, after which an absent property gives an empty name.
TEST(ReadLayoutControl, LayoutNameWithoutThePropertyIsEmpty)
{
    Score_layout layout;
    EXPECT_EQ(layout.m_layout_name, u"(no name)");
    layout.readLayoutControl(Core_packet(PACKET_LAYOUT_CONTROL));
    EXPECT_EQ(layout.m_layout_name, u"");
}

}  // namespace
