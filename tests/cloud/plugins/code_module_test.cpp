// Native modules through the "Native" loader, code modules in the registry:
// loading on first use, the deferred unload on the signal handler's clock,
// the forced unload at termination, and objects that outlive their release.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/signal_handler.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/plugin_manager.h"
#include "modules/probe.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace code_module_test {

using namespace Zyn;
using cloud_test::narrow;
using WarningRecorder = cloud_test::MessageRecorder;
using plugin_fixtures::uid;
namespace fs = std::filesystem;

// Time in milliseconds as the signal handler sees it. It stands still until a test sets it, so the
// one-second delay can be checked to the millisecond without waiting.
std::int64_t gNow = 0;
std::int64_t testClock()
{
    return gNow;
}

// The caller owns the Url returned; the tests put it in an AutoPtr.
Url* fileUrl(const char* path)
{
    auto* url = new Url;
    url->fromPosixPath(path, kUrlFile);
    return url;
}

constexpr const char* kEchoId = "{E1E1E1E1-0000-0000-0000-000000000001}";
constexpr const char* kDelayId = "{E1E1E1E1-0000-0000-0000-000000000002}";

// Each test its own call log, the signal handler on a clock of its own.
class CodeModules : public ::testing::Test {
protected:
    void SetUp() override
    {
        Threads::registerMainThread();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process ID and test name in the file name keep test processes that run at the same time
        // out of each other's logs.
        m_log = fs::path(::testing::TempDir()) /
                (std::string("cloud_plugins_") + std::to_string(::getpid()) + "_" + info->name() + ".log");
        fs::remove(m_log);
        setenv(plugin_probe::kLogVariable, m_log.c_str(), 1);
        gNow = 0;
        SignalHandler::instance().setClock(&testClock);
    }
    void TearDown() override
    {
        // The flush comes first, so that messages due on the test's clock go out before that clock
        // is taken away.
        SignalHandler::instance().flush(nullptr);
        SignalHandler::instance().setClock(nullptr);
        unsetenv(plugin_probe::kLogVariable);
        fs::remove(m_log);
    }

    std::vector<std::string> calls() const
    {
        // A log that does not exist gives no lines, which is what the case of the missing file
        // expects after the log was removed.
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Moves the clock and delivers what is due.
    static void at(std::int64_t milliseconds)
    {
        gNow = milliseconds;
        SignalHandler::instance().flush(nullptr);
    }
    // A code module of the file, registered with its classes.
    static CodeModule* addModule(PlugInManager& manager, const char* path)
    {
        // The Url reference ends with this function. The module pointer returned is borrowed: the
        // callers use it while the manager lives and do not release it.
        AutoPtr<Url> url(fileUrl(path));
        auto* module = new CodeModule(url.get());
        manager.addModule(module);
        EXPECT_TRUE(manager.registerModule(*module)) << path;
        return module;
    }

    fs::path m_log;
};

TEST_F(CodeModules, TheNativeLoaderAcceptsSharedLibrariesInAnyCase)
{
    struct Case {
        const char* path;
        bool accepted;
    };
    // Nothing here puts files at these paths, so the answer has to come from the name alone.
    const Case cases[] = {
        {"/plug/echo.so", true},   {"/plug/ECHO.SO", true},   {"/plug/echo.So", true},
        {"/plug/echo.dll", false}, {"/plug/echo.txt", false}, {"/plug/echo", false},
    };
    for (const Case& c : cases) {
        AutoPtr<Url> url(fileUrl(c.path));
        EXPECT_EQ(NativeCodeLoader::instance().isCodeResource(*url.get()), c.accepted) << c.path;
    }
    EXPECT_STREQ(NativeCodeLoader::instance().getCodeResourceType(), "Native");
}

TEST_F(CodeModules, NativeModulesLoadThroughTheirMainAndFactory)
{
    // The expected warning gives the module's path in resolved form, so the path is resolved first
    // to compare the text exactly.
    const std::string refusingPath = fs::canonical(REFUSING_MODULE).string();
    struct Case {
        const char* name;
        const char* path;
        Result result;
        std::vector<std::string> callsWhileLoaded;
        std::vector<std::string> callsAfterRelease;
        std::vector<std::string> warnings;
    };
    // The log is cumulative, so the list after release contains the one before it. "main 1"
    // appears on loading and "main 2" on unloading; the refusing module logs both during the
    // failed attempt, with no factory call between them, and leaves nothing to release.
    const Case cases[] = {
        {"main and factory",
         ECHO_MODULE,
         kResultOk,
         {"echo_module main 1", "echo_module factory"},
         {"echo_module main 1", "echo_module factory", "echo_module main 2"},
         {}},
        {"factory only",
         FACTORY_ONLY_MODULE,
         kResultOk,
         {"factory_only_module factory"},
         {"factory_only_module factory"},
         {}},
        {"refusing main",
         REFUSING_MODULE,
         kResultFailed,
         {"refusing_module main 1", "refusing_module main 2"},
         {"refusing_module main 1", "refusing_module main 2"},
         {"ZynModuleMain failed ", "Could not get Class Factory for " + refusingPath}},
        {"no such file", "/nonexistent/missing.so", kResultFailed, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Starts the case with an empty log, or the calls of the one before would be compared as
        // well.
        fs::remove(m_log);
        WarningRecorder warnings;
        AutoPtr<Url> url(fileUrl(c.path));
        ICodeResource* resource = nullptr;
        EXPECT_EQ(NativeCodeLoader::instance().createCodeResource(resource, *url.get()), c.result) << c.name;
        EXPECT_EQ(resource != nullptr, c.result == kResultOk) << c.name;
        EXPECT_EQ(calls(), c.callsWhileLoaded) << c.name;
        if (resource != nullptr) {
            EXPECT_STREQ(resource->getType(), "Native") << c.name;
            EXPECT_NE(resource->getClassFactory(), nullptr) << c.name;
            resource->release();
        }
        EXPECT_EQ(calls(), c.callsAfterRelease) << c.name;
        EXPECT_EQ(warnings.messages, c.warnings) << c.name;
    }
}

TEST_F(CodeModules, TheLastReleaseUnloadsOneSecondLaterOnTheHandlersClock)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    CodeModule* echo = addModule(*manager.get(), ECHO_MODULE);
    // Registration loads the module to read its classes and unloads it again.
    EXPECT_FALSE(echo->isLoaded());
    EXPECT_EQ(calls(), (std::vector<std::string>{"echo_module main 1", "echo_module factory", "echo_module main 2"}));
    // The description outlasts the unload: class, code type and version can be read while the
    // module itself is not loaded.
    IClassDescription* description = manager->getClassDescription(uid(kEchoId));
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description->getCodeType(), "Native");
    EXPECT_EQ(narrow(description->getModuleVersion().getName()), "echo_module");

    void* object = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
    EXPECT_TRUE(echo->isLoaded());
    EXPECT_EQ(echo->instanceCount(), 1);
    // The count goes to zero at time 0, which makes the unload due at 1000, so at 999 the module
    // must still be there.
    manager->releaseInstance(static_cast<IUnknown*>(object));
    EXPECT_EQ(echo->instanceCount(), 0);
    EXPECT_TRUE(echo->isLoaded());
    at(999);
    EXPECT_TRUE(echo->isLoaded());
    at(1000);
    EXPECT_FALSE(echo->isLoaded());

    // Released at 0 and again at 800 ms: one unload, near 1800 ms.
    gNow = 0;
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
    manager->releaseInstance(static_cast<IUnknown*>(object));
    at(800);
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
    manager->releaseInstance(static_cast<IUnknown*>(object));
    // The release at 0 alone would have led to an unload now. The one at 800 has put it off to
    // 1800, so the module is still loaded here and at 1799.
    at(1000);
    EXPECT_TRUE(echo->isLoaded());
    at(1799);
    EXPECT_TRUE(echo->isLoaded());
    at(1800);
    EXPECT_FALSE(echo->isLoaded());

    // An instance made before the message comes keeps the module loaded.
    gNow = 0;
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
    manager->releaseInstance(static_cast<IUnknown*>(object));
    void* again = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &again), kResultOk);
    // The unload asked for at 0 comes up with one instance alive, so the module stays. The release
    // at 2000 starts a new second, which ends at 3000.
    at(2000);
    EXPECT_TRUE(echo->isLoaded());
    manager->releaseInstance(static_cast<IUnknown*>(again));
    at(3000);
    EXPECT_FALSE(echo->isLoaded());
}

TEST_F(CodeModules, AnObjectHeldElsewhereKeepsItsModuleUntilTerminate)
{
    WarningRecorder warnings;
    AutoPtr<PlugInManager> manager(new PlugInManager);
    CodeModule* echo = addModule(*manager.get(), ECHO_MODULE);
    CodeModule* delay = addModule(*manager.get(), DELAY_MODULE);

    void* object = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
    auto* probe = static_cast<plugin_probe::IProbe*>(object);
    // One reference more than the manager handed out. After releaseInstance the object lives on,
    // and its code lies in the module: an unload would pull that code away from under the answer()
    // call.
    probe->retain();
    manager->releaseInstance(probe);
    at(5000);
    ASSERT_TRUE(echo->isLoaded());
    EXPECT_EQ(probe->answer(), 42);
    // This release ends the object without the manager, so the module still counts one instance;
    // the first of the two warnings at terminate reports it.
    probe->release();
    EXPECT_EQ(calls().back(), "echo_module destroy");

    // Two instances left at the end: one warning naming the file, the count back to zero.
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(manager->createInstance(uid(kDelayId), plugin_probe::kIidProbe, &first), kResultOk);
    ASSERT_EQ(manager->createInstance(uid(kDelayId), plugin_probe::kIidProbe, &second), kResultOk);
    // The first pair goes back through the manager and is counted down. The second pair is
    // released directly, which drops the references but leaves the count at 2.
    manager->releaseInstance(static_cast<IUnknown*>(first));
    manager->releaseInstance(static_cast<IUnknown*>(second));
    ASSERT_EQ(manager->createInstance(uid(kDelayId), plugin_probe::kIidProbe, &first), kResultOk);
    ASSERT_EQ(manager->createInstance(uid(kDelayId), plugin_probe::kIidProbe, &second), kResultOk);
    static_cast<IUnknown*>(first)->release();
    static_cast<IUnknown*>(second)->release();
    warnings.messages.clear();
    // terminate unloads whatever the count says. The warnings come in the order the modules were
    // added and give the count left; a second call has nothing to force and is silent.
    manager->terminate();
    EXPECT_EQ(warnings.messages, (std::vector<std::string>{"Forcing unload of echo_module.so, 1 instances left",
                                                           "Forcing unload of delay_module.so, 2 instances left"}));
    EXPECT_FALSE(echo->isLoaded());
    EXPECT_FALSE(delay->isLoaded());
    EXPECT_EQ(delay->instanceCount(), 0);
    warnings.messages.clear();
    manager->terminate();
    EXPECT_TRUE(warnings.messages.empty());
}

TEST_F(CodeModules, AModuleThatDoesNotLoadHasNoClassesToCreate)
{
    WarningRecorder warnings;
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<Url> missing(fileUrl("/nonexistent/missing.so"));
    AutoPtr<CodeModule> module(new CodeModule(missing.get()));
    EXPECT_EQ(module->getClassFactory(), nullptr);
    EXPECT_FALSE(manager->registerModule(*module.get()));

    // A class whose module file went away: kResultClassNotFound.
    auto* description = new ClassDescription;
    description->setClassID(uid("{E1E1E1E1-0000-0000-0000-0000000000FF}"));
    description->setName(String("Gone"));
    description->setCategory(String("Effects"));
    // The link leads to a module whose file cannot be loaded. Registering the class succeeds all
    // the same, and the failure shows at createInstance.
    description->setLink(module.get());
    ASSERT_TRUE(manager->registerClass(description));
    void* object = nullptr;
    EXPECT_EQ(manager->createInstance(description->getClassID(), kIidUnknown, &object), kResultClassNotFound);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(manager->removeCodeLoader(nullptr), kResultInvalidArgument);
    EXPECT_EQ(manager->removeCodeLoader(&NativeCodeLoader::instance()), kResultOk);
    // Removing the loader also takes this class out of the registry. The ID is spelled out again,
    // so the description, which may be gone by now, is not touched.
    EXPECT_EQ(manager->getClassDescription(uid("{E1E1E1E1-0000-0000-0000-0000000000FF}")), nullptr);
}

// Records the code resources it is told about.
class ResourceHook final : public Object, public ICodeResourceHook {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidCodeResourceHook) {
            retain();
            *object = static_cast<ICodeResourceHook*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    // Both bases have retain and release. These overrides send calls through either one to the
    // single count in Object.
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    void onCodeResourceLoaded(ICodeResource* resource) override
    {
        heard.push_back(std::string("loaded ") + resource->getType());
    }
    void onCodeResourceUnloading(ICodeResource* resource) override
    {
        heard.push_back(std::string("unloading ") + resource->getType());
    }
    std::vector<std::string> heard;
};

TEST_F(CodeModules, HooksHearOfLoadsAndADestroyedRegistryLeavesNoDeferredUnload)
{
    // Declared outside the inner block, so that the list of what was heard can still be read after
    // the manager is gone.
    AutoPtr<ResourceHook> hook(new ResourceHook);
    {
        AutoPtr<PlugInManager> manager(new PlugInManager);
        manager->addHook(hook->asUnknown());
        CodeModule* echo = addModule(*manager.get(), ECHO_MODULE);
        EXPECT_EQ(hook->heard, (std::vector<std::string>{"loaded Native", "unloading Native"}));
        void* object = nullptr;
        ASSERT_EQ(manager->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
        manager->releaseInstance(static_cast<IUnknown*>(object));
        EXPECT_TRUE(echo->isLoaded());
        // The hook leaves while the module is still loaded, so an unload at the manager's end is
        // not heard. That leaves three entries: loaded, unloading, loaded.
        manager->removeHook(hook->asUnknown());
    }
    // The registry went with its "deferUnload" still queued: nothing is delivered to it.
    EXPECT_EQ(SignalHandler::instance().queuedCount(), 0);
    // Well past 1000, when the deferred unload would have been due. A message left in the queue
    // would now go to a destroyed manager.
    at(5000);
    EXPECT_EQ(hook->heard.size(), 3u);
}

}  // namespace code_module_test
