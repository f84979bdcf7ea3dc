// Binary packet chunks: the bytes written, and how the reader treats unknown,
// damaged and oversized input.
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/core/schema_rows.h"
#include "tests/support/largest_allocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Collects the bytes of a chunk in memory.
class Byte_collector final : public Core_storage::IWriter {
public:
    // Success is reported unconditionally, so no test that uses this collector sees a failed
    // write. Repeated calls append, which lets a chunk arrive in pieces of any size.
    bool write(const void* bytes, std::size_t length) override
    {
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), b, b + length);
        return true;
    }
    Bytes m_bytes;
};

// Puts the highest byte first, whatever the byte order of the machine: 10 becomes 00 00 00 0A, and
// 0x0FFFFFFF becomes 0F FF FF FF.
void appendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}
// Copies exactly four characters and no terminating zero, so key must point to at least four.
void appendKey(Bytes& out, const char* key)
{
    out.insert(out.end(), key, key + 4);
}

// One packet of the given key whose records are records.
Bytes packetBytes(const char* key, const Bytes& records)
{
    // The length counts the records alone, not the eight bytes of key and length. A packet without
    // records is therefore eight bytes long and has length 0.
    Bytes out;
    appendKey(out, key);
    appendU32(out, static_cast<std::uint32_t>(records.size()));
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// A record has no length field: one code byte, four key bytes, then the value. The value has to
// show its own end, by the fixed size of its type, by a leading count for a list or by a closing
// zero for a string.
Bytes record(std::uint8_t code, const char* key, const Bytes& value)
{
    Bytes out{code};
    appendKey(out, key);
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The chunk from its count on, as readPacketChunk sees it.
Bytes chunkBody(std::uint32_t count, const Bytes& packets)
{
    // The count is written as given and not compared with packets, so a test can promise more
    // packets than it supplies.
    Bytes out;
    appendU32(out, count);
    out.insert(out.end(), packets.begin(), packets.end());
    return out;
}

// The property must be one that propertyInfo knows, because the result is dereferenced at once.
std::string keyOf(std::int32_t property)
{
    return keyToText(propertyInfo(property)->m_key);
}

// Widens character by character, which gives the right text for ASCII only. It serves to build the
// expected warnings from property keys.
ustring wide(const std::string& ascii)
{
    return ustring(ascii.begin(), ascii.end());
}

// Everything one read leaves behind. The list is kept for a failed read too, so ok has to be
// looked at before the packets are.
struct Read_result {
    bool ok = false;
    Core_packet_list list;
    ustring error;
    std::vector<ustring> warnings;
};

// Each call has its own storage, so the error and warnings come from this read alone. The body
// starts at the packet count, without tag and id. The version decides how wide list counts are: 16
// bits for 3, 32 bits for 4.
Read_result readChunk(const Bytes& body, std::uint32_t version = 4)
{
    Core_storage storage;
    Core_storage_reader reader(body);
    Read_result result;
    result.ok = storage.readPacketChunk(reader, version, result.list);
    result.error = storage.errorText();
    result.warnings = storage.warnings();
    return result;
}

// Returns the whole chunk including tag and id. Tests that read it back drop those first eight
// bytes, because readChunk starts at the count.
Bytes writeChunk(const char* tag, std::uint32_t id, const Core_packet_list& list)
{
    Core_storage storage;
    Byte_collector out;
    storage.writePacketChunk(out, tag, id, list);
    return out.m_bytes;
}

// Four bytes each for tag, id and count make twelve. Reading starts at byte 8, the count, and a
// count of zero is a successful read of no packets.
TEST(CoreStorageBinary, EmptyListIsTwelveByteChunk)
{
    const Bytes chunk = writeChunk("meta", 7, Core_packet_list());
    EXPECT_EQ(chunk, (Bytes{'m', 'e', 't', 'a', 0, 0, 0, 7, 0, 0, 0, 0}));
    const Read_result read = readChunk(Bytes(chunk.begin() + 8, chunk.end()));
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.list.empty());
}

// Covers a packet without properties, which is written with length 0, and one with a string. The
// string's record takes nine bytes: code 3, the four key bytes, then "abc" and its closing zero.
TEST(CoreStorageBinary, WritesPacketRecords)
{
    Core_packet_list list;
    list.pushBack(Core_packet(PACKET_END_MARKER));
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u"abc"), kPacketOk);
    list.pushBack(test);
    const Bytes chunk = writeChunk("part", 3, list);

    const Bytes expected = concat({{'p', 'a', 'r', 't', 0, 0, 0, 3, 0, 0, 0, 2},
                                   packetBytes(keyToText(packetTypeInfo(PACKET_END_MARKER)->m_key).c_str(), {}),
                                   packetBytes(keyToText(packetTypeInfo(PACKET_TEST)->m_key).c_str(),
                                               record(3, keyOf(PROP_SCORE_TEXT).c_str(), {0x61, 0x62, 0x63, 0x00}))});
    EXPECT_EQ(chunk, expected);
}

// The enum is set by its code 2 but must appear as four characters, so the file does not depend on
// the numbering of codes. The ATD property is set successfully and still leaves no bytes: the
// packet's length covers the enum record alone, 1 + 4 + 4 = 9.
TEST(CoreStorageBinary, WritesEnumAsProgramValueAndLeavesOutAtd)
{
    Core_packet_list list;
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 2), kPacketOk);
    const std::uint8_t atd[3] = {1, 2, 3};
    ASSERT_EQ(test.setRaw(PROP_STATUS, atd, 3), kPacketOk);
    list.pushBack(test);
    const Bytes chunk = writeChunk("head", 0, list);
    const Bytes expected = concat({{'h', 'e', 'a', 'd', 0, 0, 0, 0, 0, 0, 0, 1},
                                   packetBytes(keyToText(packetTypeInfo(PACKET_TEST)->m_key).c_str(),
                                               record(1, keyOf(PROP_CLEF_TYPE).c_str(), {'t', 'r', '+', '8'}))});
    EXPECT_EQ(chunk, expected);
}

// The string mixes ASCII, two-byte characters and one outside the 16-bit range, which is a
// surrogate pair in memory. 92.5 has an exact binary form, so comparing the lists for equality is
// fair.
TEST(CoreStorageBinary, ReadsBackWhatItWrites)
{
    Core_packet_list list;
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u"Grüße \U0001D11E"), kPacketOk);
    ASSERT_EQ(test.setUInt16Vector(PROP_PITCHES, {5000, 5110}), kPacketOk);
    ASSERT_EQ(test.setDouble(PROP_BEATS_PER_MIN, 92.5), kPacketOk);
    list.pushBack(test);
    list.pushBack(Core_packet(PACKET_MARKER_POINT));
    const Bytes chunk = writeChunk("part", 1, list);
    const Read_result read = readChunk(Bytes(chunk.begin() + 8, chunk.end()));
    ASSERT_TRUE(read.ok) << std::string(read.error.begin(), read.error.end());
    EXPECT_EQ(read.list, list);
    EXPECT_TRUE(read.warnings.empty());
}

// A random packet of type whose values all have portable bytes: counted
// lists of every count width, strings, valid enum codes.
Core_packet randomWritablePacket(std::int32_t type, std::mt19937& rng)
{
    Core_packet packet(type);
    // 0 gives a list that is present without elements, and 255 and 256 lie on both sides of what
    // one byte can count.
    static const std::uint32_t kCounts[] = {0, 1, 2, 255, 256};
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Core_relation_info* row : rowsOf(type)) {
        // A coin toss drops about half of the properties, so packets differ in which ones they
        // hold and may hold none. ATD values are left out because the writer gives them no record.
        if (std::uniform_int_distribution<int>(0, 1)(rng) != 0 || row->m_data_type == kDataTypeAtd ||
            row->m_data_type == kDataTypeAtdList)
            continue;
        if (row->m_data_type == kDataTypeEnum) {
            // Code 1 is not assumed to exist for every enum property. Where it does not, the
            // property stays unset.
            if (isEnumCodeValid(row->m_property_id, 1))
                packet.setEnumCode(row->m_property_id, 1);
            continue;
        }
        const std::uint32_t count =
            row->m_list_flag ? kCounts[std::uniform_int_distribution<std::size_t>(0, std::size(kCounts) - 1)(rng)] : 1;
        // The extra byte keeps the buffer non-empty when count is 0, so data() still points at
        // real storage. It is not part of the value, since setRaw is given count.
        Bytes elements(std::size_t{count} * static_cast<std::size_t>(row->m_element_size) + 1);
        // String bytes stay between 'a' and 'z', so no character is zero, and none is a surrogate
        // even when two bytes form one unit. Other types take any byte value.
        for (auto& b : elements)
            b = static_cast<std::uint8_t>(row->m_data_type == kDataTypeString ? 'a' + byte(rng) % 26 : byte(rng));
        // The result is not checked here. recordsOf asks the packet afterwards which properties it
        // really holds.
        packet.setRaw(row->m_property_id, elements.data(), count);
    }
    return packet;
}

// A value as it stands in a record, without the code and key before it. packetOf adds those from
// the property's own table entry.
struct Portable_record {
    std::int32_t m_property;
    Bytes m_value;
};

// The packet's records in relation order, as a writer puts them.
std::vector<Portable_record> recordsOf(const Core_packet& packet)
{
    // A property gets a record only if it is present, is not ATD and has portable bytes. The value
    // buffer is new for each row, so nothing carries over from the row before.
    std::vector<Portable_record> records;
    for (const Core_relation_info* row : rowsOf(packet.type())) {
        Bytes value;
        if (packet.hasProperty(row->m_property_id) && row->m_data_type != kDataTypeAtd &&
            row->m_data_type != kDataTypeAtdList && packet.getPortableBytes(row->m_property_id, value) == kPacketOk)
            records.push_back({row->m_property_id, value});
    }
    return records;
}

// Keeps the order given and any duplicates, as the test of record orders depends on both.
Bytes packetOf(std::int32_t type, const std::vector<Portable_record>& records)
{
    Bytes body;
    for (const Portable_record& r : records)
        body = concat({body, record(static_cast<std::uint8_t>(propertyInfo(r.m_property)->m_data_type),
                                    keyOf(r.m_property).c_str(), r.m_value)});
    return packetBytes(keyToText(packetTypeInfo(type)->m_key).c_str(), body);
}

// The packet the setters make from the records, one after the other.
Core_packet setOneByOne(std::int32_t type, const std::vector<Portable_record>& records)
{
    // Neither the setter results nor consumed are looked at. A refused record simply has whatever
    // effect the setter gives it, and the reader must arrive at the same packet.
    Core_packet packet(type);
    for (const Portable_record& r : records) {
        std::size_t consumed = 0;
        packet.setFromPortableBytes(propertyInfo(r.m_property)->m_data_type, r.m_property, r.m_value.data(),
                                    r.m_value.size(), 0, consumed);
    }
    return packet;
}

// The reader builds packets whose records come in relation order without the
// setters; in any other order, repeated or removing, it must give the bytes
// the setters give.
TEST(CoreStorageBinary, ReadPacketEqualsTheSettersInAnyRecordOrder)
{
    // The fixed seed makes a failing packet come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20261216);
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        // Type numbers may have gaps, and a type without relation rows has no properties to put in
        // order.
        if (packetTypeInfo(type) == nullptr || rowsOf(type).empty())
            continue;
        SCOPED_TRACE(testing::Message() << "type " << type);
        for (int n = 0; n < 6; ++n) {
            const std::vector<Portable_record> forward = recordsOf(randomWritablePacket(type, rng));
            // The same records from last to first, which breaks relation order as soon as there
            // are two.
            std::vector<Portable_record> backward(forward.rbegin(), forward.rend());
            std::vector<Portable_record> repeated = forward;
            // The first record comes again at the end with the same value, so the property is set
            // a second time after later ones. An empty packet has nothing to repeat.
            if (!forward.empty())
                repeated.push_back(forward.front());
            std::vector<Portable_record> removing = forward;
            for (const Portable_record& r : forward) {
                if (propertyInfo(r.m_property)->m_data_type == kDataTypeString) {
                    // One zero byte is a string without text, which takes the property set earlier
                    // out again. The first string property is enough, and a packet without strings
                    // leaves this list equal to forward.
                    removing.push_back({r.m_property, Bytes{0}});
                    break;
                }
            }
            using Records = std::vector<Portable_record>;
            for (const Records* order :
                 std::initializer_list<const Records*>{&forward, &backward, &repeated, &removing}) {
                const Read_result read = readChunk(chunkBody(1, packetOf(type, *order)));
                ASSERT_TRUE(read.ok) << std::string(read.error.begin(), read.error.end());
                ASSERT_EQ(read.list.count(), 1u);
                const Core_packet expected = setOneByOne(type, *order);
                EXPECT_EQ(read.list.packetAt(0), expected);
                // The capacity must be exactly the size of the expected packet, so the reader may
                // not leave spare room behind, even after a repeated or removed property.
                EXPECT_EQ(read.list.packetAt(0).capacity(), expected.size());
            }
        }
    }
}

// The 0 lies inside the text, and 0xD800 and 0xDC00 each lack their partner because 'C' stands
// between them. The braces keep the inner zero, where a plain literal would end. The two lists and
// the second packet would come out wrong if the reader took the inner zero for the end of the
// string.
TEST(CoreStorageBinary, StringsWithZeroOrLoneSurrogateSaveAndReadBack)
{
    Core_packet_list list;
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, ustring{u'A', 0, u'B', 0xD800, u'C', 0xDC00}), kPacketOk);
    ASSERT_EQ(test.setUInt16Vector(PROP_PITCHES, {60, 64}), kPacketOk);
    ASSERT_EQ(test.setInt32Vector(PROP_ENVELOPE_POINTS, {-2}), kPacketOk);
    list.pushBack(test);
    Core_packet after(PACKET_TEST);
    ASSERT_EQ(after.setString(PROP_SCORE_TEXT, u"next"), kPacketOk);
    list.pushBack(after);
    const Bytes chunk = writeChunk("part", 1, list);
    const Read_result read = readChunk(Bytes(chunk.begin() + 8, chunk.end()));
    ASSERT_TRUE(read.ok) << std::string(read.error.begin(), read.error.end());
    EXPECT_EQ(read.list, list);
    EXPECT_TRUE(read.warnings.empty());
}

// The only element of the first list, 5, is refused, which drops the whole property and adds one
// warning. The gains that follow must still be read, so the reader has to step past the refused
// list exactly. 0xC0400000 is the float -3.0: sign bit set, 1.5 times 2.
TEST(CoreStorageBinary, RefusedListElementIsWarningAndRestKept)
{
    const std::string channel_key = keyToText(packetTypeInfo(PACKET_CHANNEL)->m_key);
    const std::string refs = keyOf(PROP_SEND_REFS);
    const std::string gains = keyOf(PROP_SEND_GAINS);
    const Bytes current = concat({record(45, refs.c_str(), {0, 0, 0, 1, 0, 0, 0, 5}),
                                  record(46, gains.c_str(), {0, 0, 0, 1, 0xC0, 0x40, 0, 0})});
    const Bytes old =
        concat({record(45, refs.c_str(), {0, 1, 0, 0, 0, 5}), record(46, gains.c_str(), {0, 1, 0xC0, 0x40, 0, 0})});
    // Each version goes with its own form of the same records, differing just in the list count:
    // 00 00 00 01 for 4 and 00 01 for 3.
    for (const auto& [version, records] : {std::pair{4u, current}, std::pair{3u, old}}) {
        SCOPED_TRACE(version);
        const Read_result read = readChunk(chunkBody(1, packetBytes(channel_key.c_str(), records)), version);
        ASSERT_TRUE(read.ok) << std::string(read.error.begin(), read.error.end());
        ASSERT_EQ(read.list.count(), 1u);
        const Core_packet& channel = read.list.packetAt(0);
        EXPECT_FALSE(channel.hasProperty(PROP_SEND_REFS));
        std::vector<float> values;
        EXPECT_EQ(channel.getFloatVector(PROP_SEND_GAINS, values), kPacketOk);
        EXPECT_EQ(values, std::vector<float>{-3.0f});
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], u"Property data was out of range: " + wide(refs));
    }
}

// An unknown value costs the property but not the packet or the read. Its four bytes have a known
// length, so the reader can carry on behind them.
TEST(CoreStorageBinary, UnknownEnumValueIsWarningAndPacketKept)
{
    const Bytes body = chunkBody(1, packetBytes(keyToText(packetTypeInfo(PACKET_TEST)->m_key).c_str(),
                                                record(1, keyOf(PROP_CLEF_TYPE).c_str(), {'z', 'z', 'z', 'z'})));
    const Read_result read = readChunk(body);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.count(), 1u);
    EXPECT_FALSE(read.list.packetAt(0).hasProperty(PROP_CLEF_TYPE));
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0], u"Property data was not recognized: " + wide(keyOf(PROP_CLEF_TYPE)));
}

// The packet's length lets the reader pass over all of its content. The record inside has an
// unknown key as well but adds no warning of its own. The count of 2 covers the skipped packet, so
// the list ends up with one.
TEST(CoreStorageBinary, UnknownPacketKeyIsSkippedWhole)
{
    const Bytes body = chunkBody(2, concat({packetBytes("ZZZZ", record(3, "abcd", {'x', 0})),
                                            packetBytes(keyToText(packetTypeInfo(PACKET_REST)->m_key).c_str(), {})}));
    const Read_result read = readChunk(body);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.count(), 1u);
    EXPECT_EQ(read.list.packetAt(0).type(), PACKET_REST);
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0], u"Unrecognized packet key found: ZZZZ");
}

// With no length in the record, the reader can only tell from code 25 that four bytes belong to
// the unknown key. The string after it proves that it stepped over the right number. The lookup of
// the key and the attempt to set the property each add a warning, in that order.
TEST(CoreStorageBinary, UnknownPropertyKeyGivesTwoWarnings)
{
    const std::string text_key = keyOf(PROP_SCORE_TEXT);
    const Bytes body = chunkBody(
        1, packetBytes(keyToText(packetTypeInfo(PACKET_TEST)->m_key).c_str(),
                       concat({record(25, "qqqq", {0, 0, 0, 9}), record(3, text_key.c_str(), {'o', 'k', 0})})));
    const Read_result read = readChunk(body);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.count(), 1u);
    ustring text;
    EXPECT_EQ(read.list.packetAt(0).getString(PROP_SCORE_TEXT, text), kPacketOk);
    EXPECT_EQ(text, u"ok");
    ASSERT_EQ(read.warnings.size(), 2u);
    EXPECT_EQ(read.warnings[0], u"Unrecognized property key found: qqqq");
    EXPECT_EQ(read.warnings[1], u"Property data is not valid for this packet: qqqq");
}

// The name appears in the failure message only, to tell which case went wrong.
struct Bad_chunk_case {
    const char* name;
    Bytes body;
    const char16_t* error;
};

TEST(CoreStorageBinary, BadChunksEndTheReadWithTheirText)
{
    const std::string test_key = keyToText(packetTypeInfo(PACKET_TEST)->m_key);
    const std::string text_key = keyOf(PROP_SCORE_TEXT);
    // No data follows this length. The expected error is about the size and not about missing
    // data, so the limit has to be checked before the content is read.
    Bytes huge_length;
    appendKey(huge_length, test_key.c_str());
    appendU32(huge_length, 0x10000000);
    // Promises ten bytes of records and supplies one.
    Bytes short_data;
    appendKey(short_data, test_key.c_str());
    appendU32(short_data, 10);
    short_data.push_back(3);
    // A damaged record ends the read, while an unknown key merely warns. The cut header has three
    // of its five bytes. Type code 99 gives no way to know where the value ends. In the UTF-8 case
    // 0xC3 opens a two-byte character, but 0x28 cannot continue one. The last list claims nine
    // elements and has bytes for one.
    const Bad_chunk_case cases[] = {
        {"no count", {0, 0}, u"No data left to read."},
        {"count above limit", chunkBody(500001, {}), u"Invalid packet count"},
        {"fewer packets than counted", chunkBody(2, packetBytes(test_key.c_str(), {})), u"No data left to read."},
        {"length at the limit", chunkBody(1, huge_length), u"Invalid packet size"},
        {"data shorter than its length", chunkBody(1, short_data), u"No data left to read."},
        {"record header cut", chunkBody(1, packetBytes(test_key.c_str(), {3, 's', 'c'})), u"Invalid property sequence"},
        {"ATD record", chunkBody(1, packetBytes(test_key.c_str(), record(60, text_key.c_str(), {1, 2}))),
         u"Invalid data in the file"},
        {"unknown type code", chunkBody(1, packetBytes(test_key.c_str(), record(99, "qqqq", {1}))),
         u"Invalid data in the file"},
        {"string without its zero", chunkBody(1, packetBytes(test_key.c_str(), record(3, text_key.c_str(), {'a'}))),
         u"Invalid data in the file"},
        {"invalid UTF-8", chunkBody(1, packetBytes(test_key.c_str(), record(3, text_key.c_str(), {0xC3, 0x28, 0}))),
         u"Invalid data in the file"},
        {"list count beyond the data",
         chunkBody(1, packetBytes(test_key.c_str(), record(44, keyOf(PROP_PITCHES).c_str(), {0, 0, 0, 9, 0, 1}))),
         u"Invalid data in the file"},
    };
    for (const Bad_chunk_case& c : cases) {
        const Read_result read = readChunk(c.body);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
    }
}

// The limit itself is still accepted. Packets without records keep the body small, at eight bytes
// each plus four for the count.
TEST(CoreStorageBinary, ReadsMaximumPacketCount)
{
    Bytes body;
    appendU32(body, kMaxChunkPacketCount);
    const Bytes empty_rest = packetBytes(keyToText(packetTypeInfo(PACKET_REST)->m_key).c_str(), {});
    body.reserve(body.size() + empty_rest.size() * kMaxChunkPacketCount);
    for (std::uint32_t i = 0; i < kMaxChunkPacketCount; ++i)
        body.insert(body.end(), empty_rest.begin(), empty_rest.end());
    const Read_result read = readChunk(body);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.list.count(), kMaxChunkPacketCount);
}

// 0x0FFFFFFF is one below the length refused as an invalid size, so it passes that check although
// only 100 bytes follow. Reserving the promised length at once would take almost 256 MiB; the
// largest single allocation has to stay under 4 MiB.
TEST(CoreStorageBinary, LargestLengthIsNotAllocatedBeforeItsBytesArrive)
{
    Bytes body;
    appendU32(body, 1);
    appendKey(body, keyToText(packetTypeInfo(PACKET_TEST)->m_key).c_str());
    appendU32(body, 0x0FFFFFFF);
    body.insert(body.end(), 100, 0);
    Read_result read;
    std::size_t largest = 0;
    {
        // The inner block limits the watch to the read. The result is declared outside so that it
        // outlives the watch, and largest is fetched while the watch still exists.
        const Allocation_watch watch;
        read = readChunk(body);
        largest = watch.largest();
    }
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, u"No data left to read.");
    EXPECT_LT(largest, std::size_t{4} << 20);
}

// Both bodies hold the list 1, 2, 3. Version 3 counts it as 00 03 and version 4 as 00 00 00 03,
// while the elements take two bytes each in both.
TEST(CoreStorageBinary, VersionThreeListsHaveSixteenBitCounts)
{
    const std::string test_key = keyToText(packetTypeInfo(PACKET_TEST)->m_key);
    const std::string pitches = keyOf(PROP_PITCHES);
    const Read_result old = readChunk(
        chunkBody(1, packetBytes(test_key.c_str(), record(44, pitches.c_str(), {0, 3, 0, 1, 0, 2, 0, 3}))), 3);
    const Read_result current = readChunk(
        chunkBody(1, packetBytes(test_key.c_str(), record(44, pitches.c_str(), {0, 0, 0, 3, 0, 1, 0, 2, 0, 3}))), 4);
    for (const Read_result* read : {&old, &current}) {
        ASSERT_TRUE(read->ok);
        ASSERT_EQ(read->list.count(), 1u);
        std::vector<std::uint16_t> values;
        EXPECT_EQ(read->list.packetAt(0).getUInt16Vector(PROP_PITCHES, values), kPacketOk);
        EXPECT_EQ(values, (std::vector<std::uint16_t>{1, 2, 3}));
    }
}

// The content of the first packet is seven arbitrary bytes, so skipping has to go by the lengths
// and not by records. The 0x42 behind the chunk must be the next byte read, which shows that the
// skip stopped neither early nor late.
TEST(CoreStorageBinary, SkipsChunkPacketByPacket)
{
    const Bytes first = packetBytes("ZZZZ", {1, 2, 3, 4, 5, 6, 7});
    const Bytes second = packetBytes("YYYY", {});
    Bytes body = chunkBody(2, concat({first, second}));
    body.push_back(0x42);
    Core_storage storage;
    Core_storage_reader reader(body);
    EXPECT_TRUE(storage.skipPacketChunk(reader));
    std::uint8_t next = 0;
    ASSERT_TRUE(reader.read(&next, 1));
    EXPECT_EQ(next, 0x42);
    EXPECT_TRUE(reader.atEnd());

    // The count says two but one packet is there, so the skip fails when it looks for the second.
    const Bytes cut = chunkBody(2, first);
    Core_storage_reader cut_reader(cut);
    EXPECT_FALSE(storage.skipPacketChunk(cut_reader));
    EXPECT_EQ(storage.errorText(), u"No data left to read.");
}

TEST(CoreStorageReader, ByteVectorReadsExactlyWhatIsThere)
{
    const Bytes ten(10, 7);
    // Room for eleven bytes, so the request for one more than the source holds still fits the
    // buffer.
    std::uint8_t out[11] = {};
    Core_storage_reader all(ten);
    EXPECT_TRUE(all.read(out, 10));
    Core_storage_reader more(ten);
    EXPECT_FALSE(more.read(out, 11));
    EXPECT_EQ(more.errorText(), u"No data left to read.");

    // A reader without a source fails with a different text for each call, as readString needs a
    // byte vector and not just any source.
    Core_storage_reader none;
    EXPECT_FALSE(none.read(out, 1));
    EXPECT_EQ(none.errorText(), u"No data provider.");
    std::string rest;
    EXPECT_FALSE(none.readString(rest));
    EXPECT_EQ(none.errorText(), u"Read string is only supported for byte vectors.");
}

// Two calls in a row give "bc", so readString leaves the position alone and the caller has to skip
// what it used. Once nothing is left it fails instead of giving an empty string.
TEST(CoreStorageReader, ReadStringGivesTheRestWithoutMoving)
{
    const Bytes bytes{'a', 'b', 'c'};
    Core_storage_reader reader(bytes);
    std::uint8_t first = 0;
    ASSERT_TRUE(reader.read(&first, 1));
    std::string rest;
    ASSERT_TRUE(reader.readString(rest));
    EXPECT_EQ(rest, "bc");
    ASSERT_TRUE(reader.readString(rest));
    EXPECT_EQ(rest, "bc");
    ASSERT_TRUE(reader.skip(2));
    EXPECT_FALSE(reader.readString(rest));
    EXPECT_EQ(reader.errorText(), u"No data left to read.");
}

TEST(CoreStorageReader, ShortFileReadIsReadError)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("abc", file);
    // A stream that was just written must be repositioned before it is read, and the reading has
    // to start at the first byte.
    std::rewind(file);
    Core_file_source source(file);
    Core_storage_reader reader(source);
    std::uint8_t out[4] = {};
    EXPECT_FALSE(reader.atEnd());
    EXPECT_FALSE(reader.read(out, 4));
    // Compares the start of the text alone, since what follows the prefix is not fixed here.
    // Asking for four bytes of a three-byte file gives this error, not the one byte vectors give,
    // and leaves the reader at the end.
    EXPECT_EQ(reader.errorText().rfind(u"Read error: ", 0), 0u);
    EXPECT_TRUE(reader.atEnd());
    std::fclose(file);
}

}  // namespace
