// The built program started without a score, on a private X server: a
// template of the launch screen clicked opens a new, untitled score with the
// template's parts, which Save As writes.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// The launch screen's plate (tools/make-resources draws it) and where its
// template column stands on it: the first entry's text, one entry a row.
constexpr std::uint32_t kLaunchPlate = 0xFFE9EDF1u;
constexpr int kTemplateX = 436;
constexpr int kFirstTemplateY = 162;
constexpr int kTemplateRow = 30;
// Counted from zero: row 7 is the eighth entry, so the click lands 162 + 30 * 7 = 372 pixels below
// the plate's top edge.
constexpr int kStringQuartetRow = 7;

// Bounds in window pixels, with right and bottom inclusive; all four stay -1 when no pixel has the
// plate's colour.
struct Plate {
    int left = -1, top = -1, right = -1, bottom = -1;
};

// Takes the bounding box of the pixels that match the plate's colour exactly, so text or drawing
// on the plate leaves no gap in the result.
Plate plateOf(Surface& s)
{
    Plate plate;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (test_support::pixelAt(s, x, y) != kLaunchPlate)
                continue;
            // Rows are scanned from the top, so the first match fixes the top edge for good; a
            // later row may still reach further left, which is why left is lowered below but top
            // is not.
            if (plate.left < 0)
                plate = {x, y, x, y};
            plate.left = std::min(plate.left, x);
            plate.right = std::max(plate.right, x);
            plate.bottom = std::max(plate.bottom, y);
        }
    return plate;
}

bool launchScreenShown(Surface& s)
{
    const Plate plate = plateOf(s);
    // The edges are inclusive, hence the + 1: a plate from x = 50 to x = 749 is 700 wide. Both
    // sizes are checked so that a few pixels of the same colour elsewhere do not count as the
    // launch screen.
    return plate.left >= 0 && plate.right - plate.left + 1 == 700 && plate.bottom - plate.top > 400;
}

// The parts' names of a dump, in the order of their part controls.
std::vector<std::string> partNames(const std::string& dump)
{
    // The name runs to the end of its line and may be empty; the group leaves out the label.
    static const std::regex name("Part name: ([^\\n]*)\\n");
    std::vector<std::string> names;
    for (std::sregex_iterator it(dump.begin(), dump.end(), name), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

TEST(ProgramLaunchTemplates, ATemplateOpensAnUntitledScoreWithItsParts)
{
    std::string error;
    auto session = ProgramSession::start(test_support::ProgramOptions(), error);
    ASSERT_TRUE(session) << error;
    auto launch = session->waitForPicture(launchScreenShown);
    ASSERT_TRUE(launch) << "no launch screen; " << session->errorOutput();
    // The template's offsets count from the plate's corner, so the corner is measured in the
    // picture just taken.
    const Plate plate = plateOf(*launch);
    session->click(plate.left + kTemplateX, plate.top + kFirstTemplateY + kTemplateRow * kStringQuartetRow);
    auto opened = session->waitForPicture([](Surface& s) { return !launchScreenShown(s); });
    ASSERT_TRUE(opened) << "the launch screen stays; " << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("Untitled 1* - Scrivo")) << session->title();
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr)
        if (auto shot = session->settledPicture())
            shot->writePng(fs::path(shots) / "launch-template-string-quartet.png");

    // Kept before the box opens, because input is pointed at the box for typing and must return to
    // this window afterwards.
    const std::uint32_t main = session->window();
    session->key('s', win::kControl | win::kShift);
    auto box =
        session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Save As"; });
    ASSERT_TRUE(box) << "no Save As box";
    session->useWindow(box->id);
    ASSERT_TRUE(session->waitForFocus(box->id));
    const fs::path saved = session->folder() / "Quartet.scrivo";
    ASSERT_TRUE(session->type(saved.u32string()));
    session->key(win::kKeyReturn);
    session->useWindow(main);
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(saved); })) << session->errorOutput();
    const std::string dump = program_tests::dumpScore(saved);
    // Order and repeats count here: the two violins are separate parts with the same name.
    EXPECT_EQ(partNames(dump), (std::vector<std::string>{"Violin", "Violin", "Viola", "Cello"})) << dump;
}

}  // namespace
