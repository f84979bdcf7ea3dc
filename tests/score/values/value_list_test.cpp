/*
 * Exercises the helpers for integer lists and for lists of integer pairs. The plain list functions
 * search, reorder and filter a vector, the last two in place. The pair functions see the list as
 * runs, meaning neighbouring pairs with the same second value, which can be counted and looked up
 * by number. Results come back through reference arguments, so the tests preset these to see when
 * they are left alone.
 */
#include "score/values/value_list.h"

#include <gtest/gtest.h>

namespace {

using Values = std::vector<std::int32_t>;

// The first occurrence wins: 4 stands at 0 and 2, and 0 is reported. A failed search leaves the
// index as it was, hence the 99.
TEST(ValueList, IndexOfValue)
{
    const Values values{4, 7, 4};
    std::int64_t index = -1;
    EXPECT_TRUE(indexOfValue(values, 4, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(indexOfValue(values, 7, index));
    EXPECT_EQ(index, 1);
    index = 99;
    EXPECT_FALSE(indexOfValue(values, 9, index));
    EXPECT_FALSE(indexOfValue({}, 4, index));
    EXPECT_EQ(index, 99);
}

// Unlisted values move to the front in their old order, and listed ones follow in reference order.
// With {5, 3, 9} and reference {3, 5}, 9 leads, then 3, then 5.
TEST(ValueList, SortByReferenceOrder)
{
    const struct {
        Values values, reference, expected;
    } cases[] = {
        {{5, 3, 9}, {3, 5}, {9, 3, 5}},
        {{1, 2, 1, 3}, {2, 1, 2}, {3, 2, 1, 1}},  // a repeated reference value counts at its first place
        {{8, 9, 7}, {}, {8, 9, 7}},  // nothing listed: order kept
        {{6, 4, 5, 4}, {4, 5, 6}, {4, 4, 5, 6}},
        {{}, {1}, {}},
    };
    for (const auto& c : cases) {
        Values values = c.values;
        sortByReferenceOrder(values, c.reference);
        EXPECT_EQ(values, c.expected);
    }
}

// Every occurrence goes, the rest keep their order, and the order of the removal list doesn't
// matter.
TEST(ValueList, RemoveListedValues)
{
    Values values{1, 2, 3, 2, 4};
    removeListedValues(values, {2, 4});
    EXPECT_EQ(values, (Values{1, 3}));
    removeListedValues(values, {});
    EXPECT_EQ(values, (Values{1, 3}));
    removeListedValues(values, {3, 1});
    EXPECT_TRUE(values.empty());
}

// A value that returns after another one opens a new run: seconds 1, 1, 2, 1 make three runs, not
// two.
TEST(PairList, CountsRunsOfEqualSecondValues)
{
    Value_pair_list pairs;
    EXPECT_EQ(countRuns(pairs), 0u);
    appendPair(pairs, 10, 1);
    EXPECT_EQ(countRuns(pairs), 1u);
    appendPair(pairs, 11, 1);
    appendPair(pairs, 12, 2);
    appendPair(pairs, 13, 1);
    EXPECT_EQ(countRuns(pairs), 3u);
    EXPECT_EQ(pairs.back(), std::make_pair(13, 1));
}

// Runs are numbered from 0. The value is the shared second member, while first and last are the
// first members of the run's end pairs.
TEST(PairList, FindRun)
{
    const Value_pair_list pairs{{10, 1}, {11, 1}, {12, 2}, {13, 1}};
    const struct {
        std::int32_t n;
        std::int32_t value, first, last;
    } runs[] = {{0, 1, 10, 11}, {1, 2, 12, 12}, {2, 1, 13, 13}};
    for (const auto& run : runs) {
        std::int32_t value = -1, first = -1, last = -1;
        EXPECT_TRUE(findRun(pairs, run.n, value, first, last));
        EXPECT_EQ(value, run.value) << run.n;
        EXPECT_EQ(first, run.first) << run.n;
        EXPECT_EQ(last, run.last) << run.n;
    }
    // A run that does not exist still answers true, the outputs untouched.
    for (std::int32_t n : {3, -1}) {
        // A true result alone doesn't prove the run exists, so a caller has to preset the outputs
        // or check the number against countRuns.
        std::int32_t value = -7, first = -7, last = -7;
        EXPECT_TRUE(findRun(pairs, n, value, first, last));
        EXPECT_EQ(value, -7);
        EXPECT_EQ(first, -7);
        EXPECT_EQ(last, -7);
    }
    std::int32_t value = 0, first = 0, last = 0;
    EXPECT_FALSE(findRun({}, 0, value, first, last));
}

}  // namespace
