// Layout controls, text styles and page texts changed as one undo step, the
// orchestral order of a new part, and the text-style vocabulary.
#include "ui/setup/ui_layout_styles.h"

#include "core/core_enum_codes.h"
#include "score/check/score_document_check.h"
#include "score/document/score_header.h"
#include "score/queries/score_measure_queries.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/ui/setup/ui_setup_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

// Sets just the id and the size, so two packets built from the same arguments compare equal. The
// tests rely on this when they check a header packet against a newly built one.
Core_packet textStyle(std::int32_t style, float size)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    packet.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(style));
    packet.setFloat(PROP_FONT_SIZE, size);
    return packet;
}

// A page text with a style (0: none) and an objnum.
Core_packet pageText(std::int32_t style, std::uint32_t objnum, std::int32_t metadata = 0)
{
    Core_packet packet(PACKET_PAGE_TEXT);
    // Zero leaves the property out of the packet instead of storing a 0, because a text with no
    // style at all is a case of its own in these tests.
    if (style != 0)
        packet.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(style));
    if (metadata != 0)
        packet.setEnumCode(PROP_METADATA_ID, static_cast<std::uint16_t>(metadata));
    // Written even when it is 0. Texts handed to addPageText carry 0 and get their real number
    // from the model's counter.
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// Layouts told apart by their "Measure numbering" (1..4).
Core_packet layoutControl(std::uint16_t numbering)
{
    Core_packet packet(PACKET_LAYOUT_CONTROL);
    packet.setEnumCode(PROP_MEASURE_NUMBERING, numbering);
    return packet;
}

// An open score whose header after the "Document" packet is the packets given.
std::unique_ptr<Score_model> scoreWithLayouts(const std::vector<Core_packet>& header)
{
    auto model = setup_test::scoreWithHeader();
    Core_packet_list& list = model->headerPackets();
    Core_packet_list rebuilt;
    // The first packet is kept at index 0, so the packets given start at index 1. The fixed
    // indexes in the tests count on this.
    rebuilt.pushBack(list.packetAt(0));
    for (const Core_packet& packet : header)
        rebuilt.pushBack(packet);
    // Of the old header, just the instruments and plugin settings are carried over, behind the
    // given packets. Its own layouts, styles and page texts are dropped, so layout 0 is the first
    // layout control given.
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const std::int32_t type = node->m_packet.type();
        if (type == PACKET_INSTRUMENT || type == PACKET_PLUGIN_SETTING)
            rebuilt.pushBack(node->m_packet);
    }
    // Assigned after the loop, since the loop is still walking the nodes of this same list.
    list = rebuilt;
    return model;
}

// The result also covers the instruments and plugin settings behind the given packets, which is
// why callers cut it to the expected length before comparing.
std::vector<std::int32_t> typesOf(const Core_packet_list& list)
{
    std::vector<std::int32_t> types;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        types.push_back(node->m_packet.type());
    return types;
}

// Gives 0 when the packet has no object number.
std::uint32_t objnumAt(const Score_document& document, std::size_t index)
{
    std::uint32_t objnum = 0;
    document.headerPackets().packetAt(index).getUInt32(PROP_SCORE_OBJNUM, objnum);
    return objnum;
}

TEST(LayoutStyles, UnchangedLayoutChangesNothing)
{
    const Core_packet control = layoutControl(1);
    auto model = scoreWithLayouts({control, textStyle(12, 10), textStyle(13, 9), pageText(2, 500)});
    Core_packet_list styles;
    styles.pushBack(textStyle(12, 10));
    styles.pushBack(textStyle(13, 9));
    const std::size_t undo = model->undoCount();
    // Both the control and the styles equal what the score holds, so the call must report no
    // change and leave the undo list as it was.
    EXPECT_FALSE(applyLayoutAndTextStyles(*model, 0, control, styles));
    EXPECT_EQ(model->undoCount(), undo);
    Core_packet_list delta;
    EXPECT_FALSE(updateLayoutControl(*model, 0, control, delta));
    // The score has a single layout, so index 1 names none. This must fail without putting
    // anything in the delta, even though the control passed differs.
    EXPECT_FALSE(updateLayoutControl(*model, 1, layoutControl(2), delta));
    EXPECT_TRUE(delta.empty());
}

TEST(LayoutStyles, ChangedStylesReplaceTheOldOnesInOneUndoStep)
{
    const Core_packet control = layoutControl(1);
    auto model = scoreWithLayouts({control, textStyle(12, 10), textStyle(13, 9), pageText(2, 500)});
    // A copy of the document part alone, taken before the change and compared with the model after
    // each undo.
    const Score_document before = *model;
    Core_packet_list styles;
    // The list passed is the complete new set, not a patch: style 13 is missing from it and must
    // disappear. The page text therefore moves from index 4 to index 3.
    styles.pushBack(textStyle(12, 14));
    ASSERT_TRUE(applyLayoutAndTextStyles(*model, 0, control, styles));
    EXPECT_EQ(model->headerPackets().packetAt(1), control);
    EXPECT_EQ(model->headerPackets().packetAt(2), textStyle(12, 14));
    EXPECT_EQ(model->headerPackets().packetAt(3).type(), PACKET_PAGE_TEXT);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(setup_test::documentsIdentical(before, *model));

    // A changed layout control with the same styles is one step as well.
    Core_packet wanted = control;
    wanted.setEnumCode(PROP_MEASURE_NUMBERING, 4);
    Core_packet_list same;
    // The undo above brought back sizes 10 and 9, so these styles match the score again and the
    // layout control is the one difference.
    same.pushBack(textStyle(12, 10));
    same.pushBack(textStyle(13, 9));
    ASSERT_TRUE(applyLayoutAndTextStyles(*model, 0, wanted, same));
    EXPECT_EQ(model->headerPackets().packetAt(1), wanted);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(setup_test::documentsIdentical(before, *model));
}

TEST(LayoutStyles, NewStylesGoAfterThePageTextsOfALayoutWithoutStyles)
{
    // Header indexes: layout 1 has its control at 3 and page texts at 4 and 5. The new styles must
    // land at 6 and 7, ahead of the third control, which moves from 6 to 8. The style at 2 belongs
    // to layout 0 and must stay.
    auto model = scoreWithLayouts(
        {layoutControl(1), textStyle(12, 10), layoutControl(2), pageText(2, 500), pageText(3, 501), layoutControl(3)});
    Core_packet_list styles;
    styles.pushBack(textStyle(14, 11));
    styles.pushBack(textStyle(15, 12));
    ASSERT_TRUE(applyLayoutAndTextStyles(*model, 1, layoutControl(2), styles));
    const std::vector<std::int32_t> expected = {PACKET_DOCUMENT,       PACKET_LAYOUT_CONTROL, PACKET_TEXT_STYLE,
                                                PACKET_LAYOUT_CONTROL, PACKET_PAGE_TEXT,      PACKET_PAGE_TEXT,
                                                PACKET_TEXT_STYLE,     PACKET_TEXT_STYLE,     PACKET_LAYOUT_CONTROL};
    std::vector<std::int32_t> types = typesOf(model->headerPackets());
    types.resize(expected.size());
    EXPECT_EQ(types, expected);
    EXPECT_EQ(model->headerPackets().packetAt(6), textStyle(14, 11));
}

TEST(LayoutStyles, PageNumberTextReplacesTheOldOneInItsLayout)
{
    // Text 500 at index 3 has style 11, the page number style. Adding another removes it, so 501
    // moves from 4 to 3 and the new text takes index 4, just before the control of layout 1. Text
    // 502 keeps index 6.
    auto model = scoreWithLayouts(
        {layoutControl(1), textStyle(12, 10), pageText(11, 500), pageText(2, 501), layoutControl(2), pageText(2, 502)});
    UI_state state;
    Score_layout_view view;  // layout 0
    // Read before the call, because the added text takes this number and the counter moves on.
    const std::uint32_t next = model->objnumCounter();
    ASSERT_TRUE(addPageText(*model, view, &state, pageText(11, 0)));
    const std::vector<std::int32_t> expected = {PACKET_DOCUMENT,  PACKET_LAYOUT_CONTROL, PACKET_TEXT_STYLE,
                                                PACKET_PAGE_TEXT, PACKET_PAGE_TEXT,      PACKET_LAYOUT_CONTROL,
                                                PACKET_PAGE_TEXT};
    std::vector<std::int32_t> types = typesOf(model->headerPackets());
    types.resize(expected.size());
    EXPECT_EQ(types, expected);
    EXPECT_EQ(objnumAt(*model, 3), 501u);
    EXPECT_EQ(objnumAt(*model, 4), next);  // the last page text of layout 0
    EXPECT_EQ(objnumAt(*model, 6), 502u);
    // The new text must end up as the sole selected object, found by the object number it was just
    // given.
    ASSERT_EQ(state.selection().objects().size(), 1u);
    EXPECT_EQ(state.selection().objects().begin()->m_packet_objnum, next);
}

// A missing style is read in two ways: on the text being added it counts as page numbers and
// pushes out the old one, while on a text already in the score it does not.
TEST(LayoutStyles, PageTextWithoutStyleCountsAsPageNumbersOnlyWhenAdded)
{
    struct Case {
        const char* what;
        std::int32_t existing_style;
        std::int32_t added_style;
        bool old_kept;
    };
    const Case cases[] = {
        {"added without style removes page numbers", 11, 0, false},
        {"existing without style is no page number", 0, 11, true},
        {"a title keeps page numbers", 11, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = scoreWithLayouts({layoutControl(1), pageText(c.existing_style, 500)});
        Score_layout_view view;
        // The state is optional; with null the text is still added and there is no selection to
        // update.
        ASSERT_TRUE(addPageText(*model, view, nullptr, pageText(c.added_style, 0)));
        std::size_t index = 0;
        // The return value tells whether text 500 is still in the header; the index it fills in is
        // not used.
        EXPECT_EQ(findDocumentPacketByObjnum(*model, 500, index), c.old_kept);
    }
}

TEST(LayoutStyles, MetadataTextReachesEveryLayout)
{
    // The titles sit at header indexes 2 and 5, in different layouts, with the credit at 4 between
    // them.
    auto model =
        scoreWithLayouts({layoutControl(1), pageText(2, 500, ENUM_METADATA_ID_TITLE), layoutControl(2),
                          pageText(3, 501, ENUM_METADATA_ID_CREDIT), pageText(2, 502, ENUM_METADATA_ID_TITLE)});
    // No text carries the date, so nothing is changed and the call returns false.
    EXPECT_FALSE(setPageTextByMetadata(*model, ENUM_METADATA_ID_DATE, u"today"));
    const std::size_t undo = model->undoCount();
    ASSERT_TRUE(setPageTextByMetadata(*model, ENUM_METADATA_ID_TITLE, u"Sonata"));
    // Two texts in two layouts change, yet a single undo must take both back.
    EXPECT_EQ(model->undoCount(), undo + 1);
    for (const std::size_t index : {2u, 5u}) {
        ustring text;
        model->headerPackets().packetAt(index).getString(PROP_PAGE_TEXT, text);
        EXPECT_EQ(text, u"Sonata") << index;
    }
    ustring credit;
    // The credit was built without any text, so a failing read shows that the title was not
    // written to it as well.
    EXPECT_NE(model->headerPackets().packetAt(4).getString(PROP_PAGE_TEXT, credit), kPacketOk);
}

TEST(LayoutStyles, ResetTextStyleTakesTheLastDefault)
{
    Core_packet_list defaults;
    defaults.pushBack(textStyle(12, 9));
    defaults.pushBack(textStyle(12, 11));
    // Carries style id 13 but is a page text, so it must not be taken as a default for that style.
    // That leaves 13 without a default, and resetting it further down simply removes it.
    Core_packet not_a_style = pageText(13, 4);
    defaults.pushBack(not_a_style);

    Core_packet_list styles;
    styles.pushBack(textStyle(12, 20));
    styles.pushBack(Core_packet(PACKET_TEXT_STYLE));  // no "Style ID": dropped
    styles.pushBack(textStyle(13, 8));
    // The old style 12 is taken out and the default is appended at the end, so 13 moves up to
    // index 0. Of the two defaults for 12, size 11 wins over size 9 because it comes later.
    resetTextStyle(12, styles, defaults);
    EXPECT_EQ(typesOf(styles), (std::vector<std::int32_t>{PACKET_TEXT_STYLE, PACKET_TEXT_STYLE}));
    EXPECT_EQ(styles.packetAt(0), textStyle(13, 8));
    EXPECT_EQ(styles.packetAt(1), textStyle(12, 11));

    resetTextStyle(13, styles, defaults);
    EXPECT_FALSE(hasTextStyle(13, styles));
    EXPECT_TRUE(hasTextStyle(12, styles));
}

// Instruments whose list entries give orchestral orders.
void buildOrchestra(UI_instrument_list& list, std::int32_t)
{
    // Pairs of instrument id and orchestral order. The ids are not in score order on purpose, and
    // 9999, used by one case below, is left out.
    const std::pair<std::uint32_t, std::uint32_t> orders[] = {{2200, 50}, {2100, 30}, {2400, 70}};
    for (const auto& [id, order] : orders) {
        UI_instrument_entry entry;
        entry.m_instrument_id = id;
        entry.m_orchestral_order = order;
        list.m_entries[id] = entry;
    }
}

std::unique_ptr<Score_model> orchestra(const std::vector<std::uint32_t>& instrument_ids)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    // Each id gets its own instrument and a one-staff part, even when the id repeats. The parts
    // are numbered from 1 in this order, which the expected results depend on.
    for (const std::uint32_t id : instrument_ids) {
        Score_instrument instrument;
        instrument.m_instrument_id = id;
        // The same link that the test registers buildOrchestra for, so that looking up the
        // instrument reaches the orders set there.
        instrument.m_playback_link = ENUM_PLAYBACK_LINK_BUILT_IN_3;
        const std::uint32_t ref = addInstrument(builder.m_document, instrument, 0);
        Core_packet use;
        makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
        builder.addPart(u"Part", {}, 1, {use});
    }
    auto model = std::make_unique<Score_model>();
    // The builder yields a plain document, so just the document base of the model is assigned.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

TEST(LayoutStyles, NewPartTakesItsOrchestralPlace)
{
    UI_instrument_list::setListBuilder(ENUM_PLAYBACK_LINK_BUILT_IN_3, buildOrchestra);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> instruments;  // the last is the new part
        // Part ids, not instrument ids. In "between", parts 1 and 2 have orders 30 and 70 and the
        // new part 3 has 50, which gives 1, 3, 2.
        std::vector<std::uint32_t> order;
    };
    // On equal orders the new part goes behind the parts already there. An instrument missing from
    // the list sorts ahead of 50 and 70, so its part comes first.
    const Case cases[] = {
        {"between", {2100, 2400, 2200}, {1, 3, 2}},
        {"first", {2200, 2400, 2100}, {3, 1, 2}},
        {"ties go last", {2200, 2200, 2200}, {1, 2, 3}},
        {"unknown instrument first", {2200, 2400, 9999}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = orchestra(c.instruments);
        const std::uint32_t new_part = model->partAt(model->partCount() - 1)->partId();
        // Starts with a stray value to show that the function replaces the contents of the vector
        // and does not append to them.
        std::vector<std::uint32_t> out = {99};
        partIdsInOrchestralOrder(*model, 0, new_part, out);
        EXPECT_EQ(out, c.order);
    }
    auto model = orchestra({2400});
    // The score has one part, so id 77 matches none and the order falls back to 0.
    EXPECT_EQ(orchestralOrderOfPart(*model, 77), 0u);
}

TEST(LayoutStyles, CategoriesLabelsAndSizes)
{
    std::vector<std::int32_t> codes;
    textStyleCategories(codes);
    // The total, both ends and two inner positions are pinned, so a category that is added,
    // dropped or moved across one of them shows up here.
    ASSERT_EQ(codes.size(), 35u);
    EXPECT_EQ(codes.front(), ENUM_STYLE_ID_TEXT);
    EXPECT_EQ(codes[3], ENUM_STYLE_ID_MEASURE_NUMBERS);
    EXPECT_EQ(codes[29], ENUM_STYLE_ID_STAFF_TIMECODE);
    EXPECT_EQ(codes.back(), ENUM_STYLE_ID_CONTINUOUS_INSTRUMENT);
    // "None" is a valid code for a style but must not be offered as a category; its label is empty
    // for the same reason.
    EXPECT_EQ(std::find(codes.begin(), codes.end(), ENUM_STYLE_ID_NONE), codes.end());
    EXPECT_EQ(textStyleLabel(ENUM_STYLE_ID_TRIGGER_MARKINGS), u"STempo marks");
    EXPECT_EQ(textStyleLabel(ENUM_STYLE_ID_CRESC_DIM), u"Cresc./dim.");
    EXPECT_EQ(textStyleLabel(ENUM_STYLE_ID_NONE), u"");
    std::vector<float> sizes;
    fontSizeChoices(sizes);
    EXPECT_EQ(sizes.front(), 7.0f);
    // Fixes a point inside the list as well as its ends, so a size inserted or lost below 18 is
    // noticed.
    EXPECT_EQ(sizes[10], 18.0f);
    EXPECT_EQ(sizes.back(), 30.0f);
}

}  // namespace
