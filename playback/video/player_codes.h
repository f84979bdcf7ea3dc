#pragma once
// Result codes and notification messages of the video player stack. Results
// are 32-bit codes, negative on failure; the numbers are those the video
// view relies on.

#include "platform/media/media_session.h"

#include <cstdint>

namespace video {

using Result = platform::media::Result;
using platform::media::code;
using platform::media::failed;
using platform::media::succeeded;

inline constexpr Result kOk = 0;
inline constexpr Result kNotImplemented = code(0x80004001);
inline constexpr Result kNoInterface = code(0x80004002);
inline constexpr Result kPointerRequired = code(0x80004003);
inline constexpr Result kAborted = platform::media::kAborted;
inline constexpr Result kFail = platform::media::kFail;
inline constexpr Result kUnexpected = code(0x8000FFFF);
inline constexpr Result kInvalidArgument = code(0x80070057);
inline constexpr Result kOutOfMemory = code(0x8007000E);
inline constexpr Result kInvalidRequest = platform::media::kInvalidRequest;
inline constexpr Result kInvalidMediaType = platform::media::kInvalidMediaType;
inline constexpr Result kNoClock = code(0xC00D36D7);
inline constexpr Result kRateTransition = code(0xC00D36DD);
inline constexpr Result kShutDown = code(0xC00D3E85);
inline constexpr Result kNoDuration = code(0xC00D3E8A);

// The session event the audio session's volume change arrives as.
inline constexpr std::uint32_t kVolumeChangedEvent = 314;
inline constexpr std::uint32_t kConnectStartEvent = 124;
inline constexpr std::uint32_t kConnectEndEvent = 125;

// Posted to the player's window.
inline constexpr std::uint32_t kStateMessage = 0x9000;  // first: the new state
inline constexpr std::uint32_t kErrorMessage = 0x9001;  // first: the failing result
inline constexpr std::uint32_t kNoteMessage = 0x9002;  // first: kNote...
inline constexpr std::intptr_t kNoteVolume = 0;
inline constexpr std::intptr_t kNoteConnection = 1;  // second: 1 starts, 0 ends
inline constexpr std::intptr_t kNoteCancelled = 2;

}  // namespace video
