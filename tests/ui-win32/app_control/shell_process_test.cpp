// The program itself, run as a process with private XDG folders.
#include "platform/window/window.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/application/qelappctl.h"

#include "tests/ui-win32/app_control/shell_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace shell_test;

// Runs the built program as a child process in private folders and checks its exit code, its
// output, the files it leaves and the messages it hands to a first instance. In the hand-over
// tests the test process plays that first instance: it takes the instance lock, publishes a
// listener and then starts the program. The environment of the child is copied from the session,
// so a test can drop DISPLAY or redirect a folder for one run. The last test starts a real X
// server and closes the program's window through simulated input.
class ShellProcess : public testing::Test {
protected:
    std::map<std::string, std::string> environment() const { return session.environment(); }

    // Polls until at least one message has arrived or the wait gives up, so an empty result means
    // that nothing came in time. Messages found in the same poll are all returned, which lets
    // callers notice a duplicate.
    std::vector<Hand_off_message> receive(Hand_off_listener& listener)
    {
        std::vector<Hand_off_message> got;
        test_support::waitUntil([&] {
            listener.poll([&](Hand_off_message&& m) { got.push_back(std::move(m)); });
            return !got.empty();
        });
        return got;
    }

    // Must stand before session, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the folder outlasts the session.
    TempFolder temp;
    Session session{temp};
};

TEST_F(ShellProcess, SecondStartHandsItsPathToTheFirstAndCreatesNothing)
{
    // Puts the session's environment on the test process as well, so that its lock and socket are
    // where the started programs look for them.
    const auto here = session.applyHere();
    // This test is the first instance.
    ASSERT_TRUE(takeInstanceMutex(u"Scrivo", u"0"));
    ASSERT_TRUE(holdsInstanceMutex());
    auto listener = Hand_off_listener::publish(u"Scrivo", u"0");
    ASSERT_TRUE(listener);

    struct Case {
        std::vector<std::string> args;
        std::uint32_t message;
        const char* path;
    };
    // Text that is blank, even inside quotes, counts as no file and only asks for the window to
    // come forward, yet it is passed on unchanged. The switch is matched exactly: /NSIS and /nsisx
    // are not /nsis, so they go on as absolute paths. Quotes also arrive as typed.
    const Case cases[] = {
        {{"/music/my score.scrivo"}, kMsgOpenHandedOffPath, "/music/my score.scrivo"},
        {{"\"/music/quoted.scrivo\""}, kMsgOpenHandedOffPath, "\"/music/quoted.scrivo\""},
        {{}, kMsgBringToFront, ""},
        {{"   "}, kMsgBringToFront, "   "},
        {{"\" \""}, kMsgBringToFront, "\" \""},
        {{"/NSIS"}, kMsgOpenHandedOffPath, "/NSIS"},
        {{"/nsisx"}, kMsgOpenHandedOffPath, "/nsisx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The program must end by itself with 0 after handing over; no display is needed for that.
        const RunResult run = runProgram(scrivoProgram(), c.args, environment(), temp.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<Hand_off_message> got = receive(*listener);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, c.message);
        EXPECT_EQ(toUtf8(got[0].path), c.path);
    }
    // A relative path names a file of the folder the second start ran in.
    const RunResult relative = runProgram(scrivoProgram(), {"scores/relative.scrivo"}, environment(), temp.path());
    EXPECT_EQ(relative.exitCode, 0) << relative.err;
    const std::vector<Hand_off_message> got = receive(*listener);
    ASSERT_EQ(got.size(), 1u);
    // The file does not exist. The path is put together from the child's working folder and the
    // argument, so the first instance need not know where the second one ran.
    EXPECT_EQ(toUtf8(got[0].path), (temp.path() / "scores" / "relative.scrivo").string());

    // The second instances made no folders, logs or settings.
    EXPECT_FALSE(fs::exists(session.dataHome));
    EXPECT_FALSE(fs::exists(session.configHome));
    // The runs with /NSIS and /nsisx were in this folder, so a definitions file here would mean
    // that one of them had been taken for the switch.
    EXPECT_FALSE(fs::exists(temp.path() / "app_generated.nsh"));
    // The lock is held by the test process itself, so it is given back before another test takes
    // it.
    closeInstanceMutex();
}

TEST_F(ShellProcess, TwoMajorVersionsRunSideBySide)
{
    const auto here = session.applyHere();
    // A first instance of major version 1 holds its own lock and socket.
    ASSERT_TRUE(takeInstanceMutex(u"Scrivo", u"1"));
    auto listener = Hand_off_listener::publish(u"Scrivo", u"1");
    ASSERT_TRUE(listener);
    // Version 0 is then a first instance of its own: it goes on to the display.
    std::map<std::string, std::string> env = environment();
    // Without a display the run stops at a known point. Reaching that point shows that the program
    // did not find a first instance: a hand-over would have ended with 0 before it.
    env.erase("DISPLAY");
    const RunResult run = runProgram(scrivoProgram(), {"/music/a.scrivo"}, env, temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "scrivo: cannot open the X display\n");
    // The run has ended: what it could have sent is waiting already.
    std::vector<Hand_off_message> sent;
    listener->poll([&](Hand_off_message&& m) { sent.push_back(std::move(m)); });
    EXPECT_TRUE(sent.empty());
    // The socket name ends in the major version, and the run of version 0 left the one of version
    // 1 alone.
    EXPECT_TRUE(fs::exists(session.runtime / "QelAppInfo10-Scrivo-1"));
    closeInstanceMutex();
}

TEST_F(ShellProcess, NoDisplayGivesTheMessageAndOneAndReleasesTheLock)
{
    std::map<std::string, std::string> env = environment();
    env.erase("DISPLAY");
    const RunResult run = runProgram(scrivoProgram(), {}, env, temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "scrivo: cannot open the X display\n");
    // The display is opened before any user data is written, so a failed start leaves no folders
    // behind.
    EXPECT_FALSE(fs::exists(session.dataHome));
    // The lock went with the process.
    const auto here = session.applyHere();
    // Taking the same lock here succeeds only if the ended run no longer holds it.
    EXPECT_TRUE(takeInstanceMutex(u"Scrivo", u"0"));
    EXPECT_TRUE(holdsInstanceMutex());
    closeInstanceMutex();
}

TEST_F(ShellProcess, InstallWritesTheDesktopFilesAndEnds)
{
    std::map<std::string, std::string> env = environment();
    const RunResult run = runProgram(scrivoProgram(), {"/install"}, env, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The desktop file names the program by its resolved path, so the expected text is built with
    // links and relative parts removed.
    const std::string program = fs::canonical(scrivoProgram()).string();
    EXPECT_EQ(readFile(session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop"),
              goldenText("install/scrivo-music-scrivo-0.desktop", program));
    EXPECT_EQ(readFile(session.dataHome / "mime" / "packages" / "scrivo-music-scrivo-0.xml"),
              goldenText("install/scrivo-music-scrivo-0.xml"));
    EXPECT_EQ(readFile(session.configHome / "mimeapps.list"), goldenText("install/mimeapps.list"));
    // It says what it changed; a second run finds nothing to change.
    EXPECT_NE(run.out.find("scrivo: default for application/x-scrivo-file-scrivo: scrivo-music-scrivo-0.desktop\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("scrivo: wrote " + (session.configHome / "mimeapps.list").string() + "\n"),
              std::string::npos);
    // Running it again must be harmless: this one line is the whole output, with no file reported
    // as written.
    EXPECT_EQ(runProgram(scrivoProgram(), {"/install"}, env, temp.path()).out,
              "scrivo: the file types were registered already\n");
    // Nothing of a run: no user-data folder, no lock.
    EXPECT_FALSE(fs::exists(session.dataHome / "Scrivo Music"));
    // The install ends before the instance lock is taken, so it can also run beside a program that
    // is already open.
    EXPECT_FALSE(fs::exists(session.runtime / "QelApp-Scrivo-0"));
}

TEST_F(ShellProcess, NsisWritesTheDefinitionsOrNothingAndEndsWithZero)
{
    const RunResult run = runProgram(scrivoProgram(), {"/nsis"}, environment(), temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(temp.path() / "app_generated.nsh"), goldenText("install/app_generated.nsh"));

    // No one may create files in /proc, whatever rights the test has.
    EXPECT_EQ(runProgram(scrivoProgram(), {"/nsis"}, environment(), "/proc").exitCode, 0);
    // XDG folders below a plain file cannot be made.
    const fs::path blocker = temp.path() / "blocker";
    // A path below a regular file cannot be created by any user, root included, so this failure
    // does not depend on the rights of the test.
    std::ofstream(blocker) << "a file";
    std::map<std::string, std::string> env = environment();
    env["XDG_DATA_HOME"] = (blocker / "data").string();
    env["XDG_CONFIG_HOME"] = (blocker / "config").string();
    EXPECT_EQ(runProgram(scrivoProgram(), {"/install"}, env, temp.path()).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(blocker));
    // The changed environment must be obeyed: when its folders fail, the program does not fall
    // back to the session's usual one.
    EXPECT_FALSE(fs::exists(session.dataHome));
}

TEST_F(ShellProcess, RunOnADisplayStartsAndShutsDown)
{
    std::string error;
    auto xvfb = test_support::XvfbServer::start(error);
    ASSERT_TRUE(xvfb) << error;
    std::map<std::string, std::string> env = environment();
    env["DISPLAY"] = xvfb->displayName();
    // Without a file the window holds a new score; closing it ends the run.
    // The engine plays into the null PCM.
    std::ofstream(session.home / ".asoundrc") << "pcm.!default { type null }\n";
    // Output goes to files and not to a pipe, so the checks below can print the program's errors
    // while it is still running or after it has ended.
    Running_program run({}, env, temp.path(), temp.path() / "run.out", temp.path() / "run.err");
    ASSERT_TRUE(run.started());
    std::vector<Top_window> windows;
    // The window must be there before input is sent; its id from this list is what the close below
    // is aimed at.
    ASSERT_TRUE(waitForTitles(xvfb->displayName(), {"Scrivo"}, windows)) << readFile(temp.path() / "run.err");
    // The test has its own connection to the same X server, separate from that of the program.
    auto display = platform::window::Display::open(xvfb->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    auto input = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(input) << error;
    // The score is untouched, so the run is expected to end from this alone, with no further
    // question to answer.
    input->closeBox(windows.front().id);
    EXPECT_EQ(run.waitForExit(kWaitMs), 0) << readFile(temp.path() / "run.err");
    const fs::path userData = session.dataHome / "Scrivo Music" / "Scrivo 0";
    EXPECT_TRUE(fs::is_directory(userData / "History"));
    EXPECT_TRUE(fs::exists(userData / "Logs" / "Scrivo-errors.log"));
    EXPECT_TRUE(fs::exists(userData / "UI_preferences.tpk"));
    EXPECT_TRUE(fs::exists(session.configHome / "Scrivo Music" / "registry"));
    // An ordinary run registers the file types too, not only a start with /install.
    EXPECT_TRUE(fs::exists(session.dataHome / "applications" / "scrivo-music-scrivo-0.desktop"));
    // The hand-over socket is removed in an orderly shutdown, so a later start finds no trace of
    // an instance that has ended.
    EXPECT_FALSE(fs::exists(session.runtime / "QelAppInfo10-Scrivo-0"));
}

}  // namespace
