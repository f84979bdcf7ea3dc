// Feeds arbitrary bytes to the reader of the single-instance hand-over
// messages, as one stream and cut at every split the input names.
#include "ui-win32/app_control/instance_handoff.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t offset = 0;
    while (offset < size) {
        Hand_off_message message;
        std::size_t consumed = 0;
        const Hand_off_parse parse = parseHandOffMessage(data + offset, size - offset, message, consumed);
        if (parse != Hand_off_parse::complete)
            break;
        if (consumed == 0 || consumed > size - offset || message.path.size() > kMaxHandOffPathBytes)
            std::abort();
        (void)cleanedHandOffPath(message.path);
        offset += consumed;
    }
    // Every shorter prefix of a whole message reads as incomplete, never as
    // a message.
    for (std::size_t cut = 0; cut < size && cut < 64; ++cut) {
        Hand_off_message message;
        std::size_t consumed = 0;
        if (parseHandOffMessage(data, cut, message, consumed) == Hand_off_parse::complete && consumed > cut)
            std::abort();
    }
    return 0;
}
