// The kept rhythm tables forget what the edit log names and keep the rest.
#include "score/document/score_edit_log.h"
#include "score/rhythm/score_rhythm_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <tuple>

namespace {

using Kept = std::set<std::tuple<std::uint32_t, std::uint32_t>>;

// Used for both keep() and find(), which must agree for a table to be found again. The values are
// given by position, so reordering the fields of Score_rhythm_inputs would change their meaning
// here.
constexpr Score_rhythm_inputs kInputs{1, 0, 0, 0, 0, false, 1, 0, 1};

// Tables of parts 1 and 2, staff 1, measures 1 to 4, each told by its part id.
void fill(Score_rhythm_cache& cache)
{
    for (std::uint32_t part = 1; part <= 2; ++part)
        for (std::uint32_t marker = 1; marker <= 4; ++marker) {
            // Only the part id is filled in; kept() compares it with the key, so a table returned
            // for the wrong part shows up.
            Score_rhythm_table table;
            table.m_part_id = part;
            cache.keep(part, 1, marker, kInputs, table);
        }
}

// Asks for the same eight keys that fill() uses, so one set comparison shows both what was lost
// and what wrongly stayed.
Kept kept(const Score_rhythm_cache& cache)
{
    Kept out;
    for (std::uint32_t part = 1; part <= 2; ++part)
        for (std::uint32_t marker = 1; marker <= 4; ++marker)
            if (const Score_rhythm_table* table = cache.find(part, 1, marker, kInputs)) {
                EXPECT_EQ(table->m_part_id, part);
                out.insert({part, marker});
            }
    return out;
}

TEST(RhythmCache, ForgetsWhatTheEditLogNames)
{
    const Kept all{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
    const struct {
        const char* what;
        std::function<void(Score_edit_log&)> edit;
        Kept left;
    } cases[] = {
        {"nothing recorded", [](Score_edit_log&) {}, all},
        {"part 1 from measure 3",
         [](Score_edit_log& log) { log.record(1, 3); },
         {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"part 2 from measure 1 and part 1 from 4",
         [](Score_edit_log& log) {
             log.record(2, 1);
             log.record(1, 4);
         },
         {{1, 1}, {1, 2}, {1, 3}}},
        {"every part from measure 2", [](Score_edit_log& log) { log.record(kEditEveryPart, 2); }, {{1, 1}, {2, 1}}},
        {"everything", [](Score_edit_log& log) { log.recordAll(); }, {}},
        {"more records than the log keeps",
         [](Score_edit_log& log) {
             // Part 7 has no table here, so these records by themselves name nothing to forget.
             // Once they exceed what the log holds, its list is incomplete and all tables have to
             // go.
             for (int i = 0; i < 600; ++i)
                 log.record(7, 1);
         },
         {}},
        {"a log started anew", [](Score_edit_log& log) { log.restart(); }, {}},
        {"a log assigned from another", [](Score_edit_log& log) { log = Score_edit_log(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_edit_log log;
        log.setKept(true);
        Score_rhythm_cache cache;
        // Recording must be on and the log followed before fill(), because an inactive cache keeps
        // nothing.
        cache.follow(log);
        ASSERT_TRUE(cache.active());
        fill(cache);
        ASSERT_EQ(kept(cache), all);
        c.edit(log);
        cache.follow(log);
        EXPECT_EQ(kept(cache), c.left);
        // What was forgotten is built and kept again.
        fill(cache);
        // No edit came in between, so the earlier records must not be applied again to the rebuilt
        // tables. In the row that assigns a new log, this also requires recording to be still on.
        cache.follow(log);
        EXPECT_EQ(kept(cache), all);
    }
}

TEST(RhythmCache, KeepsNothingWhileTheLogIsOffAndNothingForOtherInputs)
{
    Score_edit_log log;
    Score_rhythm_cache cache;
    cache.follow(log);
    EXPECT_FALSE(cache.active());
    fill(cache);
    EXPECT_TRUE(kept(cache).empty()) << "a document whose edits are not recorded";
    log.setKept(true);
    cache.follow(log);
    fill(cache);
    // A copy that differs in one field is enough for a miss.
    Score_rhythm_inputs transposed = kInputs;
    transposed.m_transposition = 1;
    EXPECT_EQ(cache.find(1, 1, 1, transposed), nullptr);
    Score_rhythm_inputs more_voices = kInputs;
    more_voices.m_highest_voice = 2;
    EXPECT_EQ(cache.find(1, 1, 1, more_voices), nullptr);
    EXPECT_EQ(cache.find(1, 2, 1, kInputs), nullptr) << "another staff";
    EXPECT_NE(cache.find(1, 1, 1, kInputs), nullptr);
    log.setKept(false);
    cache.follow(log);
    EXPECT_EQ(cache.find(1, 1, 1, kInputs), nullptr) << "turned off: forgotten";
}

}  // namespace
