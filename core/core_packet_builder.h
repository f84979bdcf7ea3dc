#pragma once
// Core_packet_builder: a packet assembled from values that come in relation
// order, as a reader meets them in a file. Flag bits and values are appended
// as they come (no walk, no moving of later values, no growing header) and
// the packed bytes are made once, at their exact size. They equal the bytes
// that the packet's setters give for the same values. A value that does not
// follow the last one appended is the caller's to set on a packet, after
// finishInto() has handed the values so far over. One builder per reader;
// it belongs to the thread that uses it.

#include "core/core_packet.h"
#include "core/core_schema.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Core_packet_builder {
public:
    // Flag bytes of one type: at least three rows share each one but the last.
    static constexpr std::uint32_t kMaxFlagBytes = 32;

    void start(std::int32_t packet_type);

    // True when row, a row of the type, comes after every row appended: the
    // packet lacks it.
    bool follows(const Core_relation_info* row) const { return row >= m_next_row; }
    // Appends count elements in host order (a scalar: 1; a list: 0 stores an
    // empty list). False, appending nothing, when row does not follow or the
    // packet would outgrow kPacketSizeLimit.
    bool append(const Core_relation_info* row, const void* elements, std::uint32_t count);

    // The packet built: an exact-size buffer, or none when nothing was
    // appended. False, with the packet unchanged, when memory runs out.
    bool build(Core_packet& packet) const;
    // The values so far into packet (which keeps its buffer when it is large
    // enough), for the setters to go on with. False when memory runs out.
    bool finishInto(Core_packet& packet) const;

private:
    std::uint32_t packedSize() const { return m_header + m_used; }
    void writeTo(std::uint8_t* out) const;
    void grow(std::size_t used);

    std::int32_t m_type = 0;
    // The first relation row that may still be appended (rows of one type
    // stand consecutively in one table).
    const Core_relation_info* m_next_row = nullptr;
    std::uint32_t m_header = 0;  // flag bytes in use: the highest one set, plus one
    std::uint8_t m_flags[kMaxFlagBytes] = {};
    std::vector<std::uint8_t> m_values;  // [0, m_used) hold values; only grows
    std::uint32_t m_used = 0;
};
