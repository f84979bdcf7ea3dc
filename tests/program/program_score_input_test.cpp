// The built program on the demo, on a private X server, used as a person
// uses it: a note clicked (drawn selected) and dragged a step up, which one
// undo takes back; a dynamic hidden from its context menu; a title added
// through "Add Title, Header, Footer..." and typed in place; a second one
// left with Escape, which removes it again and leaves nothing selected.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo at the program's start: the flute's second
// note head and its mf, the menu items, the dialog's controls.
constexpr win::Point kFluteNote = program_tests::inScoreView(165, 206);
constexpr win::Point kFluteNoteStepUp = program_tests::inScoreView(165, 203);
constexpr win::Point kMfDynamic = program_tests::inScoreView(140, 221);
constexpr win::Point kMenuAttachments = program_tests::inScoreView(205, 403);
constexpr win::Point kMenuHide = program_tests::inScoreView(320, 545);
constexpr win::Point kScoreTitle{173, 10};
constexpr win::Point kAddTitleItem{254, 145};
constexpr win::Point kDialogLink{386, 397};
constexpr win::Point kDialogAdd{587, 463};
constexpr win::Point kEmptyPage = program_tests::inScoreView(300, 560);

// Measured at channel 24 against each golden's twin, the picture before
// the step (the context menu 4,290 pixels, the hidden mf 4,898); each golden
// allows a third of its change at most, those two a quarter. The pictures
// shown differ from their goldens in some 50.
const test_support::PixelTolerance kNoteSelected = program_tests::atMost(209);
const test_support::PixelTolerance kNoteDragged = program_tests::atMost(3700);
const test_support::PixelTolerance kContextMenuOpened = program_tests::atMost(1072);
const test_support::PixelTolerance kDynamicHidden = program_tests::atMost(1224);
const test_support::PixelTolerance kTitleTyped = program_tests::atMost(578);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kScoreInputSamePicture = program_tests::atMost(10, 8);

// An edit box's selected text: its highlight's colour, and about half the
// pixels that the selected word "Title" fills.
constexpr std::uint32_t kSelectionBlue = 0xff0078d7;
constexpr std::ptrdiff_t kSelectedTitlePixels = 300;

class ProgramScoreInput : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult click(win::Point p)
    {
        return step([&] { session->click(p.x, p.y); });
    }

    // The dialog from the Score menu, "Link to metadata" cleared, "Add".
    testing::AssertionResult addTitleUnlinked()
    {
        for (const win::Point p : {kScoreTitle, kAddTitleItem, kDialogLink, kDialogAdd})
            if (auto result = click(p); !result)
                return result;
        // The dialog goes before the edit box opens: keys typed in between
        // reach the score, not the box. The box shows its text selected.
        auto box = session->waitForPicture([](platform::gfx::RasterSurface& picture) {
            const std::uint32_t* pixels = picture.pixels();
            const std::size_t count = std::size_t(picture.width()) * std::size_t(picture.height());
            return std::count(pixels, pixels + count, kSelectionBlue) >= kSelectedTitlePixels;
        });
        if (!box)
            return testing::AssertionFailure() << "the title's edit box opens with its text selected";
        now = std::move(box);
        return testing::AssertionSuccess();
    }
};

TEST_F(ProgramScoreInput, NoteDragDynamicHiddenAndATitleTyped)
{
    const program_tests::Picture start = now;
    // The flute's second note, blue: the selection.
    session->click(kFluteNote.x, kFluteNote.y);
    EXPECT_TRUE(looksLikeGolden("program_note_selected.png", kNoteSelected, *start)) << "the note selected";
    const program_tests::Picture selected = now;
    session->drag(kFluteNote, kFluteNoteStepUp, win::Button::left, 6);
    // The note a step higher (a line or space up), still selected; the
    // caption says the score changed.
    EXPECT_TRUE(looksLikeGolden("program_note_dragged.png", kNoteDragged, *selected)) << "the note a step up";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    const program_tests::Picture dragged = now;
    session->key('z', win::kControl);
    // Undo also clears the selection: the score as it was before the click.
    EXPECT_TRUE(looksLikeAgain(*start, *dragged, kScoreInputSamePicture)) << "one undo step takes the whole drag back";

    // The mf's context menu: its Attachments, then Hide.
    session->rightClick(kMfDynamic.x, kMfDynamic.y);
    EXPECT_TRUE(looksLikeGolden("program_dynamic_menu.png", kContextMenuOpened, *start)) << "the context menu";
    ASSERT_TRUE(click(kMenuAttachments)) << "the submenu opens";
    session->click(kMenuHide.x, kMenuHide.y);
    // No mf under the flute's first note any more.
    EXPECT_TRUE(looksLikeGolden("program_dynamic_hidden.png", kDynamicHidden, *start)) << "the mf hidden";

    ASSERT_TRUE(addTitleUnlinked());
    const program_tests::Picture empty = now;
    ASSERT_TRUE(session->type(U"Sonatina"));
    session->key(win::kKeyReturn);
    // "Sonatina" as a title at the top of the page, under the demo's own,
    // blue: the new text stays selected.
    EXPECT_TRUE(looksLikeGolden("program_title_typed.png", kTitleTyped, *empty)) << "the title typed";

    // A click on the empty page clears the selection, which the cancelled
    // title below takes with it.
    ASSERT_TRUE(click(kEmptyPage));
    const program_tests::Picture typed = now;
    ASSERT_TRUE(addTitleUnlinked()) << "the second title is there, its edit box open";
    const program_tests::Picture editing = now;
    session->key(win::kKeyEscape);
    EXPECT_TRUE(looksLikeAgain(*typed, *editing, kScoreInputSamePicture)) << "Escape on the fresh title removes it";

    // Closing asks about the changes; Return saves the session's copy.
    session->requestClose();
    const auto question = session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(question);
    ASSERT_TRUE(session->waitForFocus(question->id));
    session->key(win::kKeyReturn);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
    const std::string saved = program_tests::dumpScore(session->scorePath());
    EXPECT_NE(saved.find("Sonatina"), std::string::npos) << saved;
}

}  // namespace
