// The default "Lists/ControllerActions.tpk": every performance command the
// panel offers, each bound to one key of the lowest octaves of an 88-key
// keyboard (A0 upwards, in command order), away from the range a player
// performs in.
#include "tools/make-resources/shipped_resources.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "text/format.h"

#include <cstdint>

namespace {

// The performance commands of the "UI command" enumeration, ascending.
constexpr std::uint16_t kPerformanceCommands[] = {
    169, 171, 172, 174, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187,
    188, 189, 194, 198, 199, 200, 201, 202, 203, 204, 206, 207, 208, 209, 210,
};
constexpr std::uint8_t kFirstDefaultNote = 21;  // A0

}  // namespace

bool buildControllerActionPackets(Core_packet_list& packets, ustring& error)
{
    packets.clear();
    std::uint8_t note = kFirstDefaultNote;
    for (const std::uint16_t command : kPerformanceCommands) {
        Core_packet packet(PACKET_CONTROLLER_ACTION);
        if (packet.setEnumCode(PROP_UI_COMMAND, command) != kPacketOk ||
            packet.setUInt8(PROP_CONTROLLER_NOTE, note) != kPacketOk) {
            error = formatWideString(u"controller action %d: not a performance command", int(command));
            return false;
        }
        packets.pushBack(packet);
        ++note;
    }
    return true;
}
