#include "cloud/plugins/service_manager.h"

#include "cloud/base/alert_event.h"
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/kernel.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/variant.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/system/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Zyn {

namespace {

ServiceManager* gServiceManager = nullptr;

// An integer, a float cut to an integer; any other kind 0.
std::int64_t numberOf(const Variant& value)
{
    if (value.kind() == Variant::kInt)
        return value.intValue();
    if (value.kind() == Variant::kFloat)
        return static_cast<std::int64_t>(std::trunc(value.floatValue()));
    return 0;
}

String sectionName(const UID& classID)
{
    String text;
    classID.toString(text);
    return text;
}

void reportService(AlertSeverity severity, const char* key, const String& title)
{
    String format(key);
    if (ILocaleManager* locales = getLocaleManager())
        format = locales->translate("ServiceManager", key);
    String message;
    Variant argument;
    argument.setString(title);
    message.appendFormat(format, argument);
    if (ILogEventBroadcaster* broadcaster = getLogEventBroadcaster())
        broadcaster->reportEvent(AlertEvent(message, severity));
}

class StatesWriter final : public Unknown, public ISettingsHandler {
public:
    explicit StatesWriter(ServiceManager& manager) : m_manager(manager) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void onFlush(Settings& settings) override { m_manager.writeServiceStates(settings); }

private:
    ServiceManager& m_manager;
};

}  // namespace

ServiceDescription::~ServiceDescription()
{
    releaseInterface(instance);
}

Result ServiceDescription::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidServiceDescription) {
        retain();
        *object = static_cast<IServiceDescription*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& ServiceDescription::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceDescription, "ServiceDescription", nullptr);
    return record;
}

const MetaClass& ServiceDescription::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceDescription::getMetaClass() const
{
    return metaClassRecord();
}

Object* newServiceDescription()
{
    return new (std::nothrow) ServiceDescription;
}

ServiceManager::ServiceManager() = default;

ServiceManager::~ServiceManager()
{
    if (gServiceManager == this)
        gServiceManager = nullptr;
    for (ServiceDescription* description : m_descriptions)
        description->release();
    if (m_channel)
        m_channel->setObserving(false);
    m_channel.reset();
    if (m_settings != nullptr)
        m_settings->release();
}

ServiceManager& ServiceManager::instance()
{
    if (gServiceManager == nullptr) {
        gServiceManager = new ServiceManager;
        Kernel::instance().addObjectToRelease(gServiceManager, true);
    }
    return *gServiceManager;
}

Result ServiceManager::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidServiceManager) {
        retain();
        *object = static_cast<IServiceManager*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& ServiceManager::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceManager, "ServiceManager", nullptr);
    return record;
}

const MetaClass& ServiceManager::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceManager::getMetaClass() const
{
    return metaClassRecord();
}

Settings& ServiceManager::settings()
{
    if (m_settings == nullptr) {
        m_settings = new XmlSettings(m_settingsName);
        m_settings->setFlags(m_settings->flags() | kSettingsPlatformFolder | kSettingsAutoSave | kSettingsBackup);
        m_channel = std::make_unique<ChannelObserver>("Zyn.Settings", m_settings->asObserver());
        m_channel->setObserving(true);
        m_settings->restore();
        auto* writer = new StatesWriter(*this);
        m_settings->addHandler(writer);
        writer->release();
    }
    return *m_settings;
}

void ServiceManager::writeServiceStates(Settings& target)
{
    while (!target.sections().empty())
        target.removeSection(target.sections().front()->path());
    for (ServiceDescription* description : m_descriptions) {
        if (description->kind != kUserService)
            continue;
        Attributes& attributes = target.getAttributes(sectionName(description->classID));
        Variant name;
        name.setString(description->name);
        attributes.setAttribute("friendlyName", name, 0);
        Variant enabled;
        enabled.setInt64(description->isEnabled() ? 1 : 0);
        attributes.setAttribute("enabled", enabled, 0);
    }
}

void ServiceManager::insert(ServiceDescription* description)
{
    auto place = std::find_if(m_descriptions.begin(), m_descriptions.end(), [&](ServiceDescription* other) {
        if (other->priority != description->priority)
            return other->priority > description->priority;
        return other->name.compare(description->name, 0) > 0;
    });
    m_descriptions.insert(place, description);
}

void ServiceManager::collect(const char* category, std::int32_t kind)
{
    IClassCategory& classes = PlugInManager::instance().getCategory(String(category));
    for (std::int32_t i = 0; i < classes.countClasses(); ++i) {
        IClassDescription& entry = classes.getClass(i);
        auto* description = new (std::nothrow) ServiceDescription;
        if (description == nullptr)
            return;
        description->kind = kind;
        description->name = entry.getName();
        description->classID = entry.getClassID();
        Variant priority;
        if (entry.getClassAttribute(priority, "servicePriority"))
            description->priority = static_cast<std::int32_t>(numberOf(priority));
        entry.getLocalizedName(description->title);
        entry.getLocalizedDescription(description->description);
        if (kind == kUserService) {
            Attributes& attributes = settings().getAttributes(sectionName(description->classID));
            Variant enabled;
            if (attributes.getAttribute(enabled, "enabled") && numberOf(enabled) == 0)
                description->flags &= ~1;
        }
        insert(description);
    }
}

void ServiceManager::startup()
{
    collect("UserService", kUserService);
    collect("ProgramService", kProgramService);
    collect("FrameworkService", kFrameworkService);
    // Copied: a listener may look at the list while services start.
    const std::vector<ServiceDescription*> list = m_descriptions;
    for (ServiceDescription* description : list) {
        if (description->isEnabled())
            start(*description);
    }
}

Result ServiceManager::start(ServiceDescription& description)
{
    if (description.instance != nullptr)
        return kResultOk;
    for (IServiceListener* listener : std::vector<IServiceListener*>(m_listeners)) {
        if (listener->onServiceState(&description, kServiceStarting) == kResultFailed)
            return kResultFailed;
    }
    const bool reported = description.kind != kFrameworkService;
    if (reported)
        reportService(AlertSeverity::info, "Starting %(1)...", description.title);
    const UID classID = description.classID == UID() ? uidFromIid(kIidComponent) : description.classID;
    void* object = nullptr;
    PlugInManager& registry = PlugInManager::instance();
    if (registry.createInstance(classID, kIidComponent, &object) != kResultOk || object == nullptr)
        return kResultFailed;
    auto* component = static_cast<IComponent*>(object);
    const Result result = component->initialize(nullptr);
    if (result != kResultOk) {
        component->terminate();
        registry.releaseInstance(component);
        if (reported)
            reportService(AlertSeverity::error, "%(1) failed!", description.title);
        return result;
    }
    IClassFactory* factory = nullptr;
    if (component->queryInterface(kIidClassFactory, reinterpret_cast<void**>(&factory)) == kResultOk &&
        factory != nullptr) {
        factory->release();
        if (registry.registerFactory(factory) == kResultOk)
            description.factory = factory;
    }
    description.instance = component;
    for (IServiceListener* listener : std::vector<IServiceListener*>(m_listeners))
        listener->onServiceState(&description, kServiceStarted);
    return kResultOk;
}

void ServiceManager::stop(ServiceDescription& description)
{
    description.instance->canTerminate();
    for (IServiceListener* listener : std::vector<IServiceListener*>(m_listeners))
        listener->onServiceState(&description, kServiceStopping);
    PlugInManager& registry = PlugInManager::instance();
    if (description.factory != nullptr) {
        registry.unregisterFactory(description.factory);
        description.factory = nullptr;
    }
    IComponent* component = description.instance;
    description.instance = nullptr;
    component->terminate();
    registry.releaseInstance(component);
}

void ServiceManager::shutdown()
{
    for (auto it = m_descriptions.rbegin(); it != m_descriptions.rend(); ++it) {
        if ((*it)->instance != nullptr)
            stop(**it);
    }
    if (m_settings != nullptr)
        m_settings->flush();
}

bool ServiceManager::canTerminate()
{
    for (ServiceDescription* description : m_descriptions) {
        if (description->instance != nullptr && !description->instance->canTerminate())
            return false;
    }
    return true;
}

IServiceDescription* ServiceManager::getServiceDescription(std::int32_t index)
{
    if (index < 0 || index >= countServices())
        return nullptr;
    return m_descriptions[static_cast<std::size_t>(index)];
}

Result ServiceManager::getService(const UID& classID, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    const bool any = classID == UID();
    for (ServiceDescription* description : m_descriptions) {
        if (description->instance == nullptr || (!any && !(description->classID == classID)))
            continue;
        void* answer = nullptr;
        if (description->instance->queryInterface(iid, &answer) == kResultOk && answer != nullptr) {
            static_cast<IUnknown*>(answer)->release();
            *object = answer;
            return kResultOk;
        }
    }
    return kResultClassNotFound;
}

Result ServiceManager::setServiceEnabled(IServiceDescription* description, bool enabled)
{
    Object* object = description != nullptr ? objectFrom(description) : nullptr;
    if (object == nullptr || !object->canCast(ServiceDescription::metaClass()))
        return kResultInvalidArgument;
    auto* service = static_cast<ServiceDescription*>(object);
    if (service->kind != kUserService)
        return kResultFailed;
    if (enabled)
        service->flags |= 1;
    else
        service->flags &= ~1;
    return kResultOk;
}

void ServiceManager::addListener(IServiceListener* listener)
{
    if (listener != nullptr)
        m_listeners.push_back(listener);
}

void ServiceManager::removeListener(IServiceListener* listener)
{
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

bool ServiceManager::invokeMethod(Variant& result, Message& message)
{
    if (std::strcmp(message.identifier(), "getInstance") != 0)
        return Object::invokeMethod(result, message);
    UID classID;
    const Variant& argument = message.arg(0);
    if (argument.kind() == Variant::kObject) {
        if (auto* boxed = dynamic_cast<Boxed::UID*>(objectFrom(argument.objectValue())))
            classID = boxed->value();
    } else {
        CString text;
        text.append(argument.asString());
        if (!classID.fromCString(text.subString(0, 128).chars()))
            classID = UID();
    }
    result.clear();
    void* object = nullptr;
    if (getService(classID, kIidScriptObject, &object) == kResultOk)
        result.takeObject(static_cast<IScriptObject*>(object));
    return true;
}

Object* newServiceManager()
{
    return new (std::nothrow) ServiceManager;
}

}  // namespace Zyn
