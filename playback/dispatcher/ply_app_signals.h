#pragma once
// What playback tells the application: the doorbell events the windows wait
// on, thread messages to the main thread, window messages to every score
// window, and the screen-saver setting. The shell registers its
// implementation at start-up; until then (and in tools) every call does
// nothing. The dispatcher, the devices and the plug-in host raise them.

#include "platform/window/window_events.h"

#include <cstddef>
#include <cstdint>

// Application events.
inline constexpr std::int32_t kAppEventPosition = 0;  // the play position moved
inline constexpr std::int32_t kAppEventRefresh = 1;  // playing state or sample locating changed
inline constexpr std::int32_t kAppEventDeviceReset = 2;
inline constexpr std::int32_t kAppEventMidiInput = 3;  // MIDI input queued for note entry
inline constexpr std::size_t kAppEventCount = 4;

// Thread messages to the main thread.
inline constexpr std::uint32_t kMsgInstallMediaKeyHook = platform::window::kUserMessage + 18;
inline constexpr std::uint32_t kMsgRemoveMediaKeyHook = platform::window::kUserMessage + 19;
// Window messages to score windows (the windows and the shell send them too).
inline constexpr std::uint32_t kMsgCloseDocument = platform::window::kUserMessage + 16;  // wParam: the close mode
inline constexpr std::uint32_t kMsgPluginIdle = platform::window::kUserMessage + 29;

// The shell's side. Every operation may be called from any thread, real-time
// ones included: it sets an event or posts a message and returns.
class Ply_app_signals {
public:
    virtual ~Ply_app_signals();
    virtual void setEvent(std::int32_t index) = 0;
    virtual void postThreadMessage(std::uint32_t id, std::uintptr_t wparam, std::intptr_t lparam) = 0;
    virtual void postWindowMessage(std::uint32_t id, std::uintptr_t wparam, std::intptr_t lparam) = 0;
    // The system's screen-saver switch (non-zero: active).
    virtual std::int32_t screenSaverState() = 0;
    virtual void setScreenSaverState(std::int32_t state) = 0;
};

// Start-up and shut-down, before and after playback runs: the shell's
// implementation, or null. The object must outlive its registration.
void registerAppSignals(Ply_app_signals* signals);
Ply_app_signals* appSignals();

// Any thread. Nothing happens while no implementation is registered.
void signalPositionEvent();
void signalRefreshEvent();
void signalMidiInputEvent();
void requestDeviceReset(std::int32_t value);
void installMediaKeyHook();
void removeMediaKeyHook();
void postCloseToWindows();
void postPluginIdleToWindows();
// The state found the first time either runs in the process is remembered,
// so a restore always returns to the setting the program found.
void disableScreenSaver();
void restoreScreenSaver();
// Tests: forgets the remembered screen-saver state.
void forgetScreenSaverState();
