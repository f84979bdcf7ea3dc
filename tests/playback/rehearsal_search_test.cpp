// The four searches of a rehearsal-mark list: strict and inclusive, back and
// forward, limited to a level, with grace positions and null positions.
#include "playback/dispatcher/ply_rehearsal_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Level 1 makes a piece mark and level 2 a rehearsal mark; the remaining members keep their
// defaults.
Score_rehearsal_entry entry(Score_pos at, std::uint8_t level)
{
    Score_rehearsal_entry e;
    e.m_position = at;
    e.m_level = level;
    return e;
}

// Prints marker/count/divis/grace without reducing the fraction, so 2/4 and 1/2 give different
// texts although they are the same offset.
std::string text(const Score_pos& p)
{
    return std::to_string(p.m_marker) + "/" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis) + "/" +
           std::to_string(p.m_grace_num);
}

// In order: an entry without a marker (never returned), a piece mark at 1,
// rehearsal marks at 2 and 2 1/2, a piece mark at 4.
std::vector<Score_rehearsal_entry> marks()
{
    return {entry(Score_pos(0, 0, 1), 1), entry(Score_pos(1, 0, 1), 1), entry(Score_pos(2, 0, 1), 2),
            entry(Score_pos(2, 1, 2), 2), entry(Score_pos(4, 0, 1), 1)};
}

using Search = Score_pos (*)(const std::vector<Score_rehearsal_entry>&, const Score_pos&, std::uint8_t);

TEST(RehearsalSearch, FindsTheNearestMarkOfTheLevel)
{
    // Expected is in the form text() gives. The target 2/4 in the second row finds the entry
    // stored as 1/2 and expects "2/1/2/0": positions compare by value, and the result is the
    // list's own position, not the target. With level 1, a search back from 3 passes over both
    // marks in 2 and lands on 1.
    const struct {
        const char* what;
        Search search;
        Score_pos target;
        std::uint8_t level;
        const char* expected;
    } cases[] = {
        {"before a mark skips it", latestEntryBefore, Score_pos(2, 1, 2), 2, "2/0/1/0"},
        {"at or before returns it", latestEntryAtOrBefore, Score_pos(2, 2, 4), 2, "2/1/2/0"},
        {"after a mark skips it", firstEntryAfter, Score_pos(2, 0, 1), 2, "2/1/2/0"},
        {"at or after returns it", firstEntryAtOrAfter, Score_pos(2, 0, 1), 2, "2/0/1/0"},
        {"piece marks only", latestEntryBefore, Score_pos(3, 0, 1), 1, "1/0/1/0"},
        {"piece marks only, forward", firstEntryAfter, Score_pos(1, 0, 1), 1, "4/0/1/0"},
        {"nothing before the first", latestEntryBefore, Score_pos(1, 0, 1), 2, "0/0/1/0"},
        {"nothing after the last", firstEntryAfter, Score_pos(4, 0, 1), 2, "0/0/1/0"},
        {"a null target finds nothing", latestEntryAtOrBefore, Score_pos(0, 0, 1), 2, "0/0/1/0"},
        {"a null target finds nothing forward", firstEntryAtOrAfter, Score_pos(0, 0, 1), 2, "0/0/1/0"},
        // A grace position lies before the main position of its offset.
        {"grace target: the main position is after it", firstEntryAtOrAfter, Score_pos(2, 1, 2, 1), 2, "2/1/2/0"},
        {"grace target: strictly before skips the main position", latestEntryBefore, Score_pos(2, 1, 2, 1), 2,
         "2/0/1/0"},
    };
    const std::vector<Score_rehearsal_entry> list = marks();
    for (const auto& c : cases) {
        // A failed EXPECT does not stop the loop, so the trace tells which row it came from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.search(list, c.target, c.level)), c.expected);
    }
}

TEST(RehearsalSearch, GraceMarksCompareByGraceNumber)
{
    // Both marks share the offset 3 0/1, so just the grace number separates them: target 2 lies
    // between 1 and 3 and equals neither.
    const std::vector<Score_rehearsal_entry> list{entry(Score_pos(3, 0, 1, 1), 2), entry(Score_pos(3, 0, 1, 3), 2)};
    EXPECT_EQ(text(latestEntryBefore(list, Score_pos(3, 0, 1, 2), 2)), "3/0/1/1");
    EXPECT_EQ(text(firstEntryAfter(list, Score_pos(3, 0, 1, 2), 2)), "3/0/1/3");
}

TEST(RehearsalSearch, EmptyListsAndRehearsalOnlyListsFindNothing)
{
    const std::vector<Score_rehearsal_entry> empty;
    const std::vector<Score_rehearsal_entry> rehearsal_only{entry(Score_pos(2, 0, 1), 2)};
    // The braced list compiles because the four functions have exactly the same signature.
    for (Search search : {latestEntryBefore, latestEntryAtOrBefore, firstEntryAfter, firstEntryAtOrAfter}) {
        EXPECT_EQ(search(empty, Score_pos(2, 0, 1), 2).m_marker, kNoMarker);
        // The mark sits right on the target, so the inclusive searches would return it if level 1
        // did not shut out level 2.
        EXPECT_EQ(search(rehearsal_only, Score_pos(2, 0, 1), 1).m_marker, kNoMarker);
    }
}

TEST(RehearsalEntry, OrderPutsThePieceMarkFirstAndNullMarkersByLevel)
{
    // 1/4 and 2/8 are the same offset, which leaves the level to decide the order.
    const Score_rehearsal_entry piece = entry(Score_pos(2, 1, 4), 1);
    const Score_rehearsal_entry mark = entry(Score_pos(2, 2, 8), 2);
    EXPECT_TRUE(piece < mark);
    // Checked both ways round, since a sort needs a strict order in which two entries cannot each
    // precede the other.
    EXPECT_FALSE(mark < piece);
    const Score_rehearsal_entry null_piece = entry(Score_pos(0, 0, 1), 1);
    const Score_rehearsal_entry later_mark = entry(Score_pos(9, 0, 1), 2);
    EXPECT_TRUE(null_piece < later_mark);
    EXPECT_FALSE(later_mark < null_piece);
    // With real markers the position counts before the level: level 2 at 1 precedes level 1 at 2.
    EXPECT_TRUE(entry(Score_pos(1, 0, 1), 2) < entry(Score_pos(2, 0, 1), 1));
    Score_rehearsal_entry e;
    e.setPieceLevel();
    EXPECT_TRUE(e.isPiece());
    EXPECT_FALSE(e.isRehearsal());
    // Set on the same entry, so the second call has to replace the piece level.
    e.setRehearsalLevel();
    EXPECT_TRUE(e.isRehearsal());
}

}  // namespace
