#pragma once
// The remote-control network's one wait: a thread sleeps here until the
// managers have work for process(), so that nobody polls them on a clock.

namespace Korvanta::Farcon {

// Any thread but the one that calls process(). Returns true once a link's
// descriptor is ready (a connection, bytes, a new socket in the folder);
// false once wakeFd is readable (the caller's own stop). While transfers or
// queued messages wait, while the link's work falls due on a clock, or before
// startup, it returns after at most kPeriodicWaitMs even when nothing is
// ready. The caller calls process() before it waits again: a ready descriptor
// stays ready until then.
inline constexpr int kPeriodicWaitMs = 100;
bool waitForWork(int wakeFd);

}  // namespace Korvanta::Farcon
