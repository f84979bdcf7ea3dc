/*
 * Pins the binary layout of the records and the frames that carry them between peers. The record
 * tests compare constants, sizes and raw bytes with literal values, so a change of layout fails
 * here even if both directions of the code agree with each other. The wire tests encode, decode
 * and compare, then damage one thing at a time and expect a refusal.
 */
#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Korvanta::Farcon {
namespace {

// Copies a record's memory as it stands, so that a test can look at offsets instead of fields.
std::vector<std::uint8_t> bytesOf(const void* record, std::size_t n)
{
    const auto* at = static_cast<const std::uint8_t*>(record);
    return {at, at + n};
}

TEST(FarconRecords, TypesAndSizesAreLittleEndianWithTheFirstCharacterHigh)
{
    struct Row {
        std::int32_t type;
        std::int32_t value;
        std::int32_t size;
    };
    // The values are written out and not taken from the headers, because programs built separately
    // have to agree on them.
    const Row rows[] = {
        {kTypeJsonMessage, 0x4A4D, 32},
        {kTypeBinaryMessage, 0x5542, 32},
        {kTypeZippedJsonMessage, 0x5A4D, 32},
        {kTypeZippedBinaryMessage, 0x5A42, 32},
        {kTypeFileRequest, 0x4652, 536},
        {kTypeFileData, 0x4644, 4128},
        {kTypeText, 0x4442, 1040},
        {kTypeKeepAlive, 0x4B41, 16},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type, row.value);
        EXPECT_EQ(recordSizeOf(row.type), row.size) << std::hex << row.value;
    }
    EXPECT_EQ(kCommandRetrieve, 0x52657472);
    EXPECT_EQ(kCommandRetrieveZipped, 0x5A527472);
    EXPECT_EQ(kCommandStore, 0x53746F72);
    EXPECT_EQ(kCommandStoreZipped, 0x5A537472);
    EXPECT_EQ(kCommandList, 0x4C697374);
    EXPECT_EQ(kCommandDelete, 0x44656C65);
    EXPECT_EQ(kCommandRename, 0x52656E61);
}

TEST(FarconRecords, FileRequestIsLaidOutByteForByte)
{
    const FileRequestRecord request = makeFileRequest(7, 9, kCommandRetrieve, "Media/a.wav", "");
    const auto bytes = bytesOf(&request, sizeof(request));
    // The size 0x18 0x02 is 0x0218 = 536, low byte first. Sender 7 and receiver 9 follow, then a
    // zero transfer id, and the command 0x52657472 appears as 72 74 65 52.
    const std::vector<std::uint8_t> head = {0x52, 0x46, 0, 0, 0x18, 0x02, 0, 0, 7,    0,    0,    0,
                                            9,    0,    0, 0, 0,    0,    0, 0, 0x72, 0x74, 0x65, 0x52};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 24), head);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 24), "Media/a.wav");
    // The second path starts at 280, which is 24 plus a 256-byte first path; 280 + 256 gives the
    // record's 536 bytes.
    EXPECT_EQ(bytes[280], 0);
}

TEST(FarconRecords, TextsAreCutToTheirFields)
{
    const std::string long1500(1500, 'x');
    const TextMessageRecord text = makeTextMessage(1, 2, long1500.c_str());
    // The field holds 1024 bytes and the last is kept for the NUL. The header's 16 bytes bring the
    // record to 1040.
    EXPECT_EQ(std::strlen(text.text), 1023u);
    EXPECT_EQ(text.header.size, 1040);

    // A cut never splits a UTF-8 character: 254 bytes, then a two-byte one.
    const std::string path = std::string(254, 'a') + "\xC3\xA9";
    const FileRequestRecord request = makeFileRequest(1, 2, kCommandRetrieve, path.c_str(), nullptr);
    // The field has room for 255 bytes and a NUL, but byte 255 would be half of the two-byte
    // character, so the cut falls back to 254.
    EXPECT_EQ(std::strlen(request.path), 254u);
    // A null second path is stored as an empty one.
    EXPECT_EQ(request.secondPath[0], 0);
}

TEST(FarconRecords, AnAnswerSwapsTheEndsAndKeepsTheTransfer)
{
    FileRequestRecord request = makeFileRequest(3, 4, kCommandDelete, "x", "");
    // Set by hand, because a new request carries 0 and a lost id would go unnoticed.
    request.transferId = 77;
    const FileDataRecord answer = makeFileAnswer(request, kBlockFailed);
    EXPECT_EQ(answer.header.type, kTypeFileData);
    // An answer without data still has the full size of its type.
    EXPECT_EQ(answer.header.size, 4128);
    EXPECT_EQ(answer.header.sender, 4);
    EXPECT_EQ(answer.header.receiver, 3);
    EXPECT_EQ(answer.transferId, 77);
    EXPECT_EQ(answer.offset, 0);
    EXPECT_EQ(answer.total, 0);
    EXPECT_EQ(answer.length, 0);
    EXPECT_EQ(answer.status, kBlockFailed);
}

TEST(FarconWire, MessagesRoundTripAndMalformedOnesAreRefused)
{
    const std::uint8_t payload[] = {'{', '}', 0};
    AttributeMessageRecord attributes;
    attributes.header = makeHeader(kTypeJsonMessage, 5, 6);
    attributes.payload = payload;
    // The length leaves out the closing NUL of the array.
    attributes.length = 2;
    std::vector<std::uint8_t> frame;
    ASSERT_TRUE(wire::appendMessageFrame(frame, attributes.header));

    wire::FrameReader reader;
    // Three bytes do not even complete the frame's length, so the reader must keep them and ask
    // for more.
    reader.append(frame.data(), 3);
    wire::FrameKind kind{};
    const std::uint8_t* body = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(reader.next(kind, body, size), wire::FrameReader::Result::needMore);
    reader.append(frame.data() + 3, frame.size() - 3);
    ASSERT_EQ(reader.next(kind, body, size), wire::FrameReader::Result::frame);
    EXPECT_EQ(kind, wire::FrameKind::message);
    wire::ReceivedMessage received;
    ASSERT_TRUE(wire::decodeMessage(body, size, received));
    // The cast relies on the type sent above. The record belongs to `received`, which must stay
    // alive while it is used.
    const auto& record = reinterpret_cast<const AttributeMessageRecord&>(received.header());
    EXPECT_EQ(record.header.sender, 5);
    ASSERT_EQ(record.length, 2);
    EXPECT_EQ(std::memcmp(record.payload, "{}", 2), 0);

    // A payload length beyond the body, a wrong size for the type, a block
    // longer than its data: each refused.
    std::vector<std::uint8_t> bad(body, body + size);
    // Byte 16 follows the 16-byte header and is the low byte of the payload length: it now claims
    // 9 bytes where the body has 2.
    bad[16] = 9;
    EXPECT_FALSE(wire::decodeMessage(bad.data(), bad.size(), received));
    FileDataRecord block = makeFileAnswer(makeFileRequest(1, 2, kCommandRetrieve, "a", ""), kBlockLast);
    // One more than the 4096 bytes a block can hold.
    block.length = 4097;
    EXPECT_FALSE(wire::decodeMessage(reinterpret_cast<const std::uint8_t*>(&block), sizeof(block), received));
    // The length is made valid again, so that only the header's size, 100 instead of 4128, is
    // wrong.
    block.length = 10;
    block.header.size = 100;
    EXPECT_FALSE(wire::decodeMessage(reinterpret_cast<const std::uint8_t*>(&block), sizeof(block), received));
    // The sending side applies the size rule as well, so such a record never becomes a frame.
    EXPECT_FALSE(wire::appendMessageFrame(frame, block.header));

    // The length reads 0x7FFFFFFF, low byte first. The reader must refuse it from these five bytes
    // instead of waiting for a body of that size.
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 2};
    wire::FrameReader hostile;
    hostile.append(huge, sizeof(huge));
    EXPECT_EQ(hostile.next(kind, body, size), wire::FrameReader::Result::bad);
}

TEST(FarconWire, ServerListsRoundTripAndTextsEndAtNul)
{
    wire::WireServers servers;
    servers.computerName = "host";
    servers.servers.push_back({12, 0, "Scrivo", "DAW", "", ""});
    // The explicit length 3 keeps the NUL inside the string; without it the constructor would stop
    // at "A" and the case would test nothing.
    servers.servers.push_back({13, 4, std::string("A\0B", 3), "x", "c", "p"});
    std::vector<std::uint8_t> frame;
    wire::appendServersFrame(frame, servers);
    wire::WireServers back;
    // decodeServers takes the body alone, so the frame header is skipped and its size taken off
    // the length.
    ASSERT_TRUE(
        wire::decodeServers(frame.data() + wire::kFrameHeaderSize, frame.size() - wire::kFrameHeaderSize, back));
    EXPECT_EQ(back.computerName, "host");
    ASSERT_EQ(back.servers.size(), 2u);
    EXPECT_EQ(back.servers[0], servers.servers[0]);
    EXPECT_EQ(back.servers[1].name, "A");
    // Truncated: refused.
    EXPECT_FALSE(
        wire::decodeServers(frame.data() + wire::kFrameHeaderSize, frame.size() - wire::kFrameHeaderSize - 1, back));
}

}  // namespace
}  // namespace Korvanta::Farcon
