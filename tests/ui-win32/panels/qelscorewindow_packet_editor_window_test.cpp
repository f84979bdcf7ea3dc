// The score window's packet editor under a private X server: made on first
// use with its placement restored once, shown again with the stream the user
// chose, rebuilt when parts came meanwhile, and let go with the document.
#include "ui-win32/window/qelscorewindow.h"

#include "score/model/score_model.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qelpkteditor.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

namespace win = platform::window;

namespace {

// Opens a score in a real window and takes its packet editor through showing, hiding and showing
// again. The tests hold on to the first editor and compare it with what a later show gives,
// telling a kept stream choice from a rebuilt chooser. The fake app supplies the stored placement
// and records reads and writes of it.
class PacketEditorWindowTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        resetLaunchScreenShown(true);
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        // Set before any test shows the editor, as the first show reads it. The edges give the
        // size expected later: 560 - 40 = 520 wide and 380 - 50 = 330 high.
        app.storedPlacementName = kPktEditorPlacement;
        app.storedPlacement.left = 40;
        app.storedPlacement.top = 50;
        app.storedPlacement.right = 40 + 520;
        app.storedPlacement.bottom = 50 + 330;
    }
    void TearDown() override
    {
        // The window must go while the display still exists, and the base TearDown comes after it;
        // the reference to it is dead from here on.
        owned.reset();
        DialogWindowTest::TearDown();
    }
    // Waits up to five seconds for the editor to be shown and painted, but does not report a
    // timeout, so a test that depends on it checks isShown() itself.
    QelPktEditor& shown()
    {
        window.panels().showPacketEditor();
        QelPktEditor* editor = window.panels().packetEditor();
        EXPECT_NE(editor, nullptr);
        display->runUntil([&] { return editor->isShown() && editor->painted(); }, 5000);
        return *editor;
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    // Goes before the display does.
    std::unique_ptr<QelScoreWindow> owned = std::make_unique<QelScoreWindow>();
    // Bound to what the pointer above owns, so it must stay declared after it.
    QelScoreWindow& window = *owned;
};

TEST_F(PacketEditorWindowTest, ASecondShowKeepsTheStreamAndTheFirstRestoresThePlacement)
{
    QelPktEditor& editor = shown();
    ASSERT_TRUE(editor.isShown());
    // Kept as a baseline: the second show must leave the count exactly here.
    const int reads = app.placementReads;
    EXPECT_GE(reads, 1);
    EXPECT_TRUE(display->runUntil(
        [&] { return editor.window()->size().width == 520 && editor.window()->size().height == 330; }, 5000))
        << "the stored placement: " << editor.window()->size().width << " x " << editor.window()->size().height;
    EXPECT_EQ(editor.caption(), window.panels().packetEditorCaption());
    EXPECT_EQ(editor.chooser()->selection(), 1) << "the header first";

    // Any entry but the initial 1 would do; it makes a kept choice distinguishable from a reset
    // one.
    editor.chooser()->choose(3);
    editor.hideEditor();
    EXPECT_FALSE(editor.isShown());
    ASSERT_FALSE(app.placements.empty());
    EXPECT_EQ(app.placements.back().first, ustring(kPktEditorPlacement)) << "hiding stores the placement";

    QelPktEditor& again = shown();
    EXPECT_EQ(&again, &editor) << "made once";
    EXPECT_EQ(app.placementReads, reads) << "the placement is not restored again";
    EXPECT_EQ(again.chooser()->selection(), 3) << "the chosen stream stays";
}

TEST_F(PacketEditorWindowTest, PartsAddedWhileHiddenRebuildTheChooserOnTheSecondEntry)
{
    QelPktEditor& editor = shown();
    const std::int32_t entries = editor.chooser()->count();
    // Moved off entry 1 so that the selection of 1 after the second show proves a reset.
    editor.chooser()->choose(3);
    editor.hideEditor();
    // Added while the editor is hidden, so the chooser can only catch up on the next show, with
    // one entry more.
    window.document()->model().addPart(77);
    shown();
    EXPECT_EQ(editor.chooser()->count(), entries + 1);
    EXPECT_EQ(editor.chooser()->selection(), 1);

    window.closeDocument(kCloseKeepWindow);
    EXPECT_EQ(window.panels().packetEditor(), nullptr) << "the editor goes with its document";
}

}  // namespace
