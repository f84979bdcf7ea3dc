// The run's start-up and shut-down in this process, on a private X server and
// private XDG folders.
#include "app/app_engine.h"
#include "platform/crash_log.h"
#include "platform/module_resources.h"
#include "platform/registry.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/video/video_engine.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/xvfb_server.h"
#include "tests/ui/services/cloud_stub_calls.h"
#include "text/text_convert.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/cloud_library_client.h"
#include "ui/services/ui_update_sounds.h"
#include "util/log.h"

#include "tests/platform/crash_log_test_access.h"
#include "tests/ui-win32/app_control/shell_test_support.h"
#include "tests/ui-win32/application/qelappctl_test_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace shell_test;

// The key the fixture fills before a start and reads back after a shut-down. It is the path that
// registryRoot() reports during a run, with the preferences subkey added.
constexpr char16_t kPreferences[] = u"Software/Scrivo Music/Scrivo 0/Preferences";

// Gives each test a whole private run: folders, registry file, X server and environment. The
// members are destroyed in reverse order, so the DISPLAY override goes before the server it names,
// and the temporary folder goes last.
class ShellRun : public testing::Test {
protected:
    // Everything here has to stand before a test calls startApplicationRun, which takes the
    // display and the stored preferences as it finds them. A failed assertion in this method makes
    // the framework skip the test body.
    void SetUp() override
    {
        std::string error;
        xvfb = test_support::XvfbServer::start(error);
        ASSERT_TRUE(xvfb) << error;
        display = std::make_unique<ScopedEnv>("DISPLAY", xvfb->displayName());
        // A stored volume, so that a shut-down without an engine shows it kept.
        platform::RegistryHive user =
            platform::RegistryHive::fromFile(session.configHome / "Scrivo Music" / "registry", false);
        // The registry holds 32-bit words, so the float travels as its bit pattern and not as a
        // converted number: -12.0f is stored as 0xC1400000. savedVolume() undoes this with the
        // same copy in the other direction.
        float stored = -12.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &stored, sizeof bits);
        user.setDword(kPreferences, u"Volume", bits);
        // Without a mask that lets the threading category through, the shut-down's progress lines
        // would not reach the log that shutDownLines() reads.
        user.setDword(kPreferences, u"AppLogMask", 3);
        ASSERT_TRUE(user.save());
        // The crash log is one instance for the whole process, so entries of an earlier test would
        // otherwise count as this run's.
        platform::CrashLog_test_access::clear();
    }

    // Picks the shut-down's progress out of everything logged, in log order. The search starts and
    // ends at position 0, so a line that only mentions the prefix further on is left out.
    std::vector<ustring> shutDownLines()
    {
        std::vector<ustring> lines;
        for (const auto& entry : platform::CrashLog::instance().entries())
            if (entry.text.rfind(u"Exit: ", 0) == 0)
                lines.push_back(entry.text);
        return lines;
    }

    // Reads the volume from the saved file and not from the live preferences, so it shows what the
    // shut-down really stored. A missing value gives 1000, which no test here expects, and a value
    // that is no 32-bit word gives 0.
    float savedVolume()
    {
        const platform::RegistryHive user =
            platform::RegistryHive::fromFile(session.configHome / "Scrivo Music" / "registry", true);
        const platform::RegistryValue* value = user.value(kPreferences, u"Volume");
        if (value == nullptr)
            return 1000.0f;
        const std::uint32_t bits = platform::registryDword(*value).value_or(0);
        float volume;
        std::memcpy(&volume, &bits, sizeof volume);
        return volume;
    }

    TempFolder temp;
    Session session{temp};
    // Holds the session's variables in this process for as long as the test lives. Child programs
    // get theirs from session.environment() instead.
    std::vector<std::unique_ptr<ScopedEnv>> env = session.applyHere();
    std::unique_ptr<test_support::XvfbServer> xvfb;
    std::unique_ptr<ScopedEnv> display;
    // The video thread, with its windows, ends before the engines go.
    const std::vector<ustring> expectedLines = {u"Exit: closing session handle", u"Exit: closing video thread",
                                                u"Exit: closing MIDI input", u"Exit: closing playback",
                                                u"Exit: closing event handles"};
};

// No audio engine is started here, so the shut-down has no dispatcher to ask for a level and the
// stored -12 has to survive it.
TEST_F(ShellRun, StartsThenShutsDownInOrderWithoutADispatcher)
{
    QelAppCtl app;
    int exitCode = -1;
    // The first element is the program's name; the path argument checked next is the second one.
    ASSERT_TRUE(app.startApplicationRun({"scrivo", "/music/first.scrivo"}, exitCode));
    EXPECT_EQ(app.pathArgument(), u"/music/first.scrivo");
    EXPECT_EQ(app.registryRoot(), u"Software/Scrivo Music/Scrivo 0");
    EXPECT_EQ(app.productName(), u"Scrivo");
    EXPECT_TRUE(app.isWindows8OrLater());
    EXPECT_GT(app.dpiScaleForWindow(kNoWindow), 0.0f);
    EXPECT_EQ(app.recentDocuments().copy().maxEntries(), kRecentDocumentsDuringRun);
    const fs::path userData = session.dataHome / "Scrivo Music" / "Scrivo 0";
    EXPECT_EQ(appPaths().userDataDir, utf8StringToWide(userData.string()));
    EXPECT_TRUE(fs::is_directory(userData / "Logs"));
    EXPECT_TRUE(fs::is_directory(userData / "History"));
    EXPECT_TRUE(holdsInstanceMutex());
    EXPECT_TRUE(fs::exists(session.runtime / "QelAppInfo10-Scrivo-0"));
    EXPECT_FLOAT_EQ(appPreferencesCopy().m_volume, -12.0f);
    // The preference's mask lets the shut-down's progress through.
    EXPECT_TRUE(isLogCategoryEnabled(kLogThreading));
    EXPECT_NE(video::videoEngine(), nullptr);

    // Added before the shut-down because that is when the list is written. The path given at the
    // start does not enter the list by itself: this entry is the only one read back at the end.
    app.recentDocuments().locked()->add(u"/music/recent.scrivo");
    app.shutdownApplication();
    EXPECT_EQ(shutDownLines(), expectedLines);
    EXPECT_EQ(video::videoEngine(), nullptr);
    // The mutex and the info file are the marks of a running first instance. Both have to go in
    // the shut-down itself, as this process lives on and its end cannot release them.
    EXPECT_FALSE(holdsInstanceMutex());
    EXPECT_FALSE(fs::exists(session.runtime / "QelAppInfo10-Scrivo-0"));
    EXPECT_FLOAT_EQ(savedVolume(), -12.0f);
    EXPECT_TRUE(fs::exists(userData / "UI_preferences.tpk"));
    // This process still lives, but a new start is a first instance again:
    // it goes on to the display rather than handing its path over.
    std::map<std::string, std::string> childEnv = session.environment();
    const RunResult next = runProgram(scrivoProgram(), {"/music/next.scrivo"}, childEnv, temp.path());
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_EQ(next.err, "scrivo: cannot open the X display\n");

    // The next run reads the list it saved.
    const platform::RegistryHive user =
        platform::RegistryHive::fromFile(session.configHome / "Scrivo Music" / "registry", true);
    Qel_recent_documents list;
    list.readFromRegistry(user, app.registryRoot());
    // Read into a fresh list from a freshly opened file, so nothing held in memory by the ended
    // run can make this pass.
    EXPECT_EQ(list.entries(), std::vector<std::filesystem::path>{u"/music/recent.scrivo"});
}

// The counterpart of the test above: with a running dispatcher, its master volume replaces the
// stored one.
TEST_F(ShellRun, ShutDownStoresTheDispatchersVolume)
{
    QelAppCtl app;
    int exitCode = -1;
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    App_engine_settings settings;
    settings.data_folder = utf8StringToWide(SCRIVO_RESOURCES_FOLDER);
    // This folder is never created. The engine has to start without it.
    settings.sound_folder = utf8StringToWide((temp.path() / "no-sounds").string());
    settings.metronome_folder = settings.sound_folder;
    ustring error;
    ASSERT_TRUE(startAudioEngine(settings, error)) << toUtf8(error);
    // Taken before the shut-down, since no dispatcher is left to ask afterwards. It must also
    // differ from -12, or the last check could not tell a stored engine level from the untouched
    // preference.
    const float engineVolume = getDispatcher()->masterVolume();
    // The stored -12 dB gives way to the engine's level.
    ASSERT_NE(engineVolume, -12.0f);
    app.shutdownApplication();
    EXPECT_EQ(shutDownLines(), expectedLines);
    EXPECT_EQ(getDispatcher(), nullptr);
    EXPECT_FLOAT_EQ(savedVolume(), engineVolume);
}

TEST_F(ShellRun, EngineStartHandsTuningSensitivityAndSamplePathsToTheDispatcher)
{
    // Makes the null device the default for ALSA, so the engine can open its output on a machine
    // without a sound card. The temporary stream closes at the end of this statement, so the file
    // is complete before the engine starts.
    std::ofstream(session.home / ".asoundrc") << "pcm.!default { type null }\n";
    {
        // Opens the file that SetUp saved and adds two values to it. This has to be saved before
        // the start.
        platform::RegistryHive user =
            platform::RegistryHive::fromFile(session.configHome / "Scrivo Music" / "registry", false);
        for (const auto& [name, value] : {std::pair{u"GlobalTuning", 25.0f}, std::pair{u"STempoSensitivity", 0.5f}}) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            user.setDword(kPreferences, name, bits);
        }
        ASSERT_TRUE(user.save());
    }
    QelAppCtl app;
    int exitCode = -1;
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    QelEngineOpenResult result;
    // The result is not checked; what the test needs is the dispatcher, which is asserted next.
    app.startAudioEngine(0, result);
    Ply_dispatcher* dispatcher = dispatcherInstance();
    ASSERT_NE(dispatcher, nullptr);
    const Ply_link* sampler = dispatcher->findLink(kLinkTypeSampler);
    ASSERT_NE(sampler, nullptr);
    // The requests are carried out on the dispatcher's thread.
    float tuning = 0.0f;
    double high = 0.0;
    // Each poll takes the play lock, because the dispatcher's thread changes these values. Both
    // start at 0, so they can match only once the requests were carried out: the tuning of 25
    // arrives as it is, and a sensitivity of 0.5 shows as an upper strength of 12. If the wait
    // runs out, the checks below report the last values read.
    test_support::waitUntil([&] {
        std::lock_guard lock(dispatcher->playLock());
        tuning = sampler->tuningOffset();
        high = dispatcher->state().strength_out_high;
        return tuning == 25.0f && high == 12.0;
    });
    EXPECT_FLOAT_EQ(tuning, 25.0f);
    EXPECT_DOUBLE_EQ(high, 12.0);

    // New preferences: the running dispatcher takes the new primary folder.
    const ustring moved = utf8StringToWide((temp.path() / "moved-sounds").string());
    // The locked preferences are a temporary that ends with this statement, so the update on the
    // next line does not run while this test holds them.
    lockedAppPreferences()->m_sample_folder = moved;
    app.updateSamplerPaths();
    // Checked without waiting: the new folder must be in the configuration by the time
    // updateSamplerPaths returns. In the list of three library folders it comes last.
    EXPECT_EQ(dispatcher->config().playback.userSoundFolder, moved);
    const std::vector<ustring>& folders = dispatcher->config().playback.libraryFolders;
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[2], moved);
    app.shutdownApplication();
    EXPECT_EQ(getDispatcher(), nullptr);
}

// A second window asking for the engine after the first started it shares
// that start: no second dispatcher, no steps run again on the running one.
TEST_F(ShellRun, SecondEngineStartSharesTheFirstWindowsStart)
{
    std::ofstream(session.home / ".asoundrc") << "pcm.!default { type null }\n";
    QelAppCtl app;
    int exitCode = -1;
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    QelEngineOpenResult first;
    app.startAudioEngine(0, first);
    Ply_dispatcher* dispatcher = dispatcherInstance();
    ASSERT_NE(dispatcher, nullptr);
    // Drops the entries of the first start, so that any engine step found below must come from the
    // second request.
    platform::CrashLog_test_access::clear();

    QelEngineOpenResult second;
    // Preset to the opposite of the expected answer. If the first start gave true, this begins as
    // false, and the comparison passes only when the call really fills in the result.
    second.opened = !first.opened;
    EXPECT_EQ(app.startAudioEngine(0, second), first.opened);
    EXPECT_EQ(second.opened, first.opened);
    EXPECT_EQ(second.message, first.message);
    // Lets any start still under way finish before the log is read; otherwise a repeated step
    // could be logged after the loop had looked.
    app.waitForAudioEngine();
    EXPECT_EQ(dispatcherInstance(), dispatcher);
    for (const auto& entry : platform::CrashLog::instance().entries()) {
        // The first check rejects the text anywhere in an entry, the second only at its beginning.
        EXPECT_EQ(entry.text.find(u"already created"), ustring::npos) << toUtf8(entry.text);
        EXPECT_NE(entry.text.rfind(u"Engine start: ", 0), 0u) << toUtf8(entry.text);
    }
    app.shutdownApplication();
    EXPECT_EQ(getDispatcher(), nullptr);
}

// The run binds the recording stand-in in place of the cloud library: one
// that cannot ask for its idle calls, or one that can.
class ShellCloudLibrary : public ShellRun {
protected:
    explicit ShellCloudLibrary(const char* stub = CLOUD_STUB_LIBRARY) : m_stub(stub) {}
    void SetUp() override
    {
        // The base sets up the session first. The stub must be chosen before a test starts the
        // application, and calls left over from an earlier test are then thrown away.
        ShellRun::SetUp();
        CloudLibraryClient::setLibraryFile(m_stub);
        takeCalls();
    }
    void TearDown() override
    {
        // Runs after a test that left early on a failed assertion too, so the client is stopped
        // here even when no shut-down was reached. The file choice and the recorded calls are then
        // cleared for the next test.
        CloudLibraryClient::stop();
        CloudLibraryClient::setLibraryFile({});
        takeCalls();
        ShellRun::TearDown();
    }
    // Returns the calls recorded since the last take and empties the record. A caller that needs a
    // total has to add up what it gets.
    std::string takeCalls() const { return cloud_stub::takeCalls(m_stub); }
    bool requestIdle(std::int32_t delayMs) const { return cloud_stub::requestIdle(m_stub, delayMs); }
    // Counts matches that do not overlap: "idle;idle;" holds "idle;" twice, while "idleRequest
    // set;" holds none. The search moves on by the length of the call, so the call must not be
    // empty.
    static std::size_t count(const std::string& calls, const std::string& call)
    {
        std::size_t found = 0;
        for (std::size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + call.size()))
            ++found;
        return found;
    }

private:
    // Only the pointer is kept, so the text has to outlive the fixture.
    const char* m_stub;
};

class ShellAskingCloudLibrary : public ShellCloudLibrary {
protected:
    // The inherited helpers work on the file handed over here, so they read from and ask through
    // this stub.
    ShellAskingCloudLibrary() : ShellCloudLibrary(CLOUD_STUB_IDLE_REQUEST_LIBRARY) {}
};

TEST_F(ShellCloudLibrary, StartsWithTheProgramsHandleIdlesOnItsMessageAndStopsAtShutDown)
{
    QelAppCtl app;
    int exitCode = -1;
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    char handle[32];
    // Printed with %p so that it can be compared as text with the handle in the stub's record.
    std::snprintf(handle, sizeof handle, "%p", reinterpret_cast<void*>(platform::hostModuleHandle()));
    const std::string started = takeCalls();
    EXPECT_EQ(started.rfind(
                  std::string("initialize ") + handle + ";setApplicationIdentity SCRIVO null;setObserver observer", 0),
              0u)
        << started;
    // The expected beginning holds two separators. A total of three means the observer call is the
    // last one and the start makes no fourth.
    EXPECT_EQ(count(started, ";"), 3u) << started;
    // The sound check asks the product's feed.
    EXPECT_EQ(soundUpdateSettings().feedAddress, toUtf8(soundsUpdateFeedAddress()));

    // The main loop does not run in this test, so each idle call comes from a message handed over
    // directly.
    app.handleThreadMessage(QelThreadMessage{kMsgCloudLibraryIdle, 0, 0, {}, {}});
    app.handleThreadMessage(QelThreadMessage{kMsgCloudLibraryIdle, 0, 0, {}, {}});
    EXPECT_EQ(takeCalls(), "idle;idle;");

    app.shutdownApplication();
    EXPECT_EQ(shutDownLines(), expectedLines);
    EXPECT_EQ(takeCalls(), "terminate;");
    // Stopped: a late message reaches nothing.
    app.handleThreadMessage(QelThreadMessage{kMsgCloudLibraryIdle, 0, 0, {}, {}});
    EXPECT_EQ(takeCalls(), "");
}

// The timer's first tick is due five seconds after the start, then one
// every tenth of a second: the main loop turns each into an idle call.
TEST_F(ShellCloudLibrary, TheMainLoopIdlesOnTheTimerFromFiveSecondsOn)
{
    QelAppCtl app;
    int exitCode = -1;
    // Taken before the start and so before the timer is armed. Measured times can only come out
    // longer than the timer's own, which keeps the lower limits below valid on a slow machine.
    const auto armed = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    takeCalls();
    std::chrono::steady_clock::duration firstIdle{};
    std::chrono::steady_clock::duration thirdIdle{};
    // Stands in for the window thread while the main loop runs on the test's own thread. It
    // watches the record until three idle calls have come or a minute has passed.
    QelAppCtl_test_access::setWindowThreadBody(app, [&](const Window_thread_request&) -> std::uint32_t {
        std::size_t idles = 0;
        test_support::waitUntil(
            [&] {
                idles += count(takeCalls(), "idle;");
                const auto now = std::chrono::steady_clock::now() - armed;
                // A zero duration means that no idle call was seen yet, so only the first sighting
                // is kept. After a timeout the zero remains and fails the limits below.
                if (idles >= 1 && firstIdle == std::chrono::steady_clock::duration{})
                    firstIdle = now;
                if (idles >= 3)
                    thirdIdle = now;
                return idles >= 3;
            },
            60.0);
        return 0;
    });
    EXPECT_EQ(app.runMainLoop(), 0);
    using std::chrono::milliseconds;
    EXPECT_GE(firstIdle, milliseconds(5000));
    // The first tick at 5000 ms and two more at 100 ms each give 5200.
    EXPECT_GE(thirdIdle, milliseconds(5200));
    app.shutdownApplication();
    EXPECT_EQ(takeCalls(), "terminate;");
}

// A library that asks gets its idle call when it asks, never before five
// seconds after the start, and no tick in between.
TEST_F(ShellAskingCloudLibrary, TheMainLoopIdlesWhenTheLibraryAsksFromFiveSecondsOn)
{
    QelAppCtl app;
    int exitCode = -1;
    const auto armed = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    EXPECT_EQ(count(takeCalls(), "idleRequest set;"), 1u);
    // Asked with no delay and before the main loop runs, so the five-second limit alone decides
    // when the call may come.
    ASSERT_TRUE(requestIdle(0));
    std::chrono::steady_clock::duration firstIdle{};
    std::chrono::steady_clock::duration askedLater{};
    std::chrono::steady_clock::duration secondIdle{};
    std::string calls;
    QelAppCtl_test_access::setWindowThreadBody(app, [&](const Window_thread_request&) -> std::uint32_t {
        // Each take empties the record, so the pieces are joined and the count is made over the
        // whole text. The same text later serves as the failure message.
        const auto idleCount = [&] {
            calls += takeCalls();
            return count(calls, "idle;");
        };
        // Leaving early keeps the times at zero, so the checks after the loop fail instead of the
        // test hanging.
        if (!test_support::waitUntil([&] { return idleCount() >= 1; }, 60.0))
            return 0;
        firstIdle = std::chrono::steady_clock::now() - armed;
        // Taken before the request, so the measured gap includes the full 300 ms.
        askedLater = std::chrono::steady_clock::now() - armed;
        requestIdle(300);
        if (test_support::waitUntil([&] { return idleCount() >= 2; }, 60.0))
            secondIdle = std::chrono::steady_clock::now() - armed;
        return 0;
    });
    EXPECT_EQ(app.runMainLoop(), 0);
    using std::chrono::milliseconds;
    EXPECT_GE(firstIdle, milliseconds(5000)) << calls;
    EXPECT_GE(secondIdle - askedLater, milliseconds(300)) << calls;
    // One idle call for each request: no tick of its own.
    EXPECT_EQ(count(calls, "idle;"), 2u) << calls;
    app.shutdownApplication();
    // The callback is withdrawn before the library is ended, so it has no way left to ask for idle
    // calls while it terminates.
    EXPECT_EQ(takeCalls(), "idleRequest null;terminate;");
}

TEST_F(ShellRun, SecondStartsQueueTheirMessagesAndPathsInOrder)
{
    QelAppCtl app;
    int exitCode = -1;
    ASSERT_TRUE(app.startApplicationRun({"scrivo"}, exitCode));
    // The starts run one after another, each ending with code 0 before the next begins, which
    // fixes the order. The blank argument names no file, so that start asks only for the window to
    // come to the front.
    for (const char* path : {"/music/b.scrivo", "  ", "/music/c.scrivo"})
        ASSERT_EQ(runProgram(scrivoProgram(), {path}, session.environment(), temp.path()).exitCode, 0);
    std::vector<std::uint32_t> messages;
    test_support::waitUntil([&] {
        // Polling turns the hand-offs into thread messages, and the inner loop then empties that
        // queue. Several messages may arrive in one round.
        app.pollHandOffs();
        QelThreadMessage message;
        while (app.takeThreadMessage(message))
            messages.push_back(message.message);
        return messages.size() >= 3;
    });
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{kMsgOpenHandedOffPath, kMsgBringToFront, kMsgOpenHandedOffPath}));
    EXPECT_EQ(app.readHandOffPath(), u"/music/b.scrivo");
    EXPECT_EQ(app.readHandOffPath(), u"/music/c.scrivo");
    // Two paths for three messages: the request to come to the front queues no path, and an empty
    // result marks the end.
    EXPECT_EQ(app.readHandOffPath(), u"");
    app.shutdownApplication();
}

}  // namespace
