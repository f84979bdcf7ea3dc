// The performance-commands panel on a test canvas over files written here:
// its rows and pages, learning notes from the held-note set, the buttons that
// wait while a command learns, the default notes, the held note's colour,
// and what Close asks of its host.
#include "ui/setup/ui_performance_commands.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui/setup/ui_folder_services.h"
#include "tests/ui/setup/ui_performance_commands_test_access.h"
#include "ui-interface/ui_item.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Notes = std::set<std::uint8_t>;

// The images the panel's buttons and note background ask for. SetUp puts each under
// PerformanceCommands/ at 50 by 16, before any panel is built on the canvas.
constexpr const char16_t* kImages[] = {
    u"performance_command_btn_record.png", u"performance_command_btn_stop.png",
    u"performance_command_btn_cmd.png",    u"performance_command_btn_cmd_red.png",
    u"performance_command_btn_clear.png",  u"performance_command_btn_default.png",
    u"performance_command_btn_next.png",   u"performance_command_btn_restore.png",
    u"performance_command_btn_close.png",  u"performance_command_cur_note_bg.png",
};

// Plays the panel's host. A test writes the action files, calls open, then presses areas or holds
// notes; serve answers the panel's requests after each event and keeps those a test wants to look
// at, since the panel's own flags are cleared every time.
class Performance_panel : public setup_test::Folder_fixture {
protected:
    void SetUp() override
    {
        Folder_fixture::SetUp();
        for (const char16_t* image : kImages)
            m_canvas.addImage(ustring(u"PerformanceCommands/") + image, 50, 16);
    }

    fs::path defaults() const { return support() / "Lists" / "ControllerActions.tpk"; }

    // Takes a list of pairs and not a map, so a command may come more than once: {169, 30}, {169,
    // 31} gives command 169 two notes. It returns void because ASSERT_TRUE needs that.
    static void writeActions(const fs::path& path, const std::vector<std::pair<std::int32_t, int>>& actions)
    {
        Core_packet_list list;
        for (const auto& [command, note] : actions) {
            Core_packet packet(PACKET_CONTROLLER_ACTION);
            packet.setEnumCode(PROP_UI_COMMAND, static_cast<std::uint16_t>(command));
            packet.setUInt8(PROP_CONTROLLER_NOTE, static_cast<std::uint8_t>(note));
            list.pushBack(packet);
        }
        Core_storage storage;
        ASSERT_TRUE(storage.writePacketFile(wide(path), kStorageFormatXml, list));
    }

    // The first `count` performance commands, each with a default note.
    void writeDefaults(std::size_t count)
    {
        // The table has 24 entries, so count must not exceed 24. The paging test relies on the
        // order: the 23rd entry, 201, is the one left for the second page.
        static constexpr std::int32_t kCommands[] = {169, 171, 172, 174, 176, 177, 178, 179, 180, 181, 182, 183,
                                                     184, 185, 186, 187, 188, 189, 194, 198, 199, 200, 201, 202};
        std::vector<std::pair<std::int32_t, int>> actions;
        // Notes run upwards from 30, so no two commands share a default: 169 gets 30, 171 gets 31,
        // 172 gets 32.
        for (std::size_t i = 0; i < count; ++i)
            actions.emplace_back(kCommands[i], 30 + int(i));
        writeActions(defaults(), actions);
    }

    void open()
    {
        // The files have to be set before the contents are built, because the panel has its
        // commands and bindings once open returns. For the same reason tests write their files
        // before calling open.
        UI_performance_commands_test_access::setFiles(m_panel, defaults(), user());
        m_panel.setFrame(0, 0, m_panel.preferredWidth(), m_panel.preferredHeight());
        m_panel.buildContents(nullptr, &m_canvas);
        m_panel.layout(&m_canvas);
    }

    void press(const std::shared_ptr<UI_interface_area>& area)
    {
        ASSERT_TRUE(area);
        const float s = area->effectiveScale();
        // The middle of the area: the location is already scaled but the width is not. At location
        // 10, scale 2 and width 50 this is 10 + 2 * 50 / 2 = 60. The point is fixed before the
        // press, so the release lands on the same spot even if serving the press moves or rebuilds
        // areas.
        const float x = area->m_internal_loc.x + s * area->m_width / 2;
        const float y = area->m_internal_loc.y + s * area->m_height / 2;
        // As the host does: the press, its requests, then the release.
        m_panel.onPointerDown(x, y, 1, 0);
        serve();
        m_panel.onPointerUp(x, y, 1);
        serve();
        m_applied = m_applied || m_panel.m_want_apply_state;
    }
    // Cells of a row by index: 0 record, 1 command button, 2 the text of the bound notes, 3 Clear,
    // 4 Default. The lookup throws for a command that is not on the page shown.
    void pressRow(std::int32_t command, std::size_t cell) { press(m_panel.m_row_items.at(command)[cell]); }

    // What the host does after an event.
    void serve()
    {
        // Layout is checked after the area update and the state sync, so a layout that either of
        // them asks for is done in the same pass.
        if (m_panel.m_want_area_update)
            m_panel.updateAreas(&m_canvas);
        if (m_panel.m_want_state_sync)
            m_panel.syncFromState(&m_state);
        if (m_panel.m_want_layout)
            m_panel.layout(&m_canvas);
        // Copied before clearRequests wipes it, and only when there is a command, so a later event
        // without one doesn't erase what was asked for.
        if (m_panel.m_requested_command != kCommandNone)
            m_requested = m_panel.m_requested_command;
        m_applied = m_applied || m_panel.m_want_apply_state;
        m_panel.clearRequests();
    }

    // Gives the full set of notes held at this moment; an empty list means all keys are up. The
    // sync is called directly because no pointer event is there to ask for it.
    void hold(std::initializer_list<std::uint8_t> notes)
    {
        m_state.entry().setLearnNotes(notes);
        m_panel.syncFromState(&m_state);
        serve();
    }

    std::string bindingsShown(std::int32_t command)
    {
        for (const auto& item : m_panel.m_row_items.at(command)[2]->m_ui_items)
            if (item->isText())
                return toUtf8(static_cast<UI_item_text&>(*item).m_text);
        // Marks a cell without a text item, which keeps it apart from "None" for no notes and from
        // the empty text of a command that is learning.
        return "?";
    }

    Ui_test_canvas m_canvas;
    UI_performance_commands m_panel;
    UI_state m_state;
    std::int32_t m_requested = kCommandNone;
    // Stays true once set, so a test can tell at its end whether any event along the way asked to
    // apply the state.
    bool m_applied = false;
};

TEST_F(Performance_panel, NoCommandsShowNoRowsAndNoPaging)
{
    open();
    EXPECT_TRUE(m_panel.m_row_items.empty());
    EXPECT_TRUE(m_panel.m_prev_area->m_hidden);
    EXPECT_TRUE(m_panel.m_next_area->m_hidden);
    EXPECT_FALSE(m_panel.m_reset_area->m_hidden);
    EXPECT_EQ(toUtf8(m_panel.title()), "MIDI Device Commands");
}

TEST_F(Performance_panel, TwentyThreeCommandsPageByTwentyTwo)
{
    writeDefaults(23);
    open();
    EXPECT_FALSE(m_panel.m_next_area->m_hidden);
    EXPECT_EQ(m_panel.m_row_items.size(), 22u);
    // Command 169 has default note 30 in the file but shows no binding: defaults are only an offer
    // until Default or the reset takes them over.
    EXPECT_EQ(bindingsShown(169), "None");
    press(m_panel.m_next_area);
    // 23 commands at 22 to a page leave 1 for the second page.
    ASSERT_EQ(m_panel.m_row_items.size(), 1u);
    EXPECT_EQ(m_panel.m_row_items.begin()->first, 201);
    press(m_panel.m_next_area);
    // A further press on the last page keeps the first row at 22 instead of moving on to 44.
    EXPECT_EQ(m_panel.m_first_row, 22u);
    press(m_panel.m_prev_area);
    EXPECT_EQ(m_panel.m_first_row, 0u);
    EXPECT_EQ(m_panel.m_row_items.size(), 22u);
}

TEST_F(Performance_panel, LearningTakesFreeHeldNotesAndSavesWhenStopped)
{
    writeDefaults(3);
    writeActions(user() / "ControllerActions.tpk", {{171, 60}});
    open();
    EXPECT_EQ(bindingsShown(171), "C4");

    pressRow(169, 0);
    ASSERT_TRUE(m_panel.m_learning);
    EXPECT_EQ(m_panel.m_learn_command, 169);
    // The text is emptied while the command learns and fills up again as notes arrive.
    EXPECT_EQ(bindingsShown(169), "");
    hold({60});  // bound to 171: ignored
    // The keys are let go between notes, so each note is learned from a held set of its own; notes
    // learned before the release stay, as 62 and 64 show below.
    hold({});
    hold({62});
    EXPECT_EQ(bindingsShown(169), "D4");
    hold({});
    hold({64});
    hold({});
    pressRow(172, 1);  // another row waits
    EXPECT_EQ(m_panel.m_learn_command, 169);
    pressRow(169, 1);  // the command button stops as the record button would
    EXPECT_FALSE(m_panel.m_learning);
    EXPECT_EQ(m_panel.m_commands.at(169), (Notes{62, 64}));
    EXPECT_EQ(m_panel.m_commands.at(171), (Notes{60}));
    EXPECT_EQ(bindingsShown(169), "D4, E4");

    // A second panel shares nothing with the first but the files, so finding 62 and 64 here proves
    // that stopping wrote them to disk.
    UI_performance_commands reread;
    UI_performance_commands_test_access::setFiles(reread, defaults(), user());
    reread.loadCommandList();
    reread.loadBindings();
    EXPECT_EQ(reread.m_commands.at(169), (Notes{62, 64}));
}

TEST_F(Performance_panel, ButtonsWaitWhileACommandLearns)
{
    writeDefaults(23);
    writeActions(user() / "ControllerActions.tpk", {{171, 70}});
    open();
    pressRow(169, 0);
    // Taken once learning has begun, so the comparison at the end covers exactly the presses that
    // have to wait.
    const fs::file_time_type before = fs::last_write_time(user() / "ControllerActions.tpk");
    for (const auto& area : {m_panel.m_reset_area, m_panel.m_next_area, m_panel.m_close_area})
        press(area);
    // Command 171 is bound to 70 while its default is 31, so a Clear or a Default that went
    // through would show in its notes.
    pressRow(171, 3);  // Clear
    pressRow(171, 4);  // Default
    pressRow(172, 0);
    EXPECT_TRUE(m_panel.m_learning);
    EXPECT_EQ(m_panel.m_learn_command, 169);
    EXPECT_EQ(m_panel.m_first_row, 0u);
    EXPECT_EQ(m_panel.m_commands.at(171), (Notes{70}));
    EXPECT_NE(m_requested, UI_performance_commands::kCloseCommand);
    EXPECT_FALSE(m_applied) << "only Close reloads the window's controller actions";
    EXPECT_EQ(fs::last_write_time(user() / "ControllerActions.tpk"), before);
}

TEST_F(Performance_panel, DefaultKeepsANoteAnotherCommandTook)
{
    writeActions(defaults(), {{169, 30}, {169, 31}, {171, 32}});
    writeActions(user() / "ControllerActions.tpk", {{171, 30}});
    open();
    // Of the defaults 30 and 31 for command 169, note 30 is bound to 171 by the user's file, so
    // 169 gets 31 alone and 171 loses nothing.
    pressRow(169, 4);
    EXPECT_EQ(m_panel.m_commands.at(169), (Notes{31}));
    EXPECT_EQ(m_panel.m_commands.at(171), (Notes{30}));
    pressRow(171, 3);
    EXPECT_TRUE(m_panel.m_commands.at(171).empty());
    pressRow(171, 4);
    // Default brings back the command's note from the defaults file, 32, and not the 30 it held
    // before Clear.
    EXPECT_EQ(m_panel.m_commands.at(171), (Notes{32}));
    press(m_panel.m_reset_area);
    // Note 30 no longer belongs to 171, so after the reset 169 has both of its defaults.
    EXPECT_EQ(m_panel.m_commands.at(169), (Notes{30, 31}));
}

TEST_F(Performance_panel, HeldNoteTurnsRedWhenBoundAndCloseAsksTheWindow)
{
    writeDefaults(2);
    writeActions(user() / "ControllerActions.tpk", {{169, 60}});
    open();
    // With two notes held one is shown: 60, as C4, although 64 comes first in the list. It is
    // bound to 169, so its colour has no green.
    hold({64, 60});
    EXPECT_EQ(toUtf8(m_panel.m_current_note_text->m_text), "C4");
    EXPECT_FLOAT_EQ(m_panel.m_current_note_text->m_text_color.red, 0.95f);
    EXPECT_FLOAT_EQ(m_panel.m_current_note_text->m_text_color.green, 0.0f);
    hold({64});
    EXPECT_EQ(toUtf8(m_panel.m_current_note_text->m_text), "E4");
    // Note 64 is bound to no command, and the text gets its green back: 0.85 against 0 for a bound
    // note.
    EXPECT_FLOAT_EQ(m_panel.m_current_note_text->m_text_color.green, 0.85f);
    hold({});
    EXPECT_EQ(toUtf8(m_panel.m_current_note_text->m_text), "None");

    press(m_panel.m_close_area);
    EXPECT_EQ(m_requested, UI_performance_commands::kCloseCommand);
    // Close makes two requests, the command for the window and the apply flag; both are read from
    // the fixture because serve has already cleared them in the panel.
    EXPECT_TRUE(m_applied);
}

}  // namespace
