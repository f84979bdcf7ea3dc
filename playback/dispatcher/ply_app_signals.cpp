/*
 * Forwards playback's notifications to one registered object, held as a raw pointer in an atomic.
 * Each function loads that pointer once into a local, so the null test and the call use the same
 * object even if the registration changes in between. The screen-saver pair shares a remembered
 * state, taken before the first write so that a later restore has something to put back.
 */
#include "playback/dispatcher/ply_app_signals.h"

#include <atomic>

namespace {

std::atomic<Ply_app_signals*> g_signals{nullptr};
std::atomic<bool> g_saver_remembered{false};
std::atomic<std::int32_t> g_saver_state{0};

// The state is stored before the flag, and the flag with release order, so a thread that sees the
// flag set also sees the state.
void rememberScreenSaverOnce(Ply_app_signals& signals)
{
    if (!g_saver_remembered.load(std::memory_order_acquire)) {
        g_saver_state.store(signals.screenSaverState(), std::memory_order_relaxed);
        g_saver_remembered.store(true, std::memory_order_release);
    }
}

}  // namespace

Ply_app_signals::~Ply_app_signals() = default;

void registerAppSignals(Ply_app_signals* signals)
{
    g_signals.store(signals, std::memory_order_release);
}

Ply_app_signals* appSignals()
{
    return g_signals.load(std::memory_order_acquire);
}

void signalPositionEvent()
{
    if (Ply_app_signals* s = appSignals())
        s->setEvent(kAppEventPosition);
}

void signalRefreshEvent()
{
    if (Ply_app_signals* s = appSignals())
        s->setEvent(kAppEventRefresh);
}

void signalMidiInputEvent()
{
    if (Ply_app_signals* s = appSignals())
        s->setEvent(kAppEventMidiInput);
}

// The argument is ignored: the event carries no value.
void requestDeviceReset(std::int32_t /*value*/)
{
    if (Ply_app_signals* s = appSignals())
        s->setEvent(kAppEventDeviceReset);
}

void installMediaKeyHook()
{
    if (Ply_app_signals* s = appSignals())
        s->postThreadMessage(kMsgInstallMediaKeyHook, 0, 0);
}

void removeMediaKeyHook()
{
    if (Ply_app_signals* s = appSignals())
        s->postThreadMessage(kMsgRemoveMediaKeyHook, 0, 0);
}

void postCloseToWindows()
{
    if (Ply_app_signals* s = appSignals())
        s->postWindowMessage(kMsgCloseDocument, 1, 0);
}

void postPluginIdleToWindows()
{
    if (Ply_app_signals* s = appSignals())
        s->postWindowMessage(kMsgPluginIdle, 0, 0);
}

void disableScreenSaver()
{
    if (Ply_app_signals* s = appSignals()) {
        rememberScreenSaverOnce(*s);
        s->setScreenSaverState(0);
    }
}

void restoreScreenSaver()
{
    if (Ply_app_signals* s = appSignals()) {
        // If no disable came first, this records the current state and the next line writes it
        // straight back.
        rememberScreenSaverOnce(*s);
        s->setScreenSaverState(g_saver_state.load(std::memory_order_relaxed));
    }
}

void forgetScreenSaverState()
{
    g_saver_remembered.store(false, std::memory_order_release);
}
