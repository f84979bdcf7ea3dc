// The action dispatcher: the allowed test, the range, the action table's
// handler and result rule; and the edit commands it builds itself.
#include "ui/actions/ui_actions.h"
#include "ui/entry/ui_seq_notation.h"

#include "core/core_enum_codes.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_handles.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_nav.h"
#include "ui/actions/ui_action_respell.h"
#include "ui/actions/ui_action_select.h"
#include "ui/actions/ui_action_table.h"
#include "ui/actions/ui_action_transport.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using H = UI_action_handler;

// Edit-command kinds the dispatcher builds directly.

// "Note symbols" codes of the notehead cycle.
constexpr std::uint8_t kHeadStandard = 0;
// The numeric codes are not the order of the cycle. nextNoteSymbol goes 0, 1, 5, 2, 3, 4 and back
// to 0, that is standard, X, diamond, triangle, slashed, circled X.
constexpr std::uint8_t kHeadX = 1;
constexpr std::uint8_t kHeadTriangle = 2;
constexpr std::uint8_t kHeadSlashed = 3;
constexpr std::uint8_t kHeadCircleX = 4;
constexpr std::uint8_t kHeadDiamond = 5;

// The handlers that exist in this build; a handler left out is unbound.
constexpr std::pair<H, UI_action_routine> kBound[] = {
    {H::insert, actInsert},
    {H::changeDynamics, actEditCommand},
    {H::removeArticulation, actEditCommand},
    {H::sequenceCommand, actEditCommand},
    {H::nextNoteSymbol, actNextNoteSymbol},
    {H::addSlash, actAddSlash},
    {H::paletteRhythmSlash, actPaletteRhythmSlash},
    {H::selectCurrentMeasure, actSelectCurrentMeasure},
    {H::extendRange, actExtendRange},
    {H::displayToggle, actDisplayToggle},
    {H::positionRehearsal, actPositionRehearsal},
    {H::positionMeasure, actPositionMeasure},
    {H::positionFrames, actPositionFrames},
    {H::notationPlusSequence, actNotationPlusSequence},
    {H::handwriting, actHandwriting},
    {H::dockedPanel, actDockedPanel},
    {H::muteSolo, actMuteSolo},
    {H::entryTool, actEntryTool},
    {H::openingTempo, actOpeningTempo},
    {H::openingTimeSignature, actOpeningTimeSignature},
    {H::openingKeySignature, actOpeningKeySignature},
    {H::placeAtOnce, actPlaceAtOnce},
    {H::entryVoices, actEntryVoices},
    {H::graceValue, actGraceValue},
    {H::paletteDots, actPaletteDots},
    {H::paletteTuplet, actPaletteTuplet},
    {H::paletteNotehead, actPaletteNotehead},
    {H::paletteGhost, actPaletteGhost},
    {H::measureRestAtOnce, actMeasureRestAtOnce},
    {H::bumpSelection, actBumpSelection},
    {H::toggleCrossStaff, actToggleCrossStaff},
    {H::autoTupulate, actAutoTupulate},
    {H::addArticulation, actAddArticulation},
    {H::toggleGhostNotes, actToggleGhostNotes},
    {H::stemDirection, actStemDirection},
    {H::articulationSide, actArticulationSide},
    {H::durationOfSelection, actDurationOfSelection},
    {H::addIntervalNote, actAddIntervalNote},
    {H::respellEnharmonic, actRespellEnharmonic},
    {H::paletteArticulation, actPaletteArticulation},
    {H::chooseNoteValue, actChooseNoteValue},
    {H::chooseRestValue, actChooseRestValue},
    {H::chooseAccidental, actChooseAccidental},
    {H::instrumentClick, actInstrumentClick},
    {H::instrumentInsert, actInstrumentInsert},
    {H::moveEntryCursor, actMoveEntryCursor},
    {H::moveCursor, actMoveCursor},
    {H::movePlayPosition, actMovePlayPosition},
    {H::timelineClick, actTimelineClick},
    {H::selectNeighbourNote, actSelectNeighbourNote},
    {H::selectChordPitch, actSelectChordPitch},
    {H::toggleRangeAndObjects, actToggleRangeAndObjects},
    {H::selectByContext, actSelectByContext},
    {H::removeStaffSpacing, actRemoveStaffSpacing},
    {H::removeSystemSpacing, actRemoveSystemSpacing},
    {H::resetHandle, actResetHandle},
    {H::stepEntryLetter, actStepEntryLetter},
    {H::stepEntry, actStepEntry},
    {H::stepEntryBump, actStepEntryBump},
    {H::lineOverSelection, actLineOverSelection},
    {H::trillOverSelection, actTrillAtPointer},
    {H::tiesAtOnce, actTiesAtOnce},
    {H::beamAtOnce, actBeamAtOnce},
    {H::clearKinds, actClearKinds},
    {H::deleteSelection, actDeleteSelection},
    {H::cutSelection, actCutSelection},
    {H::copySelection, actCopySelection},
    {H::paste, actPaste},
    {H::pasteInsert, actPaste},
    {H::pasteIntoVoice, actPasteIntoVoice},
    {H::duplicateSelection, actDuplicateSelection},
    {H::selectVoice, actSelectVoice},
    {H::selectPacketType, actSelectPacketType},
    {H::fillWithRests, actFillWithRests},
    {H::pasteLyrics, actPasteLyrics},
    {H::alignChordSymbols, actAlignChordSymbols},
    {H::switchVoices, actSwitchVoices},
    {H::transport, actTransport},
    {H::insertAudition, actInsertAudition},
    {H::audition, actAudition},
    {H::escape, actEscape},
    {H::leaveTool, actLeaveTool},
    {H::measureSetting, actMeasureSetting},
    {H::measureNumbering, actMeasureNumbering},
    {H::makeStaffGroup, actMakeStaffGroup},
    {H::resetTabStrings, actResetTabStrings},
    {H::clearRecordedTempo, actClearRecordedTempo},
    {H::hideRestingStavesOfSelection, actHideRestingStavesOfSelection},
    {H::showChosenRestingStaves, actShowChosenRestingStaves},
    {H::hideRestingStaves, actHideRestingStaves},
    {H::showRestingStaves, actShowRestingStaves},
    {H::editChordSymbol, actEditChordSymbol},
    {H::applyEntryChord, actApplyEntryChord},
    {H::interfaceCommand, actInterfaceCommand},
    {H::convertToNotation, actConvertToNotation},
};

// The list of pairs is turned at compile time into an array indexed by handler, so finding a
// routine takes one access and needs no search.
constexpr auto kRoutines = [] {
    // The braces fill the array with null, so a handler missing from the list reads as unbound.
    // H::count must stay the last enumerator, since it gives the size.
    std::array<UI_action_routine, static_cast<std::size_t>(H::count)> routines{};
    // If a handler were listed twice, the later pair would win. Two handlers may share one
    // routine, as paste and pasteInsert do.
    for (const auto& [handler, routine] : kBound)
        routines[static_cast<std::size_t>(handler)] = routine;
    return routines;
}();

UI_action_routine routineOf(std::uint32_t action)
{
    // Numbers outside the dispatched range are refused before the table is consulted. Null thus
    // has three causes: out of range, no row, or a row whose handler is unbound.
    if (action < kFirstDispatchedAction || action > kLastDispatchedAction)
        return nullptr;
    const UI_action_row* row = actionRow(action);
    return row == nullptr ? nullptr : kRoutines[static_cast<std::size_t>(row->m_handler)];
}

// Must cover each action whose table row leads to actEditCommand. An action without a case here
// would reach the command with kind none.
UI_edit_kind directKind(std::uint32_t action)
{
    switch (action) {
    case ENUM_UI_COMMAND_DYNC:
        return UI_edit_kind::step_dynamic;
    case ENUM_UI_COMMAND_RMAR:
        return UI_edit_kind::remove_articulation;
    case ENUM_UI_COMMAND_QNTN:
        return UI_edit_kind::remove_sequence_timing;
    case ENUM_UI_COMMAND_CRVN:
        return UI_edit_kind::remove_intensities;
    default:
        return UI_edit_kind::none;
    }
}

// The head after the selection's heads, from the counts the selection summary left.
std::uint8_t nextNoteSymbol(const UI_selection_info& info)
{
    // A head counts as current only if all the selected notes have it. With 3 notes and 3 X heads
    // the answer is the diamond; with 2 X heads and 1 circled X no count matches and the cycle
    // starts at X. All standard heads also end at X, because no count is tested for them. The
    // total must not be 0, or the first comparison, 0 with 0, would answer standard.
    const std::int32_t all = info.m_note_symbol_all;
    if (info.m_note_symbol_circle_x == all)
        return kHeadStandard;
    if (info.m_note_symbol_slashed == all)
        return kHeadCircleX;
    if (info.m_note_symbol_triangle == all)
        return kHeadSlashed;
    if (info.m_note_symbol_diamond == all)
        return kHeadTriangle;
    if (info.m_note_symbol_x == all)
        return kHeadDiamond;
    return kHeadX;
}

}  // namespace

bool runAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels, std::uint32_t action)
{
    // The enabled test comes first, so a disabled action never reaches its routine. The caller
    // gets false, just as for an unbound number.
    if (!state.modes().isActionEnabled(static_cast<std::int32_t>(action)))
        return false;
    const UI_action_routine routine = routineOf(action);
    if (routine == nullptr)
        return false;
    // The call holds references to the document and state for the length of this one action. A
    // null layout or panel set is passed through, so each routine must test what it uses.
    UI_action_call call{document, layout, state, panels, action};
    const bool changed = routine(call);
    // The row can be read without a null test, because routineOf found a routine only by way of
    // that row.
    switch (actionRow(action)->m_result) {
    // The table's rule can override the routine: under dropped even a routine that answered true
    // reports false, and alwaysTrue does the opposite. The routine and conditional rules both pass
    // the routine's own answer on.
    case UI_action_result::dropped:
        return false;
    case UI_action_result::alwaysTrue:
        return true;
    case UI_action_result::routine:
    case UI_action_result::conditional:
        break;
    }
    return changed;
}

Action_result performAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
                            std::uint32_t action)
{
    Action_result result;
    // The action must run before the changes are taken, since it records them in the state while
    // it works. Changes of an action started from inside another, as actExtendRange does, end up
    // in the same result.
    result.changed = runAction(document, layout, state, panels, action);
    result.action = static_cast<std::int32_t>(action);
    // Taken even when the action was refused or answered false, because navigation and panel
    // commands report their effect only through these marks.
    result.changes = state.takeChanges();
    return result;
}

bool isActionBound(std::uint32_t action)
{
    // The transport and interface handlers each serve many numbers with a single routine, so a
    // bound routine does not prove that a given number works. Their own tests decide per number.
    // Whether the action is enabled in the present state is not asked here.
    const UI_action_row* row = actionRow(action);
    if (row != nullptr && row->m_handler == H::transport)
        return isTransportActionBound(action);
    if (row != nullptr && row->m_handler == H::interfaceCommand)
        return isInterfaceActionBound(action);
    return routineOf(action) != nullptr;
}

bool actInsert(UI_action_call& call)
{
    // The test on the left keeps a null layout from being dereferenced; such a call inserts
    // nothing and answers false.
    return call.m_layout != nullptr && insertWithCurrentMode(call.m_document, *call.m_layout, call.m_state);
}

bool actConvertToNotation(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    return convertSelectionToNotation(call.m_document, call.m_state, *call.m_layout);
}

bool actEditCommand(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    // One routine serves several table rows, so the kind of edit comes from the action number, not
    // from the handler.
    UI_edit_command command(directKind(call.m_action));
    // Only the dynamic step needs an argument. Its amount is read from the entry state now, so it
    // has to be set there before the action runs.
    if (command.m_kind == UI_edit_kind::step_dynamic)
        command.m_dynamic_tweak = call.m_state.entry().changeDynDelta();
    return command.execute(call.m_document, *call.m_layout, call.m_state);
}

bool actNextNoteSymbol(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    // The summary must run first: it leaves the head counts in selection().info(), which are read
    // below. Without it the choice would rest on the counts of an earlier selection.
    runSelectionEditCommand(call.m_document, *call.m_layout, call.m_state);
    const UI_selection_info& info = call.m_state.selection().info();
    // With no notes counted there is no head to follow, and nextNoteSymbol would take 0 equal to 0
    // for a match.
    if (info.m_note_symbol_all == 0)
        return false;
    UI_edit_command command(UI_edit_kind::note_symbol);
    command.m_note_symbol = nextNoteSymbol(info);
    return command.execute(call.m_document, *call.m_layout, call.m_state);
}

bool actAddSlash(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    // As in the notehead cycle, the summary runs before its figures are read, here the smallest
    // and largest number of slashes on the selected notes.
    runSelectionEditCommand(call.m_document, *call.m_layout, call.m_state);
    UI_edit_command command(UI_edit_kind::tremolo_slashes);
    // Both limits are handed over, so the command can tell notes that agree, where they are equal,
    // from a mixed selection.
    command.m_slashes_min = call.m_state.selection().info().m_note_slashes_min;
    command.m_slashes_max = call.m_state.selection().info().m_note_slashes_max;
    return command.execute(call.m_document, *call.m_layout, call.m_state);
}

bool actPaletteRhythmSlash(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Either a single kind of selected object or a range is enough. With neither, no command is
    // built.
    if (call.m_layout == nullptr ||
        (!state.selection().singleSelectionKind() && !state.selection().hasRangeSelection()))
        return false;
    // Only PSWS asks for the stem; any other action routed here gives the slash without one.
    UI_edit_command command(call.m_action == ENUM_UI_COMMAND_PSWS ? UI_edit_kind::rhythm_slash_with_stem
                                                                  : UI_edit_kind::rhythm_slash_no_stem);
    return command.execute(call.m_document, *call.m_layout, state);
}
