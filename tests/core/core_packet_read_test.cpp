// Tolerant reads: present, absent, not carried, retired, wrong data type,
// enum codes outside the table.
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "tests/core/raised_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Every reader's answer as one type, so one table holds them all.
template <typename T>
std::optional<double> widened(std::optional<T> value)
{
    // The inner optional must be built explicitly, because a bare double and std::nullopt have no
    // common type for the conditional. A double holds every int32, uint32, uint16 and float
    // exactly, so the tables can compare with plain equality.
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

using Reader = std::function<std::optional<double>(const Core_packet&, std::int32_t)>;

// The read functions return different optional types, so each is wrapped in a lambda that passes
// its answer through widened and fits the one Reader signature.
const Reader kReadBool = [](const Core_packet& p, std::int32_t id) { return widened(readPacketBool(p, id)); };
const Reader kReadInt = [](const Core_packet& p, std::int32_t id) { return widened(readPacketInt(p, id)); };
const Reader kReadUInt32 = [](const Core_packet& p, std::int32_t id) { return widened(readPacketUInt32(p, id)); };
const Reader kReadFloat = [](const Core_packet& p, std::int32_t id) { return widened(readPacketFloat(p, id)); };
const Reader kReadCode = [](const Core_packet& p, std::int32_t id) { return widened(readPacketEnumCode(p, id)); };
const Reader kReadValue = [](const Core_packet& p, std::int32_t id) { return widened(readPacketEnumValue(p, id)); };

TEST(CorePacketRead, PresentValuesReadInTheirWidths)
{
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setBool(PROP_HIDDEN, true), kPacketOk);
    ASSERT_EQ(test.setUInt8(PROP_INDEX, 200), kPacketOk);
    ASSERT_EQ(test.setUInt16(PROP_BRACE_GROUP, 65535), kPacketOk);
    ASSERT_EQ(test.setInt32(PROP_AMOUNT, -123456), kPacketOk);
    ASSERT_EQ(test.setFloat(PROP_X_OFFSET, -2.25f), kPacketOk);
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 2), kPacketOk);
    Core_packet notes(PACKET_NOTES);
    // 0xFFFFFFF0 is 4294967280; had it gone through a signed 32-bit value on the way, it would
    // come back as -16.
    ASSERT_EQ(notes.setUInt32(PROP_SCORE_OBJNUM, 0xFFFFFFF0u), kPacketOk);
    struct Case {
        const char* name;
        Reader read;
        // A reference, so the packets must be filled before the loop and outlive the table.
        const Core_packet& packet;
        std::int32_t property_id;
        double expected;
    };
    // The unsigned rows use values with the top bit set: sign extension would turn 200 into -56
    // and 65535 into -1. -2.25 is exact in binary, so the float row needs no tolerance.
    const Case cases[] = {
        {"bool", kReadBool, test, PROP_HIDDEN, 1},
        {"bool as int", kReadInt, test, PROP_HIDDEN, 1},
        {"uint8 zero-extended", kReadInt, test, PROP_INDEX, 200},
        {"uint16 zero-extended", kReadInt, test, PROP_BRACE_GROUP, 65535},
        {"int32", kReadInt, test, PROP_AMOUNT, -123456},
        {"uint32 above int32", kReadUInt32, notes, PROP_SCORE_OBJNUM, 4294967280.0},
        {"float", kReadFloat, test, PROP_X_OFFSET, -2.25},
        {"enum code", kReadCode, test, PROP_CLEF_TYPE, 2},
        {"enum program value", kReadValue, test, PROP_CLEF_TYPE, 0x74722B38},  // "tr+8"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional never equals a number, so a value that was not found fails here
        // without being dereferenced.
        EXPECT_EQ(c.read(c.packet, c.property_id), c.expected);
    }
}

TEST(CorePacketRead, AbsentNotCarriedAndRetiredAreNullopt)
{
    // The rows name a packet type instead of a packet, because each read runs on a fresh packet
    // that holds no values.
    struct Case {
        const char* name;
        Reader read;
        std::int32_t packet_type;
        std::int32_t property_id;
    };
    const Case cases[] = {
        {"absent bool", kReadBool, PACKET_TEST, PROP_HIDDEN},
        {"absent int", kReadInt, PACKET_TEST, PROP_AMOUNT},
        {"absent uint32", kReadUInt32, PACKET_NOTES, PROP_SCORE_OBJNUM},
        {"absent float", kReadFloat, PACKET_TEST, PROP_X_OFFSET},
        {"absent enum code", kReadCode, PACKET_TEST, PROP_CLEF_TYPE},
        {"absent enum value", kReadValue, PACKET_TEST, PROP_CLEF_TYPE},
        // The getters raise 5 here.
        {"not carried", kReadCode, PACKET_NOTES, PROP_CLEF_TYPE},
        {"not carried uint32", kReadUInt32, PACKET_NOTES, PROP_FILE_VERSION},
        {"retired", kReadBool, PACKET_NOTES, PROP_REVERB_MUTE_REMOVED},
        {"packet without a type", kReadInt, 0, PROP_STAFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Core_packet packet(c.packet_type);
        // Four different reasons for having no value give the same nullopt; an exception from a
        // read would also fail the test.
        EXPECT_EQ(c.read(packet, c.property_id), std::nullopt);
    }
}

// setRaw stores the code without checking it against the enum table. The code reader hands back
// what is stored, while the value reader has to translate it and finds no entry for 13.
TEST(CorePacketRead, EnumCodeOutsideTheTableHasNoProgramValue)
{
    Core_packet clef(PACKET_CLEF);
    const std::uint16_t thirteen = 13;
    // The last argument counts elements, not bytes: one uint16 code.
    ASSERT_EQ(clef.setRaw(PROP_CLEF_TYPE, &thirteen, 1), kPacketOk);
    EXPECT_EQ(readPacketEnumCode(clef, PROP_CLEF_TYPE), std::optional<std::uint16_t>(13));
    EXPECT_EQ(readPacketEnumValue(clef, PROP_CLEF_TYPE), std::nullopt);
}

// Tolerance ends at the data type. Only Pitches gets a value below, so the Staff and Score objnum
// rows show that a mismatch is raised even when the property is absent from the packet.
TEST(CorePacketRead, WrongDataTypeStillRaises)
{
    struct Case {
        const char* name;
        Reader read;
        std::int32_t property_id;
    };
    const Case cases[] = {
        {"int as bool", kReadBool, PROP_STAFF},        {"uint32 as int", kReadInt, PROP_SCORE_OBJNUM},
        {"int as enum", kReadCode, PROP_STAFF},        {"list as int", kReadInt, PROP_PITCHES},
        {"list as uint32", kReadUInt32, PROP_PITCHES},
    };
    Core_packet notes(PACKET_NOTES);
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, {60, 64}), kPacketOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result of the read is dropped; what counts is the status carried by the raised
        // error.
        EXPECT_EQ(raisedStatus([&] { c.read(notes, c.property_id); }), kPacketTypeMismatch);
    }
}

}  // namespace
