// The built program on the demo, on a private X server, used as a person
// uses it: a dialog command of the context menu (Notes > Articulation...,
// Tools > Transpose...) opens its dialog, and Escape closes it with the score
// unchanged; a right-click on empty page space opens no menu and the keys go
// on reaching the score.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: the flute's second note
// head, the items of its context menu and of their submenus, empty page
// space under the systems.
constexpr win::Point kFluteNote = program_tests::inScoreView(165, 206);
constexpr win::Point kMenuTools = program_tests::inScoreView(224, 312);
constexpr win::Point kMenuNotes = program_tests::inScoreView(224, 388);
constexpr win::Point kToolsTranspose = program_tests::inScoreView(380, 312);
constexpr win::Point kNotesArticulation = program_tests::inScoreView(380, 388);
constexpr win::Point kEmptyPage = program_tests::inScoreView(300, 560);
// The close question's buttons (Yes, No, Cancel): No is in the middle.
constexpr int kQuestionButtonsY = 90;

// A submenu adds thousands of pixels to the picture of its menu alone (its
// twin); the tolerance allows a small share of that.
const test_support::PixelTolerance kMenuTolerance{24, 0.002};

class ProgramCommands : public program_tests::ProgramOnTheDemo {
protected:
    // The program's windows other than score windows: menus, dialogs, boxes.
    std::vector<ProgramWindow> others() const
    {
        std::vector<ProgramWindow> out;
        for (const ProgramWindow& window : session->windows())
            if (!window.normal)
                out.push_back(window);
        return out;
    }

    std::string describeOthers() const
    {
        std::string text;
        for (const ProgramWindow& window : others())
            text += "'" + window.title + "' " + std::to_string(window.frame.width) + "x" +
                    std::to_string(window.frame.height) + "; ";
        return text;
    }

    // Waits until count windows other than score windows are mapped.
    bool waitForOthers(std::size_t count)
    {
        return session->waitForWindow([&](const ProgramWindow&) { return others().size() == count; }).has_value();
    }

    // The note's context menu, then the submenu under the pointer; *menuAlone
    // is the picture with the context menu only.
    void openSubmenu(win::Point item, std::unique_ptr<platform::gfx::RasterSurface>* menuAlone)
    {
        session->rightClick(kFluteNote.x, kFluteNote.y);
        ASSERT_TRUE(waitForOthers(1)) << "the context menu opens: " << describeOthers();
        *menuAlone = session->settledPicture();
        ASSERT_TRUE(*menuAlone);
        session->moveTo(item.x, item.y);
        ASSERT_TRUE(waitForOthers(2)) << "its submenu opens: " << describeOthers();
    }

    // A click on the item closes the menus and opens its dialog; Escape
    // closes the dialog and the score is unchanged.
    void expectItemOpensItsDialog(win::Point item, const char* golden, platform::gfx::RasterSurface& menuAlone,
                                  const std::string& dialogTitle)
    {
        EXPECT_TRUE(looksLikeGolden(golden, kMenuTolerance, menuAlone)) << "the submenu with its item";
        session->click(item.x, item.y);
        EXPECT_TRUE(session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == dialogTitle; }))
            << describeOthers();
        ASSERT_TRUE(session->settledPicture());
        const std::vector<ProgramWindow> open = others();
        ASSERT_EQ(open.size(), 1u) << "the menus closed, the dialog open: " << describeOthers();
        EXPECT_EQ(open.front().title, dialogTitle);
        session->key(win::kKeyEscape);
        EXPECT_TRUE(waitForOthers(0)) << describeOthers();
        ASSERT_TRUE(session->settledPicture());
        EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "the score is unchanged";
    }
};

TEST_F(ProgramCommands, ArticulationOfTheNotesMenuOpensItsDialog)
{
    std::unique_ptr<platform::gfx::RasterSurface> menuAlone;
    openSubmenu(kMenuNotes, &menuAlone);
    ASSERT_TRUE(menuAlone);
    // "Articulation..." at the top of the Notes submenu.
    expectItemOpensItsDialog(kNotesArticulation, "program_notes_menu.png", *menuAlone, "Change Articulation");
}

TEST_F(ProgramCommands, TransposeOfTheToolsMenuOpensItsDialog)
{
    std::unique_ptr<platform::gfx::RasterSurface> menuAlone;
    openSubmenu(kMenuTools, &menuAlone);
    ASSERT_TRUE(menuAlone);
    // "Transpose..." at the top of the Tools submenu.
    expectItemOpensItsDialog(kToolsTranspose, "program_tools_context_menu.png", *menuAlone, "Transpose");
}

TEST_F(ProgramCommands, RightClickOnEmptyPageSpaceOpensNoMenuAndKeysReachTheScore)
{
    auto before = session->screenshot();
    ASSERT_TRUE(before);
    session->rightClick(kEmptyPage.x, kEmptyPage.y);

    // Ctrl+L shows the layout handles: the key reached the score, after the
    // right-click, which by then opened nothing.
    ASSERT_TRUE(session->key('l', win::kControl));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    EXPECT_TRUE(session->waitForChange(*before)) << "the handles are drawn";
    EXPECT_TRUE(others().empty()) << "nothing to offer there: no pop-up; " << describeOthers();

    // The display switch counts as a change: closing asks, and No ends the run.
    session->requestClose();
    const auto question = session->waitForWindow([](const ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(question);
    session->useWindow(question->id);
    ASSERT_TRUE(session->waitForFocus(question->id));
    ASSERT_TRUE(session->settledPicture());
    session->click(question->frame.width / 2, kQuestionButtonsY);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
