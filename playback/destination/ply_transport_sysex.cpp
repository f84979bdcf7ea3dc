/*
 * Checks the fixed header, then reads groups in order with one running offset that readGroup
 * advances only on success. The first three groups are required, the four position words optional.
 */
#include "playback/destination/ply_transport_sysex.h"

namespace {

constexpr std::uint8_t kHeader[] = {0xF0, 0x00, 0x03, 0x03, 0x54};
constexpr std::size_t kGroupBytes = 8;

// A group is read only when a byte follows it: the closing F7 must be there.
bool readGroup(const std::uint8_t* bytes, std::size_t size, std::size_t& offset, std::uint32_t& out) noexcept
{
    // A complete message has 5 + 7 * 8 + 1 = 62 bytes: its last group starts at 53 and ends at 61,
    // just below the size.
    if (offset + kGroupBytes >= size)
        return false;
    std::uint32_t value = 0;
    // 0x12345678 arrives as 08 07 06 05 04 03 02 01.
    for (std::size_t i = 0; i < kGroupBytes; ++i)
        value |= std::uint32_t(bytes[offset + i] & 0x0F) << (4 * i);
    offset += kGroupBytes;
    out = value;
    return true;
}

}  // namespace

bool decodeTransportSysEx(const std::uint8_t* bytes, std::size_t size, Ply_transport_sysex& record) noexcept
{
    if (bytes == nullptr || size < sizeof(kHeader))
        return false;
    for (std::size_t i = 0; i < sizeof(kHeader); ++i) {
        if (bytes[i] != kHeader[i])
            return false;
    }
    std::size_t offset = sizeof(kHeader);
    std::uint32_t flag = 0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // Read into locals, so a message that ends early leaves the record untouched.
    if (!readGroup(bytes, size, offset, flag) || !readGroup(bytes, size, offset, low) ||
        !readGroup(bytes, size, offset, high))
        return false;
    record.play = (flag & 1u) != 0;
    record.value = std::uint64_t(high) << 32 | low;
    std::uint32_t* words[] = {&record.position.m_marker, &record.position.m_count, &record.position.m_divis,
                              &record.position.m_grace_num};
    // After one missing group the offset stays put, so the later words are left alone too.
    for (std::uint32_t* word : words) {
        std::uint32_t value = 0;
        if (readGroup(bytes, size, offset, value))
            *word = value;
    }
    return true;
}
