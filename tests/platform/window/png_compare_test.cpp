// The rig's tolerant picture comparison: a channel tolerance and a share of
// pixels allowed beyond it.

#include "tests/support/window/png_compare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelTolerance, ChannelDifferenceAndShareDecideTogether)
{
    struct Case {
        std::uint32_t changed;  // the first of 100 pixels, against opaque grey 0xFF808080
        int changed_count;
        int channel;
        double share;
        bool match;
    };
    const Case cases[] = {
        {0xFF808080, 0, 0, 0, true},      // identical
        {0xFF888080, 1, 8, 0, true},      // red off by 8: within the tolerance
        {0xFF898080, 1, 8, 0, false},     // off by 9, and no pixel may differ
        {0xFF898080, 1, 8, 0.01, true},   // one pixel in a hundred may
        {0xFF808089, 2, 8, 0.01, false},  // two may not
        {0x7F808080, 1, 100, 0, false},   // alpha counts as a channel
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> expected(100, 0xFF808080);
        std::vector<std::uint32_t> actual = expected;
        for (int i = 0; i < c.changed_count; ++i)
            actual[i * 10] = c.changed;
        EXPECT_EQ(static_cast<bool>(test_support::pixelsMatch(actual.data(), expected.data(), 10, 10,
                                                              {c.channel, c.share})),
                  c.match)
            << std::hex << c.changed << " x" << c.changed_count;
    }
}

}  // namespace
