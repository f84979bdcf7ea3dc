// The packet editor's clipboard block: its bytes for a known list against a
// golden, and the blocks a paste refuses (empty, odd, unterminated, too
// large, not packet XML) without a packet left over.
#include "tests/support/test_data.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/packet_clipboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPropAmount = 47;

// Covers a negative number, letters outside ASCII and the characters XML has to escape. Each call
// builds an equal list, so a test can compare with a fresh one.
Core_packet_list twoPackets()
{
    Core_packet_list list;
    Core_packet amount(PACKET_TEST);
    amount.setInt32(kPropAmount, -5);
    list.pushBack(amount);
    Core_packet text(PACKET_TEST);
    text.setString(65, u"\u00e9t\u00e9 <&>");
    list.pushBack(text);
    return list;
}

// Writes each unit low byte first: 0x00E9 becomes E9 00. The block must have room for two bytes
// per unit; what lies beyond stays zero and serves as terminator.
std::vector<std::uint8_t> blockOf(const std::u16string& units, std::size_t bytes)
{
    std::vector<std::uint8_t> block(bytes, 0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        block[2 * i] = std::uint8_t(units[i]);
        block[2 * i + 1] = std::uint8_t(units[i] >> 8);
    }
    return block;
}

TEST(PacketClipboardTest, TheBlockHoldsUtf16UnitsATerminatorAndPaddingTo2nPlus2)
{
    const std::string xml = packetListXmlText(twoPackets());
    ASSERT_FALSE(xml.empty());
    const std::vector<std::uint8_t> block = packetClipboardBlock(xml);
    // Here n counts the chars of the narrow text, not UTF-16 units. A letter with two UTF-8 bytes
    // but a single unit would leave two bytes to be filled with padding.
    EXPECT_EQ(block.size(), 2 * xml.size() + 2);
    // The golden holds the bytes of this very list; a change of the XML
    // text, the byte order or the padding moves them.
    std::ifstream golden(testDataFolder() / "packet_block.bin", std::ios::binary);
    ASSERT_TRUE(golden) << "packet_block.bin";
    const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(golden), {}};
    EXPECT_EQ(block, expected);

    Core_packet_list back;
    ustring error;
    ASSERT_TRUE(readPacketClipboardBlock(block.data(), block.size(), back, error)) << toUtf8(error);
    EXPECT_EQ(back, twoPackets());
}

TEST(PacketClipboardTest, RefusedBlocksLeaveNoPacket)
{
    const std::string xml = packetListXmlText(twoPackets());
    const std::vector<std::uint8_t> good = packetClipboardBlock(xml);
    std::vector<std::uint8_t> odd = good;
    // One byte short, so the length is no whole number of units.
    odd.pop_back();
    const std::u16string units(xml.begin(), xml.end());
    // Exactly as long as the text, which leaves no room for a terminating zero unit.
    const std::vector<std::uint8_t> unterminated = blockOf(units, 2 * units.size());
    const std::vector<std::uint8_t> oversized(kMaxPacketBlockBytes + 2, 0);
    // The 19 units take 38 bytes, so 4 zero bytes follow: the block is well terminated and must be
    // refused for its broken XML. The next one has 13 units in 28 bytes and is sound XML, but
    // holds no packet.
    const std::vector<std::uint8_t> notXml = blockOf(u"<packetlist><packet", 42);
    const std::vector<std::uint8_t> noPacket = blockOf(u"<packetlist/>", 28);
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* block;
    } cases[] = {{"empty", nullptr},        {"odd", &odd},        {"unterminated", &unterminated},
                 {"oversized", &oversized}, {"not XML", &notXml}, {"no packet", &noPacket}};
    for (const auto& c : cases) {
        // Starts filled, so an empty list afterwards proves that the reader cleared it and did not
        // just leave it alone.
        Core_packet_list list = twoPackets();
        ustring error;
        // The empty case passes a null pointer with length 0.
        const std::uint8_t* bytes = c.block != nullptr ? c.block->data() : nullptr;
        const std::size_t length = c.block != nullptr ? c.block->size() : 0;
        EXPECT_FALSE(readPacketClipboardBlock(bytes, length, list, error)) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
