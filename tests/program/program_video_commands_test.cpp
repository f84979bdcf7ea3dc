// The built program on the demo, on a private X server: Score > "Video
// Setup..." attaches a video typed into the file dialog at another frame
// rate (its window opens, and its close box closes it), and Tools > "Fit
// In Time..." stretches the selected measure; Ctrl+Z takes the stretch
// back.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace video_program_test {

namespace win = platform::window;
using test_support::ProgramWindow;

constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kScoreTitle{172, 10};
// The menu items, in window pixels.
constexpr win::Point kVideoSetupItem{210, 57};
constexpr win::Point kFitInTimeItem{170, 123};
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(276, 211);
constexpr win::Point kAwayFromPage{800, 400};
constexpr std::uint32_t kKeyEndOfLine = 0xff57;
// The clip's path field on the screen from the session folder's random
// name on: the name, and the rest of the path its letters move, differ from
// run to run and are blanked in the picture and its golden alike.
constexpr win::Rect kClipPathAfterTmp{441, 262, 259, 18};

// Measured at channel 24 on the whole screen: the Video dialog with the
// path and the frame rate 25 differs from the dialog as it opened in
// 1,838 pixels (the path's random part masked in both), the Retime dialog
// with its typed end from the dialog as it opened in 132; each golden
// allows a third of that.
const test_support::PixelTolerance kVideoTolerance = program_tests::atMost(612, 24, 1024.0 * 768.0);
const test_support::PixelTolerance kRetimeTolerance = program_tests::atMost(44, 24, 1024.0 * 768.0);

// The lines of the dump's packets of one type ("Video control packet").
std::string packetsOf(const std::string& dump, const std::string& type)
{
    std::string out;
    for (std::size_t at = dump.find(type); at != std::string::npos; at = dump.find(type, at + 1)) {
        const std::size_t end = dump.find(" packet", at + type.size() + 8);
        out += dump.substr(at, std::min<std::size_t>(400, end == std::string::npos ? 400 : end - at)) + "\n";
    }
    return out;
}

std::u32string wide(const std::string& text)
{
    return std::u32string(text.begin(), text.end());
}

class ProgramVideoCommands : public program_tests::ProgramOnTheDemo {
protected:
    std::optional<test_support::ProgramWindow> waitForDialog(const std::string& title)
    {
        return program_tests::waitForDialog(*session, title);
    }
    bool waitForNoDialog() { return program_tests::waitForNoDialog(*session); }
    // A click at screen pixels.
    void clickScreen(int x, int y) { session->click(x - 10, y - 10); }
    std::unique_ptr<platform::gfx::RasterSurface> settledScreen()
    {
        session->settledPicture();
        return session->screenshotScreen();
    }
    static std::unique_ptr<platform::gfx::RasterSurface> masked(platform::gfx::RasterSurface& screen)
    {
        const win::Rect r = kClipPathAfterTmp;
        return test_support::blankedCopy(screen, r.x, r.y, r.width, r.height);
    }
    // The screen, the clip's path masked, comes to the golden; `twin`,
    // masked alike, does not.
    testing::AssertionResult showsMaskedGolden(const char* golden, platform::gfx::RasterSurface& twin)
    {
        const std::filesystem::path path = testDataFolder() / golden;
        const auto expected = test_support::readGolden(path);
        const auto maskedTwin = masked(twin);
        auto shot = session->waitForScreen([&](platform::gfx::RasterSurface& s) {
            const auto m = masked(s);
            if (!m || !maskedTwin)
                return false;
            if (expected && !test_support::updatingGoldens())
                return test_support::withinTolerance(*m, *expected, kVideoTolerance);
            return test_support::differingPixels(*m, *maskedTwin, 0) > 0;
        });
        if (!shot)
            shot = session->screenshotScreen();
        const auto maskedShot = shot ? masked(*shot) : nullptr;
        if (!maskedShot || !maskedTwin)
            return testing::AssertionFailure() << "no screenshot";
        auto result = test_support::matchesGolden(*maskedShot, path, kVideoTolerance);
        if (!result)
            return result << "; " << session->errorOutput();
        return test_support::differsFromGolden(*maskedTwin, path, kVideoTolerance);
    }
};

TEST_F(ProgramVideoCommands, VideoSetupThenFitInTimeAndUndo)
{
    const std::filesystem::path clip = session->home() / "clip.mp4";
    std::ofstream(clip) << "not a film";

    session->click(kScoreTitle.x, kScoreTitle.y);
    ASSERT_TRUE(session->waitForChange(*now));
    session->click(kVideoSetupItem.x, kVideoSetupItem.y);
    const auto video = waitForDialog("Video");
    ASSERT_TRUE(video) << session->errorOutput();
    const auto opened = settledScreen();
    ASSERT_TRUE(opened);
    // "Attach Video...": the path typed into the file dialog's name field.
    clickScreen(video->frame.x + 70, video->frame.y + 50);
    ASSERT_TRUE(waitForDialog("Open")) << session->errorOutput();
    session->settledPicture();
    ASSERT_TRUE(session->type(wide(clip.string())));
    session->key(win::kKeyReturn);
    session->settledPicture();
    // "Frame rate:", then "25" in its list.
    clickScreen(video->frame.x + 174, video->frame.y + 140);
    const auto list = session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title.empty(); });
    ASSERT_TRUE(list);
    session->settledPicture();
    clickScreen(list->frame.x + 12, list->frame.y + 40);
    const auto chosen = settledScreen();
    ASSERT_TRUE(chosen);
    // The path in its field and "25" chosen.
    EXPECT_TRUE(showsMaskedGolden("program_video_setup.png", *opened));
    const std::uint32_t scoreWindow = session->window();
    clickScreen(video->frame.x + 273, video->frame.y + 249);
    ASSERT_TRUE(waitForNoDialog());
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    // The attached film's window opens with the set-up; closed, it gives
    // its score the keyboard back.
    const auto film = session->waitForWindow([&](const ProgramWindow& w) { return w.normal && w.id != scoreWindow; });
    ASSERT_TRUE(film) << session->errorOutput();
    session->useWindow(film->id);
    session->requestClose();
    session->useWindow(scoreWindow);
    ASSERT_TRUE(session->waitForFocus(scoreWindow));

    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    const std::string withVideo = packetsOf(program_tests::dumpScore(session->scorePath()), "Video control packet");
    EXPECT_NE(withVideo.find("File full path: " + clip.string()), std::string::npos) << withVideo;
    EXPECT_NE(withVideo.find("Framerate: 25"), std::string::npos) << withVideo;

    // Fit In Time on the flute's second measure (2.5 s from 00:00:02.13 at
    // 25 frames a second), to end at 00:00:07.12: about twice its length.
    session->moveTo(kAwayFromPage.x, kAwayFromPage.y);
    now = session->settledPicture();
    session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y);
    session->moveTo(kAwayFromPage.x, kAwayFromPage.y);
    ASSERT_TRUE(session->waitForChange(*now)) << "the measure selected";
    session->click(kToolsTitle.x, kToolsTitle.y);
    session->settledPicture();
    session->click(kFitInTimeItem.x, kFitInTimeItem.y);
    const auto retime = waitForDialog("Retime");
    ASSERT_TRUE(retime) << session->errorOutput();
    const auto shown = settledScreen();
    // The adjusted "End frame:", emptied and typed again.
    const double x = retime->frame.width / 214.0;
    const double y = retime->frame.height / 96.0;
    clickScreen(retime->frame.x + int(171 * x), retime->frame.y + int(43 * y));
    session->key(kKeyEndOfLine);
    for (int i = 0; i < 12; ++i)
        session->key(win::kKeyBackSpace);
    ASSERT_TRUE(session->type(U"00:00:07.12"));
    const auto typed = settledScreen();
    ASSERT_TRUE(typed);
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_retime.png", kRetimeTolerance, *shown, nullptr, true));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(waitForNoDialog());
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    const std::string stretched = packetsOf(program_tests::dumpScore(session->scorePath()), "Adjust tempo packet");
    // About half the speed (2.5 s over 4.98 s); the measure after it back at
    // its own speed.
    const std::size_t factor = stretched.find("Adjust tempo: ");
    ASSERT_NE(factor, std::string::npos) << stretched;
    EXPECT_NEAR(std::stod(stretched.substr(factor + 14)), 0.5, 0.01) << stretched;
    EXPECT_NE(stretched.find("Adjust reset: True"), std::string::npos) << stretched;

    session->key('z', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    EXPECT_EQ(packetsOf(program_tests::dumpScore(session->scorePath()), "Adjust tempo packet"), "")
        << "Ctrl+Z takes the stretch back";
}

}  // namespace video_program_test
