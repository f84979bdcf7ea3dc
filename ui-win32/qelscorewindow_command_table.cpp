// The score window's command table: for each command id what it runs, and
// which ids need a document. Ids without an entry pass the map unhandled.
#include "ui-win32/qelscorewindow_command_table.h"

#include "core/core_enum_codes.h"
#include "ui/actions/ui_actions.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using H = Command_handler;

// Holds the window's command map and answers questions about it. The entries are written in menu
// order through small builders, sorted by first id at compile time and checked for overlaps, so
// that findWindowCommand can use a binary search. A second table classes the actions the window
// answers itself; isCommandBound draws on both tables and on the dispatcher to tell whether a
// command leads anywhere. Two plain id lists beside them are handed out as they stand. The data is
// constant and needs no setup, and a mistake in the order of either table stops the build.
constexpr Window_command act(std::int32_t id, std::int32_t action, bool doc = true)
{
    return {id, id, Command_effect::action, action, 0, doc, H::none};
}
// Step 1 gives each id the next action number: 33213 to 33220 run actions 93 to 100. A range
// therefore fits only where the action numbers follow one another in the order of the ids.
constexpr Window_command actRange(std::int32_t first, std::int32_t last, std::int32_t action, bool doc = true)
{
    return {first, last, Command_effect::action, action, 1, doc, H::none};
}
// There is no doc argument: an edit kind is applied to the open score, so its entry demands a
// document in every case.
constexpr Window_command kind(std::int32_t id, std::int32_t kind)
{
    return {id, id, Command_effect::edit_kind, kind, 0, true, H::none};
}
// The value grows with the id: 32343 to 32346 give the kinds 57 to 60, which dispatchCommand
// passes through editKindFromValue.
constexpr Window_command kindRange(std::int32_t first, std::int32_t last, std::int32_t kind)
{
    return {first, last, Command_effect::edit_kind, kind, 1, true, H::none};
}
// doc defaults to false here but to true in act, so a handler that needs a document has to say so.
// The value lets several ids share one handler: 33570, 33572, 33586 and 33575 pass 1 to 4 to
// select_voice. Those ids are not consecutive, which rules out a range.
constexpr Window_command run(std::int32_t id, H handler, bool doc = false, std::int32_t value = 0)
{
    return {id, id, Command_effect::handler, value, 0, doc, handler};
}
// doc and value must be spelled out. A step of 0 gives each id of the range the same value, as for
// 33001 to 33200, where the handler goes by the id instead.
constexpr Window_command runRange(std::int32_t first, std::int32_t last, H handler, bool doc, std::int32_t value,
                                  std::int32_t step = 1)
{
    return {first, last, Command_effect::handler, value, step, doc, handler};
}
// A last of 0 stands for a single id: later(32812) covers 32812 alone, while later(32826, 32827,
// true) covers two.
constexpr Window_command later(std::int32_t first, std::int32_t last = 0, bool doc = false)
{
    return {first, last == 0 ? first : last, Command_effect::handler, 0, 0, doc, H::later};
}

// Sorted by id below; listed by menu here.
constexpr auto kCommandsByMenu = std::to_array<Window_command>({
    // File
    run(32802, H::new_score),
    runRange(32700, 32749, H::new_from_template, false, 0),
    run(32803, H::open),
    runRange(57616, 57631, H::open_recent, false, 0),
    later(32812),
    runRange(32600, 32650, H::scores_item, false, 0),
    run(32933, H::video_lessons),
    run(32805, H::close_document),
    run(32806, H::save, true),
    run(32807, H::save_as, true),
    run(32923, H::revert, true),
    run(32925, H::import),
    run(32937, H::export_audio, true),
    run(32938, H::export_score, true),
    run(32939, H::export_score, true),
    run(33654, H::export_for_publishing, true),
    run(33611, H::send_to_arrangio, true),
    run(33591, H::print_parts, true),
    run(33614, H::print_to_pdf, true),
    run(33648, H::print_parts_to_pdf, true),
    run(32808, H::print, true),
    run(32809, H::page_setup, true),
    run(32810, H::preferences),
    run(33249, H::plugin_manager),
    run(33203, H::midi_device_commands),
    run(32799, H::quit),
    // Edit
    run(32782, H::undo, true),
    run(32783, H::redo, true),
    act(32784, 65),
    act(32786, 66),
    act(32788, 67),
    act(32789, 68),
    act(32935, 58),
    act(32792, 64),
    act(32922, 75),
    run(32919, H::clear_special, true),
    run(33570, H::select_voice, false, 1),
    run(33572, H::select_voice, false, 2),
    run(33586, H::select_voice, false, 3),
    run(33575, H::select_voice, false, 4),
    act(33603, 73, false),
    act(33607, 74, false),
    run(33585, H::paste_voice, false, 1),
    run(33584, H::paste_voice, false, 2),
    run(33582, H::paste_voice, false, 3),
    run(33581, H::paste_voice, false, 4),
    runRange(33634, 33642, H::paste_lyrics, true, 1),
    act(32920, 41),
    act(32926, 40),
    kind(32975, 44),
    kind(32976, 45),
    // View
    runRange(32860, 32861, H::page_mode, true, 0, 0),
    run(32986, H::page_mode, true),
    run(32855, H::transposition_display, true),
    run(32857, H::transposition_display, true),
    run(32859, H::transposition_display, true),
    run(32974, H::hidden_items, true),
    run(33238, H::voice_colors),
    run(33539, H::out_of_range_color),
    act(32997, 272),
    act(33609, 86),
    run(33204, H::hide_cuts, true),
    act(33522, 87),
    run(33613, H::show_resting_staves, true),
    run(32814, H::zoom_step, true, 1),
    run(32815, H::zoom_step, true, -1),
    run(32785, H::zoom_to, true),
    act(32977, 265),
    // Tools
    act(32915, 258),
    act(32940, 950),
    act(32982, 83),
    act(33202, 92),
    run(33554, H::fit_in_time, true),
    act(33643, 227),
    act(33527, 62),
    act(33644, 226),
    act(33243, 953),
    run(32984, H::tweak_dynamics, true),
    run(33512, H::randomize_events, true),
    act(33241, 951),
    act(33242, 952),
    act(33592, 254),
    act(33593, 255),
    run(32945, H::staff_settings_selection, true),
    run(32981, H::plugin_interface, true, 0),
    // Score
    run(33233, H::score_setup, true),
    run(33553, H::video_setup, true),
    act(33248, 954),
    run(33250, H::layout_options, true, 0),
    run(33251, H::layout_options, true, 1),
    run(32911, H::page_text, true, 257),
    runRange(33001, 33200, H::select_layout_view, true, 0, 0),
    // Window
    run(33231, H::show_mixer, true),
    run(33550, H::show_video, true),
    act(32995, 275, false),
    act(32996, 276, false),
    act(33532, 277, false),
    act(33534, 279, false),
    act(33530, 278, false),
    run(33519, H::rehearsal_playlist, true),
    // Help
    run(33595, H::quick_reference),
    run(32960, H::user_guide),
    run(32961, H::shortcuts_guide),
    runRange(32993, 32994, H::tutorial, false, 0, 0),
    run(32951, H::check_for_updates),
    run(33524, H::check_for_sound_updates),
    run(33535, H::expansion_store),
    run(33647, H::score_library),
    runRange(33280, 33290, H::demo_file, false, 0, 0),
    run(32840, H::about),
    // Debug
    run(32781, H::packet_editor, true),
    run(32776, H::rebuild_score, true),
    run(32780, H::merge_score_file),
    run(32839, H::create_sampler_file),
    run(32787, H::debug_switch, true),
    run(32798, H::debug_switch, true),
    runRange(32800, 32801, H::debug_switch, true, 0, 0),
    run(32835, H::debug_switch, true),
    run(32879, H::debug_switch, true),
    run(32813, H::debug_switch, true),
    runRange(32836, 32837, H::debug_switch, true, 0, 0),
    run(32838, H::store_debug_flags, true),
    run(32791, H::debug_switch, true),
    run(32848, H::debug_switch, true),
    run(32852, H::debug_switch, true),
    run(32849, H::flash_updates, true),
    // Context menu of the view
    kindRange(32343, 32346, 57),
    act(32819, 259),
    act(32820, 258),
    kind(32822, 44),
    kind(32823, 45),
    run(32824, H::cues, true),
    run(32825, H::tacet, true),
    kind(32853, 21),
    act(32868, 266),
    run(32890, H::staff_settings_at_point, true),
    runRange(32891, 32893, H::at_point, true, 146),
    kindRange(32894, 32895, 30),
    runRange(32896, 32898, H::at_point, true, 143),
    runRange(32901, 32905, H::at_point, true, 149),
    kindRange(32906, 32908, 40),
    kindRange(32909, 32910, 51),
    kindRange(32948, 32949, 36),
    kindRange(32998, 32999, 38),
    act(33209, 91),
    kind(33210, 23),
    kindRange(33211, 33212, 49),
    actRange(33213, 33220, 93),
    actRange(33221, 33223, 111),
    runRange(33224, 33226, H::edit_placement, true, 11),
    runRange(33227, 33229, H::edit_placement, true, 31),
    kindRange(33540, 33541, 15),
    kindRange(33542, 33543, 63),
    kindRange(33544, 33546, 27),
    kindRange(33547, 33549, 24),
    act(33551, 77),
    actRange(33604, 33605, 115),
    act(33606, 114),
    run(33610, H::at_point, true, 157),
    run(33623, H::at_point_found, true, 159),
    run(33624, H::at_point_found, true, 158),
    kindRange(33649, 33652, 65),
    kind(33653, 69),
    // Commands without a menu item
    runRange(33256, 33261, H::transport, false, 0),
    act(32790, 69),
    act(32991, 60),
    act(32992, 59),
    act(32953, 76),
    act(32917, 259),
    act(32850, 260),
    act(32916, 266),
    run(32932, H::tab_gridlines, true),
    run(32918, H::score_parts, true),
    run(32947, H::score_parts, true),
    run(32990, H::score_parts, true),
    runRange(32962, 32964, H::plugin_interface, true, 1),
    actRange(32841, 32845, 78),
    act(32878, 442),
    actRange(32881, 32889, 442),
    run(32927, H::midi_input_action, true, 223),
    run(32924, H::midi_input_action, true, 224),
    run(32912, H::midi_input_action, true, 226),
    act(32928, 225),
    act(32913, 227),
    runRange(33205, 33208, H::playing_or_editing, true, 201),
    run(32867, H::midi_entry_at_point, true),
    runRange(32816, 32818, H::at_point_invalidate, true, 37),
    run(32821, H::at_point_invalidate, true, 36),
    run(33230, H::toggle_mixer, true),
    run(33600, H::toggle_video),
    run(32936, H::full_screen),
    actRange(33596, 33599, 217),
    actRange(33616, 33619, 217),
    act(33620, 164, false),
    act(33621, 169, false),
    act(33622, 256, false),
    later(32826, 32827, true),
});

// Sorts a copy, so the source keeps its menu order while the lookup gets ascending ids. Comparing
// first is enough, because noOverlaps then proves that no two entries share an id.
constexpr auto sortedCommands()
{
    auto table = kCommandsByMenu;
    std::sort(table.begin(), table.end(),
              [](const Window_command& a, const Window_command& b) { return a.first < b.first; });
    return table;
}

// Evaluated by the compiler, so there is no sorting at run time and no dependence on the order of
// initialization.
constexpr auto kCommands = sortedCommands();

// Both ends belong to the range. The default handler, none, is also what windowActionOf answers
// for an action outside the table.
struct Window_action_range {
    std::int32_t first = 0;
    std::int32_t last = 0;
    Window_action handler = Window_action::none;
};

constexpr Window_action_range one(std::int32_t action, Window_action handler)
{
    return {action, action, handler};
}

using W = Window_action;

// Ids ascending, no two overlapping.
constexpr Window_action_range kWindowActions[] = {
    one(ENUM_UI_COMMAND_ESCAPE_KEY, W::parts_control_escape),
    one(ENUM_UI_COMMAND_UNDO, W::undo),
    one(ENUM_UI_COMMAND_REDO, W::redo),
    {ENUM_UI_COMMAND_STRP, ENUM_UI_COMMAND_PLSP, W::play_first},
    one(ENUM_UI_COMMAND_ENPF, W::play),
    one(ENUM_UI_COMMAND_EXPF, W::stop),
    one(ENUM_UI_COMMAND_TGPF, W::toggle_play),
    one(ENUM_UI_COMMAND_ISSL, W::rewire_notice),
    // The notation dialogs (qelscorewindow_dialog_commands.cpp).
    one(ENUM_UI_COMMAND_OTSG, W::time_signature),
    one(ENUM_UI_COMMAND_OKSG, W::key_signature),
    one(ENUM_UI_COMMAND_OTTD, W::tab_tuning),
    one(ENUM_UI_COMMAND_OPSI, W::change_instrument),
    one(ENUM_UI_COMMAND_OPUR, W::use_rules),
    one(ENUM_UI_COMMAND_OPHP, W::hit_point),
    one(ENUM_UI_COMMAND_OPGT, W::page_text),
    one(ENUM_UI_COMMAND_OTPS, W::transpose),
    one(ENUM_UI_COMMAND_OPAR, W::articulation),
    one(ENUM_UI_COMMAND_OPAV, W::nothing),
    one(ENUM_UI_COMMAND_OPSS, W::score_setup),
    one(ENUM_UI_COMMAND_OPPT, W::nothing),
    one(ENUM_UI_COMMAND_OPRH, W::goto_menu),
    one(ENUM_UI_COMMAND_OPMM, W::metronome_menu),
    one(ENUM_UI_COMMAND_OPGD, W::go_to),
    one(ENUM_UI_COMMAND_OTPD, W::tuplet),
    one(ENUM_UI_COMMAND_OVTM, W::plugin_manager),
    one(ENUM_UI_COMMAND_OPVI, W::effect_editor),
    // The missing plug-ins message and the rules editor.
    one(ENUM_UI_COMMAND_OMER, W::mixer_errors),
    one(ENUM_UI_COMMAND_OPRE, W::rules_editor),
    one(ENUM_UI_COMMAND_PXPM, W::preset_menu),
    one(ENUM_UI_COMMAND_UEBS, W::toolbar_focus),
    one(ENUM_UI_COMMAND_UEBQ, W::score_focus),
    one(ENUM_UI_COMMAND_TGMX, W::toggle_mixer),  // the mixer window
    one(ENUM_UI_COMMAND_OPMC, W::show_mixer),
    one(ENUM_UI_COMMAND_OVIM, W::instrument_outputs_menu),
    one(ENUM_UI_COMMAND_ORIM, W::rewire_outputs_menu),
    one(ENUM_UI_COMMAND_UMFX, W::mixer_insert_slot),  // the mixer console's insert slot
    one(ENUM_UI_COMMAND_UMOT, W::mixer_track_outputs),  // and its outputs
    one(ENUM_UI_COMMAND_PCEP, W::staff_settings),
    one(ENUM_UI_COMMAND_LSNS, W::score_setup_new),
    {ENUM_UI_COMMAND_LST1, ENUM_UI_COMMAND_LS16, W::scores_item},
    one(ENUM_UI_COMMAND_LS17, W::nothing),
    {ENUM_UI_COMMAND_LSR0, ENUM_UI_COMMAND_LSR9, W::open_recent},
    one(ENUM_UI_COMMAND_LSOF, W::open),
    one(ENUM_UI_COMMAND_LSIF, W::import),
    one(ENUM_UI_COMMAND_LSSC, W::shortcuts_guide),
    one(ENUM_UI_COMMAND_LSLP, W::quick_reference),
    {ENUM_UI_COMMAND_LSOH, ENUM_UI_COMMAND_LSTO, W::nothing},
    // The maker's web pages and its audio workstation.
    {ENUM_UI_COMMAND_LSAS, ENUM_UI_COMMAND_BYAG, W::product_link},
    one(ENUM_UI_COMMAND_LAAG, W::audio_workstation),
    one(ENUM_UI_COMMAND_RUED, W::rules_edited),
    {ENUM_UI_COMMAND_XBEG, ENUM_UI_COMMAND_XSTP, W::nothing},
    one(ENUM_UI_COMMAND_UCPD, W::close_tool_panel),
    one(ENUM_UI_COMMAND_ATCH, W::attach_media),
    // The rule-set files and rule sets.
    one(ENUM_UI_COMMAND_IMRU, W::import_rules),
    one(ENUM_UI_COMMAND_NRUL, W::new_rule_set),
    one(ENUM_UI_COMMAND_EXRS, W::export_rules),
    one(ENUM_UI_COMMAND_DERS, W::delete_rule_set),
};

// Unlike the commands, the window actions are not sorted by code: a new entry has to be put in its
// numeric place by hand. Comparing neighbours is enough, since ranges that each start after the
// one before has ended cannot overlap anywhere.
constexpr bool windowActionsAscend()
{
    for (std::size_t i = 0; i < std::size(kWindowActions); ++i) {
        if (kWindowActions[i].last < kWindowActions[i].first)
            return false;
        // The first entry has no predecessor to compare with. The test is <= because last belongs
        // to its range: starting on the number where the previous entry ends is already an
        // overlap.
        if (i > 0 && kWindowActions[i].first <= kWindowActions[i - 1].last)
            return false;
    }
    return true;
}
// The binary search in windowActionOf relies on this order. A range entry also covers whatever
// numbers lie between its ends, so a new action numbered inside one takes on its handler.
static_assert(windowActionsAscend(), "every window action occurs once");

// Must be given the sorted table, as it compares neighbours. The range 33224 to 33226 followed by
// 33227 to 33229 passes; a second range starting at 33226 would fail.
constexpr bool noOverlaps()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (kCommands[i].last < kCommands[i].first)
            return false;
        if (i > 0 && kCommands[i].first <= kCommands[i - 1].last)
            return false;
    }
    return true;
}
// The ids must be unique, but the values need not be: 32822 and 32975 both carry edit kind 44.
static_assert(noOverlaps(), "every command id occurs once");

// Kept by hand and in no numeric order, so it does not suit a binary search. An id may stand here
// without a table entry, as 32863 does.
constexpr auto kUpdateUiCommands = std::to_array<std::int32_t>({
    32802, 32803, 32806, 32805, 32807, 32923, 32925, 32937, 32938, 32939, 33654, 33611, 32809, 32808, 33591,
    33614, 33648, 33203, 33249, 32936, 32782, 32783, 32784, 32786, 32788, 32789, 32790, 32935, 32792, 32922,
    32920, 32926, 32915, 32953, 32984, 32917, 32916, 32919, 33570, 33572, 33586, 33575, 33603, 33607, 33585,
    33584, 33582, 33581, 33634, 33635, 33636, 33637, 33638, 33639, 33640, 33641, 33642, 32982, 32975, 32976,
    33202, 32940, 33592, 33593, 32977, 32860, 32861, 32986, 32863, 32932, 32974, 32997, 33609, 33204, 33522,
    33613, 32855, 32857, 32859, 32995, 33534, 32996, 33530, 33532, 33238, 33539, 32814, 32815, 32785, 33233,
    33553, 32918, 33250, 33251, 32911, 33248, 33554, 33643, 33527, 33644, 33512, 32945, 32942, 32943, 32944,
    32981, 32962, 32963, 32964, 32947, 32990, 33230, 33231, 33550, 32781, 32776, 32826, 32827, 32847, 32787,
    32800, 32798, 32801, 32835, 32879, 32813, 32836, 32837, 32791, 32848, 32852, 32838, 32849, 33241, 33242,
    33243,
});
// Adding or removing an id means changing this number too. The check catches a lost or extra
// entry, but not one id put in place of another.
static_assert(kUpdateUiCommands.size() == 136);

// Import (32925) is not among them: it stays enabled.
constexpr auto kDocumentCommands = std::to_array<std::int32_t>({
    32805, 32806, 32807, 32923, 32937, 32938, 32939, 33654, 33611, 32809, 32808, 33591, 33614, 33648, 33203,
    33249, 32782, 32783, 32784, 32786, 32788, 32789, 32790, 32935, 32991, 32992, 32792, 32922, 32920, 32926,
    32915, 32984, 32982, 32917, 32916, 32919, 33570, 33572, 33586, 33575, 33603, 33607, 33585, 33584, 33582,
    33581, 33634, 33635, 33636, 33637, 33638, 33639, 33640, 33641, 33642, 32975, 32976, 32860, 32861, 32986,
    32863, 32974, 32997, 33609, 33204, 33522, 33613, 32855, 32857, 32859, 32814, 32815, 32785, 32977, 33238,
    33539, 33202, 32940, 33248, 33554, 33592, 33593, 33527, 33512, 33643, 33644, 33233, 33553, 33250, 33251,
    32911, 32945, 32981, 32962, 32963, 32964, 32995, 33534, 32996, 33530, 33532, 33230, 33231, 33550, 32781,
    32776, 32826, 32827, 32847, 32787, 32800, 32798, 32801, 32835, 32879, 32813, 32836, 32837, 32791, 32852,
    32848, 32838, 32849, 33241, 33242, 33243,
});
// Neither list contains the other: 32991 stands in this one alone, 32936 in the other alone. This
// list is also separate from the needs_document flag that dispatchCommand tests, so a change to
// one does not reach the other.
static_assert(kDocumentCommands.size() == 126);

}  // namespace

// A view of the sorted table, so the commands come by ascending id and not by menu. The table has
// static storage, and the span stays valid while the program runs.
std::span<const Window_command> windowCommands()
{
    return kCommands;
}

// Null means that no entry covers the id, which dispatchCommand reports as not handled. The
// pointer leads into the constant table, so the caller has nothing to free.
const Window_command* findWindowCommand(std::int32_t id)
{
    // Finds the first entry that starts after id, which makes the one before it the only
    // candidate. For 33636 the search stops at 33643, and the candidate is the range 33634 to
    // 33642.
    const auto it = std::upper_bound(kCommands.begin(), kCommands.end(), id,
                                     [](std::int32_t value, const Window_command& c) { return value < c.first; });
    // The id lies below the first entry; stepping back from here would leave the table.
    if (it == kCommands.begin())
        return nullptr;
    const Window_command& entry = *(it - 1);
    // The candidate may end before id: 32863 leads to the range 32860 to 32861 and so gives null.
    return id <= entry.last ? &entry : nullptr;
}

bool isCommandBound(std::int32_t id)
{
    const Window_command* entry = findWindowCommand(id);
    if (entry == nullptr || !entry->bound())
        return false;
    // An action counts once the dispatcher has its routine.
    const bool runsAction = entry->effect == Command_effect::action || entry->handler == H::midi_input_action;
    // Edit kinds, and handlers other than midi_input_action, count as bound on the strength of
    // their entry alone.
    if (!runsAction)
        return true;
    const std::int32_t action = entry->valueFor(id);
    // The same order as in performAction: the window's own actions first, then the dispatcher's.
    // The action is worked out for this id, since the ids of one range can stand for different
    // actions.
    return windowRunsAction(action) || isActionBound(std::uint32_t(action));
}

// Classes an action without running it; what the window does is decided by the switch in
// performWindowAction. The two are separate, so an action added to one is unknown to the other
// until it is entered there too.
Window_action windowActionOf(std::int32_t action)
{
    // The same search as in findWindowCommand, and it too needs ascending ranges.
    const auto it = std::upper_bound(std::begin(kWindowActions), std::end(kWindowActions), action,
                                     [](std::int32_t value, const Window_action_range& r) { return value < r.first; });
    if (it == std::begin(kWindowActions))
        return Window_action::none;
    const Window_action_range& range = *(it - 1);
    // An action in the gap after the candidate range belongs to no entry.
    return action <= range.last ? range.handler : Window_action::none;
}

// For an action classed as not run by the window, isCommandBound goes on to ask the dispatcher.
bool windowRunsAction(std::int32_t action)
{
    switch (windowActionOf(action)) {
    case Window_action::none:
    case Window_action::nothing:
    case Window_action::later:
    // The window takes the escape key in parts control mode only. At other times the dispatcher
    // gets it, so whether it is bound is the dispatcher's to say.
    case Window_action::parts_control_escape:
        return false;
    default:
        return true;
    }
}

// Handed out in the order written, so a caller looking for one id has to scan.
std::span<const std::int32_t> updateUiCommands()
{
    return kUpdateUiCommands;
}

std::span<const std::int32_t> documentCommands()
{
    return kDocumentCommands;
}
