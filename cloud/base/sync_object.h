#pragma once
// The framework's built-in synchronisation objects, created by class
// identifier through the local class factory. Any thread.

#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidSyncObject = iidFromText("{FC2B8587-0B07-4392-AFBF-6762F9FA06DC}");
inline constexpr Iid kClassLock = iidFromText("{D50316C0-6C0A-455B-9B0C-5A22490FB18E}");
inline constexpr Iid kClassManualResetSignal = iidFromText("{22667C1F-6F57-4F73-B90B-318A670492F8}");
inline constexpr Iid kClassAutoResetSignal = iidFromText("{52EEA740-69B0-4682-B608-092AEFFE2945}");
inline constexpr Iid kIidReadWriteLock = iidFromText("{DC49F203-C07A-4013-8630-A0DD536B036F}");

// A lock answers lock, tryLock and unlock, a signal the other three; every
// other operation answers kResultNotImplemented.
class ISyncObject : public IUnknown {
public:
    // Re-entrant: the thread that holds the lock may take it again.
    virtual Result lock() = 0;
    // 0 when taken, kResultFalse when another thread holds it.
    virtual Result tryLock() = 0;
    virtual Result unlock() = 0;
    virtual Result signal() = 0;
    virtual Result reset() = 0;
    virtual Result wait(std::uint32_t milliseconds) = 0;

protected:
    ~ISyncObject() = default;
};

// Many readers or one writer.
class IReadWriteLock : public IUnknown {
public:
    // A mode with any bit but 2 set takes the lock shared, else exclusive.
    virtual Result lock(std::int32_t mode) = 0;
    // Does nothing.
    virtual Result reserved() = 0;
    // Releases the hold that lock would take for the mode.
    virtual Result unlock(std::int32_t mode) = 0;

protected:
    ~IReadWriteLock() = default;
};

// A new read-write lock with one reference; null when memory runs out.
IReadWriteLock* createReadWriteLock();

class LocalClassFactory {
public:
    // A new object with one reference for the lock and the two signal
    // identifiers; null for any other identifier or when memory runs out.
    static ISyncObject* createInstance(const Iid& classId);
};

}  // namespace Zyn
