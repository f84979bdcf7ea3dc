// Clefs, key and time signatures in layout archives: a box holding each
// comes back member by member and saves to the same bytes, the members keep
// their widths, and a damaged archive fails cleanly.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_timesig.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every member set to a value unlike its default and its neighbours.
std::unique_ptr<Score_object> sampleClef()
{
    // The values here, apart from the object number, are repeated as raw bytes in sample(), so the
    // two must change together. The negative ones show the widths: -900 in two bytes is 0xFC7C and
    // -3 in one byte is 0xFD.
    auto clef = std::make_unique<Score_obj_clef>();
    clef->m_score_objnum = 71;
    clef->m_suborder = -900;
    clef->m_clef_type = 9;
    clef->m_staffpos = -3;
    clef->m_glyph_id = 19;
    return clef;
}

std::unique_ptr<Score_object> sampleTimesig()
{
    auto timesig = std::make_unique<Score_obj_timesig>();
    timesig->m_score_objnum = 72;
    timesig->m_suborder = -1000;
    timesig->m_from_meta = true;
    timesig->m_width = 17.5f;
    timesig->m_left_extent_spaces = 0.75f;
    timesig->m_common_glyph = 1;
    // The second group has rows of different lengths, two glyphs over one. Two later tests search
    // the archive for its bytes, so changing 82, 83, 89 or the widths 12 and 6 breaks them.
    timesig->m_timesigs = {TTimesig_group{{84}, {85}, 6.0f, 6.5f}, TTimesig_group{{82, 83}, {89}, 12.0f, 6.0f}};
    timesig->m_object_revealed = true;
    return timesig;
}

std::unique_ptr<Score_object> sampleKeysig()
{
    auto keysig = std::make_unique<Score_obj_keysig>();
    keysig->m_score_objnum = 73;
    keysig->m_suborder = -1001;
    keysig->m_from_meta = true;
    keysig->m_show_cancel = true;
    keysig->m_fifths = 2;
    // Opposite in sign to m_fifths, so swapping the two or losing the sign shows up; in four bytes
    // -3 is 0xFFFFFFFD.
    keysig->m_fifths_prev = -3;
    keysig->m_has_prev = true;
    keysig->m_draw_items = {TKeysig_draw_item{59, 0, 0.0f}, TKeysig_draw_item{61, -1, 3.25f}};
    keysig->m_left_extent_spaces = 1.5f;
    return keysig;
}

void expectSameClef(const Score_object& a, const Score_object& b)
{
    // The cast is to a reference, so an object of another class throws std::bad_cast and fails the
    // test instead of being compared. The object number is left to the round-trip test, which
    // checks it for each class.
    const auto& x = dynamic_cast<const Score_obj_clef&>(a);
    const auto& y = dynamic_cast<const Score_obj_clef&>(b);
    EXPECT_EQ(x.m_suborder, y.m_suborder);
    EXPECT_EQ(x.m_clef_type, y.m_clef_type);
    EXPECT_EQ(x.m_staffpos, y.m_staffpos);
    EXPECT_EQ(x.m_glyph_id, y.m_glyph_id);
}

void expectSameTimesig(const Score_object& a, const Score_object& b)
{
    const auto& x = dynamic_cast<const Score_obj_timesig&>(a);
    const auto& y = dynamic_cast<const Score_obj_timesig&>(b);
    EXPECT_EQ(x.m_suborder, y.m_suborder);
    EXPECT_EQ(x.m_from_meta, y.m_from_meta);
    // Floats are compared exactly, since an archive that stores their four bytes has no reason to
    // round them.
    EXPECT_EQ(x.m_width, y.m_width);
    EXPECT_EQ(x.m_left_extent_spaces, y.m_left_extent_spaces);
    EXPECT_EQ(x.m_common_glyph, y.m_common_glyph);
    EXPECT_EQ(x.m_timesigs, y.m_timesigs);
    EXPECT_EQ(x.m_object_revealed, y.m_object_revealed);
}

void expectSameKeysig(const Score_object& a, const Score_object& b)
{
    const auto& x = dynamic_cast<const Score_obj_keysig&>(a);
    const auto& y = dynamic_cast<const Score_obj_keysig&>(b);
    EXPECT_EQ(x.m_suborder, y.m_suborder);
    EXPECT_EQ(x.m_from_meta, y.m_from_meta);
    EXPECT_EQ(x.m_show_cancel, y.m_show_cancel);
    EXPECT_EQ(x.m_fifths, y.m_fifths);
    EXPECT_EQ(x.m_fifths_prev, y.m_fifths_prev);
    EXPECT_EQ(x.m_has_prev, y.m_has_prev);
    EXPECT_EQ(x.m_draw_items, y.m_draw_items);
    EXPECT_EQ(x.m_left_extent_spaces, y.m_left_extent_spaces);
}

// Ties a class's builder, its comparison and its expected bytes together, so the tests can loop
// over the classes by index.
struct Sample {
    const char* name;
    std::unique_ptr<Score_object> (*make)();
    void (*same)(const Score_object&, const Score_object&);
    // The class's own members as they stand in the archive.
    Bytes members;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The index is not checked and must be 0 to 2; the loops below spell out 3, so a new
// row also needs them raised.
const Sample& sample(std::size_t i)
{
    // Each pair is a value and its width in bytes, so the clef takes 2 + 4 + 1 + 4 = 11. The time
    // signature's list stops before its digit groups and the key signature's before its draw
    // items; the members from there on are covered by the comparison functions.
    static const Sample samples[] = {
        {"clef", sampleClef, expectSameClef, le({{0xFC7C, 2}, {9, 4}, {0xFD, 1}, {19, 4}})},
        {"time signature", sampleTimesig, expectSameTimesig,
         le({{0xFC18, 2}, {1, 1}, {floatBits(17.5f), 4}, {floatBits(0.75f), 4}, {1, 4}})},
        {"key signature", sampleKeysig, expectSameKeysig,
         le({{0xFC17, 2}, {1, 1}, {1, 1}, {2, 4}, {0xFFFFFFFD, 4}, {1, 1}})},
    };
    return samples[i];
}

bool contains(const Bytes& bytes, const Bytes& part)
{
    // The part must appear as one unbroken run, so a match proves order and widths together. An
    // empty part would match any archive that has bytes.
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

class SignsArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite, so the classes are registered before
        // anything is saved or loaded.
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }

    static Bytes savedBox(std::unique_ptr<Score_object> object)
    {
        Score_box box;
        box.m_objects.push_back(std::move(object));
        Bytes bytes;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed save the caller still gets whatever bytes were written.
        EXPECT_TRUE(saveArchiveRecord(box, bytes, error)) << error;
        return bytes;
    }
};

TEST_F(SignsArchive, BoxWithEachSignRoundTripsMemberByMember)
{
    for (std::size_t i = 0; i < 3; ++i) {
        const Sample& s = sample(i);
        SCOPED_TRACE(s.name);
        const auto original = s.make();
        // The box takes its object over and destroys it on return, so a clone goes in and the
        // original stays for comparison. A member that clone() loses also shows up as a
        // difference.
        const Bytes bytes = savedBox(std::unique_ptr<Score_object>(original->clone()));
        EXPECT_TRUE(contains(bytes, s.members)) << "members in order, at their widths";

        Score_box loaded;
        std::string error;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
        ASSERT_EQ(loaded.m_objects.size(), 1u);
        const Score_object& back = *loaded.m_objects[0];
        EXPECT_STREQ(back.typeName(), original->typeName());
        EXPECT_EQ(back.m_score_objnum, original->m_score_objnum);
        s.same(back, *original);

        Bytes again;
        // Comparing the bytes also catches differences in members that the comparison functions do
        // not list.
        ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
        EXPECT_EQ(again, bytes) << "saving the loaded box gives the same bytes";
    }
}

TEST_F(SignsArchive, DigitRowsAreBoostVectorsOfFourByteValues)
{
    const Bytes bytes = savedBox(sampleTimesig());
    // The second group's upper row: an 8-byte count and two 4-byte glyphs,
    // then the lower row, then the two widths.
    EXPECT_TRUE(
        contains(bytes, le({{2, 8}, {82, 4}, {83, 4}, {1, 8}, {89, 4}, {floatBits(12.0f), 4}, {floatBits(6.0f), 4}})));
}

TEST_F(SignsArchive, DamagedArchivesFailCleanly)
{
    for (std::size_t i = 0; i < 3; ++i) {
        const Sample& s = sample(i);
        SCOPED_TRACE(s.name);
        const Bytes bytes = savedBox(s.make());
        // Cuts off one byte, five bytes and about half. The subtractions are unsigned and need an
        // archive longer than five bytes, which the members alone (11 or more) ensure.
        for (const std::size_t cut : {bytes.size() - 1, bytes.size() - 5, bytes.size() / 2}) {
            SCOPED_TRACE(cut);
            Score_box loaded;
            std::string error;
            EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes.data(), cut), loaded, error));
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(SignsArchive, ForgedDigitCountIsRefusedBeforeAllocating)
{
    Bytes bytes = savedBox(sampleTimesig());
    // The glyph 82 after the count pins the match to the second group's upper row, so another
    // eight-byte 2 is not taken by mistake.
    const Bytes count = le({{2, 8}, {82, 4}});
    const auto at = std::search(bytes.begin(), bytes.end(), count.begin(), count.end());
    ASSERT_NE(at, bytes.end());
    // This count is 2^60 - 1, which at four bytes a glyph asks for almost 2^62 bytes. Only the
    // eight count bytes are overwritten, so the archive keeps its length and the count alone is
    // wrong.
    const Bytes forged = le({{0x0FFFFFFFFFFFFFFFull, 8}});
    std::copy(forged.begin(), forged.end(), at);
    Score_box loaded;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
