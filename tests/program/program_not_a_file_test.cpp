// A named pipe or a device given to the program or the converter is refused
// at once, with its name and what it is: an open would wait on it forever.
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Runs the program and the converter on paths that are not regular files, and expects exit status
// 1, the path and its kind on standard error, and no output file. A table pairs each path with the
// expected words, and one helper creates the pipes in a fresh folder for each run. The program is
// driven through ProgramSession, while the converter is spawned here and polled, so that a hang
// becomes an empty optional instead of blocking the test.
extern char** environ;

namespace program_not_a_file_test {

namespace fs = std::filesystem;
using test_support::ProgramSession;
using test_support::TempFolder;

struct Not_a_file {
    const char* name;  // made in the test's folder, or an absolute path
    // Follows "It is a " in the message, so the /dev/null entry expects "/dev/null: It is a
    // device".
    const char* what;  // the reason's words
};

// A FIFO of each kind the program opens (MusicXML plain and compressed,
// MIDI, score) and a device.
const Not_a_file kNotFiles[] = {
    {"pipe.xml", "named pipe"},    {"pipe.mxl", "named pipe"}, {"pipe.mid", "named pipe"},
    {"pipe.scrivo", "named pipe"}, {"/dev/null", "device"},
};

// An absolute name is returned as it stands, with nothing created; an empty path means that mkfifo
// failed.
fs::path makeNotAFile(const TempFolder& folder, const Not_a_file& entry)
{
    if (entry.name[0] == '/')
        return entry.name;
    const fs::path path = folder.path() / entry.name;
    return ::mkfifo(path.c_str(), 0600) == 0 ? path : fs::path();
}

// Runs the converter with its standard error in a file; the exit status, or
// nothing when it had not ended within the patience (it is killed then).
std::optional<int> runConverter(const std::vector<std::string>& arguments, const fs::path& errors)
{
    std::vector<char*> argv;
    std::string tool = SCRIVO_CONVERT_TOOL;
    argv.push_back(tool.data());
    // argv holds pointers into tool and these copies, so neither may change or go away before the
    // spawn.
    std::vector<std::string> copies = arguments;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard input reads as empty, so the converter cannot wait on the input of the test run.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number itself, and takes argv[0] as a path without searching
    // PATH.
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return std::nullopt;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs; the call that returns its id also reaps
    // it, so it must not be waited for again.
    const bool ended = test_support::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    // The blocking wait after SIGKILL reaps the child, leaving no zombie behind.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return std::nullopt;
    }
    // Death by a signal stays distinct from the expected 1: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened reads as an empty string.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramNotAFile, RunEndsAtOnceNamingWhatItIs)
{
    for (const bool screenshot : {false, true}) {
        for (const Not_a_file& entry : kNotFiles) {
            SCOPED_TRACE(std::string(entry.name) + (screenshot ? " with --screenshot" : ""));
            TempFolder folder("scrivo-not-a-file");
            const fs::path path = makeNotAFile(folder, entry);
            ASSERT_FALSE(path.empty());
            const fs::path png = folder.path() / "shot.png";
            test_support::ProgramOptions options;
            if (screenshot)
                options.arguments = {"--screenshot", png.string()};
            options.arguments.push_back(path.string());
            options.wait_for_window = false;
            std::string error;
            auto session = ProgramSession::start(options, error);
            ASSERT_TRUE(session) << error;
            const std::optional<int> code = session->waitForExit();
            ASSERT_TRUE(code) << "the run never ended";
            EXPECT_EQ(*code, 1);
            const std::string said = session->errorOutput();
            EXPECT_NE(said.find(path.string() + ": It is a " + entry.what), std::string::npos) << said;
            // Only the pass with --screenshot names this file to the program.
            EXPECT_FALSE(fs::exists(png));
        }
    }
}

TEST(ProgramNotAFile, ConverterEndsAtOnceNamingWhatItIs)
{
    for (const char* output : {"out.scrivo", "out.pdf"}) {
        for (const Not_a_file& entry : kNotFiles) {
            SCOPED_TRACE(std::string(entry.name) + " to " + output);
            TempFolder folder("scrivo-not-a-file");
            const fs::path path = makeNotAFile(folder, entry);
            ASSERT_FALSE(path.empty());
            // The folder outlives the run, so the errors can still be read after the converter
            // ends.
            const fs::path out = folder.path() / output, errors = folder.path() / "errors.txt";
            const std::optional<int> code = runConverter({path.string(), out.string()}, errors);
            ASSERT_TRUE(code) << "the conversion never ended";
            EXPECT_EQ(*code, 1);
            const std::string said = fileText(errors);
            EXPECT_NE(said.find(path.string() + ": It is a " + entry.what), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

}  // namespace program_not_a_file_test
