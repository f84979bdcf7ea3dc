#pragma once
// Zyn::ServiceManager: the services of the class registry's categories
// "UserService", "ProgramService" and "FrameworkService" in one list,
// ordered by priority and name; the enabled ones start in order and stop
// in reverse. Which user services are enabled is kept in the "Services"
// settings; listeners hear of every start and stop.

#include "cloud/base/object.h"
#include "cloud/base/uid.h"
#include "cloud/base/zyn_string.h"
#include "cloud/plugins/component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

class ChannelObserver;
class IClassFactory;
class Settings;
class XmlSettings;

inline constexpr Iid kIidServiceDescription = iidFromText("{5FAF6E77-C827-4A53-8AB6-8984D7560458}");
inline constexpr Iid kIidServiceManager = iidFromText("{6BFCF21F-1D40-4DA5-8F34-B92CF432E65E}");

// Service kinds.
inline constexpr std::int32_t kProgramService = 0;
inline constexpr std::int32_t kUserService = 1;
inline constexpr std::int32_t kFrameworkService = 2;

// Listener states.
inline constexpr std::int32_t kServiceStarting = 0;
inline constexpr std::int32_t kServiceStarted = 1;
inline constexpr std::int32_t kServiceStopping = 2;

class IServiceDescription : public IUnknown {
public:
    virtual String getName() = 0;
    virtual String getTitle() = 0;
    virtual String getDescription() = 0;
    virtual bool isUserService() = 0;
    virtual bool isEnabled() = 0;
    virtual UID getClassID() = 0;
    // The running instance, not retained; null while stopped.
    virtual IComponent* getInstance() = 0;

protected:
    ~IServiceDescription() = default;
};

class IServiceListener : public IUnknown {
public:
    // kResultFailed to the starting state keeps the service stopped.
    virtual Result onServiceState(IServiceDescription* description, std::int32_t state) = 0;

protected:
    ~IServiceListener() = default;
};

class ServiceDescription final : public Object, public IServiceDescription {
public:
    ServiceDescription() = default;
    ~ServiceDescription() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    String getName() override { return name; }
    String getTitle() override { return title; }
    String getDescription() override { return description; }
    bool isUserService() override { return kind == kUserService; }
    bool isEnabled() override { return (flags & 1) != 0; }
    UID getClassID() override { return classID; }
    IComponent* getInstance() override { return instance; }

    std::int32_t kind = kProgramService;
    std::int32_t priority = 1000;
    String name;
    String title;
    String description;
    UID classID;
    std::int32_t flags = 1;
    IComponent* instance = nullptr;
    IClassFactory* factory = nullptr;
};

Object* newServiceDescription();

class IServiceManager : public IUnknown {
public:
    virtual void startup() = 0;
    virtual void shutdown() = 0;
    virtual bool canTerminate() = 0;
    virtual std::int32_t countServices() = 0;
    // Not retained; null out of range.
    virtual IServiceDescription* getServiceDescription(std::int32_t index) = 0;
    // The running instance's interface without a reference of the caller's
    // own; the all-zero class ID matches every service.
    virtual Result getService(const UID& classID, const Iid& iid, void** object) = 0;
    virtual Result setServiceEnabled(IServiceDescription* description, bool enabled) = 0;
    // Not retained.
    virtual void addListener(IServiceListener* listener) = 0;
    virtual void removeListener(IServiceListener* listener) = 0;

protected:
    ~IServiceManager() = default;
};

class ServiceManager final : public Object, public IServiceManager {
public:
    ServiceManager();
    ~ServiceManager() override;

    // Made on first use and put on the kernel's release list.
    static ServiceManager& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    void startup() override;
    void shutdown() override;
    bool canTerminate() override;
    std::int32_t countServices() override { return static_cast<std::int32_t>(m_descriptions.size()); }
    IServiceDescription* getServiceDescription(std::int32_t index) override;
    Result getService(const UID& classID, const Iid& iid, void** object) override;
    Result setServiceEnabled(IServiceDescription* description, bool enabled) override;
    void addListener(IServiceListener* listener) override;
    void removeListener(IServiceListener* listener) override;

    // "getInstance" (a boxed UID or its text): a running service's object.
    bool invokeMethod(Variant& result, Message& message) override;

    // The "Services" settings, made and restored on first need.
    Settings& settings();
    // Every section removed, then one per user service.
    void writeServiceStates(Settings& settings);

private:
    void collect(const char* category, std::int32_t kind);
    void insert(ServiceDescription* description);
    Result start(ServiceDescription& description);
    void stop(ServiceDescription& description);

    String m_settingsName{"Services"};
    std::vector<ServiceDescription*> m_descriptions;
    XmlSettings* m_settings = nullptr;
    // The settings on the "Zyn.Settings" channel.
    std::unique_ptr<ChannelObserver> m_channel;
    std::vector<IServiceListener*> m_listeners;
};

Object* newServiceManager();

}  // namespace Zyn
