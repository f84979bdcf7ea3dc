// The archived forms of the cresc./dim., octave and trill lines, each held
// by a system as a polymorphic connector pointer.
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_trill.h"

#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_system.h"
#include "score_obj/score_connectors_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Saves connector lines inside a Score_system, loads them into a fresh one and checks both the
// restored members and the last bytes of the archive. The suite registers the archive classes
// first, then each round-trip test fills the shared stretchmark members and its own class's
// members, hands the line to roundTrip and casts the loaded pointer back to the concrete type. The
// byte checks pin the order of the trailing members, which a round trip alone would not notice if
// saving and loading changed together. A shortened archive has to fail with a message.
class LinesArchive : public testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test, so the registrations are in place
    // before anything is saved or loaded through a base pointer.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }

    // Saves a system holding line, loads it back and checks that saving the
    // loaded system gives the same bytes.
    static std::unique_ptr<Score_system> roundTrip(std::unique_ptr<Score_connector> line, Bytes& bytes)
    {
        // The system takes over the line, so a caller has to keep the values it wants to compare,
        // not the pointer it passed in.
        Score_system system;
        system.m_connectors.push_back(std::move(line));
        std::string error;
        // EXPECT is used because the ASSERT macros return void and cannot stand in a function with
        // a result. A failure is recorded and the run goes on, so the returned system is never
        // null but may be incompletely loaded.
        EXPECT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
        auto loaded = std::make_unique<Score_system>();
        EXPECT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), *loaded, error)) << error;
        Bytes again;
        EXPECT_TRUE(saveArchiveRecord(*loaded, again, error)) << error;
        EXPECT_EQ(again, bytes);
        return loaded;
    }
};

// Gives the shared members values that differ from one another, so that a swapped or skipped
// member shows up in expectStretchmarks. The last three are set on purpose although they are not
// archived.
void fillStretchmarks(Score_con_stretchmarks& line)
{
    line.m_score_objnum = 77;
    line.m_start = Score_connector::Pos{1, 0, 2, Score_pos(11, 1, 4)};
    line.m_pair_end = Score_pos(14, 3, 8);
    line.m_staff_side = 3;
    line.m_adjust_y = -1.25f;
    // Not archived.
    line.m_has_staff_distance = true;
    line.m_staff_distance = 4.0f;
    line.m_horizontal_offset = 0.5f;
}

// The counterpart of fillStretchmarks: archived members come back as set, while the distance flag,
// the distance and the horizontal offset read false and 0, which shows that their 4 and 0.5 were
// not carried over.
void expectStretchmarks(const Score_con_stretchmarks& line)
{
    EXPECT_EQ(line.m_score_objnum, 77);
    EXPECT_EQ(line.m_start.cp_nobj, 2);
    EXPECT_EQ(line.m_start.cp_pos.m_count, 1u);
    EXPECT_EQ(line.m_pair_end.m_marker, 14u);
    EXPECT_EQ(line.m_staff_side, 3);
    EXPECT_FLOAT_EQ(line.m_adjust_y, -1.25f);
    EXPECT_FALSE(line.m_has_staff_distance);
    EXPECT_FLOAT_EQ(line.m_staff_distance, 0.0f);
    EXPECT_FLOAT_EQ(line.m_horizontal_offset, 0.0f);
}

TEST_F(LinesArchive, CresdimRoundTripsWithItsTextAndBounds)
{
    auto line = std::make_unique<Score_con_cresdim>();
    fillStretchmarks(*line);
    line->m_hairpin_dir = 2;
    line->m_text = u"dim.";
    line->m_text_bounds = TBounds{0.5f, 20.0f, 6.0f, 1.5f};
    line->m_style_id = 13;
    line->m_dragoff_start = 1.5f;
    line->m_dragoff_end = -2.5f;
    // Only the start flag is set; the end flag keeps its default, so the two bytes 1 and 0 also
    // tell the order of the flags.
    line->m_drag_bling_start = true;
    Bytes bytes;
    const auto loaded = roundTrip(std::move(line), bytes);
    // The class ends the archive: the two drag offsets, then the two flags.
    const float offsets[] = {1.5f, -2.5f};
    // The expected tail is 10 bytes: two floats of 4 bytes, copied as they lie in memory, then one
    // byte for each flag.
    Bytes tail(sizeof offsets);
    std::memcpy(tail.data(), offsets, sizeof offsets);
    tail.push_back(1);
    tail.push_back(0);
    // Stepping back from the end by more than the size would be undefined, so the length has to be
    // asserted before the comparison.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

    ASSERT_EQ(loaded->m_connectors.size(), 1u);
    // The cast gives null unless the loaded object really is of this class, so it tests that the
    // archive kept the dynamic type.
    const auto* back = dynamic_cast<const Score_con_cresdim*>(loaded->m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    expectStretchmarks(*back);
    EXPECT_EQ(back->m_hairpin_dir, 2);
    EXPECT_EQ(back->m_text, ustring(u"dim."));
    EXPECT_FLOAT_EQ(back->m_text_bounds.left, 0.5f);
    EXPECT_FLOAT_EQ(back->m_text_bounds.right, 20.0f);
    EXPECT_FLOAT_EQ(back->m_text_bounds.above, 6.0f);
    EXPECT_FLOAT_EQ(back->m_text_bounds.below, 1.5f);
    EXPECT_EQ(back->m_style_id, 13);
    EXPECT_FLOAT_EQ(back->m_dragoff_start, 1.5f);
    EXPECT_FLOAT_EQ(back->m_dragoff_end, -2.5f);
    EXPECT_TRUE(back->m_drag_bling_start);
    EXPECT_FALSE(back->m_drag_bling_end);
}

TEST_F(LinesArchive, OctaveAndTrillRoundTripWithTheirCodes)
{
    struct Case {
        const char* shows;
        bool trill;
        // The class's own int32 members that end the archive.
        std::vector<std::int32_t> tail;
    };
    const Case cases[] = {
        {"an octave line: its type, then its glyph", false, {kOctaveType15mb, 157}},
        {"a trill line: its accidental", true, {kOrnamentAccidentalFlat}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        std::unique_ptr<Score_con_stretchmarks> line;
        // The members of the derived class are set before the pointer is moved into the base
        // pointer, through which they can no longer be reached without a cast.
        if (c.trill) {
            auto trill = std::make_unique<Score_con_trill>();
            trill->m_accidental = c.tail[0];
            line = std::move(trill);
        } else {
            auto octave = std::make_unique<Score_con_octave>();
            octave->m_octave_type = c.tail[0];
            octave->m_glyph_id = c.tail[1];
            line = std::move(octave);
        }
        fillStretchmarks(*line);
        Bytes bytes;
        const auto loaded = roundTrip(std::move(line), bytes);
        // One int32 for each entry: 8 bytes for the octave line's type and glyph, 4 for the
        // trill's accidental.
        Bytes tail(c.tail.size() * sizeof(std::int32_t));
        std::memcpy(tail.data(), c.tail.data(), tail.size());
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

        ASSERT_EQ(loaded->m_connectors.size(), 1u);
        const auto* back = dynamic_cast<const Score_con_stretchmarks*>(loaded->m_connectors[0].get());
        ASSERT_NE(back, nullptr);
        expectStretchmarks(*back);
        if (c.trill) {
            const auto* trill = dynamic_cast<const Score_con_trill*>(back);
            ASSERT_NE(trill, nullptr);
            EXPECT_EQ(trill->m_accidental, c.tail[0]);
        } else {
            const auto* octave = dynamic_cast<const Score_con_octave*>(back);
            ASSERT_NE(octave, nullptr);
            EXPECT_EQ(octave->m_octave_type, c.tail[0]);
            EXPECT_EQ(octave->m_glyph_id, c.tail[1]);
        }
    }
}

TEST_F(LinesArchive, ATruncatedArchiveIsAnError)
{
    auto line = std::make_unique<Score_con_cresdim>();
    line->m_text = u"cresc.";
    Score_system system;
    system.m_connectors.push_back(std::move(line));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The archive ends with two floats and two one-byte flags, so cutting 3 bytes removes both
    // flags and the last byte of the second offset. The loader runs out of data inside a value.
    bytes.resize(bytes.size() - 3);
    Score_system loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
