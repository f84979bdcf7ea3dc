/*
 * Wraps a packet in chained setters, so that a test can spell out a list entry in one expression.
 * Each setter writes one property, expects the packet to accept it and returns the builder; packet
 * then hands out the result. units makes the text form in which the lists keep names and groups.
 */
#pragma once
// "List instrument" packets built property by property, for the instrument
// list tests.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "text/ustring.h"

#include <gtest/gtest.h>

#include <vector>

// A setter that fails marks the running test as failed but the chain goes on. EXPECT is needed
// here, since the ASSERT macros return without a value and cannot stand in a function that returns
// a reference.
class List_instrument {
public:
    List_instrument() : m_packet(PACKET_LIST_INSTRUMENT) {}
    explicit List_instrument(std::uint32_t id) : List_instrument() { number(PROP_INSTRUMENT_ID, id); }
    // The usual start: an id, a denote, and sounds.
    static List_instrument entry(std::uint32_t id, const char16_t* denote)
    {
        List_instrument p(id);
        // The sounds flag matters: a reader asked for sounding instruments only would drop a new
        // entry without it.
        p.text(PROP_SETUP_DENOTE, denote).flag(PROP_SOUNDS_ENABLED, true);
        return p;
    }

    List_instrument& text(std::int32_t id, const char16_t* value)
    {
        EXPECT_EQ(m_packet.setString(id, value), kPacketOk);
        return *this;
    }
    List_instrument& enumValue(std::int32_t id, const char16_t* value)
    {
        // Turns the text into the property's own code. A code of 0 is taken to mean that the
        // property has no such text.
        const std::uint16_t c = enumCodeFromText(id, value);
        EXPECT_NE(c, 0);
        EXPECT_EQ(m_packet.setEnumCode(id, c), kPacketOk);
        return *this;
    }
    List_instrument& flag(std::int32_t id, bool value)
    {
        EXPECT_EQ(m_packet.setBool(id, value), kPacketOk);
        return *this;
    }
    List_instrument& number(std::int32_t id, std::uint32_t value)
    {
        // The packet stores signed integers, so the unsigned id is cast on the way in.
        EXPECT_EQ(m_packet.setInt(id, static_cast<std::int32_t>(value)), kPacketOk);
        return *this;
    }
    List_instrument& bytes(std::int32_t id, const std::vector<std::uint8_t>& values)
    {
        EXPECT_EQ(m_packet.setUInt8Vector(id, values), kPacketOk);
        return *this;
    }
    // The reference is good only while the builder lives.
    const Core_packet& packet() const { return m_packet; }

private:
    Core_packet m_packet;
};

// Copies the characters without the closing null; an empty text gives an empty vector.
inline unit_vector units(const char16_t* text)
{
    const ustring s(text);
    return unit_vector(s.begin(), s.end());
}
