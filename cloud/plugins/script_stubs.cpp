#include "cloud/plugins/script_stubs.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/plugins/scripting_manager.h"

#include <new>

namespace Zyn {

namespace {

IScriptObject* scriptFaceOf(IUnknown* object)
{
    IScriptObject* script = nullptr;
    if (object == nullptr ||
        object->queryInterface(kIidScriptObject, reinterpret_cast<void**>(&script)) != kResultOk)
        return nullptr;
    script->release();
    return script;
}

Variant objectVariant(IScriptObject* object)
{
    Variant value;
    if (object != nullptr)
        value.takeObject(object);
    return value;
}

Result resultOf(const Variant& value)
{
    return static_cast<Result>(value.kind() == Variant::kInt || value.kind() == Variant::kFloat ? value.toInt()
                                                                                                : 0);
}

class ComponentStub final : public InterfaceStub, public IComponent {
public:
    using InterfaceStub::InterfaceStub;
    void* face() override { return static_cast<IComponent*>(this); }
    Result queryInterface(const Iid& iid, void** object) override { return outerQuery(iid, object); }
    std::uint32_t retain() override { return outerRetain(); }
    std::uint32_t release() override { return outerRelease(); }

    Result initialize(IUnknown* context) override
    {
        Variant result;
        const Variant argument = objectVariant(scriptFaceOf(context));
        call(result, "initialize", {&argument});
        return resultOf(result);
    }
    void terminate() override
    {
        Variant result;
        call(result, "terminate", {});
    }
};

class ObserverStub final : public InterfaceStub, public IObserver {
public:
    using InterfaceStub::InterfaceStub;
    void* face() override { return static_cast<IObserver*>(this); }
    Result queryInterface(const Iid& iid, void** object) override { return outerQuery(iid, object); }
    std::uint32_t retain() override { return outerRetain(); }
    std::uint32_t release() override { return outerRelease(); }

    // A named channel is passed by its name.
    void notify(ISubject* subject, Message* message) override
    {
        Variant first;
        IAtom* atom = nullptr;
        String channel;
        if (subject != nullptr && subject->queryInterface(kIidAtom, reinterpret_cast<void**>(&atom)) == kResultOk &&
            atom != nullptr) {
            channel.appendCString(kEncodingUtf8, atom->getName().chars());
            atom->release();
            first.setString(channel);
        } else {
            first = objectVariant(scriptFaceOf(subject));
        }
        const Variant second = objectVariant(message);
        Variant result;
        call(result, "notify", {&first, &second});
        if (ScriptingManager* manager = ScriptingManager::existing(); manager != nullptr && message != nullptr)
            manager->releaseTemporary(static_cast<IScriptObject*>(message));
    }
};

class PersistAttributesStub final : public InterfaceStub, public IPersistAttributes {
public:
    using InterfaceStub::InterfaceStub;
    void* face() override { return static_cast<IPersistAttributes*>(this); }
    Result queryInterface(const Iid& iid, void** object) override { return outerQuery(iid, object); }
    std::uint32_t retain() override { return outerRetain(); }
    std::uint32_t release() override { return outerRelease(); }

    Result storeValues(IAttributeList& attributes) override { return run("storeValues", attributes); }
    Result restoreValues(IAttributeList& attributes) override { return run("restoreValues", attributes); }

private:
    Result run(const char* method, IAttributeList& attributes)
    {
        const Variant argument = objectVariant(scriptFaceOf(&attributes));
        Variant result;
        if (!call(result, method, {&argument}))
            return kResultUnexpected;
        return resultOf(result);
    }
};

template <typename Stub>
InterfaceStub* makeStub(const Iid& iid, IScriptObject& script, IUnknown* outer)
{
    return new (std::nothrow) Stub(iid, script, outer);
}

}  // namespace

InterfaceStub::InterfaceStub(const Iid& iid, IScriptObject& script, IUnknown* outer)
    : m_iid(iid), m_script(script), m_outer(outer)
{
    m_script.retain();
}

InterfaceStub::~InterfaceStub()
{
    m_script.release();
}

Result InterfaceStub::outerQuery(const Iid& iid, void** object)
{
    if (m_outer == nullptr) {
        *object = nullptr;
        return kResultNoInterface;
    }
    return m_outer->queryInterface(iid, object);
}

bool InterfaceStub::call(Variant& result, const char* method, std::initializer_list<const Variant*> arguments)
{
    Message message(method);
    for (const Variant* argument : arguments)
        message.addArgument(*argument);
    return m_script.invokeMethod(result, message);
}

GenericStub::GenericStub(IScriptObject& script) : m_script(&script)
{
    m_script->retain();
    IScriptSideLink* link = nullptr;
    if (m_script->queryInterface(kIidScriptSideLink, reinterpret_cast<void**>(&link)) == kResultOk &&
        link != nullptr) {
        link->setNativeWrapper(static_cast<IScriptObject*>(this));
        link->release();
    }
}

GenericStub::~GenericStub()
{
    for (InterfaceStub* stub : m_stubs)
        delete stub;
    m_stubs.clear();
    IScriptSideLink* link = nullptr;
    if (m_script->queryInterface(kIidScriptSideLink, reinterpret_cast<void**>(&link)) == kResultOk &&
        link != nullptr) {
        link->setNativeWrapper(nullptr);
        link->release();
    }
    m_script->release();
}

Result GenericStub::answer(InterfaceStub& stub, const Iid& iid, void** object)
{
    if (!(stub.iid() == iid)) {
        *object = nullptr;
        return kResultNoInterface;
    }
    retain();
    *object = stub.face();
    return kResultOk;
}

Result GenericStub::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScriptObject || iid == kIidUnknown) {
        retain();
        *object = static_cast<IScriptObject*>(this);
        return kResultOk;
    }
    if (iid == kIidScriptObjectHolder) {
        retain();
        *object = static_cast<IScriptObjectHolder*>(this);
        return kResultOk;
    }
    if (iid == kIidContainer)
        return m_script->queryInterface(iid, object);
    for (InterfaceStub* stub : m_stubs) {
        if (stub->iid() == iid)
            return answer(*stub, iid, object);
    }
    if (implements(iid)) {
        if (StubCreateFunction create = StubRegistry::instance().find(iid)) {
            if (InterfaceStub* stub = create(iid, *m_script, static_cast<IScriptObject*>(this))) {
                m_stubs.push_back(stub);
                return answer(*stub, iid, object);
            }
        }
    }
    return Object::queryInterface(iid, object);
}

bool GenericStub::implements(const Iid& iid)
{
    Variant listed;
    IContainer* container = nullptr;
    if (m_script->getProperty(listed, "interfaces") && listed.kind() == Variant::kObject &&
        listed.objectValue() != nullptr &&
        listed.objectValue()->queryInterface(kIidContainer, reinterpret_cast<void**>(&container)) == kResultOk &&
        container != nullptr) {
        bool found = false;
        if (IUnknownIterator* items = container->createIterator()) {
            const UID wanted = uidFromIid(iid);
            while (!found && !items->done()) {
                IBoxedUID* boxed = nullptr;
                IUnknown* item = items->nextUnknown();
                if (item == nullptr ||
                    item->queryInterface(kIidBoxedUID, reinterpret_cast<void**>(&boxed)) != kResultOk ||
                    boxed == nullptr)
                    break;
                UID value;
                boxed->get(value);
                boxed->release();
                found = value == wanted;
            }
            items->release();
        }
        container->release();
        return found;
    }
    auto* boxed = new (std::nothrow) Boxed::UID(uidFromIid(iid));
    if (boxed == nullptr)
        return false;
    Variant argument;
    argument.takeObject(boxed);
    boxed->release();
    Message message("queryInterface");
    message.addArgument(argument);
    Variant result;
    return m_script->invokeMethod(result, message) && result.kind() == Variant::kObject &&
           result.objectValue() != nullptr;
}

bool GenericStub::getProperty(Variant& value, const char* name)
{
    return m_script->getProperty(value, name);
}

bool GenericStub::setProperty(const char* name, const Variant& value)
{
    return m_script->setProperty(name, value);
}

bool GenericStub::invokeMethod(Variant& result, Message& message)
{
    return m_script->invokeMethod(result, message);
}

StubRegistry& StubRegistry::instance()
{
    static StubRegistry registry;
    return registry;
}

Result StubRegistry::registerStubClass(const Iid& iid, const char* name, StubCreateFunction create)
{
    for (const Record& record : m_records) {
        if (record.iid == iid && record.create != nullptr)
            return kResultFalse;
    }
    m_records.push_back({iid, name != nullptr ? name : "", create});
    return kResultOk;
}

Result StubRegistry::unregisterStubClass(const Iid& iid)
{
    for (auto record = m_records.begin(); record != m_records.end(); ++record) {
        if (record->iid == iid) {
            m_records.erase(record);
            return kResultOk;
        }
    }
    return kResultFalse;
}

StubCreateFunction StubRegistry::find(const Iid& iid) const
{
    for (const Record& record : m_records) {
        if (record.iid == iid)
            return record.create;
    }
    return nullptr;
}

bool StubRegistry::findByName(const char* name, Iid& iid) const
{
    for (const Record& record : m_records) {
        if (name != nullptr && record.name == name) {
            iid = record.iid;
            return true;
        }
    }
    return false;
}

std::vector<std::string> StubRegistry::names() const
{
    std::vector<std::string> list;
    for (const Record& record : m_records)
        list.push_back(record.name);
    return list;
}

Result StubRegistry::createStub(const Iid& iid, IUnknown* scriptObject, void** object)
{
    *object = nullptr;
    IScriptObject* script = scriptFaceOf(scriptObject);
    if (script == nullptr)
        return kResultNoInterface;
    auto* stub = new (std::nothrow) GenericStub(*script);
    if (stub == nullptr)
        return kResultOutOfMemory;
    const Result result = stub->queryInterface(iid, object);
    stub->release();
    return result;
}

void registerFrameworkStubClasses()
{
    StubRegistry& registry = StubRegistry::instance();
    registry.registerStubClass(kIidComponent, "IComponent", &makeStub<ComponentStub>);
    registry.registerStubClass(kIidObserver, "IObserver", &makeStub<ObserverStub>);
    registry.registerStubClass(kIidPersistAttributes, "IPersistAttributes", &makeStub<PersistAttributesStub>);
}

}  // namespace Zyn
