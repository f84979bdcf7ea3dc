#pragma once
// UI_midi_input: the note-entry controller of one window. It drains the MIDI
// input on the window's thread, turns played notes into step-entry chords at
// the entry position and enters rests and lettered notes there. Window
// thread only, except the drain's own try-lock.

#include "ui/state/ui_midi_ctl.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_seq_items.h"
#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class Ply_midi_in;
class Score_part;
struct Ply_midi_in_record;

// One played key.
struct UI_midi_note {
    // channel * 256 + note number.
    std::uint32_t key = 0;
    std::uint32_t on_time = 0;
    // 0 while the key is held.
    std::uint32_t off_time = 0;
    double start = 0.0;
    double end = 0.0;
    Score_pitch pitch;
    std::uint8_t string = 0;
    float velocity = 0.0f;
};

class UI_midi_input final : public UI_midi_ctl {
public:
    // The queue the drain reads; empty takes the process's MIDI input.
    using Source = std::function<Ply_midi_in*()>;
    explicit UI_midi_input(Source source = {});
    ~UI_midi_input() override;

    // ---- the window's interface
    bool receiveMidi(Score_model& document, UI_state& state, std::vector<std::int32_t>& commands) override;
    void setStepPosition(Score_document& document, std::int32_t part_id, const std::vector<std::uint8_t>& voices,
                         std::uint8_t staff_num, const Score_pos& position) override;
    Score_pos entryPosition() const override { return m_entry_pos; }
    Score_pos lastEntryPosition() const override;
    std::int32_t entryPartId() const override { return static_cast<std::int32_t>(m_part_id); }
    std::uint8_t entryVoice() const override { return m_voice; }
    std::uint8_t entryStaff() const override { return m_staff; }
    // The note template of the on-screen instruments: a copy is kept; its
    // notes are written at the entry position by stepInputTemplate.
    void entryTemplate(Core_packet& out) const override { out = m_entry_template; }
    void setEntryTemplate(const Core_packet& notes) override;
    bool stepInputTemplate(Score_model& document, UI_state& state) override;
    // Back to the cursor after Undo or Redo.
    bool followUndo(Score_model& document, UI_state& state) override;
    bool followRedo(Score_model& document, UI_state& state) override { return followUndo(document, state); }

    // ---- real-time recording (ui_midi_record.cpp)
    // Mode 'reng' at the position: the dispatcher is compiled for the
    // trigger part and located there. Nothing when the part is missing.
    void engageRecord(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t part_id,
                      std::uint8_t staff_num, const Score_pos& position, bool overdub) override;
    // Plays from the record start (or the pre-roll measures before it) with
    // the count-in and metronome the state asks for; mode 'recd'.
    bool startRecord(Score_model& document, UI_state& state) override;
    // Stops playback and writes the take into the part; true when written.
    // Ends in 'selc' whatever happens.
    bool finishRecord(Score_model& document, UI_state& state) override;
    bool isRecordingAt(std::uint32_t part_id, std::uint32_t marker) const override;
    bool isOverdub() const override { return m_overdub; }
    Score_pos recordStartPosition() const override { return m_record_start; }
    const std::vector<Score_seq_item>& recordedTake() const { return m_recorded; }
    void setMinimumDuration(std::uint32_t milliseconds) override { m_min_duration = milliseconds; }
    // Millisecond time to score time over (ms, score time) pairs in ascending
    // time; window is the lower pair's index, kept between calls.
    static bool hostTimeToRTime(const std::vector<std::pair<double, double>>& pairs, std::size_t& window, double time,
                                double& rtime);
    // In a sequence part's timeline, the packets from..to of the kinds the
    // items hold are deleted as one undo step; true when any was.
    static bool replaceRecordedRange(Score_model& document, Score_part& part, const std::vector<Score_seq_item>& items,
                                     double from, double to);
    // The items as "Sequence note" and "Sequence MIDI" packets at the end of
    // the timeline; merge joins the last undo step.
    static bool appendRecordedItems(Score_model& document, Score_part& part, const std::vector<Score_seq_item>& items,
                                    bool merge);

    // ---- velocity and tempo overdubs (ui_midi_dub.cpp)
    bool startVelocityDub(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t part_id,
                          std::uint8_t staff_num, const Score_pos& position) override;
    // The strokes' velocities become the intensities of the voice's notes,
    // one undo step; 'selc' whatever happens.
    bool finishVelocityDub(Score_model& document, UI_state& state) override;
    bool startTempoDub(Score_model& document, Score_layout& layout, UI_state& state,
                       const Score_pos& position) override;
    // The dispatcher's tempo taps as "Replay" packets of the trigger part,
    // marker points added where it lacks them; one undo step.
    bool finishTempoDub(Score_model& document, UI_state& state) override;
    std::size_t dubTapCount() const { return m_dub_taps.size(); }

    // ---- controller notes
    void clearControllerNotes() override { m_controller_notes.clear(); }
    // Maps the packet's "Controller note" to its "UI command"; a note mapped
    // already keeps its first command. The failing read's status, else 0.
    std::int32_t addControllerNote(const Core_packet& packet) override;
    // The command of a note number; 0 when none.
    std::int32_t controllerCommand(std::uint8_t note) const;

    // ---- the engine
    // Sets mode 'step' (a fresh history when it was another mode) and the
    // entry position at the entry point of the first voice; false when the
    // part, position or voices do not allow entry.
    bool startStepEntry(Score_document& document, UI_state& state, std::int32_t part_id,
                        std::vector<std::uint8_t> voices, std::uint8_t staff, const Score_pos& position) override;
    // One drained message; the number of edits made.
    std::int32_t receiveRecord(Score_model& document, UI_state& state, const Ply_midi_in_record& record,
                               std::vector<std::int32_t>& actions);
    // Writes the chord gathered so far; true when notes were written.
    bool flushStepChord(Score_model& document, UI_state& state) override;
    // A rest of the duration (dotted), or of the entry tuplet's value.
    bool stepInputRest(Score_model& document, UI_state& state, const Score_dur& duration) override;
    bool stepInputEntryRest(Score_model& document, UI_state& state) override;
    // Spelled index 1..21 in the key; near the previous note, or stacked on
    // the last chord with Shift held.
    bool stepInputPitch(Score_model& document, UI_state& state, std::int32_t spelled_index,
                        Score_pitch& entered) override;
    // Toggles ties on the chord entered last.
    bool stepInputTie(Score_model& document, UI_state& state) override;
    // Takes back the last entry; nothing where entry began.
    bool stepInputDelete(Score_model& document, UI_state& state) override;
    void advanceEntry(Score_model& document, UI_state& state, const Score_dur& duration) override;
    // The items written unchanged at the entry position (strings given again
    // on tablature unless a fretboard chose them); moves on only for single
    // notes written where no notes were. The items are emptied.
    bool stepInsertNotes(Score_model& document, UI_state& state, Score_note_items& items, bool show_as_rhythm,
                         bool hide_stem);

    // The root's spelled index of a known triad or seventh chord.
    static bool recogniseChordRoot(const std::vector<Score_pitch>& pitches, std::int32_t tonic, std::int32_t mode,
                                   std::int32_t& root_index);

    std::vector<Score_pitch> stepChordPitches() const override;
    void setMinimumVelocity(std::uint8_t velocity) override { m_min_velocity = velocity; }
    std::size_t entryHistorySize() const { return m_entry_history.size(); }

private:
    // One message in mode 'recd'.
    std::int32_t recordMessage(Score_model& document, UI_state& state, const Ply_midi_in_record& record);
    void recordInput(Score_model& document, UI_state& state, const Ply_midi_in_record& record);
    void recordNoteOff(Score_model& document, const Ply_midi_in_record& record);
    // A stroke in mode 'vdub'.
    void velocityTap(const Ply_midi_in_record& record, UI_state& state, std::vector<std::int32_t>& actions);
    std::int32_t stepNoteOn(Score_model& document, UI_state& state, const Ply_midi_in_record& record);
    std::int32_t noteEntryOff(Score_model& document, UI_state& state, const Ply_midi_in_record& record);
    // The chord-gap rule at a new note-on at time.
    std::int32_t applyChordGap(Score_model& document, UI_state& state, std::uint32_t time);
    bool insertChord(Score_model& document, UI_state& state, const std::vector<UI_midi_note>& notes);
    // How the shared writer wrote: the flags it was given, and what it found.
    struct Entry_write {
        bool show_as_rhythm = false;
        bool hide_stem = false;
        bool grace = false;
        bool found_notes = false;
        bool past = false;
        Score_dur written{0, 1};
    };
    // Writes the items at the entry position over the notes or rest there, or
    // as new notes of the entry duration, as one undo step; attachments of
    // replaced pitches follow. Does not move the entry position.
    bool writeEntryNotes(Score_model& document, UI_state& state, Score_part& part, const Score_note_items& items,
                         Entry_write& how);
    // The duration new notes and rests take, and the tuplet properties.
    Score_dur newEntryDuration(const UI_state& state, Core_packet& packet) const;
    // A rest of the duration, dotted by the state's dots when asked.
    bool enterRest(Score_model& document, UI_state& state, const Score_dur& duration, bool dotted);
    // Whether moving on by duration leaves the last measure.
    bool passesScoreEnd(Score_document& document, const Score_dur& duration) const;
    void advanceEntryFrom(Score_model& document, UI_state& state, const Score_dur& duration, bool past);

    Source m_source;
    std::mutex m_lock;
    std::set<std::uint32_t> m_held_keys;
    std::uint32_t m_part_id = 0;
    std::uint8_t m_voice = 0;
    std::uint8_t m_min_velocity = 0;
    Score_pos m_entry_pos{0, 0, 1, 0};
    // Where entry began: deleting stops there.
    Score_pos m_entry_start{0, 0, 1, 0};
    std::vector<Score_pos> m_entry_history;
    std::uint8_t m_staff = 0;
    std::vector<UI_midi_note> m_chord_notes;
    std::vector<UI_midi_note> m_echo_notes;
    std::map<std::uint8_t, std::int32_t> m_controller_notes;
    std::uint32_t m_min_duration = 0;
    std::vector<UI_midi_note> m_record_notes;
    std::vector<Score_seq_item> m_recorded;
    Score_pos m_record_start{0, 0, 1, 0};
    bool m_overdub = false;
    struct Velocity_tap {
        Score_pos position;
        Score_pitch pitch;
        float velocity = 0.0f;
    };
    std::vector<Velocity_tap> m_dub_taps;
    Core_packet m_entry_template{PACKET_NOTES};
};

// Registers UI_midi_input as the controller of every new editing state.
void registerMidiInputMaker();
