// The built program on the demo, on a private X server, used as a person
// uses it: a note clicked (drawn selected) and dragged a step up, which one
// undo takes back; a dynamic hidden from its context menu; a title added
// through "Add Title, Header, Footer..." and typed in place; a second one
// left with Escape, which removes it again and leaves nothing selected.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo at the program's start: the flute's second
// note head and its mf, the menu items, the dialog's controls.
constexpr win::Point kFluteNote{177, 206};
constexpr win::Point kFluteNoteStepUp{177, 203};
constexpr win::Point kMfDynamic{140, 221};
constexpr win::Point kMenuAttachments{205, 403};
constexpr win::Point kMenuHide{320, 545};
constexpr win::Point kScoreTitle{173, 10};
constexpr win::Point kAddTitleItem{254, 145};
constexpr win::Point kDialogLink{386, 397};
constexpr win::Point kDialogAdd{587, 463};
constexpr win::Point kEmptyPage{300, 560};

const test_support::PixelTolerance kScreenTolerance{24, 0.005};
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kSamePicture{8, 0.0001};

class ProgramScoreInput : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult looksLike(const char* golden)
    {
        return looksLikeGolden(golden, kScreenTolerance);
    }

    void click(win::Point p)
    {
        session->click(p.x, p.y);
        session->waitUntilStable();
    }

    // The dialog from the Score menu, "Link to metadata" cleared, "Add".
    void addTitleUnlinked()
    {
        click(kScoreTitle);
        click(kAddTitleItem);
        click(kDialogLink);
        click(kDialogAdd);
    }
};

TEST_F(ProgramScoreInput, NoteDragDynamicHiddenAndATitleTyped)
{
    auto start = session->screenshot();
    ASSERT_TRUE(start);
    // The flute's second note, blue: the selection.
    click(kFluteNote);
    EXPECT_TRUE(looksLike("program_note_selected.png"));
    // A second press at once would be a double click.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    auto selected = session->screenshot();
    ASSERT_TRUE(selected);
    session->drag(kFluteNote, kFluteNoteStepUp, win::Button::left, 6);
    ASSERT_TRUE(session->waitForChange(*selected)) << session->errorOutput();
    // The note a step higher (a line or space up), still selected; the
    // caption says the score changed.
    EXPECT_TRUE(looksLike("program_note_dragged.png"));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    auto dragged = session->screenshot();
    ASSERT_TRUE(dragged);
    session->key('z', win::kControl);
    ASSERT_TRUE(session->waitForChange(*dragged));
    auto undone = session->screenshot();
    ASSERT_TRUE(undone);
    // Undo also clears the selection: the score as it was before the click.
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), start->pixels(), undone->width(), undone->height(),
                                          kSamePicture))
        << "one undo step takes the whole drag back";

    // The mf's context menu: its Attachments, then Hide.
    session->rightClick(kMfDynamic.x, kMfDynamic.y);
    EXPECT_TRUE(looksLike("program_dynamic_menu.png"));
    click(kMenuAttachments);
    click(kMenuHide);
    // No mf under the flute's first note any more.
    EXPECT_TRUE(looksLike("program_dynamic_hidden.png"));

    addTitleUnlinked();
    ASSERT_TRUE(session->type(U"Sonatina"));
    session->key(win::kKeyReturn);
    // "Sonatina" as a title at the top of the page, under the demo's own,
    // blue: the new text stays selected.
    EXPECT_TRUE(looksLike("program_title_typed.png"));

    // A click on the empty page clears the selection, which the cancelled
    // title below takes with it.
    click(kEmptyPage);
    auto typed = session->screenshot();
    ASSERT_TRUE(typed);
    addTitleUnlinked();
    auto editing = session->screenshot();
    ASSERT_TRUE(editing);
    EXPECT_FALSE(test_support::pixelsMatch(editing->pixels(), typed->pixels(), editing->width(), editing->height(),
                                           kSamePicture))
        << "the second title is there, its edit box open";
    session->key(win::kKeyEscape);
    ASSERT_TRUE(session->waitUntilStable());
    auto cancelled = session->screenshot();
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(test_support::pixelsMatch(cancelled->pixels(), typed->pixels(), cancelled->width(),
                                          cancelled->height(), kSamePicture))
        << "Escape on the fresh title removes it";

    // Closing asks about the changes; Return saves the session's copy.
    session->requestClose();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session->key(win::kKeyReturn);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
