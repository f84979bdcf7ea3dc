#include "cloud/plugins/script_stubs.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/container.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/xml_tree.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/scripting_manager.h"

#include <vector>

#include <new>

namespace Zyn {

namespace {

template <typename Interface>
Interface* stubInterfaceOf(const Variant& value, const Iid& iid)
{
    if (value.kind() != Variant::kObject || value.objectValue() == nullptr)
        return nullptr;
    Interface* found = nullptr;
    if (value.objectValue()->queryInterface(iid, reinterpret_cast<void**>(&found)) != kResultOk)
        return nullptr;
    return found;
}

IScriptObject* scriptFaceOf(IUnknown* object)
{
    IScriptObject* script = nullptr;
    if (object == nullptr || object->queryInterface(kIidScriptObject, reinterpret_cast<void**>(&script)) != kResultOk)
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
    return static_cast<Result>(value.kind() == Variant::kInt || value.kind() == Variant::kFloat ? value.toInt() : 0);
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
    // The script is not asked.
    bool canTerminate() override { return true; }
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

// The elements of a script object's container property, or false without one.
bool containerItems(IScriptObject& script, const char* name, std::vector<IUnknown*>& items)
{
    Variant value;
    if (!script.getProperty(value, name))
        return false;
    IContainer* container = stubInterfaceOf<IContainer>(value, kIidContainer);
    if (container == nullptr)
        return false;
    if (IUnknownIterator* iterator = container->createIterator()) {
        while (!iterator->done()) {
            if (IUnknown* item = iterator->nextUnknown())
                items.push_back(item);
        }
        iterator->release();
    }
    container->release();
    return true;
}

String textProperty(IScriptObject& object, const char* name)
{
    Variant value;
    String text;
    if (object.getProperty(value, name))
        value.toString(text);
    return text;
}

class ClassFactoryStub final : public InterfaceStub, public IClassFactory {
public:
    using InterfaceStub::InterfaceStub;
    void* face() override { return static_cast<IClassFactory*>(this); }
    Result queryInterface(const Iid& iid, void** object) override { return outerQuery(iid, object); }
    std::uint32_t retain() override { return outerRetain(); }
    std::uint32_t release() override { return outerRelease(); }

    Result createInstance(const UID& classID, const Iid& iid, void** object) override
    {
        *object = nullptr;
        Variant id;
        auto* boxed = new (std::nothrow) Boxed::UID(classID);
        if (boxed != nullptr) {
            id.takeObject(boxed);
            boxed->release();
        }
        Variant result;
        if (!call(result, "createInstance", {&id}) || result.kind() != Variant::kObject ||
            result.objectValue() == nullptr)
            return kResultClassNotFound;
        return result.objectValue()->queryInterface(iid, object);
    }

    void getVersion(VersionInfo& version) override
    {
        Variant value;
        if (m_script.getProperty(value, "version") && value.kind() == Variant::kObject &&
            value.objectValue() != nullptr) {
            IScriptObject& record = *value.objectValue();
            version.name = textProperty(record, "name");
            version.version = textProperty(record, "version");
            version.vendor = textProperty(record, "vendor");
            version.copyright = textProperty(record, "copyright");
            version.url = textProperty(record, "url");
            return;
        }
        auto* description = new (std::nothrow) VersionDescription;
        if (description == nullptr)
            return;
        const Variant argument = objectVariant(description);
        Variant result;
        if (call(result, "getVersion", {&argument}))
            description->toInfo(version);
        description->release();
    }

    std::int32_t getNumClasses() override
    {
        std::vector<IUnknown*> classes;
        if (containerItems(m_script, "classes", classes))
            return static_cast<std::int32_t>(classes.size());
        Variant result;
        if (!call(result, "getNumClasses", {}))
            return 0;
        return result.kind() == Variant::kInt || result.kind() == Variant::kFloat
                   ? static_cast<std::int32_t>(result.toInt())
                   : 0;
    }

    bool getClassDescription(ClassInfo& info, std::int32_t index) override
    {
        std::vector<IUnknown*> classes;
        if (containerItems(m_script, "classes", classes)) {
            if (index < 0 || index >= static_cast<std::int32_t>(classes.size()))
                return false;
            IScriptObject* entry = scriptFaceOf(classes[static_cast<std::size_t>(index)]);
            if (entry == nullptr)
                return false;
            info.category = textProperty(*entry, "category");
            info.name = textProperty(*entry, "name");
            Variant id;
            if (entry->getProperty(id, "classID")) {
                if (IBoxedUID* boxed = stubInterfaceOf<IBoxedUID>(id, kIidBoxedUID)) {
                    boxed->get(info.classID);
                    boxed->release();
                }
            }
            return true;
        }
        auto* description = new (std::nothrow) ClassDescription(ClassInfo{});
        if (description == nullptr)
            return false;
        const Variant argument = objectVariant(description);
        Variant position;
        position.setInt(index);
        Variant result;
        const bool answered = call(result, "getClassDescription", {&argument, &position}) &&
                              (result.kind() == Variant::kInt || result.kind() == Variant::kFloat) &&
                              result.toInt() != 0;
        if (answered) {
            info.classID = description->getClassID();
            info.category = description->getCategory();
            info.name = description->getName();
            info.subCategory = description->getSubCategory();
            info.description = description->getDescription();
        }
        description->release();
        return answered;
    }

    bool getClassAttributes(IAttributeList&, const UID&, const String&) override { return false; }
};

// A node of a script's object tree: "name", "parent" and "children". The
// nodes it answers are held until the next answer of the same kind, so that
// they stay valid for the caller without a reference of its own.
class ObjectNodeStub final : public InterfaceStub, public IObjectNode {
public:
    using InterfaceStub::InterfaceStub;
    ~ObjectNodeStub() override
    {
        hold(m_parent, nullptr);
        hold(m_found, nullptr);
    }
    void* face() override { return static_cast<IObjectNode*>(this); }
    Result queryInterface(const Iid& iid, void** object) override { return outerQuery(iid, object); }
    std::uint32_t retain() override { return outerRetain(); }
    std::uint32_t release() override { return outerRelease(); }

    // A value that is no string gives the empty name.
    const String& getName() const override
    {
        Variant value;
        m_name = m_script.getProperty(value, "name") && value.kind() == Variant::kString ? value.asString() : String();
        return m_name;
    }
    const platform::RandomId& getUID() override { return m_zero; }
    const MetaClass& getNodeClass() const override { return Object::metaClass(); }
    IObjectNode* getParent() const override
    {
        Variant value;
        IObjectNode* parent =
            m_script.getProperty(value, "parent") ? stubInterfaceOf<IObjectNode>(value, kIidObjectNode) : nullptr;
        hold(m_parent, parent);
        return parent;
    }
    IObjectNode* getRoot() override { return nullptr; }
    std::int32_t countChildren() const override { return 0; }
    IObjectNode* getChild(std::int32_t) const override { return nullptr; }
    // The first child of the name, case-sensitive.
    IObjectNode* findChild(const String& name) const override
    {
        std::vector<IUnknown*> items;
        IObjectNode* found = nullptr;
        if (containerItems(m_script, "children", items)) {
            for (IUnknown* item : items) {
                IObjectNode* node = nullptr;
                if (item == nullptr ||
                    item->queryInterface(kIidObjectNode, reinterpret_cast<void**>(&node)) != kResultOk)
                    continue;
                if (node->getName().view() == name.view()) {
                    found = node;
                    break;
                }
                node->release();
            }
        }
        hold(m_found, found);
        return found;
    }
    std::int32_t reservedNodeSlot() override { return 0; }
    // The names from the root down, joined with "/"; false at an empty name.
    bool getPath(String& path) const override
    {
        std::vector<String> names;
        const IObjectNode* node = this;
        for (std::int32_t depth = 0; node != nullptr && depth < kMaxDepth; ++depth) {
            const String& name = node->getName();
            if (name.isEmpty())
                return false;
            names.push_back(name);
            node = node->getParent();
        }
        path.clear();
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            if (name != names.rbegin())
                path.append(String("/"));
            path.append(*name);
        }
        return true;
    }
    // "/"-separated child names, ".." the parent.
    IObjectNode* findNode(const String& path) override { return findNodeOnPath<IObjectNode>(this, path); }

private:
    // A script's parent chain can loop.
    static constexpr std::int32_t kMaxDepth = 256;

    // Takes over the new node's reference and drops the old one.
    static void hold(IObjectNode*& slot, IObjectNode* node)
    {
        IObjectNode* old = slot;
        slot = node;
        if (old != nullptr)
            old->release();
    }

    mutable String m_name;
    mutable IObjectNode* m_parent = nullptr;
    mutable IObjectNode* m_found = nullptr;
    platform::RandomId m_zero{};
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
    if (m_script->queryInterface(kIidScriptSideLink, reinterpret_cast<void**>(&link)) == kResultOk && link != nullptr) {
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
    if (m_script->queryInterface(kIidScriptSideLink, reinterpret_cast<void**>(&link)) == kResultOk && link != nullptr) {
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

namespace {

StubRegistry* gStubRegistry = nullptr;

}  // namespace

StubRegistry& StubRegistry::instance()
{
    if (gStubRegistry == nullptr) {
        gStubRegistry = new StubRegistry;
        Kernel::instance().addObjectToRelease(gStubRegistry, false);
    }
    return *gStubRegistry;
}

StubRegistry* StubRegistry::existing()
{
    return gStubRegistry;
}

StubRegistry::~StubRegistry()
{
    if (gStubRegistry == this)
        gStubRegistry = nullptr;
}

bool StubRegistry::getPropertyNames(IPropertyNameReceiver& receiver)
{
    for (const Record& record : m_records)
        receiver.addName(record.name.c_str());
    return true;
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

std::span<const StubClass> frameworkStubClasses()
{
    static const StubClass classes[] = {
        {kIidClassFactory, "IClassFactory", &makeStub<ClassFactoryStub>},
        {kIidComponent, "IComponent", &makeStub<ComponentStub>},
        {kIidObjectNode, "IObjectNode", &makeStub<ObjectNodeStub>},
        {kIidObserver, "IObserver", &makeStub<ObserverStub>},
        {kIidPersistAttributes, "IPersistAttributes", &makeStub<PersistAttributesStub>},
    };
    return classes;
}

void registerFrameworkStubClasses()
{
    StubRegistry& registry = StubRegistry::instance();
    for (const StubClass& stub : frameworkStubClasses())
        registry.registerStubClass(stub.iid, stub.name, stub.create);
}

}  // namespace Zyn
