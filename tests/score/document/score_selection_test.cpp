// Selection records: the look-up equality with its loose positions, and the
// order that sorts edit-command targets, which must stay a strict weak
// ordering when records at marker 0 are among them.
#include "score/document/score_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The packet and screen numbers start out the same, so a case that changes only one pair shows
// which of them a comparison uses. Marker 0 makes the position unset, whatever the count.
Score_selection objectRecord(std::uint32_t marker, std::uint32_t count, std::uint32_t objnum)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    s.m_data_staff_num = 1;
    s.m_from_pos = Score_pos(marker, count, 4, 0);
    s.m_packet_objnum = objnum;
    s.m_packet_objsub = 1;
    s.m_screen_objnum = objnum;
    s.m_screen_objsub = 1;
    s.m_score_obj_type = 2;
    return s;
}

TEST(ScoreSelection, EqualityIgnoresShownStaffLocatorAndUnsetPositions)
{
    const Score_selection base = objectRecord(3, 1, 7);
    // The base stands at 1/4 of measure 3, so 2/8 is equal (1 * 8 = 2 * 4) and 2/4 is not. A
    // position at marker 0 matches any other, which makes this equality non-transitive: an unset
    // record equals both of those offsets, though they differ from each other. Do not group or
    // hash records by it.
    const struct {
        const char* what;
        std::function<void(Score_selection&)> change;
        bool equal;
    } cases[] = {
        {"the same record", [](Score_selection&) {}, true},
        {"only the shown staff differs", [](Score_selection& s) { s.m_staff_num = 2; }, true},
        {"only the locator differs",
         [](Score_selection& s) {
             s.m_lox.m_system_idx = 4;
             s.m_lox.m_is_valid = true;
         },
         true},
        {"screen numbers and mapped flag differ",
         [](Score_selection& s) {
             s.m_screen_objnum = 99;
             s.m_screen_objsub = 5;
             s.m_mapped_object = true;
         },
         true},
        {"from marker 0 against a set position", [](Score_selection& s) { s.m_from_pos = Score_pos(0, 3, 8); }, true},
        {"the same offset written as 2/8", [](Score_selection& s) { s.m_from_pos = Score_pos(3, 2, 8); }, true},
        {"another offset", [](Score_selection& s) { s.m_from_pos = Score_pos(3, 2, 4); }, false},
        {"another grace number", [](Score_selection& s) { s.m_from_pos.m_grace_num = 1; }, false},
        {"a set end against an unset one", [](Score_selection& s) { s.m_to_pos = Score_pos(4, 0, 1); }, true},
        {"another data staff", [](Score_selection& s) { s.m_data_staff_num = 2; }, false},
        {"another extra index", [](Score_selection& s) { s.m_extra_idx = 1; }, false},
        {"another page", [](Score_selection& s) { s.m_page_idx = 1; }, false},
        {"another object kind", [](Score_selection& s) { s.m_score_obj_type = 3; }, false},
        {"timeline flag", [](Score_selection& s) { s.m_part_tm = true; }, false},
        {"another time", [](Score_selection& s) { s.m_from_rtime = 0.5; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_selection other = base;
        c.change(other);
        EXPECT_EQ(base == other, c.equal);
        // Both directions are checked because the loose position rule has to hold whichever
        // operand has the unset position.
        EXPECT_EQ(other == base, c.equal);
    }
}

TEST(ScoreSelection, NotANumberTimesAreNeverEqual)
{
    Score_selection a = objectRecord(3, 1, 7);
    // Times are compared as floating-point values, and a NaN differs even from itself. Searching
    // by equality therefore cannot find such a record, not even with its own copy.
    a.m_to_rtime = std::nan("");
    EXPECT_FALSE(a == a);
}

TEST(ScoreSelection, MarkerZeroSortsFirstFromEveryInputOrder)
{
    // Skipping the position test for marker 0 made the first record
    // equivalent to both others while they were ordered by position: the
    // result then hung on the input order.
    const Score_selection unset = objectRecord(0, 0, 5);
    const Score_selection first = objectRecord(1, 0, 9);
    const Score_selection second = objectRecord(2, 0, 1);
    std::vector<Score_selection> items = {unset, first, second};
    // next_permutation visits all six orders only when it starts from the lowest one under the
    // same comparison, so the records are first sorted by object number.
    std::sort(items.begin(), items.end(),
              [](const Score_selection& a, const Score_selection& b) { return a.m_packet_objnum < b.m_packet_objnum; });
    do {
        std::vector<Score_selection> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), 3u);
        // The expected 5, 9, 1 is the order of markers 0, 1, 2. Sorting by object number would
        // give 1, 5, 9, so the position must decide first, with marker 0 compared as an ordinary
        // value.
        EXPECT_EQ(sorted[0].m_packet_objnum, 5u);
        EXPECT_EQ(sorted[1].m_packet_objnum, 9u);
        EXPECT_EQ(sorted[2].m_packet_objnum, 1u);
    } while (std::next_permutation(items.begin(), items.end(), [](const Score_selection& a, const Score_selection& b) {
        return a.m_packet_objnum < b.m_packet_objnum;
    }));
}

TEST(ScoreSelection, OrderIsAStrictWeakOrdering)
{
    // The records cover each level of the comparison: unset and set positions, equal markers with
    // different counts, and equal positions with different numbers. A range, another part, another
    // staff and a negative extra index are added below.
    std::vector<Score_selection> items = {objectRecord(0, 0, 5), objectRecord(1, 0, 9), objectRecord(2, 0, 1),
                                          objectRecord(1, 2, 9), objectRecord(1, 1, 2), objectRecord(0, 0, 1)};
    Score_selection range = objectRecord(2, 0, 0);
    range.m_sel_type = 0;
    items.push_back(range);
    Score_selection other_part = objectRecord(1, 0, 3);
    other_part.m_part_id = 0;
    items.push_back(other_part);
    Score_selection other_staff = objectRecord(0, 0, 3);
    other_staff.m_staff_num = 2;
    items.push_back(other_staff);
    Score_selection negative_extra = objectRecord(1, 0, 9);
    negative_extra.m_extra_idx = -1;
    items.push_back(negative_extra);

    // Two records are equivalent when neither sorts before the other. This is what std::sort
    // relies on, and it is separate from operator==, which is looser about positions.
    const auto equivalent = [](const Score_selection& a, const Score_selection& b) { return !(a < b) && !(b < a); };
    for (const Score_selection& a : items) {
        EXPECT_FALSE(a < a);
        for (const Score_selection& b : items) {
            if (a < b) {
                EXPECT_FALSE(b < a);
            }
            // The ten records give 1000 triples. std::sort has undefined behaviour if one of these
            // rules fails, so a new key in operator< must compare the same way for all records and
            // not be skipped for some.
            for (const Score_selection& c : items) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c);
                }
                // Equivalence must carry over too. A test skipped for some records breaks this
                // rule first: one record then ties with two others that are themselves ordered.
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c));
                }
            }
        }
    }
}

TEST(ScoreSelection, OrderTakesPartStaffRangesPositionThenNumbers)
{
    Score_selection range = objectRecord(3, 0, 50);
    range.m_sel_type = 0;
    Score_selection negative_extra = objectRecord(2, 0, 9);
    negative_extra.m_extra_idx = -1;
    Score_selection upper_staff = objectRecord(1, 0, 1);
    upper_staff.m_staff_num = 0;
    std::vector<Score_selection> items = {negative_extra, objectRecord(2, 0, 9), objectRecord(2, 1, 3),
                                          range,          objectRecord(2, 0, 4), upper_staff};
    // Staff 0 comes first, before even the range. Within staff 1 the range (50) leads although its
    // measure 3 is the latest. Then come the objects at the start of measure 2 by number, 4, 9, 9,
    // and last object 3 at 1/4, since position outranks number.
    std::sort(items.begin(), items.end());
    std::vector<std::uint32_t> objnums;
    for (const Score_selection& s : items)
        objnums.push_back(s.m_packet_objnum);
    // Extra index -1 sorts as an unsigned value, after 0.
    EXPECT_EQ(objnums, (std::vector<std::uint32_t>{1, 50, 4, 9, 9, 3}));
    // The two records numbered 9 tie on everything before the extra index, so this place is
    // decided by -1 becoming a large unsigned value.
    EXPECT_EQ(items[4].m_extra_idx, -1);
}

}  // namespace
