#pragma once
// The archive of a record, which must save, and its round trip.

#include "score/archive/score_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields of the given widths.
inline Bytes le(std::initializer_list<std::pair<std::uint64_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, width] : fields)
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

inline std::uint32_t floatBits(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

template <typename T>
Bytes saved(const T& value)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(saveArchiveRecord(value, bytes, error)) << error;
    return bytes;
}

// Loads what value saves, compares with same, and saves the copy again: the
// bytes must not change.
template <typename T, typename Same>
testing::AssertionResult roundTrips(const T& value, Same same)
{
    const Bytes first = saved(value);
    T copy{};
    std::string error;
    if (!loadArchiveRecord(std::span<const std::uint8_t>(first), copy, error))
        return testing::AssertionFailure() << "load failed: " << error;
    if (!same(value, copy))
        return testing::AssertionFailure() << "the loaded record differs";
    if (saved(copy) != first)
        return testing::AssertionFailure() << "saving the loaded record gives other bytes";
    return testing::AssertionSuccess();
}
