// The built program on the demo, on a private X server, through the Edit and
// Tools menus and their keys: a measure of both staves copied and pasted over
// the last one; a measure taken out with Edit > Delete; a note deleted with
// the Delete key and its gap filled with rests, which one undo takes back on
// its own; lyrics pasted from the text another client holds on the
// clipboard; music copied in one window pasted in a second one.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/platform/window/selection_owner.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace program_clipboard_test {

namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: empty spots of the
// flute's and the cello's measures, the flute's notes, the menus' items.
constexpr win::Point kFluteMeasure1{240, 210};
constexpr win::Point kFluteMeasure2{338, 205};
constexpr win::Point kCelloMeasure2{300, 245};
constexpr win::Point kFluteMeasure3{428, 205};
constexpr win::Point kFluteMeasure4{470, 205};
constexpr win::Point kFluteMeasure3B{370, 205};
constexpr win::Point kPageBelowSystems{300, 500};
constexpr win::Point kEditTitle{50, 10};
constexpr win::Point kDeleteItem{82, 189};
constexpr win::Point kPasteLyricsItem{96, 299};
constexpr win::Point kVerse1Item{305, 299};
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kFillWithRestsItem{170, 57};

const test_support::PixelTolerance kClipboardScreen{24, 0.001};
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kClipboardSamePicture{8, 0.00002};

class ProgramClipboard : public program_tests::ProgramOnTheDemo {
protected:
    void click(win::Point p, win::Modifiers modifiers = 0)
    {
        session->click(p.x, p.y, win::Button::left, modifiers);
        session->waitUntilStable();
    }

    // Measure 2 on both staves: a double click selects the flute's, a
    // shift click adds the cello's staff.
    void selectMeasure2()
    {
        session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y);
        session->waitUntilStable();
        click(kCelloMeasure2, win::kShift);
    }

    // A click that must change the picture: false when it stays as it was.
    testing::AssertionResult clickChanges(win::Point p)
    {
        auto before = session->screenshot();
        if (!before)
            return testing::AssertionFailure() << "no screenshot";
        session->click(p.x, p.y);
        if (!session->waitForChange(*before))
            return testing::AssertionFailure() << "nothing changed; " << session->errorOutput();
        return testing::AssertionSuccess();
    }

    // The picture once a click below the systems has collapsed the selection.
    std::unique_ptr<platform::gfx::RasterSurface> settledShot()
    {
        click(kPageBelowSystems);
        return session->screenshot();
    }

    testing::AssertionResult looksLike(platform::gfx::RasterSurface& shot, const char* golden)
    {
        return test_support::matchesGolden(shot, testDataFolder() / golden, kClipboardScreen);
    }

    static testing::AssertionResult same(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
    {
        return test_support::pixelsMatch(a.pixels(), b.pixels(), a.width(), a.height(), kClipboardSamePicture);
    }
};

TEST_F(ProgramClipboard, CopyPasteDeleteAndFillWithRests)
{
    auto start = settledShot();
    ASSERT_TRUE(start);
    selectMeasure2();
    ASSERT_TRUE(session->key('c', win::kControl));
    click(kFluteMeasure4);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "Copy changes nothing";

    auto beforePaste = session->screenshot();
    ASSERT_TRUE(beforePaste);
    ASSERT_TRUE(session->key('v', win::kControl));
    ASSERT_TRUE(session->waitForChange(*beforePaste)) << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    auto pasted = settledShot();
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(same(*pasted, *start));
    // Measure 4 holds measure 2's music: the flute's two eighths, quarter
    // and half, the cello's whole note.
    EXPECT_TRUE(looksLike(*pasted, "program_measure_pasted.png"));

    // The Delete key takes the flute's second note of measure 3 out.
    click(kFluteMeasure3B);
    auto noteSelected = session->screenshot();
    ASSERT_TRUE(noteSelected);
    ASSERT_TRUE(session->key(win::kKeyDelete));
    ASSERT_TRUE(session->waitForChange(*noteSelected));
    session->doubleClick(kFluteMeasure3.x, kFluteMeasure3.y);
    auto deleted = settledShot();
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(same(*deleted, *pasted));

    // Tools > Fill With Rests on the measure ends its flute voice with a
    // quarter rest.
    session->doubleClick(kFluteMeasure3.x, kFluteMeasure3.y);
    session->waitUntilStable();
    click(kToolsTitle);
    ASSERT_TRUE(clickChanges(kFillWithRestsItem));
    auto filled = settledShot();
    ASSERT_TRUE(filled);
    EXPECT_FALSE(same(*filled, *deleted));
    EXPECT_TRUE(looksLike(*filled, "program_rests_filled.png"));

    // Its undo step is its own: the deleted note stays deleted.
    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitForChange(*filled));
    auto undone = session->screenshot();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(same(*undone, *deleted));
}

TEST_F(ProgramClipboard, EditDeleteTakesWholeMeasuresOut)
{
    selectMeasure2();
    auto before = settledShot();
    ASSERT_TRUE(before);
    selectMeasure2();
    click(kEditTitle);
    ASSERT_TRUE(clickChanges(kDeleteItem));
    auto deleted = settledShot();
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(same(*deleted, *before)) << session->errorOutput();
    // Three measures: the demo's third and fourth follow its first.
    EXPECT_TRUE(looksLike(*deleted, "program_measure_deleted.png"));

    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitForChange(*deleted));
    auto undone = session->screenshot();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(same(*undone, *before)) << "one undo step brings the measure back";
}

TEST_F(ProgramClipboard, PasteLyricsTakesTheTextAnotherClientHolds)
{
    window_tests::OwnerThread owner(session->displayName(), win::SelectionName::clipboard,
                                    "Sun-ny  day,\tgood\nmor-ning");
    ASSERT_TRUE(owner.owned());
    auto start = settledShot();
    ASSERT_TRUE(start);
    session->doubleClick(kFluteMeasure1.x, kFluteMeasure1.y);
    session->waitUntilStable();
    click(kEditTitle);
    click(kPasteLyricsItem);
    ASSERT_TRUE(clickChanges(kVerse1Item));
    auto pasted = settledShot();
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(same(*pasted, *start)) << session->errorOutput();
    // "Sun - ny day, good mor - ning" under the flute's first six notes.
    EXPECT_TRUE(looksLike(*pasted, "program_lyrics_pasted.png"));

    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitForChange(*pasted));
    auto undone = session->screenshot();
    ASSERT_TRUE(undone);
    EXPECT_FALSE(same(*undone, *pasted)) << "one undo step takes the lyrics back";
}

TEST_F(ProgramClipboard, MusicCopiedInOneWindowPastesInASecond)
{
    selectMeasure2();
    ASSERT_TRUE(session->key('c', win::kControl));
    auto first = settledShot();
    ASSERT_TRUE(first);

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
    const auto opened = session->waitForWindow(
        [](const ProgramWindow& w) { return w.normal && w.title == "second-copy - Scrivo"; });
    ASSERT_TRUE(opened) << session->errorOutput();
    session->useWindow(opened->id);
    ASSERT_TRUE(session->waitUntilStable());

    auto unpasted = settledShot();
    ASSERT_TRUE(unpasted);
    click(kFluteMeasure4);
    auto before = session->screenshot();
    ASSERT_TRUE(before);
    ASSERT_TRUE(session->key('v', win::kControl));
    ASSERT_TRUE(session->waitForChange(*before)) << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("second-copy* - Scrivo"));
    auto pasted = settledShot();
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(same(*pasted, *unpasted));
    // The second window's measure 4 holds the first window's measure 2.
    EXPECT_TRUE(looksLike(*pasted, "program_pasted_second_window.png"));

    session->useWindow(firstWindow);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "the first window's score is untouched";
}

}  // namespace program_clipboard_test
