/*
 * Holds one process-wide pointer to the registered range source, which it never deletes, and
 * forwards range look-ups to it; the integer property helpers pass through to the packet's enum
 * code calls.
 */
#include "score_obj/score_obj_services.h"

#include "core/core_packet.h"
#include "core/core_schema.h"

namespace {

const Score_instrument_range_source* g_range_source = nullptr;

}  // namespace

void setInstrumentRangeSource(const Score_instrument_range_source* source)
{
    g_range_source = source;
}

bool findInstrumentRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high)
{
    // Without a source, low and high stay untouched.
    return g_range_source != nullptr && g_range_source->findRange(instrument, low, high);
}

std::int32_t readIntegerProperty(const Core_packet& packet, std::int32_t property_id, std::int32_t& value)
{
    std::uint16_t code = 0;
    const std::int32_t status = packet.getEnumCode(property_id, code);
    if (status == kPacketOk)
        value = code;
    return status;
}

std::int32_t writeIntegerProperty(Core_packet& packet, std::int32_t property_id, std::int32_t value)
{
    // A value of 65537 is passed on as code 1.
    return packet.setEnumCode(property_id, static_cast<std::uint16_t>(value & 0xFFFF));
}
