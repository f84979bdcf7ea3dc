// Tempo, swing and cursor text objects in layout archives: each comes back
// from a box as its own class with its members, saving it again gives the
// same bytes, the tempo's members follow the text-like base in their order,
// and a cut archive fails cleanly.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_basic_cursor.h"
#include "score_obj/score_obj_swing.h"
#include "score_obj/score_obj_tempo.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// The loader can create an object from an archive after its class has been registered. GoogleTest
// runs SetUpTestSuite once before the first test of the suite, so the tests share one
// registration.
class TempoArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

// Gives the members shared by the three classes known values. The round trip test repeats several
// of them as literals, so a change here needs the same change there. The text has a letter outside
// ASCII, so its encoding is tested as well.
void fillBase(Score_obj_basic& o)
{
    o.m_score_objnum = 17;
    o.m_rh_count = 8;
    o.m_object_level = 8130;
    o.m_text = u"Allegro \u00e8 vivace";
    o.m_staff_dis = 6.5f;
    o.m_render_bounds = TBounds{0.0f, 56.0f, 8.0f, -1.0f};
    o.m_fixed_staff_dis = true;
}

// The three switches alternate between true and false, so exchanging two neighbours in the archive
// shows up in the byte test. That test also repeats the mid space of 8.
std::unique_ptr<Score_obj_tempo> filledTempo()
{
    auto tempo = std::make_unique<Score_obj_tempo>();
    fillBase(*tempo);
    tempo->m_bpm_text = u"(D@=60)";
    tempo->m_bpm_bounds = TBounds{0.5f, 40.0f, 9.0f, -2.0f};
    tempo->m_abbr_text = u"121";
    tempo->m_abbr_bounds = TBounds{0.0f, 24.0f, 8.0f, 0.0f};
    tempo->m_mid_space = 8.0f;
    tempo->m_show_parens = true;
    tempo->m_show_mm = false;
    tempo->m_show_abbr = true;
    return tempo;
}

std::unique_ptr<Score_obj_swing> filledSwing()
{
    auto swing = std::make_unique<Score_obj_swing>();
    fillBase(*swing);
    swing->m_swing_div = 3;
    // 62.5 has an exact binary form, so it can be compared with == and byte by byte.
    swing->m_swing_percent = 62.5f;
    return swing;
}

std::unique_ptr<Score_obj_basic_cursor> filledCursor()
{
    auto cursor = std::make_unique<Score_obj_basic_cursor>();
    fillBase(*cursor);
    return cursor;
}

// Compares exactly and without a tolerance, because a float that is stored and read back must not
// change at all.
void expectSameBounds(const TBounds& a, const TBounds& b)
{
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.above, b.above);
    EXPECT_EQ(a.below, b.below);
}

}  // namespace

TEST_F(TempoArchive, EachClassRoundTripsInABox)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Score_obj_basic>()> make;
    };
    const Case cases[] = {
        {"tempo", [] { return filledTempo(); }},
        {"swing", [] { return filledSwing(); }},
        {"basic cursor", [] { return filledCursor(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Score_obj_basic> made = c.make();
        // The clone has to be taken before the object moves into the box, which leaves made empty.
        const std::unique_ptr<Score_object> original(made->clone());
        Score_box box;
        box.m_objects.push_back(std::move(made));
        const Bytes bytes = saved(box);

        Score_box loaded;
        std::string error;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_objects.size(), 1u);
        const Score_object& back = *loaded.m_objects[0];
        // typeid of a reference gives the class of the object itself, so an object that came back
        // as its base would fail here. The test must stop then: the casts below would return null
        // and their checks would be skipped without notice.
        ASSERT_EQ(typeid(back), typeid(*original)) << "comes back as its own class";
        const auto& basic = dynamic_cast<const Score_obj_basic&>(back);
        EXPECT_EQ(basic.m_score_objnum, 17);
        EXPECT_EQ(basic.m_text, u"Allegro \u00e8 vivace");
        EXPECT_EQ(basic.m_staff_dis, 6.5f);
        EXPECT_TRUE(basic.m_fixed_staff_dis);
        expectSameBounds(basic.m_render_bounds, TBounds{0.0f, 56.0f, 8.0f, -1.0f});
        if (const auto* tempo = dynamic_cast<const Score_obj_tempo*>(&back)) {
            const auto& want = dynamic_cast<const Score_obj_tempo&>(*original);
            EXPECT_EQ(tempo->m_bpm_text, want.m_bpm_text);
            expectSameBounds(tempo->m_bpm_bounds, want.m_bpm_bounds);
            EXPECT_EQ(tempo->m_abbr_text, want.m_abbr_text);
            expectSameBounds(tempo->m_abbr_bounds, want.m_abbr_bounds);
            EXPECT_EQ(tempo->m_mid_space, want.m_mid_space);
            EXPECT_EQ(tempo->m_show_parens, want.m_show_parens);
            EXPECT_EQ(tempo->m_show_mm, want.m_show_mm);
            EXPECT_EQ(tempo->m_show_abbr, want.m_show_abbr);
        }
        if (const auto* swing = dynamic_cast<const Score_obj_swing*>(&back)) {
            EXPECT_EQ(swing->m_swing_div, 3);
            EXPECT_EQ(swing->m_swing_percent, 62.5f);
        }
        // Also covers members without a check of their own above, such as m_rh_count and
        // m_object_level.
        EXPECT_EQ(saved(loaded), bytes) << "saving the loaded box gives the same bytes";
    }
}

// Saving and loading could change their order together and still pass a round trip, while archives
// written earlier would no longer load correctly. The raw bytes at the end are therefore compared
// with a fixed layout.
TEST_F(TempoArchive, MembersFollowTheBaseInTheirOrder)
{
    // The swing's division (4 bytes) and percent (a 4-byte float) end the
    // archive; the tempo's mid space and three flags end its own.
    {
        Score_box box;
        box.m_objects.push_back(filledSwing());
        const Bytes bytes = saved(box);
        const float percent = 62.5f;
        // The division 3 with its lowest byte first, then four places that the copy below fills
        // with the percent.
        Bytes tail = {3, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(tail.data() + 4, &percent, sizeof percent);
        // A shorter archive would put the start of the comparison before its first byte.
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
    }
    {
        Score_box box;
        box.m_objects.push_back(filledTempo());
        const Bytes bytes = saved(box);
        const float mid_space = 8.0f;
        // Four places for the mid space, then one byte each for parentheses, mm and abbreviation:
        // 1, 0, 1 as filledTempo sets them.
        Bytes tail = {0, 0, 0, 0, 1, 0, 1};
        std::memcpy(tail.data(), &mid_space, sizeof mid_space);
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
    }
}

// Tries each length from 0 up to one byte short of the whole archive; the full length is left out
// because it loads.
TEST_F(TempoArchive, CutArchiveOfATempoFailsCleanly)
{
    Score_box box;
    box.m_objects.push_back(filledTempo());
    const Bytes good = saved(box);
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        // A new target for each length, so an object found in it can come from this load alone. A
        // failed load must leave none behind, not even a partly read one.
        Score_box target;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), target, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(target.m_objects.empty());
    }
}
