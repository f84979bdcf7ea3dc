#pragma once
// Zyn::ScriptingManager: the process-wide object that creates and starts the
// script engines of the class registry's "ScriptEngine" category, hands them
// the script packages in use and the host object, and runs each script on
// the engine of its file type. It takes no lock.

#include "cloud/base/object.h"
#include "cloud/io/file_type.h"
#include "cloud/plugins/script.h"
#include "cloud/plugins/script_engine.h"

#include <string>
#include <vector>

namespace Zyn {

class IPlugInManager;

// One engine instance: its class, the engine and its context (both held).
class ScriptEngineInstance {
public:
    // Created through the registry for the engine interface (a null class
    // identifier asks for that interface's own class), configured with the
    // attributes and initialised with the host; null when any step fails.
    static ScriptEngineInstance* create(IPlugInManager& registry, const UID& classID, IUnknown* host,
                                        IAttributeList* attributes);
    // Releases the context, terminates and releases the engine.
    ~ScriptEngineInstance();
    ScriptEngineInstance(const ScriptEngineInstance&) = delete;
    ScriptEngineInstance& operator=(const ScriptEngineInstance&) = delete;

    const UID& classID() const { return m_classID; }
    IScriptEngine& engine() const { return *m_engine; }
    IScriptContext& context() const { return *m_context; }
    const FileType& fileType() const { return m_engine->getScriptFileType(); }

private:
    ScriptEngineInstance(IPlugInManager& registry, const UID& classID, IScriptEngine* engine, IScriptContext* context);

    IPlugInManager& m_registry;
    UID m_classID;
    IScriptEngine* m_engine;
    IScriptContext* m_context;
};

class StandaloneHostForwarder;

// An environment bound to one private engine instance, made by the
// scripting manager. Its engine's host is a small forwarder that does not
// keep the environment alive.
class StandaloneScriptEnvironment final : public Object, public IScriptingEnvironment {
public:
    StandaloneScriptEnvironment();
    // The engine context forgets the package; the engine goes.
    ~StandaloneScriptEnvironment() override;

    // The identifier of the engine's own interfaces is answered by the engine context.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    bool canRun(const IUrl& url) override;
    IScript* loadScript(const IUrl& url, const String& packageId) override;
    IScript* loadScriptFromStream(IStream& stream, const String& path, const String& packageId,
                                  IUnknown* package) override;
    bool runScript(const Variant& argument, IScript& script) override;
    IUnknown* executeScript(IScript& script) override;

    // The host services the engine is given (not retained by the caller).
    IScriptHostServices* hostServices();
    // Takes over the engine.
    void setEngine(ScriptEngineInstance* engine, const UID& packageId);
    ScriptEngineInstance* engine() const { return m_engine; }
    IScript* importScript(const String& path);

private:
    UID m_packageId;
    ScriptEngineInstance* m_engine = nullptr;
    StandaloneHostForwarder* m_forwarder;
    ScriptRunStack m_runStack;
};

class ScriptingManager final : public Object,
                               public IScriptingManager,
                               public IScriptHostServices,
                               public IScriptingRelay {
public:
    // The process-wide one, made on first use and put on the kernel's release list.
    static ScriptingManager& instance();
    // The process-wide one when it was made, else null.
    static ScriptingManager* existing();

    // Engines come from the given registry (the process-wide one for null).
    explicit ScriptingManager(IPlugInManager* registry = nullptr);
    ~ScriptingManager() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    // IScriptingEnvironment
    bool canRun(const IUrl& url) override;
    IScript* loadScript(const IUrl& url, const String& packageId) override;
    IScript* loadScriptFromStream(IStream& stream, const String& path, const String& packageId,
                                  IUnknown* package) override;
    bool runScript(const Variant& argument, IScript& script) override;
    IUnknown* executeScript(IScript& script) override;

    // IScriptingManager
    void registerPackage(const char* name, const UID* packageId, bool start) override;
    void unregisterPackage(const UID* packageId, bool stop) override;
    void setRelayTarget(IScriptingRelay* target) override { m_relayTarget = target; }
    IUnknown* getHost() override;
    void collectGarbage(bool full) override;
    bool releaseTemporary(IUnknown* object) override;
    void engineNotify() override;
    std::int64_t forwardToEngine(const String& mimeType, Message& request) override;
    IScriptingEnvironment* createStandaloneEnvironment(const String& mimeType, const UID* packageId,
                                                       IAttributeList* attributes) override;

    // IScriptHostServices
    IScriptObject* wrapScriptObject(IUnknown* scriptObject) override;
    IScript* importScript(const String& path) override;

    // The relay: passed to the relay target when one is set.
    Result reportEvent(const AlertEvent& event) override;

    bool isStarted() const { return m_started; }
    std::int32_t startCount() const { return m_startCount; }
    std::int32_t engineCount() const { return static_cast<std::int32_t>(m_engines.size()); }
    ScriptEngineInstance* engineAt(std::int32_t index) const;
    // The first engine whose file type has the extension (any case), or null.
    ScriptEngineInstance* findEngineForExtension(const String& extension) const;
    // The first engine whose file type has exactly this MIME type, or null.
    ScriptEngineInstance* findEngineForMimeType(const String& mimeType) const;
    // The identifier of the registered package of that name (exact), or null.
    const UID* findPackage(const char* name) const;

private:
    struct PackageNode {
        std::string name;
        const UID* id;
    };

    void startEngines();
    void stopEngines();
    ScriptEngineInstance* engineFor(const IScript& script) const;
    IScriptingRelay* relay() { return this; }

    IPlugInManager* m_registry;
    ScriptRunStack m_runStack;
    std::vector<ScriptEngineInstance*> m_engines;
    std::int32_t m_startCount = 0;
    bool m_started = false;
    std::vector<PackageNode> m_packages;
    IScriptingRelay* m_relayTarget = nullptr;
    Object* m_host = nullptr;
};

}  // namespace Zyn
