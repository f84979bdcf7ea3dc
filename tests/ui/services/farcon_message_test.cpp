/*
 * Checks that an attribute set survives encoding and decoding in the JSON, binary and zipped
 * forms, and that damaged or oversized payloads are refused. nestedSet() builds the sample,
 * AttributeMessage encodes it, and MessageAttributes::decode() reads it back through the message
 * header. jsonOf() turns both sets into text, so one string comparison covers the nested content.
 */
#include "ui/services/farcon_message.h"

#include "framework/portable/archiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvanta::Farcon {
namespace {

std::string jsonOf(const Core::Portable::Attributes& attributes)
{
    Core::IO::MemoryStream stream(8192);
    Core::Portable::Archiver(stream, Core::Portable::Archiver::Format::kJsonFormat).writeAttributes(attributes);
    return std::string(reinterpret_cast<const char*>(stream.data()), std::size_t(stream.getLength()));
}

MessageAttributes nestedSet()
{
    MessageAttributes set("PushFiles");
    set.sender = 11;
    set.receiver = 22;
    set.getOrAdd("url")->setString("file:///a");
    set.getOrAdd("count")->setInt(3);
    // A queue holding a set that itself holds a queue of mixed values, so the encoders have to
    // recurse through both container kinds.
    Core::Portable::AttributeQueue* list = set.getOrAdd("list")->makeQueue();
    Core::Portable::Attributes* inner = list->appendAttributes(set.allocator());
    inner->add("name")->setString("Media/a.wav");
    Core::Portable::AttributeQueue* deeper = inner->add("parts")->makeQueue();
    deeper->appendInt(std::int64_t(7));
    deeper->appendString("x");
    return set;
}

TEST(FarconMessage, EveryAttributeTypeRoundTrips)
{
    const MessageAttributes set = nestedSet();
    for (const std::int32_t type :
         {kTypeJsonMessage, kTypeBinaryMessage, kTypeZippedJsonMessage, kTypeZippedBinaryMessage}) {
        const AttributeMessage message(set, type);
        ASSERT_TRUE(message.encoded());
        EXPECT_EQ(message.header().type, type);
        EXPECT_EQ(message.header().size, 32);
        EXPECT_EQ(message.header().sender, 11);
        EXPECT_EQ(message.header().receiver, 22);
        // The record points into the message's own buffer instead of a copy, so the message must
        // outlive any use of its header or record.
        EXPECT_EQ(message.record().payload, message.payload().data());
        MessageAttributes back;
        std::string error;
        // decode() gets only the header yet finds the payload, so for these types the header must
        // sit inside its full record; a lone copy would not do.
        ASSERT_TRUE(back.decode(message.header(), error)) << error;
        EXPECT_EQ(back.sender, 11);
        EXPECT_EQ(back.receiver, 22);
        EXPECT_STREQ(back.id(), "PushFiles");
        EXPECT_STREQ(back.url(), "file:///a");
        EXPECT_EQ(jsonOf(back), jsonOf(set)) << std::hex << type;
    }
    // The compressed forms are zlib data (header 0x78).
    const AttributeMessage zipped(set, kTypeZippedBinaryMessage);
    // Guards the index into the payload below.
    ASSERT_FALSE(zipped.payload().empty());
    EXPECT_EQ(zipped.payload()[0], 0x78);

    // Another type: an empty set with the ids.
    const TextMessageRecord text = makeTextMessage(5, 6, "hi");
    // decode() returns false here but still fills in the ids, so a false result does not mean an
    // untouched set.
    MessageAttributes fromText;
    std::string error;
    EXPECT_FALSE(fromText.decode(text.header, error));
    EXPECT_EQ(fromText.count(), 0);
    EXPECT_EQ(fromText.sender, 5);
}

TEST(FarconMessage, BadAndOversizedPayloadsAreRefused)
{
    // 100 MB of zeros deflate to about 100 KB: refused at the inflate cap.
    const std::vector<std::uint8_t> zeros(100u << 20, 0);
    std::vector<std::uint8_t> bomb;
    ASSERT_TRUE(deflateBytes(zeros.data(), zeros.size(), bomb));
    // Under 204800 bytes for 104857600 of content: the input is small, so the refusal below comes
    // from the inflated size.
    ASSERT_LT(bomb.size(), 200u << 10);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(inflateBounded(bomb.data(), bomb.size(), kMaxInflatedPayload, out, error));
    EXPECT_NE(error.find("beyond"), std::string::npos) << error;
    // A refusal leaves no partial output behind.
    EXPECT_TRUE(out.empty());

    // The same bytes again through decode(), which has to apply the cap too. The record only
    // borrows bomb's memory.
    AttributeMessageRecord record;
    record.header = makeHeader(kTypeZippedJsonMessage, 1, 2);
    record.payload = bomb.data();
    record.length = std::int32_t(bomb.size());
    MessageAttributes set;
    EXPECT_FALSE(set.decode(record.header, error));
    EXPECT_EQ(set.count(), 0);

    // The first 40 bytes start as a valid stream but never reach its end, which must count as a
    // failure and not as a short result.
    const std::vector<std::uint8_t> truncated(bomb.begin(), bomb.begin() + 40);
    EXPECT_FALSE(inflateBounded(truncated.data(), truncated.size(), kMaxInflatedPayload, out, error));
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(inflateBounded(junk, sizeof(junk), kMaxInflatedPayload, out, error));
    // Marked as plain JSON, the junk skips inflating, so the parser has to refuse it.
    record.header.type = kTypeJsonMessage;
    record.payload = junk;
    record.length = sizeof(junk);
    EXPECT_FALSE(set.decode(record.header, error));
}

}  // namespace
}  // namespace Korvanta::Farcon
