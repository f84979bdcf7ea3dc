#pragma once
// The application object's thread messages, what they carry, and what a new
// window thread is asked to open.

#include "platform/window/window_events.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Thread messages to the main thread.
inline constexpr std::uint32_t kMsgOpenHandedOffPath = platform::window::kUserMessage + 1;
inline constexpr std::uint32_t kMsgBringToFront = platform::window::kUserMessage + 2;
inline constexpr std::uint32_t kMsgOpenInNewWindow = platform::window::kUserMessage + 5;
// Its wParam's flags: take the pending document; open the path untitled.
inline constexpr std::uint64_t kNewWindowPending = 1;
inline constexpr std::uint64_t kNewWindowUntitled = 2;
inline constexpr std::uint32_t kMsgReopenRecoverable = platform::window::kUserMessage + 26;
// One idle call of the cloud library, as a tick of its timer gives.
inline constexpr std::uint32_t kMsgCloudLibraryIdle = platform::window::kUserMessage + 38;
// To score windows. kMsgOpenHandedOver's wParam 1 opens the path untitled.
inline constexpr std::uint32_t kMsgOpenHandedOver = platform::window::kUserMessage + 7;
inline constexpr std::uint32_t kMsgPlayPosition = platform::window::kUserMessage + 8;
inline constexpr std::uint32_t kMsgPlaybackState = platform::window::kUserMessage + 9;
inline constexpr std::uint32_t kMsgMidiInputWaits = platform::window::kUserMessage + 12;
inline constexpr std::uint32_t kMsgStopPlaying = platform::window::kUserMessage + 22;
inline constexpr std::uint32_t kMsgSoundsInstalled = platform::window::kUserMessage + 27;
// (+16, the close request, is named with the playback signals that send it:
// playback/dispatcher/ply_app_signals.h.)

// A thread message queued for the main thread's loop. Values only: a path
// travels as a path value (its bytes as the system holds them), never as a
// pointer.
struct QelThreadMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    ustring text;
    // kMsgOpenInNewWindow: the path to open; text is what is shown of it.
    std::filesystem::path path;
};

// What a new window thread opens.
struct Window_thread_request {
    std::filesystem::path path;
    std::int32_t showCommand = 1;
    // With no path: a new untitled document.
    bool openOrNew = true;
    // Take the first pending document instead of a path.
    bool fromPending = false;
    // The path opens as the base of a new untitled document.
    bool untitled = false;
    // The first window of the run starts the audio engine.
    bool firstWindow = false;
};

// The main loop waits on four events, its queue and at most this many window
// threads.
inline constexpr std::size_t kMaxWindowThreads = 57;
