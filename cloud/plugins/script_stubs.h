#pragma once
// Script objects standing in for native framework objects. A GenericStub
// wraps one script object; asked for an interface the script implements, it
// makes (once) an interface stub from the stub registry that turns each call
// into property reads and method calls on the script object. Every interface
// handed out counts on the GenericStub. One thread at a time per stub.

#include "cloud/base/object.h"
#include "cloud/plugins/script_engine.h"

#include <span>
#include <string>
#include <vector>

namespace Zyn {

class IAttributeList;

// The stub's script object (not retained).
inline constexpr Iid kIidScriptObjectHolder = iidFromText("{CC7BE0B1-9400-4BF3-9930-D755315EF877}");
// The script side's link: told its native wrapper, and null when it goes.
inline constexpr Iid kIidScriptSideLink = iidFromText("{81C02AA7-D5AA-4D56-9009-332813670764}");
inline constexpr Iid kIidPersistAttributes = iidFromText("{479A1FC0-9F10-4FA0-94B0-6B8D15D48740}");

class IScriptObjectHolder : public IUnknown {
public:
    virtual IScriptObject* getScriptObject() = 0;

protected:
    ~IScriptObjectHolder() = default;
};

class IScriptSideLink : public IUnknown {
public:
    // Not retained; null unlinks.
    virtual void setNativeWrapper(IScriptObject* wrapper) = 0;

protected:
    ~IScriptSideLink() = default;
};

class IPersistAttributes : public IUnknown {
public:
    virtual Result storeValues(IAttributeList& attributes) = 0;
    virtual Result restoreValues(IAttributeList& attributes) = 0;

protected:
    ~IPersistAttributes() = default;
};

// One interface of a GenericStub; owned by it. Its interface forwards
// queryInterface, retain and release to the GenericStub.
class InterfaceStub {
public:
    InterfaceStub(const Iid& iid, IScriptObject& script, IUnknown* outer);
    virtual ~InterfaceStub();
    InterfaceStub(const InterfaceStub&) = delete;
    InterfaceStub& operator=(const InterfaceStub&) = delete;

    const Iid& iid() const { return m_iid; }
    // The interface native code receives.
    virtual void* face() = 0;

protected:
    Result outerQuery(const Iid& iid, void** object);
    std::uint32_t outerRetain() { return m_outer != nullptr ? m_outer->retain() : 1; }
    std::uint32_t outerRelease() { return m_outer != nullptr ? m_outer->release() : 1; }
    // The script method with the arguments; false when it is missing or failed.
    bool call(Variant& result, const char* method, std::initializer_list<const Variant*> arguments);

    Iid m_iid;
    IScriptObject& m_script;
    IUnknown* m_outer;
};

// A new interface stub with the script object and the outer GenericStub, or null.
using StubCreateFunction = InterfaceStub* (*)(const Iid& iid, IScriptObject& script, IUnknown* outer);

class GenericStub final : public Object, public IScriptObjectHolder {
public:
    // Retains the script object and links it.
    explicit GenericStub(IScriptObject& script);
    ~GenericStub() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    IScriptObject* getScriptObject() override { return m_script; }

    // Forwarded to the script object.
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

    std::int32_t stubCount() const { return static_cast<std::int32_t>(m_stubs.size()); }

private:
    bool implements(const Iid& iid);
    Result answer(InterfaceStub& stub, const Iid& iid, void** object);

    IScriptObject* m_script;
    std::vector<InterfaceStub*> m_stubs;
};

// The script stub factory: the process-wide stub classes by interface ID,
// in registration order. A framework object made on first use and handed to
// the kernel's release list, so a framework stop (or, made before any start,
// the unload) ends it and the next start registers its classes again.
// Enumerating its properties lists the interface names. Main thread.
class StubRegistry final : public Object {
public:
    static StubRegistry& instance();
    // The registry when it exists; never makes one.
    static StubRegistry* existing();
    StubRegistry() = default;
    ~StubRegistry() override;

    bool getPropertyNames(IPropertyNameReceiver& receiver) override;

    // kResultFalse, nothing changed, when the ID has a create function already.
    Result registerStubClass(const Iid& iid, const char* name, StubCreateFunction create);
    // kResultFalse when there is none.
    Result unregisterStubClass(const Iid& iid);
    // A GenericStub around the script object, asked for the interface; the
    // stub lives as long as the interface handed out.
    Result createStub(const Iid& iid, IUnknown* scriptObject, void** object);
    StubCreateFunction find(const Iid& iid) const;
    // The interface ID registered under exactly that name.
    bool findByName(const char* name, Iid& iid) const;
    // The interface names, in registration order.
    std::vector<std::string> names() const;

private:
    struct Record {
        Iid iid;
        std::string name;
        StubCreateFunction create;
    };
    std::vector<Record> m_records;
};

struct StubClass {
    Iid iid;
    const char* name;
    StubCreateFunction create;
};

// The framework's stub classes, in their registration order: IClassFactory,
// IComponent, IObjectNode, IObserver and IPersistAttributes.
std::span<const StubClass> frameworkStubClasses();
// Registers them straight with the registry.
void registerFrameworkStubClasses();

}  // namespace Zyn
