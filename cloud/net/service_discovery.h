#pragma once
// ServiceInstance: the description of one discovered network service.
// DiscoveryPollingTask: the timer task that lets the discovery client
// process its results once a second, under the discovery state's lock.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/thread_pool.h"
#include "cloud/base/zyn_string.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Zyn {

inline constexpr Iid kIidServiceInstance = iidFromText("{FF8E73DD-5A02-45B0-B7C3-9ED3E125202D}");
inline constexpr Iid kIidDiscoveryPollingTask = iidFromText("{2BE33E57-C555-4D7C-AAB1-0F0409F9CD23}");

// The numbers' meanings are the discovery layer's.
struct ServiceInstanceDescription {
    String name;
    CString type;
    std::int32_t number = 6;
    String text;
    std::uint16_t port = 0;
};

class IServiceInstance : public IUnknown {
public:
    virtual ServiceInstanceDescription& description() = 0;
    virtual CStringDictionary& properties() = 0;

protected:
    ~IServiceInstance() = default;
};

class ServiceInstance final : public Object, public IServiceInstance {
public:
    ServiceInstance() = default;
    ServiceInstance(const ServiceInstance& other);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Another instance of the same second opaque value.
    bool equals(const Object& other) const override;
    Object* clone() const override;

    ServiceInstanceDescription& description() override { return m_description; }
    CStringDictionary& properties() override { return m_properties; }

    // References the discovery layer keeps.
    std::uint64_t firstReference = 0;
    std::uint64_t secondReference = 0;

private:
    ServiceInstanceDescription m_description;
    CStringDictionary m_properties;
};

Object* newServiceInstance();

// What the discovery client offers the polling task: waiting on the
// sockets of its active service references and processing their results.
class IDiscoveryClient {
public:
    virtual void waitAndProcess() = 0;

protected:
    ~IDiscoveryClient() = default;
};

// The discovery layer's state the task works on.
struct DiscoveryState {
    std::mutex lock;
    IDiscoveryClient* client = nullptr;
};

class DiscoveryPollingTask final : public Object, public ITimerTask {
public:
    static constexpr std::int64_t kIntervalMs = 1000;

    // The state outlives the task; first due at firstTime.
    DiscoveryPollingTask(DiscoveryState& state, std::int64_t firstTime) : m_state(state), m_next(firstTime) {}

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int64_t getNextTime() override { return m_next.load(); }
    void onTimer(std::int64_t now) override;

private:
    DiscoveryState& m_state;
    std::atomic<std::int64_t> m_next;
};

}  // namespace Zyn
