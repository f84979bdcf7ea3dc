// The built program on the demo, on a private X server: Ctrl+, opens the
// Preferences dialog under the product name; Tab puts the focus on the tabs
// and Right walks the six pages; on the Audio page a click at the tuning
// slider's right end retunes; OK closes the dialog and the user's registry
// file holds the new tuning. A second Ctrl+, while it is open opens nothing.
#include "platform/registry.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"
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
constexpr win::Point kTuningRightEnd{kPageOrigin.x + 150 + 180, kPageOrigin.y + 198 + 17};
constexpr int kDialogWidth = 467, kDialogHeight = 466;
constexpr double kDialogPixels = double(kDialogWidth) * kDialogHeight;

// Measured at channel 24: the slider move changes 263 pixels of the dialog,
// each page switch far more; each golden allows 120.
const test_support::PixelTolerance kPageTolerance = program_tests::atMost(120, 24, kDialogPixels);

constexpr char16_t kRoot[] = u"Software/Scrivo Music/Scrivo 0";

class ProgramPreferences : public program_tests::ProgramOnTheDemo {
protected:
    // The demo, with a machine hive that names a samples folder, so that the
    // pictures do not show where the tree was checked out.
    void SetUp() override
    {
        m_machine = std::filesystem::temp_directory_path() / ("prefs-program-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_machine);
        platform::RegistryHive hive = platform::RegistryHive::fromFile(m_machine / "Scrivo Music" / "registry", false);
        const std::u16string key = std::u16string(kRoot) + u"/SamplePaths";
        ASSERT_TRUE(hive.createKey(key));
        ASSERT_TRUE(hive.setText(key, u"0", u"/srv/scrivo/Sounds"));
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

TEST_F(ProgramPreferences, SixPagesTheTuningSliderAndOkStoresIt)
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

    session->moveTo(2, kDialogHeight - 4);
    session->key(win::kKeyTab);
    const char* goldens[] = {"program_prefs_audio.png", "program_prefs_midi_io.png", "program_prefs_record.png",
                             "program_prefs_import.png", "program_prefs_debug.png"};
    program_tests::Picture general = session->settledPicture();
    ASSERT_TRUE(general);
    program_tests::Picture audio;
    program_tests::Picture before = general;
    for (const char* golden : goldens) {
        session->key(win::kKeyRight);
        ASSERT_TRUE(pageShows(golden, *before)) << golden;
        before = session->settledPicture();
        ASSERT_TRUE(before);
        if (audio == nullptr)
            audio = before;
    }
    // Back to the Audio page, and the slider to its right end.
    for (int i = 0; i < 4; ++i)
        session->key(win::kKeyLeft);
    ASSERT_TRUE(program_tests::showsPicture(*session, *audio, kPageTolerance));
    session->click(kTuningRightEnd.x, kTuningRightEnd.y);
    ASSERT_TRUE(pageShows("program_prefs_tuned.png", *audio));

    session->key(win::kKeyReturn);
    ASSERT_TRUE(session
                    ->waitForWindow([&](const ProgramWindow&) { return dialogCount() == 0; })
                    .has_value())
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

}  // namespace
