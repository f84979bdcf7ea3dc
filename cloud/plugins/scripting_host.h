#pragma once
// Zyn::ScriptingHost: the global object "Host" that every script engine
// receives: its properties lead to framework services and to its
// sub-objects (interface list, result codes, console, signals, scriptable
// I/O); its methods make framework values. Main thread.

#include "cloud/base/object.h"

#include <string>
#include <utility>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidScriptingHost = iidFromText("{4841BD1C-3606-4344-AD51-3789AA843A10}");

class IScriptingHost : public IUnknown {
public:
    // Not retained by the host's table beyond its own reference.
    virtual void registerObject(const char* name, IScriptObject* object) = 0;
    virtual void unregisterObject(IScriptObject* object) = 0;
    // Not retained; null for an unknown name.
    virtual IScriptObject* getObjectByName(const char* name) = 0;

protected:
    ~IScriptingHost() = default;
};

#define SCRIVO_HOST_PART(Name)                                                                                         \
    class Name final : public Object {                                                                                 \
    public:                                                                                                            \
        const MetaClass& getMetaClass() const override;                                                                \
        static const MetaClass& metaClass();                                                                           \
        static MetaClass& metaClassRecord();                                                                           \
        bool getProperty(Variant& value, const char* name) override;                                                   \
        bool getPropertyNames(IPropertyNameReceiver& receiver) override;                                               \
        bool invokeMethod(Variant& result, Message& message) override;                                                 \
    }

// Property "IUnknown" and the stub registry's interface names: boxed UIDs.
SCRIVO_HOST_PART(ScriptingHostInterfaceList);
// The framework's result codes by name, as signed 32-bit integers.
SCRIVO_HOST_PART(ScriptingHostResultsList);
// "writeLine" (text): one line on the standard output.
SCRIVO_HOST_PART(ScriptingHostConsole);
// "signal", "flush", "advise", "unadvise" on subjects or named atoms.
SCRIVO_HOST_PART(ScriptingHostSignals);
// Files, listings, text files, XML trees, Base64 text and packages; paths
// must be url objects.
SCRIVO_HOST_PART(ScriptingHostScriptableIO);

#undef SCRIVO_HOST_PART

class ScriptingHost final : public Object, public IScriptingHost {
public:
    // The process-wide one, made on first use and put on the kernel's release list.
    static ScriptingHost& instance();
    ScriptingHost();
    ~ScriptingHost() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool getProperty(Variant& value, const char* name) override;
    bool getPropertyNames(IPropertyNameReceiver& receiver) override;
    bool invokeMethod(Variant& result, Message& message) override;

    void registerObject(const char* name, IScriptObject* object) override;
    void unregisterObject(IScriptObject* object) override;
    IScriptObject* getObjectByName(const char* name) override;

private:
    ScriptingHostInterfaceList* m_interfaces;
    ScriptingHostResultsList* m_results;
    ScriptingHostConsole* m_console;
    ScriptingHostSignals* m_signals;
    ScriptingHostScriptableIO* m_io;
    std::vector<std::pair<std::string, IScriptObject*>> m_objects;
};

// The factories of the registered classes: new sub-objects; the host is the
// process-wide one, with a reference for the caller.
Object* newScriptingHostInterfaceList();
Object* newScriptingHostResultsList();
Object* newScriptingHostConsole();
Object* newScriptingHostSignals();
Object* newScriptingHostScriptableIO();
Object* newScriptingHost();

}  // namespace Zyn
