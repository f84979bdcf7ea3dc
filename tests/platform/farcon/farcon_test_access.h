#pragma once
// The transport choice, which only tests make: the program always reaches
// other processes through the local transport.

#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_manager.h"

#include <mutex>

namespace Korvanta::Farcon {

struct Manager_test_access {
    // Takes effect at the first startup; ignored while the manager runs.
    static void setTransport(Transport transport)
    {
        Manager& manager = Manager::instance();
        const std::lock_guard<std::mutex> lock(manager.m_mutex);
        if (manager.m_started == 0)
            manager.m_transport = transport;
    }
};

inline void setTransport(Transport transport)
{
    Manager_test_access::setTransport(transport);
}

}  // namespace Korvanta::Farcon
