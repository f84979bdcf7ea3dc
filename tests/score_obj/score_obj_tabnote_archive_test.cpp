// Tablature notes in layout archives: a box holding one comes back member
// by member (the voice, not archived, as 1), the last member closes the
// archive, and a cut archive fails without touching the box.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/tabnote_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using tabnote_test::Tab_bench;

class TabnoteArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }

    // A processed chord with an artificial harmonic, a ghost note and two
    // flags, every flag of the object set to a value other than its default.
    std::unique_ptr<Score_obj_tabnote> sample()
    {
        Score_rhythm_item& item =
            bench.addChord(4, 3, 64, {{3, 2, 0, true, true}, {3, 14, 5}, {1, 0, 0, false, false, false, true}});
        item.m_voice = 2;
        item.m_stem_code = kStemUpperVoice;
        auto tabnote = bench.process(item);
        tabnote->m_score_objnum = 77;
        tabnote->m_object_level = 5;
        tabnote->m_object_visible = false;
        tabnote->m_voice = 2;
        tabnote->m_is_beamed = true;
        tabnote->m_tied_forw = true;
        tabnote->m_all_tied_back = true;
        tabnote->m_over_timesig = true;
        tabnote->m_tuplet_status = 4;
        tabnote->m_needs_circle = true;
        tabnote->m_items.front().m_tied_forw = true;
        return tabnote;
    }

    static Bytes saved(const Score_box& box)
    {
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(saveArchiveRecord(box, bytes, error)) << error;
        return bytes;
    }

    Tab_bench bench;
};

bool contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

}  // namespace

TEST_F(TabnoteArchive, MembersKeepTheirOrderAndWidths)
{
    Score_box box;
    box.m_objects.push_back(sample());
    const Bytes bytes = saved(box);
    const auto& expected = static_cast<const Score_obj_tabnote&>(*box.m_objects.front());

    // Two counts and eight flags in single bytes, the width, the tuplet
    // status in four bytes, the attachment count, then the item vector's
    // 8-byte count and 4-byte item version.
    const Bytes head = le({{expected.m_nflags, 1},
                           {expected.m_ndots, 1},
                           {expected.m_has_stem, 1},
                           {expected.m_is_beamed, 1},
                           {expected.m_is_grace, 1},
                           {expected.m_tied_back, 1},
                           {expected.m_tied_forw, 1},
                           {expected.m_all_tied_back, 1},
                           {expected.m_stem_up, 1},
                           {expected.m_over_timesig, 1},
                           {floatBits(expected.m_bounds_width), 4},
                           {static_cast<std::uint32_t>(expected.m_tuplet_status), 4},
                           {expected.m_items_with_pitch_attachments, 1},
                           {expected.m_items.size(), 8},
                           {0, 4}});
    EXPECT_TRUE(contains(bytes, head));

    // An item after its text: two floats, the objsub in two bytes, the glyph
    // in four, six single bytes, the shift, the ghost byte.
    const TTabnote_item& item = expected.m_items[1];
    const Bytes item_tail = le({{floatBits(item.m_digits_width), 4},
                                {floatBits(item.m_staff_pos), 4},
                                {static_cast<std::uint16_t>(item.m_objsub), 2},
                                {static_cast<std::uint32_t>(item.m_glyph_id), 4},
                                {item.m_note_symbol, 1},
                                {item.m_tied_back, 1},
                                {item.m_tied_forw, 1},
                                {item.m_has_pitch_attachment, 1},
                                {item.m_harmonic, 1},
                                {item.m_artificial_harmonic, 1},
                                {floatBits(item.m_right_shift), 4},
                                {item.m_is_ghost, 1}});
    EXPECT_TRUE(contains(bytes, item_tail));
}

TEST_F(TabnoteArchive, BoxWithATabnoteRoundTrips)
{
    const auto original = sample();
    ASSERT_EQ(original->m_items.size(), 5u) << "three notes and two flag items";
    ASSERT_TRUE(original->m_items[1].m_artificial_harmonic);
    ASSERT_EQ(original->m_ndots, 1);
    Score_box box;
    box.m_objects.emplace_back(original->clone());
    const Bytes bytes = saved(box);

    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    const auto* tabnote = dynamic_cast<const Score_obj_tabnote*>(loaded.m_objects[0].get());
    ASSERT_NE(tabnote, nullptr) << "comes back as a tablature note";

    EXPECT_EQ(tabnote->m_score_objnum, 77);
    EXPECT_EQ(tabnote->m_rh_count, original->m_rh_count);
    EXPECT_EQ(tabnote->m_object_level, 5);
    EXPECT_FALSE(tabnote->m_object_visible);
    EXPECT_EQ(tabnote->m_nflags, original->m_nflags);
    EXPECT_EQ(tabnote->m_ndots, original->m_ndots);
    EXPECT_EQ(tabnote->m_has_stem, original->m_has_stem);
    EXPECT_EQ(tabnote->m_is_beamed, original->m_is_beamed);
    EXPECT_EQ(tabnote->m_is_grace, original->m_is_grace);
    EXPECT_EQ(tabnote->m_tied_back, original->m_tied_back);
    EXPECT_EQ(tabnote->m_tied_forw, original->m_tied_forw);
    EXPECT_EQ(tabnote->m_all_tied_back, original->m_all_tied_back);
    EXPECT_EQ(tabnote->m_stem_up, original->m_stem_up);
    EXPECT_EQ(tabnote->m_over_timesig, original->m_over_timesig);
    EXPECT_EQ(tabnote->m_bounds_width, original->m_bounds_width);
    EXPECT_EQ(tabnote->m_tuplet_status, original->m_tuplet_status);
    EXPECT_EQ(tabnote->m_items_with_pitch_attachments, original->m_items_with_pitch_attachments);
    EXPECT_EQ(tabnote->m_needs_circle, original->m_needs_circle);
    EXPECT_EQ(tabnote->m_items, original->m_items) << "every item member";
    EXPECT_EQ(tabnote->m_voice, 1) << "the voice is not archived";

    EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 1) << "the circle flag is the last member";
}

TEST_F(TabnoteArchive, CutArchiveFailsAndLeavesTheBox)
{
    Score_box box;
    box.m_objects.push_back(sample());
    const Bytes good = saved(box);
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        Score_box target;
        target.m_width = 42.0f;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), target, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(target.m_width, 42.0f);
        EXPECT_TRUE(target.m_objects.empty());
    }
}
