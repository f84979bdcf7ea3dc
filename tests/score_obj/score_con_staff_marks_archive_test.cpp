// The archived forms of braces, brackets, multi-bar rests, cut marks and
// staff titles, each held by a system as a polymorphic connector pointer;
// clones copy the same members.
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_mbar_rest.h"
#include "score_obj/score_con_title.h"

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

// Builds marks with fixed member values, sends them through save and load or through clone(), and
// compares what comes out. The builders brace(), rest() and title() pair with expectBrace(),
// expectRest() and expectTitle(), so a value changed in one has to change in the other, and also
// in the byte tests that spell out the same numbers. The fixture registers the archive classes
// before the first save, and its roundTrip() hands back both the loaded system and the bytes,
// which some tests then inspect or damage. The clone test uses no archive and so runs without the
// fixture.
class StaffMarksArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration runs once for the whole suite, not before each test.
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }

    // Saves a system holding the marks, loads it back and checks that saving
    // the loaded system gives the same bytes.
    static std::unique_ptr<Score_system> roundTrip(std::vector<std::unique_ptr<Score_connector>> marks, Bytes& bytes)
    {
        Score_system system;
        // The system takes ownership in the order given, so a mark's place in the list is also its
        // index in the loaded system.
        for (auto& mark : marks)
            system.m_connectors.push_back(std::move(mark));
        std::string error;
        // The EXPECT form is needed because gtest's ASSERT macros return without a value, which a
        // function with a result cannot do. A failed save or load is recorded and the function
        // still runs to its end.
        EXPECT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
        auto loaded = std::make_unique<Score_system>();
        EXPECT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), *loaded, error)) << error;
        Bytes again;
        // Saving a second time also shows a member that loading lost, since its default would then
        // be written in place of the saved value.
        EXPECT_TRUE(saveArchiveRecord(*loaded, again, error)) << error;
        EXPECT_EQ(again, bytes);
        return loaded;
    }
};

// Fetches a mark by index and checks that it came back as the class T. The reference points into
// the system, so the system must outlive it; an index past the end throws from at().
template <class T>
const T& as(const Score_system& system, std::size_t index)
{
    const auto* mark = dynamic_cast<const T*>(system.m_connectors.at(index).get());
    EXPECT_NE(mark, nullptr) << index;
    return *mark;
}

std::unique_ptr<Score_con_brace> brace()
{
    auto b = std::make_unique<Score_con_brace>();
    b->m_brace_frame = 1;
    b->m_first_staff_idx = 2;
    b->m_final_staff_idx = 3;
    // 6.875 is exact in binary floating point, so the byte test can compare its four bytes
    // directly.
    b->m_indent = 6.875f;
    return b;
}

std::unique_ptr<Score_con_mbar_rest> rest()
{
    auto r = std::make_unique<Score_con_mbar_rest>();
    r->m_frame_idx = 4;
    r->m_measure_count = 12;
    // Two ids make the archived vector 8 bytes of count and 2 * 4 bytes of ids. The overrun test
    // works out its offset from this size.
    r->m_measure_count_glyphs = {82, 83};
    r->m_measure_count_text_width = 9.5f;
    return r;
}

std::unique_ptr<Score_con_title> title()
{
    auto t = std::make_unique<Score_con_title>();
    t->m_title_text = u"Klarinette in B";
    t->m_title_glyph = 192;
    t->m_text_align = kTitleAlignRight;
    t->m_text_vert_align = kTitlePlaceBottom;
    t->m_first_staff_idx = 1;
    t->m_final_staff_idx = 2;
    // Four different values in the order left, right, above, below, so that two swapped sides
    // would show.
    t->m_text_bounds = TBounds{0.5f, 42.0f, 7.0f, -2.0f};
    t->m_text_xheight = 3.5f;
    t->m_padding_left = 1.25f;
    t->m_padding_right = 2.5f;
    return t;
}

void expectBrace(const Score_con_brace& b)
{
    EXPECT_EQ(b.m_brace_frame, 1u);
    EXPECT_EQ(b.m_first_staff_idx, 2u);
    EXPECT_EQ(b.m_final_staff_idx, 3u);
    EXPECT_FLOAT_EQ(b.m_indent, 6.875f);
}

void expectRest(const Score_con_mbar_rest& r)
{
    EXPECT_EQ(r.m_frame_idx, 4u);
    EXPECT_EQ(r.m_measure_count, 12);
    EXPECT_EQ(r.m_measure_count_glyphs, (std::vector<std::int32_t>{82, 83}));
    EXPECT_FLOAT_EQ(r.m_measure_count_text_width, 9.5f);
}

// The staff indices are compared as signed numbers here, while those of the brace and the bracket
// are unsigned.
void expectTitle(const Score_con_title& t)
{
    EXPECT_EQ(t.m_title_text, u"Klarinette in B");
    EXPECT_EQ(t.m_title_glyph, 192);
    EXPECT_EQ(t.m_text_align, kTitleAlignRight);
    EXPECT_EQ(t.m_text_vert_align, kTitlePlaceBottom);
    EXPECT_EQ(t.m_first_staff_idx, 1);
    EXPECT_EQ(t.m_final_staff_idx, 2);
    EXPECT_FLOAT_EQ(t.m_text_bounds.left, 0.5f);
    EXPECT_FLOAT_EQ(t.m_text_bounds.right, 42.0f);
    EXPECT_FLOAT_EQ(t.m_text_bounds.above, 7.0f);
    EXPECT_FLOAT_EQ(t.m_text_bounds.below, -2.0f);
    EXPECT_FLOAT_EQ(t.m_text_xheight, 3.5f);
    EXPECT_FLOAT_EQ(t.m_padding_left, 1.25f);
    EXPECT_FLOAT_EQ(t.m_padding_right, 2.5f);
}

TEST_F(StaffMarksArchive, EveryMarkRoundTripsWithItsMembers)
{
    std::vector<std::unique_ptr<Score_connector>> marks;
    marks.push_back(brace());
    auto bracket = std::make_unique<Score_con_bracket>();
    bracket->setStaves(0, 5);
    bracket->m_bracket_frame = 1;
    bracket->m_indent = 1.875f;
    marks.push_back(std::move(bracket));
    marks.push_back(rest());
    auto cut = std::make_unique<Score_con_cut_x>();
    cut->m_cut_frame = 7;
    marks.push_back(std::move(cut));
    marks.push_back(title());
    Bytes bytes;
    const auto loaded = roundTrip(std::move(marks), bytes);
    // This check is fatal because the lines below index the connectors up to 4.
    ASSERT_EQ(loaded->m_connectors.size(), 5u);
    expectBrace(as<Score_con_brace>(*loaded, 0));
    const auto& b = as<Score_con_bracket>(*loaded, 1);
    EXPECT_EQ(b.m_bracket_frame, 1u);
    EXPECT_EQ(b.m_first_staff_idx, 0u);
    EXPECT_EQ(b.m_final_staff_idx, 5u);
    EXPECT_FLOAT_EQ(b.m_indent, 1.875f);
    expectRest(as<Score_con_mbar_rest>(*loaded, 2));
    EXPECT_EQ(as<Score_con_cut_x>(*loaded, 3).m_cut_frame, 7u);
    expectTitle(as<Score_con_title>(*loaded, 4));
}

TEST_F(StaffMarksArchive, BraceMembersEndTheArchiveInDeclarationOrder)
{
    std::vector<std::unique_ptr<Score_connector>> marks;
    marks.push_back(brace());
    Bytes bytes;
    // Only the bytes matter here, so the loaded system is dropped at once.
    roundTrip(std::move(marks), bytes);
    // Frame, first staff, final staff (four bytes each), then the indent.
    const std::uint32_t indices[] = {1, 2, 3};
    const float indent = 6.875f;
    Bytes tail(sizeof indices + sizeof indent);
    std::memcpy(tail.data(), indices, sizeof indices);
    std::memcpy(tail.data() + sizeof indices, &indent, sizeof indent);
    ASSERT_GE(bytes.size(), tail.size());
    // Only the last 3 * 4 + 4 = 16 bytes are compared, so the test does not depend on how long the
    // part before the brace's own members is.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(StaffMarksArchive, RestGlyphsAreACountedVectorBeforeTheWidth)
{
    std::vector<std::unique_ptr<Score_connector>> marks;
    marks.push_back(rest());
    Bytes bytes;
    roundTrip(std::move(marks), bytes);
    // The count (8 bytes), the two glyph ids, then the width.
    const std::uint64_t count = 2;
    const std::int32_t glyphs[] = {82, 83};
    const float width = 9.5f;
    // 8 bytes of count, 8 of ids and 4 of width make a tail of 20 bytes.
    Bytes tail(sizeof count + sizeof glyphs + sizeof width);
    std::memcpy(tail.data(), &count, sizeof count);
    std::memcpy(tail.data() + sizeof count, glyphs, sizeof glyphs);
    std::memcpy(tail.data() + sizeof count + sizeof glyphs, &width, sizeof width);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(StaffMarksArchive, ARestWhoseGlyphCountOverrunsTheFileIsRefused)
{
    std::vector<std::unique_ptr<Score_connector>> marks;
    marks.push_back(rest());
    Bytes bytes;
    roundTrip(std::move(marks), bytes);
    // The glyph count claims far more ids than the bytes that follow.
    const std::size_t count_at = bytes.size() - (8 + 2 * 4 + 4);
    // 2^30 ids of 4 bytes each would need 4 GiB, while only 12 bytes follow the count. The value
    // is 64 bits wide like the one it overwrites, so nothing after it moves.
    const std::uint64_t huge = 1u << 30;
    std::memcpy(bytes.data() + count_at, &huge, sizeof huge);
    Score_system loaded;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

TEST(StaffMarksClone, ClonesCopyEveryMember)
{
    const auto b = brace();
    const std::unique_ptr<Score_connector> brace_copy(b->clone());
    // A cast to a reference throws std::bad_cast when the clone is of another class, so a wrong
    // type cannot slip through to the member checks.
    expectBrace(dynamic_cast<const Score_con_brace&>(*brace_copy));
    const auto r = rest();
    const std::unique_ptr<Score_connector> rest_copy(r->clone());
    expectRest(dynamic_cast<const Score_con_mbar_rest&>(*rest_copy));
    const auto t = title();
    const std::unique_ptr<Score_connector> title_copy(t->clone());
    expectTitle(dynamic_cast<const Score_con_title&>(*title_copy));
    Score_con_cut_x cut;
    cut.m_cut_frame = 3;
    const std::unique_ptr<Score_connector> cut_copy(cut.clone());
    EXPECT_EQ(dynamic_cast<const Score_con_cut_x&>(*cut_copy).m_cut_frame, 3u);
    // The names are read through the base pointer, which shows that the clone kept its own class
    // and not just its members.
    EXPECT_STREQ(cut_copy->typeName(), "cut x");
    EXPECT_STREQ(rest_copy->typeName(), "mbar rest");
    EXPECT_STREQ(title_copy->typeName(), "title");
    EXPECT_STREQ(brace_copy->typeName(), "brace");
    EXPECT_STREQ(Score_con_bracket().typeName(), "bracket");
}

}  // namespace
