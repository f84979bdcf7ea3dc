#pragma once
// The script-engine contract: the interfaces a script-engine plug-in class
// implements (Zyn::IScriptEngine, IComponent, Zyn::IScriptContext) and those
// the framework offers around scripts (Zyn::IScript, the scripting
// environment, the host services and the relay). The framework only calls
// the engine side; what an engine does with each call is its own business.

#include "cloud/base/alert_event.h"
#include "cloud/base/object.h"
#include "cloud/base/uid.h"
#include "cloud/base/zyn_string.h"
#include "cloud/plugins/component.h"

#include <cstdint>

namespace Zyn {

class FileType;
class IAttributeList;
class IStream;
class IUrl;
class Message;
class Variant;

inline constexpr Iid kIidScriptEngine = iidFromText("{24D03483-AC99-41EA-9708-E6FAF02F43B2}");
inline constexpr Iid kIidScript = iidFromText("{8283AFEE-0712-4F07-86C4-CD3AD80B83A6}");
inline constexpr Iid kIidScriptingEnvironment = iidFromText("{2D3300FD-0009-4BC9-B75B-9CB41B5B4B4F}");
inline constexpr Iid kIidScriptHostServices = iidFromText("{2DDB7BF9-89A9-494D-8525-67CC6B5C50BF}");
inline constexpr Iid kIidScriptingManager = iidFromText("{4254F92C-CF21-4583-9EAD-24CCEA19E891}");
// The relay is an event sink: its one operation is reportEvent.
inline constexpr Iid kIidScriptingRelay = kIidEventSink;
// Passed on by a standalone environment to its engine context.
inline constexpr Iid kIidEngineOwnInterface = iidFromText("{D0EC6A01-3EEB-4CA6-B93D-7C51B81C8119}");

// The source of one script as the engine reads it.
struct ScriptCode {
    const char16_t* text = nullptr;
    // In UTF-16 units, without the terminating zero unit.
    std::int32_t length = 0;
    // The script's url as text.
    String sourceName;
    std::int32_t reserved = 0;
};

class IScript : public IUnknown {
public:
    virtual const IUrl& getPath() const = 0;
    virtual const String& getPackageId() const = 0;
    // True when the script has any text.
    virtual bool getCode(ScriptCode& code) = 0;

protected:
    ~IScript() = default;
};

using IScriptingRelay = IEventSink;

// One engine's running state.
class IScriptContext : public IUnknown {
public:
    // Not called by the framework.
    virtual void reservedFirst() = 0;
    virtual void setProperty(const char* name, const Variant& value) = 0;
    virtual void addPackage(const UID& packageId) = 0;
    virtual void removePackage(const UID& packageId) = 0;
    // Not retained; null for none.
    virtual void setRelay(IScriptingRelay* relay) = 0;
    virtual void setGlobalObject(const char* name, IScriptObject* object) = 0;
    // Not called by the framework.
    virtual void reservedSecond() = 0;
    // 0 on success.
    virtual Result runScript(const Variant& argument, IScript& script) = 0;
    // The script's module object with the caller's reference, or null.
    virtual IUnknown* executeScript(IScript& script) = 0;
    virtual void collectGarbage(bool full) = 0;
    // True when the engine held the object.
    virtual bool releaseTemporary(IUnknown* object) = 0;
    virtual void engineNotify() = 0;

protected:
    ~IScriptContext() = default;
};

class IScriptEngine : public IUnknown {
public:
    virtual const FileType& getScriptFileType() const = 0;
    virtual void setProperty(const char* name, const Variant& value) = 0;
    // The caller's reference, or null.
    virtual IScriptContext* createContext() = 0;
    virtual std::int64_t handleRequest(Message& request) = 0;

protected:
    ~IScriptEngine() = default;
};

class IScriptingEnvironment : public IUnknown {
public:
    virtual bool canRun(const IUrl& url) = 0;
    // A new script with the caller's reference, or null.
    virtual IScript* loadScript(const IUrl& url, const String& packageId) = 0;
    virtual IScript* loadScriptFromStream(IStream& stream, const String& path, const String& packageId,
                                          IUnknown* package) = 0;
    virtual bool runScript(const Variant& argument, IScript& script) = 0;
    // The engine's answer with the caller's reference, or null.
    virtual IUnknown* executeScript(IScript& script) = 0;

protected:
    ~IScriptingEnvironment() = default;
};

class IScriptHostServices : public IUnknown {
public:
    // A stub answering the scripting interface, the caller's reference, or null.
    virtual IScriptObject* wrapScriptObject(IUnknown* scriptObject) = 0;
    // A loaded script with the caller's reference, or null.
    virtual IScript* importScript(const String& path) = 0;

protected:
    ~IScriptHostServices() = default;
};

class IScriptingManager : public IScriptingEnvironment {
public:
    // The identifier is not copied: it must live until unregistered.
    virtual void registerPackage(const char* name, const UID* packageId, bool start) = 0;
    virtual void unregisterPackage(const UID* packageId, bool stop) = 0;
    // Not retained.
    virtual void setRelayTarget(IScriptingRelay* target) = 0;
    // Not retained by the caller.
    virtual IUnknown* getHost() = 0;
    virtual void collectGarbage(bool full) = 0;
    virtual bool releaseTemporary(IUnknown* object) = 0;
    virtual void engineNotify() = 0;
    // 0 when no engine has the MIME type.
    virtual std::int64_t forwardToEngine(const String& mimeType, Message& request) = 0;
    // The caller's reference, or null.
    virtual IScriptingEnvironment* createStandaloneEnvironment(const String& mimeType, const UID* packageId,
                                                               IAttributeList* attributes) = 0;

protected:
    ~IScriptingManager() = default;
};

}  // namespace Zyn
