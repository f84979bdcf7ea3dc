// The built program on the demo, on a private X server: Tools > "Use
// Rules...", "New..." in the Rules dialog; in the editor's window a rule is
// inserted, a condition added and "Pitch is" chosen from its kind's pop-up
// list. The saved score's "Rules" packet holds the pitch condition, and one
// Ctrl+Z in the score window takes it back out of the packet and the editor;
// the editor's Close takes its window away.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels: the Tools menu's title and its "Use Rules..." item.
constexpr win::Point kRulesToolsTitle{128, 10};
constexpr win::Point kRulesUseRulesItem{170, 343};
// In the editor's window: the first row's "Insert Rule" button, then the
// inserted rule's add-condition glyph, the new line's kind pulldown and
// "Pitch is" in its pop-up list.
constexpr win::Point kRowInsertRule{649, 425};
constexpr win::Point kAddCondition{48, 543};
constexpr win::Point kConditionKind{150, 538};
constexpr win::Point kPitchIsItem{201, 603};
// The Close button right of the name box.
constexpr win::Point kCloseButton{497, 32};
// Light in the pop-up list, the rule row's dark ground without it.
constexpr win::Point kInsideTheList{290, 690};

// The editor's window is 984 x 728 pixels. "Pitch is" with its value list
// in place of "None" changes well over a thousand of them; each golden
// allows a tenth of that.
constexpr double kEditorPixels = 984.0 * 728.0;
const test_support::PixelTolerance kLineTolerance = program_tests::atMost(120, 24, kEditorPixels);

class ProgramRulesEditor : public program_tests::ProgramOnTheDemo {
protected:
    std::optional<ProgramWindow> waitForTitled(const std::string& title)
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return w.title == title; });
    }
    // The "Rules data" of the saved score, as scrivo-dump shows it.
    std::string savedRules(std::uint32_t main)
    {
        // The editor's window keeps the focus and hands the score's
        // shortcuts to the score window.
        session->useWindow(main);
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
        const std::string dump = program_tests::dumpScore(session->scorePath());
        const std::size_t at = dump.find("Rules data");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    }
};

TEST_F(ProgramRulesEditor, NewRuleSetRuleAndPitchConditionThenUndo)
{
    const std::uint32_t main = session->window();
    ASSERT_TRUE(step([&] { session->click(kRulesToolsTitle.x, kRulesToolsTitle.y); })) << "the Tools menu opens";
    session->click(kRulesUseRulesItem.x, kRulesUseRulesItem.y);
    const auto dialog = waitForTitled("Rules");
    ASSERT_TRUE(dialog) << "Use Rules... shows the Rules dialog; " << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    ASSERT_TRUE(session->settledPicture());
    // The list holds nothing yet: Tab goes to "New...", Return presses it.
    ASSERT_TRUE(session->key(win::kKeyTab));
    ASSERT_TRUE(session->key(win::kKeyReturn));
    const auto editor = waitForTitled("New ruleset");
    ASSERT_TRUE(editor) << "New... opens the editor; " << session->errorOutput();
    session->useWindow(editor->id);
    now = session->settledPicture();
    ASSERT_TRUE(now);

    ASSERT_TRUE(step([&] { session->click(kRowInsertRule.x, kRowInsertRule.y); })) << "a rule is inserted";
    ASSERT_TRUE(step([&] { session->click(kAddCondition.x, kAddCondition.y); })) << "a condition line is added";
    const program_tests::Picture noneLine = now;
    session->click(kConditionKind.x, kConditionKind.y);
    ASSERT_TRUE(session->waitForScreen([&](platform::gfx::RasterSurface& screen) {
        return test_support::differingPixels(screen, *session->screenshotScreen(), 0) == 0;
    })) << "the pop-up list settles";
    session->click(kPitchIsItem.x, kPitchIsItem.y);
    // The list is gone once the editor's dark ground shows where it stood.
    ASSERT_TRUE(session->waitForPicture([](platform::gfx::RasterSurface& s) {
        const std::uint32_t pixel = s.pixels()[kInsideTheList.y * s.width() + kInsideTheList.x];
        return ((pixel >> 8) & 0xFF) < 0x80;
    })) << "choosing closes the list";
    EXPECT_TRUE(looksLikeGolden("program_rules_pitch_condition.png", kLineTolerance, *noneLine))
        << "the line shows Pitch is, at 60 (C4)";
    const program_tests::Picture pitchLine = now;

    const std::string chosen = savedRules(main);
    EXPECT_NE(chosen.find("<rule enabled=\"true\">\\x0a\\x09\\x09\\x09<if pitch=\"C4\"/>"), std::string::npos)
        << "the inserted first rule holds the condition: " << chosen;
    EXPECT_NE(chosen.find("<rule enabled"), chosen.rfind("<rule enabled")) << "two rules: " << chosen;

    ASSERT_TRUE(session->key('z', win::kControl));
    session->useWindow(editor->id);
    EXPECT_TRUE(looksLikeGolden("program_rules_undone.png", kLineTolerance, *pitchLine))
        << "Ctrl+Z in the score takes the condition out of the editor";
    const std::string undone = savedRules(main);
    EXPECT_EQ(undone.find("pitch="), std::string::npos) << undone;
    EXPECT_NE(undone.find("<rule"), std::string::npos) << undone;

    // Every change is saved as it is made: Close takes the window away and
    // leaves the score as it was.
    session->useWindow(editor->id);
    session->click(kCloseButton.x, kCloseButton.y);
    EXPECT_TRUE(session->waitForWindow([&](const ProgramWindow&) {
        for (const ProgramWindow& w : session->windows())
            if (w.id == editor->id)
                return false;
        return true;
    })) << "Close closes the editor's window";
    EXPECT_EQ(savedRules(main), undone);
}

}  // namespace
