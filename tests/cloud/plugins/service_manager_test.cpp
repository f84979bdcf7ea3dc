// The service manager: order by priority and name, stop in reverse, the
// enabled flags in the "Services" settings, getService, failures and events.
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/class_registrations.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/service_manager.h"
#include "cloud/system/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace service_manager_test {

using namespace Zyn;
namespace fs = std::filesystem;

// Runs the service manager over components built from table rows and registered in the
// process-wide registry. Components note their starts and stops in one shared list, while a
// recorder collects the messages broadcast along the way, so order and wording can be checked
// separately. The fixture moves HOME to a temporary folder for the settings and puts it back
// afterwards. A test registers its services first, then starts the manager and shuts it down
// before it ends.
std::vector<std::string>* gCalls = nullptr;

struct ServiceEntry {
    const char* classID;
    const char* name;
    const char* category;
    double priority;  // below 0: no attribute
    // What the component returns from initialize, so a row can play a service that fails to start.
    Result answer;
};

class Component final : public Unknown, public IComponent {
public:
    explicit Component(const ServiceEntry& entry) : m_entry(entry) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        // A null target is passed on to the base class instead of being written to.
        if (object != nullptr && iid == kIidComponent) {
            retain();
            *object = static_cast<IComponent*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    // The start is noted before the answer is given, so a failing service also leaves an entry.
    Result initialize(IUnknown*) override
    {
        gCalls->push_back(std::string("start ") + m_entry.name);
        return m_entry.answer;
    }
    void terminate() override { gCalls->push_back(std::string("stop ") + m_entry.name); }
    bool canTerminate() override { return true; }

private:
    // A reference, not a copy: the row must stay at its address for as long as the component
    // lives.
    const ServiceEntry& m_entry;
};

// The second argument is the pointer given at registration, here the service's table row. The new
// component's reference goes to the caller.
IUnknown* makeComponent(const UID&, void* entry)
{
    return static_cast<IComponent*>(new Component(*static_cast<const ServiceEntry*>(entry)));
}

// Listens from construction to destruction, so a test declares it just before the startup it wants
// to observe.
class EventRecorder final : public IEventSink {
public:
    EventRecorder() { getLogEventBroadcaster()->addListener(this); }
    ~EventRecorder() { getLogEventBroadcaster()->removeListener(this); }
    Result queryInterface(const Iid&, void** object) override
    {
        *object = nullptr;
        return kResultNoInterface;
    }
    // The recorder lives on the stack and its scope decides its lifetime, so references are
    // answered but not counted.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    Result reportEvent(const AlertEvent& event) override
    {
        CString text;
        text.append(event.message);
        messages.push_back(text.chars());
        return kResultOk;
    }
    std::vector<std::string> messages;
};

// A home of its own for the settings, the services in the registry.
class Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        // Must be set before a component runs, because components write through the pointer
        // without checking it.
        gCalls = &calls;
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/services-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root + "/home/.config");
        // Copied into a string first, since setenv may invalidate the pointer getenv returned.
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        setenv("HOME", (root + "/home").c_str(), 1);
    }
    void TearDown() override
    {
        // The manager goes first, while the classes are still registered and the call list can
        // still be written to.
        manager->release();
        // Null when the test registered no services.
        if (factory != nullptr) {
            PlugInManager::instance().unregisterFactory(factory);
            factory->release();
        }
        setenv("HOME", savedHome.c_str(), 1);
        fs::remove_all(root);
        gCalls = nullptr;
    }
    void registerServices(const std::vector<ServiceEntry>& list)
    {
        // The rows are copied into the fixture before their addresses are taken: the list passed
        // in is a temporary, and components refer to their rows later. The vector must not change
        // after this.
        entries = list;
        factory = new ClassFactory;
        for (const ServiceEntry& entry : entries) {
            ClassInfo info;
            // An ASSERT ends just this helper; the calling test carries on with its next line.
            ASSERT_TRUE(info.classID.fromCString(entry.classID));
            info.name = String(entry.name);
            info.category = String(entry.category);
            // The registration takes a plain void pointer, hence the cast; makeComponent turns it
            // back into a const row.
            factory->registerClass(info, &makeComponent, const_cast<ServiceEntry*>(&entry));
            if (entry.priority >= 0) {
                auto* attributes = new PersistentAttributes;
                Variant priority;
                priority.setFloat(entry.priority);
                attributes->setAttribute("servicePriority", priority, 0);
                // The attributes are attached to the entry stored in the factory, so the class has
                // to be registered before it can be found.
                factory->findClass(info.classID)->attributes = attributes;
            }
        }
        ASSERT_EQ(PlugInManager::instance().registerFactory(factory), kResultOk);
    }
    // Reads the names in the manager's own order, which is how the tests see the sorting.
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (std::int32_t i = 0; i < manager->countServices(); ++i) {
            CString text;
            text.append(manager->getServiceDescription(i)->getName());
            result.push_back(text.chars());
        }
        return result;
    }

    std::string root;
    std::string savedHome;
    std::vector<std::string> calls;
    std::vector<ServiceEntry> entries;
    ClassFactory* factory = nullptr;
    ServiceManager* manager = new ServiceManager;
};

TEST_F(Services, StartByPriorityThenNameAndStopInReverse)
{
    registerServices({
        {"{5E000000-0000-0000-0000-000000000001}", "Late", "ProgramService", 10, kResultOk},
        {"{5E000000-0000-0000-0000-000000000002}", "Early", "ProgramService", 5.7, kResultOk},
        {"{5E000000-0000-0000-0000-000000000003}", "Zeta", "FrameworkService", -1, kResultOk},
        {"{5E000000-0000-0000-0000-000000000004}", "Alpha", "UserService", -1, kResultOk},
    });
    EventRecorder events;
    manager->startup();
    // Lower priorities come first, 5.7 before 10. The two services without the attribute follow,
    // sorted by name.
    EXPECT_EQ(names(), (std::vector<std::string>{"Early", "Late", "Alpha", "Zeta"}));
    manager->shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"start Early", "start Late", "start Alpha", "start Zeta", "stop Zeta",
                                               "stop Alpha", "stop Late", "stop Early"}));
    // Zeta starts too, but as a FrameworkService it is not announced.
    EXPECT_EQ(events.messages,
              (std::vector<std::string>{"Starting Early...", "Starting Late...", "Starting Alpha..."}));
    // Four services have the indexes 0 to 3, so 4 gives null.
    EXPECT_EQ(manager->getServiceDescription(4), nullptr);
}

TEST_F(Services, EnabledFlagsComeFromAndGoToTheServicesSettings)
{
    registerServices({
        {"{5E000000-0000-0000-0000-000000000011}", "Helper", "UserService", -1, kResultOk},
        {"{5E000000-0000-0000-0000-000000000012}", "Other", "UserService", -1, kResultOk},
        {"{5E000000-0000-0000-0000-000000000013}", "Program", "ProgramService", -1, kResultOk},
    });
    Variant off;
    off.setInt64(0);
    // Stored before startup, which reads the flag and leaves Helper out of the calls below.
    manager->settings().getAttributes(String("{5E000000-0000-0000-0000-000000000011}")).setAttribute("enabled", off, 0);
    // This identifier belongs to none of the three registered services.
    manager->settings().getAttributes(String("{5E000000-0000-0000-0000-0000000000FF}"));
    manager->startup();
    EXPECT_EQ(calls, (std::vector<std::string>{"start Other", "start Program"}));
    // A disabled service is still listed; by name Helper is 0, Other 1 and Program 2.
    IServiceDescription* helper = manager->getServiceDescription(0);
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(helper->isEnabled());
    EXPECT_EQ(manager->setServiceEnabled(helper, true), kResultOk);
    // A ProgramService can't be switched off, which is a different failure from passing no service
    // at all.
    EXPECT_EQ(manager->setServiceEnabled(manager->getServiceDescription(2), false), kResultFailed);
    EXPECT_EQ(manager->setServiceEnabled(nullptr, true), kResultInvalidArgument);
    EXPECT_EQ(manager->settings().sections().size(), 3u);
    // The auto-save message on the settings channel writes the states.
    static const SignalSource settingsChannel("Zyn.Settings");
    auto* autoSave = new Message("AutoSaveSettings");
    Subject::signal(settingsChannel, autoSave);
    // Drops the test's own reference once the signal has been sent.
    autoSave->release();
    // Saving brings the sections from 3 down to 2, and shutting down keeps it at 2.
    EXPECT_EQ(manager->settings().sections().size(), 2u);
    manager->shutdown();
    Settings& settings = manager->settings();
    ASSERT_EQ(settings.sections().size(), 2u);
    Attributes& written = settings.getAttributes(String("{5E000000-0000-0000-0000-000000000011}"));
    Variant enabled;
    ASSERT_TRUE(written.getAttribute(enabled, "enabled"));
    // The 1 comes from setServiceEnabled and has replaced the 0 stored at the beginning.
    EXPECT_EQ(enabled.intValue(), 1);
    Variant name;
    ASSERT_TRUE(written.getAttribute(name, "friendlyName"));
    CString text;
    text.append(name.asString());
    EXPECT_STREQ(text.chars(), "Helper");
}

TEST_F(Services, GetServiceWithTheZeroIdAndFailuresThatStayQuiet)
{
    registerServices({
        {"{5E000000-0000-0000-0000-000000000021}", "Broken", "FrameworkService", 1, kResultFailed},
        {"{5E000000-0000-0000-0000-000000000022}", "Failing", "ProgramService", 2, kResultFailed},
        {"{5E000000-0000-0000-0000-000000000023}", "Working", "ProgramService", 3, kResultOk},
    });
    EventRecorder events;
    manager->startup();
    // Broken fails as well, but as a FrameworkService it produces neither the starting nor the
    // failure message.
    EXPECT_EQ(events.messages,
              (std::vector<std::string>{"Starting Failing...", "Failing failed!", "Starting Working..."}));
    void* object = nullptr;
    // The zero identifier asks for any service with the interface. Both earlier ones failed to
    // start, so Working at index 2 answers.
    ASSERT_EQ(manager->getService(UID(), kIidComponent, &object), kResultOk);
    EXPECT_EQ(object, manager->getServiceDescription(2)->getInstance());
    UID failing;
    failing.fromCString("{5E000000-0000-0000-0000-000000000022}");
    // A service that failed to start counts as not found, and the pointer left from the previous
    // call is reset to null.
    EXPECT_EQ(manager->getService(failing, kIidComponent, &object), kResultClassNotFound);
    EXPECT_EQ(object, nullptr);
    // A failed service is stopped right after its own start, before the next one begins. Working
    // has no stop entry because shutdown comes later.
    EXPECT_EQ(calls, (std::vector<std::string>{"start Broken", "stop Broken", "start Failing", "stop Failing",
                                               "start Working"}));
    manager->shutdown();
}

}  // namespace service_manager_test
