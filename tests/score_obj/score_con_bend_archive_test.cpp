// The archived form of bends: a bend with its segments comes back from a
// system's connector list member for member and writes the same bytes
// again; a clone copies every member; a damaged list count is refused.
#include "score_obj/score_con_bend.h"

#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_system.h"
#include "score_obj/score_connectors_archive.h"
#include "score_obj/score_obj_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts one filled bend through a save and a load inside a Score_system, and through clone(), then
// compares the outcome with an identical second bend. sampleBend() supplies the values and
// expectSameBend() compares them, so a new member has to be added to both before these tests
// notice it. The suite setup registers the archive classes before the fixture's tests save or load
// anything. The clone test touches no archive and therefore stands outside the fixture.
class BendArchive : public testing::Test {
protected:
    // gtest runs this static hook once, before the first test of the suite, so both archive tests
    // share the one registration.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Builds a new bend on each call, so a test can move one into a system, which then owns it, and
// keep another as the expected value. Paired members get different values (strings 2 and 5,
// degrees -7 and 3, the two extends flags false and true), so a pair read back in swapped order
// fails the comparison.
std::unique_ptr<Score_con_bend> sampleBend()
{
    auto bend = std::make_unique<Score_con_bend>();
    bend->m_score_objnum = 71;
    // These codes are archived low byte first, as 34 12 01 02. The damage test searches for
    // exactly those bytes, so a change here needs the same change in its pattern.
    bend->m_attached_pitches = {0x1234, 0x0201};
    bend->m_attached_voice = 3;
    bend->m_quarter_tones = -2;
    Bend_segment rise;
    rise.m_bend_release_segment = kBendSegmentBend;
    rise.m_wtime = 0.375;
    rise.m_quarter_tones = 6;
    rise.m_bend_text = u"1 1/2";
    rise.m_bend_text_bounds = TBounds{-1.0f, 24.0f, 7.0f, -2.0f};
    rise.m_bend_pos_tween = TPosition_tween{Score_pos(2, 1, 4), Score_pos(2, 2, 4), 0.5f};
    // The text, text box and position tween of this segment keep their defaults, so the list
    // carries one filled segment and one sparse one.
    Bend_segment dip;
    dip.m_bend_release_segment = kBendSegmentWhammy;
    dip.m_wtime = 1.5;
    dip.m_quarter_tones = -8;
    dip.m_draw_text = false;
    bend->m_bend_segments = {rise, dip};
    bend->m_minimum_string_in_chord = 2;
    bend->m_maximum_string_in_chord = 5;
    bend->m_min_staff_degree = -7;
    bend->m_max_staff_degree = 3;
    bend->m_draw_bend_text = true;
    bend->m_bend_text = u"x";
    bend->m_bend_text_bounds = TBounds{1.0f, 2.0f, 3.0f, 4.0f};
    bend->m_starts_in_system = true;
    bend->m_objnum_start = 44;
    bend->m_start_rtime = 5.25;
    bend->m_start_pos = Score_pos(6, 1, 4);
    bend->m_objsub_starts = {1001, 0};
    bend->m_system_begin = Score_pos(5, 0, 1);
    bend->m_system_end = Score_pos(8, kMeasureEndCount, 1);
    bend->m_extends_before_system = false;
    bend->m_extends_after_system = true;
    return bend;
}

// Mismatches are collected with EXPECT, so one run reports all differing members. Boxes and tweens
// are sampled by a few of their fields; the byte comparison in the round trip covers what is
// archived of the rest.
void expectSameBend(const Score_con_bend& b, const Score_con_bend& expected)
{
    EXPECT_EQ(b.m_score_objnum, expected.m_score_objnum);
    EXPECT_EQ(b.m_attached_pitches, expected.m_attached_pitches);
    EXPECT_EQ(b.m_attached_voice, expected.m_attached_voice);
    EXPECT_EQ(b.m_quarter_tones, expected.m_quarter_tones);
    // The loop indexes both lists by the first one's size, so different sizes have to end the
    // helper here. ASSERT returns from this function alone; the calling test goes on.
    ASSERT_EQ(b.m_bend_segments.size(), expected.m_bend_segments.size());
    for (std::size_t i = 0; i < b.m_bend_segments.size(); ++i) {
        const Bend_segment& s = b.m_bend_segments[i];
        const Bend_segment& e = expected.m_bend_segments[i];
        EXPECT_EQ(s.m_bend_release_segment, e.m_bend_release_segment);
        EXPECT_DOUBLE_EQ(s.m_wtime, e.m_wtime);
        EXPECT_EQ(s.m_quarter_tones, e.m_quarter_tones);
        EXPECT_EQ(s.m_draw_text, e.m_draw_text);
        EXPECT_EQ(s.m_bend_text, e.m_bend_text);
        EXPECT_FLOAT_EQ(s.m_bend_text_bounds.right, e.m_bend_text_bounds.right);
        EXPECT_FLOAT_EQ(s.m_bend_text_bounds.below, e.m_bend_text_bounds.below);
        // The sample's two tween positions differ in their count, 1 and 2, so this check also
        // tells the second position from the first.
        EXPECT_EQ(s.m_bend_pos_tween.m_pos2.m_count, e.m_bend_pos_tween.m_pos2.m_count);
        EXPECT_FLOAT_EQ(s.m_bend_pos_tween.m_tween, e.m_bend_pos_tween.m_tween);
    }
    EXPECT_EQ(b.m_minimum_string_in_chord, expected.m_minimum_string_in_chord);
    EXPECT_EQ(b.m_maximum_string_in_chord, expected.m_maximum_string_in_chord);
    EXPECT_EQ(b.m_min_staff_degree, expected.m_min_staff_degree);
    EXPECT_EQ(b.m_max_staff_degree, expected.m_max_staff_degree);
    EXPECT_EQ(b.m_draw_bend_text, expected.m_draw_bend_text);
    EXPECT_EQ(b.m_bend_text, expected.m_bend_text);
    EXPECT_FLOAT_EQ(b.m_bend_text_bounds.above, expected.m_bend_text_bounds.above);
    EXPECT_EQ(b.m_starts_in_system, expected.m_starts_in_system);
    EXPECT_EQ(b.m_objnum_start, expected.m_objnum_start);
    EXPECT_DOUBLE_EQ(b.m_start_rtime, expected.m_start_rtime);
    EXPECT_TRUE(positionsEqual(b.m_start_pos, expected.m_start_pos));
    EXPECT_EQ(b.m_objsub_starts, expected.m_objsub_starts);
    EXPECT_TRUE(positionsEqual(b.m_system_begin, expected.m_system_begin));
    EXPECT_TRUE(positionsEqual(b.m_system_end, expected.m_system_end));
    EXPECT_EQ(b.m_extends_before_system, expected.m_extends_before_system);
    EXPECT_EQ(b.m_extends_after_system, expected.m_extends_after_system);
}

TEST_F(BendArchive, RoundTripsWithItsSegments)
{
    const std::unique_ptr<Score_con_bend> expected = sampleBend();
    Score_system system;
    // The system takes this bend over, which is why the expected one above comes from a second
    // call.
    system.m_connectors.push_back(sampleBend());
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The two staff degrees end the archive.
    ASSERT_GE(bytes.size(), 2u);
    // -7 is stored as the byte 0xF9, which reads as 249 unsigned; the cast to a signed 8-bit value
    // brings the sign back.
    EXPECT_EQ(static_cast<std::int8_t>(bytes[bytes.size() - 2]), -7);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[bytes.size() - 1]), 3);

    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    // The list holds connectors through a base pointer. The cast shows that loading created a real
    // Score_con_bend, and the null check has to precede the dereference below.
    const auto* bend = dynamic_cast<const Score_con_bend*>(loaded.m_connectors[0].get());
    ASSERT_NE(bend, nullptr);
    expectSameBend(*bend, *expected);

    // Saving the loaded system again also catches a changed value in archived fields that
    // expectSameBend() does not look at.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);
}

// The pitch list's 8-byte count follows the base part: found by its values.
TEST_F(BendArchive, DamagedOrTruncatedArchiveIsRefused)
{
    Score_system system;
    system.m_connectors.push_back(sampleBend());
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;

    // The count 2 as eight bytes, low byte first, then the two pitch codes. The count alone would
    // be ambiguous, since the segment and head lists have two entries as well.
    const std::uint8_t pattern[] = {2, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0x01, 0x02};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // Without a match, the offset used below would be the buffer's size and the memcpy would write
    // past its end.
    ASSERT_NE(at, bytes.end());
    struct Case {
        const char* what;
        std::uint64_t count;
    };
    const Case cases[] = {
        {"a count past the archive's end", 40000},
        {"a count beyond any chord", std::uint64_t{1} << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case damages its own copy. The iterator belongs to the original buffer, so its
        // distance from the start serves as the index into the copy.
        Bytes damaged = bytes;
        std::memcpy(&damaged[static_cast<std::size_t>(at - bytes.begin())], &c.count, 8);
        Score_system loaded;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(damaged), loaded, error));
        EXPECT_FALSE(error.empty());
    }
    Bytes truncated = bytes;
    // Three bytes less removes both staff degrees and the byte before them, so the data ends
    // inside the bend.
    truncated.resize(bytes.size() - 3);
    Score_system loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(truncated), loaded, error));
}

// The clone is held as a Score_connector and cast back, so a clone() that produced another type
// would fail before any member is compared.
TEST(BendClone, CopiesEveryMember)
{
    const std::unique_ptr<Score_con_bend> bend = sampleBend();
    const std::unique_ptr<Score_connector> copy(bend->clone());
    const auto* b = dynamic_cast<const Score_con_bend*>(copy.get());
    ASSERT_NE(b, nullptr);
    expectSameBend(*b, *bend);
    EXPECT_STREQ(b->typeName(), "bend");
}

}  // namespace
