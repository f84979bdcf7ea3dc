// The score window's notation dialogs: each command fills its dialog from
// the editing state or the document, runs it over the frame and applies what
// the user confirmed as an edit command on the selection, an editing action
// or the entry settings of the next click. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "text/format.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qelassignarticdlg.h"
#include "ui-win32/dialogs/qeldialogmemory.h"
#include "ui-win32/dialogs/qeleditkeysigdlg.h"
#include "ui-win32/dialogs/qeleditselectspecialdlg.h"
#include "ui-win32/dialogs/qeledittimesigdlg.h"
#include "ui-win32/dialogs/qeledittupletdlg.h"
#include "ui-win32/dialogs/qelgotodlg.h"
#include "ui-win32/dialogs/qelrandomizeeventsdlg.h"
#include "ui-win32/dialogs/qeltabtuningdlg.h"
#include "ui-win32/dialogs/qeltransposedlg.h"
#include "ui-win32/dialogs/qeltweakdynamicsdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/actions/ui_action_nav.h"
#include "ui/actions/ui_action_place.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr char kDialogCommandsSource[] = "qelscorewindow_dialog_commands";

// Edit command kinds and editing actions the dialogs' results run.
constexpr std::int32_t kActionRefreshCursor = 3;
// The view's "Notation mode" with the sequencer overlay.
constexpr std::uint32_t kNotationWithSequence = 3;
constexpr std::int32_t kMaxVelocity = 127;

// Starts from 0, the value on which tupletCommand asks again.
std::uint32_t parsedCount(const ustring& text)
{
    std::int32_t value = 0;
    parseInt(text, value);
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// Counts from 2 to 13 have fixed proposals; 3 gives the usual 3 in the time of 2.
std::uint32_t proposedTupletInto(std::uint32_t n)
{
    switch (n) {
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
    case 6:
    case 7:
        return 4;
    case 8:
        return 6;
    case 9:
    case 10:
        return 8;
    case 11:
    case 12:
        return 6;
    case 13:
        return 12;
    // Half the count, rounded up: 14 gives 7, 15 gives 8 and 1 gives 1.
    default:
        return (n + 1) / 2;
    }
}

namespace {

ustring decimal(std::uint32_t value)
{
    return formatWideString(u"%u", value);
}

// A typed velocity: 0 when it is no number, and at most 127 by an unsigned
// comparison, so that a negative number becomes 127 as well.
std::int32_t typedVelocity(const ustring& text)
{
    std::int32_t value = 0;
    parseInt(text, value);
    // As unsigned, -5 is 4294967291 and so yields 127, while 90 stays 90.
    return static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(kMaxVelocity) ? kMaxVelocity : value;
}

}  // namespace

// Called once the state has entered its new mode, so that the view's pointer is worked out for
// that mode before the window takes up the state.
void QelWindowDialogs::refreshPointerAndState()
{
    if (QelScoreView* v = m_window.view())
        v->updatePointer(nullptr);
    m_window.updateFromState();
}

void QelWindowDialogs::transposeCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    // The dialog is built from the state's answer about this model and layout, which is why both
    // are required first.
    QelTransposeDlg dialog(m_window.uiState().isInStaffRange(&m_window.document()->model(), layout));
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // The dialog's fields stay readable after it closes; the whole choice travels in one command.
    UI_edit_command command(UI_edit_kind::transpose);
    command.setTransposeInterval(dialog.m_fromNote, dialog.m_toNote, dialog.m_direction, dialog.m_octaves);
    command.m_transpose_keysigs = dialog.m_transposeKeySignatures;
    command.m_diatonic = dialog.m_diatonic;
    m_window.applyEditCommand(command, true);
}

void QelWindowDialogs::changeArticulationCommand()
{
    QelAssignArticDlg dialog;
    dialog.m_articulation = rememberedArticulation();
    const int result = runCommandDialog(dialog);
    // Remembered before the result is looked at, so a pick is proposed again next time even after
    // Cancel.
    rememberArticulation(dialog.m_articulation);
    if (result != kIdOk)
        return;
    // The "no articulation" choice is a different kind of edit, a removal, rather than a set with
    // an empty value.
    UI_edit_command command(dialog.m_articulation == kNoArticulation ? UI_edit_kind::remove_articulation
                                                                     : UI_edit_kind::set_articulation);
    command.m_articulation = dialog.m_articulation;
    m_window.applyEditCommand(command, true);
}

void QelWindowDialogs::tweakDynamicsCommand()
{
    QelTweakDynamicsDlg dialog;
    if (runCommandDialog(dialog) != kIdOk)
        return;
    float amount = 0.0f;
    // A text that is no number ends the command with nothing changed and no message.
    if (!parseFloat(dialog.m_tweak, amount))
        return;
    // performAction carries only the command code, so the amount has to be in the entry state
    // before the call.
    m_window.uiState().entry().setChangeDynDelta(amount);
    m_window.performAction(ENUM_UI_COMMAND_DYNC, true);
}

// Fills the dialog from the last meter entry, then uses the confirmed one in one of two ways: in
// parts-control mode it becomes the score's opening time signature at once, otherwise it waits in
// the state for placing.
void QelWindowDialogs::timeSignatureCommand()
{
    UI_state& state = m_window.uiState();
    QelEditTimesigDlg dialog;
    dialog.m_upper = state.entry().meterCountsStr();
    dialog.m_lower = state.entry().meterDivisorsStr();
    dialog.m_commonOrCut = state.entry().meterAsCommon();
    dialog.m_allStaves = state.entry().meterAllStaffs();
    // The texts the state refuses bring the dialog back with them.
    for (;;) {
        if (runCommandDialog(dialog) != kIdOk)
            return;
        // Checks and stores in one call. The dialog object lives outside the loop, so refused
        // texts are still in its fields on the next round.
        if (state.entry().setMeterEntry(dialog.m_upper.c_str(), dialog.m_lower.c_str(), dialog.m_beaming.c_str(),
                                        dialog.m_commonOrCut, dialog.m_allStaves))
            break;
    }
    Score_layout* layout = m_window.currentLayout();
    if (state.modes().isPartsControlMode()) {
        // The document counts as changed only when the opening signature was really set; the
        // layout is refreshed either way.
        if (m_window.document() != nullptr && layout != nullptr &&
            setOpeningTimeSignature(m_window.document()->model(), *layout, state))
            m_window.documentChanged();
        m_window.refreshLayoutAndView();
        return;
    }
    state.setTimeSignatureMode();
    refreshPointerAndState();
}

// Has the same two outcomes as timeSignatureCommand, but its values are choices rather than texts,
// so the dialog runs once and nothing is refused.
void QelWindowDialogs::keySignatureCommand()
{
    UI_state& state = m_window.uiState();
    QelEditKeysigDlg dialog;
    dialog.m_tonic = state.entry().keyTonic();
    dialog.m_mode = state.entry().keyMode();
    dialog.m_concertKey = state.entry().keyConcert();
    dialog.m_allStaves = state.entry().keyAllStaffs();
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // This branch stores the fields one by one because setOpeningKeySignature gets its key through
    // the state; the other path hands them all to setKeySignatureEntry.
    if (state.modes().isPartsControlMode()) {
        // The naturals choice is not stored here.
        state.entry().setKeyTonic(dialog.m_tonic);
        state.entry().setKeyMode(dialog.m_mode);
        state.entry().setKeyConcert(dialog.m_concertKey);
        state.entry().setKeyAllStaffs(dialog.m_allStaves);
        Score_layout* layout = m_window.currentLayout();
        if (m_window.document() != nullptr && layout != nullptr &&
            setOpeningKeySignature(m_window.document()->model(), *layout, state))
            m_window.documentChanged();
        m_window.refreshLayoutAndView();
        return;
    }
    state.setKeySignatureEntry(dialog.m_tonic, dialog.m_mode, dialog.m_allStaves, dialog.m_concertKey,
                               dialog.m_cancellationNaturals);
    refreshPointerAndState();
}

// Puts the tuning in force at the pointer into the entry state, where tabTuningCommand picks it up
// for its dialog. Without a document or a part there, the dialog shows the tuning of the last
// entry. The stored tuning stays even if the dialog is cancelled.
void QelWindowDialogs::tabTuningAtPointerCommand()
{
    if (m_window.document() != nullptr) {
        const TPoint_info& info = m_window.uiState().pointer().pointerInfo();
        if (const Score_part* part = m_window.document()->model().findPart(static_cast<std::int32_t>(info.m_part_id)))
            m_window.uiState().entry().setTabTuning(part->tabTuningAt(info.m_over_pos));
    }
    tabTuningCommand();
}

void QelWindowDialogs::tabTuningCommand()
{
    UI_state& state = m_window.uiState();
    // Taken before the dialog runs, because the mouse moves while it is open; the cursor is placed
    // back at this point afterwards.
    const float x = state.pointer().pointerX();
    const float y = state.pointer().pointerY();
    QelTabTuningDlg dialog;
    dialog.loadTuning(state.entry().tabTuning());
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // Past this point the user has confirmed; strings, capo and shortening replace the entry's
    // tuning together.
    state.entry().mutableTabTuning().setTuning(dialog.m_tuning.stringPitches(), dialog.m_tuning.capo(),
                                               dialog.m_tuning.shortening());
    state.entry().setTabTuningShowTuning(dialog.m_showStringTuning);
    state.entry().setTabTuningShowCapo(dialog.m_showCapoText);
    state.setUIMode(kModeTabTuning);
    // The mode is already tab tuning here, so the cursor is worked out for it at the saved
    // position, and the action after it refreshes what is shown.
    if (m_window.document() != nullptr)
        setCursorInfo(state, &m_window.document()->model(), m_window.currentLayout(), x, y);
    m_window.performAction(kActionRefreshCursor, true);
}

// Works in two ways. With selected notes it turns them into a tuplet by an edit command; otherwise
// it only stores the ratio in the state for the notes entered next. The dialog is the same for
// both, but the check against the selection's length applies to the first alone.
void QelWindowDialogs::tupletCommand()
{
    UI_state& state = m_window.uiState();
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    // Run ahead of the reads of the selection's info below, which decide the case and the proposed
    // count.
    runSelectionEditCommand(m_window.document()->model(), *layout, state);
    // Outside entry the selected notes and rests take the tuplet, a range or
    // clicked items; while notes are entered it starts at the caret.
    const bool entering = state.modes().isStepMode() || state.modes().isDurationEntryMode();
    // A range selection is enough by itself; clicked items count only when their notated total is
    // not zero.
    const bool range =
        !entering && (state.selection().hasRangeSelection() ||
                      (!state.selection().objects().empty() && state.selection().info().m_notated_total.m_count != 0));
    // The proposal without a selection is a plain triplet, 3 into 2.
    std::uint32_t n = 3;
    Score_dur total;
    if (range) {
        total = state.selection().info().m_notated_total;
        Score_dur shortest = state.selection().info().m_noterest_notated_range.minimum();
        reduceDuration(total);
        reduceDuration(shortest);
        // Counts the selection in units of the shortest item's divisor: a total of 3/8 with a
        // shortest of 1/8 gives n = 3. It is not the number of notes: with a shortest of 3/16 the
        // same total is 6/16 and n = 6.
        rescaleDuration(total, shortest.m_divis);
        n = total.m_count;
    }
    QelEditTupletDlg dialog;
    dialog.m_fit = decimal(n);
    dialog.m_into = decimal(proposedTupletInto(n));
    dialog.m_bracket = kBracketAuto;
    dialog.m_showRatio = false;
    std::uint32_t fit = 0;
    std::uint32_t into = 0;
    for (;;) {
        if (runCommandDialog(dialog) != kIdOk)
            return;
        fit = parsedCount(dialog.m_fit);
        into = parsedCount(dialog.m_into);
        // The typed count must divide n or be a multiple of it: for n = 6, 3 and 12 pass and 4 is
        // refused. The order of the tests matters, since n % fit is 0 for an n of 0 and the
        // division by n is then not reached.
        if (range && fit != 0 && n % fit != 0 && fit % n != 0) {
            const ustring text =
                translate(u"Fits value must be a multiple or an even divisor of %1%.", kDialogCommandsSource);
            windowPrompts().showWarning(fillPlaceholder(text, decimal(n)), productTitle());
            // Only the first number is put back; the typed second one stays in the dialog.
            dialog.m_fit = decimal(n);
            continue;
        }
        // A zero in either field brings the dialog back without a message. This also keeps zero
        // out of the divisor of the span below.
        if (fit == 0 || into == 0)
            continue;
        break;
    }
    // Nothing in the score changes yet, so neither an edit command nor a cleared selection is
    // needed.
    if (!range) {
        state.setTuplet(fit, into, dialog.m_bracket, dialog.m_showRatio);
        return;
    }
    UI_edit_command command(UI_edit_kind::make_tuplet);
    command.m_tuplet_fits = static_cast<std::int32_t>(fit);
    command.m_tuplet_into = static_cast<std::int32_t>(into);
    command.m_bracketing_type = dialog.m_bracket;
    command.m_show_tuplet_ratio = dialog.m_showRatio;
    // The selection's length times into/fit: 3/8 as 3 into 2 is 6/24, reduced to 1/4. The command
    // takes this as its group's count and divisor.
    Score_dur span{total.m_count * into, total.m_divis * fit};
    reduceDuration(span);
    command.m_tuplet_group_count = span.m_count;
    command.m_tuplet_group_divis = span.m_divis;
    m_window.applyEditCommand(command, true);
    // Only after the command, which works on the selection.
    state.clearSelection();
}

// Asks until at least one voice and one item are ticked, then copies the flags into the
// selection's targets and runs the clear action on them.
void QelWindowDialogs::clearSpecialCommand()
{
    UI_state& state = m_window.uiState();
    Special_flags flags = rememberedClearSpecial();
    for (;;) {
        // Built anew on each round from the flags, so it shows the last ticks together with any
        // correction made below.
        QelEditSelectSpecialDlg dialog(flags);
        const int result = runCommandDialog(dialog);
        flags = dialog.m_flags;
        // Kept on Cancel too, so the next opening starts from these ticks.
        rememberClearSpecial(flags);
        if (result != kIdOk)
            return;
        const bool voice = flags[kSpecialLowerVoice] || flags[kSpecialUpperVoice];
        const bool item = anySpecialItem(flags);
        // The lower voice is ticked for the next round, but the local voice stays false, so the
        // dialog still comes back for the user to confirm. When items are missing as well, both
        // warnings appear in the same round.
        if (!voice) {
            windowPrompts().showWarning(translate(u"Please select at least one voice.", kDialogCommandsSource),
                                        productTitle());
            flags[kSpecialLowerVoice] = true;
            rememberClearSpecial(flags);
        }
        if (!item)
            windowPrompts().showWarning(translate(u"Please select at least one special item.", kDialogCommandsSource),
                                        productTitle());
        if (voice && item)
            break;
    }
    // A local copy: the pointers below write into it, and the selection sees nothing until
    // setTargets.
    UI_target_types targets = state.selection().targets();
    // Position is meaning here: entry i receives flag i, so the list must follow the order of the
    // special flags. Inserting a flag means inserting its field at the same place.
    bool* const fields[] = {
        &targets.m_accidentals,   &targets.m_articulations,  &targets.m_notes,           &targets.m_rests,
        &targets.m_double_bars,   &targets.m_dynamics,       &targets.m_endings_repeats, &targets.m_intensities,
        &targets.m_pauses,        &targets.m_rehearsals,     &targets.m_slurs,           &targets.m_tempo_marks,
        &targets.m_tempo_changes, &targets.m_tempo_overdubs, &targets.m_text_boxes,      &targets.m_instrument_changes,
        &targets.m_bar_rests,     &targets.m_lyrics,         &targets.m_chord_symbols,   &targets.m_pedal_markings,
        &targets.m_expressions,   &targets.m_clefs,          &targets.m_timesigs,        &targets.m_keysigs,
        &targets.m_basic,         &targets.m_lower_voice,    &targets.m_upper_voice};
    // Checks the length only, not the order. The one flag without a field is kSpecialHiddenStaves,
    // which goes to the modes instead and must be the last index for the loop to line up.
    static_assert(std::size(fields) + 1 == kSpecialFlagCount);
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = flags[i];
    // Targets and the hidden-staves choice must be in the state before performAction, which is
    // given just the command code; the selection is cleared once the action has used it.
    state.selection().setTargets(targets);
    state.modes().setClearHiddenStaves(flags[kSpecialHiddenStaves]);
    m_window.performAction(ENUM_UI_COMMAND_CLSP, true);
    state.clearSelection();
}

// Builds one humanize command from the dialog's boxes and velocity limits and applies it to the
// selection.
void QelWindowDialogs::randomizeEventsCommand()
{
    QelRandomizeEventsDlg dialog;
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // The two percentages come from the remembered settings, not from fields of this dialog, and
    // are read only after OK.
    const Randomize_settings kept = rememberedRandomize();
    UI_edit_command command(UI_edit_kind::humanize);
    command.m_humanize_intensity = dialog.m_velocities;
    command.m_humanize_start = dialog.m_beginnings;
    command.m_humanize_end = dialog.m_endings;
    command.m_humanize_keep_length = dialog.m_keepDurations;
    // Both limits pass through typedVelocity, so each lies between 0 and 127; their order is not
    // checked here.
    command.m_intensity_low = typedVelocity(dialog.m_lowestText);
    command.m_intensity_high = typedVelocity(dialog.m_highestText);
    command.m_start_percent = kept.beginnings_percent;
    command.m_end_percent = kept.endings_percent;
    // With no box ticked there is nothing to randomize; leaving here also keeps the view's
    // notation mode as it was.
    if (!dialog.m_velocities && !dialog.m_beginnings && !dialog.m_endings)
        return;
    // The overlay is switched on in the view only, not in the document.
    if (Score_layout* layout = m_window.currentLayout(); layout != nullptr && layout->m_notation_mode != 0)
        layout->m_notation_mode = kNotationWithSequence;
    // Follows the overlay switch, so the refreshed view already has the sequencer overlay on.
    m_window.applyEditCommand(command, true);
}

void QelWindowDialogs::goToCommand()
{
    if (m_window.document() == nullptr)
        return;
    QelGoToDlg dialog;
    if (runCommandDialog(dialog) != kIdOk)
        return;
    // Measure and rehearsal mark are both passed on, and the choice between them is left to
    // goToMeasureText. No edit command is applied; the window then takes up the new position from
    // the state.
    goToMeasureText(m_window.document()->model(), m_window.currentLayout(), m_window.uiState(), dialog.m_measure,
                    dialog.m_rehearsal);
    m_window.updateFromState();
}
