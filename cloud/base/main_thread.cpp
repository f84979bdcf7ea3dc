#include "cloud/base/main_thread.h"

#include <atomic>
#include <cstdint>

namespace Zyn {

namespace {

// The thread id plus one; 0 while none is recorded.
std::atomic<std::uint64_t> gMainThread{0};

}  // namespace

void Threads::registerMainThread()
{
    std::uint64_t none = 0;
    gMainThread.compare_exchange_strong(none, std::uint64_t{platform::currentThreadId()} + 1);
}

void Threads::unregisterMainThread()
{
    gMainThread.store(0);
}

platform::ThreadId Threads::mainThreadId()
{
    registerMainThread();
    return static_cast<platform::ThreadId>(gMainThread.load() - 1);
}

bool Threads::isMainThread()
{
    return mainThreadId() == platform::currentThreadId();
}

}  // namespace Zyn
