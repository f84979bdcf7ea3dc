/*
 * Builds, resets and tears down the editing state of a window and records what changed in it.
 * Operations store a value in one of the parts (modes, pointer, selection, entry, keys) and may
 * add flags to m_changes, which takeChanges hands over and empties. The MIDI input factory is
 * registered apart from the states, and the constructor asks it for an input after reset. The
 * steps of reset depend on their order, because clearSelection records changes itself.
 */
#include "ui/state/ui_state.h"

#include "score/layout/score_object.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_shared_interface_preferences.h"

#include <atomic>

namespace {

// Marker 0, count 0, divisor 1, grace 0.
constexpr Score_pos kUnsetPosition{};

}  // namespace

namespace {

// Atomic, so registering a maker and building a state need no lock between them.
std::atomic<UI_midi_ctl_maker> g_midi_input_maker{nullptr};

}  // namespace

void setMidiInputMaker(UI_midi_ctl_maker maker)
{
    g_midi_input_maker.store(maker);
}

std::unique_ptr<UI_midi_ctl> makeMidiInput(UI_state& owner)
{
    // Loaded once, so the null test and the call see the same pointer even if another maker is
    // stored meanwhile.
    const UI_midi_ctl_maker maker = g_midi_input_maker.load();
    return maker != nullptr ? maker(owner) : nullptr;
}

UI_state::UI_state()
{
    reset();
    // After reset, so the maker receives a state that already holds its start values; without a
    // maker the input is null.
    m_modes.setMidiInput(makeMidiInput(*this));
}

// The cursor object, then the MIDI input through its virtual destructor,
// then the rest in reverse order of declaration.
UI_state::~UI_state()
{
    m_pointer.clearCursorObject();
    m_modes.resetMidiInput();
}

void UI_state::reset()
{
    // 1. Mode, pointer, keys and cursor flags.
    m_modes.reset();
    m_pointer.setPointerX(0.0f);
    m_pointer.setPointerY(0.0f);
    m_keys.reset();
    m_pointer.setHasFocus(true);
    m_pointer.setPointerInfoInvalid(false);
    clearChange(UI_change::mode);
    clearChange(UI_change::cursor);
    clearChange(UI_change::pointer_moved);
    m_pointer.setCursorOverScore(true);

    // 2.
    m_pointer.clearCursorObject();

    // 3. Refresh requests and playing status.
    clearChange(UI_change::redraw);
    clearChange(UI_change::timeline_gauge);
    clearChange(UI_change::toolbar);
    m_pointer.setInDrag(false);

    // 4. Positions and the current part.
    m_selection.setStart(kUnsetPosition);
    m_selection.setEnd(kUnsetPosition);
    m_selection.setInfoValid(false);
    clearChange(UI_change::selection);
    m_selection.setPartId(0);
    m_selection.setStaffNum(1);
    m_selection.setInstrumentId(0);
    m_selection.setPlaylink(3);
    m_pointer.setObjectDrawOption1(2);
    m_pointer.setObjectDrawOption2(2);
    clearChange(UI_change::input_areas);
    clearChange(UI_change::play_position);
    clearChange(UI_change::play_time);

    // 5.
    clearKeySequence();
    clearSelection();

    // 6. Entry values.
    m_entry.reset();
    m_selection.setEditRulesId(0);
    m_selection.setSelectSpecialVoice(1);
    m_selection.setPasteSpecialVoice(1);

    // 7.
    m_pointer.setFirstVisibleMarker(0);
    m_pointer.setLastVisibleMarker(0);
    m_selection.setMoveForceLeft(false);
    m_selection.setTargets(UI_target_types());
    m_selection.setAllParts(false);
    m_timeline_serial = 0;
    m_mixer_serial = 0;
    m_instrument_serial = 0;
    m_plugin_serial = 0;
    m_rehearsal_serial = 0;
    m_chord_history_serial = 0;

    // 8.
    m_pointer.setContextFound(false);
    m_pointer.setPointerInfoInvalid(false);
    // Cleared this late because clearSelection in step 5 records it; cleared before that, a fresh
    // state would start with a panel refresh pending.
    clearChange(UI_change::instrument_panels);
    clearChange(UI_change::tooltips);
    clearChange(UI_change::part_voice);
    m_selection.setUpdatesAfterInsert(false);
    m_pointer.setPenInput(false);
}

UI_change_set UI_state::takeChanges() noexcept
{
    const UI_change_set taken = m_changes;
    m_changes = UI_change_set{};
    return taken;
}

void UI_state::setPlayPos(const Score_pos& position)
{
    m_modes.setPlayPos(position);
    markChanged(UI_change::play_position);
}

void UI_state::setPlayTime(double seconds)
{
    m_modes.setPlayTime(seconds);
    markChanged(UI_change::play_time);
}

void UI_state::clearKeySequence()
{
    m_keys.clearSequence();
}

void UI_state::clearSelection(Cleared_shown shown)
{
    // clear() stands first so that it runs in both cases; with the test of shown in front,
    // in_place would skip it.
    if (m_selection.clear() && shown == Cleared_shown::redraw_view)
        markChanged(UI_change::redraw);
    m_pointer.setObjectDrawOption1(2);
    m_pointer.setObjectDrawOption2(2);
    // Recorded even when nothing was selected.
    markChanged(UI_change::instrument_panels);
}
