/*
 * Runs framework threads as two objects: FrameworkThread is the counted handle callers hold, and
 * its Body is the platform thread that runs the function. The handle deletes a body that has
 * ended, or abandons a running one, which then deletes itself. Handles are linked in one list that
 * holds no references, so a handle unlists itself when destroyed. The main-thread object has its
 * own lock, which is taken before the list lock when both are needed; keep that order.
 */
#include "cloud/base/framework_thread.h"

#include "cloud/base/main_thread.h"
#include "cloud/base/thread_slots.h"
#include "framework/threads/platform_locks.h"
#include "framework/threads/thread.h"
#include "platform/crash_log.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Zyn {

namespace {

// The framework's thread list and its lock.
Core::Platform::PosixLock& listLock()
{
    // Never freed, so handles destroyed late, during static destruction, can still take it to
    // unlist themselves.
    static Core::Platform::PosixLock* const lock = new Core::Platform::PosixLock;
    return *lock;
}

FrameworkThread* gFirst = nullptr;
FrameworkThread* gLast = nullptr;
std::int32_t gListed = 0;

std::mutex gMainThreadLock;
FrameworkThread* gMainThread = nullptr;

void logTerminate(const char* name)
{
    // The prefix has 59 characters and a thread name at most 63, so the 122 together stay below
    // the limit of 159. The length is passed along, so no terminator is written.
    char16_t text[160];
    static const char prefix[] = "Thread left to run to its end instead of being terminated: ";
    std::size_t length = 0;
    for (const char* from = prefix; *from != 0 && length < 159; ++from)
        text[length++] = char16_t(*from);
    for (const char* from = name; *from != 0 && length < 159; ++from)
        text[length++] = char16_t(static_cast<unsigned char>(*from));
    platform::CrashLog::instance().add(platform::LogLevel::warning, text, length);
}

}  // namespace

void setThreadFloatingPointControl()
{
#if defined(__SSE__) || defined(__x86_64__)
    // MXCSR belongs to the calling thread, so each thread has to set it for itself. The bits are
    // added and the others kept.
    _mm_setcsr(_mm_getcsr() | kDenormalControlBits);
#endif
}

// The platform thread's entry; deletes itself after the run once abandoned.
class FrameworkThread::Body final : public Core::Threads::Thread {
public:
    Body(const char* name, ThreadFunction function, void* userData)
        : Core::Threads::Thread(name), m_function(function), m_userData(userData)
    {}
    ~Body() override
    {
        // Only abandon sets this, so a body deleted by the handle's destructor leaves the user
        // data to its owner.
        if (m_release != nullptr)
            m_release(m_userData);
    }

    std::int32_t run() override
    {
        setThreadFloatingPointControl();
        std::int32_t exitCode = -1;
        try {
            if (m_function != nullptr)
                exitCode = m_function(m_userData);
        } catch (...) {
            exitCode = -1;
        }
        // Runs on the ending thread itself, after a throw as well, and before the exit code is
        // stored.
        cleanupThreadSlots();
        m_exitCode.store(exitCode);
        return exitCode;
    }

    // Opened on a thread it did not start: never runs, owns nothing there.
    bool isAttached() const { return m_function == nullptr; }

    ThreadDataRelease m_release = nullptr;
    std::atomic<std::int32_t> m_exitCode{0};

private:
    ThreadFunction m_function;
    void* m_userData;
};

FrameworkThread::FrameworkThread(ThreadFunction function, const char* name, void* userData)
    : m_body(new Body(name != nullptr && name[0] != 0 ? name : nullptr, function, userData))
{
    // Read back from the body because an empty name was passed on as null. The handle's own copy
    // stays readable after abandon has dropped the body.
    const char* name_given = m_body->getName();
    const std::size_t length = ::strnlen(name_given, sizeof m_name - 1);
    std::memcpy(m_name, name_given, length);
    m_name[length] = 0;
}

FrameworkThread::~FrameworkThread()
{
    // Comes first, so that no other thread can reach a dying handle through the list.
    removeFromList();
    // Null after abandon: the body was deleted there or deletes itself.
    if (m_body == nullptr)
        return;
    // A thread still running keeps its entry until it ends.
    if (!m_body->isAttached() && m_body->getPlatformThread().getId() != 0 && !m_body->join(0))
        m_body->abandon();
    else
        delete m_body;
}

Result FrameworkThread::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // The interface is the second base, so the pointer is cast to it before it is stored as void*.
    if (iid == kIidFrameworkThread) {
        retain();
        *object = static_cast<IFrameworkThread*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::uint32_t FrameworkThread::getThreadId()
{
    // Once the body is gone, the id saved by start, attachToCurrentThread or abandon answers.
    return m_body != nullptr ? m_body->getPlatformThread().getId() : m_id;
}

std::int32_t FrameworkThread::getPriority()
{
    return m_body != nullptr ? m_body->getPlatformThread().getPriority() : Core::Platform::kPriorityNormal;
}

void FrameworkThread::setPriority(std::int32_t priority)
{
    if (m_body != nullptr)
        m_body->getPlatformThread().setPriority(priority);
}

void FrameworkThread::setIdealProcessor(std::int32_t index)
{
    setThreadFloatingPointControl();
    if (m_body != nullptr)
        m_body->getPlatformThread().setIdealProcessor(index);
}

bool FrameworkThread::start()
{
    if (m_body == nullptr || !m_body->start())
        return false;
    // Kept in the handle so that the id outlasts the body.
    m_id = m_body->getPlatformThread().getId();
    return true;
}

void FrameworkThread::terminate()
{
    logTerminate(m_name);
    // With no release function the user data is not freed here; it remains the caller's, and the
    // running thread may still use it.
    abandon(nullptr);
}

bool FrameworkThread::join(std::uint32_t milliseconds)
{
    // A handle without a body has nothing to wait for and answers true at once.
    return m_body == nullptr || m_body->join(milliseconds);
}

std::int32_t FrameworkThread::getExitCode() const
{
    return m_body != nullptr ? m_body->m_exitCode.load() : 0;
}

bool FrameworkThread::attachToCurrentThread()
{
    // Opens the recorded main thread's id whichever thread calls, so registerMainThread must have
    // run before.
    if (m_body == nullptr || !m_body->getPlatformThread().open(Threads::mainThreadId()))
        return false;
    m_id = m_body->getPlatformThread().getId();
    return true;
}

void FrameworkThread::abandon(ThreadDataRelease releaseData)
{
    Body* body = m_body;
    if (body == nullptr)
        return;
    m_id = body->getPlatformThread().getId();
    m_body = nullptr;
    // Set before the body is let go: once abandoned it may end and delete itself at any moment, so
    // it must not be touched after that.
    body->m_release = releaseData;
    // An attached or unstarted body will never run and so never delete itself. It is deleted here,
    // which calls releaseData at once on the calling thread.
    if (body->isAttached() || body->getPlatformThread().getId() == 0)
        delete body;
    else
        body->abandon();
}

void FrameworkThread::addToList()
{
    Core::Platform::PosixLock& lock = listLock();
    lock.lock();
    // Makes a repeated call harmless; mainThreadObject calls this each time. In an empty list the
    // object becomes both first and last.
    if (!isListed()) {
        m_previous = gLast;
        m_next = nullptr;
        (gLast != nullptr ? gLast->m_next : gFirst) = this;
        gLast = this;
        m_flags |= kListed;
        ++gListed;
    }
    lock.unlock();
}

void FrameworkThread::removeFromList()
{
    Core::Platform::PosixLock& lock = listLock();
    lock.lock();
    // The destructor also comes here for handles already unlisted or never listed; the flag keeps
    // the links and the count right.
    if (isListed()) {
        (m_previous != nullptr ? m_previous->m_next : gFirst) = m_next;
        (m_next != nullptr ? m_next->m_previous : gLast) = m_previous;
        m_next = nullptr;
        m_previous = nullptr;
        m_flags &= ~kListed;
        --gListed;
    }
    lock.unlock();
}

std::int32_t FrameworkThread::listedCount()
{
    Core::Platform::PosixLock& lock = listLock();
    lock.lock();
    const std::int32_t count = gListed;
    lock.unlock();
    return count;
}

IFrameworkThread* createThread(ThreadFunction function, const char* name, void* userData)
{
    // A null function marks an attached body that never runs, so it is refused for a thread meant
    // to be started.
    if (function == nullptr)
        return nullptr;
    auto* thread = new (std::nothrow) FrameworkThread(function, name, userData);
    if (thread == nullptr)
        return nullptr;
    thread->addToList();
    return thread;
}

namespace {

// Under gMainThreadLock.
FrameworkThread* makeMainThreadObject()
{
    if (gMainThread == nullptr) {
        // Must come before attachToCurrentThread, which opens the id recorded here.
        Threads::registerMainThread();
        gMainThread = new (std::nothrow) FrameworkThread(nullptr, "Win32 Thread", nullptr);
        if (gMainThread != nullptr)
            gMainThread->attachToCurrentThread();
    }
    return gMainThread;
}

}  // namespace

FrameworkThread* mainThreadObject()
{
    const std::lock_guard<std::mutex> hold(gMainThreadLock);
    // Also lists the object again after unlistMainThreadObject took it out.
    if (FrameworkThread* thread = makeMainThreadObject())
        thread->addToList();
    return gMainThread;
}

void unlistMainThreadObject()
{
    const std::lock_guard<std::mutex> hold(gMainThreadLock);
    if (gMainThread != nullptr)
        gMainThread->removeFromList();
}

void releaseMainThreadObject()
{
    FrameworkThread* thread = nullptr;
    {
        // The pointer is taken out under the lock but released outside it, so the handle's
        // destruction does not run while the lock is held.
        const std::lock_guard<std::mutex> hold(gMainThreadLock);
        thread = gMainThread;
        gMainThread = nullptr;
    }
    if (thread != nullptr) {
        thread->abandon(nullptr);
        thread->release();
    }
}

bool isMainThread()
{
    {
        const std::lock_guard<std::mutex> hold(gMainThreadLock);
        // Called for its side effect: making the object records the main thread when none is set.
        // Unlike mainThreadObject, this does not list it.
        makeMainThreadObject();
    }
    return Threads::isMainThread();
}

}  // namespace Zyn
