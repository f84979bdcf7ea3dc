#pragma once
// The archive of a record, which must save.

#include "score/archive/score_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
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
