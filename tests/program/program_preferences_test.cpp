// The built program on the demo, on a private X server: Ctrl+, opens the
// Preferences dialog under the product name; the five tabs are clicked in
// turn (the developers' Debugging page is a sixth only with their
// preference); on the Audio page a click at the tuning slider's right end retunes;
// OK closes the dialog and the user's registry file holds the new tuning.
// A second Ctrl+, while it is open opens nothing.
#include "platform/registry.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "ui/prefs/app_preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Dialog pixels: the display area of the tab control starts here; the Audio
// page's tuning slider (100,122 124x21 template units) lies across it.
constexpr win::Point kPageOrigin{8, 28};
// The tabs' row; their middles (measured on the first picture) are given below.
constexpr int kTabY = 14;
constexpr win::Point kTuningRightEnd{kPageOrigin.x + 150 + 180, kPageOrigin.y + 198 + 17};
constexpr int kDialogWidth = 467, kDialogHeight = 466;
constexpr double kDialogPixels = double(kDialogWidth) * kDialogHeight;

// Measured at channel 24: the slider move changes 263 pixels of the dialog,
// each page switch 8,000 or more; each golden allows 65 (the pages shown
// match their goldens exactly).
const test_support::PixelTolerance kPageTolerance = program_tests::atMost(65, 24, kDialogPixels);

constexpr char16_t kRoot[] = u"Software/Scrivo Music/Scrivo 0";

class ProgramPreferences : public program_tests::ProgramOnTheDemo {
protected:
    void SetUp() override { start(false); }
    // The demo, with a machine hive that names a samples folder, so that the
    // pictures do not show where the tree was checked out; with
    // developerTools, one that shows the developers' Debugging page too.
    void start(bool developerTools)
    {
        m_machine = std::filesystem::temp_directory_path() / ("prefs-program-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_machine);
        platform::RegistryHive hive = platform::RegistryHive::fromFile(m_machine / "Scrivo Music" / "registry", false);
        const std::u16string key = std::u16string(kRoot) + u"/SamplePaths";
        ASSERT_TRUE(hive.createKey(key));
        ASSERT_TRUE(hive.setText(key, u"0", u"/srv/scrivo/Sounds"));
        // That folder holds no sounds: the open's warning about the demo's
        // instruments without them is switched off.
        ASSERT_TRUE(hive.setDword(std::u16string(kRoot) + u"/Preferences", u"AlertMixerErrors", 0));
        if (developerTools) {
            ASSERT_TRUE(hive.setDword(std::u16string(kRoot) + u"/Preferences", u"DeveloperTools", 1));
        }
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment["XDG_CONFIG_DIRS"] = m_machine.string();
        session = test_support::ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }
    void TearDown() override
    {
        session.reset();
        std::filesystem::remove_all(m_machine);
    }

    // Ctrl+, from the score window; the dialog, its picture settled, or null.
    std::optional<ProgramWindow> openDialog()
    {
        session->key(',', win::kControl);
        std::optional<ProgramWindow> dialog = waitForDialog();
        if (!dialog)
            return dialog;
        session->useWindow(dialog->id);
        if (!session->waitForFocus(dialog->id) || !session->settledPicture())
            return std::nullopt;
        return dialog;
    }
    std::optional<ProgramWindow> waitForDialog()
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; });
    }
    std::size_t dialogCount() const
    {
        std::size_t count = 0;
        for (const ProgramWindow& w : session->windows())
            if (!w.normal)
                ++count;
        return count;
    }
    testing::AssertionResult pageShows(const char* golden, platform::gfx::RasterSurface& before)
    {
        return program_tests::showsGolden(*session, golden, kPageTolerance, before);
    }

    std::filesystem::path m_machine;
};

TEST_F(ProgramPreferences, FivePagesTheTuningSliderAndOkStoresIt)
{
    const std::uint32_t score = session->window();
    session->key(',', win::kControl);
    const std::optional<ProgramWindow> dialog = waitForDialog();
    ASSERT_TRUE(dialog) << "the dialog under the product name; " << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    program_tests::Picture page = session->settledPicture();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width(), kDialogWidth);
    EXPECT_EQ(page->height(), kDialogHeight);

    // A second command from the score window opens nothing.
    session->useWindow(score);
    session->key(',', win::kControl);
    session->useWindow(dialog->id);
    EXPECT_TRUE(session->holdsStill(300));
    EXPECT_EQ(dialogCount(), 1u);

    // Each tab clicked in turn, then General again, then Audio. The
    // developers' Debugging page is not among them.
    struct Page {
        int tabX;
        const char* golden;
    };
    const Page pages[] = {{101, "program_prefs_audio.png"},  {160, "program_prefs_midi_io.png"},
                          {240, "program_prefs_record.png"}, {324, "program_prefs_import.png"},
                          {409, "program_prefs_import.png"}, {40, "program_prefs_general.png"}};
    program_tests::Picture before = page;
    program_tests::Picture audio;
    for (const Page& p : pages) {
        session->click(p.tabX, kTabY);
        session->moveTo(2, kDialogHeight - 4);
        if (p.tabX == 409) {
            // Where the sixth tab would be: nothing to click, the page stays.
            ASSERT_TRUE(session->holdsStill(300));
            ASSERT_TRUE(program_tests::showsPicture(*session, *before, kPageTolerance)) << "no sixth page";
            continue;
        }
        ASSERT_TRUE(pageShows(p.golden, *before)) << p.golden;
        before = session->settledPicture();
        ASSERT_TRUE(before);
        if (audio == nullptr)
            audio = before;
    }
    session->click(101, kTabY);
    session->moveTo(2, kDialogHeight - 4);
    ASSERT_TRUE(program_tests::showsPicture(*session, *audio, kPageTolerance));
    // The slider to its right end: the tuning follows at once.
    session->click(kTuningRightEnd.x, kTuningRightEnd.y);
    session->moveTo(2, kDialogHeight - 4);
    ASSERT_TRUE(pageShows("program_prefs_tuned.png", *audio));

    session->key(win::kKeyReturn);
    ASSERT_TRUE(session->waitForWindow([&](const ProgramWindow&) { return dialogCount() == 0; }).has_value())
        << "OK closes the dialog";

    const std::filesystem::path file = session->home() / "config" / "Scrivo Music" / "registry";
    platform::RegistryHive hive = platform::RegistryHive::fromFile(file, true);
    QelAppPrefs stored;
    stored.setDefaultPreferences();
    stored.readPreferences(hive, kRoot);
    EXPECT_GT(stored.m_global_tuning, 50.0f) << "the slider's new tuning was stored at OK";
    EXPECT_LE(stored.m_global_tuning, 99.0f);
    EXPECT_EQ(stored.m_sample_rate, 44100.0f);
}

// A developer's preference adds the Debugging page as the sixth tab.
TEST_F(ProgramPreferences, DevelopersHaveTheDebuggingPage)
{
    TearDown();
    start(true);
    ASSERT_TRUE(openDialog()) << session->errorOutput();
    program_tests::Picture general = session->settledPicture();
    ASSERT_TRUE(general);
    session->click(409, kTabY);
    session->moveTo(2, kDialogHeight - 4);
    EXPECT_TRUE(pageShows("program_prefs_debug.png", *general));
}

}  // namespace
