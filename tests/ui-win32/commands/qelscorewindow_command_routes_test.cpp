// Every command the score window offers, sent as its menu item, key or
// context-menu item sends it, reaches its own handler or is greyed; never
// another command's handler. What each id must reach is the hand-written
// table of qelscorewindow_command_routes_table.h, not the window's own. Without a display: the dispatcher, the edit
// commands and the window's own action handlers are recorded, the file
// dialogs, questions, messages and dialogs are scripted fakes that record.
#include "score/tracks/score_instruments.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "platform/print/print.h"
#include "score/model/score_model.h"
#include "tests/ui-win32/commands/qelscorewindow_command_routes_table.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview_menu.h"
#include "ui-win32/window/qelscorewindow_accelerators.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/actions/ui_action_table.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"
#include "util/dialog_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

using W = Window_action;
using H = Command_handler;

// What each window action runs: its own handler, nothing by design, or
// nothing until its handler is built (greyed).
struct Window_route {
    // Both ends are part of the range: {885, 900} covers sixteen actions that share one handler.
    std::int32_t first;
    std::int32_t last;
    W handler;
};
constexpr Window_route kWindowRoutes[] = {
    {6, 6, W::parts_control_escape},
    {34, 34, W::undo},
    {35, 35, W::redo},
    {164, 166, W::play_first},
    {230, 230, W::play},
    {231, 231, W::stop},
    {232, 232, W::toggle_play},
    {233, 233, W::rewire_notice},
    {251, 251, W::time_signature},
    {252, 252, W::key_signature},
    {253, 253, W::tab_tuning},
    {254, 254, W::change_instrument},
    {255, 255, W::use_rules},
    {256, 256, W::hit_point},
    {257, 257, W::page_text},
    {258, 258, W::transpose},
    {259, 259, W::articulation},
    {260, 260, W::nothing},
    {261, 261, W::score_setup},
    {262, 262, W::nothing},
    {263, 263, W::goto_menu},
    {264, 264, W::metronome_menu},
    {265, 265, W::go_to},
    {266, 266, W::tuplet},
    {267, 267, W::plugin_manager},
    {268, 268, W::effect_editor},
    {269, 269, W::mixer_errors},  // missing plug-ins
    {270, 270, W::rules_editor},
    {271, 271, W::preset_menu},
    {302, 302, W::toolbar_focus},
    {303, 303, W::score_focus},
    {846, 846, W::toggle_mixer},  // the mixer window
    {847, 847, W::show_mixer},
    {849, 849, W::instrument_outputs_menu},
    {850, 850, W::rewire_outputs_menu},
    {859, 859, W::mixer_insert_slot},  // the mixer console's insert slot
    {862, 862, W::mixer_track_outputs},  // and its outputs
    {880, 880, W::staff_settings},
    {884, 884, W::score_setup_new},
    {885, 900, W::scores_item},
    {901, 901, W::nothing},
    {902, 911, W::open_recent},
    {912, 912, W::open},
    {913, 913, W::import},
    {914, 914, W::shortcuts_guide},
    {915, 915, W::quick_reference},
    {916, 917, W::nothing},
    {918, 926, W::product_link},
    {927, 927, W::audio_workstation},
    {940, 940, W::rules_edited},
    {941, 944, W::nothing},
    {945, 945, W::close_tool_panel},
    {954, 954, W::attach_media},
    {955, 955, W::import_rules},
    {956, 956, W::new_rule_set},
    {957, 957, W::export_rules},
    {958, 958, W::delete_rule_set},
};

// W::none means that the action is not the window's and goes on to the dispatcher. That differs
// from W::nothing, with which the window takes the action and does nothing. An action between two
// ranges, such as 7, gives W::none.
W expectedWindowAction(std::int32_t action)
{
    for (const Window_route& route : kWindowRoutes)
        if (action >= route.first && action <= route.last)
            return route.handler;
    return W::none;
}

// Tells whether the window has something to run. Being routed is not enough: action 6 has the
// route parts_control_escape and still counts as not built, so it depends on the action table
// whether it is bound.
bool builtHandler(W handler)
{
    return handler != W::none && handler != W::nothing && handler != W::parts_control_escape;
}

// Route_window writes these words into its trace and routeOfAction puts them into the expected
// text, so two handlers with the same word could no longer be told apart. A handler missing here
// shows as "?", and a new one therefore needs its own case.
const char* nameOf(W handler)
{
    switch (handler) {
    case W::none:
        return "none";
    case W::undo:
        return "undo";
    case W::redo:
        return "redo";
    case W::play_first:
        return "play first";
    case W::play:
        return "play";
    case W::stop:
        return "stop";
    case W::toggle_play:
        return "toggle play";
    case W::rewire_notice:
        return "rewire notice";
    case W::goto_menu:
        return "go-to menu";
    case W::metronome_menu:
        return "metronome menu";
    case W::effect_editor:
        return "effect editor";
    case W::preset_menu:
        return "preset menu";
    case W::toolbar_focus:
        return "toolbar focus";
    case W::score_focus:
        return "score focus";
    case W::instrument_outputs_menu:
        return "instrument outputs menu";
    case W::rewire_outputs_menu:
        return "rewire outputs menu";
    case W::document_changed:
        return "document changed";
    case W::close_tool_panel:
        return "close tool panel";
    case W::page_text:
        return "page text";
    case W::scores_item:
        return "scores item";
    case W::open_recent:
        return "open recent";
    case W::open:
        return "open";
    case W::import:
        return "import";
    case W::attach_media:
        return "attach media";
    case W::time_signature:
        return "time signature";
    case W::key_signature:
        return "key signature";
    case W::tab_tuning:
        return "tab tuning";
    case W::transpose:
        return "transpose";
    case W::articulation:
        return "articulation";
    case W::go_to:
        return "go to";
    case W::tuplet:
        return "tuplet";
    case W::shortcuts_guide:
        return "shortcuts guide";
    case W::quick_reference:
        return "quick reference";
    case W::product_link:
        return "product link";
    case W::audio_workstation:
        return "audio workstation";
    case W::hit_point:
        return "hit point";
    case W::parts_control_escape:
        return "parts-control escape";
    case W::score_setup:
        return "score setup";
    case W::score_setup_new:
        return "score setup new";
    case W::change_instrument:
        return "change instrument";
    case W::plugin_manager:
        return "plug-in manager";
    case W::staff_settings:
        return "staff settings";
    case W::use_rules:
        return "use rules";
    case W::rules_editor:
        return "rules editor";
    case W::new_rule_set:
        return "new rule set";
    case W::delete_rule_set:
        return "delete rule set";
    case W::rules_edited:
        return "rules edited";
    case W::import_rules:
        return "import rules";
    case W::export_rules:
        return "export rules";
    case W::toggle_mixer:
        return "toggle mixer";
    case W::show_mixer:
        return "show mixer";
    case W::mixer_errors:
        return "mixer errors";
    case W::mixer_insert_slot:
        return "mixer insert slot";
    case W::mixer_track_outputs:
        return "mixer track outputs";
    case W::nothing:
        return "nothing";
    }
    return "?";
}

// Where an action goes: the window's handler (a play first goes on to the
// dispatcher), or the dispatcher.
std::string routeOfAction(std::int32_t action)
{
    // The same lookup serves the check of the window's action table, so both tests rest on one
    // list of routes.
    const W handler = expectedWindowAction(action);
    const std::string dispatched = "action " + std::to_string(action);
    // An action that the window does not route shows up at the dispatcher alone, as "action 23".
    if (handler == W::none)
        return dispatched;
    // Action 34, for example, becomes "window undo 34", in the form that runWindowAction records.
    const std::string window = std::string("window ") + nameOf(handler) + " " + std::to_string(action);
    // A play_first action leaves two events: 165 gives "window play first 165; action 165". The
    // separator has to be the one joined() uses.
    return handler == W::play_first ? window + "; " + dispatched : window;
}

// An action can run in two ways, through a built window handler or through a binding in the action
// table; one of them is enough.
bool actionRuns(std::int32_t action)
{
    return builtHandler(expectedWindowAction(action)) || isActionBound(std::uint32_t(action));
}

// The message boxes and the presenter's file dialogs, recorded.
class Recording_presenter final : public Dialog_presenter {
public:
    // Registers itself as the process-wide presenter and takes itself out again on destruction, so
    // there should be one at a time, and it must outlive the window that may call it.
    Recording_presenter() { setDialogPresenter(this); }
    ~Recording_presenter() override { setDialogPresenter(nullptr); }
    // The text alone is recorded; the caption is dropped and does not take part in a comparison.
    void showMessageBox(Window_handle, ustring_view text, ustring_view) override
    {
        events.push_back("message " + toUtf8(ustring(text)));
    }
    // Like the other choosers here it answers false, as if the user had cancelled, and leaves the
    // output path as it was. The event shows that the dialog was asked for.
    bool chooseOpenFile(const TFilter_spec*, ustring_view, std::filesystem::path&) override
    {
        events.push_back("open file dialog");
        return false;
    }
    bool chooseOpenFiles(const TFilter_spec*, ustring_view, std::vector<std::filesystem::path>&) override
    {
        events.push_back("open files dialog");
        return false;
    }
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path&) override
    {
        events.push_back("folder dialog");
        return false;
    }
    bool chooseSaveFile(const TFilter_spec*, const std::filesystem::path&, ustring_view, std::filesystem::path&,
                        std::int32_t&) override
    {
        events.push_back("save file dialog");
        return false;
    }
    std::vector<std::string> events;
};

// Records what reaches the dispatcher, the edit commands and the window's
// own action handlers instead of running them, and the dialogs it runs.
class Route_window final : public QelScoreWindow {
public:
    // Replaces the dialog runners and the shell opener before any command is sent. The
    // replacements write to the trace and answer as if cancelled, so a command gets as far as its
    // dialog and changes nothing through it.
    Route_window()
    {
        dialogs().setPageTextDialogRunner([this](Pgtext_choice&) { return record("page text dialog"); });
        dialogs().setPageSetupDialogRunner([this](Page_setup_values&) { return record("page setup dialog"); });
        dialogs().setPrintDialogRunner([this](Print_dialog_values&) { return record("print dialog"); });
        dialogs().setPrintPartsDialogRunner(
            [this](const std::vector<ustring>&, std::vector<int>&) { return record("print parts dialog"); });
        dialogs().setStaffSettingsDialogRunner([this](UI_part_setup&) { return record("staff settings dialog"); });
        // Dialogs that share this runner are told apart by their template number, which is why
        // expectations read like "dialog 190".
        dialogs().setCommandDialogRunner([this](Dialog& dialog) {
            trace.push_back("dialog " + std::to_string(dialog.templateId()));
            return kIdCancel;
        });
        // Nothing reaches the desktop's handler.
        commands().setShellOpener([this](const ustring& target) { trace.push_back("shell " + toUtf8(target)); });
    }
    // Sends the id through the window's message handling, so the message map is tested along with
    // the handler. The source is 0 for a menu item and 1 for an accelerator key. The result tells
    // whether the window took the message.
    bool command(std::int32_t id, std::uint16_t source)
    {
        std::intptr_t result = 0;
        return ProcessWindowMessage(0, kMsgCommand, commandParam(id, source), 0, result);
    }
    std::string demoPath(std::int32_t id) const { return toUtf8(commands().menuItemPath(id)); }
    // Events in the order in which they happened; run() empties it before a command.
    std::vector<std::string> trace;

protected:
    // Stands in for the dispatcher: the action is noted, bound or not, and an empty result goes
    // back without anything having run.
    Action_result dispatchAction(std::int32_t action) override
    {
        trace.push_back("action " + std::to_string(action));
        return {};
    }
    // Notes the kind and reports that nothing was applied, so the edit does not reach the score
    // and later commands find it unchanged.
    bool applyEditCommand(UI_edit_command& command, bool) override
    {
        trace.push_back("kind " + std::to_string(editKindValue(command.m_kind)));
        return false;
    }
    // False for play_first makes the window pass the action on to the dispatcher, which gives the
    // second event that routeOfAction expects. The other handlers finish the action here.
    bool runWindowAction(Window_action handler, std::int32_t action) override
    {
        trace.push_back(std::string("window ") + nameOf(handler) + " " + std::to_string(action));
        return handler != W::play_first;
    }

private:
    // The false answer stands for a cancelled dialog in the runners that use it.
    bool record(const char* what)
    {
        trace.push_back(what);
        return false;
    }
};

// What a handler runs, given the window after the command and the value
// the route table gives the id.
using Expected_trace = std::function<std::string(std::int32_t id, std::int32_t value, const Route_window& window)>;

// Shortens the rows below; it includes the window's part of the route, so an expectation need not
// say who takes the action.
std::string act(std::int32_t action)
{
    return routeOfAction(action);
}

// For handlers whose trace depends neither on the id nor on the state of the window. The text is
// copied into the function, so a temporary may be passed.
Expected_trace fixed(std::string trace)
{
    return [trace](std::int32_t, std::int32_t, const Route_window&) { return trace; };
}

// The value from the route table is the action itself, or lies a fixed distance from it: with
// offset 10 the four playing_or_editing commands are expected ten codes above their values.
Expected_trace actionOfValue(std::int32_t offset = 0)
{
    return [offset](std::int32_t, std::int32_t value, const Route_window&) { return act(value + offset); };
}

// The template of a New From Template item opens.
Expected_trace openedItem()
{
    // The path is asked of the window itself after the command ran. An id without an item has an
    // empty path, and then nothing may have been opened.
    return [](std::int32_t id, std::int32_t, const Route_window& window) {
        const ustring path = window.commands().menuItemPath(id);
        return path.empty() ? std::string() : "open '" + toUtf8(path) + "'";
    };
}

// Two neighbouring kinds turn a property on and off: set turns it on, set + 1 turns it off once
// the count equals m_noterest_count. If both counts are 0 they are equal too, so cues then expects
// kind 35 and not 34.
Expected_trace toggledKind(std::int32_t set, bool cues)
{
    return [set, cues](std::int32_t, std::int32_t, const Route_window& window) {
        const UI_selection_info& info = window.uiState().selection().info();
        const bool all = (cues ? info.m_is_cues_count : info.m_is_tacet_count) == info.m_noterest_count;
        return "kind " + std::to_string(all ? set + 1 : set);
    };
}

// Must match what run() builds from the part of the dialog's filter before the first '|'.
const std::string kScoreOpenDialog = "open dialog Scrivo Score";
const std::string kImportDialog = "open dialog Import Files";
// Save dialogs are recorded without a title, so the export, save and PDF commands that ask for a
// path share this one expectation.
const std::string kSaveDialog = "save dialog";

// Without a frame the close, full-screen, plug-in and clipboard handlers
// reach nothing a test sees; the checks and switches show nothing either.
std::string language(const Route_window& window)
{
    // Taken from the window and not written out, so that the expected guide names follow the
    // interface language in use.
    return toUtf8(window.commands().interfaceLanguage());
}

// The Support folder's "Help" file the name gives, to the shell.
Expected_trace helpFile(std::function<std::string(const Route_window&)> name)
{
    // The name is worked out when the expectation is called, because it may depend on the window's
    // language.
    return [name](std::int32_t, std::int32_t, const Route_window& window) {
        return "shell " + toUtf8(appServices().supportFolder()) + "/Help/" + name(window);
    };
}

// Searched from the top by expectedFor. An empty text is an expectation as well: the command may
// leave no event at all. The rows are built when the program starts, so the dialog texts they copy
// must be defined above this table in the same file; the calls to act() rely on a table that is
// already constant by then.
const std::pair<H, Expected_trace> kHandlerRoutes[] = {
    {H::none, fixed("")},
    {H::new_score, fixed("open ''")},
    {H::close_document, fixed("")},
    {H::quit, fixed("")},
    {H::undo, fixed("")},
    {H::redo, fixed("")},
    {H::full_screen, fixed("")},
    {H::voice_colors, fixed("")},
    {H::out_of_range_color, fixed("")},
    {H::flash_updates, fixed("")},
    {H::check_for_updates, fixed("")},
    {H::check_for_sound_updates, fixed("")},
    {H::select_voice, fixed(act(70))},
    {H::paste_voice, fixed(act(71))},
    // The measure commands edit the score themselves, through no action.
    {H::insert_measure, fixed("")},
    {H::add_measure, fixed("")},
    {H::paste_lyrics, fixed("")},
    {H::cues, toggledKind(34, true)},
    {H::tacet, toggledKind(46, false)},
    {H::edit_placement, fixed("kind 54")},
    {H::at_point, actionOfValue()},
    {H::at_point_found,
     [](std::int32_t, std::int32_t value, const Route_window& window) {
         // The expectation follows the pointer state left after the command: with no context found
         // the handler must stay silent.
         return window.uiState().pointer().contextFound() ? act(value) : std::string();
     }},
    {H::at_point_invalidate, actionOfValue()},
    {H::playing_or_editing, actionOfValue(10)},
    {H::transport,
     [](std::int32_t id, std::int32_t, const Route_window&) {
         // Here the order of the ids is not the order of the actions, so the list spells it out:
         // 33258 has index 2 and gives action 23 again. It needs six entries for the ids 33256 to
         // 33261.
         static constexpr std::int32_t kActions[] = {23, 24, 23, 24, 25, 26};
         return act(kActions[id - 33256]);
     }},
    {H::plugin_interface, fixed("")},
    {H::page_text, fixed("page text dialog")},
    {H::midi_input_action, fixed("message MIDI input could not be initialized.")},
    {H::new_from_template, openedItem()},
    {H::open, fixed(kScoreOpenDialog)},
    {H::open_recent,
     [](std::int32_t id, std::int32_t, const Route_window&) {
         // The newest entry first; an id without one starts a new score.
         const std::vector<std::filesystem::path> entries = QelAppCtl::instance()->recentDocuments().copy().entries();
         // The first id of the range stands for entry 0. An index past the end of the list gives
         // an empty path, and the expectation becomes "open ''".
         const std::size_t index = std::size_t(id - 57616);
         return "open '" + (index < entries.size() ? entries[index].string() : std::string()) + "'";
     }},
    {H::clear_recent, fixed("")},
    {H::save, fixed("")},
    {H::save_as, fixed(kSaveDialog)},
    // Asks only once a change was counted (Set As Document Default counts one).
    {H::revert,
     [](std::int32_t, std::int32_t, const Route_window& window) {
         return window.document()->isModified()
                    ? "question Do you want to revert to the most recently saved version of \"" +
                          toUtf8(window.document()->displayName()) + "\"?"
                    : std::string();
     }},
    {H::import, fixed(kImportDialog)},
    {H::export_score, fixed(kSaveDialog)},
    {H::page_setup, fixed("page setup dialog")},
    {H::print, fixed("print dialog")},
    {H::print_parts, fixed("print parts dialog")},
    {H::print_to_pdf, fixed(kSaveDialog)},
    {H::print_parts_to_pdf, fixed(kSaveDialog)},
    {H::export_for_publishing, fixed(kSaveDialog)},
    // The panel's window over the frame, which this window has not.
    {H::export_audio, fixed("")},
    // This window has no frame: no link panel opens.
    {H::send_to_arrangio, fixed("")},
    {H::plugin_manager, fixed("dialog 190")},
    // A tool window over the frame, which this window has not.
    {H::midi_device_commands, fixed("")},
    {H::staff_settings_selection,
     [](std::int32_t, std::int32_t, const Route_window& window) {
         // Part 0 means that no part is selected. The dialog is expected only for a part that
         // exists and is not silent.
         const std::int32_t part = window.uiState().selection().partId();
         return part != 0 && !partIsSilent(window.document()->model(), std::uint32_t(part)) ? "staff settings dialog"
                                                                                            : "";
     }},
    {H::staff_settings_at_point,
     [](std::int32_t, std::int32_t, const Route_window& window) {
         return window.uiState().pointer().contextFound() && window.uiState().pointer().contextInfo().m_part_id != 0
                    ? "staff settings dialog"
                    : "";
     }},
    {H::score_parts, fixed("dialog 144")},
    // Into the parts-control mode: the views bound to its layout again.
    {H::score_setup, fixed(act(170))},
    {H::layout_options,
     [](std::int32_t, std::int32_t value, const Route_window& window) {
         // The value is the index of the view whose options are edited, so a score with one view
         // opens the dialog for 0 but not for 1.
         return std::size_t(value) < window.document()->model().viewCount() ? std::string("dialog 159") : std::string();
     }},
    {H::clear_special, fixed("dialog 189")},
    {H::tweak_dynamics, fixed("dialog 186")},
    {H::randomize_events, fixed("dialog 197")},
    // Modeless over the frame, which this window has not.
    {H::preferences, fixed("")},
    {H::page_mode, fixed("")},
    {H::transposition_display, fixed("")},
    {H::tab_gridlines, fixed("")},
    {H::hidden_items, fixed("")},
    {H::hide_cuts, fixed("")},
    {H::midi_entry_at_point, fixed("")},
    {H::show_resting_staves, fixed("dialog 209")},
    // Without a view the zoom stays and no dialog opens.
    {H::zoom_step, fixed("")},
    {H::zoom_to, fixed("")},
    {H::select_layout_view,
     [](std::int32_t id, std::int32_t, const Route_window& window) {
         // A Dynamic Parts item shows its layout view, when the score has it.
         return window.document()->model().layoutAt(std::uint32_t(id - 33001)) != nullptr ? act(170) : std::string();
     }},
    {H::quick_reference,
     helpFile([](const Route_window& w) { return "Quick Reference Guide_" + language(w) + ".pdf"; })},
    // No localised guide in the support folder: the plain one.
    {H::user_guide, helpFile([](const Route_window&) { return std::string("Help.pdf"); })},
    {H::shortcuts_guide, helpFile([](const Route_window& w) { return "Shortcuts_" + language(w) + ".pdf"; })},
    {H::tutorial,
     [](std::int32_t id, std::int32_t, const Route_window&) {
         // The row has step 0, so both tutorials get the same value and the id itself has to
         // choose the file.
         return "open '" + toUtf8(appServices().supportFolder()) + "/Tutorials/" +
                (id == 32993 ? "STempo Computer Tutorial" : "STempo MIDI Tutorial") + ".scrivo'";
     }},
    // The build names no store address: nothing opens.
    {H::expansion_store, fixed("")},
    {H::score_library, helpFile([](const Route_window&) { return std::string("Scrivo Score Library.pdf"); })},
    {H::demo_file,
     [](std::int32_t id, std::int32_t, const Route_window& window) {
         const std::string path = window.demoPath(id);
         return path.empty() ? std::string() : "open '" + path + "'";
     }},
    // The user's scores, opened untitled.
    {H::scores_item,
     [](std::int32_t id, std::int32_t, const Route_window& window) {
         const ustring path = window.commands().menuItemPath(id);
         return path.empty() ? std::string() : "open untitled '" + toUtf8(path) + "'";
     }},
    {H::video_lessons, fixed("message Problem opening Video Lessons: No such file or directory")},
    {H::about, fixed("dialog 139")},
    {H::fit_in_time, fixed("")},  // nothing selected: no dialog
    {H::video_setup, fixed("dialog 206")},
    // Without a frame no video window is asked for.
    {H::show_video, fixed("")},
    {H::toggle_video, fixed("")},
    // The Debug menu: without a display no editor opens; the switches and the
    // rebuild show nothing a test sees.
    {H::packet_editor, fixed("")},
    {H::rebuild_score, fixed("")},
    {H::pickle_layout_view, fixed("")},
    {H::unpickle_layout_view, fixed("")},
    {H::merge_score_file, fixed("open dialog Scrivo Files")},
    {H::create_sampler_file, fixed("folder dialog")},
    {H::debug_switch, fixed("")},
    {H::store_debug_flags, fixed("")},
    // This window has no panel set: no playlist opens.
    {H::rehearsal_playlist, fixed("")},
    // This window has no frame: no mixer window opens.
    {H::show_mixer, fixed("")},
    {H::toggle_mixer, fixed("")},
};

// Turns the events into one text, so that their number and order are compared along with their
// content. An empty list gives an empty text, which is how "nothing happened" is expected.
std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : "; ") + item;
    return out;
}

// Goes down into submenus and takes the ids of real items; separators and ids of 0 or less are
// skipped. The set keeps a command offered in several menus from being sent several times.
void collectIds(const Flat_menu& menu, std::set<std::int32_t>& ids)
{
    for (const Flat_menu::Item& item : menu.items()) {
        if (item.submenu)
            collectIds(*item.submenu, ids);
        else if (!item.separator && item.command > 0)
            ids.insert(item.command);
    }
}

// Unlike collectIds this keeps repeated commands and items without an id. The pointers lead into
// the menus, so the menus must outlive the list.
void collectItems(const Flat_menu& menu, std::vector<const Flat_menu::Item*>& items)
{
    for (const Flat_menu::Item& item : menu.items()) {
        if (item.submenu)
            collectItems(*item.submenu, items);
        else if (!item.separator)
            items.push_back(&item);
    }
}

// A context menu with every section and every choice of its items.
std::vector<std::shared_ptr<Flat_menu>> everyContextMenu()
{
    std::vector<std::shared_ptr<Flat_menu>> menus;
    // Two passes over three number displays give six menus. The flag sets the cross-staff, rhythm
    // and grace counts and the link to the next measure to on or off, so that both of the paired
    // choices turn up.
    for (const bool whole : {false, true}) {
        Context_menu_facts f;
        f.info_found = true;
        f.has_objects = true;
        f.all_page_texts = true;
        f.range = true;
        f.in_staff_range = true;
        UI_selection_info& i = f.info;
        i.m_note_count = i.m_rest_count = i.m_noterest_count = 2;
        i.m_chord_symbol_count = i.m_timesig_count = i.m_tempo_count = i.m_slur_count = 2;
        i.m_is_grand_staff_count = 2;
        i.m_is_cross_staff_count = whole ? 2 : 0;
        i.m_note_as_rhythm = whole ? 2 : 0;
        i.m_grace_count = whole ? 1 : 0;
        i.m_staffside_prop = i.m_staff_distance_set = i.m_alignment_prop = 2;
        i.m_potential_hidden_count = 2;
        // One hidden object of two that can be hidden leaves something both to hide and to show.
        i.m_hidden_count = 1;
        f.measure.linked_to_next = whole;
        // The same facts are reused, and just this field changes between the three menus.
        for (const std::int32_t display : {1, 2, 3}) {
            f.measure.number_display = display;
            menus.push_back(buildScoreContextMenu(f));
        }
    }
    return menus;
}

using command_routes::labelOf;
using command_routes::routeOf;

// An item's text without its key and its mnemonic marks.
std::string shownText(const Flat_menu::Item& item)
{
    // The key text follows a tab; without one, find returns npos and the whole text stays.
    // "Cu&t\tCtrl+X" becomes "Cut", the form used in the route table.
    std::string text = toUtf8(item.text.substr(0, item.text.find(u'\t')));
    std::erase(text, '&');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Opens a copy of a demo score in a window without a frame. run() sends something and returns what
// the recorders saw, expectedFor says what they should have seen, and checkCommand compares the
// two and looks at the greying.
class CommandRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        // The fake service with its one printer keeps the print commands away from real printers;
        // what it needs on disk goes to the scratch folder.
        setPrintService(platform::print::makeFakePrintService(toUtf8(support.scratch), {"Fake"}));
        // The menus must exist first: the tests read their items and the kept states.
        window.commands().setUpMainMenu();
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        window.refreshLayoutAndView();
    }
    void TearDown() override
    {
        // The print settings are given back while the fake service is still installed, and the
        // service is removed after that.
        releasePrintSettings();
        setPrintService(nullptr);
    }

    // Everything the window did for one command or action, in order of the
    // recorders: its own trace, then the questions, dialogs and openings.
    std::string run(const std::function<void()>& send)
    {
        window.trace.clear();
        presenter.events.clear();
        prompts.openFilters.clear();
        prompts.offeredPaths.clear();
        prompts.asked.clear();
        prompts.warnings.clear();
        app.opened.clear();
        app.imported.clear();
        // Every file dialog and question is cancelled.
        prompts.openPaths.assign(4, ustring());
        // Four cancelled answers are queued afresh for each run, so one command cannot use up or
        // leave behind what the next one gets.
        prompts.savePaths.assign(4, ustring());
        prompts.answers.assign(4, QelAnswer::Cancel);
        send();
        std::vector<std::string> events = window.trace;
        for (const std::string& filter : prompts.openFilters)
            events.push_back("open dialog " + filter.substr(0, filter.find('|')));
        // Just the number of save dialogs counts; the path offered in them is not compared.
        for (std::size_t i = 0; i < prompts.offeredPaths.size(); ++i)
            events.push_back(kSaveDialog);
        for (const ustring& question : prompts.asked)
            events.push_back("question " + toUtf8(question));
        for (const ustring& warning : prompts.warnings)
            events.push_back("warning " + toUtf8(warning));
        events.insert(events.end(), presenter.events.begin(), presenter.events.end());
        for (const ustring& path : app.opened)
            events.push_back("open '" + toUtf8(path) + "'");
        for (const ustring& path : app.imported)
            events.push_back("import '" + toUtf8(path) + "'");
        for (const ustring& path : app.openedUntitled)
            events.push_back("open untitled '" + toUtf8(path) + "'");
        return joined(events);
    }

    // What the command must run: its action's handler, its edit kind, or its
    // handler's own effect.
    std::string expectedFor(std::int32_t id, const command_routes::Command_route& route)
    {
        // For id 33635 in the lyrics row, which starts at 33634 with value 1 and step 1, this
        // gives 2.
        const std::int32_t value = route.value + route.step * (id - route.first);
        switch (route.effect) {
        case Command_effect::action:
            return act(value);
        case Command_effect::edit_kind:
            return "kind " + std::to_string(value);
        case Command_effect::handler:
            break;
        }
        // The expectation gets both the id and the value, since ranges with step 0 can tell their
        // commands apart by the id alone.
        for (const auto& [handler, expected] : kHandlerRoutes)
            if (handler == route.handler)
                return expected(id, value, window);
        // A handler without a row fails the test but does not stop it, so the remaining commands
        // are still tried.
        ADD_FAILURE() << "no expectation for the handler of " << id;
        return {};
    }

    // The id's own handler ran, or it is greyed and ran no one else's.
    void checkCommand(std::int32_t id, std::uint16_t source, std::vector<std::int32_t>& greyed)
    {
        // Names the id in failure messages, since the loop over the ids makes the line of the
        // check alone useless.
        SCOPED_TRACE("command " + std::to_string(id));
        const command_routes::Command_route* route = routeOf(id);
        const Window_command* entry = findWindowCommand(id);
        // Checks both directions: an id the window has and the table lacks fails, and so does the
        // reverse.
        EXPECT_EQ(entry != nullptr, route != nullptr) << "the window knows the id exactly when the route table does";
        const bool bound = isCommandBound(id);
        // The window must take the message even when the id is unbound or unknown; whether
        // anything ran is read from the trace.
        const std::string trace = run([&] { EXPECT_TRUE(window.command(id, source)); });
        if (route == nullptr) {
            EXPECT_FALSE(bound);
            EXPECT_EQ(trace, "") << "an id of no entry runs nothing";
        } else {
            const std::int32_t value = route->value + route->step * (id - route->first);
            if (entry != nullptr) {
                // The entry is compared field by field as well as by its trace, because many
                // handlers share an empty trace and a swap between them would not show there.
                EXPECT_EQ(entry->effect, route->effect);
                EXPECT_EQ(entry->valueFor(id), value);
                EXPECT_EQ(entry->handler, route->handler);
            }
            // The expectation is worked out after the run, as it reads the selection, the pointer
            // and the document in the state the command left.
            EXPECT_EQ(trace, expectedFor(id, *route));
            // midi_input_action is a handler, but its value is an action code, and whether it is
            // bound depends on that action. The other handlers count as bound without a further
            // condition.
            const bool runsAction = route->effect == Command_effect::action || route->handler == H::midi_input_action;
            if (runsAction) {
                EXPECT_EQ(bound, actionRuns(value)) << "bound exactly when its action runs";
            } else {
                EXPECT_TRUE(bound) << "every handler of the window runs";
            }
        }
        if (!bound) {
            // A menu of one item is enough to see what the kept states do to this id; applyTo is
            // how the states reach a menu.
            Flat_menu menu;
            menu.append(u"item", id);
            window.commands().menus().states.applyTo(menu);
            EXPECT_TRUE(menu.items()[0].grayed) << "an unbound command is greyed";
            greyed.push_back(id);
        }
    }

    // The fakes stand before the window, so they are built first and destroyed last, and the
    // window finds them in place during its own construction and destruction.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Recording_presenter presenter;
    Route_window window;
};

}  // namespace

// Stands outside the unnamed namespace because GoogleTest looks for PrintTo in the namespace of
// the enum; a failed comparison then shows a word and not raw bytes.
void PrintTo(Window_action handler, std::ostream* out)
{
    *out << nameOf(handler);
}

// There is no table of words for these handlers, so the enum's number is printed.
void PrintTo(Command_handler handler, std::ostream* out)
{
    *out << "handler " << int(handler);
}

// Prints the number, so that a wrong effect can be read against the order of the enum.
void PrintTo(Command_effect effect, std::ostream* out)
{
    *out << "effect " << int(effect);
}

// Compares the window's own routing of actions with the list at the top, without opening a window.
TEST(CommandRoutesTableTest, EveryWindowActionOfTheActionTableHasItsRoute)
{
    // Also tries numbers that have no row in the action table, for which the window must not claim
    // a route it is not expected to have.
    for (std::uint32_t action = 0; action <= 1400; ++action) {
        SCOPED_TRACE(action);
        const UI_action_row* row = actionRow(action);
        const W expected = expectedWindowAction(std::int32_t(action));
        EXPECT_EQ(windowActionOf(std::int32_t(action)), expected);
        // Routed and running are separate questions: for action 260 the route is W::nothing, so
        // the window must not report that it runs it.
        EXPECT_EQ(windowRunsAction(std::int32_t(action)), builtHandler(expected));
        // W::nothing passes here, since such an action has been given a route on purpose; only a
        // missing route fails.
        if (row != nullptr && row->m_handler == UI_action_handler::window) {
            EXPECT_NE(expected, W::none) << "a window action the window does not route";
        }
    }
}

TEST_F(CommandRoutesTest, EveryOfferedCommandReachesItsOwnHandlerOrIsGreyed)
{
    // The ids offered: the command table, the menu bar, the context menu
    // and the two accelerator tables.
    std::set<std::int32_t> ids;
    // Ids are taken from the window's table and from the route table, so one that is missing on
    // either side is still tried and reported by checkCommand.
    for (const Window_command& entry : windowCommands())
        for (std::int32_t id = entry.first; id <= entry.last; ++id)
            ids.insert(id);
    for (const command_routes::Command_route& route : command_routes::kCommandRoutes)
        for (std::int32_t id = route.first; id <= route.last; ++id)
            ids.insert(id);
    collectIds(*window.commands().menus().bar, ids);
    for (const std::shared_ptr<Flat_menu>& menu : everyContextMenu())
        collectIds(*menu, ids);
    // Kept apart from the other ids because these commands are sent as keys and not as menu items.
    std::set<std::int32_t> keyed;
    for (const int table : {kAcceleratorsWindow, kAcceleratorsEditing})
        for (const Accelerator& accelerator : acceleratorTable(table))
            keyed.insert(accelerator.command);
    ids.insert(keyed.begin(), keyed.end());

    // A heading of the Debug menu, not a command.
    ids.erase(kCommandShowBoundsOf);
    std::vector<std::int32_t> greyed;
    // One window serves the whole run in rising order of ids, so what a command leaves behind is
    // seen by the next. That is why expectations ask the window for its state and do not assume a
    // fresh one.
    for (const std::int32_t id : ids) {
        checkCommand(id, keyed.count(id) != 0 ? 1 : 0, greyed);
        // Score Setup entered the parts-control mode: the others run in
        // the selection mode.
        if (window.uiState().modes().isPartsControlMode())
            window.uiState().setUIMode(kModeSelect);
    }
    // If nothing were greyed, the branch of checkCommand for unbound commands would not have been
    // tried at all.
    EXPECT_FALSE(greyed.empty());
    // The notation dialogs are reached, not greyed.
    for (const std::int32_t id : {32819, 32820, 32915, 32977, 32919, 33512, 32984, 32868, 32916, 32917})
        EXPECT_TRUE(std::find(greyed.begin(), greyed.end(), id) == greyed.end()) << id;
}

// Score Setup enters the parts-control mode and leaves it for selection,
// putting a layout index the score lacks back to 0 (actions 261 and 884
// route to it, see the route table).
TEST_F(CommandRoutesTest, ScoreSetupEntersAndLeavesThePartsControlMode)
{
    UI_state& state = window.uiState();
    EXPECT_TRUE(window.command(33233, 0));
    EXPECT_EQ(state.modes().mode(), kModePartsControl);
    // 99 lies past the layouts of the demo score, so leaving the mode has to put the index back to
    // 0.
    state.modes().setLayoutIndex(99);
    EXPECT_TRUE(window.command(33233, 0));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(state.modes().layoutIndex(), 0u);
    // An index the score has stays.
    EXPECT_TRUE(window.command(33233, 0));
    // Index 0 exists, so leaving the mode must keep it.
    state.modes().setLayoutIndex(0);
    EXPECT_TRUE(window.command(33233, 0));
    EXPECT_EQ(state.modes().layoutIndex(), 0u);
}

// Each item sends the id whose route the table gives its text, and every
// text of the table is shown by some item.
TEST_F(CommandRoutesTest, EveryMenuItemSendsTheCommandItsTextNames)
{
    std::vector<const Flat_menu::Item*> items;
    collectItems(*window.commands().menus().bar, items);
    // Held in a local variable for the rest of the test, because the item list points into these
    // menus.
    const std::vector<std::shared_ptr<Flat_menu>> contextMenus = everyContextMenu();
    for (const std::shared_ptr<Flat_menu>& menu : contextMenus)
        collectItems(*menu, items);
    std::set<std::int32_t> shown;
    for (const Flat_menu::Item* item : items) {
        SCOPED_TRACE(shownText(*item) + " " + std::to_string(item->command));
        // Items without a text in the table, such as those of the run-time lists, are passed over
        // here; the loop at the end covers the opposite direction.
        const std::optional<std::string> label = labelOf(item->command);
        if (label.has_value()) {
            EXPECT_EQ(shownText(*item), *label);
            shown.insert(item->command);
        }
    }
    for (const command_routes::Command_route& route : command_routes::kCommandRoutes)
        for (std::int32_t id = route.first; id <= route.last; ++id)
            if (labelOf(id).has_value()) {
                // The set holds an id at most once, so this asks whether some item showed it, not
                // how many did.
                EXPECT_EQ(shown.count(id), 1u) << "no item shows the text of " << id << ": " << *labelOf(id);
            }
}

// Needs no window: the context menu is built from plain facts, and whether a command is bound can
// be asked by its id alone.
TEST(CommandRoutesTableTest, ContextMenuGreysExactlyTheUnboundItems)
{
    for (const std::shared_ptr<Flat_menu>& menu : everyContextMenu()) {
        std::vector<const Flat_menu::Item*> items;
        collectItems(*menu, items);
        // Without this an empty menu would pass the loop below with nothing checked.
        ASSERT_FALSE(items.empty());
        for (const Flat_menu::Item* item : items) {
            SCOPED_TRACE(toUtf8(item->text));
            EXPECT_NE(findWindowCommand(item->command), nullptr) << "each item's id has an entry";
            // Equality covers both mistakes: a dead item that looks usable, and a working one that
            // is grey.
            EXPECT_EQ(item->grayed, !isCommandBound(item->command));
        }
    }
    EXPECT_TRUE(buildScoreContextMenu(Context_menu_facts{})->items().empty())
        << "no score under the pointer, nothing selected: nothing to offer";
}

TEST_F(CommandRoutesTest, EveryActionOfTheShippedKeyMapsReachesItsOwnHandlerOrIsUnbound)
{
    // Actions from the three maps are merged first, so a key shared between them is performed
    // once.
    std::set<std::int32_t> actions;
    const char* maps[] = {"Keymaps/English (US) Shortcuts.tpk", "Numpads/Default Numpad.tpk",
                          "StepEntryMaps/Default.tpk"};
    for (const char* map : maps) {
        Core_storage storage;
        Core_packet_list packets;
        ASSERT_TRUE(
            storage.readShippedPacketFile(utf8StringToWide(std::string(SCRIVO_RESOURCES_FOLDER) + "/" + map), packets))
            << map;
        std::vector<UI_key_mapping> mappings;
        appendKeyMappings(packets, mappings);
        // A map that is read but yields no mappings would otherwise drop out of the test
        // unnoticed.
        ASSERT_FALSE(mappings.empty()) << map;
        for (const UI_key_mapping& mapping : mappings)
            if (mapping.m_uicmd != ENUM_UI_COMMAND_NONE)
                actions.insert(mapping.m_uicmd);
    }
    for (const std::int32_t action : actions) {
        SCOPED_TRACE("action " + std::to_string(action));
        // An action performed before may have changed the mode, so each one starts from selection.
        window.uiState().setUIMode(kModeSelect);
        EXPECT_EQ(run([&] { window.performAction(action, true); }), routeOfAction(action));
    }
}
