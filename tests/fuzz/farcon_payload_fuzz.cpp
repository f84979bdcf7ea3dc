// Attribute message payloads as a sender gives them: the first byte picks
// the type ('JM', 'UB', 'ZM', 'ZB'), the rest is the payload. Remote file
// names go through the name check.
#include "ui/services/farcon_message.h"
#include "ui/services/ui_farconnet_control.h"

#include <cstdlib>
#include <cstring>

using namespace Korvanta::Farcon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::int32_t kTypes[] = {kTypeJsonMessage, kTypeBinaryMessage, kTypeZippedJsonMessage,
                                          kTypeZippedBinaryMessage};
    AttributeMessageRecord record;
    record.header = makeHeader(kTypes[data[0] % 4], 1, 2);
    record.payload = data + 1;
    record.length = std::int32_t(size - 1);
    MessageAttributes attributes;
    std::string error;
    if (attributes.decode(record.header, error)) {
        // What was read encodes again.
        const AttributeMessage again(attributes, record.header.type);
        if (!again.encoded())
            std::abort();
    }

    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    if (isSafeRemoteName(name) && (name[0] == '/' || name.find("..") == 0 || name.find('\\') != std::string::npos))
        std::abort();
    return 0;
}
