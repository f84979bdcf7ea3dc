// Feeds arbitrary bytes to the transport message's decoder and checks what
// it answers: accepted only with the header and the first three groups
// followed by a byte, every word it did not read left as the caller set it.
#include "playback/destination/ply_transport_sysex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr std::uint32_t kCaller = 0xA5A5A5A5u;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_transport_sysex record;
    record.position = Score_pos(kCaller, kCaller, kCaller, kCaller);
    const bool accepted = decodeTransportSysEx(data, size, record);
    const bool header =
        size >= 5 && data[0] == 0xF0 && data[1] == 0x00 && data[2] == 0x03 && data[3] == 0x03 && data[4] == 0x54;
    check(accepted == (header && size >= 30));
    if (accepted) {
        const std::uint32_t words[] = {record.position.m_marker, record.position.m_count, record.position.m_divis,
                                       record.position.m_grace_num};
        for (std::size_t i = 0; i < 4; ++i) {
            const bool read = 29 + 8 * (i + 1) < size;
            if (!read)
                check(words[i] == kCaller);
        }
    }
    return 0;
}
