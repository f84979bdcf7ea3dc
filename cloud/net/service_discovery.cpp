/*
 * Gives the record of a discovered service its interface lookup, run-time class, comparison and
 * copying, and runs the repeating task that drives the discovery client. Both classes answer for
 * their own interface id and leave others to Object. The client works while the shared state's
 * lock is held, so waitAndProcess must not take that lock again.
 */
#include "cloud/net/service_discovery.h"

#include "cloud/base/meta_class.h"

namespace Zyn {

// The Object base starts fresh instead of being copied, so the clone does not inherit the source's
// reference count.
ServiceInstance::ServiceInstance(const ServiceInstance& other)
    : Object(), firstReference(other.firstReference), secondReference(other.secondReference),
      m_description(other.m_description), m_properties(other.m_properties)
{}

Result ServiceInstance::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidServiceInstance) {
        retain();
        *object = static_cast<IServiceInstance*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& ServiceInstance::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceInstance, "ServiceInstance", nullptr);
    return record;
}

const MetaClass& ServiceInstance::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceInstance::getMetaClass() const
{
    return metaClass();
}

bool ServiceInstance::equals(const Object& other) const
{
    // The class check has to come first, as it is what makes the downcast below valid.
    if (!other.canCast(metaClass()))
        return false;
    return static_cast<const ServiceInstance&>(other).secondReference == secondReference;
}

Object* ServiceInstance::clone() const
{
    return new ServiceInstance(*this);
}

Object* newServiceInstance()
{
    return new ServiceInstance;
}

Result DiscoveryPollingTask::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidDiscoveryPollingTask) {
        retain();
        *object = static_cast<ITimerTask*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void DiscoveryPollingTask::onTimer(std::int64_t now)
{
    {
        const std::lock_guard<std::mutex> guard(m_state.lock);
        if (m_state.client != nullptr)
            m_state.client->waitAndProcess();
    }
    // Counted from the time passed in, not from the previous due time: a run at 5200 is next due
    // at 6200.
    m_next = now + kIntervalMs;
}

}  // namespace Zyn
