// The archived forms of tuplets and barlines: each round-trips as a
// polymorphic pointer of a system's connector list, its members follow its
// base in their stored order, and a cut archive fails with an error.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_connectors_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Registration runs once for the suite, before the first test. The tests store connectors through
// Score_connector pointers, so the archive has to know the concrete classes by the time a test
// saves or loads.
class TupletArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

// Gives the stored members values that can be told apart from their neighbours, so a swapped or
// skipped member shows up. m_is_cues is left alone: the tests expect it to be false between two
// flags that are true, so a shift by one flag is caught. The floats are exact in binary, for
// example 12.5 and -1.25.
std::unique_ptr<Score_con_tuplet> sampleTuplet()
{
    auto tuplet = std::make_unique<Score_con_tuplet>();
    tuplet->m_score_objnum = 41;
    tuplet->m_conn_above = true;
    tuplet->m_voice = 2;
    tuplet->m_show_bracket = true;
    tuplet->m_bracketing_type = kTupletBracketOn;
    tuplet->m_show_ratio = true;
    tuplet->m_tuplet_side = 2;
    tuplet->m_tuplet_fits = 5;
    tuplet->m_tuplet_into = 4;
    tuplet->m_tuplet_text = ustring(u"5:4");
    tuplet->m_text_width = 12.5f;
    tuplet->m_text_height = 4.25f;
    tuplet->m_start_pos = 3.5f;
    tuplet->m_end_pos = -1.25f;
    // The two adjustments and the flags after them are rebuilt byte by byte in the test of the
    // last members, so a change to these values has to be repeated there.
    tuplet->m_adjust_y0 = 0.75f;
    tuplet->m_adjust_y1 = 1.5f;
    tuplet->m_incomplete_tuplet = true;
    tuplet->m_is_tacet = true;
    return tuplet;
}

// Sets only some of the flags. The round trip checks the others as false, which catches a flag
// that takes the value of its neighbour.
std::unique_ptr<Score_con_barline> sampleBarline()
{
    auto barline = std::make_unique<Score_con_barline>();
    barline->m_score_objnum = 42;
    barline->m_frame_idx = 3;
    barline->m_marker = 17;
    barline->m_repeat_end = true;
    barline->m_repeat_shared = true;
    barline->m_after_header = true;
    barline->m_repeat_text = ustring(u"3");
    return barline;
}

// Takes ownership of one or two connectors, puts them into a new system in argument order and
// returns its archive. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value; after a failed save the caller goes on with whatever bytes there are.
Bytes saved(std::unique_ptr<Score_connector> first, std::unique_ptr<Score_connector> second = nullptr)
{
    Score_system system;
    system.m_connectors.push_back(std::move(first));
    // A null second means a list of one connector, not a list with a null entry.
    if (second)
        system.m_connectors.push_back(std::move(second));
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    return bytes;
}

TEST_F(TupletArchive, RoundTripsAsPolymorphicPointers)
{
    const Bytes bytes = saved(sampleTuplet(), sampleBarline());
    Score_system loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 2u);

    // The list holds base pointers, so the cast succeeds only if loading made an object of the
    // concrete class again. The ASSERT after it stops the test before a null pointer is read.
    const auto* tuplet = dynamic_cast<const Score_con_tuplet*>(loaded.m_connectors[0].get());
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->m_score_objnum, 41);
    EXPECT_TRUE(tuplet->m_conn_above);
    EXPECT_EQ(tuplet->m_voice, 2);
    EXPECT_TRUE(tuplet->m_show_bracket);
    EXPECT_EQ(tuplet->m_bracketing_type, kTupletBracketOn);
    EXPECT_TRUE(tuplet->m_show_ratio);
    EXPECT_EQ(tuplet->m_tuplet_side, 2);
    EXPECT_EQ(tuplet->m_tuplet_fits, 5);
    EXPECT_EQ(tuplet->m_tuplet_into, 4);
    EXPECT_EQ(tuplet->m_tuplet_text, ustring(u"5:4"));
    EXPECT_FLOAT_EQ(tuplet->m_text_width, 12.5f);
    EXPECT_FLOAT_EQ(tuplet->m_text_height, 4.25f);
    EXPECT_FLOAT_EQ(tuplet->m_start_pos, 3.5f);
    EXPECT_FLOAT_EQ(tuplet->m_end_pos, -1.25f);
    EXPECT_FLOAT_EQ(tuplet->m_adjust_y0, 0.75f);
    EXPECT_FLOAT_EQ(tuplet->m_adjust_y1, 1.5f);
    EXPECT_TRUE(tuplet->m_incomplete_tuplet);
    EXPECT_FALSE(tuplet->m_is_cues);
    EXPECT_TRUE(tuplet->m_is_tacet);

    const auto* barline = dynamic_cast<const Score_con_barline*>(loaded.m_connectors[1].get());
    ASSERT_NE(barline, nullptr);
    EXPECT_EQ(barline->m_score_objnum, 42);
    EXPECT_EQ(barline->m_frame_idx, 3u);
    EXPECT_EQ(barline->m_marker, 17);
    EXPECT_FALSE(barline->m_single_bar);
    EXPECT_TRUE(barline->m_repeat_end);
    EXPECT_FALSE(barline->m_repeat_start);
    EXPECT_TRUE(barline->m_repeat_shared);
    EXPECT_FALSE(barline->m_doublebar);
    EXPECT_FALSE(barline->m_finalbar);
    EXPECT_FALSE(barline->m_dashedbar);
    EXPECT_TRUE(barline->m_after_header);
    EXPECT_EQ(barline->m_repeat_text, ustring(u"3"));

    // Saving the loaded system again has to give the same bytes. This also covers stored values
    // that have no expectation above, such as those of the system itself.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes);
}

// Works because the system holds a single connector: the archive then ends with that tuplet's own
// last members. Anything stored after them, by the tuplet or by the system, makes the comparison
// fail.
TEST_F(TupletArchive, TheTupletsLastMembersAreItsAdjustmentsAndFlags)
{
    const Bytes bytes = saved(sampleTuplet());
    // The two adjustments, then incomplete, cues and tacet, one byte each.
    Bytes tail(11);
    // Two floats of four bytes and three flags of one byte make the 11 bytes of the tail. The
    // floats are copied in the machine's own byte order; on a little-endian machine 0.75f becomes
    // 00 00 40 3F.
    const float adjust[] = {0.75f, 1.5f};
    std::memcpy(tail.data(), adjust, sizeof adjust);
    tail[8] = 1;
    tail[9] = 0;
    tail[10] = 1;
    // Without this check, a shorter archive would put the start of the comparison before the
    // beginning of the buffer.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(TupletArchive, TheBarlinesFlagsComeInTheirOrderBeforeItsText)
{
    // The values are chosen for their byte patterns. 0x01020304 has four different bytes and is
    // expected lowest byte first as 4, 3, 2, 1; -2 becomes FE FF FF FF. The three flags set here
    // are expected as the first, fifth and eighth of the flag bytes.
    auto barline = std::make_unique<Score_con_barline>();
    barline->m_frame_idx = 0x01020304;
    barline->m_marker = -2;
    barline->m_single_bar = true;
    barline->m_doublebar = true;
    barline->m_after_header = true;
    const Bytes bytes = saved(std::move(barline));
    // frame index, marker, the eight flags, then the empty text.
    const std::uint8_t head[] = {4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 1};
    // The pattern is searched for, not read at a fixed offset, so the test does not depend on how
    // many bytes the system and the base class store ahead of it.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head));
    ASSERT_NE(at, bytes.end());
    // Strictly greater: even an empty text has to leave at least one byte after the flags.
    EXPECT_GT(bytes.end() - at, static_cast<std::ptrdiff_t>(sizeof head));
}

// Loading has to report failure and also fill in the error text, wherever the archive ends too
// early.
TEST_F(TupletArchive, ACutArchiveFailsWithAnError)
{
    const Bytes bytes = saved(sampleTuplet(), sampleBarline());
    // The cuts run from a single missing byte to half the archive. The sizes are unsigned, so the
    // sample has to stay longer than 40 bytes, or the subtraction would wrap round to a huge
    // length.
    for (const std::size_t cut : {bytes.size() - 1, bytes.size() - 12, bytes.size() - 40, bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        // A new system and a new error string for each cut, so an error text left by one cut
        // cannot satisfy the check of the next.
        Score_system loaded;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes.data(), cut), loaded, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
