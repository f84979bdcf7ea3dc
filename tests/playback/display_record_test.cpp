// The transport-status snapshot: what a record holds before a snapshot is
// taken (and keeps when the dispatcher refuses one), and that a copy holds
// its own texts.
#include "playback/dispatcher/ply_display.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// These are also the values a reader gets when no snapshot could be taken, so each one has to be
// fit to show: not playing, empty texts and zero times.
TEST(DisplayRecord, AnUntakenSnapshotKeepsEveryDefault)
{
    const Ply_display record;
    EXPECT_FALSE(record.playing);
    EXPECT_EQ(record.document_id, 0u);
    for (const Score_pos& position : {record.display_position, record.beat_position, record.cue_position}) {
        EXPECT_EQ(position.m_marker, 0u);
        EXPECT_EQ(position.m_count, 0u);
        // The offset starts as 0/1, a proper fraction that can be compared or divided.
        EXPECT_EQ(position.m_divis, 1u);
    }
    EXPECT_EQ(record.playing_time, 0.0);
    EXPECT_FALSE(record.timecode_anchor_valid);
    EXPECT_TRUE(record.rehearsal_text.empty() && record.measure_number_text.empty() && record.beat_text.empty() &&
                record.beats_in_measure_text.empty());
    EXPECT_EQ(record.beat_count, 0u);
    EXPECT_EQ(record.beat_divisor, 1u);
    EXPECT_EQ(record.frame_rate_kind, 1u);
    // One sum stands in for four checks, one for each field of the time code.
    EXPECT_EQ(
        record.timecode.m_hours + record.timecode.m_minutes + record.timecode.m_seconds + record.timecode.m_frames, 0u);
}

TEST(DisplayRecord, ACopyHoldsItsOwnTexts)
{
    Ply_display source;
    source.rehearsal_text.assign(u"A", 1);
    source.beat_text.assign(u"3", 1);
    const Ply_display copy = source;
    // Changed after the copy was made: if the two shared their text, the copy would now read "B".
    source.rehearsal_text.assign(u"B", 1);
    // Wrapped in a string so that the characters are compared and not the pointers.
    EXPECT_EQ(std::u16string(copy.rehearsal_text.c_str()), u"A");
    EXPECT_EQ(std::u16string(copy.beat_text.c_str()), u"3");
}

// Two records show the same when every shown field matches; a position
// whose marker is 0 on either side is not compared, and offsets compare as
// fractions.
TEST(DisplayRecord, SameDisplayComparesWhatIsShown)
{
    Ply_display a;
    // The offset 1/4 is what the cases play on: 2/8 equals it and 3/8 does not. The case without a
    // marker uses 7/8, which would count as different if it were compared.
    a.display_position = Score_pos(3, 1, 4);
    a.rehearsal_text.assign(u"A", 1);
    a.tempo = 120;
    const struct {
        const char* what;
        // Lambdas without captures turn into plain function pointers, so each case can carry its
        // own change.
        void (*change)(Ply_display&);
        bool same;
    } cases[] = {
        {"a copy", [](Ply_display&) {}, true},
        {"an equal fraction", [](Ply_display& r) { r.display_position = Score_pos(3, 2, 8); }, true},
        {"no marker on one side", [](Ply_display& r) { r.display_position = Score_pos(0, 7, 8); }, true},
        {"another offset", [](Ply_display& r) { r.display_position = Score_pos(3, 3, 8); }, false},
        {"a grace position", [](Ply_display& r) { r.display_position = Score_pos(3, 1, 4, 1); }, false},
        {"another text", [](Ply_display& r) { r.rehearsal_text.assign(u"B", 1); }, false},
        {"another tempo", [](Ply_display& r) { r.tempo = 121; }, false},
        {"a vamp", [](Ply_display& r) { r.vamp_looping = true; }, false},
        {"another frame", [](Ply_display& r) { r.timecode.m_frames = 1; }, false},
        {"another frame rate", [](Ply_display& r) { r.frame_rate_kind = 5; }, false},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so the changes do not add up.
        Ply_display b = a;
        c.change(b);
        EXPECT_EQ(sameDisplay(a, b), c.same) << c.what;
        // Asked both ways round, because a missing marker must be ignored on whichever side it is.
        EXPECT_EQ(sameDisplay(b, a), c.same) << c.what;
    }
}

}  // namespace
