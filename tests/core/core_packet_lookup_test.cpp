// The indexed look-up and the packet view against a plain walk of every
// relation row, on random packets of every type: values, absences, counted
// lists of every count width, and buffers damaged in place (flag bits set
// without values, counts that reach past the end). Seeded, so every run sees
// the same packets. The typed scalar accessors, which find a value their
// own way, are held to the walk too.
#include "core/core_packet.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "core/core_schema_tables.h"
#include "tests/core/raised_status.h"
#include "tests/core/schema_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr unsigned kLookupSeed = 20261216;
constexpr int kPacketsPerType = 12;

struct Reference_slot {
    bool m_found = false;  // false: not carried, or damage up to the row
    std::uint32_t m_offset = 0;
    std::uint32_t m_prefix = 0;
    std::uint32_t m_count = 0;
    std::uint32_t m_stored = 0;
    bool m_present = false;
};

// Every row from the first, absent ones included, as the layout defines it.
Reference_slot walkRows(const Core_packet& packet, std::int32_t property_id)
{
    const std::uint8_t* data = packet.data();
    const std::uint32_t size = packet.size();
    std::uint32_t header = 0;
    while (header < size && (data[header++] & 0x80) != 0) {
    }
    std::uint64_t offset = header;
    for (const Core_relation_info* row : rowsOf(packet.type())) {
        const auto byte = static_cast<std::uint32_t>(row->m_flag_byte);
        const std::uint8_t flags = byte < header ? data[byte] : 0;
        const bool p = (flags & row->m_presence_mask) != 0;
        const bool c = (flags & row->m_count_mask) != 0;
        Reference_slot slot;
        if (row->m_list_flag && c) {
            slot.m_prefix = p ? 4 : 1;
            if (offset + slot.m_prefix > size)
                return {};
            if (slot.m_prefix == 1)
                slot.m_count = data[offset];
            else
                std::memcpy(&slot.m_count, data + offset, 4);
        } else if (p) {
            slot.m_count = 1;
        }
        slot.m_present = p || c;
        const std::uint64_t stored =
            slot.m_present
                ? slot.m_prefix + std::uint64_t{slot.m_count} * static_cast<std::uint32_t>(row->m_element_size)
                : 0;
        if (offset + stored > size)
            return {};
        if (row->m_property_id == property_id) {
            slot.m_found = true;
            slot.m_offset = static_cast<std::uint32_t>(offset);
            slot.m_stored = static_cast<std::uint32_t>(stored);
            return slot;
        }
        offset += stored;
    }
    return {};
}

// A scalar of a row's data type, read from its stored bytes.
double storedScalar(std::int32_t data_type, const std::uint8_t* at)
{
    switch (data_type) {
    case kDataTypeInt8:
        return static_cast<std::int8_t>(at[0]);
    case kDataTypeInt16: {
        std::int16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case kDataTypeUInt16:
    case kDataTypeEnum: {
        std::uint16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case kDataTypeInt32: {
        std::int32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case kDataTypeUInt32: {
        std::uint32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case kDataTypeFloat: {
        float v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case kDataTypeDouble: {
        double v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    default:  // bool, uint8
        return at[0];
    }
}

// The typed getter of the row's data type; value as storedScalar gives it.
// Reader: the packet, or a view of it.
template <typename Reader>
std::int32_t typedGet(const Reader& packet, std::int32_t data_type, std::int32_t id, double& value)
{
    switch (data_type) {
    case kDataTypeUInt32: {
        std::uint32_t v = 0;
        const std::int32_t status = packet.getUInt32(id, v);
        value = v;
        return status;
    }
    case kDataTypeFloat: {
        float v = 0;
        const std::int32_t status = packet.getFloat(id, v);
        value = v;
        return status;
    }
    case kDataTypeDouble: {
        double v = 0;
        const std::int32_t status = packet.getDouble(id, v);
        value = v;
        return status;
    }
    case kDataTypeEnum: {
        std::uint16_t v = 0;
        const std::int32_t status = packet.getEnumCode(id, v);
        value = v;
        return status;
    }
    case kDataTypeBool: {
        bool v = false;
        const std::int32_t status = packet.getBool(id, v);
        value = v ? 1 : 0;
        return status;
    }
    default: {
        std::int32_t v = 0;
        const std::int32_t status = packet.getInt(id, v);
        value = v;
        return status;
    }
    }
}

// The typed setter of the row's data type (none for enums: -2).
std::int32_t typedSet(Core_packet& packet, std::int32_t data_type, std::int32_t id, double value)
{
    switch (data_type) {
    case kDataTypeBool:
        return packet.setBool(id, value != 0);
    case kDataTypeInt8:
        return packet.setInt8(id, static_cast<std::int8_t>(value));
    case kDataTypeInt16:
        return packet.setInt16(id, static_cast<std::int16_t>(value));
    case kDataTypeInt32:
        return packet.setInt32(id, static_cast<std::int32_t>(value));
    case kDataTypeUInt8:
        return packet.setUInt8(id, static_cast<std::uint8_t>(value));
    case kDataTypeUInt16:
        return packet.setUInt16(id, static_cast<std::uint16_t>(value));
    case kDataTypeUInt32:
        return packet.setUInt32(id, static_cast<std::uint32_t>(value));
    case kDataTypeFloat:
        return packet.setFloat(id, static_cast<float>(value));
    case kDataTypeDouble:
        return packet.setDouble(id, value);
    default:
        return -2;
    }
}

// The typed scalar accessors against the walk: the value stored, an
// absence, or the checked path's error at damage. The setters, given the
// value found (or 1), must leave the bytes that a range check and setRaw
// leave.
void expectTypedScalarMatchesWalk(const Core_packet& packet, const Core_relation_info* row, const Reference_slot& ref)
{
    const std::int32_t id = row->m_property_id;
    const std::int32_t data_type = row->m_data_type;
    const bool present = ref.m_found && ref.m_present;
    double value = -1;
    std::int32_t status = -1;
    const std::int32_t raised = raisedStatus([&] { status = typedGet(packet, data_type, id, value); });
    if (!ref.m_found) {
        EXPECT_EQ(raised, kPacketInvalidRelation);
    } else {
        ASSERT_EQ(raised, -1);
        ASSERT_EQ(status, present ? kPacketOk : kPacketNoValue);
        const double stored = present ? storedScalar(data_type, packet.data() + ref.m_offset) : 0;
        if (present && stored == stored) {  // NaN compares unequal to itself
            EXPECT_EQ(value, data_type == kDataTypeBool ? (stored != 0 ? 1 : 0) : stored);
        }
    }

    double wanted = present ? storedScalar(data_type, packet.data() + ref.m_offset) : 1;
    if (data_type == kDataTypeBool)
        wanted = wanted != 0 ? 1 : 0;
    Core_packet typed = packet;
    std::int32_t typed_status = -1;
    const std::int32_t typed_raised = raisedStatus([&] { typed_status = typedSet(typed, data_type, id, wanted); });
    if (typed_status == -2)
        return;
    Core_packet expected = packet;
    std::int32_t expected_status = -1;
    const std::int32_t expected_raised = raisedStatus([&] {
        expected_status = data_type == kDataTypeBool ? kPacketOk : checkPropertyRange(id, wanted);
        if (expected_status != kPacketOk)
            return;
        std::uint8_t element[8] = {};
        const double as_double = wanted;
        const auto as_float = static_cast<float>(wanted);
        const auto as_int = static_cast<std::int64_t>(wanted);
        if (data_type == kDataTypeDouble)
            std::memcpy(element, &as_double, sizeof as_double);
        else if (data_type == kDataTypeFloat)
            std::memcpy(element, &as_float, sizeof as_float);
        else
            std::memcpy(element, &as_int, sizeof as_int);  // the low bytes first
        expected_status = expected.setRaw(id, element, 1);
    });
    EXPECT_EQ(typed_raised, expected_raised);
    if (typed_raised == -1 && expected_raised == -1) {
        EXPECT_EQ(typed_status, expected_status);
        EXPECT_TRUE(typed == expected);
    }
}

// Every typed scalar getter, of the row's data type or another, answers
// through the view as through the packet: status, raised error and value.
void expectViewGettersMatchThePacket(const Core_packet& packet, const Core_packet_view& view, std::int32_t id)
{
    for (const std::int32_t getter :
         {kDataTypeUInt32, kDataTypeFloat, kDataTypeDouble, kDataTypeEnum, kDataTypeBool, kDataTypeInt32}) {
        SCOPED_TRACE(testing::Message() << "getter of data type " << getter);
        double through_packet = -7;
        double through_view = -7;
        std::int32_t packet_status = -1;
        std::int32_t view_status = -1;
        const std::int32_t packet_raised =
            raisedStatus([&] { packet_status = typedGet(packet, getter, id, through_packet); });
        const std::int32_t view_raised = raisedStatus([&] { view_status = typedGet(view, getter, id, through_view); });
        EXPECT_EQ(view_raised, packet_raised);
        EXPECT_EQ(view_status, packet_status);
        if (through_packet == through_packet || through_view == through_view) {  // both NaN pass
            EXPECT_EQ(through_view, through_packet);
        }
    }
    // The element count, of a list or (raised) of anything else.
    std::uint32_t packet_count = 77;
    std::uint32_t view_count = 77;
    std::int32_t packet_status = -1;
    std::int32_t view_status = -1;
    const std::int32_t packet_raised = raisedStatus([&] { packet_status = packet.getListCount(id, packet_count); });
    const std::int32_t view_raised = raisedStatus([&] { view_status = view.getListCount(id, view_count); });
    EXPECT_EQ(view_raised, packet_raised);
    EXPECT_EQ(view_status, packet_status);
    EXPECT_EQ(view_count, packet_count);
}

void expectLookupMatchesWalk(const Core_packet& packet)
{
    const Core_packet_view view(packet);
    // Ids the type has no row for: outside the schema, and the first of
    // the schema's that the type lacks.
    std::int32_t lacking = 1;
    while (lacking <= kMaxPropertyId &&
           (propertyInfo(lacking) == nullptr || packetRelationRow(packet.type(), lacking) != nullptr))
        ++lacking;
    for (const std::int32_t id : {0, -1, kMaxPropertyId + 1, lacking}) {
        SCOPED_TRACE(testing::Message() << "property without a row " << id);
        ASSERT_NO_FATAL_FAILURE(expectViewGettersMatchThePacket(packet, view, id));
    }
    for (const Core_relation_info* row : rowsOf(packet.type())) {
        const std::int32_t id = row->m_property_id;
        SCOPED_TRACE(testing::Message() << "property " << id);
        ASSERT_NO_FATAL_FAILURE(expectViewGettersMatchThePacket(packet, view, id));
        const Reference_slot ref = walkRows(packet, id);
        const bool present = ref.m_found && ref.m_present;
        if (!row->m_list_flag && (isScalarNumericType(row->m_data_type) || row->m_data_type == kDataTypeEnum)) {
            ASSERT_NO_FATAL_FAILURE(expectTypedScalarMatchesWalk(packet, row, ref));
        }
        EXPECT_EQ(packet.hasProperty(id), present);
        EXPECT_EQ(view.hasProperty(id), present);
        if (row->m_data_type == kDataTypeString) {
            ustring through_packet = u"unset";
            ustring through_view = u"unset";
            std::int32_t packet_status = -1;
            std::int32_t view_status = -1;
            const std::int32_t packet_raised =
                raisedStatus([&] { packet_status = packet.getString(id, through_packet); });
            const std::int32_t view_raised = raisedStatus([&] { view_status = view.getString(id, through_view); });
            EXPECT_EQ(view_raised, packet_raised);
            EXPECT_EQ(view_status, packet_status);
            EXPECT_EQ(through_view, through_packet);
        }
        if (packet.size() != 0) {
            EXPECT_EQ(packet.locateProperty(id, kLocateSlotOffset), ref.m_found ? ref.m_offset : 0u);
            EXPECT_EQ(packet.locateProperty(id, kLocateCount), present ? ref.m_count : 0u);
            EXPECT_EQ(packet.locateProperty(id, kLocateStoredLength), present ? ref.m_stored : 0u);
        }
        // The checked getters raise 5 where the walk meets damage, and the
        // view hands those rows to the packet.
        for (const bool through_view : {false, true}) {
            const std::uint8_t* begin = nullptr;
            const std::uint8_t* end = nullptr;
            std::uint32_t count = 0;
            std::int32_t status = -1;
            const std::int32_t raised = raisedStatus([&] {
                status =
                    through_view ? view.getRawList(id, begin, end, count) : packet.getRawList(id, begin, end, count);
            });
            if (!ref.m_found) {
                EXPECT_EQ(raised, kPacketInvalidRelation);
                continue;
            }
            ASSERT_EQ(raised, -1);
            ASSERT_EQ(status, present ? kPacketOk : kPacketNoValue);
            if (present) {
                EXPECT_EQ(begin, packet.data() + ref.m_offset + ref.m_prefix);
                EXPECT_EQ(end, packet.data() + ref.m_offset + ref.m_stored);
                EXPECT_EQ(count, ref.m_count);
            }
        }
    }
}

std::uint32_t randomLookupCount(std::mt19937& rng)
{
    static const std::uint32_t kCounts[] = {0, 1, 1, 2, 5, 255, 256, 300};
    return kCounts[std::uniform_int_distribution<std::size_t>(0, std::size(kCounts) - 1)(rng)];
}

Core_packet randomPacket(std::int32_t type, std::mt19937& rng)
{
    Core_packet packet(type);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Core_relation_info* row : rowsOf(type)) {
        if (std::uniform_int_distribution<int>(0, 2)(rng) != 0)
            continue;
        const std::uint32_t count = row->m_list_flag ? randomLookupCount(rng) : 1;
        std::vector<std::uint8_t> elements(std::size_t{count} * static_cast<std::size_t>(row->m_element_size) + 1);
        for (auto& b : elements)
            b = static_cast<std::uint8_t>(byte(rng));
        packet.setRaw(row->m_property_id, elements.data(), count);
    }
    return packet;
}

// Damage in place: the buffer is the packet's own heap block.
void damage(Core_packet& packet, std::mt19937& rng)
{
    if (packet.size() == 0)
        return;
    auto* bytes = const_cast<std::uint8_t*>(packet.data());
    std::uniform_int_distribution<std::uint32_t> at(0, packet.size() - 1);
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0:  // a flag bit without its value, or a count prefix appearing
        bytes[0] |= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 6)(rng));
        break;
    case 1:  // any byte, a count among them
        bytes[at(rng)] = 0xFF;
        break;
    default:  // every flag byte chained: the header swallows the values
        for (std::uint32_t i = 0; i < packet.size(); ++i)
            bytes[i] |= 0x80;
        break;
    }
}

TEST(CorePacketLookup, IndexedLookupAndViewMatchARowWalkOnEveryType)
{
    std::mt19937 rng(kLookupSeed);
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        if (packetTypeInfo(type) == nullptr || rowsOf(type).empty())
            continue;
        SCOPED_TRACE(testing::Message() << "type " << type);
        for (int n = 0; n < kPacketsPerType; ++n) {
            Core_packet packet = randomPacket(type, rng);
            ASSERT_NO_FATAL_FAILURE(expectLookupMatchesWalk(packet));
            damage(packet, rng);
            ASSERT_NO_FATAL_FAILURE(expectLookupMatchesWalk(packet));
        }
    }
}

TEST(CorePacketLookup, ViewGettersAgreeWithThePacket)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, 3);
    packet.setUInt16Vector(PROP_PITCHES, {60, 64, 67});
    packet.setUInt8(PROP_VOICE, 2);
    packet.setInt8(PROP_BEAM_OVERRIDES, -3);
    const Core_packet_view view(packet);
    std::uint32_t count = 0;
    std::uint16_t code = 0;
    EXPECT_EQ(view.getUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(count, 3u);
    std::int32_t value = 0;
    EXPECT_EQ(view.getInt(PROP_VOICE, value), kPacketOk);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(view.getInt(PROP_BEAM_OVERRIDES, value), kPacketOk);
    EXPECT_EQ(value, -3);
    EXPECT_EQ(view.getInt(PROP_STAFF, value), kPacketNoValue);
    EXPECT_EQ(value, -3);
    // Errors are the packet's: a property the type lacks, a wrong getter.
    EXPECT_EQ(raisedStatus([&] { view.getEnumCode(PROP_TEMPO_CHANGE, code); }),
              raisedStatus([&] { packet.getEnumCode(PROP_TEMPO_CHANGE, code); }));
    EXPECT_EQ(raisedStatus([&] { view.getUInt32(PROP_VOICE, count); }), kPacketTypeMismatch);
    ustring text;
    EXPECT_EQ(raisedStatus([&] { view.getString(PROP_VOICE, text); }), kPacketTypeMismatch);
    EXPECT_EQ(raisedStatus([&] { view.getString(PROP_TRACK_NAME, text); }),
              raisedStatus([&] { packet.getString(PROP_TRACK_NAME, text); }));
}

}  // namespace
