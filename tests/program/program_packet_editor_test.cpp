// The built program on the demo, on a private X server: a note clicked,
// Ctrl+Shift+D opens the packet editor at the note's packet, a pitch typed
// over its "Pitches" row changes the note, and Ctrl+Z in the score window
// puts it back; then " Systems" from the Debug menu. Each step is checked
// on the window and on the score as saved.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <string>

namespace program_packet_editor_test {

namespace win = platform::window;

// Window pixels on the demo at the program's start.
constexpr win::Point kFluteB4Measure3 = program_tests::inScoreView(378, 205);
constexpr win::Point kDebugTitle{316, 10};
constexpr win::Point kSystemsItem{349, 226};
constexpr win::Point kSetAsDefaultItem{391, 429};
// The editor's window: the "Pitches" row of a "Notes" packet (the eighth
// row of its property list).
constexpr win::Point kPitchesRow{190, 130};
constexpr win::Point kFirstPacketLine{50, 48};
constexpr std::uint32_t kKeyDelete = 0xffff;
constexpr std::uint32_t kKeyReturn = 0xff0d;
constexpr std::uint32_t kKeyEscape = 0xff1b;
// The flute's B4 on beat 2 of measure 3 as saved, and as C5 ("Pitches" 5700).
constexpr char kMeasure3B4[] = "[Notes v1 1/4 B4]\n    Rhythmic count: 2\n";
constexpr char kTypedC5[] = "[Notes v1 1/4 C5]\n    Rhythmic count: 2\n";

// The editor's window at its template's size.
constexpr double kEditorPixels = 375.0 * 245.0;
// Measured at channel 24 against the picture without the change; each
// golden allows a third of its change at most.
// The packet list and the rows of the B4's packet: 3,961 pixels from the
// typed value's picture.
const test_support::PixelTolerance kEditorAtNote = program_tests::atMost(1300, 24, kEditorPixels);
// "5600" retyped as "5700" and its row selected: the same 3,961.
const test_support::PixelTolerance kEditorTyped = program_tests::atMost(1300, 24, kEditorPixels);
// The selected notehead one step up: 33 pixels.
const test_support::PixelTolerance kNoteRaised = program_tests::atMost(10);
// The check mark before " Systems".
const test_support::PixelTolerance kSystemsChecked = program_tests::atMost(12);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kSamePicture = program_tests::atMost(10, 8);

class ProgramPacketEditor : public program_tests::ProgramOnTheDemo {
protected:
    // The packet editor and the Debug menu are the developers' tools.
    void SetUp() override { start(true); }
    // The score as saved now, as scrivo-dump shows it.
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }
    static testing::AssertionResult isGolden(platform::gfx::RasterSurface& shot, const char* golden,
                                             const test_support::PixelTolerance& tolerance,
                                             platform::gfx::RasterSurface& twin)
    {
        auto result = test_support::matchesGolden(shot, testDataFolder() / golden, tolerance);
        if (!result)
            return result;
        return test_support::differsFromGolden(twin, testDataFolder() / golden, tolerance);
    }
};

// A click selects the flute's B4 of measure 3; Ctrl+Shift+D opens the editor
// on part 1's list with that note's packet as the top line and its rows
// shown; "5700" typed over "Pitches" and Enter make it a C5, one undo step
// that Ctrl+Z in the score window takes back.
TEST_F(ProgramPacketEditor, APitchTypedInTheEditorChangesTheNoteAndUndoTakesItBack)
{
    const std::string demo = program_tests::scoreMusic(program_tests::dumpScore(session->scorePath()));
    ASSERT_NE(demo.find(kMeasure3B4), std::string::npos);
    const program_tests::Picture initial = now;
    const std::uint32_t scoreWindow = session->window();
    ASSERT_TRUE(step([&] { session->click(kFluteB4Measure3.x, kFluteB4Measure3.y); }));
    const program_tests::Picture selected = now;

    session->key('d', win::kControl | win::kShift);
    const auto editor = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return w.title.find("(packets)") != std::string::npos; });
    ASSERT_TRUE(editor) << session->errorOutput();
    EXPECT_EQ(editor->title, "etude-for-two (packets)");
    session->useWindow(editor->id);
    const program_tests::Picture atNote = session->settledPicture();
    ASSERT_TRUE(atNote);
    session->click(kPitchesRow.x, kPitchesRow.y);
    session->type(U"5700");
    session->key(kKeyReturn);
    auto typed = session->waitForChange(*atNote);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(isGolden(*atNote, "program_packet_editor_at_note.png", kEditorAtNote, *typed));
    EXPECT_TRUE(isGolden(*typed, "program_packet_editor_typed.png", kEditorTyped, *atNote));

    // Escape hides the editor; its document's window comes to the front.
    session->key(kKeyEscape);
    session->useWindow(scoreWindow);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->errorOutput();
    EXPECT_TRUE(looksLikeGolden("program_packet_editor_c5.png", kNoteRaised, *selected));
    const std::string edited = program_tests::scoreMusic(saved());
    EXPECT_NE(edited.find(kTypedC5), std::string::npos) << edited;
    EXPECT_EQ(edited.find(kMeasure3B4), std::string::npos);

    const program_tests::Picture raised = now;
    session->key('z', win::kControl);
    EXPECT_TRUE(looksLikeAgain(*initial, *raised, kSamePicture)) << "the demo as it opened";
    const std::string undone = program_tests::scoreMusic(saved());
    EXPECT_NE(undone.find(kMeasure3B4), std::string::npos) << "one undo step takes the typed pitch back";
    EXPECT_EQ(undone.find(kTypedC5), std::string::npos);
}

// The editor in front: a click on its first line (the note's packet) and
// Delete take the note out of the score; Ctrl+Z in the editor, which the
// score window's keys reach, puts it back.
TEST_F(ProgramPacketEditor, DeleteInTheEditorsPacketListTakesTheNoteOut)
{
    const std::uint32_t scoreWindow = session->window();
    ASSERT_TRUE(step([&] { session->click(kFluteB4Measure3.x, kFluteB4Measure3.y); }));
    session->key('d', win::kControl | win::kShift);
    const auto editor = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return w.title.find("(packets)") != std::string::npos; });
    ASSERT_TRUE(editor) << session->errorOutput();
    session->useWindow(editor->id);
    const program_tests::Picture atNote = session->settledPicture();
    ASSERT_TRUE(atNote);
    session->click(kFirstPacketLine.x, kFirstPacketLine.y);
    session->key(kKeyDelete);
    ASSERT_TRUE(session->waitForChange(*atNote)) << "the list lost its line";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* (packets)")) << session->title();
    session->key('z', win::kControl);
    EXPECT_TRUE(session->waitForTitle("etude-for-two (packets)")) << "undone from the editor";
    session->key('y', win::kControl);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* (packets)")) << "and redone";
    session->useWindow(scoreWindow);
    const std::string deleted = program_tests::scoreMusic(saved());
    EXPECT_EQ(deleted.find(kMeasure3B4), std::string::npos) << deleted;
}

// Debug > " Systems" switches flag 6 on: the menu shows it checked the next
// time; "Set As Document Default" stores it in the saved score (bit 6: 64).
TEST_F(ProgramPacketEditor, SystemsFromTheDebugMenuIsCheckedAndStoredAsTheDefault)
{
    ASSERT_TRUE(step([&] { session->click(kDebugTitle.x, kDebugTitle.y); }));
    const program_tests::Picture unchecked = now;
    session->click(kSystemsItem.x, kSystemsItem.y);
    ASSERT_TRUE(session->waitForChange(*unchecked));
    session->click(kDebugTitle.x, kDebugTitle.y);
    EXPECT_TRUE(looksLikeGolden("program_debug_systems.png", kSystemsChecked, *unchecked)) << "Systems checked";
    session->click(kSetAsDefaultItem.x, kSetAsDefaultItem.y);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->errorOutput();
    EXPECT_NE(saved().find("Debugging flags: 64\n"), std::string::npos);
}

}  // namespace program_packet_editor_test
