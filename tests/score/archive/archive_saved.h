#pragma once
// The archive of a record, which must save, and its round trip.

#include "score/archive/score_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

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
