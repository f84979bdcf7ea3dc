#include "cloud/plugins/scripting_manager.h"

#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/file_system.h"
#include "cloud/base/kernel.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_host.h"
#include "cloud/system/file_type_registry.h"

#include <new>

namespace Zyn {

namespace {

ScriptingManager* gInstance = nullptr;

bool sameTextIgnoringCase(const String& first, const String& second)
{
    String a(first);
    String b(second);
    a.toLowercase();
    b.toLowercase();
    return a.view() == b.view();
}

String extensionOf(const IUrl& url)
{
    String extension = url.getFileType().extension;
    if (extension.isEmpty())
        url.getExtension(extension);
    return extension;
}

}  // namespace

ScriptEngineInstance::ScriptEngineInstance(IPlugInManager& registry, const UID& classID, IScriptEngine* engine,
                                           IScriptContext* context)
    : m_registry(registry), m_classID(classID), m_engine(engine), m_context(context)
{}

ScriptEngineInstance* ScriptEngineInstance::create(IPlugInManager& registry, const UID& classID, IUnknown* host,
                                                   IAttributeList* attributes)
{
    const UID engineClass = classID == UID{} ? uidFromIid(kIidScriptEngine) : classID;
    void* created = nullptr;
    if (registry.createInstance(engineClass, kIidScriptEngine, &created) != kResultOk || created == nullptr)
        return nullptr;
    auto* engine = static_cast<IScriptEngine*>(created);
    if (attributes != nullptr) {
        for (std::int32_t index = 0; index < attributes->countAttributes(); ++index) {
            CString name;
            Variant value;
            attributes->getAttributeName(name, index);
            attributes->getAttributeValue(value, index);
            engine->setProperty(name.chars(), value);
        }
    }
    IComponent* component = nullptr;
    IScriptContext* context = nullptr;
    if (engine->queryInterface(kIidComponent, reinterpret_cast<void**>(&component)) == kResultOk &&
        component != nullptr) {
        if (component->initialize(host) == kResultOk)
            context = engine->createContext();
        component->release();
    }
    if (context == nullptr) {
        registry.releaseInstance(engine);
        return nullptr;
    }
    auto* instance = new (std::nothrow) ScriptEngineInstance(registry, engineClass, engine, context);
    if (instance == nullptr) {
        context->release();
        registry.releaseInstance(engine);
    }
    return instance;
}

ScriptEngineInstance::~ScriptEngineInstance()
{
    m_context->release();
    IComponent* component = nullptr;
    if (m_engine->queryInterface(kIidComponent, reinterpret_cast<void**>(&component)) == kResultOk &&
        component != nullptr) {
        component->terminate();
        component->release();
    }
    m_registry.releaseInstance(m_engine);
}

ScriptingManager& ScriptingManager::instance()
{
    if (gInstance == nullptr) {
        gInstance = new ScriptingManager;
        Kernel::instance().addObjectToRelease(gInstance, true);
    }
    return *gInstance;
}

ScriptingManager* ScriptingManager::existing()
{
    return gInstance;
}

ScriptingManager::ScriptingManager(IPlugInManager* registry) : m_registry(registry) {}

ScriptingManager::~ScriptingManager()
{
    if (gInstance == this)
        gInstance = nullptr;
    m_packages.clear();
    for (ScriptEngineInstance* engine : m_engines)
        delete engine;
    m_engines.clear();
    if (m_host != nullptr)
        m_host->release();
}

Result ScriptingManager::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScriptingEnvironment || iid == kIidScriptingManager) {
        retain();
        *object = static_cast<IScriptingManager*>(this);
        return kResultOk;
    }
    if (iid == kIidScriptHostServices) {
        retain();
        *object = static_cast<IScriptHostServices*>(this);
        return kResultOk;
    }
    if (iid == kIidScriptingRelay) {
        retain();
        *object = static_cast<IScriptingRelay*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

ScriptEngineInstance* ScriptingManager::engineAt(std::int32_t index) const
{
    if (index < 0 || index >= engineCount())
        return nullptr;
    return m_engines[static_cast<std::size_t>(index)];
}

ScriptEngineInstance* ScriptingManager::findEngineForExtension(const String& extension) const
{
    if (extension.isEmpty())
        return nullptr;
    for (ScriptEngineInstance* engine : m_engines) {
        if (sameTextIgnoringCase(engine->fileType().extension, extension))
            return engine;
    }
    return nullptr;
}

ScriptEngineInstance* ScriptingManager::findEngineForMimeType(const String& mimeType) const
{
    for (ScriptEngineInstance* engine : m_engines) {
        if (engine->fileType().mimeType.view() == mimeType.view())
            return engine;
    }
    return nullptr;
}

const UID* ScriptingManager::findPackage(const char* name) const
{
    for (const PackageNode& node : m_packages) {
        if (node.name == name)
            return node.id;
    }
    return nullptr;
}

ScriptEngineInstance* ScriptingManager::engineFor(const IScript& script) const
{
    return findEngineForExtension(extensionOf(script.getPath()));
}

bool ScriptingManager::canRun(const IUrl& url)
{
    return findEngineForExtension(extensionOf(url)) != nullptr;
}

IScript* ScriptingManager::loadScript(const IUrl& url, const String& packageId)
{
    return ScriptLoading::fromUrl(url, packageId);
}

IScript* ScriptingManager::loadScriptFromStream(IStream& stream, const String& path, const String& packageId,
                                                IUnknown* package)
{
    return ScriptLoading::fromStream(stream, path, packageId, package);
}

bool ScriptingManager::runScript(const Variant& argument, IScript& script)
{
    ScriptEngineInstance* engine = engineFor(script);
    if (engine == nullptr)
        return false;
    m_runStack.push(script);
    const Result result = engine->context().runScript(argument, script);
    m_runStack.pop();
    return result == kResultOk;
}

IUnknown* ScriptingManager::executeScript(IScript& script)
{
    ScriptEngineInstance* engine = engineFor(script);
    if (engine == nullptr)
        return nullptr;
    m_runStack.push(script);
    IUnknown* module = engine->context().executeScript(script);
    m_runStack.pop();
    return module;
}

void ScriptingManager::registerPackage(const char* name, const UID* packageId, bool start)
{
    m_packages.push_back({name != nullptr ? name : "", packageId});
    const bool firstStart = start && m_startCount == 0;
    if (start)
        ++m_startCount;
    if (firstStart) {
        startEngines();
        return;
    }
    if (packageId == nullptr)
        return;
    for (ScriptEngineInstance* engine : m_engines)
        engine->context().addPackage(*packageId);
}

void ScriptingManager::unregisterPackage(const UID* packageId, bool stop)
{
    if (packageId != nullptr) {
        for (ScriptEngineInstance* engine : m_engines)
            engine->context().removePackage(*packageId);
    }
    for (auto node = m_packages.begin(); node != m_packages.end(); ++node) {
        if (node->id == packageId) {
            m_packages.erase(node);
            break;
        }
    }
    if (stop && m_startCount > 0 && --m_startCount == 0)
        stopEngines();
}

void ScriptingManager::startEngines()
{
    IPlugInManager& registry = m_registry != nullptr ? *m_registry : PlugInManager::instance();
    IClassCategory& category = registry.getCategory(String("ScriptEngine"));
    for (std::int32_t index = 0; index < category.countClasses(); ++index) {
        const UID classID = category.getClass(index).getClassID();
        if (ScriptEngineInstance* engine =
                ScriptEngineInstance::create(registry, classID, static_cast<IScriptHostServices*>(this), nullptr))
            m_engines.push_back(engine);
    }
    getHost();
    for (ScriptEngineInstance* engine : m_engines) {
        IScriptContext& context = engine->context();
        Variant on;
        on.setInt(1);
        context.setProperty("stubsEnabled", on);
        context.setProperty("stringsEnabled", on);
        context.setRelay(relay());
        for (const PackageNode& node : m_packages) {
            if (node.id != nullptr)
                context.addPackage(*node.id);
        }
        context.setGlobalObject("Host", m_host != nullptr ? static_cast<IScriptObject*>(m_host) : nullptr);
        FileType known;
        const FileType& type = engine->fileType();
        if (!FileTypeRegistry::instance().findFileTypeByExtension(type.extension, known))
            FileTypeRegistry::instance().registerFileType(type);
    }
    m_started = true;
}

void ScriptingManager::stopEngines()
{
    for (ScriptEngineInstance* engine : m_engines)
        engine->context().collectGarbage(true);
    for (ScriptEngineInstance* engine : m_engines) {
        for (const PackageNode& node : m_packages) {
            if (node.id != nullptr)
                engine->context().removePackage(*node.id);
        }
    }
    std::vector<ScriptEngineInstance*> engines;
    engines.swap(m_engines);
    for (ScriptEngineInstance* engine : engines)
        delete engine;
    m_started = false;
}

IUnknown* ScriptingManager::getHost()
{
    if (m_host == nullptr) {
        m_host = &ScriptingHost::instance();
        m_host->retain();
    }
    return m_host != nullptr ? m_host->asUnknown() : nullptr;
}

void ScriptingManager::collectGarbage(bool full)
{
    for (ScriptEngineInstance* engine : m_engines)
        engine->context().collectGarbage(full);
}

bool ScriptingManager::releaseTemporary(IUnknown* object)
{
    bool held = false;
    for (ScriptEngineInstance* engine : m_engines) {
        if (engine->context().releaseTemporary(object))
            held = true;
    }
    return held;
}

void ScriptingManager::engineNotify()
{
    for (ScriptEngineInstance* engine : m_engines)
        engine->context().engineNotify();
}

std::int64_t ScriptingManager::forwardToEngine(const String& mimeType, Message& request)
{
    ScriptEngineInstance* engine = findEngineForMimeType(mimeType);
    return engine != nullptr ? engine->engine().handleRequest(request) : 0;
}

IScriptingEnvironment* ScriptingManager::createStandaloneEnvironment(const String& mimeType, const UID* packageId,
                                                                     IAttributeList* attributes)
{
    ScriptEngineInstance* running = findEngineForMimeType(mimeType);
    if (running == nullptr)
        return nullptr;
    auto* environment = new (std::nothrow) StandaloneScriptEnvironment;
    if (environment == nullptr)
        return nullptr;
    IPlugInManager& registry = m_registry != nullptr ? *m_registry : PlugInManager::instance();
    ScriptEngineInstance* engine =
        ScriptEngineInstance::create(registry, running->classID(), environment->hostServices(), attributes);
    if (engine == nullptr) {
        environment->release();
        return nullptr;
    }
    const UID id = packageId != nullptr ? *packageId : UID{};
    engine->context().addPackage(id);
    engine->context().setRelay(relay());
    environment->setEngine(engine, id);
    return environment;
}

// Passes the host services to its environment, which it does not hold.
class StandaloneHostForwarder final : public Unknown, public IScriptHostServices {
public:
    explicit StandaloneHostForwarder(StandaloneScriptEnvironment* environment) : m_environment(environment) {}
    void detach() { m_environment = nullptr; }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidScriptHostServices) {
            retain();
            *object = static_cast<IScriptHostServices*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IScriptObject* wrapScriptObject(IUnknown*) override { return nullptr; }
    IScript* importScript(const String& path) override
    {
        return m_environment != nullptr ? m_environment->importScript(path) : nullptr;
    }

private:
    StandaloneScriptEnvironment* m_environment;
};

StandaloneScriptEnvironment::StandaloneScriptEnvironment() : m_forwarder(new StandaloneHostForwarder(this)) {}

StandaloneScriptEnvironment::~StandaloneScriptEnvironment()
{
    if (m_engine != nullptr) {
        m_engine->context().removePackage(m_packageId);
        delete m_engine;
    }
    m_forwarder->detach();
    m_forwarder->release();
}

Result StandaloneScriptEnvironment::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScriptingEnvironment) {
        retain();
        *object = static_cast<IScriptingEnvironment*>(this);
        return kResultOk;
    }
    if (iid == kIidEngineOwnInterface && m_engine != nullptr)
        return m_engine->context().queryInterface(iid, object);
    return Object::queryInterface(iid, object);
}

IScriptHostServices* StandaloneScriptEnvironment::hostServices()
{
    return m_forwarder;
}

void StandaloneScriptEnvironment::setEngine(ScriptEngineInstance* engine, const UID& packageId)
{
    delete m_engine;
    m_engine = engine;
    m_packageId = packageId;
}

bool StandaloneScriptEnvironment::canRun(const IUrl&)
{
    return m_engine != nullptr;
}

IScript* StandaloneScriptEnvironment::loadScript(const IUrl& url, const String& packageId)
{
    return ScriptLoading::fromUrl(url, packageId);
}

IScript* StandaloneScriptEnvironment::loadScriptFromStream(IStream& stream, const String& path, const String& packageId,
                                                           IUnknown* package)
{
    return ScriptLoading::fromStream(stream, path, packageId, package);
}

bool StandaloneScriptEnvironment::runScript(const Variant& argument, IScript& script)
{
    if (m_engine == nullptr)
        return false;
    m_runStack.push(script);
    const Result result = m_engine->context().runScript(argument, script);
    m_runStack.pop();
    return result == kResultOk;
}

IUnknown* StandaloneScriptEnvironment::executeScript(IScript& script)
{
    if (m_engine == nullptr)
        return nullptr;
    m_runStack.push(script);
    IUnknown* module = m_engine->context().executeScript(script);
    m_runStack.pop();
    return module;
}

IScript* StandaloneScriptEnvironment::importScript(const String& path)
{
    ScriptingManager* manager = ScriptingManager::existing();
    return ScriptLoading::importFrom(m_runStack, path, [manager](const char* name) {
        return manager != nullptr ? manager->findPackage(name) : nullptr;
    });
}

IScriptObject* ScriptingManager::wrapScriptObject(IUnknown* scriptObject)
{
    void* stub = nullptr;
    if (StubRegistry::instance().createStub(kIidScriptObject, scriptObject, &stub) != kResultOk)
        return nullptr;
    return static_cast<IScriptObject*>(stub);
}

IScript* ScriptingManager::importScript(const String& path)
{
    return ScriptLoading::importFrom(m_runStack, path, [this](const char* name) { return findPackage(name); });
}

Result ScriptingManager::reportEvent(const AlertEvent& event)
{
    return m_relayTarget != nullptr ? m_relayTarget->reportEvent(event) : kResultOk;
}

}  // namespace Zyn
