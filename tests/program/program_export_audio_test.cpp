// The built program on the demo, on a private X server: Ctrl+Shift+E opens
// the "Export Audio" panel in a window of its own on the score's folder and
// name, OK renders the master through the engine, and the panel shows the
// result; checked on the panel's picture and on the WAV file written.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramWindow;

// The panel's window is 475 x 355 pixels.
constexpr int kPanelWidth = 475;
constexpr int kPanelHeight = 355;
constexpr double kPanelPixels = double(kPanelWidth) * kPanelHeight;
// Window pixels: the texts of the folder row (the session's folder, named
// anew each run) and of the file-name row, inside their grounds; the OK
// button.
constexpr win::Rect kFolderText{26, 62, 420, 21};
constexpr win::Rect kNameText{26, 94, 330, 21};
constexpr win::Point kOkButton{332, 267};
// The name's text in its row is some hundreds of pixels; each golden allows
// a tenth of them.
const test_support::PixelTolerance kPanelTolerance = program_tests::atMost(40, 24, kPanelPixels);

// A copy of the picture over store, the rectangles filled with the colour
// at their top-left corners (the rows' grounds).
std::unique_ptr<Surface> withRowsCleared(Surface& shown, std::vector<std::uint32_t>& store,
                                         std::initializer_list<win::Rect> rows)
{
    const std::uint32_t* pixels = shown.pixels();
    const std::size_t width = std::size_t(shown.width());
    store.assign(pixels, pixels + width * std::size_t(shown.height()));
    for (const win::Rect& row : rows) {
        const std::uint32_t ground = store[std::size_t(row.y) * width + std::size_t(row.x)];
        for (int y = row.y; y < row.bottom() && y < shown.height(); ++y)
            for (int x = row.x; x < row.right() && x < shown.width(); ++x)
                store[std::size_t(y) * width + std::size_t(x)] = ground;
    }
    return Surface::createOver(store.data(), shown.width(), shown.height());
}

// The frame count of a RIFF WAVE file's data chunk; 0 when it is none.
std::uint64_t wavFrames(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le = [&](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = v << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t block = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le(at + 4, 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size())
            block = le(at + 20, 2);
        else if (std::memcmp(bytes.data() + at, "data", 4) == 0)
            return block != 0 ? size / block : 0;
        at += 8 + size + (size & 1);
    }
    return 0;
}

class ProgramExportAudio : public program_tests::ProgramOnTheDemo {};

TEST_F(ProgramExportAudio, CtrlShiftEOpensThePanelAndOkBouncesTheMaster)
{
    const fs::path wav = session->scorePath().parent_path() / (session->scorePath().stem().string() + ".wav");
    ASSERT_FALSE(fs::exists(wav));
    ASSERT_TRUE(session->key('e', win::kControl | win::kShift));
    const auto panel = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Export Audio"; });
    ASSERT_TRUE(panel) << "no Export Audio window; " << session->errorOutput();
    EXPECT_EQ(panel->frame.width, kPanelWidth);
    EXPECT_EQ(panel->frame.height, kPanelHeight);
    session->useWindow(panel->id);
    // The options face with the name "etude-for-two.wav"; its twin has no name.
    now = session->waitForPicture([](Surface& s) { return s.width() == kPanelWidth && s.height() == kPanelHeight; });
    ASSERT_TRUE(now);
    std::vector<std::uint32_t> shownStore, twinStore;
    auto shown = withRowsCleared(*now, shownStore, {kFolderText});
    auto twin = withRowsCleared(*now, twinStore, {kFolderText, kNameText});
    const fs::path golden = testDataFolder() / "program_export_audio.png";
    ASSERT_TRUE(test_support::matchesGolden(*shown, golden, kPanelTolerance));
    ASSERT_TRUE(test_support::differsFromGolden(*twin, golden, kPanelTolerance));

    session->click(kOkButton.x, kOkButton.y);
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(wav) && wavFrames(wav) > 0; }))
        << "no " << wav << "; " << session->errorOutput();
    // Some seconds of stereo at the engine's rate, written whole.
    EXPECT_GT(wavFrames(wav), 44100u * 5) << wav;
    // The result face, "Bounce to disk" and "Successful!" over OK; the
    // options face is its twin.
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_export_audio_done.png", kPanelTolerance, *now));
}

}  // namespace
