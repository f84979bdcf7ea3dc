// The module class factory: registration, look-up, instances, attributes,
// and the library's classes entered by the kernel.
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/kernel.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/plugins/class_factory.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace class_factory_test {

using namespace Zyn;
using cloud_test::narrow;
using WarningRecorder = cloud_test::MessageRecorder;
using plugin_fixtures::info;
using plugin_fixtures::uid;

// An object that counts the live ones.
int gLive = 0;
// gLive rises in the constructor and falls in the destructor, so a count back at zero after a
// release shows that the object really was destroyed.
class Counted final : public Unknown {
public:
    Counted() { ++gLive; }
    ~Counted() override { --gLive; }
    Result queryInterface(const Iid& iid, void** object) override
    {
        // The retain goes with the pointer handed out, so the caller has a reference of its own to
        // release. For any other ID the pointer is set to null and no reference is taken.
        if (iid == kIidUnknown) {
            retain();
            *object = static_cast<Unknown*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

IUnknown* newCounted(const UID&, void*)
{
    return new Counted;
}

// Stands for a create function that fails: createInstance must turn the null into
// kResultClassNotFound.
IUnknown* newNothing(const UID&, void*)
{
    return nullptr;
}

// The first test registers kA and kB but not kC, which makes kC the ID its look-up has to miss.
// The second test registers all three.
constexpr const char* kA = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
constexpr const char* kC = "{0C0C0C0C-0000-0000-0000-000000000001}";

TEST(ClassFactory, ASecondClassUnderOneIdWarnsAndTheFirstStays)
{
    WarningRecorder warnings;
    AutoPtr<ClassFactory> factory(new ClassFactory);
    EXPECT_TRUE(factory->registerClass(info(kA, "A", "System"), &newCounted, nullptr));
    // Same ID, other name: the call answers false and A keeps its place. The warning names the
    // refused class, B, and is compared exactly, down to the blank before the closing bracket.
    EXPECT_FALSE(factory->registerClass(info(kA, "B", "System"), &newCounted, nullptr));
    EXPECT_TRUE(factory->registerClass(info(kB, "Delay", "Effects", "Echoes"), &newCounted, nullptr));
    EXPECT_EQ(warnings.messages, (std::vector<std::string>{"UID conflict on class registration: B (System )"}));

    EXPECT_EQ(factory->getNumClasses(), 2);
    ClassInfo first;
    ASSERT_TRUE(factory->getClassDescription(first, 0));
    EXPECT_EQ(narrow(first.name), "A");
    ASSERT_NE(factory->findClass(uid(kB)), nullptr);
    EXPECT_EQ(narrow(factory->findClass(uid(kB))->info.subCategory), "Echoes");
    EXPECT_EQ(factory->findClass(uid(kC)), nullptr);

    // The valid indexes are 0 and 1, so -1 and 2 lie just outside on either side. A refused index
    // must leave the caller's ClassInfo as it was, hence the name given beforehand.
    ClassInfo untouched = info(kC, "Kept", "Kept");
    for (std::int32_t index : {-1, factory->getNumClasses()}) {
        EXPECT_FALSE(factory->getClassDescription(untouched, index)) << index;
        EXPECT_EQ(narrow(untouched.name), "Kept") << index;
    }
}

TEST(ClassFactory, CreatesInstancesAndLeaksNoneItCannotHandOut)
{
    AutoPtr<ClassFactory> factory(new ClassFactory);
    factory->registerClass(info(kA, "A", "System"), &newCounted, nullptr);
    factory->registerClass(info(kB, "Broken", "System"), &newNothing, nullptr);
    factory->registerClass(info(kC, "Empty", "System"), nullptr, nullptr);

    struct Case {
        const char* name;
        const char* classID;
        Iid iid;
        Result result;
        bool object;
    };
    const Case cases[] = {
        {"known class", kA, kIidUnknown, kResultOk, true},
        {"interface it lacks", kA, kIidClassFactory, kResultNoInterface, false},
        {"unknown class", "{99999999-0000-0000-0000-000000000000}", kIidUnknown, kResultClassNotFound, false},
        {"create answers null", kB, kIidUnknown, kResultClassNotFound, false},
        {"no create function", kC, kIidUnknown, kResultClassNotFound, false},
    };
    for (const Case& c : cases) {
        // The pointer is not null to begin with. In the failing cases it must come back null,
        // which proves that createInstance wrote to it; had it started as null, an untouched
        // pointer would pass as well.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->createInstance(uid(c.classID), c.iid, &object), c.result) << c.name;
        EXPECT_EQ(object != nullptr, c.object) << c.name;
        if (object != nullptr)
            static_cast<IUnknown*>(object)->release();
        // One release must bring the count to zero, so the reference from creation may not linger
        // beside the one handed out. For the lacking interface nothing is handed out, and a
        // Counted already made must not stay alive.
        EXPECT_EQ(gLive, 0) << c.name;
    }

    void* answered = nullptr;
    ASSERT_EQ(factory->queryInterface(kIidClassAllocator, &answered), kResultOk);
    // Both sides go to void* through the same IClassFactory base, since a base part may lie at
    // another address than the whole object. The release below gives back the reference the query
    // took; the AutoPtr keeps its own.
    EXPECT_EQ(answered, static_cast<void*>(static_cast<IClassFactory*>(factory.get())));
    factory->release();
    EXPECT_EQ(factory->queryInterface(kIidClassDescription, &answered), kResultNoInterface);
}

TEST(ClassFactory, ClassAttributesComeFromTheProviderAndTheSwitches)
{
    // The provider lives on the stack and is declared ahead of the factory, so it is destroyed
    // after it and the pointer set further down stays good for the factory's whole life.
    struct Provider final : public IClassAttributeProvider {
        bool getClassAttributes(IAttributeList& list, const UID& classID, const String&) override
        {
            asked.push_back(classID);
            // The Variant is a temporary that ends with this statement, so the list is told to
            // copy it.
            list.setAttribute("Class:FromProvider", Variant(), kAttributeCopy);
            return true;
        }
        std::vector<UID> asked;
    } provider;

    AutoPtr<ClassFactory> factory(new ClassFactory);
    factory->registerClass(info(kA, "A", "System"), &newCounted, nullptr);
    factory->registerClass(info(kB, "Delay", "Effects", "Echoes"), &newCounted, nullptr);

    AutoPtr<Attributes> none(static_cast<Attributes*>(newAttributes()));
    EXPECT_FALSE(factory->getClassAttributes(*none.get(), uid(kA), String("de")));
    EXPECT_TRUE(none->isEmpty());

    factory->setFolderAttributes(true);
    AutoPtr<Attributes> folder(static_cast<Attributes*>(newAttributes()));
    // The folder comes from the sub-category. A has none, so the answer stays false even with the
    // switch on; Delay has "Echoes", which appears as Class:Folder.
    EXPECT_FALSE(factory->getClassAttributes(*folder.get(), uid(kA), String("de")));
    EXPECT_TRUE(factory->getClassAttributes(*folder.get(), uid(kB), String("de")));
    EXPECT_EQ(narrow(folder->getString("Class:Folder")), "Echoes");

    factory->setAttributeProvider(&provider);
    AutoPtr<Attributes> provided(static_cast<Attributes*>(newAttributes()));
    // kC is not registered in this factory, yet the provider is asked about it, once, and its true
    // becomes the answer.
    EXPECT_TRUE(factory->getClassAttributes(*provided.get(), uid(kC), String("de")));
    EXPECT_TRUE(provided->contains("Class:FromProvider"));
    ASSERT_EQ(provider.asked.size(), 1u);
    EXPECT_TRUE(provider.asked[0] == uid(kC));
}

TEST(ClassFactory, TheKernelEntersTheGroupsClassesWithTheirIds)
{
    Kernel kernel;
    MetaClass echo;
    MetaClass withoutId;
    MetaClass otherGroup;
    registerClass(echo, &Object::metaClass(), "Echo", &newPlainObject, nullptr, true);
    registerClass(withoutId, &Object::metaClass(), "Hidden", &newPlainObject, nullptr, true);
    registerClass(otherGroup, &Object::metaClass(), "Client", &newPlainObject, nullptr, true);
    // Two conditions decide what enters: a class ID, and a category in the group asked for. Echo
    // has both, Hidden has no ID, and Client has an ID but the category Network, so the count
    // expected below is 1.
    echo.classId = iidFromText("{E0E0E0E0-1111-2222-3333-444444444444}");
    echo.category = "System:Audio";
    withoutId.category = "System";
    otherGroup.classId = iidFromText("{E0E0E0E0-1111-2222-3333-555555555555}");
    otherGroup.category = "Network";
    for (MetaClass* metaClass : {&echo, &withoutId, &otherGroup})
        kernel.classList().add(*metaClass);

    WarningRecorder warnings;
    AutoPtr<ClassFactory> factory(new ClassFactory);
    EXPECT_TRUE(kernel.registerClasses(factory.get(), "System"));
    // A second start enters the same classes again, silently.
    EXPECT_TRUE(kernel.registerClasses(factory.get(), "System"));
    EXPECT_TRUE(warnings.messages.empty());
    ASSERT_EQ(factory->getNumClasses(), 1);
    ClassFactory::Entry* entry = factory->findClass(uidFromIid(echo.classId));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(narrow(entry->info.name), "Echo");
    // "System:Audio" is split at the colon into category and sub-category, and the group name
    // matches the first part.
    EXPECT_EQ(narrow(entry->info.category), "System");
    EXPECT_EQ(narrow(entry->info.subCategory), "Audio");
    // The entry keeps the address of the meta-class, so echo has to outlive the factory; it does,
    // being declared first.
    EXPECT_EQ(entry->userData, static_cast<void*>(&echo));
    String text;
    uidFromIid(echo.classId).toString(text);
    EXPECT_EQ(narrow(text), "{E0E0E0E0-1111-2222-3333-444444444444}");
    EXPECT_TRUE(iidFromUid(uidFromIid(echo.classId)) == echo.classId);

    // The meta-class makes the instance.
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(entry->info.classID, kIidScriptObject, &object), kResultOk);
    Object* made = objectFrom(static_cast<IScriptObject*>(object));
    ASSERT_NE(made, nullptr);
    // A count of 2 after one retain shows that the instance was handed out with a single
    // reference. The two releases pay for this retain and for that reference.
    EXPECT_EQ(made->retain(), 2u);
    made->release();
    made->release();
}

}  // namespace class_factory_test
