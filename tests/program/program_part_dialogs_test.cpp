// The built program on the demo, on a private X server: Staff Settings
// opened with Ctrl+Shift+T for the flute's part, another instrument chosen
// in its list, OK; the staff takes the instrument's name, Ctrl+Z gives the
// flute back, and the saved score holds what the window shows. Score >
// Score Parts... on five parts: the bass dragged to the top, the drum set
// hidden, OK, undone and redone, and the order and hidden part saved.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: the flute's second note.
constexpr win::Point kFluteNote = program_tests::inScoreView(165, 206);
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
    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("Part name: Violin"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Part name: Flute"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Instrument ID: 2200"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Part name: Cello"), std::string::npos) << "the other part stays";
}

}  // namespace

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels of the Score menu's title and of its last item, "Score Parts...".
constexpr win::Point kScoreMenuTitle{173, 10};
constexpr win::Point kScorePartsItem{215, 189};
// In the Score Parts dialog: a row's name (row i at y 39 + 16 i), its check
// box, and OK.
constexpr int kRowNameX = 90;
constexpr int kRowBoxX = 19;
constexpr int rowY(int row)
{
    return 39 + 16 * row;
}
constexpr win::Point kScorePartsOk{297, 273};

// Five parts, the bass moved to the top and the drum set hidden: the staves
// move by a system's height; the tolerance allows a tenth of the pixels the
// hidden staff alone changes.
const test_support::PixelTolerance kStavesTolerance = program_tests::atMost(300);

class ProgramScoreParts : public program_tests::ProgramOnTheDemo {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore("evening-promenade.scrivo")};
        session = test_support::ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }
    std::optional<ProgramWindow> waitForDialog(const std::string& caption)
    {
        return session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == caption; });
    }
    bool waitForClosed(std::uint32_t id)
    {
        return bool(session->waitForWindow([&](const ProgramWindow&) {
            for (const ProgramWindow& w : session->windows())
                if (w.id == id)
                    return false;
            return true;
        }));
    }
};

TEST_F(ProgramScoreParts, ARowDraggedAndAPartHiddenFromTheScoreMenuThenUndone)
{
    const std::uint32_t main = session->window();
    const program_tests::Picture original = now;
    ASSERT_TRUE(step([&] { session->click(kScoreMenuTitle.x, kScoreMenuTitle.y); })) << "the Score menu opens";
    session->click(kScorePartsItem.x, kScorePartsItem.y);
    const auto dialog = waitForDialog("Score Parts");
    ASSERT_TRUE(dialog) << "Score > Score Parts... opens the dialog; " << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    auto rows = session->settledPicture();
    ASSERT_TRUE(rows);
    // The bass (row 3) dragged onto the oboe (row 0) goes before it.
    session->drag({kRowNameX, rowY(3)}, {kRowNameX, rowY(0)});
    auto dragged = session->waitForChange(*rows);
    ASSERT_TRUE(dragged) << "the rows move";
    // The drum set's check box (row 4) off.
    session->click(kRowBoxX, rowY(4));
    ASSERT_TRUE(session->waitForChange(*dragged)) << "the box is cleared";
    session->click(kScorePartsOk.x, kScorePartsOk.y);
    EXPECT_TRUE(waitForClosed(dialog->id)) << "OK closes the dialog";

    session->useWindow(main);
    EXPECT_TRUE(looksLikeGolden("program_score_parts_bass_first.png", kStavesTolerance, *original))
        << "the bass on top, no drum staff";
    const program_tests::Picture changed = now;
    EXPECT_TRUE(session->waitForTitle("evening-promenade* - Scrivo")) << session->title();

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*original, *changed, kStavesTolerance)) << "one Ctrl+Z gives the score back";
    ASSERT_TRUE(session->key('y', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*changed, *original, kStavesTolerance)) << "and Ctrl+Y the new order";

    // Saved, the view's "Layout control" holds the order and the hidden part.
    const std::string saved = program_tests::closeSavingTheCopy(*session);
    ASSERT_FALSE(saved.empty());
    const auto line = [&](const std::string& name) {
        const std::size_t at = saved.find(name);
        return at == std::string::npos ? std::string() : saved.substr(at, saved.find('\n', at) - at);
    };
    EXPECT_EQ(line("Part order:"), "Part order: 4 1 2 3 5");
    EXPECT_EQ(line("Part hidden:"), "Part hidden: 5");
}

}  // namespace
