/*
 * Checks the byte layout of an encoded MIDI message, the mapping from port to bus, and how the
 * fake port stores and refuses messages.
 */
#include "rewire-device/rewire_link.h"

#include <gtest/gtest.h>

namespace {

TEST(RewireMidiMessage, FieldsAreLittleEndianAtTheirOffsets)
{
    const auto bytes = encodeRewireMidiMessage({300, 0x0102, 0x0304, 0x0506, 0x0708});
    // The low byte comes first, so 0x0102 appears as 2, 1 at offsets 18 and 19.
    const std::array<std::uint8_t, 28> expected = {5, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0,    0,    0, 0,
                                                   0, 0, 0, 0, 2,  1, 4, 3, 6, 5, 0x08, 0x07, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(RewireMidiMessage, PortsOneToTwoHundredFiftyFiveNameTheirBus)
{
    // Ports 1 to 255 map to port minus one; 0 and anything above 255 fall back to bus 0.
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {{0, 0},     {1, 0},   {2, 1},
                                                             {255, 254}, {256, 0}, {0xFFFFFFFF, 0}};
    for (const auto& [port, bus] : cases)
        EXPECT_EQ(rewireMidiBusIndex(port), bus) << port;
}

TEST(FakeRewirePort, KeepsMessagesUpToItsCapacity)
{
    Fake_rewire_comm_port port(2);
    const auto message = encodeRewireMidiMessage({});
    EXPECT_TRUE(port.send(kRewirePipeToDevice, message.data(), message.size()));
    EXPECT_TRUE(port.send(kRewirePipeToDevice, message.data(), 1));
    // The port holds two messages, so the third is counted as refused and not stored.
    EXPECT_FALSE(port.send(kRewirePipeToDevice, message.data(), message.size()));
    ASSERT_EQ(port.sent().size(), 2u);
    EXPECT_EQ(port.sent()[1].size, 1u);
    EXPECT_EQ(port.refused(), 1u);
}

}  // namespace
