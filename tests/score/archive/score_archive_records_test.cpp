// Records that archived classes hold by value, alone and in vectors: they
// round-trip, Boost names each record class once per archive, a record
// class that is not registered fails the save, and the counts of their
// vectors are checked before anything is sized.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The members take 18 bytes in an archive: 2 for the size and 16 for the position's four 32-bit
// words. The size test below counts on that sum.
struct Test_bead {
    std::int16_t size = 0;
    Score_pos at{0, 0, 1, 0};
};

// A record holding records.
struct Test_string_of_beads {
    std::uint8_t colour = 0;
    std::vector<Test_bead> beads;
};

// SetUpTestSuite leaves this type out, and that alone makes saving a necklace of such links fail.
struct Test_unregistered_record {
    std::int32_t value = 0;
};

// Holds records in three ways: one by value, a vector of them, and a vector of records that have
// vectors of their own.
class Test_necklace : public Score_object {
public:
    Test_bead m_clasp;
    std::vector<Test_bead> m_beads;
    std::vector<Test_string_of_beads> m_strings;

    Score_object* clone() const override { return new Test_necklace(*this); }
};

class Test_odd_necklace : public Score_object {
public:
    std::vector<Test_unregistered_record> m_links;

    Score_object* clone() const override { return new Test_odd_necklace(*this); }
};

// The order of the calls is the order of the bytes, and this one function is all that is
// registered for the record, so a swap here changes the layout for saving and loading alike.
void beadMembers(Archive_members& m, Test_bead& bead)
{
    m.member(bead.size);
    m.member(bead.at);
}

void stringMembers(Archive_members& m, Test_string_of_beads& s)
{
    m.member(s.colour);
    m.member(s.beads);
}

void necklaceMembers(Archive_members& m, Test_necklace& n)
{
    // The clasp comes first, so the first Test_bead in the archive is always this one and the
    // vectors' beads follow it.
    archiveRecord(m, n.m_clasp);
    m.member(n.m_beads);
    m.member(n.m_strings);
}

void oddMembers(Archive_members& m, Test_odd_necklace& n)
{
    m.member(n.m_links);
}

// Copies the values out, so the tuple stays valid after the bead is gone. Floats play no part, so
// exact comparison is enough.
auto beadTuple(const Test_bead& b)
{
    return std::make_tuple(b.size, b.at.m_marker, b.at.m_count, b.at.m_divis, b.at.m_grace_num);
}

// Both ends are passed to std::equal, so vectors of different length compare unequal instead of
// one being read past its end.
bool sameBeads(const std::vector<Test_bead>& a, const std::vector<Test_bead>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Test_bead& x, const Test_bead& y) { return beadTuple(x) == beadTuple(y); });
}

// Takes the necklace over and saves it through the box's object vector, so the class is found from
// a base pointer as for any other object.
Bytes savedNecklace(std::unique_ptr<Test_necklace> necklace)
{
    Score_box box;
    box.m_objects.push_back(std::move(necklace));
    return saved(box);
}

// Bead i has size i + 1 and count i, so necklace(3) holds sizes 1, 2 and 3 at counts 0, 1 and 2.
// The clasp's -3 checks the sign, and the second string has no beads, which covers an empty inner
// vector.
std::unique_ptr<Test_necklace> necklace(std::size_t beads)
{
    auto n = std::make_unique<Test_necklace>();
    n->m_clasp = Test_bead{-3, Score_pos(2, 1, 4, 0)};
    for (std::size_t i = 0; i < beads; ++i)
        n->m_beads.push_back(
            Test_bead{static_cast<std::int16_t>(i + 1), Score_pos(1, static_cast<std::uint32_t>(i), 8, 0)});
    n->m_strings.push_back(Test_string_of_beads{7, {Test_bead{9, Score_pos(3, 0, 1, 1)}}});
    n->m_strings.push_back(Test_string_of_beads{8, {}});
    return n;
}

class ArchiveRecords : public testing::Test {
protected:
    // Runs once before the suite's first test, which keeps each name registered a single time in
    // this suite.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerArchiveRecord<Test_bead, beadMembers>("Test_bead");
        registerArchiveRecord<Test_string_of_beads, stringMembers>("Test_string_of_beads");
        registerArchiveClass<Test_necklace, Score_object, necklaceMembers>("Test_necklace");
        registerArchiveClass<Test_odd_necklace, Score_object, oddMembers>("Test_odd_necklace");
    }
};

}  // namespace

TEST_F(ArchiveRecords, RecordsAndVectorsOfThemRoundTrip)
{
    const auto original = necklace(3);
    // savedNecklace consumes its argument, so a clone is saved and the first necklace stays for
    // the comparisons.
    const Bytes bytes = savedNecklace(std::unique_ptr<Test_necklace>(static_cast<Test_necklace*>(original->clone())));
    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    const auto* n = dynamic_cast<const Test_necklace*>(loaded.m_objects[0].get());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(beadTuple(n->m_clasp), beadTuple(original->m_clasp));
    EXPECT_TRUE(sameBeads(n->m_beads, original->m_beads));
    ASSERT_EQ(n->m_strings.size(), 2u);
    EXPECT_EQ(n->m_strings[0].colour, 7);
    EXPECT_TRUE(sameBeads(n->m_strings[0].beads, original->m_strings[0].beads));
    EXPECT_EQ(n->m_strings[1].colour, 8);
    EXPECT_TRUE(n->m_strings[1].beads.empty());
}

TEST_F(ArchiveRecords, EachFurtherRecordTakesOnlyItsMembers)
{
    // A bead is 2 + 16 bytes; its class record came with the clasp.
    const Bytes one = savedNecklace(necklace(1));
    const Bytes two = savedNecklace(necklace(2));
    // The subtraction cancels the header, the class records and the fixed-width counts, leaving
    // one bead's members: 2 + 4 * 4 = 18.
    EXPECT_EQ(two.size() - one.size(), 18u);
}

TEST_F(ArchiveRecords, UnregisteredRecordClassFailsTheSave)
{
    auto odd = std::make_unique<Test_odd_necklace>();
    odd->m_links.push_back(Test_unregistered_record{1});
    Score_box box;
    box.m_objects.push_back(std::move(odd));
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(saveArchiveRecord(box, bytes, error));
    EXPECT_NE(error.find("unregistered class"), std::string::npos) << error;
}

TEST_F(ArchiveRecords, CountsBeyondTheBytesLeftAreRefused)
{
    const Bytes good = savedNecklace(necklace(3));
    // The bead vector: count 3 (8 bytes), item version 0 (4 bytes).
    const Bytes count = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first match is the bead vector. The last bead's position (3, 0, 1, 1) also begins with 3
    // and seven zero bytes, but its ninth byte is 1, so it cannot match.
    const auto at = std::search(good.begin(), good.end(), count.begin(), count.end());
    ASSERT_NE(at, good.end());
    const struct {
        const char* what;
        std::uint8_t value;
        std::size_t byte;
        const char* error;
    } cases[] = {
        {"a count of 255, beyond the bytes left", 0xFF, 0, "exceeds"},
        {"a count in the high bytes", 0x7F, 7, "exceeds"},
        {"an item version of 1", 1, 8, "item version"},
    };
    // Offset 0 is the lowest byte of the count, 7 its highest and 8 the lowest of the item
    // version. 0x7F in byte 7 gives the count 0x7F00000000000003, which times 18 bytes no longer
    // fits in 64 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes forged = good;
        forged[static_cast<std::size_t>(at - good.begin()) + c.byte] = c.value;
        Score_box box;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(forged), box, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The class record and clasp come before the bad count, yet the refused load must leave no
        // half-read necklace in the box.
        EXPECT_TRUE(box.m_objects.empty());
    }
}
