// Region markings in layout archives: a Score_con_stretchmarks held by a
// system comes back as its class, its base part first, then its side and
// adjustment; the members that are not archived return to their defaults.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_con_stretchmarks.h"
#include "score/layout/score_system.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class StretchmarksArchive : public testing::Test {
protected:
    static void SetUpTestSuite() { registerArchiveBaseClasses(); }
};

TEST_F(StretchmarksArchive, RoundTripsAsAPolymorphicPointer)
{
    auto marks = std::make_unique<Score_con_stretchmarks>();
    marks->m_part_id = 12;
    marks->m_staff_num = 2;
    marks->m_score_objnum = 401;
    marks->m_conn_above = true;
    marks->m_staff_idx = 1;
    marks->m_start = Score_connector::Pos{3, 1, 2, Score_pos(8, 1, 4, 0)};
    marks->m_end = Score_connector::Pos{Score_connector::Pos::kNoFrame, 0, 0, Score_pos(11, kMeasureEndCount, 1)};
    marks->m_object_level = 6150;
    marks->m_object_revealed = true;
    marks->m_pair_start = Score_pos(8, 1, 4);
    marks->m_pair_end = Score_pos(14, 0, 1);
    marks->m_staff_side = 3;
    marks->m_adjust_y = -2.25f;
    marks->m_draw_flag = 0;
    marks->m_has_staff_distance = true;
    marks->m_staff_distance = 4.0f;
    marks->m_horizontal_offset = 1.0f;
    Score_system system;
    system.m_connectors.push_back(std::move(marks));

    const Bytes bytes = saved(system);
    // The system's connector vector is its last member: the class's own
    // members end the archive.
    std::int32_t side = 0;
    float adjust = 0.0f;
    ASSERT_GE(bytes.size(), 8u);
    std::memcpy(&side, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&adjust, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(side, 3);
    EXPECT_FLOAT_EQ(adjust, -2.25f);

    Score_system loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    const auto* back = dynamic_cast<const Score_con_stretchmarks*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_part_id, 12);
    EXPECT_EQ(back->m_staff_num, 2);
    EXPECT_EQ(back->m_score_objnum, 401);
    EXPECT_TRUE(back->m_conn_above);
    EXPECT_EQ(back->m_staff_idx, 1);
    EXPECT_EQ(back->m_start.cp_nframe, 3);
    EXPECT_EQ(back->m_start.cp_nobj, 2);
    EXPECT_EQ(back->m_end.cp_nframe, Score_connector::Pos::kNoFrame);
    EXPECT_EQ(back->m_end.cp_pos.m_count, kMeasureEndCount);
    EXPECT_EQ(back->m_object_level, 6150);
    EXPECT_TRUE(back->m_object_revealed);
    EXPECT_EQ(back->m_pair_end.m_marker, 14u);
    EXPECT_EQ(back->m_staff_side, 3);
    EXPECT_FLOAT_EQ(back->m_adjust_y, -2.25f);
    EXPECT_EQ(back->m_draw_flag, 1);
    EXPECT_FALSE(back->m_has_staff_distance);
    EXPECT_FLOAT_EQ(back->m_staff_distance, 0.0f);
    EXPECT_FLOAT_EQ(back->m_horizontal_offset, 0.0f);
    EXPECT_EQ(saved(loaded), bytes);
}

// The staff index is a byte in the record, 255 for none: an index from 255
// on (a system of many parts) is saved as none and read back as none, the
// record as long as any other.
TEST_F(StretchmarksArchive, StaffIndexPastAByteIsSavedAsNone)
{
    const auto savedWith = [](std::uint16_t staff_idx) {
        auto marks = std::make_unique<Score_con_stretchmarks>();
        marks->m_staff_idx = staff_idx;
        Score_system system;
        system.m_connectors.push_back(std::move(marks));
        return saved(system);
    };
    const std::size_t length = savedWith(1).size();
    struct Case {
        std::uint16_t index;
        std::uint16_t back;
    };
    for (const Case& c :
         {Case{0, 0}, Case{254, 254}, Case{255, Score_connector::kNoStaff}, Case{300, Score_connector::kNoStaff},
          Case{Score_connector::kNoStaff, Score_connector::kNoStaff}}) {
        const Bytes bytes = savedWith(c.index);
        EXPECT_EQ(bytes.size(), length) << c.index;
        Score_system loaded;
        std::string error;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_connectors.size(), 1u);
        EXPECT_EQ(loaded.m_connectors[0]->m_staff_idx, c.back) << c.index;
    }
}

TEST_F(StretchmarksArchive, TruncatedMembersFailTheLoad)
{
    Score_system system;
    system.m_connectors.push_back(std::make_unique<Score_con_stretchmarks>());
    Bytes bytes = saved(system);
    bytes.resize(bytes.size() - 3);
    Score_system loaded;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
