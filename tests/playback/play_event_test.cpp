/*
 * Tests the bounded parts of a play event, namely its condition bits, technique set, target
 * pitches and bend curve, and a failing read of the sample reader. Entries past a capacity are
 * left out, and the loss leaves a mark that lostData reports for the event as a whole. The event
 * tests work on plain values, while the reader test also captures the log to check the message.
 */
#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_ssd_reader.h"

#include "log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Bits past the stated count, or past the bytes held, are not set.
TEST(PlayEvent, ConditionBitsAreBoundsChecked)
{
    Ply_play_event event;
    // Bits count from the lowest bit of the first byte: 0x05 sets bits 0 and 2, and 0xFF sets bits
    // 8 to 15. With a count of 10, bit 9 is the last one that reads as set, and bit 10 reads as
    // clear although its byte holds it.
    event.condition_bits = {0x05, 0xFF};
    event.condition_bit_count = 10;
    const struct {
        std::uint32_t bit;
        bool set;
    } cases[] = {{0, true}, {1, false}, {2, true}, {9, true}, {10, false}, {15, false}, {4000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(event.hasCondition(c.bit), c.set) << c.bit;
    // Bit 20 is now below the count but would lie in a third byte, and two are held.
    event.condition_bit_count = 64;
    EXPECT_FALSE(event.hasCondition(20)) << "count beyond the bytes held";
}

// The techniques read like an ordered set; a full set refuses new codes,
// keeping the first ones, and remembers it until cleared.
TEST(PlayEvent, TechniquesStayOrderedAndAFullSetKeepsItsFirstCodes)
{
    Ply_technique_set set = {30, 10, 20, 10};
    EXPECT_EQ(set, (Score_flagset{10, 20, 30}));
    EXPECT_EQ(set.erase(20), 1u);
    EXPECT_EQ(set.erase(20), 0u);
    EXPECT_EQ(*set.erase(set.find(10)), 30u) << "erase gives the next code";
    set.clear();
    // The codes run downwards from 1000, three more than fit, so each new one sorts before those
    // held. The set must still refuse the last three instead of pushing out its largest.
    for (std::uint32_t code = 1000; code > 1000 - kEventTechniqueCapacity - 3; --code)
        set.insert(code);
    EXPECT_EQ(set.size(), kEventTechniqueCapacity);
    EXPECT_TRUE(set.overflowed());
    EXPECT_EQ(set.count(1000), 1u);
    EXPECT_EQ(set.count(1000 - kEventTechniqueCapacity), 0u) << "the codes past the capacity are the ones left out";
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
    EXPECT_TRUE(set.insert(1000).first != set.end()) << "a code the full set holds is found";
    set.clear();
    EXPECT_FALSE(set.overflowed());
}

TEST(PlayEvent, ListsPastTheirCapacityMarkTheEventAsHavingLostData)
{
    // Each filler overruns one capacity by a single entry, since its loop includes the bound.
    const std::function<void(Ply_play_event&)> fill[] = {
        [](Ply_play_event& e) {
            for (std::uint32_t k = 0; k <= kEventTechniqueCapacity; ++k)
                e.techniques.insert(k);
        },
        [](Ply_play_event& e) {
            for (std::size_t k = 0; k <= kEventTargetPitchCapacity; ++k)
                e.target_pitches.push_back(Score_pitch());
        },
        [](Ply_play_event& e) {
            for (std::size_t k = 0; k <= kBendSegmentCapacity; ++k)
                addBendSegmentRise(e.bend_curve, 1.0f, 0.25);
        },
        [](Ply_play_event& e) {
            Ply_bend_segment wide;
            for (std::size_t k = 0; k <= kBendPointCapacity; ++k)
                addBendPoint(wide, 1.0f, 0.125);
            EXPECT_DOUBLE_EQ(wide.total, 0.125 * double(kBendPointCapacity)) << "a point left out adds no time";
            // The point was lost before the segment joined the curve, so the mark has to come
            // along with the segment.
            e.bend_curve.segments.push_back(wide);
        },
    };
    for (std::size_t i = 0; i < std::size(fill); ++i) {
        Ply_play_event e;
        EXPECT_FALSE(e.lostData());
        fill[i](e);
        // The check is made on a copy, so the mark has to survive copying the event.
        const Ply_play_event copy = e;
        EXPECT_TRUE(copy.lostData()) << i;
    }
}

TEST(SsdReader, EveryReadFailsWithItsMessage)
{
    Log_capture log;
    Ply_ssd_reader reader;
    Ply_sample_entry entry;
    entry.sample_id = 1;
    reader.registerSample(entry);
    // The pointer and the count start out non-null and non-zero, so the checks below can tell
    // results the failed read has cleared from ones it left alone.
    const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(&entry);
    std::uint32_t bytes = 9, skip = 9;
    EXPECT_FALSE(reader.readFrames(1, 0, data, bytes, skip));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(log.has("Sampler: sample ID 1 out of range. Loader ref count 0"));
}

}  // namespace
