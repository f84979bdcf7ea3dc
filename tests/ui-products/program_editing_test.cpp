// The built program on a private X server: Swap Voices chosen from the Tools
// menu over a measure of two voices, and undone; a measure split by a click
// of the barline tool, and undone. The session ends the program, which asks
// about the changed score.
#include "platform/graphics/gfx_surfaces.h"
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
constexpr win::Point kTwoVoiceMeasureSpace{189, 205};
constexpr win::Point kDemoMeasure2Beat2{284, 211};
constexpr win::Point kAwayFromThePage{800, 400};

const test_support::PixelTolerance kUndoneEditPicture{24, 0.002};
const test_support::PixelTolerance kEditingScreenTolerance{24, 0.005};

std::unique_ptr<ProgramSession> startEditingSession(const std::filesystem::path& score)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {score};
    auto session = ProgramSession::start(options, error);
    EXPECT_TRUE(session) << error;
    if (session)
        session->waitUntilStable();
    return session;
}

// The window once the pointer rests off the page.
std::unique_ptr<platform::gfx::RasterSurface> settledShot(ProgramSession& session)
{
    session.moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    session.waitUntilStable();
    return session.screenshot();
}

TEST(ProgramEditing, SwapVoicesFromTheToolsMenuChangesTheScoreAndUndoes)
{
    // The flute's first measure holds quarters in voice 1 (stems up) and two
    // half notes in voice 2 (stems down). A lone voice is drawn as voice 1
    // whatever its number, so the demo itself would show no swap.
    auto session = startEditingSession(testDataFolder() / "two-voices.xml.scrivo");
    ASSERT_TRUE(session);
    auto opened = settledShot(*session);
    ASSERT_TRUE(opened);

    // A double click selects the measure on the flute's staff.
    session->doubleClick(kTwoVoiceMeasureSpace.x, kTwoVoiceMeasureSpace.y);
    auto selected = settledShot(*session);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(test_support::matchesGolden(*selected, testDataFolder() / "program_swap_selected.png",
                                            kEditingScreenTolerance));

    session->click(kToolsTitle.x, kToolsTitle.y);
    ASSERT_TRUE(session->waitForChange(*selected)) << "the menu opens";
    session->click(kSwapVoicesItem.x, kSwapVoicesItem.y);
    auto swapped = settledShot(*session);
    ASSERT_TRUE(swapped);
    // The half notes now stand in voice 1 with their stems up, the quarters
    // in voice 2 with theirs down; the measure stays selected.
    EXPECT_TRUE(test_support::matchesGolden(*swapped, testDataFolder() / "program_swap_swapped.png",
                                            kEditingScreenTolerance));
    EXPECT_TRUE(session->waitForTitle("two-voices.xml* - Scrivo"));

    // Undo takes the swap back and, as every undo, clears the selection.
    session->key('z', win::kControl);
    ASSERT_TRUE(session->waitForChange(*swapped)) << session->errorOutput();
    auto undone = settledShot(*session);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), opened->pixels(), undone->width(), undone->height(),
                                          kUndoneEditPicture));
}

TEST(ProgramEditing, TheBarlineToolSplitsAMeasureAndUndoes)
{
    auto session = startEditingSession(test_support::demoScore());
    ASSERT_TRUE(session);
    // "|" (Shift and the backslash key) chooses the barline tool.
    ASSERT_TRUE(session->key('\\', win::kShift));
    auto before = settledShot(*session);
    ASSERT_TRUE(before);

    // A click after the flute's two eighths: measure 2 keeps them (the
    // cello's whole note, which starts there, stays with them), the rest of
    // the measure moves into a new measure 3 after a new barline.
    session->click(kDemoMeasure2Beat2.x, kDemoMeasure2Beat2.y);
    ASSERT_TRUE(session->waitForChange(*before)) << session->errorOutput();
    auto split = settledShot(*session);
    ASSERT_TRUE(split);
    EXPECT_TRUE(
        test_support::matchesGolden(*split, testDataFolder() / "program_barline_split.png", kEditingScreenTolerance));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    session->key('z', win::kControl);
    ASSERT_TRUE(session->waitForChange(*split)) << session->errorOutput();
    auto undone = settledShot(*session);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), before->pixels(), undone->width(), undone->height(),
                                          kUndoneEditPicture))
        << "one undo takes the whole split back";
}

}  // namespace
