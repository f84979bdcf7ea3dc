#pragma once
// Where a mouse event came from, told by its extra value: mouse events that
// the system synthesises from pen or touch input carry a signature there.
// X events carry 0, so on this window layer every event is a real mouse's.
// Names of gesture codes for log lines. Pure; any thread.

#include <cstdint>

bool isPenMouseMessage(std::uint64_t extraInfo);
bool isTouchMouseMessage(std::uint64_t extraInfo);
bool isRealMouseMessage(std::uint64_t extraInfo);

// "GID_ZOOM" ...; "GID_???" for an unknown code.
const char16_t* gestureIdName(std::uint32_t gestureId);
// "GF_BEGIN" ...; "GF_???" for anything but one single known flag or none.
const char16_t* gestureFlagName(std::int32_t gestureFlags);
