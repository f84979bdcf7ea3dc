// Script objects behind native interfaces: which interfaces a GenericStub
// answers, one interface stub per interface, and the calls each stub makes.
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/boxed.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "cloud/base/variant.h"
#include "cloud/io/xml_tree.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_stubs.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace script_stubs_test {

using namespace Zyn;
using cloud_test::narrow;

// A script object: optional "interfaces" list, methods answering from a
// table (a missing method fails); every call is recorded.
class FakeScript final : public Object {
public:
    bool getProperty(Variant& value, const char* name) override
    {
        calls.push_back(std::string("get:") + name);
        if (std::string(name) == "interfaces" && interfaces != nullptr) {
            value.setObject(interfaces);
            return true;
        }
        auto found = properties.find(name);
        if (found == properties.end())
            return false;
        value = found->second;
        return true;
    }
    bool invokeMethod(Variant& result, Message& message) override
    {
        std::string call = std::string("call:") + message.identifier();
        for (std::int32_t index = 0; index < message.argCount(); ++index) {
            const Variant& argument = message.arg(index);
            call += argument.kind() == Variant::kString   ? "|" + narrow(argument.asString())
                    : argument.kind() == Variant::kObject ? "|object"
                                                          : "|other";
        }
        calls.push_back(call);
        auto answer = answers.find(message.identifier());
        if (answer == answers.end())
            return false;
        if (answer->second == "self")
            result.setObject(this);
        else
            result.setInt(std::stoi(answer->second));
        return true;
    }
    ObjectList* interfaces = nullptr;
    std::map<std::string, Variant> properties;
    std::map<std::string, std::string> answers;
    std::vector<std::string> calls;
};

ObjectList* listOf(std::initializer_list<Iid> iids)
{
    auto* list = new ObjectList;
    list->setOwnsObjects(true);
    for (const Iid& iid : iids)
        list->add(new Boxed::UID(uidFromIid(iid)));
    return list;
}

class StubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        registerFrameworkStubClasses();
    }
};

TEST_F(StubTest, AListedInterfaceIsAnsweredAndOthersWithoutAskingTheScript)
{
    AutoPtr<FakeScript> script(new FakeScript);
    AutoPtr<ObjectList> interfaces(listOf({kIidObserver}));
    script->interfaces = interfaces.get();
    script->answers["queryInterface"] = "self";
    void* object = nullptr;
    ASSERT_EQ(StubRegistry::instance().createStub(kIidObserver, script->asUnknown(), &object), kResultOk);
    AutoPtr<IObserver> observer(static_cast<IObserver*>(object));

    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(observer->queryInterface(kIidClassFactory, &factory), kResultNoInterface);
    EXPECT_EQ(factory, nullptr);
    for (const std::string& call : script->calls)
        EXPECT_EQ(call.rfind("call:queryInterface", 0), std::string::npos) << call;
}

TEST_F(StubTest, WithoutAListTheScriptIsAskedAndOneStubServesEveryQuery)
{
    AutoPtr<FakeScript> script(new FakeScript);
    script->answers["queryInterface"] = "self";
    script->answers["initialize"] = "5";
    AutoPtr<GenericStub> stub(new GenericStub(*script.get()));
    const std::int32_t before = stub->referenceCount();

    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(stub->queryInterface(kIidComponent, &first), kResultOk);
    ASSERT_EQ(stub->queryInterface(kIidComponent, &second), kResultOk);
    EXPECT_EQ(first, second);
    EXPECT_EQ(stub->stubCount(), 1);
    // Every interface handed out counts on the GenericStub.
    EXPECT_EQ(stub->referenceCount(), before + 2);
    auto* component = static_cast<IComponent*>(first);
    EXPECT_EQ(component->initialize(nullptr), 5);
    component->terminate();
    EXPECT_EQ(script->calls, (std::vector<std::string>{"get:interfaces", "call:queryInterface|object",
                                                       "call:initialize|other", "call:terminate"}));
    // The interface's identity is the GenericStub's.
    void* unknown = nullptr;
    ASSERT_EQ(component->queryInterface(kIidUnknown, &unknown), kResultOk);
    EXPECT_EQ(unknown, static_cast<IScriptObject*>(stub.get()));
    static_cast<IUnknown*>(unknown)->release();
    component->release();
    component->release();
    EXPECT_EQ(stub->referenceCount(), before);
}

TEST_F(StubTest, AScriptThatDeniesAnInterfaceGetsNoStub)
{
    AutoPtr<FakeScript> script(new FakeScript);
    AutoPtr<GenericStub> stub(new GenericStub(*script.get()));
    void* object = nullptr;
    EXPECT_EQ(stub->queryInterface(kIidPersistAttributes, &object), kResultNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stub->stubCount(), 0);
}

TEST_F(StubTest, ANamedChannelIsPassedByItsName)
{
    AutoPtr<FakeScript> script(new FakeScript);
    AutoPtr<ObjectList> interfaces(listOf({kIidObserver}));
    script->interfaces = interfaces.get();
    script->answers["notify"] = "0";
    void* object = nullptr;
    ASSERT_EQ(StubRegistry::instance().createStub(kIidObserver, script->asUnknown(), &object), kResultOk);
    AutoPtr<IObserver> observer(static_cast<IObserver*>(object));
    script->calls.clear();

    ChannelObserver channel("test.stubs", observer.get());
    channel.setObserving(true);
    AutoPtr<IAtom> atom(AtomTable::instance()->getAtom("test.stubs"));
    ISubject* channelSubject = nullptr;
    ASSERT_EQ(atom->queryInterface(kIidSubject, reinterpret_cast<void**>(&channelSubject)), kResultOk);
    AutoPtr<Message> message(new Message("changed"));
    channelSubject->signal(message.get());
    channelSubject->release();
    channel.setObserving(false);

    // Any other subject is passed as itself.
    AutoPtr<FakeScript> subject(new FakeScript);
    observer->notify(subject->asSubject(), message.get());
    EXPECT_EQ(script->calls, (std::vector<std::string>{"call:notify|test.stubs|object", "call:notify|object|object"}));
}

TEST_F(StubTest, StoringValuesAnswersTheScriptsResultOrUnexpected)
{
    struct Row {
        const char* answer;
        Result store;
        Result restore;
    };
    const Row rows[] = {
        {nullptr, kResultUnexpected, kResultUnexpected},
        {"0", kResultOk, kResultUnexpected},
        {"7", 7, kResultUnexpected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer != nullptr ? row.answer : "missing");
        AutoPtr<FakeScript> script(new FakeScript);
        script->answers["queryInterface"] = "self";
        if (row.answer != nullptr)
            script->answers["storeValues"] = row.answer;
        void* object = nullptr;
        ASSERT_EQ(StubRegistry::instance().createStub(kIidPersistAttributes, script->asUnknown(), &object), kResultOk);
        AutoPtr<IPersistAttributes> persist(static_cast<IPersistAttributes*>(object));
        AutoPtr<Attributes> attributes(new Attributes);
        EXPECT_EQ(persist->storeValues(*attributes.get()), row.store);
        EXPECT_EQ(persist->restoreValues(*attributes.get()), row.restore);
    }
}

Variant textValue(const char* text)
{
    Variant value;
    value.assignText(String(text));
    return value;
}

TEST_F(StubTest, AFactoryOfPlainClassObjectsIsServedWithoutMethodCalls)
{
    const UID firstId{0xC1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const UID secondId{0xC1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    AutoPtr<ObjectList> classes(new ObjectList);
    classes->setOwnsObjects(true);
    for (const auto& [id, name] : {std::pair{firstId, "Swing"}, std::pair{secondId, "Shuffle"}}) {
        auto* entry = new FakeScript;
        entry->properties["category"] = textValue("Grooves");
        entry->properties["name"] = textValue(name);
        auto* boxed = new Boxed::UID(id);
        entry->properties["classID"].takeObject(boxed);
        boxed->release();
        classes->add(entry);
    }
    AutoPtr<FakeScript> script(new FakeScript);
    script->properties["classes"].setObject(classes.get());
    script->answers["queryInterface"] = "self";
    void* object = nullptr;
    ASSERT_EQ(StubRegistry::instance().createStub(kIidClassFactory, script->asUnknown(), &object), kResultOk);
    AutoPtr<IClassFactory> factory(static_cast<IClassFactory*>(object));
    script->calls.clear();

    EXPECT_EQ(factory->getNumClasses(), 2);
    ClassInfo info;
    info.subCategory = String("stale");
    ASSERT_TRUE(factory->getClassDescription(info, 1));
    EXPECT_EQ(info.classID, secondId);
    EXPECT_EQ(narrow(info.name), "Shuffle");
    EXPECT_EQ(narrow(info.category), "Grooves");
    EXPECT_EQ(narrow(info.subCategory), "stale");
    EXPECT_TRUE(info.description.isEmpty());
    EXPECT_FALSE(factory->getClassDescription(info, 2));
    EXPECT_EQ(script->calls, (std::vector<std::string>{"get:classes", "get:classes", "get:classes"}));

    // Instances come from the script's method; no object is no class.
    void* instance = nullptr;
    EXPECT_EQ(factory->createInstance(firstId, kIidClassFactory, &instance), kResultClassNotFound);
    EXPECT_EQ(instance, nullptr);
    script->answers["createInstance"] = "self";
    ASSERT_EQ(factory->createInstance(firstId, kIidScriptObject, &instance), kResultOk);
    EXPECT_EQ(instance, static_cast<IScriptObject*>(script.get()));
    static_cast<IScriptObject*>(instance)->release();
}

TEST_F(StubTest, AFactoryWithoutAClassListAsksItsMethods)
{
    AutoPtr<FakeScript> script(new FakeScript);
    script->answers["queryInterface"] = "self";
    script->answers["getNumClasses"] = "3";
    void* object = nullptr;
    ASSERT_EQ(StubRegistry::instance().createStub(kIidClassFactory, script->asUnknown(), &object), kResultOk);
    AutoPtr<IClassFactory> factory(static_cast<IClassFactory*>(object));
    EXPECT_EQ(factory->getNumClasses(), 3);
    ClassInfo info;
    EXPECT_FALSE(factory->getClassDescription(info, 0));
    VersionInfo version;
    factory->getVersion(version);
    EXPECT_TRUE(version.name.isEmpty());
}

TEST_F(StubTest, AStubClassRegisteredTwiceKeepsTheFirst)
{
    StubRegistry& registry = StubRegistry::instance();
    EXPECT_EQ(registry.registerStubClass(kIidObserver, "Other", nullptr), kResultFalse);
    std::vector<std::string> names = registry.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "IObserver"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Other"), 0);
    const Iid unknownIid = iidFromText("{12345678-0000-0000-0000-000000000000}");
    EXPECT_EQ(registry.unregisterStubClass(unknownIid), kResultFalse);

    // The class registry's slots reach the same stub classes.
    AutoPtr<PlugInManager> manager(new PlugInManager);
    IPlugInManager& plugIns = *manager.get();
    EXPECT_EQ(plugIns.registerStubClass(kIidObserver, "Other", nullptr), kResultFalse);
    ASSERT_EQ(plugIns.registerStubClass(unknownIid, "IProbeLater", registry.find(kIidObserver)), kResultOk);
    names = registry.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "IProbeLater"), 1);
    EXPECT_EQ(plugIns.unregisterStubClass(unknownIid), kResultOk);
    EXPECT_EQ(registry.find(unknownIid), nullptr);
    void* stub = nullptr;
    EXPECT_NE(plugIns.createStub(unknownIid, nullptr, &stub), kResultOk);
    EXPECT_EQ(stub, nullptr);
}

// A tree of script nodes: each child is wrapped in its GenericStub, as an
// engine hands a script's objects to native code.
TEST_F(StubTest, AScriptNodeAnswersItsNameParentAndChildrenByName)
{
    AutoPtr<ObjectList> nodeOnly(listOf({kIidObjectNode}));
    AutoPtr<FakeScript> root(new FakeScript);
    root->interfaces = nodeOnly.get();
    root->properties["name"] = textValue("score");
    void* object = nullptr;
    ASSERT_EQ(StubRegistry::instance().createStub(kIidObjectNode, root->asUnknown(), &object), kResultOk);
    AutoPtr<IObjectNode> rootNode(static_cast<IObjectNode*>(object));
    void* rootScript = nullptr;
    ASSERT_EQ(rootNode->queryInterface(kIidScriptObject, &rootScript), kResultOk);
    AutoPtr<IScriptObject> rootFace(static_cast<IScriptObject*>(rootScript));

    AutoPtr<ObjectList> children(new ObjectList);
    children->setOwnsObjects(true);
    std::vector<AutoPtr<FakeScript>> kept;
    for (const char* name : {"staff", "bar", "Staff"}) {
        auto* child = new FakeScript;
        kept.emplace_back(child);
        child->interfaces = nodeOnly.get();
        child->properties["name"] = textValue(name);
        Variant parent;
        parent.setObject(rootFace.get());
        child->properties["parent"] = parent;
        children->add(new GenericStub(*child));
    }
    // An element that is no node is passed over.
    children->add(new FakeScript);
    Variant listed;
    listed.setObject(children.get());
    root->properties["children"] = listed;

    EXPECT_EQ(narrow(rootNode->getName()), "score");
    EXPECT_EQ(rootNode->getParent(), nullptr);
    IObjectNode* staff = rootNode->findChild(String("staff"));
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(narrow(staff->getName()), "staff");
    EXPECT_EQ(narrow(rootNode->findChild(String("Staff"))->getName()), "Staff");
    EXPECT_EQ(rootNode->findChild(String("clef")), nullptr);
    EXPECT_EQ(staff->getParent(), rootNode.get());
    String path;
    ASSERT_TRUE(staff->getPath(path));
    EXPECT_EQ(narrow(path), "score/staff");
    EXPECT_EQ(rootNode->findNode(String("bar/../staff")), staff);
    EXPECT_EQ(rootNode->findNode(String("bar/clef")), nullptr);
    // What the script does not say is answered neutrally.
    EXPECT_EQ(rootNode->getUID().data1, 0u);
    EXPECT_EQ(rootNode->getRoot(), nullptr);
    EXPECT_EQ(rootNode->countChildren(), 0);
    EXPECT_EQ(rootNode->getChild(0), nullptr);

    // A name that is no string is the empty name, and it breaks the path.
    Variant number;
    number.setInt(7);
    root->properties["name"] = number;
    EXPECT_TRUE(rootNode->getName().isEmpty());
    EXPECT_FALSE(staff->getPath(path));
    // Without a container of children nothing is found.
    root->properties.erase("children");
    EXPECT_EQ(rootNode->findChild(String("staff")), nullptr);
}

}  // namespace script_stubs_test
