#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_ssd_reader.h"

#include "log_capture.h"

#include <gtest/gtest.h>

namespace {

// Bits past the stated count, or past the bytes held, are not set.
TEST(PlayEvent, ConditionBitsAreBoundsChecked)
{
    Ply_play_event event;
    event.condition_bits = {0x05, 0xFF};
    event.condition_bit_count = 10;
    const struct {
        std::uint32_t bit;
        bool set;
    } cases[] = {{0, true}, {1, false}, {2, true}, {9, true}, {10, false}, {15, false}, {4000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(event.hasCondition(c.bit), c.set) << c.bit;
    event.condition_bit_count = 64;
    EXPECT_FALSE(event.hasCondition(20)) << "count beyond the bytes held";
}

TEST(SsdReader, EveryReadFailsWithItsMessage)
{
    Log_capture log;
    Ply_ssd_reader reader;
    Ply_sample_entry entry;
    entry.sample_id = 1;
    reader.registerSample(entry);
    const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(&entry);
    std::uint32_t bytes = 9, skip = 9;
    EXPECT_FALSE(reader.readFrames(1, 0, data, bytes, skip));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(log.has("Sampler: sample ID 1 out of range. Loader ref count 0"));
}

}  // namespace
