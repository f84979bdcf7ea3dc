// Dynamics and expressions in layout archives: each comes back from a box as
// itself with its own members, and saving it again gives the same bytes.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_expression.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Registration runs once, before the first test of the suite, with the base classes ahead of the
// score objects. Loading a box needs it to rebuild each object as its own class.
class DynamicArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

// Saves the object in a temporary box and loads the bytes into the caller's box. The returned
// reference points into that box, which must therefore outlive it. The bytes are handed back so
// that the caller can save the loaded box again and compare.
const Score_object& roundTrip(Score_box& loaded, std::unique_ptr<Score_object> object, Bytes& bytes)
{
    Score_box box;
    box.m_objects.push_back(std::move(object));
    bytes = saved(box);
    std::string error;
    EXPECT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    EXPECT_EQ(loaded.m_objects.size(), 1u);
    // at() throws when the load produced no object, where plain indexing would read past the end.
    return *loaded.m_objects.at(0);
}

}  // namespace

TEST_F(DynamicArchive, DynamicKeepsTweakAndPositionButNotItsGroup)
{
    auto dynamic = std::make_unique<Score_obj_dynamic>();
    dynamic->m_score_objnum = 9;
    dynamic->m_glyph_id = 101;
    dynamic->m_staff_dis = -4.5f;
    dynamic->m_tweak_text = u"+0.25";
    dynamic->m_tweak_bounds = TBounds{0.0f, 40.0f, 8.0f, -1.0f};
    dynamic->m_mid_space = 1.25f;
    dynamic->m_score_pos = Score_pos(3, 5, 8, 0);
    // Set to a non-zero value so that the 0 found after loading proves the group is not restored.
    // The last check agrees: the group is 4 in the first save and 0 in the second, yet the bytes
    // are equal.
    dynamic->m_lineup_group = 4;

    Score_box loaded;
    Bytes bytes;
    const Score_object& back = roundTrip(loaded, std::move(dynamic), bytes);
    // typeid compares the exact class, and ASSERT leaves the test on a mismatch, so the
    // static_cast below is never reached with another type.
    ASSERT_EQ(typeid(back), typeid(Score_obj_dynamic));
    const auto& d = static_cast<const Score_obj_dynamic&>(back);
    EXPECT_EQ(d.m_score_objnum, 9);
    EXPECT_EQ(d.m_glyph_id, 101);
    EXPECT_EQ(d.m_staff_dis, -4.5f);
    EXPECT_EQ(d.m_tweak_text, u"+0.25");
    EXPECT_EQ(d.m_tweak_bounds.right, 40.0f);
    EXPECT_EQ(d.m_tweak_bounds.below, -1.0f);
    EXPECT_EQ(d.m_mid_space, 1.25f);
    EXPECT_EQ(d.m_score_pos.m_marker, 3u);
    EXPECT_EQ(d.m_score_pos.m_count, 5u);
    EXPECT_EQ(d.m_score_pos.m_divis, 8u);
    EXPECT_EQ(d.m_lineup_group, 0u) << "set again by the system layout";
    EXPECT_EQ(saved(loaded), bytes);
}

TEST_F(DynamicArchive, ExpressionKeepsItsText)
{
    auto expression = std::make_unique<Score_obj_expression>();
    expression->m_score_objnum = 14;
    expression->m_text = u"espress.";
    // Expression and base class each have a member called m_text, and the derived one hides the
    // base one, hence the qualified name. Two different strings show that both are stored and do
    // not overwrite each other.
    expression->Score_obj_basic::m_text = u"laid out";
    expression->m_object_level = 5025;

    Score_box loaded;
    Bytes bytes;
    const Score_object& back = roundTrip(loaded, std::move(expression), bytes);
    ASSERT_EQ(typeid(back), typeid(Score_obj_expression));
    const auto& e = static_cast<const Score_obj_expression&>(back);
    EXPECT_EQ(e.m_score_objnum, 14);
    EXPECT_EQ(e.m_text, u"espress.");
    EXPECT_EQ(e.Score_obj_basic::m_text, u"laid out");
    EXPECT_EQ(e.m_object_level, 5025);
    EXPECT_EQ(saved(loaded), bytes);
}
