#pragma once
// Core_portable_value: one value in portable bytes (core_packet.h), measured,
// checked and turned into the host form a packet stores (an enum's code, a
// string's UTF-16 units, numbers in host byte order) before it is stored.
// Core_packet::setFromPortableBytes stores it with setRaw; a reader that
// builds packets (Core_packet_builder) appends it. Internal to core/. The
// buffers stay from value to value.

#include "core/core_schema.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Core_portable_value {
public:
    Core_portable_value() = default;
    // elements() points into the object's own buffers.
    Core_portable_value(const Core_portable_value&) = delete;
    Core_portable_value& operator=(const Core_portable_value&) = delete;

    // 0 when the value is to be stored (or, for an empty string, removed);
    // else the status setFromPortableBytes returns without storing. consumed
    // as there.
    std::int32_t decode(std::int32_t packet_type, std::int32_t data_type, std::int32_t property_id,
                        const std::uint8_t* bytes, std::size_t length, std::size_t offset, std::size_t& consumed);

    // After a decode that returned 0.
    const Core_relation_info* row() const { return m_row; }
    bool removes() const { return m_removes; }
    // A non-null pointer also for an empty list, which setRaw stores as one.
    const void* elements() const { return m_elements; }
    std::uint32_t count() const { return m_count; }

private:
    const Core_relation_info* m_row = nullptr;
    bool m_removes = false;
    const void* m_elements = nullptr;
    std::uint32_t m_count = 0;
    std::uint8_t m_scalar[sizeof(double)] = {};
    std::uint16_t m_code = 0;
    ustring m_units;
    std::vector<std::uint8_t> m_list;
};
