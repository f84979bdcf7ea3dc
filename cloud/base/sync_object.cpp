/*
 * Wraps the platform's lock, signal and read-write lock in reference-counted objects.
 * LocalClassFactory picks the class by identifier, while a read-write lock comes from a function
 * of its own. Each object holds its primitive as a member, so the primitive lives until the last
 * reference is released and must not be in use by then.
 */
#include "cloud/base/sync_object.h"

#include "framework/threads/platform_locks.h"
#include "platform/threads.h"

#include <new>

namespace Zyn {

namespace {

class LockObject final : public Unknown, public ISyncObject {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidSyncObject || iid == kIidUnknown) {
            // The caller gets a reference of its own to release. The cast matters because the
            // object has two bases, and the address stored must be that of the ISyncObject part.
            retain();
            *object = static_cast<ISyncObject*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result lock() override
    {
        m_section.lock();
        return kResultOk;
    }
    // A lock held elsewhere is an ordinary outcome here, so callers must compare the result with
    // kResultOk to know that they own it.
    Result tryLock() override { return m_section.tryLock() ? kResultOk : kResultFalse; }
    Result unlock() override
    {
        m_section.unlock();
        return kResultOk;
    }
    Result signal() override { return kResultNotImplemented; }
    Result reset() override { return kResultNotImplemented; }
    Result wait(std::uint32_t) override { return kResultNotImplemented; }

private:
    platform::CriticalSection m_section;
};

// One class serves both kinds of signal. With manualReset the signal stays set until reset and
// lets all waiters through; without it, a wait that succeeds clears the signal again.
class SignalObject final : public Unknown, public ISyncObject {
public:
    explicit SignalObject(bool manualReset) : m_signal(manualReset) {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidSyncObject || iid == kIidUnknown) {
            retain();
            *object = static_cast<ISyncObject*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result lock() override { return kResultNotImplemented; }
    Result tryLock() override { return kResultNotImplemented; }
    Result unlock() override { return kResultNotImplemented; }
    Result signal() override
    {
        m_signal.signal();
        return kResultOk;
    }
    Result reset() override
    {
        m_signal.reset();
        return kResultOk;
    }
    // kResultFalse tells a wait that ran out of time from one that was signalled.
    Result wait(std::uint32_t milliseconds) override { return m_signal.wait(milliseconds) ? kResultOk : kResultFalse; }

private:
    Core::Platform::PosixSignal m_signal;
};

class ReadWriteLockObject final : public Unknown, public IReadWriteLock {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidReadWriteLock || iid == kIidUnknown) {
            retain();
            *object = static_cast<IReadWriteLock*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result lock(std::int32_t mode) override
    {
        if (isShared(mode))
            m_lock.lockRead();
        else
            m_lock.lockWrite();
        return kResultOk;
    }
    Result reserved() override { return kResultOk; }
    // The mode must be of the same kind as the one given to lock, since the object keeps no record
    // of how it was taken.
    Result unlock(std::int32_t mode) override
    {
        if (isShared(mode))
            m_lock.unlockRead();
        else
            m_lock.unlockWrite();
        return kResultOk;
    }

private:
    // Modes 0 and 2 are exclusive. Modes 1 and 3 are shared, as 3 & ~2 leaves 1.
    static bool isShared(std::int32_t mode) { return (mode & ~2) != 0; }

    Core::Platform::PosixReadWriteLock m_lock;
};

}  // namespace

ISyncObject* LocalClassFactory::createInstance(const Iid& classId)
{
    // The nothrow form turns a lack of memory into null, so callers have a pointer to test and no
    // exception to catch.
    if (classId == kClassLock)
        return new (std::nothrow) LockObject;
    if (classId == kClassManualResetSignal)
        return new (std::nothrow) SignalObject(true);
    if (classId == kClassAutoResetSignal)
        return new (std::nothrow) SignalObject(false);
    return nullptr;
}

IReadWriteLock* createReadWriteLock()
{
    return new (std::nothrow) ReadWriteLockObject;
}

}  // namespace Zyn
