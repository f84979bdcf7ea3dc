#pragma once
// Lists of integers (part ids and the like) and of integer pairs grouped into
// runs. Pure functions over the list they are given; any thread.

#include <cstdint>
#include <utility>
#include <vector>

using Value_pair_list = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The position of the first element equal to value; false when there is none.
bool indexOfValue(const std::vector<std::int32_t>& values, std::int32_t value, std::int64_t& index);
// Orders the list by each element's first position in reference; elements
// missing from reference come first, and ties keep their order.
void sortByReferenceOrder(std::vector<std::int32_t>& values, const std::vector<std::int32_t>& reference);
// Removes every element that occurs in other, keeping the order of the rest.
void removeListedValues(std::vector<std::int32_t>& values, const std::vector<std::int32_t>& other);

void appendPair(Value_pair_list& pairs, std::int32_t first, std::int32_t second);
// A run is a maximal stretch of consecutive pairs with equal second values.
std::uint32_t countRuns(const Value_pair_list& pairs);
// For run n (from 0): its second value and the first values of its first and
// last pairs, written only when run n exists. The result is true whenever the
// list is not empty, whether or not run n exists.
bool findRun(const Value_pair_list& pairs, std::int32_t n, std::int32_t& value, std::int32_t& firstOfRun,
             std::int32_t& lastOfRun);
