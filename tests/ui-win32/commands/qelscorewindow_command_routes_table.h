/*
 * Lists, as compile-time data, which action, edit kind or window handler a command id should lead
 * to, and offers two lookups over that list. Short builder functions fill in the rows, so that a
 * row states just what differs for its sort of effect. routeOf finds the row whose id range holds
 * an id, and labelOf uses that row to cut the id's menu text out of the joined labels. The value
 * for a single id is not stored: a reader works it out as value + step * (id - first). The rows
 * are searched from the top, so an earlier row would win if two ranges overlapped.
 */
#pragma once
// What each command id of the score window must reach, written from what its
// menu item says (an action by its code, an edit kind, a handler of the
// window), independently of the window's own command table, so that a wrong
// row there fails the route test.

#include "core/core_enum_codes.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace command_routes {

using H = Command_handler;

// One row for a closed range of ids; a single command has first equal to last. The effect decides
// how the value is read: as an action code, as an edit kind, or as the argument of the handler. In
// rows for actions and edit kinds the handler is H::none, and the route test compares that field
// too.
struct Command_route {
    // Both ends belong to the range, and the value and the labels are counted from this id.
    std::int32_t first;
    std::int32_t last;
    // Must agree with the effect in the window's own entry for the id; it also selects how the
    // test builds the expected trace.
    Command_effect effect;
    // The action or kind of first (then + step per id), or the handler's value.
    std::int32_t value;
    // Zero gives the whole range one value. With 1 the value rises with the id: in the row 33224
    // to 33226 with value 11, id 33225 gets 12.
    std::int32_t step;
    H handler;
    // The items' texts, one per id joined by '|' (an empty one: shown under
    // several texts or not at all); null: no menu item.
    const char* labels;
};

// A single id that runs one action. The step is 0 because id - first is 0 in any case. Without a
// label the id counts as having no menu text to check.
constexpr Command_route action(std::int32_t id, std::int32_t code, const char* label = nullptr)
{
    return {id, id, Command_effect::action, code, 0, H::none, label};
}
// A run of ids whose actions follow one another. The codes must be consecutive in the same order
// as the ids: with first 32841 and ENUM_UI_COMMAND_USV1, id 32843 stands for that code plus 2.
constexpr Command_route actions(std::int32_t first, std::int32_t last, std::int32_t code, const char* labels = nullptr)
{
    return {first, last, Command_effect::action, code, 1, H::none, labels};
}
// A single id that applies one edit kind. The number is the value that editKindValue gives for the
// command's kind, which is how the route test records it.
constexpr Command_route kind(std::int32_t id, std::int32_t kind, const char* label = nullptr)
{
    return {id, id, Command_effect::edit_kind, kind, 0, H::none, label};
}
// A run of ids with consecutive edit kinds. For 32906 to 32908 starting at kind 40, id 32907
// applies 41 and id 32908 applies 42.
constexpr Command_route kinds(std::int32_t first, std::int32_t last, std::int32_t kind, const char* labels = nullptr)
{
    return {first, last, Command_effect::edit_kind, kind, 1, H::none, labels};
}
// A single id that one of the window's handlers serves. The value follows the label, so a row that
// has a value but no menu text passes nullptr in between, as the midi_input_action rows do.
constexpr Command_route runs(std::int32_t id, H handler, const char* label = nullptr, std::int32_t value = 0)
{
    return {id, id, Command_effect::handler, value, 0, handler, label};
}
// A range of ids served by one handler, with the step given openly because both forms occur. Step
// 1 from value 0 turns the id into an index: 57618 in the range from 57616 gives 2. Step 0 gives
// the whole range the same value, so ids in it cannot be told apart by that value.
constexpr Command_route runsRange(std::int32_t first, std::int32_t last, H handler, std::int32_t value,
                                  std::int32_t step, const char* labels = nullptr)
{
    return {first, last, Command_effect::handler, value, step, handler, labels};
}

// An id should stand in one row, but an action may be reached from several: 32915 and 32820 both
// lead to ENUM_UI_COMMAND_OTPS. A labelled range needs one part per id, with an empty part where
// there is no text to check, as for 32343 and 32903. In the placement rows 33228 gets 31 + 1 = 32,
// that is vertical 3 and horizontal 2, "Bottom Center". When a command is added to the window's
// table, its row has to be written here by hand, or the route test reports an id known to one side
// alone.
inline constexpr Command_route kCommandRoutes[] = {
    // File (the run-time lists' items carry their index)
    runs(32802, H::new_score, "New"),
    runsRange(32700, 32749, H::new_from_template, 0, 1),
    runs(32803, H::open, "Open..."),
    runsRange(57616, 57631, H::open_recent, 0, 1),
    runs(32812, H::clear_recent, "Clear"),
    runsRange(32600, 32650, H::scores_item, 0, 1),
    runs(32933, H::video_lessons),
    runs(32805, H::close_document, "Close"),
    runs(32806, H::save, "Save"),
    runs(32807, H::save_as, "Save As..."),
    runs(32923, H::revert, "Revert"),
    runs(32925, H::import, "Import..."),
    runs(32937, H::export_audio, "Export Audio..."),
    runs(32938, H::export_score, "Export MIDI..."),
    runs(32939, H::export_score, "Export MusicXML..."),
    runs(33654, H::export_for_publishing, "Export for SMP Press..."),
    runs(33611, H::send_to_arrangio, "Send to Arrangio..."),
    runs(33591, H::print_parts, "Print Parts..."),
    runs(33614, H::print_to_pdf, "Print to PDF..."),
    runs(33648, H::print_parts_to_pdf, "Print Parts to PDF..."),
    runs(32808, H::print, "Print..."),
    runs(32809, H::page_setup),
    runs(32810, H::preferences, "Preferences..."),
    runs(33249, H::plugin_manager, "Plug-in Manager..."),
    runs(33203, H::midi_device_commands, "MIDI Device Commands..."),
    runs(32799, H::quit, "Quit"),
    // Edit
    runs(32782, H::undo, "Undo"),
    runs(32783, H::redo, "Redo"),
    action(32784, ENUM_UI_COMMAND_CUTS, "Cut"),
    action(32786, ENUM_UI_COMMAND_COPS, "Copy"),
    action(32788, ENUM_UI_COMMAND_PSTS, "Paste"),
    action(32789, ENUM_UI_COMMAND_PSTI_68, "Paste Insert"),
    action(32935, ENUM_UI_COMMAND_CLRS, "Clear"),
    action(32792, ENUM_UI_COMMAND_DELS, "Delete"),
    action(32922, ENUM_UI_COMMAND_DUPS, "Duplicate"),
    runs(33655, H::insert_measure, "Insert Measure"),
    runs(33656, H::add_measure, "Add Measure"),
    runs(32919, H::clear_special, "Clear Special..."),
    runs(33570, H::select_voice, "Select Voice 1", 1),
    runs(33572, H::select_voice, "Select Voice 2", 2),
    runs(33586, H::select_voice, "Select Voice 3", 3),
    runs(33575, H::select_voice, "Select Voice 4", 4),
    action(33603, ENUM_UI_COMMAND_SELY, "Select Lyrics"),
    action(33607, ENUM_UI_COMMAND_SECH, "Select Chord Symbols"),
    runs(33585, H::paste_voice, "Paste Into Voice 1", 1),
    runs(33584, H::paste_voice, "Paste Into Voice 2", 2),
    runs(33582, H::paste_voice, "Paste Into Voice 3", 3),
    runs(33581, H::paste_voice, "Paste Into Voice 4", 4),
    runsRange(33634, 33642, H::paste_lyrics, 1, 1,
              "Verse 1|Verse 2|Verse 3|Verse 4|Verse 5|Verse 6|Verse 7|Verse 8|Verse 9"),
    action(32920, ENUM_UI_COMMAND_SLAC, "Select All"),
    action(32926, ENUM_UI_COMMAND_SLAP, "Select Part"),
    kind(32975, 44, "Hide"),
    kind(32976, 45, "Unhide"),
    // View
    runsRange(32860, 32861, H::page_mode, 0, 0, "Pages Across|Pages Down"),
    runs(32986, H::page_mode, "Continuous"),
    runs(32855, H::transposition_display, "Transposed"),
    runs(32857, H::transposition_display, "Concert Tuning"),
    runs(32859, H::transposition_display, "Concert Pitch"),
    runs(32974, H::hidden_items, "Show Hidden Items"),
    runs(33238, H::voice_colors, "Show Voice Colors"),
    runs(33539, H::out_of_range_color, "Show Out of Range Color"),
    action(32997, ENUM_UI_COMMAND_TNPS, "Show Sequencer Overlay"),
    action(33609, ENUM_UI_COMMAND_SHDH, "Show Layout Handles"),
    runs(33204, H::hide_cuts, "Hide Cuts"),
    action(33522, ENUM_UI_COMMAND_HRST, "Hide Resting Staves"),
    runs(33613, H::show_resting_staves, "Show Resting Staves..."),
    runs(32814, H::zoom_step, "Zoom In", 1),
    runs(32815, H::zoom_step, "Zoom Out", -1),
    runs(32785, H::zoom_to, "Zoom To..."),
    action(32977, ENUM_UI_COMMAND_OPGD, "Go To..."),
    // Tools
    action(32915, ENUM_UI_COMMAND_OTPS, "Transpose..."),
    action(32940, ENUM_UI_COMMAND_FRST, "Fill With Rests"),
    action(32982, ENUM_UI_COMMAND_SSWV, "Swap Voices"),
    action(33202, ENUM_UI_COMMAND_RSTB, "Reset Tab Numbers"),
    runs(33554, H::fit_in_time, "Fit In Time..."),
    action(33643, ENUM_UI_COMMAND_ENTD, "Record Performance"),
    action(33527, ENUM_UI_COMMAND_CLRT, "Clear Recorded Tempo"),
    action(33644, ENUM_UI_COMMAND_ENVD, "Velocity Overdub"),
    action(33243, ENUM_UI_COMMAND_CRVN, "Clear Velocities"),
    runs(32984, H::tweak_dynamics, "Tweak Dynamics..."),
    runs(33512, H::randomize_events, "Randomize Events..."),
    action(33241, ENUM_UI_COMMAND_CVTN, "Convert To Notation"),
    action(33242, ENUM_UI_COMMAND_QNTN, "Quantize To Notation"),
    action(33592, ENUM_UI_COMMAND_OPSI, "Change Instrument..."),
    action(33593, ENUM_UI_COMMAND_OPUR, "Use Rules..."),
    runs(32945, H::staff_settings_selection, "Staff Settings..."),
    runs(32981, H::plugin_interface, "Open Plug-in Interface...", 0),
    // Score
    runs(33233, H::score_setup, "Score Setup..."),
    runs(33553, H::video_setup, "Video Setup..."),
    action(33248, ENUM_UI_COMMAND_ATCH, "Attach Audio..."),
    runs(33250, H::layout_options, "Full Score Options...", 0),
    runs(33251, H::layout_options, "Parts Options...", 1),
    runs(32911, H::page_text, "Add Title, Header, Footer...", ENUM_UI_COMMAND_OPGT),
    runsRange(33001, 33200, H::select_layout_view, 0, 0),
    runs(32918, H::score_parts, "Score Parts..."),
    // Window
    runs(33231, H::show_mixer, "Show Mixer"),
    runs(33550, H::show_video, "Show Video"),
    action(32995, ENUM_UI_COMMAND_TGEP, "Show Palette"),
    action(32996, ENUM_UI_COMMAND_TGFB, "Show Fretboard"),
    action(33532, ENUM_UI_COMMAND_TGPN, "Show Keyboard"),
    action(33534, ENUM_UI_COMMAND_TDCL, "Show Chord Library"),
    action(33530, ENUM_UI_COMMAND_TGDP, "Show Drum Library"),
    runs(33519, H::rehearsal_playlist, "Rehearsal Playlist"),
    // Help
    runs(33595, H::quick_reference, "Quick Reference Guide"),
    runs(32960, H::user_guide, "User Guide"),
    runs(32961, H::shortcuts_guide, "Shortcuts"),
    runsRange(32993, 32994, H::tutorial, 0, 0, "STempo Tutorial (Computer Keyboard)|STempo Tutorial (MIDI Keyboard)"),
    runs(32951, H::check_for_updates, "Check For Updates..."),
    runs(33524, H::check_for_sound_updates, "Check For Updated Sounds..."),
    runs(33535, H::expansion_store, "Buy Expansion Sounds..."),
    runs(33647, H::score_library, "Scrivo Score Library..."),
    runsRange(33280, 33290, H::demo_file, 0, 0),
    runs(32840, H::about, "About..."),
    // Debug (built at run time)
    runs(32781, H::packet_editor),
    runs(32776, H::rebuild_score),
    runs(32826, H::pickle_layout_view),
    runs(32827, H::unpickle_layout_view),
    runs(32780, H::merge_score_file),
    runs(32839, H::create_sampler_file),
    runs(32787, H::debug_switch),
    runs(32798, H::debug_switch),
    runsRange(32800, 32801, H::debug_switch, 0, 0),
    runs(32835, H::debug_switch),
    runs(32879, H::debug_switch),
    runs(32813, H::debug_switch),
    runsRange(32836, 32837, H::debug_switch, 0, 0),
    runs(32838, H::store_debug_flags),
    runs(32791, H::debug_switch),
    runs(32848, H::debug_switch),
    runs(32852, H::debug_switch),
    runs(32849, H::flash_updates),
    // The view's context menu
    kinds(32343, 32346, 57, "|Align Center|Align Right|Align Left"),
    action(32819, ENUM_UI_COMMAND_OPAR, "Articulation..."),
    action(32820, ENUM_UI_COMMAND_OTPS, "Transpose..."),
    kind(32822, 44, "Hide"),
    kind(32823, 45, "Unhide"),
    runs(32824, H::cues, "Show As Cues"),
    runs(32825, H::tacet, "Set As Tacet"),
    kind(32853, 21, "Reset Vertical Placement"),
    action(32868, ENUM_UI_COMMAND_OTPD, "Custom Tuplet..."),
    runs(32890, H::staff_settings_at_point, "Staff Settings..."),
    runsRange(32891, 32893, H::at_point, ENUM_UI_COMMAND_MKFF, 1, "No Forced Break|Force New System|Force New Page"),
    kinds(32894, 32895, 30, "Show As Rhythm Slash|Show As Rhythm Slash"),
    runsRange(32896, 32898, H::at_point, ENUM_UI_COMMAND_MKMS, 1, "Regular Measure|Pickup Measure|Partial Measure"),
    runsRange(32901, 32905, H::at_point, ENUM_UI_COMMAND_MKKN, 1,
              "Link To Next Measure|Link To Next Measure||Always Show Measure Number|Never Show Measure Number"),
    kinds(32906, 32908, 40, "Show Above/Below Automatically|Show Above Staff|Show Below Staff"),
    kinds(32909, 32910, 51, "Split Rests|Merge Rests"),
    kinds(32948, 32949, 36, "Grace Notes|Grace Notes"),
    kinds(32998, 32999, 38, "Cross-staff|Cross-staff"),
    action(33209, ENUM_UI_COMMAND_AUTU, "Make Tuplet"),
    kind(33210, 23, "Remove Tuplet"),
    kinds(33211, 33212, 49, "Hide Rests|Unhide Rests"),
    action(33213, ENUM_UI_COMMAND_BRKT, "Make Bracket Group"),
    action(33214, ENUM_UI_COMMAND_BRCE, "Make Brace Group"),
    action(33215, ENUM_UI_COMMAND_BRLN, "Make Barline Group"),
    action(33216, ENUM_UI_COMMAND_TMGP, "Make Tempo Group"),
    action(33217, ENUM_UI_COMMAND_UNBK, "Remove From Bracket Group"),
    action(33218, ENUM_UI_COMMAND_UNBC, "Remove From Brace Group"),
    action(33219, ENUM_UI_COMMAND_UNBR, "Remove From Barline Group"),
    action(33220, ENUM_UI_COMMAND_UNTM, "Remove From Tempo Group"),
    action(33221, ENUM_UI_COMMAND_STDF, "Default Direction"),
    action(33222, ENUM_UI_COMMAND_STUP, "Stem Up"),
    action(33223, ENUM_UI_COMMAND_STDN, "Stem Down"),
    // Page Text: value vertical * 10 + horizontal.
    runsRange(33224, 33226, H::edit_placement, 11, 1, "Top Left|Top Center|Top Right"),
    runsRange(33227, 33229, H::edit_placement, 31, 1, "Bottom Left|Bottom Center|Bottom Right"),
    kinds(33540, 33541, 15, "Hide Stem|Unhide Stem"),
    kinds(33542, 33543, 63, "Hide End of System Courtesy|Show End of System Courtesy"),
    kinds(33544, 33546, 27, "Show Above/Below Automatically|Show Above|Show Below"),
    kinds(33547, 33549, 24, "Bracket Automatically|Show Bracket|Hide Bracket"),
    action(33551, ENUM_UI_COMMAND_ALCH, "Align Chord Symbols"),
    action(33604, ENUM_UI_COMMAND_ASAB, "Articulation Above"),
    action(33605, ENUM_UI_COMMAND_ASBL, "Articulation Below"),
    action(33606, ENUM_UI_COMMAND_ASDF, "Articulation Default"),
    runs(33610, H::at_point, "Reset Measure Width", ENUM_UI_COMMAND_MRFW),
    runs(33623, H::at_point_found, "Reset System Spacing", ENUM_UI_COMMAND_YRFS),
    runs(33624, H::at_point_found, "Reset Staff Spacing", ENUM_UI_COMMAND_SRFS),
    kinds(33649, 33652, 65,
          "Hide Abbreviated Tempo Marks|Unhide Abbreviated Tempo Marks|Make Tempo Marks Abbreviated|"
          "Make Tempo Marks Not Abbreviated"),
    kind(33653, 69, "Reset"),
    // Keys, toolbar buttons and outside senders, without a menu item
    runsRange(33256, 33261, H::transport, 0, 1),
    action(32790, ENUM_UI_COMMAND_PSTR_69),
    action(32991, ENUM_UI_COMMAND_CLDY),
    action(32992, ENUM_UI_COMMAND_CLAR),
    action(32953, ENUM_UI_COMMAND_FIXP),
    action(32917, ENUM_UI_COMMAND_OPAR),
    action(32850, ENUM_UI_COMMAND_OPAV),
    action(32916, ENUM_UI_COMMAND_OTPD),
    runs(32932, H::tab_gridlines),
    runs(32947, H::score_parts),
    runs(32990, H::score_parts),
    runsRange(32962, 32964, H::plugin_interface, 1, 1),
    actions(32841, 32845, ENUM_UI_COMMAND_USV1),
    action(32878, ENUM_UI_COMMAND_CTNN),
    actions(32881, 32889, ENUM_UI_COMMAND_CTNN),
    runs(32927, H::midi_input_action, nullptr, ENUM_UI_COMMAND_ENGC),
    runs(32924, H::midi_input_action, nullptr, ENUM_UI_COMMAND_ENGO),
    runs(32912, H::midi_input_action, nullptr, ENUM_UI_COMMAND_ENVD),
    action(32928, ENUM_UI_COMMAND_ENGE),
    action(32913, ENUM_UI_COMMAND_ENTD),
    runsRange(33205, 33208, H::playing_or_editing, ENUM_UI_COMMAND_JPBK, 1),
    runs(32867, H::midi_entry_at_point),
    runsRange(32816, 32818, H::at_point_invalidate, ENUM_UI_COMMAND_SPTM, 1),
    runs(32821, H::at_point_invalidate, nullptr, ENUM_UI_COMMAND_SSTM),
    runs(33230, H::toggle_mixer),
    runs(33600, H::toggle_video),
    runs(32936, H::full_screen),
    actions(33596, 33599, ENUM_UI_COMMAND_PFBK_217),
    actions(33616, 33619, ENUM_UI_COMMAND_PFBK_217),
    action(33620, ENUM_UI_COMMAND_STRP),
    action(33621, ENUM_UI_COMMAND_STOP),
    action(33622, ENUM_UI_COMMAND_OPHP),
};

// Returns a pointer into the constant table, so it stays valid for the whole run and the caller
// does not own it. An id that falls in a gap between the ranges gives null, which the route test
// reads as a command the window must not know either.
inline const Command_route* routeOf(std::int32_t id)
{
    // A plain scan from the top with both ends included; the rows are grouped by menu and not
    // sorted by id, so a binary search would not work here.
    for (const Command_route& route : command_routes::kCommandRoutes)
        if (id >= route.first && id <= route.last)
            return &route;
    return nullptr;
}

// The route table's text for the id; null when it names none.
inline std::optional<std::string> labelOf(std::int32_t id)
{
    // The row is needed for two things: its joined labels, and its first id, from which the
    // position of the wanted part is counted.
    const Command_route* route = routeOf(id);
    // An unknown id and a row without labels give the same answer, so a caller cannot tell them
    // apart from this result alone.
    if (route == nullptr || route->labels == nullptr)
        return std::nullopt;
    // Works on a copy, because the loop below eats the parts from the front.
    std::string labels = route->labels;
    // Drops one part for every id before the wanted one. For 32344 in the row starting at 32343
    // with "|Align Center|Align Right|Align Left", one round removes the leading '|' and leaves
    // "Align Center" in front. If the parts run out, the whole rest is erased and the result is no
    // text, not an error.
    for (std::int32_t i = route->first; i < id; ++i)
        labels.erase(0, labels.find('|') == std::string::npos ? labels.size() : labels.find('|') + 1);
    // For the last part no '|' is found, and substr then takes everything that remains.
    const std::string label = labels.substr(0, labels.find('|'));
    // An empty part means that there is no single text to compare, so the menu test skips the id
    // instead of expecting a blank item.
    if (label.empty())
        return std::nullopt;
    return label;
}

}  // namespace command_routes
