/*
 * Checks platform::Child_process by starting small shell scripts and looking at what they leave
 * behind. The fixture gives each test a folder; script() puts a program there, run() starts it and
 * waits for its exit code, and record() reads the file the program wrote. The tests cover
 * arguments, exit codes, failed starts, what a child inherits, and a child that outlives its
 * object. Those that need a start to fail or a child left running call start() themselves.
 */
#include "platform/processes.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ChildProcess : public testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test's name keep parallel runs apart. A pid can come round again, so
        // leftovers under the same name are removed before the folder is made.
        m_dir = fs::temp_directory_path() / ("scrivo-processes-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // A script that writes what it saw into "record" once it is done.
    fs::path script(const std::string& name, const std::string& body)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // The system starts a script by its first line only if the file is executable.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    std::string record() const
    {
        std::ifstream in(m_dir / "record", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Gives -1 when the program did not start; the failed expectation has marked the test by then.
    int run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder = {})
    {
        int error = 0;
        auto child = platform::Child_process::start(program.string(), arguments, folder, error);
        EXPECT_NE(child, nullptr) << error;
        if (child == nullptr)
            return -1;
        int exitCode = -1;
        EXPECT_TRUE(child->waitForExit(30000, exitCode));
        return exitCode;
    }

    fs::path m_dir;
};

TEST_F(ChildProcess, ArgumentsArriveAsGivenWithoutAShell)
{
    // The script puts a bar after each argument, so an empty one still shows, as two bars in a
    // row. It writes to a temporary name and renames it, so "record" appears complete or not at
    // all.
    const fs::path program = script("args", "for a in \"$@\"; do printf '%s|' \"$a\"; done > \"$0.tmp\"\n"
                                            "mv \"$0.tmp\" \"$(dirname \"$0\")/record\"");
    // Each of these would change on its way through a shell or is easily lost: the touch would
    // create "pwned", the star would become file names, and the empty string would vanish.
    const std::vector<std::string> arguments = {
        "two words", ";", "$(touch " + (m_dir / "pwned").string() + ")", "`id`", "'q'", "\"", "", "*", "a\nb", "-x",
    };
    EXPECT_EQ(run(program, arguments), 0);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += argument + "|";
    EXPECT_EQ(record(), expected);
    EXPECT_FALSE(fs::exists(m_dir / "pwned"));
}

TEST_F(ChildProcess, ExitStatusAndSignalsComeBack)
{
    EXPECT_EQ(run(script("three", "exit 3"), {}), 3);
    EXPECT_EQ(run(script("zero", "exit 0"), {}), 0);
    // Death by a signal comes back in the shell's manner, as 128 plus its number: 143 for SIGTERM,
    // which is 15.
    EXPECT_EQ(run(script("killed", "kill -TERM $$"), {}), 128 + SIGTERM);
}

TEST_F(ChildProcess, MissingProgramIsAnError)
{
    // Once as a path and once as a bare name; both must fail in start() itself and not as an exit
    // code of a child.
    for (const std::string& program : {(m_dir / "absent").string(), std::string("scrivo-no-such-program")}) {
        int error = 0;
        EXPECT_EQ(platform::Child_process::start(program, {}, {}, error), nullptr) << program;
        EXPECT_EQ(error, ENOENT) << program;
    }
    int error = 0;
    // Here the program exists and its working folder does not, which gives the same error.
    EXPECT_EQ(platform::Child_process::start(script("ok", "exit 0").string(), {}, m_dir / "no-folder", error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

TEST_F(ChildProcess, ChildGetsItsFolderQuietInputAndNoOtherDescriptor)
{
    // A descriptor without close-on-exec, as a lock file or socket might be.
    const int open = ::open((m_dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(open, 0);
    // dup2 leaves close-on-exec off on the copy, so an ordinary child would inherit it. The fixed
    // number 50 is what the script looks for.
    ASSERT_EQ(dup2(open, 50), 50);
    const fs::path program = script("env", "{ pwd; cat; [ -e /proc/$$/fd/50 ] && echo leaked; } > \"$0.tmp\"\n"
                                           "mv \"$0.tmp\" \"$(dirname \"$0\")/record\"");
    const fs::path work = m_dir / "work folder";
    fs::create_directories(work);
    EXPECT_EQ(run(program, {}, work), 0);
    // One line and no more: cat ended without output, so standard input was empty, and "leaked"
    // was not printed, so descriptor 50 was closed.
    EXPECT_EQ(record(), work.string() + "\n");
    ::close(50);
    ::close(open);
}

TEST_F(ChildProcess, TimedWaitReturnsAndARunningChildIsReapedLater)
{
    int error = 0;
    auto child = platform::Child_process::start("sleep", {"0.3"}, {}, error);
    ASSERT_NE(child, nullptr) << error;
    // A value that no exit gives, to show that a wait that runs out leaves the variable alone.
    int exitCode = -7;
    EXPECT_FALSE(child->waitForExit(0, exitCode));
    EXPECT_EQ(exitCode, -7);
    const pid_t pid = pid_t(child->pid());
    // Destroys the object while sleep still runs; its pid was saved because the end of the child
    // has to be watched from outside.
    child.reset();
    // Once reaped, the pid names no process (not even a zombie).
    EXPECT_TRUE(test_support::waitUntil([&] { return ::kill(pid, 0) != 0; }));
    // Asked once more so that errno comes from this call and not from something the wait did in
    // between.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
