// Paste measure preparation: measures added for insert and replace pastes,
// marker numbers made room for, and rests giving way to pasted music.
#include "score/queries/score_marker_queries.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_paste_markers.h"

#include <gtest/gtest.h>

#include <vector>

using entry_reads::numberOr;
using namespace edit_test;

namespace {

std::vector<std::uint32_t> markersOf(const Score_part& part)
{
    std::vector<std::uint32_t> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            out.push_back(numberOr(node->m_packet, PROP_MARKER, 0));
    return out;
}

// A copied staff of part 1 whose runs cross `boundaries` measure starts.
UI_clipboard_staff copiedStaff(std::uint32_t boundaries, Score_dur first_content, Score_dur first_length,
                               std::uint8_t voice = 1)
{
    UI_clipboard_staff staff;
    staff.m_source = staff.m_dest = TStaff_ident(1, 1);
    staff.m_paste = true;
    staff.startRun({0, 1}, voice);
    staff.m_runs.back().m_packets.pushBack(chord(first_content.m_count, first_content.m_divis, {u"G4"}, voice));
    for (std::uint32_t i = 0; i < boundaries; ++i) {
        staff.appendMeasureStart();
        staff.startRun({0, 1}, voice);
        staff.m_runs.back().m_packets.pushBack(chord(1, 1, {u"A4"}, voice));
    }
    staff.m_copy_count = 1;
    staff.m_max_first_content = staff.m_min_first_content = first_content;
    staff.m_first_measure_length = first_length;
    return staff;
}

template <typename Change>
void expectOneUndoStepBack(Score_model& model, UI_clipboard_set& set, Change change)
{
    const Score_document before = model;
    const std::size_t undo_before = model.undoCount();
    set.beginUndoStep();
    change();
    ASSERT_EQ(model.undoCount(), undo_before + 1);
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model)) << describeDifference(before, model);
}

TEST(UIPasteMarkers, MakingRoomRenumbersEveryPartInGapsOfTwenty)
{
    auto model = openScore({{rest(1, 1)}}, 7);
    UI_clipboard_set set;
    expectOneUndoStepBack(*model, set, [&] {
        makeRoomForMarkers(set, *model, 5, 4);
        const std::vector<std::uint32_t> expected{1, 2, 3, 4, 5, 9, 29};
        EXPECT_EQ(markersOf(model->metapart()), expected);
        EXPECT_EQ(markersOf(firstPart(*model)), expected);
    });
}

TEST(UIPasteMarkers, InsertPasteNeedsOnlyWhatTheFreeMeasuresLack)
{
    struct Case {
        const char* what;
        Score_pos start;
        std::uint32_t boundaries;
        std::uint32_t added;
        std::vector<std::uint32_t> markers;
    };
    // Measure 1 has notes on beats 3 and 4; 2, 3 and 4 are empty; measure 5
    // holds notes again.
    const Case cases[] = {
        // free = 2 (measures 3 and 4), needed = 1
        {"two measures into an empty one and two free ones", {2, 0, 1, 0}, 1, 0, {1, 2, 3, 4, 5, 6}},
        // needed = 1 + the occupied measure; the next note is in measure 1
        // itself; no numbers are free after 1, so 2.. move up in gaps of 20
        {"at beat 3 of an occupied measure", {1, 1, 2, 0}, 1, 2, {1, 2, 3, 4, 24, 44, 64, 84}},
        {"four measures into an empty one and two free ones", {2, 0, 1, 0}, 3, 1, {1, 2, 3, 4, 5, 6, 26}},
    };
    for (const Case& c : cases) {
        auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
                                {},
                                {},
                                {},
                                {chord(1, 1, {u"C5"})},
                                {}});
        UI_clipboard_set set;
        const UI_clipboard_staff staff = copiedStaff(c.boundaries, {1, 1}, {1, 1});
        set.beginUndoStep();
        EXPECT_EQ(addPasteMarkers(set, *model, staff, c.start, 0, false), c.added) << c.what;
        EXPECT_EQ(markersOf(model->metapart()), c.markers) << c.what;
    }
}

TEST(UIPasteMarkers, AnOccupiedMeasureMovesItsTailIntoTheLastNewMeasure)
{
    // Notes on beats 3 and 4 of measure 1, nothing free after it.
    auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})}});
    UI_clipboard_set set;
    const UI_clipboard_staff staff = copiedStaff(1, {1, 1}, {1, 1});
    expectOneUndoStepBack(*model, set, [&] {
        EXPECT_EQ(addPasteMarkers(set, *model, staff, {1, 1, 2, 0}, 0, false), 2u);
        EXPECT_EQ(markersOf(model->metapart()), (std::vector<std::uint32_t>{1, 2, 3}));
        Score_part& part = firstPart(*model);
        // The tail opens measure 3, at its old distance from the paste position.
        std::vector<std::uint16_t> moved;
        Score_part_cursor cursor = part.cursorAtMarker(3);
        while (cursor.stepForward() && cursor.isInMarker(3))
            if (cursor.packet()->type() == PACKET_NOTES)
                moved.push_back(pitchesOf(*cursor.packet()).front());
        EXPECT_EQ(moved, codesOf({u"E4", u"F4"}));
        EXPECT_EQ(pitchesOf(packetOf(part, PACKET_NOTES, 0)), codesOf({u"C4"}));
    });
}

TEST(UIPasteMarkers, OneMeasureCopiesAddNothingUnlessWholeAndInside)
{
    auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 2, {u"D4"})}, {}});
    UI_clipboard_set set;
    // Shorter than the measure: never.
    EXPECT_EQ(addPasteMarkers(set, *model, copiedStaff(0, {1, 4}, {1, 1}), {1, 1, 4, 0}, 0, false), 0u);
    // A whole measure into the middle of one whose notes go on: one.
    EXPECT_EQ(addPasteMarkers(set, *model, copiedStaff(0, {1, 1}, {1, 1}), {1, 1, 4, 0}, 0, false), 1u);
}

TEST(UIPasteMarkers, ReplacePasteAppendsWhatRunsPastTheEnd)
{
    struct Case {
        std::uint32_t start_marker;
        std::uint32_t added;
        std::vector<std::uint32_t> markers;
    };
    const Case cases[] = {
        {2, 1, {1, 2, 3, 4}},  // second to last: one more
        {3, 2, {1, 2, 3, 4, 5}},  // the last: two more, numbered after it
    };
    for (const Case& c : cases) {
        auto model = openScore({{}, {}, {}}, 3);
        UI_clipboard_set set;
        EXPECT_EQ(addReplaceMarkers(set, *model, copiedStaff(2, {1, 1}, {1, 1}), {c.start_marker, 0, 1, 0}), c.added);
        EXPECT_EQ(markersOf(model->metapart()), c.markers);
    }
    // A score without measures starts at 100.
    auto empty = openScore({}, 0);
    UI_clipboard_set set;
    EXPECT_EQ(addReplaceMarkers(set, *empty, copiedStaff(1, {1, 1}, {1, 1}), {1, 0, 1, 0}), 1u);
    EXPECT_EQ(markersOf(empty->metapart()), (std::vector<std::uint32_t>{100}));
}

TEST(UIPasteMarkers, InsertClearsTheRestsOfTheCopiedVoicesUpToTheFirstNote)
{
    auto model = openScore({{rest(1, 4, 1), rest(1, 4, 2), rest(1, 4, 1), chord(1, 2, {u"C4"}, 1)}});
    UI_clipboard_set set;
    UI_clipboard_staff staff = copiedStaff(0, {1, 2}, {1, 1});
    staff.m_dest.m_staff_num = 0;
    expectOneUndoStepBack(*model, set, [&] {
        clearMeasuresForReplace(set, *model, staff, {1, 0, 1, 0}, false);
        Score_part& part = firstPart(*model);
        std::vector<std::uint32_t> rest_voices;
        for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next)
            if (node->m_packet.type() == PACKET_REST)
                rest_voices.push_back(numberOr(node->m_packet, PROP_VOICE, 1));
        EXPECT_EQ(rest_voices, (std::vector<std::uint32_t>{2}));  // voice 2 is not in the copy
        EXPECT_EQ(pitchesOf(packetOf(part, PACKET_NOTES)), codesOf({u"C4"}));
    });
}

}  // namespace
