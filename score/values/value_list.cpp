/*
 * Searches, reorders and filters integer lists, and finds the runs in pair lists, with linear
 * scans and no state of its own. countRuns and findRun split a list at the same places, so the
 * valid run numbers go from 0 to countRuns - 1.
 */
#include "score/values/value_list.h"

#include <algorithm>

bool indexOfValue(const std::vector<std::int32_t>& values, std::int32_t value, std::int64_t& index)
{
    const auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end())
        return false;
    // index is written only on success; a failed search leaves the caller's value alone.
    index = found - values.begin();
    return true;
}

void sortByReferenceOrder(std::vector<std::int32_t>& values, const std::vector<std::int32_t>& reference)
{
    // Key 0 for an element missing from reference, else 1 + its first index,
    // compared as unsigned 32-bit values.
    const auto keyOf = [&reference](std::int32_t value) {
        const auto found = std::find(reference.begin(), reference.end(), value);
        return found == reference.end() ? 0u : static_cast<std::uint32_t>(found - reference.begin() + 1);
    };
    // Keys are computed once per element, so the sort does not repeat the searches. With reference
    // {7, 3}, the list {3, 9, 7} gets keys 2, 0, 1 and becomes {9, 7, 3}.
    std::vector<std::pair<std::uint32_t, std::int32_t>> keyed;
    keyed.reserve(values.size());
    for (std::int32_t value : values)
        keyed.emplace_back(keyOf(value), value);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = keyed[i].second;
}

void removeListedValues(std::vector<std::int32_t>& values, const std::vector<std::int32_t>& other)
{
    std::erase_if(values,
                  [&other](std::int32_t value) { return std::find(other.begin(), other.end(), value) != other.end(); });
}

void appendPair(Value_pair_list& pairs, std::int32_t first, std::int32_t second)
{
    pairs.emplace_back(first, second);
}

std::uint32_t countRuns(const Value_pair_list& pairs)
{
    std::uint32_t runs = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i == 0 || pairs[i].second != pairs[i - 1].second)
            ++runs;
    }
    return runs;
}

bool findRun(const Value_pair_list& pairs, std::int32_t n, std::int32_t& value, std::int32_t& firstOfRun,
             std::int32_t& lastOfRun)
{
    if (pairs.empty())
        return false;
    std::int32_t run = 0;
    std::size_t start = 0;
    while (start < pairs.size()) {
        // end stops on the last pair of the run, not past it. For (1,5) (2,5) (3,7), run 0 yields
        // value 5, first 1 and last 2.
        std::size_t end = start;
        while (end + 1 < pairs.size() && pairs[end + 1].second == pairs[start].second)
            ++end;
        if (run == n) {
            value = pairs[start].second;
            firstOfRun = pairs[start].first;
            lastOfRun = pairs[end].first;
            break;
        }
        ++run;
        start = end + 1;
    }
    return true;
}
