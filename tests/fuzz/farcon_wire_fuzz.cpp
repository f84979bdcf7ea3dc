// Bytes from a peer of the farcon local transport: cut into frames, each
// decoded as a server list or a message. A decoded message must be one the
// manager would send on again, with texts ending inside their fields.
#include "platform/farcon/farcon_wire.h"

#include <cstdlib>
#include <cstring>

using namespace Korvanta::Farcon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wire::FrameReader reader;
    // In two parts, as a stream delivers them.
    const std::size_t half = size / 2;
    reader.append(data, half);
    for (int round = 0; round < 2; ++round) {
        for (;;) {
            wire::FrameKind kind{};
            const std::uint8_t* body = nullptr;
            std::size_t length = 0;
            if (reader.next(kind, body, length) != wire::FrameReader::Result::frame)
                break;
            if (kind == wire::FrameKind::servers) {
                wire::WireServers servers;
                if (wire::decodeServers(body, length, servers) && servers.servers.size() > wire::kMaxServersPerFrame)
                    std::abort();
                continue;
            }
            wire::ReceivedMessage message;
            if (!wire::decodeMessage(body, length, message))
                continue;
            std::vector<std::uint8_t> again;
            if (!wire::appendMessageFrame(again, message.header()))
                std::abort();
            if (message.header().type == kTypeFileRequest) {
                const auto& request = reinterpret_cast<const FileRequestRecord&>(message.header());
                if (std::memchr(request.path, 0, kPathFieldSize) == nullptr)
                    std::abort();
            }
        }
        reader.append(data + half, size - half);
    }
    return 0;
}
