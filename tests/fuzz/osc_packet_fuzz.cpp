// Feeds arbitrary bytes to the OSC listener's packet operation, whole and cut
// into packets at each 0xFF byte, then takes every packet out and checks what
// it holds: the bytes as received, the address a prefix without a zero byte,
// and never more packets than the bound.
#include "playback/destination/ply_osc_listener.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ply_osc_listener listener;
    const char* bytes = reinterpret_cast<const char*>(data);
    listener.handlePacket(bytes, size);
    std::size_t start = 0;
    std::size_t fed = 1;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            listener.handlePacket(bytes + start, i - start);
            start = i + 1;
            ++fed;
        }
    }
    Ply_osc_packet packet;
    std::size_t taken = 0;
    while (listener.popOscMessage(packet)) {
        ++taken;
        check(!packet.bytes.empty() && packet.bytes.size() <= kOscMaxPacketBytes);
        check(packet.address.size() <= packet.bytes.size());
        check(std::memchr(packet.address.data(), 0, packet.address.size()) == nullptr);
        check(std::memcmp(packet.address.data(), packet.bytes.data(), packet.address.size()) == 0);
        check(packet.address.size() == packet.bytes.size() || packet.bytes[packet.address.size()] == 0);
    }
    check(taken <= kOscQueueCapacity);
    check(taken + listener.droppedCount() == fed);
    return 0;
}
