#pragma once
// UI_edit_command: one change of existing notation (hide, set articulation,
// commit an in-place edit, nudge, transpose and some sixty more kinds) run
// over the targets of the selection. Each target's changed packets become
// one delta; the first applied delta of a run is pushed as an undo step and
// every later one (more targets, the attachments that follow changed
// chords, the items after changed durations) is merged into it. A value:
// build it, set the parameters the kind reads, run it once. Window thread
// only, on the window's document, layout view and editing state.

#include "core/core_packet.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_selection.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_scale.h"
#include "ui/edit/ui_edit_changes.h"
#include "ui/edit/ui_edit_kind.h"

#include <cstdint>
#include <vector>

class Core_packet_list;
class Score_document;
class Score_layout;
class Score_model;
class Score_part;
class Score_part_cursor;
class UI_state;

// Kinds that take the metapart's range into a range selection's targets.
bool isMetapartKind(UI_edit_kind kind);

// The selection summary (selection_info) with the command's defaults, run over the
// selection's targets (or those given) and discarded. The editing state's refresh calls it through its
// registered runner, the score window and some actions after an edit.
void runSelectionEditCommand(Score_model& document, Score_layout& view, UI_state& state);
void runSelectionEditCommand(Score_model& document, Score_layout& view, UI_state& state,
                             const std::vector<Score_selection>& targets);
// Makes the editing state's refreshSelectionInfo run the summary over the
// selection's targets; the program calls it once at start-up.
void registerSelectionSummary();

// What a handler hands back for one packet beside its step pairs.
struct UI_packet_change {
    // Delta steps: step pairs of the packet's type.
    Core_packet_list* m_steps = nullptr;
    // "Pitches" before and after, from the handlers that change chords.
    std::vector<std::uint16_t> m_pitches_before;
    std::vector<std::uint16_t> m_pitches_after;
    // A count other than 0: the packet's duration changed.
    UI_duration_change m_duration;
};

// The combined articulation of two stored "Articulation" codes, in either
// order (staccato and accent: staccato-accent); 1 when the pair has none.
std::int32_t combineArticulations(std::int32_t one, std::int32_t other);

// The draws of the humanising kind, values as the C library's generator
// gives them (0..32767). Without one the command draws from std::rand.
class UI_edit_random {
public:
    virtual ~UI_edit_random() = default;
    virtual std::int32_t next() = 0;
};

class UI_edit_command {
public:
    UI_edit_command() : UI_edit_command(UI_edit_kind::none) {}
    explicit UI_edit_command(UI_edit_kind kind);

    // Runs the command over the targets the editing state collects for this
    // kind (the metapart's range too for the metapart kinds); true when a
    // target changed.
    bool execute(Score_model& document, Score_layout& view, UI_state& state);
    // The same over targets given in order.
    bool execute(Score_model& document, Score_layout& view, UI_state& state,
                 const std::vector<Score_selection>& targets);
    // One target: its delta applied and recorded, then the follow-ups.
    bool buildEditDelta(Score_model& document, Score_layout& view, UI_state& state, const Score_selection& target);
    // The key, staff kind and tuning in force at position for the target,
    // or only the kind-97 flag for such a part.
    void prepareTargetContext(Score_model& document, const Score_pos& position, const Score_selection& target);

    // ---- selection_info (ui_edit_selection_info.cpp): the packet under the cursor
    // counted into the state's m_sel_info, with its measure, its span and
    // the part's data staves; addToSelectionInfo is the packet's own share.
    void collectSelectionInfo(const Score_part_cursor& cursor, Score_part& part, UI_state& state) const;
    void addToSelectionInfo(const Core_packet& packet, UI_state& state) const;

    // ---- transpose (ui_edit_transpose.cpp): pitches, chord roots and basses,
    // key signatures (with m_transpose_keysigs) and attached pitches moved
    // from m_from_tonic to m_to_tonic in m_direction plus m_octaves.
    bool transposePacket(const Core_packet& packet, Core_packet_list& steps);
    // The key signatures before the first measure, as their own delta.
    bool transposeInitialKeys(Score_model& document, const Score_selection& target);
    // The Transpose dialog's interval: its pair of note names (spelled
    // indexes, C to D for a major second up) become the two keys, both
    // major, whatever the key at the selection; direction and octaves as
    // chosen.
    void setTransposeInterval(std::int32_t from_note, std::int32_t to_note, std::int32_t direction,
                              std::int32_t octaves);

    // ---- nudge, resize_timeline, nudge_intensity (ui_edit_nudge.cpp): the arrow keys.
    // m_scale from the key in force, with the accidentals the measure's
    // earlier notes set and those of the notes at position moved one step.
    void prepareMeasureSpelling(Score_model& document, const Score_pos& position, const Score_selection& target);
    // nudge: pitches, tab strings, offsets, staff distance, MIDI values,
    // timeline times or page-text paddings, by what the packet is.
    bool nudgePacket(Score_model& document, Score_layout& view, const Score_selection& target,
                     const Core_packet& packet, UI_packet_change& change);
    bool nudgePitches(const Core_packet& packet, Core_packet_list& steps, std::vector<std::uint16_t>& pitches_before,
                      std::vector<std::uint16_t>& pitches_after);
    bool nudgeTabString(const Core_packet& packet, Core_packet_list& steps, std::vector<std::uint16_t>& pitches_before,
                        std::vector<std::uint16_t>& pitches_after);
    bool nudgeHorizontalOffset(Score_model& document, Score_layout& view, const Score_selection& target,
                               const Core_packet& packet, Core_packet_list& steps);
    bool moveTimelineItem(Score_model& document, const Core_packet& packet, Core_packet_list& steps);
    // resize_timeline: the stop time of a timeline item.
    bool resizeTimelineItem(Score_model& document, const Core_packet& packet, Core_packet_list& steps);
    // nudge_intensity: the intensities of the addressed notes.
    bool nudgeIntensities(const Core_packet& packet, Core_packet_list& steps) const;
    bool movePageText(const Core_packet& packet, Core_packet_list& steps) const;

    // ---- handlers shared by several kinds (ui_edit_kinds.cpp)
    // Set stores true, clear removes the property; false when it already is so.
    bool setFlagProperty(std::int32_t property_id, bool set, const Core_packet& packet, Core_packet_list& steps) const;
    // text_anchors: the anchors of a page text and the paddings that go with them.
    bool setTextAnchors(const Score_layout& view, const Core_packet& packet, Core_packet_list& steps) const;

    // Each handler below looks at one packet, appends its step pairs and
    // answers whether it did; a packet it does not apply to is no change.
    // ---- articulations, markings, dynamics (ui_edit_articulations.cpp)
    // set_articulation: the articulation, shown.
    bool setArticulation(const Core_packet& packet, Core_packet_list& steps) const;
    // remove_articulation: the articulation and its offsets removed; "Hide articulation" stays.
    bool removeArticulation(const Core_packet& packet, Core_packet_list& steps) const;
    // add_articulation: m_articulation combined with the current one.
    bool addArticulation(const Core_packet& packet, Core_packet_list& steps) const;
    // toggle_articulation: removed when it is m_articulation, else set.
    bool toggleArticulation(const Core_packet& packet, Core_packet_list& steps) const;
    // note_marking.
    bool setNoteMarking(const Core_packet& packet, Core_packet_list& steps) const;
    // articulation_side: above, below, or the default, which is stored as absence.
    bool setArticulationSide(const Core_packet& packet, Core_packet_list& steps) const;
    // step_dynamic: the level moved by m_dynamic_tweak, the fraction and any
    // overflow past PPPP or FFFF kept as "Dynamic tweak".
    bool stepDynamic(const Core_packet& packet, Core_packet_list& steps) const;

    // ---- the notes of chords (ui_edit_chord_notes.cpp)
    // note_symbol: the addressed notes' head; a chord of plain heads loses the list.
    bool setNoteSymbol(const Core_packet& packet, Core_packet_list& steps) const;
    // remove_sequence_timing.
    bool removeSequenceTiming(const Core_packet& packet, Core_packet_list& steps) const;
    // remove_intensities.
    bool removeIntensities(const Core_packet& packet, Core_packet_list& steps) const;
    // cross_staff_on and cross_staff_off for the addressed notes.
    bool setCrossStaff(const Core_packet& packet, Core_packet_list& steps) const;
    // add_interval: a note m_interval diatonic steps beyond the highest (or below
    // the lowest), spelled in m_key; no change when the chord has it.
    bool addInterval(const Core_packet& packet, Core_packet_list& steps);
    // toggle_ghost_notes: the addressed notes' ghost flags flipped.
    bool toggleGhostNotes(const Core_packet& packet, Core_packet_list& steps) const;
    // humanize: random intensities and sequence timing, drawn from m_random.
    bool humanizeNotes(const Core_packet& packet, Core_packet_list& steps) const;
    // respell_enharmonic: the addressed notes, or a chord symbol's root and bass, in
    // their other spelling; the chord's pitch codes before and after.
    bool respellEnharmonic(const Core_packet& packet, Core_packet_list& steps,
                           std::vector<std::uint16_t>& pitches_before, std::vector<std::uint16_t>& pitches_after) const;

    // ---- durations, tuplets, grace notes, tremolos (ui_edit_durations.cpp);
    // those that change a length fill duration with old and new.
    // duration: the written length m_duration_count / m_duration_divis.
    bool setDuration(const Core_packet& packet, Core_packet_list& steps, UI_duration_change& duration) const;
    // make_tuplet: the written length into the tuplet of the m_tuplet_ fields.
    bool makeTuplet(const Core_packet& packet, Core_packet_list& steps, UI_duration_change& duration) const;
    // remove_tuplet: back to the written length, the tuplet's properties removed.
    bool removeTuplet(const Core_packet& packet, Core_packet_list& steps, UI_duration_change& duration) const;
    // The tuplet_bracket_ and tuplet_side_ families.
    bool setTupletBracketing(const Core_packet& packet, Core_packet_list& steps) const;
    bool setTupletSide(const Core_packet& packet, Core_packet_list& steps) const;
    // grace_on and grace_off (back): a quarter or shorter, outside tuplets
    // and rhythm slashes.
    bool setGraceNote(const Core_packet& packet, Core_packet_list& steps, UI_duration_change& duration) const;
    // tremolo_slashes: one slash more for a uniform selection, the most of a mixed
    // one, none after three.
    bool cycleTremoloSlashes(const Core_packet& packet, Core_packet_list& steps) const;

    // ---- display and placement flags (ui_edit_flags.cpp), by m_kind
    bool setForcedStem(const Core_packet& packet, Core_packet_list& steps) const;
    bool setHideStem(const Core_packet& packet, Core_packet_list& steps) const;
    bool setVoice(const Core_packet& packet, Core_packet_list& steps) const;
    bool resetStaffDistance(const Core_packet& packet, Core_packet_list& steps) const;
    bool setRhythmSlash(const Core_packet& packet, Core_packet_list& steps) const;
    bool setCues(const Core_packet& packet, Core_packet_list& steps) const;
    bool setStaffSide(const Core_packet& packet, Core_packet_list& steps) const;
    bool setHidden(const Core_packet& packet, Core_packet_list& steps) const;
    bool setTacet(const Core_packet& packet, Core_packet_list& steps) const;
    bool setHiddenRest(const Core_packet& packet, Core_packet_list& steps) const;
    bool setSplitRest(const Core_packet& packet, Core_packet_list& steps) const;
    bool setAlignment(const Core_packet& packet, Core_packet_list& steps) const;
    bool setHideCourtesy(const Core_packet& packet, Core_packet_list& steps) const;
    bool setAbbreviatedTempoHidden(const Core_packet& packet, Core_packet_list& steps) const;
    bool setTempoAbbreviated(const Core_packet& packet, Core_packet_list& steps) const;
    bool resetSlurShape(const Core_packet& packet, Core_packet_list& steps) const;

    // ---- palette_pitch (ui_edit_palette.cpp): the note last clicked on the
    // on-screen piano, drum pad or fretboard (state's m_instrument_click_
    // fields) taken out of the chord when it has it, else added, with the
    // key and tuning in force at position in the part. The stored pitch is
    // the one that sounds, so the capo is not taken off. False when the
    // document, the state or the part is missing, the source is unknown or
    // the clicked string does not exist.
    bool togglePalettePitch(const Score_document* document, const UI_state* state, std::int32_t part_id,
                            const Score_pos& position, const Core_packet& packet, Core_packet_list& steps,
                            std::vector<std::uint16_t>& pitches_before,
                            std::vector<std::uint16_t>& pitches_after) const;

    // The kind's handler for the packet under the cursor; false when the kind
    // has no handler yet or changes nothing.
    bool runKind(Score_model& document, Score_layout& view, UI_state& state, const Score_selection& target,
                 const Score_part_cursor& cursor, UI_packet_change& change);

    // Set when an undo step of this run is open; later deltas merge into it.
    bool m_changed = false;
    Score_scale m_scale;
    UI_edit_kind m_kind = UI_edit_kind::none;
    std::int32_t m_from_tonic = 2;
    std::int32_t m_from_mode = 1;
    std::int32_t m_to_tonic = 2;
    std::int32_t m_to_mode = 1;
    std::int32_t m_interval = 0;
    std::int32_t m_octaves = 0;
    // 2 up, 3 down.
    std::int32_t m_direction = 1;
    std::int32_t m_max_flats = 2;
    std::int32_t m_max_sharps = 2;
    bool m_nudge_up = false;
    bool m_nudge_down = false;
    bool m_nudge_left = false;
    bool m_nudge_right = false;
    bool m_key_shift = false;
    bool m_key_alt = false;
    bool m_key_ctrl = false;
    bool m_transpose_keysigs = false;
    bool m_diatonic = false;
    float m_dynamic_tweak = 0.0f;
    std::uint8_t m_voice = 0;
    std::int32_t m_articulation = 1;
    // Low 16 bits used.
    std::int32_t m_note_marking = 1;
    std::uint8_t m_note_symbol = 0;
    std::uint32_t m_duration_count = 0;
    std::uint32_t m_duration_divis = 1;
    std::int32_t m_stem_direction = 1;
    std::int32_t m_articulation_side = 0;
    std::int32_t m_slashes_min = 0;
    std::int32_t m_slashes_max = 0;
    std::int32_t m_tuplet_fits = 0;
    std::int32_t m_tuplet_into = 0;
    std::int32_t m_bracketing_type = 3;
    bool m_show_tuplet_ratio = false;
    std::uint32_t m_tuplet_group_count = 0;
    std::uint32_t m_tuplet_group_divis = 1;
    // Working state of the current target.
    TKeysig_info m_key;
    // 3: tablature.
    std::int32_t m_staff_kind = 1;
    Score_tab_tuning m_tab_tuning;
    bool m_part_tm = false;
    bool m_kind97_part = false;
    // An earlier target was another staff of this part over the same range:
    // packets of no staff and no voice (chord symbols) pass every staff's
    // test and were transposed there.
    bool m_staffless_done = false;
    std::int32_t m_sel_type = 0;
    std::uint16_t m_packet_objsub = 1;
    std::int32_t m_vert_anchor = 1;
    std::int32_t m_horz_anchor = 1;
    bool m_humanize_intensity = false;
    bool m_humanize_start = false;
    bool m_humanize_end = false;
    bool m_humanize_keep_length = false;
    std::int32_t m_intensity_low = 0;
    std::int32_t m_intensity_high = 0;
    std::int32_t m_start_percent = 0;
    std::int32_t m_end_percent = 0;
    // commit_inplace: the packet the in-place text editor built for the edited item.
    Core_packet m_inplace_packet;
    // humanize's draws; not owned, null for std::rand.
    UI_edit_random* m_random = nullptr;

private:
    // A spelled note name 1..21 through the transposition in major keys,
    // simplified or respelled within the limits; true when it changed.
    bool transposeSpelledName(std::int32_t name, bool simplify, std::int32_t& out) const;
    void transposePitches(std::vector<Score_pitch>& pitches, bool diatonic);
    // The time step of a timeline item starting at start: at most 0.04 and
    // a sixteenth of the meter's and of the measure's finest division.
    double timelineStep(Score_model& document, double start) const;
};
