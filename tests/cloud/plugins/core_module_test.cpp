// Core class-information bundles: the adapter's classes, attributes and
// instances, the handlers, and a Core module in the registry.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/main_thread.h"
#include "cloud/plugins/core_module.h"
#include "cloud/plugins/plugin_manager.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core_module_test {

using namespace Zyn;
using cloud_test::narrow;
using plugin_fixtures::uid;

// The colon splits the category: "Effects:Dynamics" is described as category "Effects" with
// sub-category "Dynamics". In the last string the leading braced id becomes the attribute
// "Class:ComponentClassID", and the line after it becomes "latency" with the value "64".
const CoreClassRecord kCompressor = {1, "Effects:Dynamics", "Compressor", "{C0C0C0C0-0000-0000-0000-000000000001}",
                                     "{ABCDEF01-2345-6789-ABCD-EF0123456789}latency=64\n"};
// The id is in lower case on purpose, since the tests look it up in upper case. With no colon in
// the category there is no sub-category, and the blanks around "=" must not end up in the value
// "soft".
const CoreClassRecord kGate = {0, "Effects", "Gate", "{c0c0c0c0-0000-0000-0000-0000000000ab}", "knee = soft\n"};
// An id that cannot be parsed does not hide the class: it is still described, with an all-zero
// class ID.
const CoreClassRecord kBroken = {0, "Effects", "Broken", "not a uid", ""};
// The null entry keeps its place in the numbering. The count stays 4, index 1 is refused, and the
// gate is still found at index 2.
const CoreClassRecord* const kClasses[] = {&kCompressor, nullptr, &kGate, &kBroken};
// The "#" line is skipped and blanks around "=" are dropped, so the version reads "2.1". No url is
// given, which must leave that field empty.
const CoreClassInfoBundle kBundle = {4, kClasses, "# the module\nname=Core Dynamics\nversion = 2.1\nvendor=Makers\n"};
// With a count of zero, both the class table and the module text may be null.
const CoreClassInfoBundle kEmpty = {0, nullptr, nullptr};

// Leaves a visible mark in the description, so a test can tell whether the loader consulted its
// handlers.
class Renamer final : public ICoreClassHandler {
public:
    bool describe(ClassInfo& info, const CoreClassRecord&) override
    {
        info.description = String("described");
        return true;
    }
    IUnknown* create(const CoreClassRecord&, const Iid&) override { return nullptr; }
};

TEST(CoreClassFactory, DescribesTheBundlesClasses)
{
    AutoPtr<IClassFactory> empty(CoreCodeLoader::instance().createClassFactory(kEmpty));
    EXPECT_EQ(empty->getNumClasses(), 0);

    AutoPtr<IClassFactory> factory(CoreCodeLoader::instance().createClassFactory(kBundle));
    VersionInfo version;
    factory->getVersion(version);
    EXPECT_EQ(narrow(version.name), "Core Dynamics");
    EXPECT_EQ(narrow(version.version), "2.1");
    EXPECT_EQ(narrow(version.url), "");
    ASSERT_EQ(factory->getNumClasses(), 4);

    struct Case {
        std::int32_t index;
        bool described;
        const char* classID;
        std::uint32_t flags;
        const char* category;
        const char* subCategory;
        const char* name;
    };
    // The rows cover a full record, the null slot, the lower-case id printed back in upper case,
    // the unparsable id, one index past the end (4 of 4) and a negative index.
    const Case cases[] = {
        {0, true, "{C0C0C0C0-0000-0000-0000-000000000001}", 1, "Effects", "Dynamics", "Compressor"},
        {1, false, nullptr, 0, "", "", ""},
        {2, true, "{C0C0C0C0-0000-0000-0000-0000000000AB}", 0, "Effects", "", "Gate"},
        {3, true, "{00000000-0000-0000-0000-000000000000}", 0, "Effects", "", "Broken"},
        {4, false, nullptr, 0, "", "", ""},
        {-1, false, nullptr, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        ClassInfo info;
        EXPECT_EQ(factory->getClassDescription(info, c.index), c.described) << c.index;
        // Refused rows carry a null classID, which must not reach the string comparisons below.
        if (!c.described)
            continue;
        String text;
        info.classID.toString(text);
        EXPECT_EQ(narrow(text), c.classID) << c.index;
        EXPECT_EQ(info.flags, c.flags) << c.index;
        EXPECT_EQ(narrow(info.category), c.category) << c.index;
        EXPECT_EQ(narrow(info.subCategory), c.subCategory) << c.index;
        EXPECT_EQ(narrow(info.name), c.name) << c.index;
    }

    // A handler may complete the description; removing one never added changes nothing.
    Renamer renamer;
    // A second handler of the same type that is never added. Removing it must go by identity and
    // leave the first one registered.
    Renamer stranger;
    // The loader is one shared instance and the handler lives on this test's stack, so it has to
    // be removed before the test returns.
    CoreCodeLoader::instance().addHandler(&renamer);
    CoreCodeLoader::instance().removeHandler(&stranger);
    ClassInfo info;
    ASSERT_TRUE(factory->getClassDescription(info, 0));
    EXPECT_EQ(narrow(info.description), "described");
    CoreCodeLoader::instance().removeHandler(&renamer);
    // The same info object is filled again. Its description must come back empty, so the call may
    // not leave the "described" of the earlier round in place.
    ASSERT_TRUE(factory->getClassDescription(info, 0));
    EXPECT_EQ(narrow(info.description), "");
}

TEST(CoreClassFactory, ClassAttributesAndInstancesByCaseBlindId)
{
    AutoPtr<IClassFactory> factory(CoreCodeLoader::instance().createClassFactory(kBundle));
    AutoPtr<Attributes> compressor(static_cast<Attributes*>(newAttributes()));
    EXPECT_TRUE(
        factory->getClassAttributes(*compressor.get(), uid("{C0C0C0C0-0000-0000-0000-000000000001}"), String()));
    EXPECT_EQ(narrow(compressor->getString("Class:Folder")), "Dynamics");
    EXPECT_EQ(narrow(compressor->getString("Class:ComponentClassID")), "{ABCDEF01-2345-6789-ABCD-EF0123456789}");
    EXPECT_EQ(narrow(compressor->getString("latency")), "64");

    // Found whatever the letter case; no sub-category answers false after setting the rest.
    AutoPtr<Attributes> gate(static_cast<Attributes*>(newAttributes()));
    EXPECT_FALSE(factory->getClassAttributes(*gate.get(), uid("{C0C0C0C0-0000-0000-0000-0000000000AB}"), String()));
    EXPECT_EQ(narrow(gate->getString("knee")), "soft");
    EXPECT_FALSE(gate->contains("Class:Folder"));
    AutoPtr<Attributes> none(static_cast<Attributes*>(newAttributes()));
    // An unknown id also answers false, so the result alone does not tell a missing class from a
    // class without a sub-category.
    EXPECT_FALSE(factory->getClassAttributes(*none.get(), uid("{C0C0C0C0-0000-0000-0000-0000000000FF}"), String()));

    // No handler: a class reference answers for itself and nothing else.
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(uid("{C0C0C0C0-0000-0000-0000-0000000000AB}"), kIidCoreClassReference, &object),
              kResultOk);
    auto* reference = static_cast<ICoreClassReference*>(object);
    // The reference hands out the bundle's own record, compared by address, not a copy of it.
    EXPECT_EQ(reference->getClassRecord(), &kGate);
    UID back;
    EXPECT_TRUE(reference->getClassID(back));
    EXPECT_TRUE(back == uid("{C0C0C0C0-0000-0000-0000-0000000000AB}"));
    reference->release();
    // The pointer still holds the address from the earlier call, so the null check below proves
    // that a failed creation clears it.
    EXPECT_EQ(factory->createInstance(uid("{C0C0C0C0-0000-0000-0000-000000000001}"), kIidClassFactory, &object),
              kResultNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->createInstance(uid("{C0C0C0C0-0000-0000-0000-0000000000FF}"), kIidUnknown, &object),
              kResultNoInterface);
}

TEST(CoreModules, ACoreModuleRegistersAndCreatesThroughTheRegistry)
{
    Threads::registerMainThread();
    AutoPtr<PlugInManager> manager(new PlugInManager);
    Url* url = new Url;
    url->fromPosixPath(CORE_MODULE, kUrlFile);
    EXPECT_TRUE(CoreCodeLoader::instance().isCodeResource(*url));
    auto* module = new CodeModule(url, &CoreCodeLoader::instance());
    // The test gives up its own reference once the module is built. The module goes on using the
    // url, so it has to hold one itself.
    url->release();
    manager->addModule(module);
    ASSERT_TRUE(manager->registerModule(*module));
    EXPECT_STREQ(module->getType(), "Core");
    void* source = nullptr;
    ASSERT_EQ(manager->queryInterface(kIidObjectSource, &source), kResultOk);
    EXPECT_EQ(static_cast<IObjectSource*>(source)->getObject("CoreCodeLoader"),
              static_cast<Object*>(&CoreCodeLoader::instance()));
    EXPECT_EQ(static_cast<IObjectSource*>(source)->getObject("NativeCodeLoader"), nullptr);
    // Balances the reference that queryInterface added. The object source is the manager itself,
    // so releasing the manager gives it back.
    manager->release();
    IClassDescription* compressor = manager->getClassDescription(uid("{C0C0C0C0-0000-0000-0000-000000000001}"));
    ASSERT_NE(compressor, nullptr);
    EXPECT_STREQ(compressor->getCodeType(), "Core");
    EXPECT_EQ(narrow(compressor->getModuleVersion().getVendor()), "Makers");
    Variant folder;
    ASSERT_TRUE(compressor->getClassAttribute(folder, "Class:Folder"));
    EXPECT_EQ(narrow(folder.asString()), "Dynamics");

    void* object = nullptr;
    // Creating an instance is what needs the module's code, so afterwards the module is loaded and
    // counts one instance.
    ASSERT_EQ(manager->createInstance(compressor->getClassID(), kIidCoreClassReference, &object), kResultOk);
    EXPECT_TRUE(module->isLoaded());
    EXPECT_EQ(module->instanceCount(), 1);
    // The object goes back through the manager and not by a plain release, because the module's
    // instance count has to fall with it.
    manager->releaseInstance(static_cast<IUnknown*>(object));
    EXPECT_EQ(module->instanceCount(), 0);
    // Unloading is a step of its own: the module is checked as unloaded after the deferred unload
    // has run, not as soon as its count reaches zero.
    manager->runDeferredUnload();
    EXPECT_FALSE(module->isLoaded());
    // Taking the loader out also takes out its modules and their classes, so neither the module
    // nor the class description is used after this line.
    EXPECT_EQ(manager->removeCodeLoader(&CoreCodeLoader::instance()), kResultOk);
    EXPECT_EQ(manager->getClassDescription(uid("{C0C0C0C0-0000-0000-0000-000000000001}")), nullptr);
    EXPECT_TRUE(manager->modules().empty());
}

}  // namespace core_module_test
