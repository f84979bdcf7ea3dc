#include "cloud/base/class_list.h"
#include "cloud/base/framework.h"
#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Zyn;

std::vector<std::string>* gEvents = nullptr;

void record(const std::string& event)
{
    if (gEvents != nullptr)
        gEvents->push_back(event);
}

template <int kTag>
Object* makeTagged();

template <int kTag>
class TaggedObject final : public Object {
public:
    ~TaggedObject() override { record("released " + std::to_string(kTag)); }
};

template <int kTag>
Object* makeTagged()
{
    return new TaggedObject<kTag>;
}

template <int kTag>
bool isTagged(Object* object)
{
    return dynamic_cast<TaggedObject<kTag>*>(object) != nullptr;
}

class EventLog {
public:
    EventLog() { gEvents = &events; }
    ~EventLog() { gEvents = nullptr; }
    std::vector<std::string> events;
};

TEST(CloudClassNames, HashesAsSignedBytesWithTheLengthShift)
{
    struct Case {
        const char* text;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0}, {"ab", 125135}, {"Object", 1687582600u}, {"ObjectArray", 3639438219u}, {"\xE9", 4294967227u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hashClassName(c.text), c.hash);
    }
}

TEST(CloudClassList, NameLookUpFindsTheFirstClassRegisteredUnderAName)
{
    ClassList list;
    MetaClass first;
    MetaClass second;
    MetaClass plain;
    registerClass(first, &Object::metaClass(), "FirstItem", &makeTagged<1>, "Item", true);
    registerClass(second, &Object::metaClass(), "SecondItem", &makeTagged<2>, "Item", true);
    registerClass(plain, &Object::metaClass(), "Thing", &makeTagged<3>, nullptr, true);
    for (MetaClass* metaClass : {&first, &second, &plain})
        ASSERT_TRUE(list.add(*metaClass));

    EXPECT_EQ(list.classes().size(), 3u);
    EXPECT_EQ(list.entryCount(), 3);
    EventLog log;
    Object* item = list.createObject("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(isTagged<1>(item));
    item->release();
    // The persistent name, not the class name, is the key.
    EXPECT_EQ(list.createObject("SecondItem"), nullptr);
    EXPECT_EQ(list.createObject("item"), nullptr);
    EXPECT_EQ(list.createObject("ITEM"), nullptr);
    EXPECT_EQ(list.createObject(nullptr), nullptr);
    Object* thing = list.createObject("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_TRUE(isTagged<3>(thing));
    thing->release();
}

TEST(CloudClassList, AbstractClassesAndZeroIdentifiersGiveNull)
{
    ClassList list;
    MetaClass abstractClass;
    MetaClass withoutId;
    MetaClass withId;
    MetaClass sameId;
    registerClass(abstractClass, &Object::metaClass(), "Container", nullptr, nullptr, true);
    registerClass(withoutId, &Object::metaClass(), "Loose", &makeTagged<1>, nullptr, true);
    registerClass(withId, &Object::metaClass(), "Named", &makeTagged<2>, nullptr, true);
    registerClass(sameId, &Object::metaClass(), "Twin", &makeTagged<3>, nullptr, true);
    constexpr ClassId id = iidFromText("{D50316C0-6C0A-455B-9B0C-5A22490FB18E}");
    withId.classId = id;
    sameId.classId = id;
    for (MetaClass* metaClass : {&abstractClass, &withoutId, &withId, &sameId})
        list.add(*metaClass);

    EXPECT_EQ(list.createObject("Container"), nullptr);
    EXPECT_EQ(abstractClass.createInstance(), nullptr);
    EXPECT_EQ(list.findMetaClass(ClassId{}), nullptr);
    EXPECT_EQ(list.findMetaClass(id), &withId);
    EXPECT_EQ(list.findMetaClass(iidFromText("{D50316C0-6C0A-455B-9B0C-5A22490FB18F}")), nullptr);

    IScriptObject* instance = withId.createInstance();
    ASSERT_NE(instance, nullptr);
    Object* object = objectFrom(instance);
    EXPECT_TRUE(isTagged<2>(object));
    object->release();
}

TEST(CloudMetaClass, FlagsMarkAbstractAndScriptableClasses)
{
    static const ScriptMember kProperties[] = {{"count", nullptr, nullptr}, {}};
    static const ScriptMember kMethods[] = {{"at", "index", "Object"}, {}};
    MetaClass abstractClass;
    MetaClass scriptable;
    MetaClass withMethods;
    MetaClass plain;
    registerClass(abstractClass, &Object::metaClass(), "A", nullptr, nullptr, true);
    registerClass(scriptable, &Object::metaClass(), "B", &makeTagged<1>, nullptr, true);
    registerClass(withMethods, &Object::metaClass(), "C", &makeTagged<1>, nullptr, true);
    registerClass(plain, &Object::metaClass(), "D", &makeTagged<1>, "Dee", true);
    scriptable.propertyTable = kProperties;
    withMethods.methodTable = kMethods;
    plain.flags = 0x100;

    EXPECT_EQ(abstractClass.getClassFlags(), kClassAbstract);
    EXPECT_EQ(scriptable.getClassFlags(), kClassScriptable);
    EXPECT_EQ(withMethods.getClassFlags(), kClassScriptable);
    EXPECT_EQ(plain.getClassFlags(), 0x100u);
    EXPECT_STREQ(plain.getClassName(), "Dee");
    EXPECT_STREQ(scriptable.getClassName(), "B");
}

TEST(CloudMetaClass, AnswersItsInterfacesWithItselfUncounted)
{
    MetaClass metaClass;
    registerClass(metaClass, &Object::metaClass(), "Counted", &makeTagged<1>, nullptr, true);
    for (const Iid& iid : {kIidTypeInfo, kIidMetaClass, kIidUnknown}) {
        void* answer = nullptr;
        EXPECT_EQ(metaClass.queryInterface(iid, &answer), kResultOk);
        EXPECT_EQ(answer, static_cast<IMetaClass*>(&metaClass));
    }
    void* answer = &metaClass;
    EXPECT_EQ(metaClass.queryInterface(kIidSubject, &answer), kResultNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(metaClass.retain(), 1u);
    EXPECT_EQ(metaClass.release(), 1u);
}

TEST(CloudClassList, ListsPropertyDescriptionsOfAClass)
{
    static const ScriptMember kProperties[] = {{"count", nullptr, nullptr}, {"name", nullptr, nullptr}, {}};
    MetaClass metaClass;
    registerClass(metaClass, &Object::metaClass(), "Described", &makeTagged<1>, nullptr, true);
    metaClass.propertyTable = kProperties;
    struct Receiver final : IPropertyDescriptionReceiver {
        void addDescription(const PropertyDescription& description) override
        {
            names.push_back(std::string(description.name) + "/" + description.type + "/" +
                            std::to_string(description.value));
        }
        std::vector<std::string> names;
    } receiver;
    ClassList list;
    EXPECT_EQ(list.getPropertyDescriptions(receiver, metaClass), kResultOk);
    EXPECT_EQ(receiver.names, (std::vector<std::string>{"count//1", "name//1"}));
    EXPECT_STREQ(list.getLibraryName(), "Native Classes");
    EXPECT_EQ(list.findTypeInfo("Described"), nullptr);
}

TEST(CloudKernel, ObjectsReleasedBeforeTheStartWaitForTheUnload)
{
    EventLog log;
    {
        Kernel kernel;
        kernel.addObjectToRelease(makeTagged<1>(), false);
        kernel.addObjectToRelease(makeTagged<2>(), true);
        EXPECT_EQ(kernel.unloadReleaseCount(), 2u);
        EXPECT_EQ(kernel.stopReleaseCount(), 0u);
        ASSERT_TRUE(kernel.start());
        kernel.addObjectToRelease(makeTagged<3>(), false);
        kernel.addObjectToRelease(makeTagged<4>(), false);
        kernel.addObjectToRelease(makeTagged<5>(), true);
        EXPECT_EQ(kernel.stopReleaseCount(), 2u);
        kernel.finishStop();
        EXPECT_EQ(log.events, (std::vector<std::string>{"released 4", "released 3"}));
        log.events.clear();
    }
    // The unload list, last entry first.
    EXPECT_EQ(log.events, (std::vector<std::string>{"released 5", "released 2", "released 1"}));
}

bool initializerNamed(const char* name, bool answer)
{
    record(std::string("init ") + name);
    return answer;
}

TEST(CloudKernel, StartRunsEarlyInitializersByLevelAndStopRunsTerminatorsDownward)
{
    EventLog log;
    Kernel kernel;
    kernel.addInitializer({[] { return initializerNamed("late", true); }, 100, "Late"});
    kernel.addInitializer({[] { return initializerNamed("b", true); }, 5, "B"});
    kernel.addInitializer({[] { return initializerNamed("thread", true); }, 0, "Thread"});
    kernel.addInitializer({[] { return initializerNamed("b2", true); }, 5, "B2"});
    kernel.addTerminator({[] { record("term 0"); }, 0});
    kernel.addTerminator({[] { record("term 150"); }, 150});
    kernel.addTerminator({[] { record("term 5"); }, 5});

    ASSERT_TRUE(kernel.start());
    EXPECT_TRUE(kernel.isStarted());
    EXPECT_EQ(log.events, (std::vector<std::string>{"init thread", "init b", "init b2"}));
    EXPECT_TRUE(kernel.runLateInitializers());
    EXPECT_EQ(log.events.back(), "init late");
    log.events.clear();

    kernel.runLateTerminators();
    EXPECT_EQ(log.events, (std::vector<std::string>{"term 150"}));
    kernel.finishStop();
    EXPECT_EQ(log.events, (std::vector<std::string>{"term 150", "term 5", "term 0"}));

    // Everything is pending again for a later start.
    log.events.clear();
    EXPECT_EQ(kernel.pendingInitializerCount(), 4u);
    ASSERT_TRUE(kernel.start());
    EXPECT_EQ(log.events, (std::vector<std::string>{"init thread", "init b", "init b2"}));
    kernel.finishStop();
    EXPECT_EQ(log.events.back(), "term 0");
}

TEST(CloudKernel, InitializerAnsweringFalseStopsTheStart)
{
    EventLog log;
    Kernel kernel;
    kernel.addInitializer({[] { return initializerNamed("first", true); }, 1, "First"});
    kernel.addInitializer({[] { return initializerNamed("failing", false); }, 2, "Failing"});
    kernel.addInitializer({[] { return initializerNamed("never", true); }, 3, "Never"});
    EXPECT_FALSE(kernel.start());
    EXPECT_EQ(log.events, (std::vector<std::string>{"init first", "init failing"}));
}

TEST(CloudKernel, CategoriesSplitIntoGroupAndSubCategory)
{
    struct Case {
        const char* category;
        const char* group;
        const char* subCategory;
    };
    const Case cases[] = {
        {"a:b", "a", "b"},
        {"System", "System", ""},
        {nullptr, "Zyn", ""},
        {"", "Zyn", ""},
        {"Network:Web:Client", "Network", "Web:Client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category != nullptr ? c.category : "(none)");
        CString group;
        CString subCategory;
        splitCategory(c.category, group, subCategory);
        EXPECT_STREQ(group.chars(), c.group);
        EXPECT_STREQ(subCategory.chars(), c.subCategory);
    }
}

class RecordingFactory final : public IKernelClassSink {
public:
    void addClass(const KernelClassEntry& description, const MetaClass& metaClass) override
    {
        std::string description8;
        for (const char16_t unit : description.description.view())
            description8 += static_cast<char>(unit);
        entries.push_back(std::string(description.group.chars()) + "|" + description.name + "|" +
                          description.subCategory.chars() + "|" + description8);
        EXPECT_EQ(description.classId, metaClass.classId);
    }
    std::vector<std::string> entries;
};

TEST(CloudKernel, RegistersTheClassesOfAGroupThatHaveAnIdentifier)
{
    Kernel kernel;
    MetaClass noCategory;
    MetaClass system;
    MetaClass subGroup;
    MetaClass withoutId;
    registerClass(noCategory, &Object::metaClass(), "Plain", &makeTagged<1>, nullptr, true);
    registerClass(system, &Object::metaClass(), "Info", &makeTagged<1>, "SystemInfo", true);
    registerClass(subGroup, &Object::metaClass(), "Client", &makeTagged<1>, nullptr, true);
    registerClass(withoutId, &Object::metaClass(), "Hidden", &makeTagged<1>, nullptr, true);
    noCategory.classId = iidFromText("{00000001-0000-0000-0000-000000000000}");
    system.classId = iidFromText("{00000002-0000-0000-0000-000000000000}");
    subGroup.classId = iidFromText("{00000003-0000-0000-0000-000000000000}");
    system.category = "System";
    system.description = "System information";
    subGroup.category = "Network:Web";
    for (MetaClass* metaClass : {&noCategory, &system, &subGroup, &withoutId})
        kernel.classList().add(*metaClass);

    RecordingFactory zyn;
    EXPECT_TRUE(kernel.registerClasses(&zyn, nullptr));
    EXPECT_EQ(zyn.entries, (std::vector<std::string>{"Zyn|Plain||"}));
    RecordingFactory systemFactory;
    EXPECT_TRUE(kernel.registerClasses(&systemFactory, "System"));
    EXPECT_EQ(systemFactory.entries, (std::vector<std::string>{"System|SystemInfo||System information"}));
    RecordingFactory network;
    EXPECT_TRUE(kernel.registerClasses(&network, "Network"));
    EXPECT_EQ(network.entries, (std::vector<std::string>{"Network|Client|Web|"}));
    RecordingFactory none;
    EXPECT_FALSE(kernel.registerClasses(&none, "Graphics"));
    EXPECT_TRUE(none.entries.empty());
}

TEST(CloudFramework, StartRecordsTheModuleReferenceAndRegistersTheGroups)
{
    static MetaClass registered;
    registerClass(registered, &Object::metaClass(), "FrameworkStartProbe", &makeTagged<7>, nullptr, false);
    registered.classId = iidFromText("{5F65BF56-E061-485C-93F2-0FCD0E7DAB58}");
    registered.category = "Network";
    RecordingFactory factory;
    Framework::setClassFactory(&factory);
    int moduleMarker = 0;
    ASSERT_TRUE(Framework::start(&moduleMarker));
    Framework::setClassFactory(nullptr);
    EXPECT_EQ(registered.getModuleReference(), &moduleMarker);
    EXPECT_TRUE(Kernel::instance().isStarted());
    EXPECT_NE(std::find(factory.entries.begin(), factory.entries.end(), "Network|FrameworkStartProbe||"),
              factory.entries.end());
    EventLog log;
    Object* object = Kernel::instance().classList().createObject("FrameworkStartProbe");
    ASSERT_NE(object, nullptr);
    Kernel::instance().addObjectToRelease(object, false);
    Framework::stop();
    EXPECT_EQ(log.events, (std::vector<std::string>{"released 7"}));
}

}  // namespace
