// The uploader's start: a stub program in the program's folder records its
// arguments, its working folder and whether a descriptor of ours reached it.
#include "ui-guis/console/ui_bounce.h"

#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/support/wait_until.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "util/app_thread_win.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every test works in its own folder under the temp directory, named after the test and removed
// again at the end. The launch call takes only a path and a title, so the program folder and the
// message boxes reach it through the fake services and the presenter, which must live as long as
// the test.
class BounceUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("bounce_upload_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "program dir");
        m_services.program = utf8StringToWide((m_folder / "program dir").string());
        m_services.clientId = u"0123456789abcdef0123456789abcdef";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_folder;
    Fake_app_services m_services;
    Recording_presenter m_presenter;
};

TEST_F(BounceUpload, TheStubGetsOneArgumentPerFieldInTheProgramFolder)
{
    // A descriptor of ours without close-on-exec: the uploader must not get it.
    const int ours = ::open("/dev/null", O_RDONLY);
    // This catches a failed open (-1) and also numbers 0 to 2, the standard streams, which a child
    // may well have open for its own use.
    ASSERT_GE(ours, 3);
    const fs::path stub = m_folder / "program dir" / "soundcloud.exe";
    {
        // The inner block closes the stream before the launch: the script must be complete on
        // disk, and Linux refuses to execute a file that is still open for writing.
        std::ofstream script(stub);
        // The arguments go to args.tmp, which is renamed as the last step, so once args.txt exists
        // the other two files are complete as well.
        script << "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
                  "pwd > cwd.txt\n"
                  "if [ -e /proc/self/fd/"
               << ours
               << " ]; then echo open; else echo closed; fi > fd.txt\n"
                  "mv args.tmp args.txt\n";
    }
    // A file made by a stream has no execute permission, so the stub could not be started without
    // this.
    fs::permissions(stub, fs::perms::owner_all);
    // The spaces, the semicolon and the $(...) must arrive as plain text in a single argument,
    // which a shell in between would break. The title loses its double quotes.
    launchSoundCloudUpload(u"/music/My Song; $(rm -rf x).wav", u"Say \"Hi\" now");
    const fs::path args = m_folder / "program dir" / "args.txt";
    // The stub runs as a separate process, so its result has to be polled for.
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(args); }));
    ::close(ours);
    EXPECT_EQ(read(args), "/client_id:0123456789abcdef0123456789abcdef\n"
                          "/track[asset_data]:/music/My Song; $(rm -rf x).wav\n"
                          "/track[title]:Say Hi now\n");
    EXPECT_EQ(read(m_folder / "program dir" / "cwd.txt"), (m_folder / "program dir").string() + "\n");
    EXPECT_EQ(read(m_folder / "program dir" / "fd.txt"), "closed\n");
    EXPECT_TRUE(m_presenter.boxes.empty());
}

TEST_F(BounceUpload, AMissingUploaderIsShownWithTheSystemText)
{
    // Emptied first, so that an entry found below can only come from this launch.
    platform::CrashLog_test_access::clear();
    // No stub is written here: the program folder exists but is empty, which is why ENOENT is the
    // expected error.
    launchSoundCloudUpload(u"/music/Song.wav", u"");
    const ustring expected = u"Problem opening SoundCloud: " + systemErrorText(ENOENT);
    ASSERT_EQ(m_presenter.boxes.size(), 1u);
    EXPECT_EQ(m_presenter.boxes[0].text, expected);
    EXPECT_EQ(m_presenter.boxes[0].caption, u"Fake Title");
    bool logged = false;
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        logged = logged || entry.text.find(expected) != std::u16string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
