// The packed layout, raw access, comparison and the packet-error path.
#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The values run 1, 2, 3 and wrap as uint8, so element 255 is 255, element 256 is 0 and element
// 257 is 1 again. Neighbours always differ, which makes a shifted or cut list show up in a
// comparison.
std::vector<std::uint8_t> sequence(std::size_t count)
{
    std::vector<std::uint8_t> values(count);
    std::iota(values.begin(), values.end(), std::uint8_t{1});
    return values;
}

// Copies the bytes out, so that two packets can be compared by content and not by buffer address.
std::vector<std::uint8_t> bytesOf(const Core_packet& packet)
{
    return std::vector<std::uint8_t>(packet.data(), packet.data() + packet.size());
}

class CorePacketTest : public testing::Test {
protected:
    // The crash log is one shared instance, so lines left by an earlier test would upset the
    // counts taken here.
    void SetUp() override { platform::CrashLog_test_access::clear(); }

    static std::vector<std::u16string> loggedTexts()
    {
        std::vector<std::u16string> texts;
        for (const auto& entry : platform::CrashLog::instance().entries())
            texts.push_back(entry.text);
        return texts;
    }

    // Runs op, expects a Core_packet_error with the status and one logged line.
    template <typename Op>
    static void expectRaised(Op op, std::int32_t status, const std::u16string& logged)
    {
        // Cleared again for each call, because one test raises many errors in a row and the check
        // below wants exactly one line.
        platform::CrashLog_test_access::clear();
        try {
            op();
            // Reached only if op returned normally. The failure is recorded and the log is still
            // checked afterwards.
            ADD_FAILURE() << "no Core_packet_error for status " << status;
        } catch (const Core_packet_error& error) {
            EXPECT_EQ(error.status(), status);
            EXPECT_STREQ(error.what(), "Core packet error");
        }
        const auto texts = loggedTexts();
        // An ASSERT leaves this helper only, not the calling test; it is needed because texts[0]
        // must not be read from an empty vector.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], logged);
    }
};

// Removal drops the value but not the header it needed. Setting the count gives one flag byte plus
// four value bytes; removing it leaves the one flag byte with nothing flagged. Equality looks at
// the stored bytes, so two packets without any values can still differ.
TEST_F(CorePacketTest, RemovedPropertyLeavesFlagBytesSoPacketsDiffer)
{
    Core_packet fresh(PACKET_NOTES);
    Core_packet touched(PACKET_NOTES);
    ASSERT_EQ(touched.setUInt32(PROP_DURATION_COUNT, 3), kPacketOk);
    ASSERT_EQ(touched.removeProperty(PROP_DURATION_COUNT), kPacketOk);
    std::vector<std::int32_t> present;
    touched.listPropertyIds(kListPresentRows, present);
    EXPECT_TRUE(present.empty());
    EXPECT_FALSE(touched.hasProperty(PROP_DURATION_COUNT));
    EXPECT_EQ(touched.size(), 1u);
    EXPECT_NE(fresh, touched);
    // Removing an absent property changes nothing, not even the header.
    ASSERT_EQ(fresh.removeProperty(PROP_DURATION_COUNT), kPacketOk);
    EXPECT_EQ(fresh.size(), 0u);
}

// A list's length decides how its count is stored. One element needs no count and sets only the
// presence flag. Zero elements, or 2 to 255, take a one-byte count and set only the count flag.
// From 256 on the count takes four bytes and both flags are set. So 2 one-byte elements occupy 3
// bytes and 1000 occupy 1004.
TEST_F(CorePacketTest, ListCountWidthFollowsElementCount)
{
    struct Case {
        std::size_t m_count;
        std::uint32_t m_prefix;
        bool m_p;
        bool m_c;
    };
    const Case cases[] = {
        {0, 1, false, true},   {1, 0, true, false},  {2, 1, false, true},
        {255, 1, false, true}, {256, 4, true, true}, {1000, 4, true, true},
    };
    const Core_relation_info* row = packetRelationRow(PACKET_TEST, PROP_CACHE_ITEMS);
    ASSERT_NE(row, nullptr);
    // The row must sit beyond flag byte 0, or there would be no earlier header bytes for the chain
    // check below to look at.
    ASSERT_GT(row->m_flag_byte, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_count);
        Core_packet packet(PACKET_TEST);
        const auto values = sequence(c.m_count);
        // data() of an empty vector may be null, so the empty case passes the address of a real
        // byte instead.
        const std::uint8_t dummy = 0;
        ASSERT_EQ(
            packet.setRaw(PROP_CACHE_ITEMS, c.m_count ? values.data() : &dummy, static_cast<std::uint32_t>(c.m_count)),
            kPacketOk);
        EXPECT_TRUE(packet.hasProperty(PROP_CACHE_ITEMS));
        // Starts at a value no case uses, so a count that is never written cannot pass as a
        // correct 0.
        std::uint32_t count = 99;
        ASSERT_EQ(packet.getListCount(PROP_CACHE_ITEMS, count), kPacketOk);
        EXPECT_EQ(count, c.m_count);
        EXPECT_EQ(packet.locateProperty(PROP_CACHE_ITEMS, kLocateCount), c.m_count);
        EXPECT_EQ(packet.locateProperty(PROP_CACHE_ITEMS, kLocateStoredLength), c.m_prefix + c.m_count);
        EXPECT_EQ(packet.locateProperty(PROP_CACHE_ITEMS, kLocateElementsLength), c.m_count);
        // The header reaches the row's flag byte; earlier bytes chain on.
        const auto header = static_cast<std::uint32_t>(row->m_flag_byte) + 1;
        ASSERT_EQ(packet.size(), header + c.m_prefix + c.m_count);
        for (std::uint32_t i = 0; i + 1 < header; ++i)
            EXPECT_EQ(packet.data()[i], 0x80);
        const int flags = (c.m_p ? row->m_presence_mask : 0) | (c.m_c ? row->m_count_mask : 0);
        // The last header byte holds the row's own flags without 0x80, which would announce a
        // further flag byte.
        EXPECT_EQ(packet.data()[header - 1], flags);
        // One byte longer than needed, so that data() points at real storage for the empty list
        // too; the vector is cut to the returned count before the comparison.
        std::vector<std::uint8_t> back(c.m_count + 1);
        count = 0;
        ASSERT_EQ(packet.getRaw(PROP_CACHE_ITEMS, back.data(), &count), kPacketOk);
        EXPECT_EQ(count, c.m_count);
        back.resize(count);
        EXPECT_EQ(back, values);
    }
}

// The two sides of the count width limit, through the typed list calls: 255 is the largest count
// that fits one byte, and 256 is the first that needs four.
TEST_F(CorePacketTest, Uint8ListOf255And256ElementsReadsBack)
{
    for (std::size_t n : {std::size_t{255}, std::size_t{256}}) {
        SCOPED_TRACE(n);
        Core_packet packet(PACKET_MARKER_POINT);
        const auto values = sequence(n);
        ASSERT_EQ(packet.setUInt8Vector(PROP_VOICES_SEEN, values), kPacketOk);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(packet.getUInt8Vector(PROP_VOICES_SEEN, back), kPacketOk);
        EXPECT_EQ(back, values);
        const std::uint32_t prefix = n == 255 ? 1 : 4;
        EXPECT_EQ(packet.locateProperty(PROP_VOICES_SEEN, kLocateStoredLength), prefix + n);
        // The value offset points at the count in front of the elements, not at the first element.
        const std::uint32_t offset = packet.locateProperty(PROP_VOICES_SEEN, kLocateValueOffset);
        if (n == 255) {
            EXPECT_EQ(packet.data()[offset], 255);
        } else {
            std::uint32_t stored = 0;
            // Copied with memcpy because a packed offset need not be aligned for a uint32.
            std::memcpy(&stored, packet.data() + offset, sizeof stored);
            EXPECT_EQ(stored, 256u);
        }
    }
}

// The header grows only as far as the highest flag byte in use, and bit 0x80 in a flag byte says
// that another follows. Setting a property on flag byte 2 turns a one-byte header into three
// bytes, so the values already stored must move up by two.
TEST_F(CorePacketTest, SettingAPropertyOnFlagByteTwoInsertsChainedFlagBytes)
{
    Core_packet packet(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(packet.setFloat(PROP_SPACE_HEIGHT, 7.5f), kPacketOk);
    ASSERT_EQ(packet.size(), 5u);  // one flag byte and a float
    EXPECT_EQ(packet.data()[0], 0x04);
    ASSERT_EQ(packet.setEnumCode(PROP_MEASURE_NUMBERING, 2), kPacketOk);
    ASSERT_EQ(packet.size(), 3u + 4u + 2u);
    // 0x84 is the old flag 0x04 plus the chain bit. The next byte has the chain bit alone, since
    // nothing on flag byte 1 is set yet.
    EXPECT_EQ(packet.data()[0], 0x84);
    EXPECT_EQ(packet.data()[1], 0x80);
    EXPECT_EQ(packet.data()[2], 0x01);
    float height = 0;
    // The float began at offset 1 and now begins at offset 3; it must still read the same.
    ASSERT_EQ(packet.getFloat(PROP_SPACE_HEIGHT, height), kPacketOk);
    EXPECT_EQ(height, 7.5f);
    std::uint16_t code = 0;
    ASSERT_EQ(packet.getEnumCode(PROP_MEASURE_NUMBERING, code), kPacketOk);
    EXPECT_EQ(code, 2);
    // A property of flag byte 1 now fits into the existing header.
    ASSERT_EQ(packet.setEnumCode(PROP_SYSTITLE_FIRST, 3), kPacketOk);
    // 0x80 stays and 0x10 joins it. No flag byte is added, so the packet grows by just the two
    // bytes of the enum code.
    EXPECT_EQ(packet.data()[1], 0x90);
    EXPECT_EQ(packet.size(), 3u + 4u + 2u + 2u);
    // Read again because a value of a lower flag byte has been added since; the lookup must still
    // find the right offset.
    ASSERT_EQ(packet.getEnumCode(PROP_MEASURE_NUMBERING, code), kPacketOk);
    EXPECT_EQ(code, 2);
}

// Offsets are not fixed: they depend on which other values are present and how long they are.
// Cutting the pitches from three to one takes the list from 7 stored bytes (count and three
// uint16) to 2 (no count), and the other values must still be found.
TEST_F(CorePacketTest, ValuesMoveWhenAnEarlierValueChangesLength)
{
    Core_packet packet(PACKET_NOTES);
    ASSERT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 77), kPacketOk);
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {60, 64, 67}), kPacketOk);
    // In a Notes packet this value lies in front of the pitches, so setting it moves the list that
    // is already stored.
    ASSERT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, 5), kPacketOk);
    // Taken while the packet is at its largest, to compare with after the list gets shorter.
    const std::uint32_t capacity = packet.capacity();
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {60}), kPacketOk);
    EXPECT_EQ(packet.capacity(), capacity);  // the buffer does not shrink
    EXPECT_LT(packet.size(), capacity);
    std::uint32_t objnum = 0;
    std::uint32_t count = 0;
    ASSERT_EQ(packet.getUInt32(PROP_SCORE_OBJNUM, objnum), kPacketOk);
    EXPECT_EQ(objnum, 77u);
    ASSERT_EQ(packet.getUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(count, 5u);
    std::vector<std::uint16_t> pitches;
    ASSERT_EQ(packet.getUInt16Vector(PROP_PITCHES, pitches), kPacketOk);
    EXPECT_EQ(pitches, std::vector<std::uint16_t>{60});
}

// The source pointer leads into the very buffer that setRaw is about to change. The elements must
// survive that buffer being moved or enlarged while the new list goes in.
TEST_F(CorePacketTest, SetRawAcceptsElementsFromItsOwnBuffer)
{
    Core_packet packet(PACKET_TEST);
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {1, 2, 3, 4}), kPacketOk);
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    // begin and end point into the packet's storage, so they should be taken as stale once the
    // packet has been changed.
    ASSERT_EQ(packet.getRawList(PROP_PITCHES, begin, end, count), kPacketOk);
    // Envelope points (int32 list) takes the 8 bytes of the four pitches.
    ASSERT_EQ(packet.setRaw(PROP_ENVELOPE_POINTS, begin, 2), kPacketOk);
    std::vector<std::int32_t> points;
    ASSERT_EQ(packet.getInt32Vector(PROP_ENVELOPE_POINTS, points), kPacketOk);
    // The bytes are reinterpreted, not converted: the little-endian uint16 pair 1, 2 becomes
    // 0x00020001, and 3, 4 becomes 0x00040003.
    EXPECT_EQ(points, (std::vector<std::int32_t>{0x00020001, 0x00040003}));
}

// locateProperty answers different questions by mode, all as one uint32, with 0 standing for no
// answer.
TEST_F(CorePacketTest, LocateModesReportOffsetsAndLengths)
{
    Core_packet packet(PACKET_NOTES);
    EXPECT_EQ(packet.locateProperty(PROP_PITCHES, kLocateSlotOffset), 0u);  // empty packet
    ASSERT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, 1), kPacketOk);
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {60, 62}), kPacketOk);
    // Header: Pitches sits on flag byte 1, so two flag bytes; then count (4 bytes).
    struct Case {
        int m_mode;
        std::uint32_t m_result;
    };
    // Two flag bytes and a four-byte value put the list at offset 6. Its count takes one byte, so
    // the elements start at 7; two uint16 make 4 bytes of elements and 5 bytes stored. An unknown
    // mode such as 42 gives 0.
    const Case cases[] = {
        {kLocatePresent, 1},
        {kLocateCount, 2},
        {kLocateValueOffset, 6},
        {kLocateElementsOffset, 7},
        {kLocateStoredLength, 5},
        {kLocateElementsLength, 4},
        {kLocateSlotOffset, 6},
        {kLocateElementsAndCount, 7},
        {42, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packet.locateProperty(PROP_PITCHES, c.m_mode), c.m_result) << c.m_mode;
    std::uint32_t count = 0;
    // In this mode the optional third argument also receives the element count, so one lookup
    // yields both.
    EXPECT_EQ(packet.locateProperty(PROP_PITCHES, kLocateElementsAndCount, &count), 7u);
    EXPECT_EQ(count, 2u);
    // An absent property: only mode 6 answers, with where it would go.
    EXPECT_EQ(packet.locateProperty(PROP_SEQ_STARTS, kLocatePresent), 0u);
    // 11 is the end of the packet: 2 header bytes, 4 for the count value and 5 for the pitches. A
    // property the type does not carry has no slot and gives 0.
    EXPECT_EQ(packet.locateProperty(PROP_SEQ_STARTS, kLocateSlotOffset), 11u);
    EXPECT_EQ(packet.locateProperty(PROP_TEMPO_CHANGE, kLocateSlotOffset), 0u);
    EXPECT_EQ(packet.locateProperty(9999, kLocatePresent), 0u);
}

// Two absent values do not count as equal, so a false result does not prove that the values
// differ. The packets may be of different types, as long as both hold the property.
TEST_F(CorePacketTest, PropertyEqualsNeedsTheValueInBothPackets)
{
    Core_packet a(PACKET_NOTES);
    Core_packet b(PACKET_REST);
    EXPECT_FALSE(a.propertyEquals(b, PROP_STAFF));
    ASSERT_EQ(a.setUInt8(PROP_STAFF, 2), kPacketOk);
    EXPECT_FALSE(a.propertyEquals(b, PROP_STAFF));
    ASSERT_EQ(b.setUInt8(PROP_STAFF, 2), kPacketOk);
    EXPECT_TRUE(a.propertyEquals(b, PROP_STAFF));
    ASSERT_EQ(b.setUInt8(PROP_STAFF, 3), kPacketOk);
    EXPECT_FALSE(a.propertyEquals(b, PROP_STAFF));
}

TEST_F(CorePacketTest, RawAccessRaisesSchemaErrors)
{
    Core_packet notes(PACKET_NOTES);
    std::uint32_t value = 0;
    // The property exists but Notes does not carry it, which is a different status from the
    // unknown ID 9999 below.
    expectRaised([&] { notes.getRaw(PROP_TEMPO_CHANGE, &value); }, kPacketInvalidRelation,
                 u"Packet error: invalid property relation (Notes packet, Tempo change property)");
    expectRaised([&] { notes.getRaw(9999, &value); }, kPacketInvalidProperty,
                 u"Packet error: invalid property ID (Notes packet, invalid property)");
    Core_packet untyped;
    // A default-built packet has type 0. The type error wins over the null pointer, so the type is
    // checked first.
    expectRaised([&] { untyped.setRaw(PROP_HIDDEN, nullptr, 0); }, kPacketInvalidType,
                 u"Packet error: invalid packet type (null packet, Hidden property)");
    Core_packet unknown(3);
    // An unknown type is named "invalid packet" where type 0 is named "null packet"; property 0 is
    // likewise the "null property".
    expectRaised([&] { unknown.removeProperty(0); }, kPacketInvalidType,
                 u"Packet error: invalid packet type (invalid packet, null property)");
    expectRaised([&] { notes.setRaw(PROP_PITCHES, nullptr, 2); }, kPacketNullPointer,
                 u"Packet error: invalid pointer passed (Notes packet, Pitches property)");
    const std::uint32_t two[2] = {1, 2};
    // A property that is not a list takes exactly one element.
    expectRaised([&] { notes.setRaw(PROP_SCORE_OBJNUM, two, 2); }, kPacketBadListCount,
                 u"Packet error: invalid list count (Notes packet, Score objnum property)");
    // The array holds only 8 bytes, so the oversized count has to be refused before any element is
    // read.
    expectRaised([&] { notes.setRaw(PROP_PITCHES, two, 0x10000000); }, kPacketBadListCount,
                 u"Packet error: invalid list count (Notes packet, Pitches property)");
    std::uint16_t pitch = 0;
    // The list is absent at this point and has no elements, so even index 0 is out of range. The
    // same call succeeds at the end of the test, once a pitch is stored.
    expectRaised([&] { notes.getListElement(PROP_PITCHES, &pitch, 0); }, kPacketBadListIndex,
                 u"Packet error: invalid list index (Notes packet, Pitches property)");
    std::uint32_t count = 0;
    expectRaised([&] { notes.getListCount(PROP_SCORE_OBJNUM, count); }, kPacketTypeMismatch,
                 u"Packet error: data type mismatch (Notes packet, Score objnum property)");
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, {60}), kPacketOk);
    expectRaised([&] { notes.getRaw(PROP_PITCHES, nullptr, &count); }, kPacketNullPointer,
                 u"Packet error: invalid pointer passed (Notes packet, Pitches property)");
    // An unrelated list counts as empty.
    ASSERT_EQ(notes.getListCount(PROP_METER_COUNTS, count), kPacketOk);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(notes.getListElement(PROP_PITCHES, &pitch, 0), kPacketOk);
    EXPECT_EQ(pitch, 60);
}

// Six statuses are handed back as ordinary results; the others are logged and thrown. The loop
// runs past both ends of the named codes, so negative and unknown statuses must be raised too.
TEST_F(CorePacketTest, CheckStatusPassesSixStatusesAndRaisesTheRest)
{
    const Core_packet packet(PACKET_CLEF);
    for (std::int32_t status = -2; status <= 17; ++status) {
        SCOPED_TRACE(status);
        // Spelled out here so that the predicate and checkStatus are both held against an
        // independent list.
        const bool passes = status == 0 || status == 1 || status == 2 || status == 7 || status == 12 || status == 13;
        EXPECT_EQ(isPassThroughPacketStatus(status), passes);
        // Needed on each pass, or the entry count would include the lines of earlier statuses.
        platform::CrashLog_test_access::clear();
        if (passes) {
            EXPECT_EQ(packet.checkStatus(status, PROP_CLEF_TYPE), status);
            EXPECT_TRUE(loggedTexts().empty());
        } else {
            EXPECT_THROW(packet.checkStatus(status, PROP_CLEF_TYPE), Core_packet_error);
            const auto entries = platform::CrashLog::instance().entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].level, platform::LogLevel::error);
            EXPECT_EQ(entries[0].text, u"Packet error: " + std::u16string(packetStatusName(status)) +
                                           u" (Clef packet, Clef type property)");
        }
    }
}

// These types are known but have no property rows. Listing therefore succeeds with an empty
// result, where an unknown type raises; hasProperty answers false, while the typed get and set
// raise.
TEST_F(CorePacketTest, TypesWithoutPropertiesCarryNothing)
{
    for (std::int32_t type : {PACKET_END_MARKER, PACKET_WRAPPER}) {
        SCOPED_TRACE(type);
        Core_packet packet(type);
        // Filled beforehand to show that the call replaces the vector's content and does not
        // append to it.
        std::vector<std::int32_t> ids{1, 2};
        ASSERT_EQ(packet.listPropertyIds(kListAllRows, ids), kPacketOk);
        EXPECT_TRUE(ids.empty());
        for (std::int32_t id = 0; id <= kMaxPropertyId; ++id)
            EXPECT_FALSE(packet.hasProperty(id));
        bool hidden = false;
        EXPECT_THROW(packet.getBool(PROP_HIDDEN, hidden), Core_packet_error);
        EXPECT_THROW(packet.setBool(PROP_HIDDEN, true), Core_packet_error);
        // The refused set must not leave even a header byte behind.
        EXPECT_EQ(packet.size(), 0u);
    }
}

TEST_F(CorePacketTest, ListPropertyIdsSelectsRowsByFlags)
{
    Core_packet packet(PACKET_CLEF);
    ASSERT_EQ(packet.setEnumCode(PROP_CLEF_TYPE, 1), kPacketOk);
    ASSERT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 1), kPacketOk);
    std::vector<std::int32_t> ids;
    packet.listPropertyIds(kListPresentRows, ids);
    // The clef type was set first but is listed second: the order comes from the type's rows, not
    // from the order of the calls.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{PROP_SCORE_OBJNUM, PROP_CLEF_TYPE}));
    packet.listPropertyIds(kListAllRows, ids);
    EXPECT_EQ(ids.size(), 11u);
    packet.listPropertyIds(kListStoredRows, ids);
    EXPECT_EQ(ids.size(), 11u);
    packet.listPropertyIds(kListEditableRows, ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{PROP_STAFF, PROP_SPECIFIC_COUNT, PROP_SPECIFIC_DIVIS, PROP_SPECIFIC_GRACE,
                                              PROP_CLEF_TYPE, PROP_CLEF_STAFF_POS, PROP_HIDDEN}));
    std::vector<const Core_relation_info*> rows;
    // Combined flags select the union. Two rows are present and seven are editable; the clef type
    // is both, which leaves eight, each listed once.
    packet.listPropertyRows(kListPresentRows | kListEditableRows, rows);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front()->m_property_id, PROP_SCORE_OBJNUM);
    Core_packet unknown(3);
    EXPECT_THROW(unknown.listPropertyIds(kListAllRows, ids), Core_packet_error);
}

// The ordering is made for storage and lookup by bytes and says nothing about musical order: a
// larger number inside a packet need not make the packet greater.
TEST_F(CorePacketTest, OrderComparesTypeThenSizeThenUnsignedBytes)
{
    Core_packet small_type(PACKET_DOCUMENT);
    Core_packet notes_short(PACKET_NOTES);
    Core_packet notes_low(PACKET_NOTES);
    Core_packet notes_high(PACKET_NOTES);
    ASSERT_EQ(small_type.setUInt32(PROP_FILE_VERSION, 9), kPacketOk);
    ASSERT_EQ(notes_short.setUInt8(PROP_STAFF, 1), kPacketOk);
    ASSERT_EQ(notes_low.setUInt32(PROP_RHYTHMIC_COUNT, 0x01), kPacketOk);
    ASSERT_EQ(notes_high.setUInt32(PROP_RHYTHMIC_COUNT, 0xF0), kPacketOk);  // 0xF0 > 0x01 only when unsigned
    // Listed from least to greatest, so the expected result of each comparison follows from the
    // two indexes alone.
    const Core_packet* ordered[] = {&small_type, &notes_short, &notes_low, &notes_high};
    // Runs all 16 pairs, each packet against itself included, so both directions of every
    // comparison are checked.
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << i << " " << j);
            EXPECT_EQ(*ordered[i] < *ordered[j], i < j);
            EXPECT_EQ(*ordered[i] > *ordered[j], i > j);
            EXPECT_EQ(*ordered[i] == *ordered[j], i == j);
            EXPECT_EQ(ordered[i]->compare(*ordered[j]) != 0, i != j);
        }
    }
}

TEST_F(CorePacketTest, CopiesOwnExactlySizedBuffers)
{
    Core_packet packet(PACKET_NOTES);
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {60, 64, 67}), kPacketOk);
    // Shortens the list on purpose: the buffer keeps its size, which leaves spare capacity that a
    // copy must not take over.
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, {60}), kPacketOk);
    ASSERT_GT(packet.capacity(), packet.size());
    Core_packet copy(packet);
    EXPECT_EQ(copy, packet);
    EXPECT_EQ(copy.capacity(), copy.size());
    // Each packet has its own buffer, so changing or clearing one cannot reach the other.
    EXPECT_NE(copy.data(), packet.data());
    Core_packet assigned(PACKET_CLEF);
    ASSERT_EQ(assigned.setEnumCode(PROP_CLEF_TYPE, 3), kPacketOk);
    // The target already holds another type and value; assignment replaces both.
    assigned = packet;
    EXPECT_EQ(assigned, packet);
    EXPECT_EQ(assigned.type(), PACKET_NOTES);
    const Core_packet& same = assigned;
    // Self-assignment must keep the content, which would be lost if the old buffer were freed
    // before being copied.
    assigned = same;
    EXPECT_EQ(assigned, packet);
    Core_packet moved(std::move(assigned));
    EXPECT_EQ(moved, packet);
    // clear drops the values and keeps the type, so the packet can be filled again; reset further
    // down also takes the type back to 0 and leaves no buffer.
    packet.clear();
    EXPECT_EQ(packet.type(), PACKET_NOTES);
    EXPECT_EQ(packet.size(), 0u);
    // Still equal after the source was cleared, which shows that neither packet relied on its
    // buffer.
    EXPECT_EQ(bytesOf(moved), bytesOf(copy));
    moved.reset();
    EXPECT_EQ(moved.type(), 0);
    EXPECT_EQ(moved.data(), nullptr);
}

}  // namespace
