#pragma once
// The framework's main-thread record: the first thread registered, or,
// before any registration, the first thread that asks. Any thread.

#include "platform/threads.h"

namespace Zyn {

class Threads {
public:
    // Records the calling thread as the main thread unless one is recorded.
    static void registerMainThread();
    // Forgets the record (the framework's stop); the next thread that asks or registers is the main thread.
    static void unregisterMainThread();
    static bool isMainThread();
    static platform::ThreadId mainThreadId();
};

}  // namespace Zyn
