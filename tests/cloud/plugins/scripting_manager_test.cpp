// The scripting manager over table-driven fake engines: start and stop
// counts, the packages handed over, the order of the engine calls and the
// engine look-ups.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script.h"
#include "cloud/plugins/scripting_manager.h"
#include "fake_script_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scripting_manager_test {

using namespace Zyn;
using fake_engine::EngineRow;
using fake_engine::log;

// Runs the scripting manager against fake engines that write the calls they receive into one
// shared log. A test describes its engines as rows, puts them in a private registry and gives that
// registry to a new manager. Registering a package with the start flag brings the engines up, and
// unregistering with the flag takes them down once the starts are balanced. The log is cleared
// between steps so that a comparison covers the calls of one step.
constexpr const char* kFirst = "{5C000000-0000-0000-0000-000000000001}";
constexpr const char* kSecond = "{5C000000-0000-0000-0000-000000000002}";
constexpr const char* kBroken = "{5C000000-0000-0000-0000-000000000003}";

// A malformed text fails the test but still returns a value, so the test goes on.
UID uid(const char* text)
{
    UID value;
    EXPECT_TRUE(value.fromCString(text));
    return value;
}

// A registry of its own holding the rows' engine classes.
class Engines {
public:
    // The log is emptied last, so a test starts without entries from registration or from an
    // earlier test.
    explicit Engines(const std::vector<EngineRow>& rows) : m_factory(new ClassFactory)
    {
        Threads::registerMainThread();
        fake_engine::addEngines(*m_factory.get(), rows);
        m_registry->registerFactory(m_factory.get());
        log().clear();
    }
    // The factory leaves the registry while both are still held by the members.
    ~Engines() { m_registry->unregisterFactory(m_factory.get()); }
    PlugInManager* registry() { return m_registry.get(); }

private:
    // Declared before the factory, so it is destroyed after it.
    AutoPtr<PlugInManager> m_registry{new PlugInManager};
    AutoPtr<ClassFactory> m_factory;
};

AutoPtr<Script> script(const char* url)
{
    return AutoPtr<Script>(new Script(Url(String(url)), String()));
}

// Comparing rfind at position 0 is a starts-with test. The prefix is cut off, so with "first." the
// entry "first.created" becomes "created"; the order of the log is kept.
std::vector<std::string> callsOf(const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : log()) {
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call.substr(prefix.size()));
    }
    return calls;
}

TEST(ScriptingManager, EnginesStartOnTheFirstStartAndStopOnTheLastStop)
{
    const std::vector<EngineRow> rows = {{kFirst, "first", "fk", "application/x-fake"}};
    Engines engines(rows);
    // Declared after the engines, so the manager goes away before the registry it was given.
    AutoPtr<ScriptingManager> manager(new ScriptingManager(engines.registry()));
    const UID early = uid("{AA000000-0000-0000-0000-000000000001}");
    const UID one = uid("{AA000000-0000-0000-0000-000000000002}");
    const UID two = uid("{AA000000-0000-0000-0000-000000000003}");

    // Recorded only: nothing starts without the flag.
    manager->registerPackage("early", &early, false);
    EXPECT_FALSE(manager->isStarted());
    EXPECT_TRUE(log().empty());

    manager->registerPackage("one", &one, true);
    ASSERT_TRUE(manager->isStarted());
    ASSERT_EQ(manager->engineCount(), 1);
    const std::string earlyText = fake_engine::uidText(early);
    const std::string oneText = fake_engine::uidText(one);
    const std::string twoText = fake_engine::uidText(two);
    // The order is part of the contract: an engine gets its properties and the relay before any
    // package, the package recorded earlier comes before the one that caused the start, and the
    // global object comes last.
    EXPECT_EQ(callsOf("first."),
              (std::vector<std::string>{"created", "initialize", "setProperty:stubsEnabled=1",
                                        "setProperty:stringsEnabled=1", "setRelay", "addPackage:" + earlyText,
                                        "addPackage:" + oneText, "setGlobalObject:Host"}));

    log().clear();
    // The second start raises the count to 2, but the engines are already up, so they are just
    // handed the new package.
    manager->registerPackage("two", &two, true);
    EXPECT_EQ(manager->startCount(), 2);
    EXPECT_EQ(callsOf("first."), (std::vector<std::string>{"addPackage:" + twoText}));

    log().clear();
    // The count falls from 2 to 1, which keeps the engines running and withdraws just this
    // package.
    manager->unregisterPackage(&two, true);
    EXPECT_TRUE(manager->isStarted());
    EXPECT_EQ(manager->engineCount(), 1);
    EXPECT_EQ(callsOf("first."), (std::vector<std::string>{"removePackage:" + twoText}));

    log().clear();
    // The count reaches 0. The departing package is removed first, then garbage is collected, and
    // the package still recorded is withdrawn before the context is released and the engine ends.
    manager->unregisterPackage(&one, true);
    EXPECT_FALSE(manager->isStarted());
    EXPECT_EQ(manager->engineCount(), 0);
    EXPECT_EQ(callsOf("first."),
              (std::vector<std::string>{"removePackage:" + oneText, "collectGarbage:1", "removePackage:" + earlyText,
                                        "context released", "terminate", "released"}));
    // The package list outlives the stop: the next start hands "early" over again.
    log().clear();
    manager->registerPackage("one", &one, true);
    EXPECT_EQ(callsOf("first.addPackage:"), (std::vector<std::string>{earlyText, oneText}));
    manager->unregisterPackage(&one, true);
    // No start was counted for this package, so it leaves without the stop flag.
    manager->unregisterPackage(&early, false);
}

TEST(ScriptingManager, WithoutEngineClassesStartingGivesNoEnginesAndEveryRunFails)
{
    Engines engines({});
    AutoPtr<ScriptingManager> manager(new ScriptingManager(engines.registry()));
    const UID id = uid("{AA000000-0000-0000-0000-000000000004}");
    manager->registerPackage("alone", &id, true);
    // Being started depends on the count, not on having engines: the manager is up here with none.
    EXPECT_TRUE(manager->isStarted());
    EXPECT_EQ(manager->engineCount(), 0);
    AutoPtr<Script> code = script("file:///scripts/main.fk");
    Variant argument;
    // With no engine to ask, each request has its own way of saying no: false, a null pointer, or
    // 0.
    EXPECT_FALSE(manager->runScript(argument, *code.get()));
    EXPECT_EQ(manager->executeScript(*code.get()), nullptr);
    EXPECT_FALSE(manager->canRun(code->getPath()));
    Message request("ask");
    EXPECT_EQ(manager->forwardToEngine(String("application/x-fake"), request), 0);
    manager->unregisterPackage(&id, true);
    EXPECT_FALSE(manager->isStarted());
}

TEST(ScriptingManager, TheFirstEngineOfAnExtensionWinsAndAFailingOneIsSkipped)
{
    // The three rows differ in what they do: "broken" refuses to initialize, "first" starts but
    // fails its runs, and "second" works. The upper-case "FK" is there to test matching without
    // regard to case.
    const std::vector<EngineRow> rows = {
        {kBroken, "broken", "fk", "application/x-fake", false},
        {kFirst, "first", "FK", "application/x-first", true, kResultFailed},
        {kSecond, "second", "fk", "application/x-second"},
    };
    Engines engines(rows);
    AutoPtr<ScriptingManager> manager(new ScriptingManager(engines.registry()));
    const UID id = uid("{AA000000-0000-0000-0000-000000000005}");
    manager->registerPackage("pair", &id, true);
    // Two of the three remain, since one failed start doesn't stop the others.
    ASSERT_EQ(manager->engineCount(), 2);
    // The engine that refused to start went again at once.
    EXPECT_EQ(callsOf("broken."), (std::vector<std::string>{"created", "initialize", "released"}));

    log().clear();
    AutoPtr<Script> code = script("file:///scripts/main.fk");
    Variant argument;
    EXPECT_TRUE(manager->canRun(code->getPath()));
    // The first engine answers, ignoring case, and its failure is the run's.
    EXPECT_FALSE(manager->runScript(argument, *code.get()));
    // The failed run is not tried again on the second engine, although it handles the same
    // extension.
    EXPECT_EQ(callsOf("first."), (std::vector<std::string>{"runScript"}));
    EXPECT_TRUE(callsOf("second.").empty());

    // MIME types are matched exactly.
    Message request("ask");
    // The 7 is the fake engine's own answer passed through; 0 means that no engine has this MIME
    // type.
    EXPECT_EQ(manager->forwardToEngine(String("application/x-second"), request), 7);
    EXPECT_EQ(manager->forwardToEngine(String("application/X-second"), request), 0);
    EXPECT_EQ(callsOf("second."), (std::vector<std::string>{"handleRequest:ask"}));

    log().clear();
    // These calls go to both engines in row order. Neither accepts the temporary, so both are
    // asked and the result is false.
    manager->collectGarbage(false);
    EXPECT_FALSE(manager->releaseTemporary(nullptr));
    manager->engineNotify();
    EXPECT_EQ(log(),
              (std::vector<std::string>{"first.collectGarbage:0", "second.collectGarbage:0", "first.releaseTemporary",
                                        "second.releaseTemporary", "first.engineNotify", "second.engineNotify"}));
    manager->unregisterPackage(&id, true);
}

// The relay passes events to its target only while one is set.
class EventRecorder final : public Unknown, public IEventSink {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    Result reportEvent(const AlertEvent& event) override
    {
        messages.push_back(event.message.view().size());
        // Differs from the kResultOk the manager gives without a target, so the test can tell
        // whose answer came back.
        return kResultFalse;
    }
    std::vector<std::size_t> messages;
};

TEST(ScriptingManager, TheRelayReachesItsTargetOnlyWhileOneIsSet)
{
    AutoPtr<ScriptingManager> manager(new ScriptingManager);
    AlertEvent event(String("boom"), AlertSeverity::error);
    EXPECT_EQ(manager->reportEvent(event), kResultOk);
    EventRecorder recorder;
    manager->setRelayTarget(&recorder);
    EXPECT_EQ(manager->reportEvent(event), kResultFalse);
    // The recorder keeps message lengths, and "boom" has 4 characters.
    EXPECT_EQ(recorder.messages, (std::vector<std::size_t>{4}));
    // The recorder is destroyed before the manager, so the manager must let go of it first.
    manager->setRelayTarget(nullptr);
    EXPECT_EQ(manager->reportEvent(event), kResultOk);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

}  // namespace scripting_manager_test
