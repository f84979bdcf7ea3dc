// The archived forms of ties, tie techniques and phrases: each round-trips
// as a polymorphic pointer of a system's connector list, writes its members
// in their stored order, and a cut archive fails with an error.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_guitartietech.h"
#include "score_obj/score_con_phrase.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_connectors_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class TieArchive : public testing::Test {
protected:
    // Runs once before the first test of the suite, so any test here can also be run alone: the
    // classes are registered before a connector is saved or loaded through its base pointer.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Neighbouring members get different values so that a swap shows up: 101 and 102 for the objects,
// 1001 and 1002 for the heads, and one true and one false flag in each start/end, top/bottom and
// cues/tacet pair.
std::unique_ptr<Score_con_tie> sampleTie()
{
    auto tie = std::make_unique<Score_con_tie>();
    tie->m_score_objnum = 31;
    tie->m_conn_above = true;
    // A negative pitch shows that the sign survives the two stored bytes; -12 is written as F4 FF.
    tie->m_attached_pitch = -12;
    tie->m_attached_voice = 2;
    tie->m_objnum_start = 101;
    tie->m_objnum_end = 102;
    tie->m_objsub_start = 1001;
    tie->m_objsub_end = 1002;
    tie->m_end_part_of_cluster = true;
    tie->m_bottom_pitch = true;
    tie->m_tie_to_end = true;
    tie->m_is_tacet = true;
    return tie;
}

// The pitch of 5410 does not fit in one byte, so a member stored too narrowly would come back
// changed. Only the end object and head are set here; no start is given.
std::unique_ptr<Score_con_guitartietech> sampleMark()
{
    auto mark = std::make_unique<Score_con_guitartietech>();
    mark->m_score_objnum = 32;
    mark->m_attached_pitch = 5410;
    mark->m_attached_voice = 3;
    mark->m_guitartietech = kGuitarTieTechPullOff;
    mark->m_draw_text = true;
    mark->m_style_id = 28;
    mark->m_text = ustring(u"P");
    // The four values fill left, right, above and below in that order, and all differ, so two
    // swapped sides would fail the round trip.
    mark->m_text_bounds = TBounds{0.5f, 6.5f, 7.0f, 1.5f};
    mark->m_objnum_end = 103;
    mark->m_objsub_end = 1001;
    return mark;
}

// The fractions used for amounts, places and the distance are exact in binary, which lets the
// tests compare whole float vectors with == and compare raw bytes.
std::unique_ptr<Score_con_phrase> samplePhrase()
{
    auto phrase = std::make_unique<Score_con_phrase>();
    phrase->m_score_objnum = 33;
    phrase->m_phrase_start = Score_pos(1, 0, 1);
    phrase->m_phrase_end = Score_pos(3, 1, 4);
    // Taking a measure as one whole note, the span from the start of measure 1 to a quarter into
    // measure 3 is 2 + 1/4, or 9/4.
    phrase->m_phrase_duration = Score_dur(9, 4);
    phrase->m_staff_distance = 4.0f;
    phrase->m_phrase_places = {0.0f, 0.5f, 1.0f};
    phrase->m_phrase_amounts = {0.0f, 1.0f, 0.25f};
    phrase->m_phrase_pos = {Score_pos(1, 0, 1), Score_pos(2, 1, 8)};
    phrase->m_place_index = {0, 1};
    phrase->m_start_amount = 0.125f;
    phrase->m_end_amount = 0.75f;
    return phrase;
}

// The phrase has to stay last: the byte checks at the archive's end and the cut positions both
// count back from its final members. A failed save is reported with EXPECT, because ASSERT cannot
// be used in a function that returns a value.
Bytes savedSystem()
{
    Score_system system;
    system.m_connectors.push_back(sampleTie());
    system.m_connectors.push_back(sampleMark());
    system.m_connectors.push_back(samplePhrase());
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    return bytes;
}

// Compares the raw bytes of the value with those that begin from_end bytes before the end. The
// caller must pass a from_end of at least sizeof value, since only the start of the range is
// checked; 8 with a float looks at the first four of the last eight bytes.
template <class T>
bool endsWith(const Bytes& bytes, std::size_t from_end, const T& value)
{
    if (bytes.size() < from_end)
        return false;
    return std::memcmp(bytes.data() + bytes.size() - from_end, &value, sizeof value) == 0;
}

TEST_F(TieArchive, RoundTripsAsPolymorphicPointers)
{
    const Bytes bytes = savedSystem();
    // The phrase ends the archive with its two amounts.
    EXPECT_TRUE(endsWith(bytes, 8, 0.125f));
    EXPECT_TRUE(endsWith(bytes, 4, 0.75f));

    Score_system loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 3u);

    // The cast is what proves the stored class was rebuilt: a connector restored as another type
    // gives null, and the ASSERT stops before the members are read.
    const auto* tie = dynamic_cast<const Score_con_tie*>(loaded.m_connectors[0].get());
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->m_score_objnum, 31);
    EXPECT_TRUE(tie->m_conn_above);
    EXPECT_EQ(tie->m_attached_pitch, -12);
    EXPECT_EQ(tie->m_attached_voice, 2);
    EXPECT_EQ(tie->m_objnum_start, 101);
    EXPECT_EQ(tie->m_objnum_end, 102);
    EXPECT_EQ(tie->m_objsub_start, 1001);
    EXPECT_EQ(tie->m_objsub_end, 1002);
    EXPECT_FALSE(tie->m_start_part_of_cluster);
    EXPECT_TRUE(tie->m_end_part_of_cluster);
    EXPECT_FALSE(tie->m_top_pitch);
    EXPECT_TRUE(tie->m_bottom_pitch);
    EXPECT_TRUE(tie->m_tie_to_end);
    EXPECT_FALSE(tie->m_is_cues);
    EXPECT_TRUE(tie->m_is_tacet);

    const auto* mark = dynamic_cast<const Score_con_guitartietech*>(loaded.m_connectors[1].get());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_score_objnum, 32);
    EXPECT_EQ(mark->m_attached_pitch, 5410);
    EXPECT_EQ(mark->m_attached_voice, 3);
    EXPECT_EQ(mark->m_guitartietech, kGuitarTieTechPullOff);
    EXPECT_TRUE(mark->m_draw_text);
    EXPECT_EQ(mark->m_style_id, 28);
    EXPECT_EQ(mark->m_text, ustring(u"P"));
    EXPECT_FLOAT_EQ(mark->m_text_bounds.left, 0.5f);
    EXPECT_FLOAT_EQ(mark->m_text_bounds.right, 6.5f);
    EXPECT_FLOAT_EQ(mark->m_text_bounds.above, 7.0f);
    EXPECT_FLOAT_EQ(mark->m_text_bounds.below, 1.5f);
    EXPECT_EQ(mark->m_objnum_end, 103);
    EXPECT_EQ(mark->m_objsub_end, 1001);

    const auto* phrase = dynamic_cast<const Score_con_phrase*>(loaded.m_connectors[2].get());
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(phrase->m_score_objnum, 33);
    EXPECT_TRUE(positionsEqual(phrase->m_phrase_end, Score_pos(3, 1, 4)));
    EXPECT_EQ(phrase->m_phrase_duration.m_count, 9u);
    EXPECT_EQ(phrase->m_phrase_duration.m_divis, 4u);
    EXPECT_FLOAT_EQ(phrase->m_staff_distance, 4.0f);
    EXPECT_EQ(phrase->m_phrase_places, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(phrase->m_phrase_amounts, (std::vector<float>{0.0f, 1.0f, 0.25f}));
    ASSERT_EQ(phrase->m_phrase_pos.size(), 2u);
    EXPECT_TRUE(positionsEqual(phrase->m_phrase_pos[1], Score_pos(2, 1, 8)));
    EXPECT_EQ(phrase->m_place_index, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FLOAT_EQ(phrase->m_start_amount, 0.125f);
    EXPECT_FLOAT_EQ(phrase->m_end_amount, 0.75f);

    // Saving the loaded system again covers members with no check of their own, such as the
    // phrase's start. A member that was written but not read back would now be written with its
    // default and change the bytes. The checks by member are still needed for one that both
    // directions leave out.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);
}

// With the tie as the last connector, its own members are the final 22 bytes: 2 + 1 + 4 + 4 + 2 +
// 2 + 7. The side flag m_conn_above is not among them, and the head number 1001 appears as E9 03.
// Adding, moving or resizing a member changes this layout and breaks the comparison.
TEST_F(TieArchive, TheTiesMembersFollowItsBaseInOrder)
{
    Score_system system;
    system.m_connectors.push_back(sampleTie());
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // pitch (2), voice (1), start and end objnums (4 each), start and end
    // heads (2 each), then the seven flags.
    const std::uint8_t tail[] = {0xF4, 0xFF, 2,    101,  0, 0, 0, 102, 0, 0, 0,
                                 0xE9, 0x03, 0xEA, 0x03, 0, 1, 0, 1,   1, 0, 1};
    // Without this check a short archive would make the subtraction below point before the buffer.
    ASSERT_GE(bytes.size(), sizeof tail);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, tail, sizeof tail), 0);
}

TEST_F(TieArchive, ACutArchiveFailsWithAnError)
{
    const Bytes bytes = savedSystem();
    // The cuts land in different places. One byte less breaks the last amount, and nine less
    // leaves out both amounts and one byte of the last place index. Thirty less goes beyond the 24
    // bytes of index vector (8 + 2 * 4) and amounts (8), and half the size ends far earlier.
    for (const std::size_t cut : {bytes.size() - 1, bytes.size() - 9, bytes.size() - 30, bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        Score_system loaded;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes.data(), cut), loaded, error));
        EXPECT_FALSE(error.empty());
    }
}

// Patches the element count inside a valid archive, so that nothing but the count is wrong. One
// index keeps the offset easy to work out.
TEST_F(TieArchive, AHugePlaceCountIsRefusedBeforeAllocating)
{
    Score_system system;
    auto phrase = std::make_unique<Score_con_phrase>();
    phrase->m_place_index = {7};
    phrase->m_start_amount = 0.5f;
    phrase->m_end_amount = 0.5f;
    system.m_connectors.push_back(std::move(phrase));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The index vector: its 8-byte count, one int32, then the two amounts.
    const std::size_t count_at = bytes.size() - 8 - 4 - 8;
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data() + count_at, sizeof count);
    // Reading back the 1 proves that the offset, 20 bytes before the end, really hits the count.
    // If the layout changes, the test stops here instead of corrupting some other member.
    ASSERT_EQ(count, 1u);
    Bytes bad = bytes;
    // 2^60 elements of four bytes would need 2^62 bytes, far more than the few that follow, so the
    // load has to fail on the count itself.
    count = std::uint64_t{1} << 60;
    std::memcpy(bad.data() + count_at, &count, sizeof count);
    Score_system loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bad), loaded, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
