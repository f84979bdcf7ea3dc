#pragma once
// UI_state: the editing state of one score window: the editing mode, pointer
// and keys, the play and selection positions, the selection, the values the
// next entry takes, the requests to redraw or refresh, and working caches.
// Every action, edit command, palette and input engine reads and changes the
// score through it. Its operations record what they changed (a private
// UI_change_set) that the window takes once after each action and shows;
// derived data (the selection caches) is rebuilt on request.
//
// Members are in archive order, the unarchived ones after them.
// Interface thread only: the thread of the window that owns it; it has no
// lock of its own.

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "text/ustring.h"
#include "ui-interface/ui_gesture.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_toolkit_preferences.h"
#include "ui/state/ui_debug_options.h"
#include "ui/state/ui_entry.h"
#include "ui/state/ui_key_input.h"
#include "ui/state/ui_load_report.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_modes.h"
#include "ui/state/ui_point_info.h"
#include "ui/state/ui_pointer.h"
#include "ui/state/ui_preset_list.h"
#include "ui/state/ui_quantize_settings.h"
#include "ui/state/ui_selection.h"
#include "ui/state/ui_state_changes.h"
#include "ui/state/ui_state_values.h"
#include "ui/state/ui_stroke_list.h"

#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Core_packet;
class Score_document;
class Score_layout;
class Score_model;
class Score_object;
class UI_interface;
struct Ply_display;
class UI_midi_ctl;
struct Score_system;

class UI_state {
public:
    // Every member at its start value, then reset. Reads nothing from disk.
    UI_state();
    UI_state(const UI_state&) = delete;
    UI_state& operator=(const UI_state&) = delete;
    ~UI_state();

    // The keys part: modifiers, bindings, map names, the typed sequence.
    UI_key_input& keys() { return m_keys; }
    const UI_key_input& keys() const { return m_keys; }

    // ---- the parts of the state
    // The values the next entry takes, the in-place edit, the typed
    // expression and the notes sounding and held.
    UI_entry& entry() { return m_entry; }
    const UI_entry& entry() const { return m_entry; }
    // The mode, the playing status and what the window shows around them.
    UI_modes& modes() { return m_modes; }
    const UI_modes& modes() const { return m_modes; }
    // Back to a fresh window's state. The return and move positions, the key
    // bindings and map names, the meter strings, the key-signature values
    // and the copies of the recording preferences survive it. Takes a copy
    // of the process-wide interface preferences under their lock.
    void reset();

    // ---- what the operations changed, for the window to show
    void markChanged(UI_change change) noexcept { m_changes.add(change); }
    void markChanged(UI_change_set changes) noexcept { m_changes.add(changes); }
    void clearChange(UI_change change) noexcept { m_changes.remove(change); }
    // The changes recorded since the last take; the record is empty after.
    UI_change_set takeChanges() noexcept;
    // Recorded and not yet taken.
    const UI_change_set& pendingChanges() const noexcept { return m_changes; }

    // ---- key maps (ui_state_keys.cpp)
    // Stores the name; a different name marks the tooltips for reloading.
    void setKeyboardMap(const ustring& name);
    void setNumpadMap(const ustring& name) { m_keys.setNumpadMapName(name); }
    void setStepEntryMap(const ustring& name) { m_keys.setStepEntryMapName(name); }
    // Rebuilds the keys' bindings from the three chosen maps of the data folder:
    // keyboard, numeric pad, step entry, each in file order. A map without a
    // readable file adds nothing, silently.
    void loadKeyMaps();
    // Replaces the program-wide tooltip sources with the tooltip list
    // ("Lists/Tooltips.tpk") and the chosen keyboard map read afresh; a file
    // that cannot be read gives an empty list. This window's thread.
    void reloadTooltipSources();
    // The UI command of a key: character c (0 for none) with key type 1, or
    // a key symbol code; direction 1 down, 2 up. 1 ("None") when nothing
    // applies, leaving the typed sequence as it was.
    std::int32_t matchKey(char16_t c, std::int32_t key_type, std::int32_t direction);

    // ---- accessors and small operations (ui_state.cpp)
    void setPlayPos(const Score_pos& position);
    void setPlayTime(double seconds);
    void clearKeySequence();
    // Collapses the selection to its start and empties the lists and caches;
    // asks for a redraw only when something was selected, and not when the
    // view draws the cleared selection again in place.
    enum class Cleared_shown : std::uint8_t { redraw_view, in_place };
    void clearSelection(Cleared_shown shown = Cleared_shown::redraw_view);

    // ---- the parts it holds
    UI_selection& selection() { return m_selection; }
    const UI_selection& selection() const { return m_selection; }
    UI_pointer& pointer() { return m_pointer; }
    const UI_pointer& pointer() const { return m_pointer; }

    // ---- modes (ui_state_modes.cpp)
    // Sets the mode and records mode, cursor, redraw and input-area changes;
    // 'note' and 'step' get a quarter duration when none is set, 'pctl' clears
    // the selection. Setting the current mode again runs every step again.
    void setUIMode(std::uint32_t code);
    // 'note' counts while Shift is held.
    bool isRestEntryMode() const;
    bool isBarlineEndMode() const;
    // The object of the current mode goes on every staff.
    bool isAllStavesMode() const;
    // With true, every layout of the document is asked to rebuild.
    void setEntryInplace(bool inplace, Score_model& document);

    // The modes that show a text label beside the pointer ('hpn2' only while
    // the hairpin is not entered as text); the cursor bounds widen in them.
    bool hasWideCursor() const;

    // ---- pointer and cursor (ui_state_pointer.cpp): what needs the modes
    // or the entry values too; the rest is the pointer's own (pointer()).
    // When true the cursor object is neither built nor drawn.
    bool hidesCursorObject() const;
    // The range a two-click object covers between the entry's stretchStart() and the
    // pointer, earliest first; clears the modes' screenBreak().
    void twoClickRange(Score_pos& start, Score_pos& end);

    // ---- selection summary (ui_state_summary.cpp): the summary is computed
    // by the edit commands' family, which sits above this library and
    // registers its runner here.
    using Summary_runner = void (*)(Score_model& document, Score_layout& view, UI_state& state);
    static void setSummaryRunner(Summary_runner runner);
    // Nothing while the summary is valid; otherwise runs the registered
    // summary and sets it. Without a runner nothing runs and the flag stays.
    void refreshSelectionInfo(Score_model& document, Score_layout& view);

    // ---- selection (ui_state_selection.cpp): the operations that also
    // reach the play position, the pointer or the change flags; the rest
    // are the selection's own (selection()).
    // Play, return and selection positions to the document's first measure
    // (count 0, divisor 1, grace 1), then validateSelectedStaff.
    void initSelection(const Score_document& document, Score_layout& layout);
    // Keeps the current part and staff when the layout shows them at the play
    // position; else the first suitable shown part, staff 1.
    void validateSelectedStaff(Score_layout& layout);

    // Every shown staff of the system under the pointer is selected; false
    // without a document, a layout or a system there.
    bool isInStaffRange(const Score_document* document, const Score_layout* layout) const;
    // A barline (kind 4) first empties the list; an equal record is not
    // added twice. The element stays valid until the list changes.
    const Score_selection& addSelectedObject(const Score_selection& record);
    // Adds the record, or removes the equal one already selected.
    void toggleSelectedObject(const Score_selection& record);
    // true also marks the selection summary out of date.
    void setSelectionChanged(bool changed);
    void syncCurrentStaff(Score_layout& layout);
    // After an edit: positions in deleted measures move to the nearest
    // earlier measure (or the first), unless one object is selected.
    void repairPositions(const Score_document& document);

    // ---- edit-command targets (ui_state_targets.cpp); the layout is the
    // view the state shows
    // Sorted: the staves of a range, or the selected items, or else the
    // context packets that carry a "Score objnum" (collectContextPackets
    // is not run here).
    void collectTargets(Score_document& document, Score_layout& layout, bool include_metapart, bool all_staves,
                        std::vector<Score_selection>& out) const;
    // The current part's packets at the play position in the entry voices;
    // the beat itself when no grace note stands there.
    void collectContextPackets(Score_document& document);
    bool contextHasNotes(Score_document& document);

    // ---- placement modes (ui_state_placement.cpp)
    // Stores the values; with enter the mode becomes 'accd' ('arti'), else
    // only the cursor is redrawn.
    void enterAccidentalMode(std::int8_t accidental, std::int8_t quarter_tone, bool enter, bool force_natural);
    void enterArticulationMode(std::int32_t articulation, bool enter);
    // Hands the first path to the playback engine; a file it refuses gives
    // its reason in error and false. A WAV or AIFF file (extension in lower
    // case) then enters 'atau'.
    bool attachAudioFile(const Score_model& document, const std::vector<ustring>& paths, ustring& error);
    // 'tsig' or 'ksig' while the signature goes on every staff.
    bool isSignatureForAllStaves() const;

    // ---- entry values and placement setters (ui_state_entry.cpp). Setters
    // that name a mode enter it as setUIMode does.
    // Clears dots, ghost flag, accidental and articulation; outside 'note',
    // 'rest', 'step' and 'tabn' also the tuplet; a tuplet that holds no item
    // yet takes the new duration as its unit. With enter, and unless in
    // 'tabn' or 'step', the mode becomes 'note'.
    void setEntryDuration(std::uint32_t count, std::uint32_t divisor, bool enter);
    void setRestDuration(std::uint32_t count, std::uint32_t divisor);
    void setMeasureRestEntry();
    void setGraceDuration(std::uint32_t divisor);
    // Steps through 1/4, 1/8, 1/16, 1/32 in 'grac'.
    void nextGraceDuration();
    void setEntryDots(std::int32_t dots, bool enter);
    void setNoteSymbol(std::uint8_t symbol);
    void setRhythmSlash(bool with_stem);
    void toggleGhostEntry();
    void setGhostEntry(bool ghost);
    // 'note' and 'rest' swap; other modes stay.
    void toggleNoteRest();
    // Only in the note-like modes and 'step'; the tuplet takes the entry
    // duration.
    void setTuplet(std::uint32_t fits, std::uint32_t into, std::int32_t bracketing, bool show_ratio);
    // The same tuplet again clears it.
    void toggleTuplet(std::uint32_t fits, std::uint32_t into);
    // An item of the stored length entered in the open tuplet; once the
    // items fill its group the tuplet closes and entry goes on outside it.
    void tupletItemEntered(const Score_dur& stored);
    // The last entered item taken back: a tuplet item gives its length back
    // to the entry tuplet, which opens again when that item had filled it.
    void tupletItemDeleted(const Core_packet& item);
    // Staff hint 2, or 0 with the pointer over a second staff, raises the
    // voices by 4.
    std::uint8_t currentVoice(std::uint8_t staff_hint) const;
    std::vector<std::uint8_t> entryVoices(std::uint8_t staff_hint) const;
    // The "Entry voice" commands 78 to 82; in 'step' the held chord is
    // entered again in the new voices.
    void setEntryVoices(Score_document& document, std::int32_t command);
    // A second digit within a second after a 1 or 2 makes a two-digit fret.
    void typeTabNumber(std::int32_t digit);
    void setClefEntry(std::int32_t type);
    void setKeySignatureEntry(std::int32_t tonic, std::int32_t mode, bool all_staves, bool concert,
                              bool cautionary_naturals);
    void setTimeSignatureMode();
    void setLyricVerse(std::uint32_t verse);
    void setDynamicEntry(std::int32_t dynamic);
    // False, with nothing changed, for an id the expression list lacks.
    bool setExpressionEntry(std::uint32_t expression_id);
    void setTypedExpressionEntry();
    void setSwingEntry(std::int32_t division, bool all_staves);
    void setPauseEntry(std::int32_t pause);
    void setArpeggioEntry(std::int32_t kind);
    void setFlowEntry(std::int32_t direction);
    void setMeasureRepeatEntry(std::int32_t kind);
    void setRepeatEntry(std::int32_t type);
    // Endings and repeats share the entry's repeatType().
    void setEndingEntry(std::int32_t type);
    void setJazzBendEntry(std::int32_t kind);
    void setSlideEntry(std::int32_t direction);
    void setBendEntry(std::int32_t type);
    void setUseInstrumentEntry(const std::vector<std::uint32_t>& track_refs, std::uint32_t channel, std::int32_t apply);
    void setUseRulesEntry(std::uint32_t rules_id, std::int32_t apply, const ustring& name);
    void setPitchAdjustEntry(const ustring& label, std::int8_t step, bool end);
    void setVolumeAdjustEntry(const ustring& label, float amount, bool end);
    void setTempoAdjustEntry(const ustring& label, double factor, bool end);
    // The MIDI input's controller actions from the per-user
    // "ControllerActions.tpk", copied from the shipped list when missing.
    void loadControllerActions();

    // ---- typed expressions (ui_state_expressions.cpp)
    // Up to 20 characters; the buffer is matched after each.
    void typeExpressionChar(char16_t c);
    void resetExpressionBuffer();

    // ---- other window services (ui_state_services.cpp)
    // The dispatcher's status after a play-position message: position and
    // time while it plays, the run flags; on a stop the stop position, or
    // the start of a selected range.
    void applyPlaybackStatus(const Ply_display& status);
    // A note-on adds the key; a note-off or a note-on of velocity 0 removes
    // every record of it; other messages are ignored. While the entry's
    // controllerLearn() holds, its learnNotes() follow the same way.
    void trackHeldNote(std::uint8_t status, std::uint8_t key, std::uint8_t velocity);

    // ---- selection and input areas (ui_state_areas.cpp), in page units
    void buildSelectionAreas(Score_layout& layout, UI_interface* owner);
    void buildInputAreas(const Score_document& document, Score_layout& layout, UI_interface* owner);

    // The chord history's change counter.
    std::uint32_t chordHistorySerial() const { return m_chord_history_serial; }

private:
    // Change counters.
    std::uint32_t m_timeline_serial = 0;
    std::uint32_t m_mixer_serial = 0;
    std::uint32_t m_instrument_serial = 0;
    std::uint32_t m_plugin_serial = 0;
    std::uint32_t m_rehearsal_serial = 0;
    std::uint32_t m_chord_history_serial = 0;

    UI_key_input m_keys;
    UI_selection m_selection;
    UI_pointer m_pointer;
    UI_entry m_entry;
    UI_modes m_modes;
    UI_change_set m_changes;

    // The mode set, with the changes a new mode brings.
    void enterMode(std::uint32_t code);
    // Entering a mode that places the value just set.
    void enterPlacementMode(std::uint32_t code);
    bool voicesOfSecondStaff(std::uint8_t staff_hint) const;
};

// The short name of an instrument's sound source kind ("Library", "VSTi",
// "MIDI", ...).
ustring instrumentSourceName(std::int32_t kind);
// The trigger command of a key the keyboard hook sees: 176, 177, 178 or 1.
std::int32_t triggerCommandForKey(char16_t c);
