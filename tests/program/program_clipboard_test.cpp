// The built program on the demo, on a private X server, through the Edit and
// Tools menus and their keys: a measure of both staves copied and pasted over
// the last one; a measure taken out with Edit > Delete; a note deleted with
// the Delete key leaving a rest in its place, which Fill With Rests (on the
// measure or at the cursor) leaves as it is; lyrics pasted from the text
// another client holds on the clipboard; music copied in one window pasted in
// a second one.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/platform/window/selection_owner.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace program_clipboard_test {

namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: empty spots of the
// flute's and the cello's measures, the flute's notes, the menus' items.
constexpr win::Point kFluteMeasure1 = program_tests::inScoreView(230, 210);
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(331, 205);
constexpr win::Point kCelloMeasure2 = program_tests::inScoreView(291, 245);
constexpr win::Point kFluteMeasure3 = program_tests::inScoreView(424, 205);
constexpr win::Point kFluteMeasure4 = program_tests::inScoreView(468, 205);
constexpr win::Point kFluteMeasure3B = program_tests::inScoreView(364, 205);
// The same B before any edit respaces the system.
constexpr win::Point kFluteMeasure3BAtStart = program_tests::inScoreView(378, 205);
constexpr win::Point kPageBelowSystems = program_tests::inScoreView(300, 500);
constexpr win::Point kEditTitle{50, 10};
constexpr win::Point kDeleteItem{82, 189};
constexpr win::Point kPasteLyricsItem{96, 343};
constexpr win::Point kVerse1Item{305, 343};
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kFillWithRestsItem{170, 57};

// Measured at channel 24 against the picture without the change: each
// golden allows a third of its change at most.
const test_support::PixelTolerance kMeasurePasted = program_tests::atMost(1520);
const test_support::PixelTolerance kMeasureDeleted = program_tests::atMost(3700);
const test_support::PixelTolerance kLyricsPasted = program_tests::atMost(3000);
const test_support::PixelTolerance kPastedInTheSecond = program_tests::atMost(1530, 24, 984.0 * 728.0);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kClipboardSamePicture = program_tests::atMost(10, 8);

class ProgramClipboard : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult click(win::Point p, win::Modifiers modifiers = 0)
    {
        return step([&] { session->click(p.x, p.y, win::Button::left, modifiers); });
    }

    testing::AssertionResult doubleClick(win::Point p)
    {
        return step([&] { session->doubleClick(p.x, p.y); });
    }

    testing::AssertionResult keyChanges(std::uint32_t keysym, win::Modifiers modifiers = 0)
    {
        return step([&] { session->key(keysym, modifiers); });
    }

    // Measure 2 on both staves: a double click selects the flute's, a
    // shift click adds the cello's staff.
    testing::AssertionResult selectMeasure2()
    {
        if (auto result = doubleClick(kFluteMeasure2); !result)
            return result;
        return click(kCelloMeasure2, win::kShift);
    }

    // A click below the systems collapses the selection.
    testing::AssertionResult collapse() { return click(kPageBelowSystems); }
};

// The notes and rests of a part's measure as the dump names them.
std::string measureItems(const std::string& dump, const std::string& part, const std::string& marker)
{
    const std::size_t in_part = dump.find("\nPart " + part + " ");
    const std::size_t from =
        in_part == std::string::npos ? in_part : dump.find("Marker point packet [Marker " + marker + "]", in_part);
    if (from == std::string::npos)
        return "no measure " + marker + " in part " + part;
    const std::size_t to = dump.find("Marker point packet", from + 1);
    std::string items;
    for (std::size_t at = dump.find(" packet [", from); at < to; at = dump.find(" packet [", at + 1)) {
        const std::size_t open = at + 8;
        items += dump.substr(open, dump.find(']', open) + 1 - open);
    }
    return items;
}

TEST_F(ProgramClipboard, CopyPasteDeleteAndFillWithRests)
{
    const program_tests::Picture start = now;
    ASSERT_TRUE(selectMeasure2());
    ASSERT_TRUE(session->key('c', win::kControl));
    ASSERT_TRUE(click(kFluteMeasure4));
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "Copy changes nothing";

    ASSERT_TRUE(keyChanges('v', win::kControl));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    ASSERT_TRUE(collapse());
    // Measure 4 holds measure 2's music: the flute's two eighths, quarter
    // and half, the cello's whole note.
    EXPECT_TRUE(looksLikeGolden("program_measure_pasted.png", kMeasurePasted, *start)) << "measure 2 pasted";

    // The Delete key takes the flute's second note of measure 3 out and
    // leaves a quarter rest in its place.
    ASSERT_TRUE(click(kFluteMeasure3B));
    ASSERT_TRUE(keyChanges(win::kKeyDelete));
    ASSERT_TRUE(doubleClick(kFluteMeasure3));
    ASSERT_TRUE(collapse());

    // Tools > Fill With Rests on the measure finds it full and adds nothing.
    ASSERT_TRUE(doubleClick(kFluteMeasure3));
    ASSERT_TRUE(click(kToolsTitle)) << "the menu opens";
    ASSERT_TRUE(click(kFillWithRestsItem));
    ASSERT_TRUE(collapse());

    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(measureItems(saved, "1", "3"), "[Marker 3][Rest v1 1/4][Rest v1 1/4][Notes v1 1/4 A4][Notes v1 1/4 G4]")
        << "the B's rest in its place; " << saved;
}

TEST_F(ProgramClipboard, TheDeleteKeyLeavesARestThatFillWithRestsKeeps)
{
    // The Delete key takes the flute's B of measure 3 out, leaving a
    // quarter rest in its place and the cursor there; Tools > Fill With
    // Rests, with no range selected, finds the measure full.
    ASSERT_TRUE(click(kFluteMeasure3BAtStart));
    ASSERT_TRUE(keyChanges(win::kKeyDelete));
    ASSERT_TRUE(click(kToolsTitle)) << "the menu opens";
    ASSERT_TRUE(click(kFillWithRestsItem));

    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(measureItems(saved, "1", "3"), "[Marker 3][Rest v1 1/4][Rest v1 1/4][Notes v1 1/4 A4][Notes v1 1/4 G4]")
        << saved;
    EXPECT_EQ(measureItems(saved, "2", "3"), "[Marker 3][Notes v1 1/2 C3][Notes v1 1/2 D3]") << "the cello as it was";
}

TEST_F(ProgramClipboard, EditDeleteTakesWholeMeasuresOut)
{
    ASSERT_TRUE(selectMeasure2());
    ASSERT_TRUE(collapse());
    const program_tests::Picture before = now;
    ASSERT_TRUE(selectMeasure2());
    ASSERT_TRUE(click(kEditTitle)) << "the menu opens";
    ASSERT_TRUE(click(kDeleteItem));
    // Nothing stays selected to collapse: the golden's wait looks for the outcome.
    session->click(kPageBelowSystems.x, kPageBelowSystems.y);
    // Three measures: the demo's third and fourth follow its first.
    EXPECT_TRUE(looksLikeGolden("program_measure_deleted.png", kMeasureDeleted, *before)) << "measure 2 deleted";
    const program_tests::Picture deleted = now;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*before, *deleted, kClipboardSamePicture)) << "one undo step brings the measure back";
}

TEST_F(ProgramClipboard, PasteLyricsTakesTheTextAnotherClientHolds)
{
    window_tests::OwnerThread owner(session->displayName(), win::SelectionName::clipboard,
                                    "Sun-ny  day,\tgood\nmor-ning");
    ASSERT_TRUE(owner.owned());
    const program_tests::Picture start = now;
    ASSERT_TRUE(doubleClick(kFluteMeasure1));
    ASSERT_TRUE(click(kEditTitle)) << "the menu opens";
    ASSERT_TRUE(click(kPasteLyricsItem)) << "its submenu opens";
    ASSERT_TRUE(click(kVerse1Item));
    ASSERT_TRUE(collapse());
    // "Sun - ny day, good mor - ning" under the flute's first six notes.
    EXPECT_TRUE(looksLikeGolden("program_lyrics_pasted.png", kLyricsPasted, *start)) << "the lyrics pasted";
    const program_tests::Picture pasted = now;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*start, *pasted, kClipboardSamePicture)) << "one undo step takes the lyrics back";
}

// Pixels of the page's part that differ between two windows' pictures, both
// measured from their top left corners.
std::size_t pageDiffers(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
{
    constexpr int kPageRight = 600, kPageBottom = 700;
    const std::uint32_t* pa = a.pixels();
    const std::uint32_t* pb = b.pixels();
    std::size_t differing = 0;
    for (int y = 0; y < std::min({kPageBottom, a.height(), b.height()}); ++y)
        for (int x = 0; x < std::min({kPageRight, a.width(), b.width()}); ++x)
            differing += pa[y * a.width() + x] != pb[y * b.width() + x] ? 1 : 0;
    return differing;
}

// The second window's page against the first's when it opened: the same
// score but for the play position's bar.
constexpr std::size_t kPagePixelsUnlike = 3000;

TEST_F(ProgramClipboard, MusicCopiedInOneWindowPastesInASecond)
{
    const program_tests::Picture firstOpened = now;
    ASSERT_TRUE(selectMeasure2());
    ASSERT_TRUE(session->key('c', win::kControl));
    ASSERT_TRUE(collapse());

    // A second score window: a copy of the demo dropped from another client.
    std::string error;
    const std::filesystem::path second = session->folder() / "second-copy.scrivo";
    std::filesystem::copy_file(session->scorePath(), second);
    auto source = test_support::XdndSource::connect(session->displayName(), error);
    ASSERT_TRUE(source) << error;
    const win::Rect frame = session->frame();
    const int x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    source->setData("file://" + second.string() + "\r\n");
    source->enter(source->awareWindowAt(x, y), {"text/uri-list"});
    source->position(x, y);
    ASSERT_TRUE(source->waitForStatus(5000));
    source->drop();
    ASSERT_TRUE(source->waitForFinished(5000));
    const std::uint32_t firstWindow = session->window();
    const auto opened =
        session->waitForWindow([](const ProgramWindow& w) { return w.normal && w.title == "second-copy - Scrivo"; });
    ASSERT_TRUE(opened) << session->errorOutput();
    session->useWindow(opened->id);
    // Painted: its page as the first window's was when it opened.
    now = session->waitForPicture(
        [&](platform::gfx::RasterSurface& shot) { return pageDiffers(shot, *firstOpened) < kPagePixelsUnlike; });
    ASSERT_TRUE(now);
    const program_tests::Picture unpasted = now;

    ASSERT_TRUE(click(kFluteMeasure4));
    ASSERT_TRUE(keyChanges('v', win::kControl));
    EXPECT_TRUE(session->waitForTitle("second-copy* - Scrivo"));
    ASSERT_TRUE(collapse());
    // The second window's measure 4 holds the first window's measure 2.
    EXPECT_TRUE(looksLikeGolden("program_pasted_second_window.png", kPastedInTheSecond, *unpasted))
        << "measure 2 pasted in the second window";

    session->useWindow(firstWindow);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "the first window's score is untouched";
}

}  // namespace program_clipboard_test
