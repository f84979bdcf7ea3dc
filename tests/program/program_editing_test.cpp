// The built program on a private X server: Swap Voices chosen from the Tools
// menu over a measure of two voices, and undone; a measure split by a click
// of the barline tool, and undone. The session ends the program, which asks
// about the changed score.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

namespace {

using test_support::ProgramSession;
namespace win = platform::window;

// Window pixels: the Tools menu's title and its "Swap Voices" item.
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kSwapVoicesItem{173, 79};
// Empty staff space in the flute's first measure of the two-voice fixture,
// and in the flute's second measure of the demo between its second eighth
// and its quarter.
constexpr win::Point kTwoVoiceMeasureSpace = program_tests::inScoreView(177, 205);
constexpr win::Point kDemoMeasure2Beat2 = program_tests::inScoreView(276, 211);
constexpr win::Point kAwayFromThePage{800, 400};

// Measured at channel 24: the selected measure differs from the opened
// score in 6,698 pixels, the split measure from the score before it in
// 8,238; each golden allows a quarter of its twin's figure (the picture
// shown differs from its golden in some 50). The swapped voices keep 3,700,
// under a third of their twin's difference, as the golden helper checks. An undo brings back the picture before the
// edit, a few stray pixels at most.
const test_support::PixelTolerance kMeasureSelected = program_tests::atMost(1674);
const test_support::PixelTolerance kVoicesSwapped = program_tests::atMost(3700);
const test_support::PixelTolerance kMeasureSplit = program_tests::atMost(2059);
const test_support::PixelTolerance kUndoneEditPicture = program_tests::atMost(10);

std::unique_ptr<ProgramSession> startEditingSession(const std::filesystem::path& score)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {score};
    auto session = ProgramSession::start(options, error);
    EXPECT_TRUE(session) << error;
    return session;
}

// Undo brings the picture back: the window matches `before` again, which
// the picture of the edit does not.
testing::AssertionResult undoneTo(ProgramSession& session, platform::gfx::RasterSurface& edited,
                                  platform::gfx::RasterSurface& before)
{
    session.key('z', win::kControl);
    session.moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    if (test_support::pixelsMatch(edited.pixels(), before.pixels(), edited.width(), edited.height(),
                                  kUndoneEditPicture))
        return testing::AssertionFailure() << "the edit's picture passes for the one before it";
    return program_tests::showsPicture(session, before, kUndoneEditPicture);
}

TEST(ProgramEditing, SwapVoicesFromTheToolsMenuChangesTheScoreAndUndoes)
{
    // The flute's first measure holds quarters in voice 1 (stems up) and two
    // half notes in voice 2 (stems down). A lone voice is drawn as voice 1
    // whatever its number, so the demo itself would show no swap.
    auto session = startEditingSession(testDataFolder() / "two-voices.xml.scrivo");
    ASSERT_TRUE(session);
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);

    // A double click selects the measure on the flute's staff.
    session->doubleClick(kTwoVoiceMeasureSpace.x, kTwoVoiceMeasureSpace.y);
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    std::unique_ptr<platform::gfx::RasterSurface> selected;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_swap_selected.png", kMeasureSelected, *opened, &selected))
        << "the flute's first measure selected";
    ASSERT_TRUE(selected);

    session->click(kToolsTitle.x, kToolsTitle.y);
    ASSERT_TRUE(session->waitForChange(*selected)) << "the menu opens";
    session->click(kSwapVoicesItem.x, kSwapVoicesItem.y);
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    // The half notes now stand in voice 1 with their stems up, the quarters
    // in voice 2 with theirs down; the measure stays selected.
    std::unique_ptr<platform::gfx::RasterSurface> swapped;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_swap_swapped.png", kVoicesSwapped, *selected, &swapped))
        << "the voices swapped";
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(session->waitForTitle("two-voices.xml* - Scrivo"));

    // Undo takes the swap back and, as every undo, clears the selection.
    EXPECT_TRUE(undoneTo(*session, *swapped, *opened));
}

TEST(ProgramEditing, TheBarlineToolSplitsAMeasureAndUndoes)
{
    auto session = startEditingSession(test_support::demoScore());
    ASSERT_TRUE(session);
    // "|" (Shift and the backslash key) chooses the barline tool.
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);
    auto before = program_tests::changedBy(*session, *opened, [&] { session->key('\\', win::kShift); });
    ASSERT_TRUE(before) << "the tool draws its mark at the pointer";

    // A click after the flute's two eighths: measure 2 keeps them (the
    // cello's whole note, which starts there, stays with them), the rest of
    // the measure moves into a new measure 3 after a new barline.
    // (The tool splits where the pointer is once it has handled the click.)
    auto hovered = program_tests::changedBy(*session, *before,
                                            [&] { session->moveTo(kDemoMeasure2Beat2.x, kDemoMeasure2Beat2.y); });
    ASSERT_TRUE(hovered) << "the tool's mark at the pointer";
    ASSERT_TRUE(program_tests::changedBy(*session, *hovered, [&] {
        session->click(kDemoMeasure2Beat2.x, kDemoMeasure2Beat2.y);
    })) << "the split drawn";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    std::unique_ptr<platform::gfx::RasterSurface> split;
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_barline_split.png", kMeasureSplit, *before, &split))
        << "measure 2 split in two";
    ASSERT_TRUE(split);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    EXPECT_TRUE(undoneTo(*session, *split, *before)) << "one undo takes the whole split back";
}

}  // namespace
