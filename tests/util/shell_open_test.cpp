#include "util/shell_open.h"

#include "desktop_fakes.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A recording "xdg-open" first on PATH: it writes its argument count and its
// arguments, each followed by "|", into "record" and exits with the code in
// "exit-code".
class ShellOpen : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("scrivo-shell-open-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "bin");
        fs::create_directories(m_dir / "program");
        const fs::path stub = m_dir / "bin" / "xdg-open";
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete before anything starts it. The script moves its record into place only when
        // fully written, and exits with 0 if there is no "exit-code" file.
        std::ofstream(stub)
            << "#!/bin/sh\n"
               "here=$(dirname \"$0\")/..\n"
               "{ printf '%s|' \"$#\"; for a in \"$@\"; do printf '%s|' \"$a\"; done; } > \"$here/record.tmp\"\n"
               "mv \"$here/record.tmp\" \"$here/record\"\n"
               "exit $(cat \"$here/exit-code\" 2>/dev/null || echo 0)\n";
        // Without execute permission the search along PATH would pass over the script.
        fs::permissions(stub, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Keeps a copy, because setenv may invalidate the pointer getenv gave; a null pointer must
        // not reach the string.
        m_oldPath = path != nullptr ? path : "";
        // In front, so that the stub wins over an installed xdg-open. The old entries stay because
        // the script itself needs dirname, mv and cat.
        setenv("PATH", ((m_dir / "bin").string() + ":" + m_oldPath).c_str(), 1);
        m_services.program = utf8StringToWide((m_dir / "program").string());
        platform::CrashLog_test_access::clear();
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot break the
        // test.
        fs::remove_all(m_dir, ec);
    }
    // Gives an empty string when the handler has not run, since there is no file to read.
    std::string record() const
    {
        std::ifstream in(m_dir / "record", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<ustring> logTexts() const
    {
        std::vector<ustring> out;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            out.push_back(entry.text);
        return out;
    }
    // Expects exactly one log entry with the reason and one box with the reason and the target on
    // separate lines. Both are cleared first, so the helper can be called repeatedly in one test.
    void expectRefused(const ustring& target, const ustring& reason)
    {
        m_presenter.boxes.clear();
        platform::CrashLog_test_access::clear();
        shellOpen(target.c_str());
        EXPECT_EQ(logTexts(), std::vector<ustring>{u"Shell error: " + reason}) << toUtf8(target);
        // Stops here if the count is wrong, because the next lines index the first box.
        ASSERT_EQ(m_presenter.boxes.size(), 1u) << toUtf8(target);
        EXPECT_EQ(m_presenter.boxes[0].text, reason + u"\n" + target);
        EXPECT_EQ(m_presenter.boxes[0].caption, u"Fake Title");
    }

    fs::path m_dir;
    std::string m_oldPath;
    Fake_app_services m_services;
    Recording_presenter m_presenter;
};

TEST_F(ShellOpen, RefusesWhatIsNeitherAWebAddressNorAnExistingFile)
{
    const ustring missing = utf8StringToWide((m_dir / "no such file.scrivo").string());
    struct Case {
        ustring target;
        ustring reason;
    };
    // Two kinds of refusal: other schemes, a web address without a host and one with a line break
    // are invalid arguments, while the rest is taken as a path and fails because nothing exists
    // there.
    const Case cases[] = {
        {u"file:", u"Invalid argument"},
        {u"file:///etc/passwd", u"Invalid argument"},
        {u"javascript:alert(1)", u"Invalid argument"},
        {u"ftp://example.com/x", u"Invalid argument"},
        {u"http://", u"Invalid argument"},
        {u"https:///etc/passwd", u"Invalid argument"},
        {u"https://example.com/\nX-Injected: 1", u"Invalid argument"},
        {missing, u"No such file or directory"},
        {u"--help", u"No such file or directory"},  // a relative path, from the program folder
        {u"", u"No such file or directory"},
    };
    for (const Case& c : cases)
        expectRefused(c.target, c.reason);
    // No record means that the handler was not started for any of these targets.
    EXPECT_FALSE(fs::exists(m_dir / "record"));
}

TEST_F(ShellOpen, TargetArrivesAsOneIntactArgument)
{
    // The name is full of characters a shell would act on; if the target passed through one, it
    // would be split or substituted.
    const fs::path odd = m_dir / "a; b $(x) 'c' `d`.scrivo";
    std::ofstream(odd) << "x";
    // Target of the relative case below: "Readme.txt" must reach the handler as the full path
    // inside the program folder.
    std::ofstream(m_dir / "program" / "Readme.txt") << "x";
    struct Case {
        ustring target;
        std::string argument;
    };
    const Case cases[] = {
        {u"https://example.com/a?b=1&c=2;d=$(x)", "https://example.com/a?b=1&c=2;d=$(x)"},
        {u"HTTP://example.com/", "HTTP://example.com/"},
        {utf8StringToWide(odd.string()), odd.string()},
        {utf8StringToWide(m_dir.string()), m_dir.string()},  // a folder opens too
        {u"Readme.txt", (m_dir / "program" / "Readme.txt").string()},
    };
    for (const Case& c : cases) {
        // Removes the previous case's record, which could otherwise hide that the handler did not
        // run.
        fs::remove(m_dir / "record");
        m_presenter.boxes.clear();
        shellOpen(c.target.c_str());
        // The leading 1 is the argument count, so a target split at its blanks would show up. The
        // record is read right after the call, which therefore has to return only once the handler
        // is done.
        EXPECT_EQ(record(), "1|" + c.argument + "|") << toUtf8(c.target);
        EXPECT_TRUE(m_presenter.boxes.empty()) << toUtf8(c.target);
    }
}

TEST_F(ShellOpen, HandlerThatFailsOrIsMissingIsReported)
{
    std::ofstream(m_dir / "exit-code") << "4\n";
    expectRefused(u"https://example.com/", u"xdg-open ended with exit code 4");
    // Unlike a refused target, this one did reach the handler; the error comes from its exit code.
    EXPECT_EQ(record(), "1|https://example.com/|");
}

// No viewer for the file's kind (the handler's exit code 3), or no handler at
// all: a plain sentence that names the file, not the handler's code and path.
TEST_F(ShellOpen, NoViewerInstalledIsSaidPlainlyNamingTheFile)
{
    const fs::path guide = m_dir / "Help" / "Help_en-US.pdf";
    fs::create_directories(guide.parent_path());
    std::ofstream(guide) << "%PDF-1.4\n";
    struct Case {
        bool handler;
        ustring target;
        ustring logged;
        ustring shown;
    };
    // Files are shown by name only, web addresses in full. In the last case the file exists, and
    // the logged "No such file" comes from the absent handler.
    const Case cases[] = {
        {true, utf8StringToWide(guide.string()), u"xdg-open ended with exit code 3",
         u"No program that can open \"Help_en-US.pdf\" is installed."},
        {true, u"https://example.com/guide", u"xdg-open ended with exit code 3",
         u"No program that can open \"https://example.com/guide\" is installed."},
        {false, utf8StringToWide(guide.string()), u"No such file or directory",
         u"No program that can open \"Help_en-US.pdf\" is installed."},
    };
    std::ofstream(m_dir / "exit-code") << "3\n";
    for (const Case& c : cases) {
        // Without a handler, PATH is the program folder alone, so that an xdg-open installed on
        // the machine is not found either.
        setenv("PATH", c.handler ? ((m_dir / "bin").string() + ":" + m_oldPath).c_str() : (m_dir / "program").c_str(),
               1);
        m_presenter.boxes.clear();
        platform::CrashLog_test_access::clear();
        shellOpen(c.target.c_str());
        // The log keeps the technical reason even though the box shows the plain sentence.
        EXPECT_EQ(logTexts(), std::vector<ustring>{u"Shell error: " + c.logged}) << toUtf8(c.target);
        ASSERT_EQ(m_presenter.boxes.size(), 1u) << toUtf8(c.target);
        EXPECT_EQ(m_presenter.boxes[0].text, c.shown) << toUtf8(c.target);
    }
}

}  // namespace
