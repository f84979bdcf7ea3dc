#include "cloud/base/sync_object.h"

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

}  // namespace

ISyncObject* LocalClassFactory::createInstance(const Iid& classId)
{
    if (classId == kClassLock)
        return new (std::nothrow) LockObject;
    return nullptr;
}

}  // namespace Zyn
