#pragma once
// The "Delta control" steps the setup operations write: selecting a list,
// moving the delta cursor, deleting at it. Window thread only.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"

#include <cstdint>

namespace setup_steps {

inline void appendControl(std::int32_t property_id, std::uint32_t value, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(property_id, value);
    delta.pushBack(control);
}

inline void appendFlag(std::int32_t property_id, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setBool(property_id, true);
    delta.pushBack(control);
}

// The document packet list, cursor on its first packet.
inline void appendEditHeader(Core_packet_list& delta)
{
    appendFlag(PROP_DELTA_EDIT_HEADER, delta);
}

inline void appendEditMetapart(Core_packet_list& delta)
{
    appendFlag(PROP_DELTA_EDIT_METAPART, delta);
}

inline void appendMove(std::size_t by, Core_packet_list& delta)
{
    appendControl(PROP_DELTA_MOVE, static_cast<std::uint32_t>(by), delta);
}

inline void appendDelete(std::uint32_t count, Core_packet_list& delta)
{
    appendControl(PROP_DELTA_DELETE, count, delta);
}

}  // namespace setup_steps
