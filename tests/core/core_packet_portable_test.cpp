// Portable bytes: what getPortableBytes writes and how the readers treat
// short, damaged and unexpected input.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/core/raised_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The vector starts with a stray 0xEE, so a comparison fails if getPortableBytes appends to old
// content instead of replacing it. EXPECT is used because ASSERT cannot return from a function
// with a result.
Bytes portable(const Core_packet& packet, std::int32_t property)
{
    Bytes out{0xEE};
    EXPECT_EQ(packet.getPortableBytes(property, out), kPacketOk);
    return out;
}

// Gives the tests one packet with scalars, an enum, a string and lists. The expected bytes in
// WritesBigEndianValues are written out by hand from these values, so a change here needs one
// there. PROP_STATUS is deliberately not among the calls, yet asking for its bytes still returns
// kPacketOk.
Core_packet filledTestPacket()
{
    Core_packet test(PACKET_TEST);
    EXPECT_EQ(test.setBool(PROP_HIDDEN, true), kPacketOk);
    EXPECT_EQ(test.setUInt8(PROP_INDEX, 0xAB), kPacketOk);
    EXPECT_EQ(test.setInt32(PROP_AMOUNT, 1), kPacketOk);
    // Two different bytes make a swapped byte order visible, which a value such as 0x1212 would
    // hide.
    EXPECT_EQ(test.setUInt16(PROP_BRACE_GROUP, 0x1234), kPacketOk);
    EXPECT_EQ(test.setFloat(PROP_X_OFFSET, 1.0f), kPacketOk);
    EXPECT_EQ(test.setDouble(PROP_BEATS_PER_MIN, 2.0), kPacketOk);
    EXPECT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 2), kPacketOk);
    EXPECT_EQ(test.setString(PROP_SCORE_TEXT, u"Ab"), kPacketOk);
    EXPECT_EQ(test.setUInt16Vector(PROP_PITCHES, {3, 4}), kPacketOk);
    EXPECT_EQ(test.setInt32Vector(PROP_ENVELOPE_POINTS, {-2}), kPacketOk);
    // Supplies a valid address for the call below; with a count of 0 no element is taken from it.
    const double none = 0;
    EXPECT_EQ(test.setRaw(PROP_TEST_DOUBLES, &none, 0), kPacketOk);  // present and empty
    return test;
}

TEST(CorePacketPortable, WritesBigEndianValues)
{
    const Core_packet test = filledTestPacket();
    EXPECT_EQ(portable(test, PROP_HIDDEN), (Bytes{0x01}));
    EXPECT_EQ(portable(test, PROP_INDEX), (Bytes{0xAB}));
    EXPECT_EQ(portable(test, PROP_AMOUNT), (Bytes{0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(portable(test, PROP_BRACE_GROUP), (Bytes{0x12, 0x34}));
    // Floating-point values go out as their IEEE 754 bits, high byte first: 1.0f is 0x3F800000,
    // and 2.0 as a double starts with 0x40.
    EXPECT_EQ(portable(test, PROP_X_OFFSET), (Bytes{0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(portable(test, PROP_BEATS_PER_MIN), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0}));
    // An enum is written as a four-character code, not as its number: code 2, set above, becomes
    // "tr+8".
    EXPECT_EQ(portable(test, PROP_CLEF_TYPE), (Bytes{'t', 'r', '+', '8'}));
    EXPECT_EQ(portable(test, PROP_SCORE_TEXT), (Bytes{0x41, 0x62, 0x00}));
    // A list starts with a 32-bit element count, here 2, followed by the elements in their own
    // width. The count is of elements, not bytes.
    EXPECT_EQ(portable(test, PROP_PITCHES), (Bytes{0, 0, 0, 2, 0, 3, 0, 4}));
    EXPECT_EQ(portable(test, PROP_ENVELOPE_POINTS), (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
    // A present but empty list still writes its zero count, unlike an absent property, which
    // reports kPacketNoValue.
    EXPECT_EQ(portable(test, PROP_TEST_DOUBLES), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(portable(test, PROP_STATUS), Bytes{});  // ATD has no portable bytes
}

TEST(CorePacketPortable, GetReportsAbsentRetiredAndUnknown)
{
    const Core_packet test = filledTestPacket();
    Bytes out{1, 2};
    EXPECT_EQ(test.getPortableBytes(PROP_STATUS, out), kPacketOk);
    Core_packet notes(PACKET_NOTES);
    // Filled again so that the empty() check proves the call clears the output even when it has no
    // value to give.
    out = {1, 2};
    EXPECT_EQ(notes.getPortableBytes(PROP_PITCHES, out), kPacketNoValue);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(notes.getPortableBytes(PROP_DOCUMENT_MODE_REMOVED, out), kPacketRemovedProperty);
    EXPECT_EQ(notes.getPortableBytes(PROP_STYLE_NAME_REMOVED, out), kPacketRemovedProperty);
    // Ids are refused in two ways: the two above come back as a returned status, while this one
    // and the unknown 9999 are raised, so callers must be ready for both.
    EXPECT_EQ(raisedStatus([&] { notes.getPortableBytes(PROP_TRACK_VOLUME_REMOVED, out); }), kPacketInvalidRelation);
    EXPECT_EQ(raisedStatus([&] { notes.getPortableBytes(9999, out); }), kPacketInvalidProperty);
    Core_packet clef(PACKET_CLEF);
    // setRaw stores the code without looking it up in the enum's table. The failure appears only
    // when the code has to be translated for the portable bytes.
    const std::uint16_t bad = 13;
    ASSERT_EQ(clef.setRaw(PROP_CLEF_TYPE, &bad, 1), kPacketOk);
    EXPECT_EQ(raisedStatus([&] { clef.getPortableBytes(PROP_CLEF_TYPE, out); }), kPacketBadIdTranslation);
}

TEST(CorePacketPortable, EveryValueRoundTrips)
{
    const Core_packet source = filledTestPacket();
    Core_packet copy(PACKET_TEST);
    std::vector<std::int32_t> ids;
    source.listPropertyIds(kListPresentRows, ids);
    for (std::int32_t id : ids) {
        // PROP_STATUS yields no portable bytes, so there would be nothing to read back.
        if (id == PROP_STATUS || id == PROP_CACHE_ITEMS)
            continue;
        SCOPED_TRACE(id);
        Bytes bytes;
        ASSERT_EQ(source.getPortableBytes(id, bytes), kPacketOk);
        bytes.insert(bytes.begin(), {0x55, 0x55});  // read at an offset
        // With two bytes in front and one behind, consumed must count from the offset and stop at
        // the value's end: PROP_AMOUNT makes a 7-byte buffer and consumes 4, which is size() - 3.
        bytes.push_back(0x77);
        std::size_t consumed = 0;
        ASSERT_EQ(copy.setFromPortableBytes(propertyInfo(id)->m_data_type, id, bytes.data(), bytes.size(), 2, consumed),
                  kPacketOk);
        EXPECT_EQ(consumed, bytes.size() - 3);
        EXPECT_TRUE(copy.propertyEquals(source, id));
    }
    EXPECT_TRUE(copy.hasProperty(PROP_TEST_DOUBLES));  // an empty list stays present
}

TEST(CorePacketPortable, StringsWithZeroOrLoneSurrogateReadBackUnitForUnit)
{
    struct Case {
        const char* m_what;
        ustring m_text;
        Bytes m_bytes;
    };
    // A 0 byte ends the string, so a zero unit inside it is written as C0 80. A lone surrogate
    // gets the three-byte form, D800 becoming ED A0 80, while a proper pair such as D834 DD1E is
    // joined into the four bytes F0 9D 84 9E. The first text passes its length, since a plain
    // literal would stop at the zero.
    const Case cases[] = {
        {"zero unit inside", ustring(u"A\0B", 3), {0x41, 0xC0, 0x80, 0x42, 0}},
        {"only a zero unit", ustring(1, u'\0'), {0xC0, 0x80, 0}},
        {"lone high surrogate", ustring{0xD800, u'x'}, {0xED, 0xA0, 0x80, 'x', 0}},
        {"lone low surrogate at the end", ustring{u'x', 0xDC00}, {'x', 0xED, 0xB0, 0x80, 0}},
        {"pair after a lone high", ustring{0xD800, 0xD834, 0xDD1E}, {0xED, 0xA0, 0x80, 0xF0, 0x9D, 0x84, 0x9E, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_what);
        Core_packet test(PACKET_TEST);
        ASSERT_EQ(test.setString(PROP_SCORE_TEXT, c.m_text), kPacketOk);
        EXPECT_EQ(portable(test, PROP_SCORE_TEXT), c.m_bytes);

        Bytes stream = c.m_bytes;
        stream.push_back(0x77);  // the next record's first byte
        Core_packet copy(PACKET_TEST);
        std::size_t consumed = 0;
        ASSERT_EQ(
            copy.setFromPortableBytes(kDataTypeString, PROP_SCORE_TEXT, stream.data(), stream.size(), 0, consumed),
            kPacketOk);
        // The reader takes the closing 0 byte as part of the string and leaves the 0x77 for
        // whoever reads next.
        EXPECT_EQ(consumed, c.m_bytes.size());
        EXPECT_TRUE(copy.propertyEquals(test, PROP_SCORE_TEXT));
    }
}

// One bad element refuses the whole list, and nothing of it is stored. Both count widths are
// covered, because the element check has to hold for each reader.
TEST(CorePacketPortable, ListElementsAreRangeCheckedAsSingleValues)
{
    struct Case {
        const char* m_what;
        std::int32_t m_type;
        std::int32_t m_data_type;
        std::int32_t m_property;
        bool m_old_form;  // 16-bit count
        Bytes m_bytes;
        std::int32_t m_status;
    };
    constexpr std::int32_t refs = PROP_SEND_REFS;  // 200 to 300
    constexpr std::int32_t gains = PROP_SEND_GAINS;  // -60 to 0
    constexpr std::int32_t doubles = PROP_TEST_DOUBLES;  // no limits of its own
    constexpr std::int32_t u32 = kDataTypeUInt32List;
    constexpr std::int32_t f32 = kDataTypeFloatList;
    constexpr std::int32_t f64 = kDataTypeDoubleList;
    // The edges are exact: 0x012C is 300 and passes, 0x012D is 301 and fails. NaN compares false
    // against both limits, so testing for "below or above" alone would let it in. The doubles have
    // no limits, and still NaN and both infinities are refused. In the three-element case the bad
    // value sits between good ones, so checking just the first or last element is not enough.
    const Case cases[] = {
        {"refs at both limits", PACKET_CHANNEL, u32, refs, false, {0, 0, 0, 2, 0, 0, 0, 200, 0, 0, 1, 0x2C}, 0},
        {"ref below the limits", PACKET_CHANNEL, u32, refs, false, {0, 0, 0, 1, 0, 0, 0, 5}, 7},
        {"one ref above among good ones",
         PACKET_CHANNEL,
         u32,
         refs,
         false,
         {0, 0, 0, 3, 0, 0, 0, 250, 0, 0, 1, 0x2D, 0, 0, 0, 250},
         7},
        {"empty refs", PACKET_CHANNEL, u32, refs, false, {0, 0, 0, 0}, 0},
        {"old form ref within", PACKET_CHANNEL, u32, refs, true, {0, 1, 0, 0, 0, 250}, 0},
        {"old form ref below", PACKET_CHANNEL, u32, refs, true, {0, 1, 0, 0, 0, 5}, 7},
        {"gain within", PACKET_CHANNEL, f32, gains, false, {0, 0, 0, 1, 0xC0, 0x40, 0, 0}, 0},  // -3
        {"gain above", PACKET_CHANNEL, f32, gains, false, {0, 0, 0, 1, 0x3F, 0x80, 0, 0}, 7},  // 1
        {"gain NaN", PACKET_CHANNEL, f32, gains, false, {0, 0, 0, 1, 0x7F, 0xC0, 0, 0}, 7},
        {"double", PACKET_TEST, f64, doubles, false, {0, 0, 0, 1, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, 0},  // 1.5
        {"double NaN", PACKET_TEST, f64, doubles, false, {0, 0, 0, 1, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, 7},
        {"double infinity", PACKET_TEST, f64, doubles, false, {0, 0, 0, 1, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0}, 7},
        {"double minus infinity after a good one",
         PACKET_TEST,
         f64,
         doubles,
         false,
         {0, 0, 0, 2, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0xFF, 0xF0, 0, 0, 0, 0, 0, 0},
         7},
        {"old form double NaN", PACKET_TEST, f64, doubles, true, {0, 1, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_what);
        Core_packet packet(c.m_type);
        std::size_t consumed = 0;
        // The two readers take the same arguments and differ in the width of the count: {0, 1} is
        // a complete count for the old form, where the newer one needs {0, 0, 0, 1}.
        const std::int32_t status = c.m_old_form
                                        ? packet.setListFromPortableBytes(c.m_data_type, c.m_property, c.m_bytes.data(),
                                                                          c.m_bytes.size(), 0, consumed)
                                        : packet.setFromPortableBytes(c.m_data_type, c.m_property, c.m_bytes.data(),
                                                                      c.m_bytes.size(), 0, consumed);
        EXPECT_EQ(status, c.m_status);
        EXPECT_EQ(consumed, c.m_bytes.size());  // a refused list is still stepped over
        if (c.m_status != kPacketOk) {
            // Size 0 means that not even a flag byte was added before the list was refused.
            EXPECT_EQ(packet.size(), 0u);
            continue;
        }
        // What was stored reads back from its text, as a packet-list file carries it.
        ustring text;
        // A property whose value has no text form is skipped here rather than counted as a
        // failure.
        if (packet.valueToText(c.m_property, text) == kPacketOk) {
            Core_packet from_text(c.m_type);
            EXPECT_EQ(from_text.setFromText(c.m_property, text), kPacketOk);
            EXPECT_TRUE(from_text.propertyEquals(packet, c.m_property));
        }
    }
}

// Separates two kinds of refusal. When the data type and bytes show where the value ends, consumed
// is set and a reader can step over a value it cannot keep. When the end cannot be found, consumed
// stays as it was and the reader cannot go on.
TEST(CorePacketPortable, MeasuresWhatItCannotStore)
{
    struct Case {
        const char* m_what;
        std::int32_t m_type;
        std::int32_t m_data_type;
        std::int32_t m_property;
        Bytes m_bytes;
        std::int32_t m_status;
        std::size_t m_consumed;  // 0: left untouched
    };
    // Some cases hang on small differences. The unknown property 9999 is not measured, though an
    // int32 has a known length, while a retired one is. A count of 3 needs six bytes of elements
    // and only four follow. The huge count times eight bytes would overflow a 32-bit size, so it
    // must not be trusted to a wrapped product. C3 28 is broken UTF-8, but its 0 byte still gives
    // a length of 3.
    const Case cases[] = {
        {"property 0 measures a string", PACKET_TEST, kDataTypeString, 0, {'A', 'b', 0}, 5, 3},
        {"another data type", PACKET_TEST, kDataTypeUInt32, PROP_AMOUNT, {0, 0, 0, 1}, 5, 4},
        {"not carried by the type", PACKET_NOTES, kDataTypeInt32, PROP_AMOUNT, {0, 0, 0, 1}, 5, 4},
        {"retired", PACKET_TEST, kDataTypeFloat, PROP_TRACK_VOLUME_REMOVED, {0, 0, 0, 0}, 2, 4},
        {"unknown property", PACKET_TEST, kDataTypeInt32, 9999, {0, 0, 0, 1}, 4, 0},
        {"short scalar", PACKET_TEST, kDataTypeInt32, PROP_AMOUNT, {0, 0, 1}, 15, 0},
        {"short enum", PACKET_TEST, kDataTypeEnum, PROP_CLEF_TYPE, {'t', 'r', ' '}, 15, 0},
        {"string without its 0 byte", PACKET_TEST, kDataTypeString, PROP_SCORE_TEXT, {'A', 'b'}, 15, 0},
        {"empty input", PACKET_TEST, kDataTypeString, PROP_SCORE_TEXT, {}, 15, 0},
        {"list count beyond the bytes",
         PACKET_TEST,
         kDataTypeUInt16List,
         PROP_PITCHES,
         {0, 0, 0, 3, 0, 1, 0, 2},
         15,
         0},
        {"huge list count", PACKET_TEST, kDataTypeDoubleList, PROP_TEST_DOUBLES, {0xFF, 0xFF, 0xFF, 0xFF, 0}, 15, 0},
        {"short list count", PACKET_TEST, kDataTypeUInt16List, PROP_PITCHES, {0, 0, 0}, 15, 0},
        {"ATD has no portable form", PACKET_TEST, kDataTypeAtd, PROP_STATUS, {1, 2}, 15, 0},
        {"unknown data type", PACKET_TEST, 99, 0, {1, 2, 3, 4}, 15, 0},
        {"bool beyond 1", PACKET_TEST, kDataTypeBool, PROP_HIDDEN, {2}, 7, 1},
        {"enum value outside the table", PACKET_TEST, kDataTypeEnum, PROP_CLEF_TYPE, {'z', 'z', 'z', 'z'}, 14, 4},
        {"malformed UTF-8", PACKET_TEST, kDataTypeString, PROP_SCORE_TEXT, {0xC3, 0x28, 0}, 13, 3},
        {"float beyond its limit", PACKET_MARKER_POINT, kDataTypeFloat, PROP_LOOSENESS, {0x3F, 0x80, 0, 0}, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        // A fresh packet for each case, so that size() == 0 proves this very call stored nothing.
        Core_packet packet(c.m_type);
        std::size_t consumed = 0;
        EXPECT_EQ(
            packet.setFromPortableBytes(c.m_data_type, c.m_property, c.m_bytes.data(), c.m_bytes.size(), 0, consumed),
            c.m_status);
        EXPECT_EQ(consumed, c.m_consumed);
        EXPECT_EQ(packet.size(), 0u);
    }
    Core_packet test(PACKET_TEST);
    std::size_t consumed = 0;
    const Bytes four{0, 0, 0, 1};
    // The offset 5 lies past the four bytes; an unsigned size minus offset would wrap to a huge
    // remainder, so the offset has to be checked first.
    EXPECT_EQ(test.setFromPortableBytes(kDataTypeInt32, PROP_AMOUNT, four.data(), four.size(), 5, consumed),
              kPacketBadRepresentation);
    EXPECT_EQ(test.setFromPortableBytes(kDataTypeInt32, PROP_AMOUNT, nullptr, 4, 0, consumed),
              kPacketBadRepresentation);
    // An empty string removes the property.
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u"x"), kPacketOk);
    // A lone 0 byte is a complete string of no units. It is consumed like any other, so the reader
    // moves on by one although the property goes away.
    const Bytes empty_string{0};
    EXPECT_EQ(test.setFromPortableBytes(kDataTypeString, PROP_SCORE_TEXT, empty_string.data(), 1, 0, consumed),
              kPacketOk);
    EXPECT_EQ(consumed, 1u);
    EXPECT_FALSE(test.hasProperty(PROP_SCORE_TEXT));
}

TEST(CorePacketPortable, OlderListFormHasASixteenBitCount)
{
    Core_packet notes(PACKET_NOTES);
    std::size_t consumed = 0;
    // Count 2, then 60 and 64, six bytes in all; the 0xFF behind them must stay unread.
    const Bytes pitches{0, 2, 0, 60, 0, 64, 0xFF};
    ASSERT_EQ(
        notes.setListFromPortableBytes(kDataTypeUInt16List, PROP_PITCHES, pitches.data(), pitches.size(), 0, consumed),
        kPacketOk);
    EXPECT_EQ(consumed, 6u);
    std::vector<std::uint16_t> back;
    ASSERT_EQ(notes.getUInt16Vector(PROP_PITCHES, back), kPacketOk);
    EXPECT_EQ(back, (std::vector<std::uint16_t>{60, 64}));
    const Bytes empty{0, 0};
    ASSERT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16List, PROP_PITCHES, empty.data(), 2, 0, consumed),
              kPacketOk);
    // An empty list in this form removes the property, whereas the 32-bit form left
    // PROP_TEST_DOUBLES present and empty in EveryValueRoundTrips.
    EXPECT_FALSE(notes.hasProperty(PROP_PITCHES));

    consumed = 0;
    // Property 0 stores nothing but still measures the list, so consumed becomes 6. It is reset
    // beforehand so that the 6 can only come from this call.
    EXPECT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16List, 0, pitches.data(), pitches.size(), 0, consumed),
              kPacketInvalidRelation);
    EXPECT_EQ(consumed, 6u);
    // Reset once for the four refusals that follow; the check for 0 after them shows that none of
    // them touched it. Unlike setFromPortableBytes, this reader does not measure a list whose data
    // type differs from the property's.
    consumed = 0;
    EXPECT_EQ(
        notes.setListFromPortableBytes(kDataTypeUInt8List, PROP_PITCHES, pitches.data(), pitches.size(), 0, consumed),
        kPacketBadRepresentation);
    // A scalar data type is refused even though it matches the scalar property, since this form
    // exists for lists alone.
    EXPECT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16, PROP_STAFF, pitches.data(), pitches.size(), 0, consumed),
              kPacketBadRepresentation);
    // Five bytes cannot hold the count and two elements, which need 2 + 4 = 6.
    EXPECT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16List, PROP_PITCHES, pitches.data(), 5, 0, consumed),
              kPacketBadRepresentation);
    // These five bytes are too short as well, but the unknown property is what gets reported, so
    // the id is judged before the length.
    EXPECT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16List, 9999, pitches.data(), 5, 0, consumed),
              kPacketInvalidProperty);
    EXPECT_EQ(consumed, 0u);
    // A single byte is not even a whole count.
    EXPECT_EQ(notes.setListFromPortableBytes(kDataTypeUInt16List, PROP_PITCHES, pitches.data(), 1, 0, consumed),
              kPacketBadRepresentation);
}

}  // namespace
