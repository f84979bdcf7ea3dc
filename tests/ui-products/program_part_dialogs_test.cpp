// The built program on the demo, on a private X server: Staff Settings
// opened with Ctrl+Shift+T for the flute's part, another instrument chosen
// in its list, OK; the staff takes the instrument's name, Ctrl+Z gives the
// flute back, and the saved score holds what the window shows.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: the flute's second note.
constexpr win::Point kFluteNote{165, 206};
// In the Staff Settings dialog: the instrument list's second row (the
// flute's category lists Piano, Violin, Flute, ...) and OK.
constexpr win::Point kViolinRow{218, 118};
constexpr win::Point kStaffSettingsOk{321, 362};

// The staff's name from "Flute" to "Violin": a few hundred pixels; the
// tolerance allows a tenth of that.
const test_support::PixelTolerance kNameTolerance = program_tests::atMost(30);

class ProgramPartDialogs : public program_tests::ProgramOnTheDemo {
protected:
    std::optional<ProgramWindow> waitForDialog(const std::string& caption)
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == caption; });
    }
};

TEST_F(ProgramPartDialogs, StaffSettingsChangesTheFlutesInstrumentInOneUndoStep)
{
    const std::uint32_t main = session->window();
    ASSERT_TRUE(step([&] { session->click(kFluteNote.x, kFluteNote.y); })) << "the note is selected";
    const program_tests::Picture flute = now;

    ASSERT_TRUE(session->key('t', win::kControl | win::kShift));
    const auto dialog = waitForDialog("Staff Settings");
    ASSERT_TRUE(dialog) << "Ctrl+Shift+T opens Staff Settings; " << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);
    session->click(kViolinRow.x, kViolinRow.y);
    EXPECT_TRUE(session->waitForChange(*opened)) << "the row is chosen";
    session->click(kStaffSettingsOk.x, kStaffSettingsOk.y);
    EXPECT_TRUE(session->waitForWindow([&](const ProgramWindow&) {
        for (const ProgramWindow& w : session->windows())
            if (w.id == dialog->id)
                return false;
        return true;
    })) << "OK closes the dialog";

    session->useWindow(main);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    EXPECT_TRUE(looksLikeGolden("program_staff_settings_violin.png", kNameTolerance, *flute))
        << "the staff is named Violin";
    const program_tests::Picture violin = now;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeGolden("program_staff_settings_undone.png", kNameTolerance, *violin))
        << "one Ctrl+Z gives the flute back";
    const program_tests::Picture undone = now;
    ASSERT_TRUE(session->key('y', win::kControl));
    EXPECT_TRUE(session->waitForChange(*undone)) << "and Ctrl+Y the violin";

    // Closing asks about the changes; Return saves the session's copy.
    session->requestClose();
    const auto question = session->waitForWindow([](const ProgramWindow& w) { return !w.normal; });
    ASSERT_TRUE(question);
    ASSERT_TRUE(session->waitForFocus(question->id));
    session->key(win::kKeyReturn);
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
    const std::string saved = program_tests::dumpScore(session->scorePath());
    EXPECT_NE(saved.find("Part name: Violin"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Part name: Flute"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Instrument ID: 2200"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Part name: Cello"), std::string::npos) << "the other part stays";
}

}  // namespace
