// A measure entry's tables: kept tables are shared with the rhythm cache,
// never changed through the entry, and the entry reads as a vector of tables
// does.
#include "score/document/score_edit_log.h"
#include "score/rhythm/score_rhythm_cache.h"
#include "score/rhythm/score_rhythm_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

// The same inputs are used to keep and to find, so a miss in these tests cannot come from
// different inputs.
constexpr Score_rhythm_inputs kSharedInputs{1, 0, 0, 0, 0, false, 1, 0, 1};

// A table with a single item; its object number tells the tests whose data they are reading after
// a copy or a change.
Score_rhythm_table sharedTableOfPart(std::uint32_t part_id, std::uint32_t objnum)
{
    Score_rhythm_table table;
    table.m_part_id = part_id;
    Score_rhythm_item item;
    item.m_objnum = objnum;
    table.m_items.push_back(item);
    return table;
}

// A cache keeps tables only once it follows a log, so both calls on the log and the cache come
// before the first keep().
Score_rhythm_cache activeSharingCache(Score_edit_log& log)
{
    log.setKept(true);
    Score_rhythm_cache cache;
    cache.follow(log);
    return cache;
}

TEST(RhythmTables, ReadAsAVectorOfTables)
{
    Score_rhythm_tables tables;
    EXPECT_TRUE(tables.empty());
    tables.resize(2);
    ASSERT_EQ(tables.size(), 2u);
    // New elements are empty tables, read or changed.
    const Score_rhythm_tables& read = tables;
    EXPECT_TRUE(read[0].m_items.empty());
    EXPECT_EQ(read[1].m_part_id, 0u);
    tables[1].m_part_id = 4;
    EXPECT_EQ(read[1].m_part_id, 4u);
    tables.push_back(sharedTableOfPart(5, 50));
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(read.back().m_items.at(0).m_objnum, 50u);
    EXPECT_EQ(read.front().m_part_id, 0u);
    std::uint32_t parts = 0;
    for (const Score_rhythm_table& table : read)
        parts += table.m_part_id;
    // The part ids are 0, 4 and 5 at this point, which makes 9; the loop below raises each by one,
    // so the last becomes 6.
    EXPECT_EQ(parts, 9u);
    for (Score_rhythm_table& table : tables)
        ++table.m_part_id;
    EXPECT_EQ(read.at(2).m_part_id, 6u);
    EXPECT_THROW(static_cast<void>(read.at(3)), std::out_of_range);
    tables.clear();
    EXPECT_TRUE(tables.empty());
}

TEST(RhythmTables, AKeptTableIsSharedAndNeverChangedThroughTheEntry)
{
    Score_edit_log log;
    Score_rhythm_cache cache = activeSharingCache(log);
    cache.keep(1, 1, 3, kSharedInputs, sharedTableOfPart(1, 10));
    std::shared_ptr<const Score_rhythm_table> kept = cache.findShared(1, 1, 3, kSharedInputs);
    ASSERT_NE(kept, nullptr);
    // The shared pointer and the plain look-up lead to one object, so asking for shared ownership
    // copies nothing.
    EXPECT_EQ(kept.get(), cache.find(1, 1, 3, kSharedInputs));

    Score_rhythm_tables tables;
    tables.resize(1);
    tables.share(0, kept);
    const Score_rhythm_tables& read = tables;
    // Read in place: the kept table itself.
    EXPECT_EQ(&read[0], kept.get());
    // A change gets the entry its own copy; the kept table stays.
    tables[0].m_items.front().m_objnum = 11;
    EXPECT_NE(&read[0], kept.get());
    EXPECT_EQ(read[0].m_items.front().m_objnum, 11u);
    EXPECT_EQ(cache.find(1, 1, 3, kSharedInputs)->m_items.front().m_objnum, 10u);
}

TEST(RhythmTables, AForgottenTableStaysWithTheEntryThatShares)
{
    Score_edit_log log;
    Score_rhythm_cache cache = activeSharingCache(log);
    cache.keep(1, 1, 3, kSharedInputs, sharedTableOfPart(1, 10));
    Score_rhythm_tables tables;
    tables.resize(1);
    tables.share(0, cache.findShared(1, 1, 3, kSharedInputs));
    // Recording the edit and following the log again are two steps: the cache takes in the edit at
    // the second. The entry shares ownership, so the table outlives its removal from the cache.
    log.record(1, 1);
    cache.follow(log);
    EXPECT_EQ(cache.find(1, 1, 3, kSharedInputs), nullptr) << "the edit forgot the table";
    EXPECT_EQ(static_cast<const Score_rhythm_tables&>(tables)[0].m_items.front().m_objnum, 10u);
}

TEST(RhythmTables, ATableHandedToTheCacheIsCopiedBeforeAChange)
{
    Score_edit_log log;
    Score_rhythm_cache cache = activeSharingCache(log);
    Score_rhythm_tables tables;
    tables.resize(1);
    tables[0] = sharedTableOfPart(2, 20);
    // The table is handed over without a copy, so from here on the cache and the entry hold one
    // object, and a later write through the entry has to copy it first.
    cache.keep(2, 1, 1, kSharedInputs, tables.shared(0));
    const Score_rhythm_tables& read = tables;
    EXPECT_EQ(&read[0], cache.find(2, 1, 1, kSharedInputs)) << "built once, kept as built";
    tables[0].m_items.front().m_objnum = 21;
    EXPECT_EQ(read[0].m_items.front().m_objnum, 21u);
    EXPECT_EQ(cache.find(2, 1, 1, kSharedInputs)->m_items.front().m_objnum, 20u);
}

TEST(RhythmTables, ACopyOwnsItsTablesAndSharesTheKeptOnes)
{
    Score_edit_log log;
    Score_rhythm_cache cache = activeSharingCache(log);
    cache.keep(1, 1, 1, kSharedInputs, sharedTableOfPart(1, 10));
    Score_rhythm_measure measure;
    // Slot 0 is a table of the measure's own and slot 1 one kept by the cache, so one copy of the
    // measure shows both rules.
    measure.m_tables.resize(2);
    measure.m_tables[0] = sharedTableOfPart(3, 30);
    measure.m_tables.share(1, cache.findShared(1, 1, 1, kSharedInputs));

    Score_rhythm_measure copy = measure;
    const Score_rhythm_measure& original = measure;
    const Score_rhythm_measure& copied = copy;
    // Addresses are compared before anything is written: the first change to slot 1 would give the
    // copy a table of its own.
    EXPECT_NE(&copied.m_tables[0], &original.m_tables[0]);
    EXPECT_EQ(&copied.m_tables[1], &original.m_tables[1]);
    copy.m_tables[0].m_items.front().m_objnum = 31;
    copy.m_tables[1].m_items.front().m_objnum = 12;
    EXPECT_EQ(original.m_tables[0].m_items.front().m_objnum, 30u);
    EXPECT_EQ(original.m_tables[1].m_items.front().m_objnum, 10u);
    EXPECT_EQ(cache.find(1, 1, 1, kSharedInputs)->m_items.front().m_objnum, 10u);

    Score_rhythm_measure assigned;
    // Assignment is checked apart from construction. It must give the target its own table as
    // well: writing 32 there leaves 31 in the source.
    assigned = copy;
    EXPECT_EQ(static_cast<const Score_rhythm_measure&>(assigned).m_tables[0].m_items.front().m_objnum, 31u);
    assigned.m_tables[0].m_items.front().m_objnum = 32;
    EXPECT_EQ(copied.m_tables[0].m_items.front().m_objnum, 31u);
}

TEST(RhythmTables, AnInactiveCacheKeepsNothing)
{
    // This cache follows no log, so keep() drops the table and the size stays 0, even for a table
    // that comes as a shared pointer.
    Score_rhythm_cache cache;
    cache.keep(1, 1, 1, kSharedInputs, std::make_shared<const Score_rhythm_table>(sharedTableOfPart(1, 10)));
    EXPECT_EQ(cache.findShared(1, 1, 1, kSharedInputs), nullptr);
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
