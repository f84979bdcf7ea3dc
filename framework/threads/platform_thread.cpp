/*
 * Runs an entry on a platform thread, or refers to an existing thread by id, and forwards the
 * calling thread's functions to the platform layer. The body that start launches works on copies
 * of the priority and processor settings, so the priority has to be set before start. Body and
 * abandon share an atomic state that outlives the object, and whichever reaches it second deletes
 * the entry.
 */
#include "framework/threads/platform_thread.h"

namespace Core::Platform {

namespace {

// Platform priority of each framework level (setCurrentThreadPriority).
constexpr std::int32_t kPlatformPriorities[] = {-2, -1, 0, 1, 2, 15, 15, 15};
// Has to match the table's length, since it bounds the index in setCurrentThreadPriority.
constexpr ThreadPriority kLevelCount = 8;

// Who deletes the entry of an abandoned thread: the thread, when it finishes
// after abandon, or abandon, when the thread finished first.
constexpr int kEntryRunning = 0;
constexpr int kEntryFinished = 1;
constexpr int kEntryAbandoned = 2;

// An opened thread is not ours to join; its end is seen by polling.
constexpr std::uint32_t kOpenedJoinPollMs = 1;

}  // namespace

bool applyRealtimePriority(ThreadPriority level, std::int32_t idealProcessor)
{
    platform::RealtimeLevel realtime;
    if (level == kPriorityRealtimeCritical)
        realtime = platform::RealtimeLevel::critical;
    else if (level == kPriorityRealtimeHigh)
        realtime = platform::RealtimeLevel::high;
    else if (level == kPriorityRealtime)
        realtime = platform::RealtimeLevel::normal;
    else
        return false;
    // The class is requested for the calling thread, and this result alone decides the answer.
    const bool applied = platform::requestRealtimeClass(platform::kAudioTaskName, realtime) == 0;
    setThreadIdealProcessor(platform::currentThreadId(), idealProcessor);
    return applied;
}

bool PosixThread::open(std::uint32_t threadId)
{
    // Tested before anything changes, so an unknown id leaves the object as it was.
    if (!platform::threadExists(threadId))
        return false;
    m_thread.detach();
    // The body keeps its own reference to the state. As open does not mark it abandoned, that
    // thread will not delete its entry.
    m_entryState.reset();
    m_entry = nullptr;
    m_id = threadId;
    m_opened = true;
    return true;
}

std::int32_t PosixThread::start(const ThreadDescription& description)
{
    if (m_thread.isStarted() && !m_thread.hasEnded())
        return -1;
    if (description.name != nullptr)
        m_name = description.name;
    m_entry = description.entry;
    m_opened = false;

    // A new state for each start, so a body left over from an earlier one cannot mark this one
    // finished.
    auto entryState = std::make_shared<std::atomic<int>>(kEntryRunning);
    IThreadEntry* entry = m_entry;
    const ThreadPriority level = m_priority;
    const std::int32_t idealProcessor = m_idealProcessor;
    // The body must not touch this object: after abandon it may be gone.
    const bool started = m_thread.start(m_name, [entry, level, idealProcessor, entryState]() -> std::uint32_t {
        if (level >= kPriorityRealtime)
            applyRealtimePriority(level, idealProcessor);
        std::int32_t exitCode = 1;
        if (entry != nullptr)
            exitCode = entry->run();
        // The exchange sets one mark and fetches the other in a single step, so only one side
        // deletes. If abandon came first, this sees kEntryAbandoned and deletes; if the body
        // finishes first, abandon sees kEntryFinished and deletes there.
        if (entryState->exchange(kEntryFinished) == kEntryAbandoned)
            delete entry;
        return std::uint32_t(exitCode);
    });
    if (!started) {
        m_id = 0;
        return -1;
    }
    m_entryState = std::move(entryState);
    m_id = m_thread.id();
    return 1;
}

bool PosixThread::join(std::uint32_t milliseconds)
{
    if (!m_opened)
        return m_thread.join(milliseconds);
    // A thread cannot see its own end, and with kWaitForever it would poll without limit.
    if (m_id == platform::currentThreadId())
        return false;
    const std::uint32_t start = platform::millisecondClock();
    for (;;) {
        if (!platform::threadExists(m_id))
            return true;
        // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. Existence
        // is tested first, so a zero timeout still recognises an ended thread.
        if (milliseconds != platform::kWaitForever &&
            std::uint32_t(platform::millisecondClock() - start) >= milliseconds)
            return false;
        platform::sleepMilliseconds(kOpenedJoinPollMs);
    }
}

void PosixThread::terminate()
{
    m_thread.detach();
    m_opened = false;
}

void PosixThread::abandon()
{
    // Moving the state out makes a second abandon find none and delete nothing.
    std::shared_ptr<std::atomic<int>> entryState = std::move(m_entryState);
    IThreadEntry* entry = m_entry;
    m_entry = nullptr;
    m_thread.detach();
    // May delete the object that holds this thread: nothing after it.
    if (entryState != nullptr && entryState->exchange(kEntryAbandoned) == kEntryFinished)
        delete entry;
}

void PosixThread::setIdealProcessor(std::int32_t index)
{
    m_idealProcessor = index;
    // The real-time request acts on its caller, so it is repeated only when the thread itself
    // calls; other callers pass on just the processor hint.
    if (m_priority >= kPriorityRealtime && m_id != 0 && m_id == platform::currentThreadId())
        applyRealtimePriority(m_priority, index);
    else if (index >= 0)
        setThreadIdealProcessor(m_id, index);
}

std::int32_t PosixThread::getPlatformPriority() const
{
    if (m_opened)
        return std::int32_t(platform::threadPriority(m_id));
    return std::int32_t(m_thread.priority());
}

std::int64_t PosixThread::getUserTime() const
{
    const std::int64_t nanos = m_opened ? platform::threadUserTimeNanos(m_id) : m_thread.userTimeNanos();
    // A negative time is caught before the division, because -1 / 100 would give 0 and look like a
    // valid time.
    return nanos < 0 ? -1 : nanos / 100;
}

std::uint32_t getCurrentThreadId()
{
    return platform::currentThreadId();
}

void sleepMilliseconds(std::uint32_t milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

void sleepMicroseconds(std::uint32_t microseconds)
{
    platform::sleepMilliseconds(microseconds / 1000);
}

void yieldThread()
{
    platform::yieldThread();
}

ThreadPriority setCurrentThreadPriority(ThreadPriority level)
{
    const std::int32_t current = std::int32_t(platform::currentThreadPriority());
    ThreadPriority found = kPriorityNormal;
    // Searching from the top finds the highest level not above the current value: 15 answers 7,
    // although 5 and 6 share it, and 3 answers 4. Below -2 nothing matches and kPriorityNormal
    // stays.
    for (ThreadPriority candidate = kLevelCount - 1; candidate >= 0; --candidate) {
        if (kPlatformPriorities[candidate] <= current) {
            found = candidate;
            break;
        }
    }
    // An out-of-range level turns the call into a plain query. A level equal to the one found
    // changes nothing either, so a platform value of 3 stays 3 when level 4 is asked for.
    if (level != found && level >= 0 && level < kLevelCount)
        platform::setCurrentThreadPriority(platform::ThreadPriority(kPlatformPriorities[level]));
    return found;
}

void setThreadIdealProcessor(std::uint32_t /*threadId*/, std::int32_t /*index*/) {}

TlsSlot tlsAllocate()
{
    return platform::tlsAllocate();
}

void* tlsGetValue(TlsSlot slot)
{
    return platform::tlsGetValue(slot);
}

// Sets the calling thread's value only; other threads keep their own in the same slot.
bool tlsSetValue(TlsSlot slot, void* value)
{
    return platform::tlsSetValue(slot, value);
}

bool tlsFree(TlsSlot slot)
{
    return platform::tlsFree(slot);
}

}  // namespace Core::Platform
