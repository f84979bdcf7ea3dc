/*
 * Holds one atomic pointer; the release store and acquire load let readers see everything written
 * before the registration.
 */
#include "playback/dispatcher/ply_control.h"

#include <atomic>

namespace {
std::atomic<Ply_control*> g_dispatcher{nullptr};
}

Ply_control::~Ply_control() = default;

Ply_control* getDispatcher()
{
    return g_dispatcher.load(std::memory_order_acquire);
}

void registerDispatcher(Ply_control* control)
{
    g_dispatcher.store(control, std::memory_order_release);
}
