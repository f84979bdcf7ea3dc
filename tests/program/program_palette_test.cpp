// The built program on the demo, on a private X server: the docked notation
// palette shown from the Window menu's key, a family's popup opened by
// hovering its icon and one of its cells clicked and marked; the Score Setup
// mode with its palettes, a part added and taken back, a row dragged.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

namespace {

namespace win = platform::window;
using test_support::ProgramSession;

// The palette's bar colour, drawn by the build's palette images.
constexpr std::uint32_t kPaletteBar = 0xFF8E9398u;

// The palette bar's left edge on the given row, -1 without it.
int paletteLeft(platform::gfx::RasterSurface& picture, int row)
{
    for (int x = 0; x < picture.width(); ++x)
        if (test_support::pixelAt(picture, x, row) == kPaletteBar)
            return x;
    return -1;
}

// The lowest row holding the palette bar, -1 without it.
int paletteBottom(platform::gfx::RasterSurface& picture)
{
    for (int y = picture.height() - 1; y >= 0; --y)
        if (paletteLeft(picture, y) >= 0)
            return y;
    return -1;
}

// The palette (684 x 76) takes some 50000 pixels: the golden allows under a
// tenth of that.
const test_support::PixelTolerance kPaletteShown = program_tests::atMost(3000);
// The durations popup changes some 5500 pixels; the eighth's mark (its box,
// and the voice cell's) some 230.
const test_support::PixelTolerance kPopupShown = program_tests::atMost(300);
const test_support::PixelTolerance kCellMarked = program_tests::atMost(30);
// The parts-control mode greys the ground and shades the page (most of the
// window), shifts the system right of the rows' buttons and adds the link
// and instrument palettes; a black ground would change some 600000 pixels.
const test_support::PixelTolerance kSetupShown = program_tests::atMost(2000);
// Two parts' staves trading places change some 15000 pixels.
const test_support::PixelTolerance kRowsSwapped = program_tests::atMost(300);
// In the parts-control mode: a point on the system, the cello's row (the
// second part) and the gap above the flute's row, in window pixels.
constexpr int kStaffX = 300;
constexpr int kCelloRowY = 246 + program_tests::kToolbarStrip;
constexpr int kFirstGapY = 185 + program_tests::kToolbarStrip;

// The eighth note's cell, from the palette's lower left corner.
constexpr int kEighthX = 94;
constexpr int kEighthUp = 66;

TEST(ProgramPalette, ShowPaletteKeyShowsItAndHoverOpensTheDurations)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto before = session->settledPicture();
    ASSERT_TRUE(before);
    EXPECT_EQ(paletteBottom(*before), -1);

    // Window > Show Palette (Ctrl+;).
    ASSERT_TRUE(session->key(';', win::kControl));
    std::unique_ptr<platform::gfx::RasterSurface> shown;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_palette_shown.png", kPaletteShown, *before, &shown));
    const int bottom = paletteBottom(*shown);
    ASSERT_GE(bottom, 0);
    const int left = paletteLeft(*shown, bottom);
    ASSERT_GE(left, 0);

    // The third icon (durations) under the pointer opens its popup above,
    // joined to the icon by its tab.
    session->moveTo(left + 2 * 57 + 28, bottom - 20);
    const int top = bottom - 76;
    const auto popupUp = [&](platform::gfx::RasterSurface& s) {
        int changed = 0;
        for (int y = top - 60; y < top; ++y)
            for (int x = left; x < left + 684; ++x)
                changed += test_support::pixelAt(s, x, y) != test_support::pixelAt(*shown, x, y);
        return changed > 2000;
    };
    ASSERT_TRUE(session->waitForPicture(popupUp));
    std::unique_ptr<platform::gfx::RasterSurface> durations;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_palette_durations.png", kPopupShown, *shown, &durations));

    // Up into the popup and onto the eighth note (the second row's fifth
    // cell): the click sends its command and the palette marks the cell.
    session->moveTo(left + 2 * 57 + 28, bottom - 50);
    session->moveTo(kEighthX + left, bottom - kEighthUp);
    session->click(kEighthX + left, bottom - kEighthUp);
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_palette_eighth.png", kCellMarked, *durations));
}

// Score > Score Setup (Ctrl+T) enters the parts-control mode (its golden: the
// score on a light page over a grey ground, never black): the link
// palette lists the sound sources along the right edge, the instrument
// palette their categories above it, and each part's row gets its buttons
// left of the system; a violin picked from the Strings fly-out becomes a
// part (Ctrl+Z takes it back); Ctrl+T again leaves the mode, back to the
// picture before.
TEST(ProgramPalette, ScoreSetupKeyEntersAndLeavesThePartsControl)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto before = session->settledPicture();
    ASSERT_TRUE(before);
    const int width = before->width(), height = before->height();
    // The link palette's first entry (its light fill) near the lower right.
    const auto linkPaletteShown = [&](platform::gfx::RasterSurface& s) {
        int light = 0;
        for (int y = height - 200; y < height - 20; ++y)
            for (int x = width - 300; x < width - 40; ++x)
                light += test_support::pixelAt(s, x, y) != test_support::pixelAt(*before, x, y);
        return light > 20000;
    };
    ASSERT_TRUE(session->key('t', win::kControl));
    auto setup = session->waitForPicture(linkPaletteShown);
    ASSERT_TRUE(setup) << "no link palette in the parts-control mode";
    // The score stays readable on its page: the view is not cleared black.
    const auto blackShare = [](platform::gfx::RasterSurface& s) {
        std::size_t black = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                const std::uint32_t p = test_support::pixelAt(s, x, y);
                black += ((p >> 16) & 0xFF) < 0x20 && ((p >> 8) & 0xFF) < 0x20 && (p & 0xFF) < 0x20;
            }
        return double(black) / (double(s.width()) * s.height());
    };
    EXPECT_LT(blackShare(*setup), 0.02) << "a black ground in the parts-control mode";
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_score_setup.png", kSetupShown, *before, &setup));
    // The red delete buttons of the parts' rows, left of the system.
    const auto redButtons = [](platform::gfx::RasterSurface& s) {
        int red = 0;
        for (int y = 100; y < 500; ++y)
            for (int x = 0; x < 150; ++x) {
                const std::uint32_t p = test_support::pixelAt(s, x, y);
                red += ((p >> 16) & 0xFF) > 120 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
            }
        return red;
    };
    const int twoParts = redButtons(*setup);
    EXPECT_GT(twoParts, 20) << "the rows' delete buttons";

    // The instrument palette of the built-in sounds above the link palette:
    // its Strings header opens the fly-out to its left, whose first cell is
    // the violin; a click adds it as a third part with its row.
    session->moveTo(width - 180, 301);
    auto flyout = session->waitForChange(*setup);
    ASSERT_TRUE(flyout) << "no fly-out";
    session->moveTo(width - 400, 303);
    session->moveTo(513, 304);
    session->click(513, 304);
    auto added =
        session->waitForPicture([&](platform::gfx::RasterSurface& s) { return redButtons(s) > twoParts * 5 / 4; });
    EXPECT_TRUE(added) << "the violin's row";

    // Ctrl+Z takes the part back.
    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(session->waitForPicture([&](platform::gfx::RasterSurface& s) { return redButtons(s) <= twoParts; }))
        << "one undo removes it";

    ASSERT_TRUE(session->key('t', win::kControl));
    EXPECT_TRUE(program_tests::showsPicture(*session, *before, program_tests::atMost(200)))
        << "Score Setup again leaves the mode";
}

// In the parts-control mode a part's row dragged onto the gap above the
// first row moves that part to the top: the cello's staff then stands above
// the flute's, as one undo step (Ctrl+Z puts the flute back on top).
TEST(ProgramPalette, ScoreSetupRowDraggedOntoAGapMovesThePart)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto before = session->settledPicture();
    ASSERT_TRUE(before);
    ASSERT_TRUE(session->key('t', win::kControl));
    std::unique_ptr<platform::gfx::RasterSurface> setup;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_score_setup.png", kSetupShown, *before, &setup));

    // From the cello's row (the second) up onto the gap above the flute's.
    session->drag({kStaffX, kCelloRowY}, {kStaffX, kFirstGapY});
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_score_setup_moved.png", kRowsSwapped, *setup));

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(program_tests::showsPicture(*session, *setup, program_tests::atMost(200)))
        << "one undo puts the flute back on top";
}

}  // namespace

// A click on a category pins its fly-out and dims the other headers: their
// labels turn grey, with no box and no line across them.
TEST(ProgramPalette, PinnedCategoryDimsTheOtherHeadersToGreyText)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const auto before = session->settledPicture();
    ASSERT_TRUE(before);
    const int width = before->width();
    // The "Keyboards" header, the first row of the palette.
    const int left = width - 325, right = width - 35, top = 232, bottom = 251;
    const auto dark = [](std::uint32_t p) {
        return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    };
    const auto inHeader = [&](platform::gfx::RasterSurface& s, auto&& test) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += test(test_support::pixelAt(s, x, y));
        return n;
    };
    ASSERT_TRUE(session->key('t', win::kControl));
    auto setup = session->waitForPicture([&](platform::gfx::RasterSurface& s) { return inHeader(s, dark) > 20; });
    ASSERT_TRUE(setup) << "the header's label in dark text first";
    session->click(width - 180, 271);  // "Basic"
    session->moveTo(width - 180, 650);
    const auto dimmed = [&](platform::gfx::RasterSurface& s) {
        const int grey = inHeader(s, [](std::uint32_t p) { return ((p >> 8) & 0xFF) < 0xC0; });
        return grey > 20 && inHeader(s, dark) == 0;
    };
    auto pinned = session->waitForPicture(dimmed);
    ASSERT_TRUE(pinned) << "the other headers are not grey text alone";
    EXPECT_EQ(inHeader(*pinned, [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; }), 0)
        << "no white box under the label";
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_score_setup_pinned.png", kSetupShown, *setup));
}
