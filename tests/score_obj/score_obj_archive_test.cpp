// Chords of notes in layout archives: a box holding a processed chord comes
// back member by member, the chord's records keep their member orders and
// widths, and a damaged archive of it fails cleanly.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score_obj/score_obj_archive.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace notes_test;

// These tests save a box holding one processed chord, load it back, and compare members, raw bytes
// and the outcome on damaged input. sampleChord builds the chord and savedBox consumes it, wraps
// it in a box and returns the archive bytes, so a test that still needs the chord must clone it or
// copy what it wants first. The byte checks search for expected sequences with contains, while the
// damage checks cut or overwrite the good bytes and expect loading to refuse them. Class
// registration has to come before any of this.
class NotesArchive : public testing::Test {
protected:
    // Runs once, ahead of the suite's first test, so both sets of class registrations are in place
    // before any box is saved or loaded.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }

    // A processed chord (a head with a sharp, a second head, two sequence
    // bars), its base part and info fields set to values that differ from
    // their defaults and from each other.
    std::unique_ptr<Score_obj_notes> sampleChord()
    {
        // The tests rely on this shape: at least three items and two sequence bars. Changing the
        // arguments changes the counts they assert.
        auto notes = bench.chord(4, 1, 4, {{-2}, {0, 1, 50, 3}});
        notes->m_score_objnum = 77;
        notes->m_object_level = 5;
        notes->m_object_visible = false;
        TNoteobj_info& info = notes->m_info;
        info.rank = 4;
        info.voice = 3;
        info.nflags = 2;
        info.stem_fill = 9;
        info.dots = 1;
        info.widest_idx = 1;
        info.artic_place = 3;
        info.arpeggio = 2;
        // Negative here and in the beam overrides, so that the sign has to survive a one-byte
        // field: -7 is stored as F9 and -3 as FD.
        info.arpeggio_shift = -7;
        info.tuplet_status = 5;
        info.tremolo_type = 3;
        info.tremolo_number = 2;
        info.beam_overrides = -3;
        // Both offsets are exact in binary, as are the deltas below, so the tests can compare them
        // with plain equality and no tolerance.
        info.artic_horizontal_offset = 1.25f;
        info.artic_vertical_offset = -0.5f;
        // One bit in each of the three flag bytes, and the top bit.
        info.flags = 1u << 0 | 1u << 9 | 1u << 16 | 1u << 19;
        notes->m_seq_items.at(1).start_delta = 0.125;
        notes->m_seq_items.at(1).stop_delta = -0.25;
        // Set on purpose although the archive leaves it out: the loaded item must come back with
        // false, which shows that the mark was not stored.
        notes->m_items.back().cross_staff = true;
        return notes;
    }

    // Takes the chord over and moves it into the box. A failed save is reported with EXPECT rather
    // than ASSERT, because ASSERT cannot be used in a function that returns a value; the caller
    // then still gets whatever bytes were written.
    Bytes savedBox(std::unique_ptr<Score_obj_notes> notes)
    {
        Score_box box;
        box.m_objects.push_back(std::move(notes));
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(saveArchiveRecord(box, bytes, error)) << error;
        return bytes;
    }

    Chord_bench bench;
};

// Finds the sequence at any offset, so it proves order and widths within the part but not where
// the part lies in the archive.
bool contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Compares the four stored fields as they are, without reducing the fraction: count 4 of 16 and
// count 1 of 4 would differ.
auto posTuple(const Score_pos& p)
{
    return std::make_tuple(p.m_marker, p.m_count, p.m_divis, p.m_grace_num);
}

}  // namespace

TEST_F(NotesArchive, BoxWithAChordRoundTripsMemberByMember)
{
    const auto original = sampleChord();
    const Score_obj_notes& expected = *original;
    // savedBox consumes its argument, so a clone is saved and the original stays here to compare
    // against. clone returns a raw pointer, which the unique_ptr owns from this point on.
    const Bytes bytes = savedBox(std::unique_ptr<Score_obj_notes>(static_cast<Score_obj_notes*>(original->clone())));

    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    const auto* notes = dynamic_cast<const Score_obj_notes*>(loaded.m_objects[0].get());
    ASSERT_NE(notes, nullptr) << "comes back as a chord of notes";

    EXPECT_EQ(notes->m_score_objnum, expected.m_score_objnum);
    EXPECT_EQ(notes->m_rh_count, expected.m_rh_count);
    EXPECT_EQ(notes->m_grace_num, expected.m_grace_num);
    EXPECT_EQ(notes->m_object_level, expected.m_object_level);
    EXPECT_EQ(notes->m_object_visible, expected.m_object_visible);
    EXPECT_EQ(notes->m_info, expected.m_info);

    ASSERT_EQ(notes->m_items.size(), expected.m_items.size());
    ASSERT_GE(expected.m_items.size(), 3u) << "an accidental and two heads";
    for (std::size_t i = 0; i < expected.m_items.size(); ++i) {
        SCOPED_TRACE(i);
        TNoteobj_item want = expected.m_items[i];
        // sampleChord marked the last item as cross-staff, so the expected copy has to be cleared
        // before the two can be equal.
        want.cross_staff = false;
        EXPECT_EQ(notes->m_items[i], want) << "every member but the cross-staff mark";
    }
    // A hard check, because the loop below indexes the loaded bars by the original's count.
    ASSERT_EQ(notes->m_seq_items.size(), 2u);
    for (std::size_t i = 0; i < expected.m_seq_items.size(); ++i) {
        SCOPED_TRACE(i);
        const TNoteseq_item& want = expected.m_seq_items[i];
        const TNoteseq_item& got = notes->m_seq_items[i];
        EXPECT_EQ(got.objsub, want.objsub);
        EXPECT_EQ(got.staffidx, want.staffidx);
        EXPECT_EQ(got.staffdeg, want.staffdeg);
        EXPECT_EQ(got.intensity, want.intensity);
        EXPECT_EQ(posTuple(got.start_pos), posTuple(want.start_pos));
        EXPECT_EQ(posTuple(got.stop_pos), posTuple(want.stop_pos));
        EXPECT_EQ(got.start_delta, want.start_delta);
        EXPECT_EQ(got.stop_delta, want.stop_delta);
    }
    EXPECT_TRUE(notes->m_notes.empty()) << "the per-note entries are not archived";

    // A second save also covers state that the comparisons above don't list, as long as it reaches
    // the archive.
    Bytes again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    EXPECT_EQ(again, bytes) << "saving the loaded box gives the same bytes";
}

TEST_F(NotesArchive, RecordsKeepTheirMemberOrderAndWidths)
{
    auto notes = sampleChord();
    // The item, the bar and the count are copied out now, since the chord is moved away when it is
    // saved.
    const TNoteobj_item item = notes->m_items.back();
    const TNoteseq_item bar = notes->m_seq_items.back();
    const std::size_t item_count = notes->m_items.size();
    const Bytes bytes = savedBox(std::move(notes));

    // The info: thirteen single bytes (arpeggio shift after the beam
    // overrides), two floats, then the flags in three bytes.
    const Bytes info = le({{4, 1},
                           {3, 1},
                           {2, 1},
                           {9, 1},
                           {1, 1},
                           {1, 1},
                           {3, 1},
                           {2, 1},
                           {5, 1},
                           {3, 1},
                           {2, 1},
                           {0xFD, 1},
                           {0xF9, 1},
                           {floatBits(1.25f), 4},
                           {floatBits(-0.5f), 4},
                           {0x01, 1},
                           {0x02, 1},
                           {0x09, 1}});
    // 24 bytes in all: 13 single ones, 8 for the floats and 3 for the flags. The flags go low byte
    // first: bit 0 gives 01, bit 9 gives 02, and bits 16 and 19 together give 09.
    EXPECT_TRUE(contains(bytes, info));
    // The item vector: an 8-byte count and the 4-byte item version.
    EXPECT_TRUE(contains(bytes, le({{item_count, 8}, {0, 4}})));
    // 13 bytes per item. Signed members are cast to the unsigned type of their stored width, so a
    // degree of -2 is expected as the single byte FE.
    const Bytes item_bytes = le({{item.objsub, 2},
                                 {item.glyph_id, 1},
                                 {static_cast<std::uint32_t>(item.staffidx), 4},
                                 {static_cast<std::uint8_t>(item.staffdeg), 1},
                                 {static_cast<std::uint8_t>(item.dotdeg), 1},
                                 {static_cast<std::uint8_t>(item.sideshift), 1},
                                 {item.is_headshift, 1},
                                 {item.has_ledgers, 1},
                                 {item.item_type, 1}});
    EXPECT_TRUE(contains(bytes, item_bytes)) << "no cross-staff byte";
    // The last bar ends the archive: its positions are 16 bytes each, the
    // deltas 8.
    std::uint64_t start_bits = 0;
    std::uint64_t stop_bits = 0;
    // memcpy reads the bit pattern of the double without converting its value.
    std::memcpy(&start_bits, &bar.start_delta, 8);
    std::memcpy(&stop_bits, &bar.stop_delta, 8);
    // 52 bytes: 4 for the intensity, 16 for each position and 8 for each delta.
    const Bytes bar_tail = le({{floatBits(bar.intensity), 4},
                               {bar.start_pos.m_marker, 4},
                               {bar.start_pos.m_count, 4},
                               {bar.start_pos.m_divis, 4},
                               {bar.start_pos.m_grace_num, 4},
                               {bar.stop_pos.m_marker, 4},
                               {bar.stop_pos.m_count, 4},
                               {bar.stop_pos.m_divis, 4},
                               {bar.stop_pos.m_grace_num, 4},
                               {start_bits, 8},
                               {stop_bits, 8}});
    // Keeps the subtraction from the end iterator below within the buffer.
    ASSERT_GE(bytes.size(), bar_tail.size());
    EXPECT_TRUE(
        std::equal(bar_tail.begin(), bar_tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(bar_tail.size())));
}

TEST_F(NotesArchive, DamagedArchiveOfAChordFailsCleanly)
{
    auto notes = sampleChord();
    const std::size_t item_count = notes->m_items.size();
    const Bytes good = savedBox(std::move(notes));

    // Tries each proper prefix, from no bytes at all to one byte short of the whole, so a cut
    // inside any field is covered.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        Score_box box;
        // A marker value: if a failing load wrote to the box before it gave up, this would show
        // it.
        box.m_width = 42.0f;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(good.data(), length), box, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(box.m_width, 42.0f) << "the box is left as it was";
        EXPECT_TRUE(box.m_objects.empty());
    }

    // An item count far beyond the bytes left is refused before the vector
    // is sized.
    Bytes forged = good;
    const Bytes count = le({{item_count, 8}, {0, 4}});
    const auto at = std::search(forged.begin(), forged.end(), count.begin(), count.end());
    ASSERT_NE(at, forged.end());
    // Overwrites the low seven bytes of the count and leaves the top one at 0, which makes the
    // count 2^56 - 1.
    std::fill(at, at + 7, std::uint8_t{0xFF});
    Score_box box;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(forged), box, error));
    EXPECT_NE(error.find("exceeds"), std::string::npos) << error;

    // An item version other than 0 is refused.
    Bytes versioned = good;
    // The same search succeeded above on an identical copy, so a match is certain. Eight bytes
    // past it, after the count, starts the version, whose low byte becomes 1.
    const auto version_at = std::search(versioned.begin(), versioned.end(), count.begin(), count.end());
    *(version_at + 8) = 1;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(versioned), box, error));
}
