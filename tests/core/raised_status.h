#pragma once
// The status of the Core_packet_error that op raises, or -1 when it raises none.

#include "core/core_packet.h"

#include <cstdint>
#include <functional>

inline std::int32_t raisedStatus(const std::function<void()>& op)
{
    try {
        op();
    } catch (const Core_packet_error& error) {
        return error.status();
    }
    return -1;
}
