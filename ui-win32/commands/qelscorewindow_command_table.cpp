// The score window's command table: for each command id what it runs, and
// which ids need a document. Ids without an entry pass the map unhandled.
#include "ui-win32/commands/qelscorewindow_command_table.h"

#include "core/core_enum_codes.h"
#include "ui-win32/application/qel_recent_documents.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_kind.h"
#include "ui/state/ui_debug_options.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using H = Command_handler;

constexpr Window_command act(std::int32_t id, std::int32_t action, bool doc = true)
{
    return {id, id, Command_effect::action, action, 0, doc, H::none};
}
constexpr Window_command actRange(std::int32_t first, std::int32_t last, std::int32_t action, bool doc = true)
{
    return {first, last, Command_effect::action, action, 1, doc, H::none};
}
constexpr Window_command kind(std::int32_t id, UI_edit_kind kind)
{
    return {id, id, Command_effect::edit_kind, editKindValue(kind), 0, true, H::none};
}
constexpr Window_command kindRange(std::int32_t first, std::int32_t last, UI_edit_kind kind)
{
    return {first, last, Command_effect::edit_kind, editKindValue(kind), 1, true, H::none};
}
constexpr Window_command run(std::int32_t id, H handler, bool doc = false, std::int32_t value = 0)
{
    return {id, id, Command_effect::handler, value, 0, doc, handler};
}
constexpr Window_command runRange(std::int32_t first, std::int32_t last, H handler, bool doc, std::int32_t value,
                                  std::int32_t step = 1)
{
    return {first, last, Command_effect::handler, value, step, doc, handler};
}

// The page-text placement commands' value: vertical * 10 + horizontal anchor.
constexpr std::int32_t placement(std::int32_t vertical, std::int32_t horizontal)
{
    return vertical * 10 + horizontal;
}

// Sorted by id below; listed by menu here.
constexpr auto kCommandsByMenu = std::to_array<Window_command>({
    // File
    run(kCommandNew, H::new_score),
    runRange(kTemplateMenuFirst, kTemplateMenuLast, H::new_from_template, false, 0),
    run(kCommandOpen, H::open),
    runRange(kFirstRecentFileCommand, kLastRecentFileCommand, H::open_recent, false, 0),
    run(kCommandClearRecentDocuments, H::clear_recent),
    runRange(kScoresMenuFirst, kScoresMenuLast, H::scores_item, false, 0),
    run(kCommandVideoLessons, H::video_lessons),
    run(kCommandClose, H::close_document),
    run(kCommandSave, H::save, true),
    run(kCommandSaveAs, H::save_as, true),
    run(kCommandRevert, H::revert, true),
    run(kCommandImport, H::import),
    run(kCommandExportAudio, H::export_audio, true),
    run(kCommandExportMidi, H::export_score, true),
    run(kCommandExportMusicXml, H::export_score, true),
    run(kCommandExportForPublishing, H::export_for_publishing, true),
    run(kCommandSendToArrangio, H::send_to_arrangio, true),
    run(kCommandPrintParts, H::print_parts, true),
    run(kCommandPrintToPdf, H::print_to_pdf, true),
    run(kCommandPrintPartsToPdf, H::print_parts_to_pdf, true),
    run(kCommandPrint, H::print, true),
    run(kCommandPageSetup, H::page_setup, true),
    run(kCommandPreferences, H::preferences),
    run(kCommandPluginManager, H::plugin_manager),
    run(kCommandMidiDeviceCommands, H::midi_device_commands),
    run(kCommandQuit, H::quit),
    // Edit
    run(kCommandUndo, H::undo, true),
    run(kCommandRedo, H::redo, true),
    act(kCommandCut, ENUM_UI_COMMAND_CUTS),
    act(kCommandCopy, ENUM_UI_COMMAND_COPS),
    act(kCommandPaste, ENUM_UI_COMMAND_PSTS),
    act(kCommandPasteInsert, ENUM_UI_COMMAND_PSTI_68),
    act(kCommandClear, ENUM_UI_COMMAND_CLRS),
    act(kCommandDelete, ENUM_UI_COMMAND_DELS),
    act(kCommandDuplicate, ENUM_UI_COMMAND_DUPS),
    run(kCommandInsertMeasure, H::insert_measure, true),
    run(kCommandAddMeasure, H::add_measure, true),
    run(kCommandClearSpecial, H::clear_special, true),
    run(kCommandSelectVoice1, H::select_voice, false, 1),
    run(kCommandSelectVoice2, H::select_voice, false, 2),
    run(kCommandSelectVoice3, H::select_voice, false, 3),
    run(kCommandSelectVoice4, H::select_voice, false, 4),
    act(kCommandSelectLyrics, ENUM_UI_COMMAND_SELY, false),
    act(kCommandSelectChordSymbols, ENUM_UI_COMMAND_SECH, false),
    run(kCommandPasteIntoVoice1, H::paste_voice, false, 1),
    run(kCommandPasteIntoVoice2, H::paste_voice, false, 2),
    run(kCommandPasteIntoVoice3, H::paste_voice, false, 3),
    run(kCommandPasteIntoVoice4, H::paste_voice, false, 4),
    runRange(kCommandPasteLyricsVerse1, kCommandPasteLyricsVerse9, H::paste_lyrics, true, 1),
    act(kCommandSelectAll, ENUM_UI_COMMAND_SLAC),
    act(kCommandSelectPart, ENUM_UI_COMMAND_SLAP),
    kind(kCommandHide, UI_edit_kind::hide),
    kind(kCommandUnhide, UI_edit_kind::unhide),
    // View
    runRange(kCommandPagesAcross, kCommandPagesDown, H::page_mode, true, 0, 0),
    run(kCommandContinuous, H::page_mode, true),
    run(kCommandTransposed, H::transposition_display, true),
    run(kCommandConcertTuning, H::transposition_display, true),
    run(kCommandConcertPitch, H::transposition_display, true),
    run(kCommandShowHiddenItems, H::hidden_items, true),
    run(kCommandShowVoiceColors, H::voice_colors),
    run(kCommandShowOutOfRangeColor, H::out_of_range_color),
    act(kCommandShowSequencerOverlay, ENUM_UI_COMMAND_TNPS),
    act(kCommandShowLayoutHandles, ENUM_UI_COMMAND_SHDH),
    run(kCommandHideCuts, H::hide_cuts, true),
    act(kCommandHideRestingStaves, ENUM_UI_COMMAND_HRST),
    run(kCommandShowRestingStaves, H::show_resting_staves, true),
    run(kCommandZoomIn, H::zoom_step, true, 1),
    run(kCommandZoomOut, H::zoom_step, true, -1),
    run(kCommandZoomTo, H::zoom_to, true),
    act(kCommandGoTo, ENUM_UI_COMMAND_OPGD),
    // Tools
    act(kCommandTranspose, ENUM_UI_COMMAND_OTPS),
    act(kCommandFillWithRests, ENUM_UI_COMMAND_FRST),
    act(kCommandSwapVoices, ENUM_UI_COMMAND_SSWV),
    act(kCommandResetTabNumbers, ENUM_UI_COMMAND_RSTB),
    run(kCommandFitInTime, H::fit_in_time, true),
    act(kCommandRecordPerformance, ENUM_UI_COMMAND_ENTD),
    act(kCommandClearRecordedTempo, ENUM_UI_COMMAND_CLRT),
    act(kCommandVelocityOverdub, ENUM_UI_COMMAND_ENVD),
    act(kCommandClearVelocities, ENUM_UI_COMMAND_CRVN),
    run(kCommandTweakDynamics, H::tweak_dynamics, true),
    run(kCommandRandomizeEvents, H::randomize_events, true),
    act(kCommandConvertToNotation, ENUM_UI_COMMAND_CVTN),
    act(kCommandQuantizeToNotation, ENUM_UI_COMMAND_QNTN),
    act(kCommandChangeInstrument, ENUM_UI_COMMAND_OPSI),
    act(kCommandUseRules, ENUM_UI_COMMAND_OPUR),
    run(kCommandStaffSettings, H::staff_settings_selection, true),
    run(kCommandOpenPluginInterface, H::plugin_interface, true, 0),
    // Score
    run(kCommandScoreSetup, H::score_setup, true),
    run(kCommandVideoSetup, H::video_setup, true),
    act(kCommandAttachAudio, ENUM_UI_COMMAND_ATCH),
    run(kCommandFullScoreOptions, H::layout_options, true, 0),
    run(kCommandPartsOptions, H::layout_options, true, 1),
    run(kCommandAddTitleHeaderFooter, H::page_text, true, ENUM_UI_COMMAND_OPGT),
    runRange(kDynamicPartsFirst, kDynamicPartsFirst + kDynamicPartsCount - 1, H::select_layout_view, true, 0, 0),
    // Window
    run(kCommandShowMixer, H::show_mixer, true),
    run(kCommandShowVideo, H::show_video, true),
    act(kCommandShowPalette, ENUM_UI_COMMAND_TGEP, false),
    act(kCommandShowFretboard, ENUM_UI_COMMAND_TGFB, false),
    act(kCommandShowKeyboard, ENUM_UI_COMMAND_TGPN, false),
    act(kCommandShowChordLibrary, ENUM_UI_COMMAND_TDCL, false),
    act(kCommandShowDrumLibrary, ENUM_UI_COMMAND_TGDP, false),
    run(kCommandRehearsalPlaylist, H::rehearsal_playlist, true),
    // Help
    run(kCommandQuickReferenceGuide, H::quick_reference),
    run(kCommandUserGuide, H::user_guide),
    run(kCommandShortcuts, H::shortcuts_guide),
    runRange(kCommandTutorialComputerKeyboard, kCommandTutorialMidiKeyboard, H::tutorial, false, 0, 0),
    run(kCommandCheckForUpdates, H::check_for_updates),
    run(kCommandCheckForUpdatedSounds, H::check_for_sound_updates),
    run(kCommandBuyExpansionSounds, H::expansion_store),
    run(kCommandScoreLibrary, H::score_library),
    // One id past the menu's last demo item is routed too.
    runRange(kDemoMenuFirst, kDemoMenuLast + 1, H::demo_file, false, 0, 0),
    run(kCommandAbout, H::about),
    // Debug
    run(kCommandPacketEditor, H::packet_editor, true),
    run(kCommandRebuildScore, H::rebuild_score, true),
    run(kCommandPickleLayoutView, H::pickle_layout_view, true),
    run(kCommandUnpickleLayoutView, H::unpickle_layout_view, true),
    run(kCommandMergeScoreFile, H::merge_score_file),
    run(kCommandCreateSamplerFile, H::create_sampler_file),
    run(kCommandShowObjectBounds, H::debug_switch, true),
    run(kCommandShowBoxBounds, H::debug_switch, true),
    runRange(kCommandShowStaffBounds, kCommandShowSystemBounds, H::debug_switch, true, 0, 0),
    run(kCommandShowMarkerValues, H::debug_switch, true),
    run(kCommandShowCurvePoints, H::debug_switch, true),
    run(kCommandShowAlignmentMap, H::debug_switch, true),
    runRange(kCommandShowWithTransparency, kCommandShowWithHitTest, H::debug_switch, true, 0, 0),
    run(kDebugSetAsDocumentDefault, H::store_debug_flags, true),
    run(kCommandShowWithoutJustifying, H::debug_switch, true),
    run(kCommandShowWithoutBorder, H::debug_switch, true),
    run(kCommandShowWithoutQuantizing, H::debug_switch, true),
    run(kCommandFlashScreenUpdates, H::flash_updates, true),
    // Context menu of the view
    kindRange(kCommandContextAlignLeftUntucked, kCommandContextAlignLeft, UI_edit_kind::align_left),
    act(kCommandContextArticulation, ENUM_UI_COMMAND_OPAR),
    act(kCommandContextTranspose, ENUM_UI_COMMAND_OTPS),
    kind(kCommandContextHide, UI_edit_kind::hide),
    kind(kCommandContextUnhide, UI_edit_kind::unhide),
    run(kCommandContextShowAsCues, H::cues, true),
    run(kCommandContextSetAsTacet, H::tacet, true),
    kind(kCommandContextResetVerticalPlacement, UI_edit_kind::reset_staff_distance),
    act(kCommandContextCustomTuplet, ENUM_UI_COMMAND_OTPD),
    run(kCommandContextStaffSettings, H::staff_settings_at_point, true),
    runRange(kCommandContextNoForcedBreak, kCommandContextForceNewPage, H::at_point, true, ENUM_UI_COMMAND_MKFF),
    kindRange(kCommandContextRhythmSlashOn, kCommandContextRhythmSlashOff, UI_edit_kind::rhythm_slash_on),
    runRange(kCommandContextRegularMeasure, kCommandContextPartialMeasure, H::at_point, true, ENUM_UI_COMMAND_MKMS),
    runRange(kCommandContextLinkToNextOn, kCommandContextMeasureNumberNever, H::at_point, true, ENUM_UI_COMMAND_MKKN),
    kindRange(kCommandContextStaffSideAutomatic, kCommandContextStaffSideBelow, UI_edit_kind::staff_side_none),
    kindRange(kCommandContextSplitRests, kCommandContextMergeRests, UI_edit_kind::split_rest_on),
    kindRange(kCommandContextGraceOn, kCommandContextGraceOff, UI_edit_kind::grace_on),
    kindRange(kCommandContextCrossStaffOn, kCommandContextCrossStaffOff, UI_edit_kind::cross_staff_on),
    act(kCommandContextMakeTuplet, ENUM_UI_COMMAND_AUTU),
    kind(kCommandContextRemoveTuplet, UI_edit_kind::remove_tuplet),
    kindRange(kCommandContextHideRests, kCommandContextUnhideRests, UI_edit_kind::hide_rest),
    actRange(kCommandContextMakeBracketGroup, kCommandContextRemoveFromTempoGroup, ENUM_UI_COMMAND_BRKT),
    actRange(kCommandContextStemDefault, kCommandContextStemDown, ENUM_UI_COMMAND_STDF),
    runRange(kCommandContextTextTopLeft, kCommandContextTextTopRight, H::edit_placement, true,
             placement(ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT)),
    runRange(kCommandContextTextBottomLeft, kCommandContextTextBottomRight, H::edit_placement, true,
             placement(ENUM_VERT_ANCHOR_BOTTOM, ENUM_HORZ_ANCHOR_LEFT)),
    kindRange(kCommandContextHideStem, kCommandContextUnhideStem, UI_edit_kind::hide_stem),
    kindRange(kCommandContextHideCourtesy, kCommandContextShowCourtesy, UI_edit_kind::hide_courtesy),
    kindRange(kCommandContextTupletSideAutomatic, kCommandContextTupletSideBelow, UI_edit_kind::tuplet_side_default),
    kindRange(kCommandContextTupletBracketAutomatic, kCommandContextTupletBracketHide,
              UI_edit_kind::tuplet_bracket_auto),
    act(kCommandContextAlignChordSymbols, ENUM_UI_COMMAND_ALCH),
    actRange(kCommandContextArticulationAbove, kCommandContextArticulationBelow, ENUM_UI_COMMAND_ASAB),
    act(kCommandContextArticulationDefault, ENUM_UI_COMMAND_ASDF),
    run(kCommandContextResetMeasureWidth, H::at_point, true, ENUM_UI_COMMAND_MRFW),
    run(kCommandContextResetSystemSpacing, H::at_point_found, true, ENUM_UI_COMMAND_YRFS),
    run(kCommandContextResetStaffSpacing, H::at_point_found, true, ENUM_UI_COMMAND_SRFS),
    kindRange(kCommandContextHideAbbreviatedTempo, kCommandContextUnabbreviateTempo,
              UI_edit_kind::hide_abbreviated_tempo),
    kind(kCommandContextResetSlurShape, UI_edit_kind::reset_slur_shape),
    // Commands without a menu item
    runRange(kCommandNudgeVelocityUp, kCommandNudgeDown, H::transport, false, 0),
    act(kCommandPasteReplace, ENUM_UI_COMMAND_PSTR_69),
    act(kCommandClearDynamics, ENUM_UI_COMMAND_CLDY),
    act(kCommandClearArticulations, ENUM_UI_COMMAND_CLAR),
    act(kCommandCementSelection, ENUM_UI_COMMAND_FIXP),
    act(kCommandChangeArticulation, ENUM_UI_COMMAND_OPAR),
    act(kCommandAssignVoice, ENUM_UI_COMMAND_OPAV),
    act(kCommandCustomTuplet, ENUM_UI_COMMAND_OTPD),
    run(kCommandTabGridlines, H::tab_gridlines, true),
    run(kCommandScoreParts, H::score_parts, true),
    run(kCommandScorePartsKey, H::score_parts, true),
    run(kCommandScorePartsButton, H::score_parts, true),
    runRange(kCommandPluginInterface1, kCommandPluginInterface3, H::plugin_interface, true, 1),
    actRange(kCommandEntryVoice1, kCommandEntryVoices12, ENUM_UI_COMMAND_USV1),
    act(kCommandTupletNone, ENUM_UI_COMMAND_CTNN),
    actRange(kCommandTupletOff, kCommandTuplet9Over8, ENUM_UI_COMMAND_CTNN),
    run(kCommandEngageRecord, H::midi_input_action, true, ENUM_UI_COMMAND_ENGC),
    run(kCommandEngageOverdub, H::midi_input_action, true, ENUM_UI_COMMAND_ENGO),
    run(kCommandEngageVelocityDub, H::midi_input_action, true, ENUM_UI_COMMAND_ENVD),
    act(kCommandEngageStep, ENUM_UI_COMMAND_ENGE),
    act(kCommandEngageTempoDub, ENUM_UI_COMMAND_ENTD),
    runRange(kCommandPieceBack, kCommandRehearsalNext, H::playing_or_editing, true, ENUM_UI_COMMAND_JPBK),
    run(kCommandContextMidiEntry, H::midi_entry_at_point, true),
    runRange(kCommandContextSelectPartMeasure, kCommandContextSelectPart, H::at_point_invalidate, true,
             ENUM_UI_COMMAND_SPTM),
    run(kCommandContextSelectStaffMeasure, H::at_point_invalidate, true, ENUM_UI_COMMAND_SSTM),
    run(kCommandToggleMixer, H::toggle_mixer, true),
    run(kCommandToggleVideo, H::toggle_video),
    run(kCommandFullScreen, H::full_screen),
    actRange(kCommandFrameBack, kCommandFramesNext, ENUM_UI_COMMAND_PFBK_217),
    actRange(kCommandVideoFrameBack, kCommandVideoFramesNext, ENUM_UI_COMMAND_PFBK_217),
    act(kCommandStartPlayback, ENUM_UI_COMMAND_STRP, false),
    act(kCommandStopPlayback, ENUM_UI_COMMAND_STOP, false),
    act(kCommandHitPoint, ENUM_UI_COMMAND_OPHP, false),
});

constexpr auto sortedCommands()
{
    auto table = kCommandsByMenu;
    std::sort(table.begin(), table.end(),
              [](const Window_command& a, const Window_command& b) { return a.first < b.first; });
    return table;
}

constexpr auto kCommands = sortedCommands();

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

constexpr bool windowActionsAscend()
{
    for (std::size_t i = 0; i < std::size(kWindowActions); ++i) {
        if (kWindowActions[i].last < kWindowActions[i].first)
            return false;
        if (i > 0 && kWindowActions[i].first <= kWindowActions[i - 1].last)
            return false;
    }
    return true;
}
static_assert(windowActionsAscend(), "every window action occurs once");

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
static_assert(noOverlaps(), "every command id occurs once");

constexpr auto kUpdateUiCommands = std::to_array<std::int32_t>({
    kCommandNew,
    kCommandOpen,
    kCommandSave,
    kCommandClose,
    kCommandSaveAs,
    kCommandRevert,
    kCommandImport,
    kCommandExportAudio,
    kCommandExportMidi,
    kCommandExportMusicXml,
    kCommandExportForPublishing,
    kCommandSendToArrangio,
    kCommandPageSetup,
    kCommandPrint,
    kCommandPrintParts,
    kCommandPrintToPdf,
    kCommandPrintPartsToPdf,
    kCommandMidiDeviceCommands,
    kCommandPluginManager,
    kCommandFullScreen,
    kCommandUndo,
    kCommandRedo,
    kCommandCut,
    kCommandCopy,
    kCommandPaste,
    kCommandPasteInsert,
    kCommandPasteReplace,
    kCommandClear,
    kCommandDelete,
    kCommandDuplicate,
    kCommandSelectAll,
    kCommandSelectPart,
    kCommandTranspose,
    kCommandCementSelection,
    kCommandTweakDynamics,
    kCommandChangeArticulation,
    kCommandCustomTuplet,
    kCommandClearSpecial,
    kCommandSelectVoice1,
    kCommandSelectVoice2,
    kCommandSelectVoice3,
    kCommandSelectVoice4,
    kCommandSelectLyrics,
    kCommandSelectChordSymbols,
    kCommandPasteIntoVoice1,
    kCommandPasteIntoVoice2,
    kCommandPasteIntoVoice3,
    kCommandPasteIntoVoice4,
    kCommandPasteLyricsVerse1,
    kCommandPasteLyricsVerse2,
    kCommandPasteLyricsVerse3,
    kCommandPasteLyricsVerse4,
    kCommandPasteLyricsVerse5,
    kCommandPasteLyricsVerse6,
    kCommandPasteLyricsVerse7,
    kCommandPasteLyricsVerse8,
    kCommandPasteLyricsVerse9,
    kCommandSwapVoices,
    kCommandHide,
    kCommandUnhide,
    kCommandResetTabNumbers,
    kCommandFillWithRests,
    kCommandChangeInstrument,
    kCommandUseRules,
    kCommandGoTo,
    kCommandPagesAcross,
    kCommandPagesDown,
    kCommandContinuous,
    kCommandUnboundViewState,
    kCommandTabGridlines,
    kCommandShowHiddenItems,
    kCommandShowSequencerOverlay,
    kCommandShowLayoutHandles,
    kCommandHideCuts,
    kCommandHideRestingStaves,
    kCommandShowRestingStaves,
    kCommandTransposed,
    kCommandConcertTuning,
    kCommandConcertPitch,
    kCommandShowPalette,
    kCommandShowChordLibrary,
    kCommandShowFretboard,
    kCommandShowDrumLibrary,
    kCommandShowKeyboard,
    kCommandShowVoiceColors,
    kCommandShowOutOfRangeColor,
    kCommandZoomIn,
    kCommandZoomOut,
    kCommandZoomTo,
    kCommandScoreSetup,
    kCommandVideoSetup,
    kCommandScoreParts,
    kCommandFullScoreOptions,
    kCommandPartsOptions,
    kCommandAddTitleHeaderFooter,
    kCommandAttachAudio,
    kCommandFitInTime,
    kCommandRecordPerformance,
    kCommandClearRecordedTempo,
    kCommandVelocityOverdub,
    kCommandRandomizeEvents,
    kCommandStaffSettings,
    kCommandUnboundToolsState1,
    kCommandUnboundToolsState2,
    kCommandUnboundToolsState3,
    kCommandOpenPluginInterface,
    kCommandPluginInterface1,
    kCommandPluginInterface2,
    kCommandPluginInterface3,
    kCommandScorePartsKey,
    kCommandScorePartsButton,
    kCommandToggleMixer,
    kCommandShowMixer,
    kCommandShowVideo,
    kCommandPacketEditor,
    kCommandRebuildScore,
    kCommandPickleLayoutView,
    kCommandUnpickleLayoutView,
    kCommandShowBoundsOf,
    kCommandShowObjectBounds,
    kCommandShowStaffBounds,
    kCommandShowBoxBounds,
    kCommandShowSystemBounds,
    kCommandShowMarkerValues,
    kCommandShowCurvePoints,
    kCommandShowAlignmentMap,
    kCommandShowWithTransparency,
    kCommandShowWithHitTest,
    kCommandShowWithoutJustifying,
    kCommandShowWithoutBorder,
    kCommandShowWithoutQuantizing,
    kDebugSetAsDocumentDefault,
    kCommandFlashScreenUpdates,
    kCommandConvertToNotation,
    kCommandQuantizeToNotation,
    kCommandClearVelocities,
});
static_assert(kUpdateUiCommands.size() == 136);

// Import is not among them: it stays enabled.
constexpr auto kDocumentCommands = std::to_array<std::int32_t>({
    kCommandClose,
    kCommandSave,
    kCommandSaveAs,
    kCommandRevert,
    kCommandExportAudio,
    kCommandExportMidi,
    kCommandExportMusicXml,
    kCommandExportForPublishing,
    kCommandSendToArrangio,
    kCommandPageSetup,
    kCommandPrint,
    kCommandPrintParts,
    kCommandPrintToPdf,
    kCommandPrintPartsToPdf,
    kCommandMidiDeviceCommands,
    kCommandPluginManager,
    kCommandUndo,
    kCommandRedo,
    kCommandCut,
    kCommandCopy,
    kCommandPaste,
    kCommandPasteInsert,
    kCommandPasteReplace,
    kCommandClear,
    kCommandClearDynamics,
    kCommandClearArticulations,
    kCommandDelete,
    kCommandDuplicate,
    kCommandSelectAll,
    kCommandSelectPart,
    kCommandTranspose,
    kCommandTweakDynamics,
    kCommandSwapVoices,
    kCommandChangeArticulation,
    kCommandCustomTuplet,
    kCommandClearSpecial,
    kCommandSelectVoice1,
    kCommandSelectVoice2,
    kCommandSelectVoice3,
    kCommandSelectVoice4,
    kCommandSelectLyrics,
    kCommandSelectChordSymbols,
    kCommandPasteIntoVoice1,
    kCommandPasteIntoVoice2,
    kCommandPasteIntoVoice3,
    kCommandPasteIntoVoice4,
    kCommandPasteLyricsVerse1,
    kCommandPasteLyricsVerse2,
    kCommandPasteLyricsVerse3,
    kCommandPasteLyricsVerse4,
    kCommandPasteLyricsVerse5,
    kCommandPasteLyricsVerse6,
    kCommandPasteLyricsVerse7,
    kCommandPasteLyricsVerse8,
    kCommandPasteLyricsVerse9,
    kCommandHide,
    kCommandUnhide,
    kCommandPagesAcross,
    kCommandPagesDown,
    kCommandContinuous,
    kCommandUnboundViewState,
    kCommandShowHiddenItems,
    kCommandShowSequencerOverlay,
    kCommandShowLayoutHandles,
    kCommandHideCuts,
    kCommandHideRestingStaves,
    kCommandShowRestingStaves,
    kCommandTransposed,
    kCommandConcertTuning,
    kCommandConcertPitch,
    kCommandZoomIn,
    kCommandZoomOut,
    kCommandZoomTo,
    kCommandGoTo,
    kCommandShowVoiceColors,
    kCommandShowOutOfRangeColor,
    kCommandResetTabNumbers,
    kCommandFillWithRests,
    kCommandAttachAudio,
    kCommandFitInTime,
    kCommandChangeInstrument,
    kCommandUseRules,
    kCommandClearRecordedTempo,
    kCommandRandomizeEvents,
    kCommandRecordPerformance,
    kCommandVelocityOverdub,
    kCommandScoreSetup,
    kCommandVideoSetup,
    kCommandFullScoreOptions,
    kCommandPartsOptions,
    kCommandAddTitleHeaderFooter,
    kCommandStaffSettings,
    kCommandOpenPluginInterface,
    kCommandPluginInterface1,
    kCommandPluginInterface2,
    kCommandPluginInterface3,
    kCommandShowPalette,
    kCommandShowChordLibrary,
    kCommandShowFretboard,
    kCommandShowDrumLibrary,
    kCommandShowKeyboard,
    kCommandToggleMixer,
    kCommandShowMixer,
    kCommandShowVideo,
    kCommandPacketEditor,
    kCommandRebuildScore,
    kCommandPickleLayoutView,
    kCommandUnpickleLayoutView,
    kCommandShowBoundsOf,
    kCommandShowObjectBounds,
    kCommandShowStaffBounds,
    kCommandShowBoxBounds,
    kCommandShowSystemBounds,
    kCommandShowMarkerValues,
    kCommandShowCurvePoints,
    kCommandShowAlignmentMap,
    kCommandShowWithTransparency,
    kCommandShowWithHitTest,
    kCommandShowWithoutJustifying,
    kCommandShowWithoutQuantizing,
    kCommandShowWithoutBorder,
    kDebugSetAsDocumentDefault,
    kCommandFlashScreenUpdates,
    kCommandConvertToNotation,
    kCommandQuantizeToNotation,
    kCommandClearVelocities,
});
static_assert(kDocumentCommands.size() == 126);

}  // namespace

std::span<const Window_command> windowCommands()
{
    return kCommands;
}

const Window_command* findWindowCommand(std::int32_t id)
{
    const auto it = std::upper_bound(kCommands.begin(), kCommands.end(), id,
                                     [](std::int32_t value, const Window_command& c) { return value < c.first; });
    if (it == kCommands.begin())
        return nullptr;
    const Window_command& entry = *(it - 1);
    return id <= entry.last ? &entry : nullptr;
}

bool isCommandBound(std::int32_t id)
{
    const Window_command* entry = findWindowCommand(id);
    if (entry == nullptr)
        return false;
    // An action counts once the dispatcher has its routine.
    const bool runsAction = entry->effect == Command_effect::action || entry->handler == H::midi_input_action;
    if (!runsAction)
        return true;
    const std::int32_t action = entry->valueFor(id);
    return windowRunsAction(action) || isActionBound(std::uint32_t(action));
}

Window_action windowActionOf(std::int32_t action)
{
    const auto it = std::upper_bound(std::begin(kWindowActions), std::end(kWindowActions), action,
                                     [](std::int32_t value, const Window_action_range& r) { return value < r.first; });
    if (it == std::begin(kWindowActions))
        return Window_action::none;
    const Window_action_range& range = *(it - 1);
    return action <= range.last ? range.handler : Window_action::none;
}

bool windowRunsAction(std::int32_t action)
{
    switch (windowActionOf(action)) {
    case Window_action::none:
    case Window_action::nothing:
    case Window_action::parts_control_escape:
        return false;
    default:
        return true;
    }
}

std::span<const std::int32_t> updateUiCommands()
{
    return kUpdateUiCommands;
}

std::span<const std::int32_t> documentCommands()
{
    return kDocumentCommands;
}
