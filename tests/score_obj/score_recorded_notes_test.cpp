// The timeline notes of a recording: added to every system the new items
// meet, with one rectangle to repaint, and the lists emptied.
#include "score_obj/score_recorded_notes.h"

#include "score_obj/score_con_tmnote.h"
#include "tests/score_obj/timeline_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace timeline_test;

std::size_t notesIn(const Score_system& system)
{
    std::size_t count = 0;
    for (const auto& connector : system.m_connectors)
        count += dynamic_cast<const Score_con_tmnote*>(connector.get()) != nullptr ? 1 : 0;
    return count;
}

TEST(RecordedNotes, NoteAcrossABreakLandsInBothSystemsUnderOneRectangle)
{
    Timeline_bench bench;
    // C5 (degree 1) from 1.5 to 2.5.
    bench.part->recordedItems().push_back(noteItem(1.5, 2.5, Score_pitch(7, 0)));
    TRect dirty;
    ASSERT_TRUE(addRecordedTimelineNotes(bench.document, bench.layout, dirty));
    EXPECT_EQ(notesIn(bench.system(0)), 1u);
    EXPECT_EQ(notesIn(bench.system(1)), 1u);
    EXPECT_TRUE(bench.part->recordedItems().empty());
    // First piece from x 160 (y 2.5 +- 2.5); the second from the second
    // system's start at x 10 to 60 + 7.5 (y -97.5 +- 2.5); 2 more all round.
    EXPECT_FLOAT_EQ(dirty.x, 8.0f);
    EXPECT_FLOAT_EQ(dirty.width, 210.0f + 7.5f + 4.0f - 10.0f);
    EXPECT_FLOAT_EQ(dirty.y, -100.0f - 2.0f);
    EXPECT_FLOAT_EQ(dirty.height, 105.0f + 4.0f);

    TRect again = dirty;
    EXPECT_FALSE(addRecordedTimelineNotes(bench.document, bench.layout, again));
    EXPECT_EQ(notesIn(bench.system(0)), 1u);
    EXPECT_EQ(notesIn(bench.system(1)), 1u);
    EXPECT_FLOAT_EQ(again.x, dirty.x);
    EXPECT_FLOAT_EQ(again.width, dirty.width);
}

TEST(RecordedNotes, NothingNewLeavesTheRectangle)
{
    struct Case {
        const char* what;
        bool item;
        double start;
        double stop;
    };
    const Case cases[] = {
        {"no new items", false, 0.0, 0.0},
        {"an item past the score's end", true, 4.5, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        if (c.item)
            bench.part->recordedItems().push_back(noteItem(c.start, c.stop, Score_pitch(0, 0)));
        TRect dirty{1.0f, 2.0f, 3.0f, 4.0f};
        EXPECT_FALSE(addRecordedTimelineNotes(bench.document, bench.layout, dirty));
        EXPECT_FLOAT_EQ(dirty.x, 1.0f);
        EXPECT_FLOAT_EQ(dirty.y, 2.0f);
        EXPECT_FLOAT_EQ(dirty.width, 3.0f);
        EXPECT_FLOAT_EQ(dirty.height, 4.0f);
        EXPECT_TRUE(bench.system(0).m_connectors.empty());
        EXPECT_TRUE(bench.part->recordedItems().empty());
    }
}

// A rectangle that already holds something grows to take the new outline.
TEST(RecordedNotes, RectangleGrowsFromWhatItHeld)
{
    Timeline_bench bench;
    bench.part->recordedItems().push_back(noteItem(0.25, 0.5, Score_pitch(7, 0)));
    TRect dirty{0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(addRecordedTimelineNotes(bench.document, bench.layout, dirty));
    // The outline runs from x 35 to 60 + 7.5 and y 0 to 5.
    EXPECT_FLOAT_EQ(dirty.x, -2.0f);
    EXPECT_FLOAT_EQ(dirty.y, -2.0f);
    EXPECT_FLOAT_EQ(dirty.width, 67.5f + 4.0f);
    EXPECT_FLOAT_EQ(dirty.height, 5.0f + 4.0f);
}

}  // namespace
