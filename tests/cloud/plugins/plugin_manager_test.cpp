// The class registry: registration and its warnings, filters, look-ups,
// factories registered, updated and unregistered, instances and scripts.
#include "cloud/base/atom.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "cloud/io/url.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/system/virtual_file_system.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plugin_manager_test {

using namespace Zyn;
using cloud_test::narrow;
using WarningRecorder = cloud_test::MessageRecorder;
using plugin_fixtures::info;
using plugin_fixtures::uid;

// The tests pass the new description straight to registerClass and keep no reference to release,
// also where the class is expected to be refused.
ClassDescription* description(const char* classID, const char* name, const char* category, const char* subCategory = "")
{
    return new ClassDescription(info(classID, name, category, subCategory));
}

constexpr const char* kDelay = "{D0D0D0D0-0000-0000-0000-000000000001}";
constexpr const char* kEcho = "{D0D0D0D0-0000-0000-0000-000000000002}";
constexpr const char* kChorus = "{D0D0D0D0-0000-0000-0000-000000000003}";

// A plain counted object that is no framework object, so the registry keeps an association for it.
int gLive = 0;
// Constructor and destructor keep gLive equal to the number of living objects, which lets a test
// tell a release that destroyed the object from one that merely dropped a reference. A new object
// starts with one reference, owned by whoever created it.
class Plain final : public Unknown {
public:
    Plain() { ++gLive; }
    ~Plain() override { --gLive; }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

// Creation function for a factory. It ignores the identifier and the user data, so classes
// registered with it differ just in their records, and the initial reference goes to the caller.
IUnknown* newPlain(const UID&, void*)
{
    return new Plain;
}

// A class filter that refuses everything.
class Refuser final : public Object, public IClassFilter {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        // Object is asked for any other interface; this one it has to be told about here, since
        // the filter is a second base of this class.
        if (iid == kIidClassFilter) {
            // The reference handed out belongs to the caller. The cast below matters because the
            // object has two bases: the void pointer must carry the address of the IClassFilter
            // part, as that is the type the caller casts it back to.
            retain();
            *object = static_cast<IClassFilter*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    bool accept(IUnknown*) override
    {
        // The count shows whether the filter was consulted at all, which the refusal alone would
        // not tell once the hook has been removed.
        ++asked;
        return false;
    }
    int asked = 0;
};

using cloud_test::ChannelRecorder;

// The identifier alone makes a duplicate. The name merely decides whether the refusal is reported:
// Delay registered twice stays silent, Echo under Delay's identifier gives a warning.
TEST(PlugInManager, ADuplicateClassIdIsDroppedAndWarnsOnlyForAnotherName)
{
    // The recorder comes first so that it is listening during all three registrations.
    WarningRecorder warnings;
    AutoPtr<PlugInManager> manager(new PlugInManager);
    EXPECT_TRUE(manager->registerClass(description(kDelay, "Delay", "Effects")));
    EXPECT_FALSE(manager->registerClass(description(kDelay, "Delay", "Effects")));
    EXPECT_TRUE(warnings.messages.empty());
    EXPECT_FALSE(manager->registerClass(description(kDelay, "Echo", "Effects")));
    // The whole list is compared, so the silent repeat must not have added a message either. The
    // text names the refused newcomer first and the holder of the identifier after it.
    EXPECT_EQ(
        warnings.messages,
        (std::vector<std::string>{"UID conflict on class registration: Echo (Effects ) => used by: Delay (Effects )"}));
    IClassCategory& effects = manager->getCategory(String("Effects"));
    // Fatal, because the next line reads the class at index 0. One class still named Delay means
    // the refused ones neither joined nor replaced it.
    ASSERT_EQ(effects.countClasses(), 1);
    EXPECT_EQ(narrow(effects.getClass(0).getName()), "Delay");
}

TEST(PlugInManager, ARefusingFilterKeepsEveryClassAndCategoryOut)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<Refuser> refuser(new Refuser);
    manager->addHook(refuser->asUnknown());
    EXPECT_FALSE(manager->registerClass(description(kDelay, "Delay", "Effects")));
    EXPECT_FALSE(manager->registerClass(description(kEcho, "Echo", "Effects")));
    // Two registrations, two questions: the filter is asked once for each class offered.
    EXPECT_EQ(refuser->asked, 2);
    // Refusal has to come before the category is made; otherwise an empty Effects would be left
    // behind and the count would be 1.
    EXPECT_EQ(manager->categoryCount(), 0);
    EXPECT_EQ(manager->getClassDescription(uid(kDelay)), nullptr);
    manager->removeHook(refuser->asUnknown());
    // The same identifier is accepted now, so the earlier refusal left nothing that would make it
    // a duplicate. The count staying at 2 shows that the removed hook is no longer asked.
    EXPECT_TRUE(manager->registerClass(description(kDelay, "Delay", "Effects")));
    EXPECT_EQ(refuser->asked, 2);
}

TEST(PlugInManager, LooksClassesUpByNameUrlAndId)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    manager->registerClass(description(kDelay, "Delay", "Effects", "Analog"));
    manager->registerClass(description(kEcho, "Echo", "Effects"));

    struct Case {
        const char* text;
        const char* found;
    };
    // Two parts are category and name, three put the sub-category between them. Delay lies in
    // Analog and is still found as Effects:Delay, but a sub-category that is given must match:
    // Digital fails for Delay, and Analog fails for Echo, which has none.
    const Case byName[] = {
        {"Effects:Delay", kDelay},
        {"Effects:Analog:Delay", kDelay},
        {"Effects:Digital:Delay", nullptr},
        {"Delay", nullptr},
        {"Effects:Echo", kEcho},
        {"Effects:Analog:Echo", nullptr},
        {"Other:Delay", nullptr},
        {"", nullptr},
    };
    for (const Case& c : byName) {
        IClassDescription* found = manager->getClassDescriptionForName(String(c.text));
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            // Fatal, since the identifier is read through the pointer on the next line. Comparing
            // identifiers and not just non-null catches a look-up that returns the wrong class.
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_TRUE(found->getClassID() == uid(c.found)) << c.text;
        }
    }
    // A class named like its category is found by the name alone.
    manager->registerClass(description(kChorus, "Delay", "Delay"));
    // The table above expected null for this very text. It resolves now because a class exists
    // whose category and name are both Delay.
    ASSERT_NE(manager->getClassDescriptionForName(String("Delay")), nullptr);
    EXPECT_TRUE(manager->getClassDescriptionForName(String("Delay"))->getClassID() == uid(kChorus));

    // The identifier decides and the path behind it is ignored, as /anything shows. Its
    // hexadecimal digits match in either case, whereas the scheme must be lower case. An
    // identifier one digit short and a well-formed one that nobody registered both give null.
    const Case byUrl[] = {
        {"class://{D0D0D0D0-0000-0000-0000-000000000001}/Effects/Delay", kDelay},
        {"class://{d0d0d0d0-0000-0000-0000-000000000002}/anything", kEcho},
        {"Class://{D0D0D0D0-0000-0000-0000-000000000001}/Effects/Delay", nullptr},
        {"class://{D0D0D0D0-0000-0000-0000-00000000000}/Effects/Delay", nullptr},
        {"class://{D0D0D0D0-0000-0000-0000-000000000009}/Effects/Delay", nullptr},
    };
    for (const Case& c : byUrl) {
        AutoPtr<Url> url(new Url(String(c.text)));
        IClassDescription* found = manager->getClassDescriptionForUrl(*url.get());
        // Compares found with expected as yes or no first, so that the identifiers are read only
        // where both sides have one.
        EXPECT_EQ(found != nullptr, c.found != nullptr) << c.text;
        if (found != nullptr && c.found != nullptr) {
            EXPECT_TRUE(found->getClassID() == uid(c.found)) << c.text;
        }
    }

    IClassCategory& unknown = manager->getCategory(String("Unknown"));
    // getCategory returns a reference and so cannot answer null; an unknown name gives a category
    // without classes, and an index past its end gives a description with an empty name.
    EXPECT_EQ(unknown.countClasses(), 0);
    EXPECT_TRUE(unknown.getClass(0).getName().isEmpty());
    // Category names are case-sensitive: Effects has classes by now, effects has none.
    EXPECT_TRUE(manager->getCategory(String("effects")).countClasses() == 0);
}

// The urls a search hands out, as text.
std::vector<std::string> searchUrls(IPlugInManager& registry, const char* start, const char* text)
{
    AutoPtr<Url> startPoint(new Url(String(start)));
    AutoPtr<SearchDescription> search(new SearchDescription(*startPoint.get(), String(text)));
    AutoPtr<ISearcher> searcher(registry.createClassSearcher(search.get()));
    std::vector<std::string> urls;
    // A fatal assertion is not possible in a function with a return value, so the failure is
    // recorded here and the empty list returned below.
    EXPECT_TRUE(searcher);
    if (!searcher)
        return urls;
    AutoPtr<ObjectList> found(static_cast<ObjectList*>(newObjectList()));
    // With ownership on, the list is responsible for the urls the searcher puts into it. They go
    // with the list at the end of this function, which is why texts and not pointers are returned.
    found->setOwnsObjects(true);
    EXPECT_EQ(searcher->find(*found.get(), nullptr), kResultOk);
    for (std::int32_t i = 0; i < found->count(); ++i) {
        // An entry that is no Url is left out, so it shows up as a missing text in the caller's
        // comparison.
        auto* url = dynamic_cast<Url*>(found->at(i));
        if (url == nullptr)
            continue;
        String whole;
        url->getUrl(whole, false);
        urls.push_back(narrow(whole));
    }
    return urls;
}

TEST(PlugInManager, AClassSearchMatchesACategorysNamesVendorsAndSubCategories)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    VersionInfo zeta;
    zeta.name = String("Zeta Pack");
    zeta.vendor = String("Zeta");
    AutoPtr<VersionDescription> zetaVersion(new VersionDescription(zeta));

    // The classes differ in which fields they carry, so that a hit can be traced to one field.
    // Delay has a sub-category and a localized name but no module version, Echo a vendor of its
    // own on top of its module's, Chorus a sub-category and its module's vendor.
    ClassDescription* delay = description(kDelay, "Delay", "Effects", "Analog");
    AutoPtr<PersistentAttributes> delayNames(static_cast<PersistentAttributes*>(newPersistentAttributes()));
    Variant tape;
    const String tapeText("Tape Delay");
    tape.setString(tapeText);
    delayNames->setAttribute("Class:LocalizedName", tape, kAttributeCopy);
    // Attributes and module version are set before registerClass, while the description is still
    // in the test's hands.
    delay->setAttributes(delayNames.get());
    manager->registerClass(delay);

    // Its own vendor names the class in place of its module's.
    ClassDescription* echo = description(kEcho, "Echo", "Effects");
    echo->setModuleVersion(zetaVersion.get());
    AutoPtr<PersistentAttributes> echoVendor(static_cast<PersistentAttributes*>(newPersistentAttributes()));
    Variant acme;
    const String acmeText("Acme");
    acme.setString(acmeText);
    echoVendor->setAttribute("Class:Vendor", acme, kAttributeCopy);
    echo->setAttributes(echoVendor.get());
    manager->registerClass(echo);

    ClassDescription* chorus = description(kChorus, "Chorus", "Effects", "Digital");
    chorus->setModuleVersion(zetaVersion.get());
    manager->registerClass(chorus);
    manager->registerClass(description("{D0D0D0D0-0000-0000-0000-000000000004}", "Delay Piano", "Instruments"));

    const std::string delayUrl = "class://{D0D0D0D0-0000-0000-0000-000000000001}/Effects/Delay";
    const std::string echoUrl = "class://{D0D0D0D0-0000-0000-0000-000000000002}/Effects/Echo";
    const std::string chorusUrl = "class://{D0D0D0D0-0000-0000-0000-000000000003}/Effects/Chorus";
    struct Case {
        const char* start;
        const char* text;
        std::vector<std::string> urls;
    };
    const Case cases[] = {
        {"class:///Effects", "", {delayUrl, echoUrl, chorusUrl}},
        {"class:///Effects", "tape", {delayUrl}},
        {"class:///Effects", "delay", {delayUrl}},
        {"class:///Effects", "ACME", {echoUrl}},
        {"class:///Effects", "zeta", {chorusUrl}},
        {"class:///Effects", "digital", {chorusUrl}},
        {"class:///Effects", "analog", {delayUrl}},
        {"class:///Effects", "echo", {echoUrl}},
        {"class:///Effects", "nothing", {}},
        {"class:///effects", "", {}},
        {"class:///Unknown", "", {}},
        {"class:///Instruments", "piano", {"class://{D0D0D0D0-0000-0000-0000-000000000004}/Instruments/Delay Piano"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchUrls(*manager.get(), c.start, c.text), c.urls) << c.start << " " << c.text;

    IPlugInManager& registry = *manager.get();
    EXPECT_EQ(registry.createClassSearcher(nullptr), nullptr);
    // The searcher outlives the caller's reference to its description.
    AutoPtr<Url> start(new Url(String("class:///Effects")));
    // A plain pointer, so that the test can drop its reference by hand right after the searcher is
    // made. The search for "chorus" below must still work from that description.
    auto* search = new SearchDescription(*start.get(), String("chorus"));
    AutoPtr<ISearcher> searcher(registry.createClassSearcher(search));
    search->release();
    void* asked = nullptr;
    ASSERT_EQ(searcher->queryInterface(kIidSearcher, &asked), kResultOk);
    // A successful query hands out a reference of its own; it is returned at once and the searcher
    // goes on living through its AutoPtr.
    static_cast<ISearcher*>(asked)->release();
    AutoPtr<ObjectList> found(static_cast<ObjectList*>(newObjectList()));
    found->setOwnsObjects(true);
    EXPECT_EQ(searcher->find(*found.get(), nullptr), kResultOk);
    EXPECT_EQ(found->count(), 1);
}

TEST(PlugInManager, FactoriesRegisterUpdateWithOneSignalAndUnregister)
{
    Threads::registerMainThread();
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> factory(new ClassFactory);
    factory->registerClass(info(kDelay, "Delay", "Effects"), &newPlain, nullptr);
    EXPECT_EQ(manager->registerFactory(nullptr), kResultInvalidArgument);
    // Updating needs a factory that is already registered. The same pointer is refused here and
    // accepted further down, after registerFactory.
    EXPECT_EQ(manager->updateFactory(factory.get()), kResultInvalidArgument);
    ASSERT_EQ(manager->registerFactory(factory.get()), kResultOk);
    IClassDescription* delay = manager->getClassDescription(uid(kDelay));
    ASSERT_NE(delay, nullptr);
    EXPECT_STREQ(delay->getCodeType(), "Native");

    // Observation starts after the factory is registered, so the recorded calls come from the
    // updates alone.
    AutoPtr<ChannelRecorder> recorder(new ChannelRecorder);
    ChannelObserver channel("Zyn.PlugIns", recorder->asObserver());
    channel.setObserving(true);
    EXPECT_EQ(manager->updateFactory(factory.get()), kResultOk);
    // Nothing was added to the factory, so the update sends no signal, and the pointer comparison
    // below shows that the description was kept and not rebuilt.
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(manager->getClassDescription(uid(kDelay)), delay);
    // A class added to a factory after its registration becomes known to the manager through
    // updateFactory. Echo goes into a category of its own, so the single expected signal names
    // Filters, and Effects, which did not change, is not mentioned.
    factory->registerClass(info(kEcho, "Echo", "Filters"), &newPlain, nullptr);
    EXPECT_EQ(manager->updateFactory(factory.get()), kResultOk);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"ClassCategoryChanged:Filters"}));
    EXPECT_EQ(manager->getClassDescription(uid(kDelay)), delay);
    ASSERT_NE(manager->getClassDescription(uid(kEcho)), nullptr);
    channel.setObserving(false);

    EXPECT_EQ(manager->unregisterFactory(factory.get()), kResultOk);
    EXPECT_EQ(manager->getClassDescription(uid(kDelay)), nullptr);
    // Echo came in by the update and not by the registration, yet it goes with the factory as
    // well. A second unregister then no longer knows the factory.
    EXPECT_EQ(manager->getClassDescription(uid(kEcho)), nullptr);
    EXPECT_EQ(manager->getCategory(String("Effects")).countClasses(), 0);
    EXPECT_EQ(manager->unregisterFactory(factory.get()), kResultInvalidArgument);
}

TEST(PlugInManager, InstancesAreCreatedAndReleasedThroughTheirClass)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> factory(new ClassFactory);
    factory->registerClass(info(kDelay, "Delay", "Effects"), &newPlain, nullptr);
    manager->registerFactory(factory.get());
    // This class has a description but no factory behind it. It is registered, yet creating an
    // instance gives the same result as for an identifier that is not registered at all.
    manager->registerClass(description(kChorus, "Unlinked", "Effects"));

    void* object = nullptr;
    EXPECT_EQ(manager->createInstance(uid(kEcho), kIidUnknown, &object), kResultClassNotFound);
    EXPECT_EQ(manager->createInstance(uid(kChorus), kIidUnknown, &object), kResultClassNotFound);
    EXPECT_EQ(manager->createInstanceByName(String("Effects:Nothing"), kIidUnknown, &object), kResultClassNotFound);
    ASSERT_EQ(manager->createInstanceByName(String("Effects:Delay"), kIidUnknown, &object), kResultOk);
    auto* instance = static_cast<IUnknown*>(object);
    EXPECT_EQ(gLive, 1);
    // A plain object names its class through the registry's association.
    IClassDescription* found = manager->getClassDescriptionOfInstance(instance);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(narrow(found->getName()), "Delay");

    // Held elsewhere, the object outlives its release through the registry.
    instance->retain();
    // The object was created with one reference and retained to two. This release leaves one, so
    // the object lives on and must still name its class; the plain release after it takes the
    // count to zero.
    manager->releaseInstance(instance);
    EXPECT_EQ(gLive, 1);
    EXPECT_NE(manager->getClassDescriptionOfInstance(instance), nullptr);
    instance->release();
    EXPECT_EQ(gLive, 0);
    // Null is accepted and does nothing the test can see.
    manager->releaseInstance(nullptr);

    void* second = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kDelay), kIidUnknown, &second), kResultOk);
    // Nobody else holds this one, so the release through the manager is the last and gLive drops
    // to 0.
    manager->releaseInstance(static_cast<IUnknown*>(second));
    EXPECT_EQ(gLive, 0);
    manager->unregisterFactory(factory.get());
}

// One object handed out for every class that names it as user data.
IUnknown* sharedPlain(const UID&, void* userData)
{
    // The user data was given as a Plain pointer, so it has to be cast back to exactly that type;
    // a void pointer knows nothing of base classes.
    auto* object = static_cast<Plain*>(userData);
    // Each creation gives its caller a reference, just as a new object would. Without it the first
    // releaseInstance would use up the reference the test itself holds.
    object->retain();
    return object;
}

TEST(PlugInManager, AnInstanceNamesTheClassThatMadeIt)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> factory(new ClassFactory);
    auto* shared = new Plain;
    factory->registerClass(info(kDelay, "Delay", "Effects"), &newPlain, nullptr);
    factory->registerClass(info(kEcho, "Echo", "Effects"), &newPlain, nullptr);
    factory->registerClass(info(kChorus, "Chorus", "Effects"), &sharedPlain, shared);
    manager->registerFactory(factory.get());
    // An object without a known class becomes the text "none", so a missing association fails as a
    // readable comparison and not as a null pointer.
    const auto classOf = [&manager](void* object) {
        IClassDescription* found = manager->getClassDescriptionOfInstance(static_cast<IUnknown*>(object));
        return found != nullptr ? narrow(found->getName()) : std::string("none");
    };

    // Made, released and made again by another class, most likely at the same address.
    for (const char* classID : {kDelay, kEcho, kDelay, kEcho}) {
        void* object = nullptr;
        ASSERT_EQ(manager->createInstance(uid(classID), kIidUnknown, &object), kResultOk);
        // If an association outlived its object, a new object at the same address could be taken
        // for one of the previous class. Alternating Delay and Echo makes such a mix-up visible.
        // Comparing the pointers is enough, as the loop runs over the constants themselves.
        EXPECT_EQ(classOf(object), classID == kDelay ? "Delay" : "Echo");
        manager->releaseInstance(static_cast<IUnknown*>(object));
    }
    // The one left is the shared object; the four made in the loop are gone.
    EXPECT_EQ(gLive, 1);

    // Handed out twice, one object names its class until its last release.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kChorus), kIidUnknown, &first), kResultOk);
    ASSERT_EQ(manager->createInstance(uid(kChorus), kIidUnknown, &second), kResultOk);
    EXPECT_EQ(first, second);
    // The test's own reference and two creations make three. This release leaves two and the next
    // one leaves one, and the class stays known throughout, since the object is still alive.
    manager->releaseInstance(static_cast<IUnknown*>(first));
    EXPECT_EQ(classOf(second), "Chorus");
    manager->releaseInstance(static_cast<IUnknown*>(second));
    EXPECT_EQ(classOf(shared), "Chorus") << "held by the test";
    shared->release();
    EXPECT_EQ(gLive, 0);

    // A class gone and registered again is found as the new one.
    manager->unregisterFactory(factory.get());
    // Asked while the class is gone, so that an answer remembered from here or from before would
    // show in the look-up after the new registration.
    EXPECT_EQ(manager->getClassDescription(uid(kDelay)), nullptr);
    manager->registerClass(description(kDelay, "Again", "Effects"));
    ASSERT_NE(manager->getClassDescription(uid(kDelay)), nullptr);
    EXPECT_EQ(narrow(manager->getClassDescription(uid(kDelay))->getName()), "Again");
}

TEST(PlugInManager, ScriptsCreateDescribeAndIterate)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> factory(new ClassFactory);
    // A local static lives until the program ends, so the classes and objects made from it may
    // refer to it beyond the end of the test.
    static MetaClass scriptable(&Object::metaClass(), &newPlainObject, "Scriptable", nullptr);
    factory->registerClass(info(kDelay, "Delay", "Effects"), scriptable);
    factory->registerClass(info(kEcho, "Echo", "Effects"), scriptable);
    manager->registerFactory(factory.get());

    struct Case {
        const char* method;
        const char* argument;
        bool object;
    };
    // A class can be named by its path or by its identifier as text. Where nothing matches, the
    // call still counts as handled: invokeMethod returns true and the result simply holds no
    // object.
    const Case cases[] = {
        {"getClassDescription", "Effects:Echo", true},
        {"getClassDescription", "{D0D0D0D0-0000-0000-0000-000000000001}", true},
        {"getClassDescription", "", false},
        {"getClassDescription", "Effects:Nothing", false},
        {"createInstance", "Effects:Delay", true},
        {"createInstance", "Nothing", false},
    };
    for (const Case& c : cases) {
        const String text(c.argument);
        Variant argument;
        argument.setString(text);
        Message call(c.method, argument);
        Variant result;
        EXPECT_TRUE(manager->invokeMethod(result, call)) << c.method << " " << c.argument;
        EXPECT_EQ(result.kind() == Variant::kObject, c.object) << c.method << " " << c.argument;
    }

    // A boxed UID names the class too.
    AutoPtr<Boxed::UID> boxed(new Boxed::UID(uid(kEcho)));
    Variant byUid;
    byUid.setObject(boxed.get());
    Message describe("getClassDescription", byUid);
    Variant described;
    ASSERT_TRUE(manager->invokeMethod(described, describe));
    ASSERT_EQ(described.kind(), Variant::kObject);
    auto* copy = dynamic_cast<ClassDescription*>(objectFrom(described.objectValue()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(narrow(copy->getName()), "Echo");
    // The description a script receives carries the class's data but no link.
    EXPECT_EQ(copy->link(), nullptr);

    // An unknown category gives an iterator as well, one that ends at once, so a script needs no
    // special case for it.
    for (const char* category : {"Effects", "Unknown"}) {
        const String text(category);
        Variant argument;
        argument.setString(text);
        Message call("newIterator", argument);
        Variant result;
        ASSERT_TRUE(manager->invokeMethod(result, call));
        ASSERT_EQ(result.kind(), Variant::kObject);
        auto* iterator = dynamic_cast<Iterator*>(objectFrom(result.objectValue()));
        ASSERT_NE(iterator, nullptr);
        std::vector<std::string> names;
        // A null item ends the iteration. The names are expected in the order in which the classes
        // were registered.
        while (Object* item = iterator->next())
            names.push_back(narrow(static_cast<ClassDescription*>(item)->getName()));
        EXPECT_EQ(names, std::string(category) == "Effects" ? (std::vector<std::string>{"Delay", "Echo"})
                                                            : std::vector<std::string>{})
            << category;
    }
    Variant result;
    Message other("colour");
    // False is kept for a method name the manager does not know, in contrast to the known methods
    // above that found nothing.
    EXPECT_FALSE(manager->invokeMethod(result, other));
    manager->unregisterFactory(factory.get());
}

}  // namespace plugin_manager_test
