#pragma once
// The framework's built-in synchronisation objects, created by class
// identifier through the local class factory. Any thread.

#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidSyncObject = iidFromText("{FC2B8587-0B07-4392-AFBF-6762F9FA06DC}");
inline constexpr Iid kClassLock = iidFromText("{D50316C0-6C0A-455B-9B0C-5A22490FB18E}");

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

class LocalClassFactory {
public:
    // A new object with one reference for the lock identifier; null for any
    // other identifier or when memory runs out.
    static ISyncObject* createInstance(const Iid& classId);
};

}  // namespace Zyn
