#pragma once
// The heap of a short-lived process that builds and drops large records in
// waves (the converter): what it grows is kept rather than handed back and
// faulted in again, and the first part of it is laid on huge pages where the
// system offers them, so a large score faults in megabytes at a time rather
// than 4 KB pages. Main thread only, before other threads start.

#include <cstddef>

namespace platform {

// Keeps the heap and makes reserve bytes of it ready; nothing is touched.
void keepProcessHeap(std::size_t reserve);

}  // namespace platform
