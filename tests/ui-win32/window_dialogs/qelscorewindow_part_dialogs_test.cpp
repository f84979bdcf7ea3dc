// The score window's part and layout commands with their dialogs answered
// by the tests: Staff Settings cancelled or writing a trigger instrument in
// one undo step, Change Instrument entering the use-instrument mode, and
// the layout Options only for a view the score has (none for "Parts
// Options..." on a score of one view).
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "tests/ui-win32/window/qelscorewindow_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "ui-win32/dialogs/qeleditvstenabledlg.h"
#include "ui-win32/dialogs/qellayoutdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class PartCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    }
    bool command(std::int32_t id)
    {
        std::intptr_t result = 0;
        return window.ProcessWindowMessage(0, kMsgCommand, commandParam(id), 0, result);
    }
    Score_model& model() { return window.document()->model(); }
    std::uint32_t triggerPart()
    {
        std::uint32_t part = 0;
        model().layoutControlPacket(0)->getUInt32(PROP_TRIGGER_PART, part);
        return part;
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    QelScoreWindow window;
};

TEST_F(PartCommandsTest, StaffSettingsCancelledChangesNothingAndATriggerInstrumentIsOneUndoStep)
{
    window.uiState().selection().setPartId(1);
    int runs = 0;
    window.dialogs().setStaffSettingsDialogRunner([&](UI_part_setup& record) {
        ++runs;
        EXPECT_EQ(record.partNumber(), 1u);
        return false;
    });
    const std::int32_t changes = window.document()->changeCount();
    command(32945);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.document()->changeCount(), changes);
    EXPECT_FALSE(model().undo()) << "no undo step";

    // The flute becomes a trigger instrument (base id 97): the view's
    // "Trigger part" joins the same undo step.
    window.dialogs().setStaffSettingsDialogRunner([&](UI_part_setup& record) {
        record.m_instrument.setUInt32(PROP_INSTRUMENT_ID, 97);
        return true;
    });
    ASSERT_EQ(triggerPart(), 0u);
    command(32945);
    EXPECT_EQ(triggerPart(), 1u);
    EXPECT_GT(window.document()->changeCount(), changes);
    ASSERT_TRUE(model().undo());
    EXPECT_EQ(triggerPart(), 0u);
    EXPECT_FALSE(model().undo()) << "one step for both";

    // No part selected: nothing runs.
    window.uiState().selection().setPartId(0);
    runs = 0;
    window.dialogs().setStaffSettingsDialogRunner([&](UI_part_setup&) { return ++runs, false; });
    command(32945);
    EXPECT_EQ(runs, 0);
}

TEST_F(PartCommandsTest, ChangeInstrumentEntersTheUseInstrumentMode)
{
    window.uiState().selection().setPartId(2);
    std::int32_t asked = 0;
    window.dialogs().setChangeInstrumentDialogRunner(
        [&](std::int32_t part, std::uint32_t& ref, std::int32_t& channel, std::int32_t& scope) {
            asked = part;
            ref = 10003;
            channel = 5;
            scope = 4;
            return true;
        });
    command(33592);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window.uiState().modes().mode(), kModeUseInstrument);
    EXPECT_EQ(window.uiState().entry().useinstTrackRefs(), (std::vector<std::uint32_t>{10003}));
    EXPECT_EQ(window.uiState().entry().useinstChannel(), 5u);
    EXPECT_EQ(window.uiState().entry().useinstApply(), 4);

    // A part the score does not have: no dialog.
    window.uiState().selection().setPartId(42);
    asked = 0;
    command(33592);
    EXPECT_EQ(asked, 0);
}

TEST_F(PartCommandsTest, LayoutOptionsOnlyForAViewTheScoreHas)
{
    std::vector<std::size_t> opened;
    window.dialogs().setCommandDialogRunner([&](Dialog& dialog) {
        if (auto* layout = dynamic_cast<QelLayoutDlg*>(&dialog))
            opened.push_back(layout->view());
        return kIdCancel;
    });
    // The demo: the full score, then the views of its other layouts.
    const std::size_t views = model().viewCount();
    ASSERT_GE(views, 2u);
    command(33250);
    command(33251);
    EXPECT_EQ(opened, (std::vector<std::size_t>{0, 1}));
    window.dialogs().layoutOptionsCommand(std::int32_t(views));
    window.dialogs().layoutOptionsCommand(-1);
    EXPECT_EQ(opened.size(), 2u) << "no view of that index";

    // With the first "Layout control" alone one view is left: "Parts
    // Options..." does nothing.
    Core_packet_list& header = model().headerPackets();
    bool first = true;
    for (Core_packet_node* node = header.firstNode(); node != header.endNode();) {
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL && !std::exchange(first, false))
            node = header.erase(node);
        else
            node = node->m_next;
    }
    ASSERT_TRUE(model().rebuildLayouts());
    ASSERT_EQ(model().viewCount(), 1u);
    opened.clear();
    command(33251);
    EXPECT_TRUE(opened.empty());
    command(33250);
    EXPECT_EQ(opened, (std::vector<std::size_t>{0}));
}

// The Plug-in Manager confirmed builds the instrument palettes again and
// shows the panels for the mode; cancelled, it leaves them.
TEST_F(PartCommandsTest, PluginManagerConfirmedRebuildsTheInstrumentPalettes)
{
    auto interfaces = std::make_unique<Fake_interfaces>();
    Fake_interfaces& panels = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    int answer = kIdCancel;
    int shown = 0;
    window.dialogs().setCommandDialogRunner([&](Dialog& dialog) {
        shown += dynamic_cast<QelEditVstEnableDlg*>(&dialog) != nullptr;
        return answer;
    });
    const int visibility = panels.visibilityUpdates;
    command(33249);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(panels.instrumentRebuilds, 0);
    EXPECT_EQ(panels.visibilityUpdates, visibility);
    answer = kIdOk;
    window.dialogs().pluginManagerCommand();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(panels.instrumentRebuilds, 1);
    EXPECT_EQ(panels.visibilityUpdates, visibility + 1);
}

}  // namespace
