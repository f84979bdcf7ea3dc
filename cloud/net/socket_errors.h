#pragma once
// The framework results and texts of the platform's socket errors (errno
// numbers), and their report into the calling thread's error context.

#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

inline constexpr Result kResultSocketError = static_cast<Result>(0x80010000u);
inline constexpr Result kResultAddressInUse = static_cast<Result>(0x80010048u);
inline constexpr Result kResultNetworkUnreachable = static_cast<Result>(0x80010051u);
inline constexpr Result kResultConnectionReset = static_cast<Result>(0x80010052u);
inline constexpr Result kResultConnectionAborted = static_cast<Result>(0x80010053u);
inline constexpr Result kResultConnectionTimedOut = static_cast<Result>(0x80010060u);
inline constexpr Result kResultConnectionRefused = static_cast<Result>(0x80010061u);
inline constexpr Result kResultAbort = static_cast<Result>(0x80004004u);

// A would-block error is not a failure and maps to kResultSocketError only
// when asked.
Result mapSocketError(int platformError);
// The mapped code's text; the generic one carries the error number.
String socketErrorText(int platformError);
// Maps the calling thread's last socket error, reports it and returns its
// code.
Result reportSocketError();
Result reportSocketError(int platformError);

}  // namespace Zyn
