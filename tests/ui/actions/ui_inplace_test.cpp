// The in-place engine's kinds, lyrics and the step to the next one, and the
// commit of a dropped object or page text: the properties a drag set,
// written as one undo step, and never a deletion.
#include "ui/actions/ui_inplace.h"

#include "core/core_enum_codes.h"
#include "score/document/score_header.h"
#include "score/queries/score_part_queries.h"
#include "score/records/pitch_list_packets.h"
#include "tests/ui/actions/ui_action_support.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_click.h"
#include "ui/setup/ui_layout_styles.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Each test builds its own Window from packet lists, then drives the editing calls on its model
// and UI state. A selection leads to a packet through locateInplacePacket, and getInplaceText and
// applyInplaceText convert between that packet and the text in the edit box. Starting an edit or
// stepping to the next lyric also updates the shared state, namely the selection, the active flag
// and the lyric entry ranges, so the tests check that state as well as the score. The drag tests
// compare undo counts before and after a commit.
std::vector<std::vector<Core_packet>> oneMeasure()
{
    Core_packet text(PACKET_TEXT);
    text.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    text.setString(PROP_SCORE_TEXT, u"dolce");
    return {{chord(1, 4, {u"C5"}), text}};
}

// Builds the selection from the object number of the type's packet at index 0, so the measure must
// hold a packet of that type.
Score_selection objectOf(Score_part& part, std::int32_t type)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    packetOf(part, type, 0).getUInt32(PROP_SCORE_OBJNUM, s.m_packet_objnum);
    return s;
}

TEST(InplaceEngine, EditsTextKindsAndRefusesOthers)
{
    Window w(oneMeasure());
    const Score_selection text = objectOf(w.part(), PACKET_TEXT);
    const Score_selection notes = objectOf(w.part(), PACKET_NOTES);
    Core_packet packet;
    ASSERT_TRUE(locateInplacePacket(*w.model, text, packet));
    ustring shown;
    ASSERT_TRUE(getInplaceText(packet, shown));
    EXPECT_EQ(shown, u"dolce");
    // The refusal is tried before the accepted edit, while the flag is still clear; in the other
    // order the next check could not tell a refusal from an edit already running.
    EXPECT_FALSE(initInplaceEditing(*w.model, w.state, notes)) << "a chord is not edited in place";
    EXPECT_FALSE(w.state.m_inplace_active);
    EXPECT_TRUE(initInplaceEditing(*w.model, w.state, text));
    EXPECT_TRUE(w.state.m_inplace_active);
    bool empty = false;
    // Clearing the text counts as a successful edit and is reported through the flag, whereas a
    // kind without editable text makes the call return false. Only the local packet is changed
    // here.
    EXPECT_TRUE(applyInplaceText(packet, u"", empty));
    EXPECT_TRUE(empty);
    Core_packet chordPacket(PACKET_NOTES);
    EXPECT_FALSE(applyInplaceText(chordPacket, u"x", empty));

    // A page text a metadata item fills is edited through the item.
    Core_packet linked(PACKET_PAGE_TEXT);
    linked.setString(PROP_PAGE_TEXT, u"Title");
    linked.setEnumCode(PROP_METADATA_ID, ENUM_METADATA_ID_TITLE);
    Core_packet own = linked;
    // The two page texts differ in nothing but the metadata id, so the differing results below can
    // come only from that link.
    own.setEnumCode(PROP_METADATA_ID, ENUM_METADATA_ID_NONE);
    // The accepted edit above left the flag set and nothing here ends it, so it is cleared by hand
    // before each new start.
    w.state.m_inplace_active = false;
    for (const auto& [page, edits] : {std::pair{linked, false}, std::pair{own, true}}) {
        ASSERT_TRUE(addPageText(*w.model, w.layout, &w.state, page));
        // Adding a page text leaves it as the sole selected object, even on the second pass when
        // one was already selected; front() therefore names the one just added.
        ASSERT_EQ(w.state.m_sel_objects.size(), 1u);
        EXPECT_EQ(initInplaceEditing(*w.model, w.state, w.state.m_sel_objects.front()), edits);
        w.state.m_inplace_active = false;
    }
}

TEST(DropCommit, WritesWhatTheDragSetAsOneStepAndDeletesNothing)
{
    Window w(oneMeasure());
    Score_part& part = w.part();
    const Score_selection notes = objectOf(part, PACKET_NOTES);
    std::size_t index = 0;
    ASSERT_TRUE(indexOfObjnum(part, notes.m_packet_objnum, index));
    // A copy, since the packet in the part changes with the commit; the drop points to it and the
    // undo is compared with it.
    const Core_packet initial = packetOf(part, PACKET_NOTES, 0);
    // A chord's drop leaves its durations out of the edited packet.
    Core_packet edited = initial;
    writePitchList({Score_pitch(8, 0, 0)}, edited, PROP_PITCHES);
    edited.removeProperty(PROP_DURATION_COUNT);
    edited.removeProperty(PROP_DURATION_DIVIS);

    UI_drag_packets drop;
    drop.part_id = 1;
    drop.index = index;
    drop.initial = &initial;
    drop.edited = &edited;
    const std::size_t undo = w.model->undoCount();
    // The drop holds bare pointers to the two local packets, so both must stay alive until the
    // commit returns.
    ASSERT_TRUE(commitDrag(*w.model, w.state, drop));
    EXPECT_EQ(w.model->undoCount(), undo + 1);
    const Core_packet& after = packetOf(part, PACKET_NOTES, 0);
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, after, PROP_PITCHES);
    ASSERT_EQ(pitches.size(), 1u);
    EXPECT_EQ(pitches.front().m_diatone, 8);
    // Missing from the edited packet, yet still in the score: the commit writes the properties
    // that are present and leaves the others alone.
    EXPECT_TRUE(after.hasProperty(PROP_DURATION_COUNT)) << "the drop deletes no property";
    EXPECT_TRUE(after.hasProperty(PROP_DURATION_DIVIS));

    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(packetOf(part, PACKET_NOTES, 0) == initial);
    // The same packet on both sides gives an empty difference, which returns false and adds no
    // undo step.
    EXPECT_FALSE(commitDrag(*w.model, w.state, UI_drag_packets{1, false, index, &initial, &initial}))
        << "nothing differs, nothing written";
    EXPECT_EQ(w.model->undoCount(), undo);
}

}  // namespace

namespace {

Core_packet inplaceLyricAt(std::uint32_t count, std::uint32_t divis, const char16_t* text, std::uint32_t verse)
{
    Core_packet lyric = placed(PACKET_LYRIC, count, divis);
    lyric.setString(PROP_LYRIC_TEXT, text);
    lyric.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
    return lyric;
}

// Typed text goes into a packet and must come back out unchanged. "love _ _" is stored as the text
// "love" with a melisma count of 2, and the box rebuilds the two underscores from that count.
// "hap-" is stored as "hap", and its hyphen returns on display.
TEST(InplaceEngine, LyricsShowTheirTailAndTakeItBack)
{
    const struct {
        const char16_t* typed;
        const char16_t* stored;  // "Lyric text", nullptr when removed
        std::int32_t melisma;
        bool continues;
    } cases[] = {
        {u"la", u"la", 0, false},
        {u"hap-", u"hap", 0, true},
        {u"love _ _", u"love", 2, false},
        {u"", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        // A new packet for each case, so a tail stored by one case cannot show up in the next.
        Core_packet lyric(PACKET_LYRIC);
        bool empty = false;
        ASSERT_TRUE(applyInplaceText(lyric, c.typed, empty));
        // Compares the first character with the terminator, which is true only for the empty
        // string.
        EXPECT_EQ(empty, *c.typed == 0);
        ustring stored;
        // For empty input the text property has to be absent, not stored as an empty string, so
        // the read must fail.
        EXPECT_EQ(lyric.getString(PROP_LYRIC_TEXT, stored) == kPacketOk, c.stored != nullptr) << toUtf8(c.typed);
        if (c.stored != nullptr) {
            EXPECT_EQ(stored, c.stored);
        }
        // Starts at a value no case expects, so a 0 must have come from the read and not from the
        // initializer.
        std::int32_t melisma = -1;
        lyric.getInt(PROP_MELISMA_COUNT, melisma);
        EXPECT_EQ(melisma, c.melisma) << toUtf8(c.typed);
        ustring shown;
        ASSERT_TRUE(getInplaceText(lyric, shown));
        EXPECT_EQ(shown, c.typed) << "the box shows what was typed";
    }
}

TEST(InplaceEngine, ALyricsEditSetsTheLyricBeingEntered)
{
    Window w({{chord(1, 4, {u"C5"}), inplaceLyricAt(0, 1, u"la", 3)}});
    const Score_selection lyric = objectOf(w.part(), PACKET_LYRIC);
    // Selecting the chord first makes the later size check meaningful: the edit must replace this
    // selection, not add to it.
    w.selectObject(PACKET_NOTES);
    ASSERT_TRUE(initInplaceEditing(*w.model, w.state, lyric));
    EXPECT_EQ(w.state.m_entry_lyric_range.m_packet_objnum, lyric.m_packet_objnum);
    EXPECT_EQ(w.state.m_entry_lyric_verse_num, 3u);
    ASSERT_EQ(w.state.m_sel_objects.size(), 1u) << "the edited object alone is selected";
    EXPECT_EQ(w.state.m_sel_objects.front().m_packet_objnum, lyric.m_packet_objnum);
}

// Four quarter chords; verse 1 on the first two, verse 2 on the third.
std::vector<std::vector<Core_packet>> inplaceLyricMeasure()
{
    // Each lyric shares the position of the chord before it: 0, 1/4 and 2/4. The chord at 3/4 has
    // none.
    return {{chord(1, 4, {u"C5"}), inplaceLyricAt(0, 1, u"la", 1), chord(1, 4, {u"D5"}), inplaceLyricAt(1, 4, u"li", 1),
             chord(1, 4, {u"E5"}), inplaceLyricAt(2, 4, u"lo", 2), chord(1, 4, {u"F5"})}};
}

// Walks the part's linked list up to its end node and counts lyrics of every verse, giving 3 for
// the measure above.
std::size_t inplaceLyricCount(Score_part& part)
{
    std::size_t n = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        n += node->m_packet.type() == PACKET_LYRIC ? 1 : 0;
    return n;
}

// Entry is in verse 1 throughout. From 0 the step finds "li" at 1/4 and makes nothing. From 1/4 it
// reaches the chord at 2/4, where "lo" belongs to verse 2, so an empty verse 1 lyric is made and
// the count goes from 3 to 4. From 3/4 there is no further chord and the step fails.
TEST(LyricAdvance, TakesTheNextChordsLyricMakesOneOrStopsAtTheEnd)
{
    const struct {
        const char* what;
        Score_pos from;
        bool moves;
        std::int32_t start;      // 1: a lyric was made
        const char16_t* shown;   // the next lyric's text
        Score_pos at;
    } cases[] = {
        {"the next chord has a lyric of the verse", Score_pos(1, 0, 1), true, 0, u"li", Score_pos(1, 1, 4)},
        {"only another verse there: one is made", Score_pos(1, 1, 4), true, 1, u"", Score_pos(1, 2, 4)},
        {"the last chord", Score_pos(1, 3, 4), false, 0, u"", Score_pos()},
    };
    for (const auto& c : cases) {
        Window w(inplaceLyricMeasure());
        Score_selection entry;
        entry.m_sel_type = 1;
        entry.m_part_id = 1;
        entry.m_staff_num = 1;
        entry.m_data_staff_num = 1;
        entry.m_from_pos = entry.m_to_pos = c.from;
        // The step receives only the model and the state, so its starting position and verse have
        // to be set here beforehand.
        w.state.m_entry_range = entry;
        w.state.m_entry_lyric_verse_num = 1;
        const std::size_t undo = w.model->undoCount();
        const std::size_t lyrics = inplaceLyricCount(w.part());
        std::int32_t start = -1;
        ASSERT_EQ(nextLyricSyllable(*w.model, w.state, start), c.moves) << c.what;
        // A failed step must leave the undo count and the entry position as they were; there is no
        // next lyric to examine, so the case ends here.
        if (!c.moves) {
            EXPECT_EQ(w.model->undoCount(), undo) << c.what;
            EXPECT_EQ(w.state.m_entry_range.m_from_pos.m_count, c.from.m_count) << c.what;
            continue;
        }
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(w.model->undoCount(), undo + (c.start != 0 ? 1 : 0)) << c.what;
        EXPECT_EQ(inplaceLyricCount(w.part()), lyrics + (c.start != 0 ? 1 : 0)) << c.what;
        const Score_selection next = w.state.m_entry_lyric_range;
        EXPECT_TRUE(positionsEqual(next.m_from_pos, c.at)) << c.what << ": " << text(next.m_from_pos);
        // Both entry ranges must name the same lyric, or the next step would start from a
        // different object than the one being edited.
        EXPECT_EQ(w.state.m_entry_range.m_packet_objnum, next.m_packet_objnum) << c.what;
        ASSERT_EQ(w.state.m_sel_objects.size(), 1u) << c.what;
        Core_packet packet;
        ASSERT_TRUE(locateInplacePacket(*w.model, next, packet)) << c.what;
        EXPECT_EQ(packet.type(), PACKET_LYRIC) << c.what;
        ustring shown;
        getInplaceText(packet, shown);
        EXPECT_EQ(shown, c.shown) << c.what;
        std::uint32_t verse = 0;
        packet.getUInt32(PROP_LYRIC_VERSE_NUM, verse);
        // In the second case this tells the made lyric from the verse 2 lyric at the same
        // position.
        EXPECT_EQ(verse, 1u) << c.what;
        if (c.start != 0) {
            ASSERT_TRUE(w.model->undo()) << c.what;
            EXPECT_EQ(inplaceLyricCount(w.part()), lyrics) << "one undo takes the made lyric back";
        }
    }
}

TEST(HeaderDrag, WritesWhatTheDragSetAsOneStep)
{
    Window w(oneMeasure());
    Core_packet page(PACKET_PAGE_TEXT);
    page.setString(PROP_PAGE_TEXT, u"Title");
    page.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_TOP);
    page.setFloat(PROP_PADDING_VERTICAL, 18.0f);
    // The new page text becomes the selected object, and that selection is used to find it again
    // after the commit and after the undo.
    ASSERT_TRUE(addPageText(*w.model, w.layout, &w.state, page));
    Core_packet initial;
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.m_sel_objects.front(), initial));
    std::size_t index = 0;
    std::uint32_t objnum = 0;
    initial.getUInt32(PROP_SCORE_OBJNUM, objnum);
    // The commit addresses the packet by its index among the document's packets, so the object
    // number is first turned into that index.
    ASSERT_TRUE(findDocumentPacketByObjnum(*w.model, objnum, index));
    // Taken after the page text was added, so that only the drag's own steps are counted.
    const std::size_t undo = w.model->undoCount();
    EXPECT_FALSE(commitHeaderDrag(*w.model, w.state, index, initial, initial)) << "nothing moved, nothing written";
    EXPECT_EQ(w.model->undoCount(), undo);

    // Built from scratch with a single property, so the commit must merge it into the stored
    // packet; replacing the packet would lose the title.
    Core_packet edited(PACKET_PAGE_TEXT);
    edited.setFloat(PROP_PADDING_VERTICAL, 40.0f);
    ASSERT_TRUE(commitHeaderDrag(*w.model, w.state, index, initial, edited));
    EXPECT_EQ(w.model->undoCount(), undo + 1);
    Core_packet after;
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.m_sel_objects.front(), after));
    float padding = 0.0f;
    after.getFloat(PROP_PADDING_VERTICAL, padding);
    EXPECT_FLOAT_EQ(padding, 40.0f);
    ustring text;
    after.getString(PROP_PAGE_TEXT, text);
    EXPECT_EQ(text, u"Title") << "what the drag left out stays";
    ASSERT_TRUE(w.model->undo());
    // Read again because the earlier result is a local copy that the undo does not touch.
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.m_sel_objects.front(), after));
    EXPECT_TRUE(after == initial);
}

}  // namespace
