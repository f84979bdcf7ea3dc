/*
 * Runs real shell scripts and file commands through QelAppCtl in a temporary program folder. SetUp
 * points the shared programDir at that folder and writes the scripts; TearDown restores the old
 * value. The scripts leave their arguments in a file that the tests read back, so quoting is
 * judged by what a program receives. Failures are judged by the returned error text or, for
 * runCommandLine, by the crash log.
 */
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/application/qelappctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// A program folder under a fresh temporary folder, made the run's
// programDir for the test's lifetime.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-commands-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // appPaths() is shared by the whole process; without the saved value, later tests would
        // look for programs in a deleted folder.
        savedProgramDir = appPaths().programDir;
        appPaths().programDir = utf8StringToWide(root.string());
        // Writes each argument and a zero byte to "args" in its current
        // folder, then exits with the code its name asks for.
        script("echo-args", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > args\nexit 0\n");
        script("exit-3", "printf '' > args\nexit 3\n");
        script("exit-minus-1", "exit 255\n");
    }
    void TearDown() override
    {
        appPaths().programDir = savedProgramDir;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void script(const std::string& name, const std::string& body)
    {
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is started.
        std::ofstream(root / name) << "#!/bin/sh\n" << body;
        fs::permissions(root / name, fs::perms::owner_all);
    }
    // Splits at the zero bytes, which no argument can contain, so blanks, quotes and empty
    // arguments stay distinct. The bytes a, 0, 0 give "a" and an empty string.
    std::vector<std::string> receivedArguments() const
    {
        std::ifstream in(root / "args", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::vector<std::string> out;
        std::string piece;
        for (char c : bytes.str()) {
            if (c == 0) {
                out.push_back(piece);
                piece.clear();
            } else
                piece += c;
        }
        return out;
    }
    ustring wide(const fs::path& path) const { return utf8StringToWide(path.string()); }
    // Compares only the start of each entry, so text that follows the expected part doesn't
    // matter.
    static bool logged(const std::u16string& start)
    {
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            if (entry.text.rfind(start, 0) == 0)
                return true;
        return false;
    }

    fs::path root;
    ustring savedProgramDir;
    QelAppCtl app;
};

TEST_F(CommandsTest, ArgumentsArriveIntactInTheProgramFolder)
{
    const std::vector<std::vector<ustring>> cases = {
        {},
        {u"plain"},
        {u"with blank", u"a \"quote\"", u"x; rm -rf /", u"$(x)", u"`id`", u"*", u"a|b>c", u"", u"\u00e9t\u00e9"},
    };
    for (const std::vector<ustring>& arguments : cases) {
        // Removes the previous run's file, so that old arguments can't pass for new ones.
        fs::remove(root / "args");
        EXPECT_TRUE(app.runCommandLine(u"echo-args", arguments));
        std::vector<std::string> expected;
        for (const ustring& argument : arguments)
            expected.push_back(toUtf8(argument));
        EXPECT_EQ(receivedArguments(), expected);

        fs::remove(root / "args");
        ustring error = u"unchanged";
        // The elevated call gets the full path, while runCommandLine finds the bare name in
        // programDir. On success it must leave error alone.
        EXPECT_TRUE(app.runElevatedCommand(wide(root / "echo-args"), arguments, error));
        EXPECT_EQ(receivedArguments(), expected);
        EXPECT_EQ(error, u"unchanged");
    }
    // Nothing the arguments named ran or was made.
    EXPECT_FALSE(fs::exists(root / "c"));
}

TEST_F(CommandsTest, ExitCodesAndFailures)
{
    // Any exit code is a run that ended.
    EXPECT_TRUE(app.runCommandLine(u"exit-3", {}));
    ustring error;
    EXPECT_FALSE(app.runElevatedCommand(wide(root / "exit-3"), {}, error));
    EXPECT_EQ(error, u"The elevated command exited with error code 3.");
    // An exit code is one byte, and 255 is reported as its signed value, -1.
    EXPECT_FALSE(app.runElevatedCommand(wide(root / "exit-minus-1"), {u"a"}, error));
    EXPECT_EQ(error, u"The elevated command exited with error code -1.");

    // Emptied first, so that an entry from an earlier run can't satisfy the search below.
    platform::CrashLog_test_access::clear();
    EXPECT_FALSE(app.runCommandLine(u"missing", {u"a b"}));
    // The program is quoted, and so is the argument because it contains a blank; two blanks
    // separate them.
    EXPECT_TRUE(logged(u"Could not run: \"" + wide(root) + u"/missing\"  \"a b\". Error: No such file or directory"));
    EXPECT_FALSE(app.runElevatedCommand(wide(root / "missing"), {}, error));
    EXPECT_EQ(error, u"The elevated command could not run: No such file or directory.");
}

TEST_F(CommandsTest, CommandLinesWorkOnTheFileSystem)
{
    const fs::path tree = root / "tree";
    ustring error;
    // The folder "tree" doesn't exist yet, so mkdir has to create the missing parents as well.
    EXPECT_TRUE(app.runElevatedCommandLine({u"mkdir", wide(tree / "a b" / "c")}, error)) << toUtf8(error);
    EXPECT_TRUE(fs::is_directory(tree / "a b" / "c"));
    EXPECT_TRUE(app.runElevatedCommandLine({u"MKDIR", wide(tree / "a b")}, error)) << "a folder already there";

    std::ofstream(tree / "old.txt") << "old";
    std::ofstream(tree / "new; x.txt") << "new";
    // With the target read-only, the move below has to replace it all the same.
    fs::permissions(tree / "old.txt", fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(app.runElevatedCommandLine({u"move", u"/Y", wide(tree / "new; x.txt"), wide(tree / "old.txt")}, error))
        << toUtf8(error);
    EXPECT_FALSE(fs::exists(tree / "new; x.txt"));
    std::ifstream moved(tree / "old.txt");
    std::string text;
    moved >> text;
    EXPECT_EQ(text, "new");
    // Here the target is a folder, so the file goes into it under its own name. The switch works
    // in lower case too.
    EXPECT_TRUE(app.runElevatedCommandLine({u"move", u"/y", wide(tree / "old.txt"), wide(tree / "a b")}, error));
    EXPECT_TRUE(fs::exists(tree / "a b" / "old.txt"));

    std::ofstream(tree / "$(x).txt") << "x";
    fs::permissions(tree / "$(x).txt", fs::perms::owner_read, fs::perm_options::replace);
    // Takes several paths: the read-only file goes, and the missing none.txt doesn't turn the call
    // into a failure. The name with "$(x)" is used literally.
    EXPECT_TRUE(app.runElevatedCommandLine({u"del", u"/F", wide(tree / "$(x).txt"), wide(tree / "none.txt")}, error));
    EXPECT_FALSE(fs::exists(tree / "$(x).txt"));

    // Command lines that must fail, each with its exact error. The form counts as well as the
    // command: del without /F is refused even for an existing file, and move with a single path is
    // an invalid argument.
    struct Refused {
        std::vector<ustring> arguments;
        const char16_t* error;
    } refused[] = {
        {{}, u"Nothing was given for the command line."},
        {{u"rm", u"-rf", wide(tree)}, u"The elevated command could not run: Operation not supported."},
        {{u"cmd", u"/C", u"del"}, u"The elevated command could not run: Operation not supported."},
        {{u"del", wide(tree / "a b" / "old.txt")}, u"The elevated command could not run: Operation not supported."},
        {{u"del", u"/F", wide(tree / "a b")}, u"The elevated command could not run: Is a directory."},
        {{u"move", u"/Y", wide(tree / "gone"), wide(tree / "x")},
         u"The elevated command could not run: No such file or directory."},
        {{u"move", u"/Y", wide(tree / "a b")}, u"The elevated command could not run: Invalid argument."},
    };
    for (const Refused& r : refused) {
        // Cleared for each row, so that an error left by the row before can't match.
        error.clear();
        EXPECT_FALSE(app.runElevatedCommandLine(r.arguments, error));
        EXPECT_EQ(error, r.error);
    }
    EXPECT_TRUE(fs::exists(tree / "a b" / "old.txt")) << "nothing refused touched the tree";
}

}  // namespace
