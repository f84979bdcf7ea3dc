/*
 * Runs the program's update checks against a shell script that plays the updater, and the sound
 * check against an address that refuses connections. The fixture points the program folder and the
 * update preferences at its own values and puts the old ones back afterwards. Questions are
 * answered from a script and recorded, so a test can compare what the user was asked or told with
 * what the updater returned. The script leaves its arguments and its process number in files,
 * which show whether and how it was started.
 */
#include "tests/playback/quiet_control.h"
#include "tests/support/wait_until.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/ui_update_sounds.h"
#include "util/date_seed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// Yes/No/Cancel answers from a script; every question and notice recorded.
class Update_prompts final : public QelWindowPrompts {
public:
    // Makes itself the prompts in use for as long as it lives, so a test never opens a real
    // dialog. Only one may exist at a time, since the destructor resets the setting to null.
    Update_prompts() { setWindowPrompts(this); }
    ~Update_prompts() override { setWindowPrompts(nullptr); }
    bool askRecoverChanges(const ustring&) override { return false; }
    QelAnswer askYesNoCancel(const ustring& text, const ustring&) override
    {
        asked.push_back(text);
        // With no answer left the question counts as cancelled. An unexpected question is
        // therefore still recorded and neither blocks nor starts anything.
        if (answers.empty())
            return QelAnswer::Cancel;
        const QelAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool askYesNo(const ustring& text, const ustring& caption) override
    {
        // Uses the same record and the same queue of answers; both No and Cancel become false.
        return askYesNoCancel(text, caption) == QelAnswer::Yes;
    }
    void showWarning(const ustring& text, const ustring&) override { notices.push_back(text); }
    bool chooseSavePath(const TFilter_spec*, const std::filesystem::path&, std::filesystem::path&) override
    {
        return false;
    }

    std::deque<QelAnswer> answers;
    std::vector<ustring> asked;
    std::vector<ustring> notices;
};

// A program folder whose "updater" is a script: it writes its arguments
// (each ended by a zero byte) to "check-args" or, in the silent mode, to
// "silent-args", in its current folder, then exits with the code in
// "exit-code" after sleeping the seconds in "sleep".
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X letters in the buffer it is given, so the path has to be a
        // writable string, and the real name is read from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "scrivo-update-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        savedProgramDir = appPaths().programDir;
        appPaths().programDir = utf8StringToWide(root.string());
        // The preferences stay locked until the end of this method, so the old values are saved
        // and the new ones set in one go.
        Locked_preferences prefs = lockedAppPreferences();
        savedUrl = prefs->m_update_url;
        savedLastUpdate = prefs->m_last_update;
        prefs->m_update_url = u"https://127.0.0.1/feed.xml";
        prefs->m_last_update = 0;
    }
    void TearDown() override
    {
        appPaths().programDir = savedProgramDir;
        Locked_preferences prefs = lockedAppPreferences();
        prefs->m_update_url = savedUrl;
        prefs->m_last_update = savedLastUpdate;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Writes the exit code and the sleep straight into the script's text, replacing an earlier
    // script. The arguments and the process number are written before the sleep, so a test can
    // read them while the script still runs.
    void installUpdater(int exitCode, int sleepSeconds = 0)
    {
        std::ofstream(root / "updater") << "#!/bin/sh\n"
                                           "out=check-args\n"
                                           "for a in \"$@\"; do [ \"$a\" = silent ] && out=silent-args; done\n"
                                           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > $out\n"
                                           "echo $$ > pid\n"
                                           "sleep "
                                        << sleepSeconds << "\nexit " << exitCode << "\n";
        // Sets exactly the owner's rights. The script needs the execute bit, and it must not be
        // writable by others, or the program refuses to run it.
        fs::permissions(root / "updater", fs::perms::owner_all);
    }
    // Only a zero byte ends an argument, so a piece still being written is not counted, and a
    // missing file gives an empty list. That lets tests poll this method until the number of
    // arguments is right.
    std::vector<std::string> argumentsIn(const char* name) const
    {
        std::ifstream in(root / name, std::ios::binary);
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
    static AppVersionInfo version()
    {
        AppVersionInfo info;
        readAppVersionInfo(info);
        return info;
    }

    fs::path root;
    ustring savedProgramDir;
    ustring savedUrl;
    std::uint32_t savedLastUpdate = 0;
    Recording_presenter presenter;
    Update_prompts prompts;
    // Declared last, so it is built after the presenter and the prompts and destroyed before them.
    QelAppCtl app;
};

// Codes 1 and 2 report an update and 3 reports none. The other two codes tried, 0 and 4, count as
// a failed contact and name the code in the message.
TEST_F(UpdateCheckTest, ExitCodesOfTheCheck)
{
    struct Case {
        int exitCode;
        bool result;
        bool available;
        const char16_t* error;
    } cases[] = {
        {0, false, false, u"An error occurred trying to contact the update server (exit code 0)."},
        {1, true, true, u""},
        {2, true, true, u""},
        {3, true, false, u""},
        {4, false, false, u"An error occurred trying to contact the update server (exit code 4)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        installUpdater(c.exitCode);
        // Starts as the opposite of the expected value, so a call that leaves it alone fails the
        // check.
        bool available = !c.available;
        ustring error;
        EXPECT_EQ(app.queryProgramUpdate(available, error), c.result);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(error, c.error);
    }
    // The script overwrites this file on each run, so these are the arguments of the last case.
    EXPECT_EQ(argumentsIn("check-args"),
              (std::vector<std::string>{"-updatefile", "https://127.0.0.1/feed.xml", "-appversion",
                                        toUtf8(version().build), "-checkforupdates"}));
}

TEST_F(UpdateCheckTest, MissingUpdaterAndMissingAddress)
{
    // Starts as true to show that a failed query resets it.
    bool available = true;
    ustring error;
    EXPECT_FALSE(app.queryProgramUpdate(available, error));
    EXPECT_FALSE(available);
    EXPECT_EQ(error, u"Could not run the updater: No such file or directory");
    EXPECT_FALSE(app.startProgramUpdate(error));
    EXPECT_EQ(error, u"The updater failed to run: No such file or directory");

    // An updater that others may rewrite is not run.
    installUpdater(3);
    // The rights are added to the owner's, so the script could still be executed. The refusal
    // comes from the program's own check of who may write the file.
    fs::permissions(root / "updater", fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(app.queryProgramUpdate(available, error));
    EXPECT_EQ(error, u"Could not run the updater: Permission denied");
    EXPECT_FALSE(app.startProgramUpdate(error));
    // The script writes both files before it does anything else of note, so their absence shows
    // that it was not started at all.
    EXPECT_FALSE(fs::exists(root / "check-args"));
    EXPECT_FALSE(fs::exists(root / "pid"));
    fs::permissions(root / "updater", fs::perms::owner_all, fs::perm_options::replace);

    // Without an address the query gives up before it runs the updater, which is now runnable
    // again. The missing argument file shows this.
    lockedAppPreferences()->m_update_url.clear();
    EXPECT_FALSE(app.queryProgramUpdate(available, error));
    EXPECT_EQ(error, u"No update URL is defined.");
    EXPECT_FALSE(fs::exists(root / "check-args"));
    // The silent update still starts, with the empty address.
    ASSERT_TRUE(app.startProgramUpdate(error));
    // The silent start does not wait for the script, so the test polls until all ten arguments are
    // there.
    ASSERT_TRUE(test_support::waitUntil([&] { return argumentsIn("silent-args").size() == 10; }));
    EXPECT_EQ(argumentsIn("silent-args")[1], "");
}

TEST_F(UpdateCheckTest, HangingUpdaterIsLeftAndReapedWithoutAZombie)
{
    // The script sleeps for eight seconds, longer than the query is willing to wait.
    installUpdater(3, 8);
    bool available = true;
    ustring error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(app.queryProgramUpdate(available, error));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(6000));
    // Below the script's eight seconds, so the query must have returned while the script was still
    // running. The message then carries 259 in place of a real exit code.
    EXPECT_LT(waited, std::chrono::milliseconds(7900));
    EXPECT_EQ(error, u"An error occurred trying to contact the update server (exit code 259).");
    std::string pid;
    // The script writes its own shell's number, which is the process the program started.
    std::ifstream(root / "pid") >> pid;
    ASSERT_FALSE(pid.empty());
    // Still running now; once it ends nothing of it stays, not even a zombie.
    EXPECT_TRUE(fs::exists("/proc/" + pid));
    // An ended process keeps its entry under /proc until its parent collects it, so the entry
    // disappears only if this process does so.
    EXPECT_TRUE(test_support::waitUntil([&] { return !fs::exists("/proc/" + pid); }, 20.0));
}

// A quiet check keeps failures and the up-to-date notice to itself, but it still asks about an
// update it finds. Only the answer Yes starts the silent updater.
TEST_F(UpdateCheckTest, ChecksTellTheUserOnlyWhatTheyShould)
{
    struct Case {
        const char* what;
        int exitCode;  // -1: no updater
        bool quiet;
        QelAnswer answer;
        std::size_t boxes;
        std::size_t questions;
        std::size_t notices;
        bool silentStarted;
    } cases[] = {
        {"no updater, quiet", -1, true, QelAnswer::Cancel, 0, 0, 0, false},
        {"no updater", -1, false, QelAnswer::Cancel, 1, 0, 0, false},
        {"up to date, quiet", 3, true, QelAnswer::Cancel, 0, 0, 0, false},
        {"up to date", 3, false, QelAnswer::Cancel, 0, 0, 1, false},
        {"update, quiet, No", 2, true, QelAnswer::No, 0, 1, 0, false},
        {"update, Cancel", 1, false, QelAnswer::Cancel, 0, 1, 0, false},
        {"update, Yes", 1, false, QelAnswer::Yes, 0, 1, 0, true},
        {"server error, quiet", 0, true, QelAnswer::Cancel, 0, 0, 0, false},
    };
    const ustring product = version().productName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the files of the one before. Removing a file that does not
        // exist is no error.
        fs::remove(root / "updater");
        fs::remove(root / "silent-args");
        if (c.exitCode >= 0)
            installUpdater(c.exitCode);
        presenter.boxes.clear();
        prompts.asked.clear();
        prompts.notices.clear();
        // Replaces the whole queue, so an answer that the previous case did not use cannot slip
        // into this one.
        prompts.answers = {c.answer};
        lockedAppPreferences()->m_last_update = 0;

        app.checkForUpdates(c.quiet);
        // The day is stored after every case, the failed checks included.
        EXPECT_EQ(lockedAppPreferences()->m_last_update, static_cast<std::uint32_t>(todayAsNumber()));
        ASSERT_EQ(presenter.boxes.size(), c.boxes);
        if (c.boxes == 1) {
            EXPECT_EQ(presenter.boxes[0].text, u"Could not run the updater: No such file or directory");
        }
        ASSERT_EQ(prompts.asked.size(), c.questions);
        if (c.questions == 1) {
            EXPECT_EQ(prompts.asked[0],
                      u"A new version of " + product + u" is available.\nDo you want to download and install it now?");
        }
        ASSERT_EQ(prompts.notices.size(), c.notices);
        if (c.notices == 1) {
            EXPECT_EQ(prompts.notices[0], u"You're up to date!\r\n" + product + u" " + version().fullVersion +
                                              u" is currently the newest version available.");
        }
        if (c.silentStarted) {
            ASSERT_TRUE(test_support::waitUntil([&] { return argumentsIn("silent-args").size() == 10; }));
            // Values stand at the odd places: the address at 1, the product at 3, the build at 5
            // and this program's own path at 7.
            const std::vector<std::string> arguments = argumentsIn("silent-args");
            EXPECT_EQ(arguments[0], "-updatefile");
            EXPECT_EQ(arguments[1], "https://127.0.0.1/feed.xml");
            EXPECT_EQ(arguments[3], toUtf8(product));
            EXPECT_EQ(arguments[5], toUtf8(version().build));
            EXPECT_EQ(arguments[6], "-applocation");
            EXPECT_EQ(fs::path(arguments[7]), fs::read_symlink("/proc/self/exe"));
            EXPECT_EQ(arguments[9], "silent");
        } else {
            EXPECT_FALSE(fs::exists(root / "silent-args"));
        }
    }
}

// The sounds folder the check asks the engine for.
class Sounds_folder_control final : public Quiet_control {
public:
    // The folder does not exist. Reporting one is enough to take the check past the missing-folder
    // message and on to the feed.
    bool soundFolder(ustring& out) const override
    {
        out = u"/nonexistent/Sounds";
        return true;
    }
};

TEST_F(UpdateCheckTest, SoundCheckReportsTheServicesFailure)
{
    // No dispatcher is registered yet, so there is nobody to name the sounds folder, and the check
    // ends before it asks the feed.
    app.checkForSoundUpdates();
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, u"The sounds update could not find the current sounds folder.");

    // Nothing listens on port 1 of the loopback: the connection is refused.
    Sounds_folder_control control;
    registerDispatcher(&control);
    const Sound_update_settings kept = soundUpdateSettings();
    Sound_update_settings refused = kept;
    refused.feedAddress = "https://127.0.0.1:1/scrivo6/scrivo6-sounds.xml";
    setSoundUpdateSettings(refused);
    app.checkForSoundUpdates();
    // The settings and the registration are shared by the whole process, and the control lives on
    // this stack. Both are put back before the next assertion, which could leave the test early.
    setSoundUpdateSettings(kept);
    registerDispatcher(nullptr);
    ASSERT_EQ(presenter.boxes.size(), 2u);
    EXPECT_EQ(presenter.boxes[1].text, u"Sound updates could not be fetched (error code 7).");
}

}  // namespace
