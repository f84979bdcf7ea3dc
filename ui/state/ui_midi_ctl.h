#pragma once
// UI_midi_ctl: the note-entry controller of one window, as the editing state
// sees it: MIDI step and real-time entry, recording and overdubs. The state
// owns one and deletes it through this interface; its one implementation,
// UI_midi_input (ui/entry), sits above the state and registers its maker at
// start-up. It guards its own data with its own lock.

#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <memory>
#include <vector>

class Core_packet;
class Score_document;
class Score_layout;
class Score_model;
class UI_state;

class UI_midi_ctl {
public:
    virtual ~UI_midi_ctl() = default;

    // ---- controller notes: MIDI note numbers that stand for UI commands
    virtual void clearControllerNotes() {}
    // Maps the packet's "Controller note" to its "UI command"; a note mapped
    // already keeps its first command. The failing read's status, else 0.
    virtual std::int32_t addControllerNote(const Core_packet& /*packet*/) { return 0; }
    // Recording thresholds from the preferences: softer note-ons are
    // ignored, shorter recorded notes (milliseconds) dropped.
    virtual void setMinimumVelocity(std::uint8_t /*velocity*/) {}
    virtual void setMinimumDuration(std::uint32_t /*milliseconds*/) {}

    // The window's side of the input queue, on WM_USER+12: routes what is
    // queued by the state's mode and appends the UI commands the input asks
    // for. Never waits for the drain's lock: while another drain holds it
    // nothing is taken and the input waits for the next message. True when
    // the score changed.
    virtual bool receiveMidi(Score_model& /*document*/, UI_state& /*state*/, std::vector<std::int32_t>& /*commands*/)
    {
        return false;
    }

    // ---- step entry at the entry position
    // Starts step entry ('step') at the part's entry point for the position;
    // true when it started.
    virtual bool startStepEntry(Score_document& /*document*/, UI_state& /*state*/, std::int32_t /*part_id*/,
                                std::vector<std::uint8_t> /*voices*/, std::uint8_t /*staff*/,
                                const Score_pos& /*position*/)
    {
        return false;
    }
    // Enters a rest of the duration, dotted by the state's entry dots, and
    // steps past it; true when the score changed.
    virtual bool stepInputRest(Score_model& /*document*/, UI_state& /*state*/, const Score_dur& /*duration*/)
    {
        return false;
    }
    // stepInputRest with the state's entry duration.
    virtual bool stepInputEntryRest(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Enters the spelled pitch index (1..21) at the entry position in an
    // octave of its choosing; entered receives what was written. True when
    // the score changed.
    virtual bool stepInputPitch(Score_model& /*document*/, UI_state& /*state*/, std::int32_t /*spelled_index*/,
                                Score_pitch& /*entered*/)
    {
        return false;
    }
    // Ties the chord entered last, or unties it when it is tied; true when
    // the score changed.
    virtual bool stepInputTie(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Takes back the last step entry; nothing where entry began.
    virtual bool stepInputDelete(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Enters the notes still held for step entry; true when something was
    // inserted.
    virtual bool flushStepChord(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    virtual std::vector<Score_pitch> stepChordPitches() const { return {}; }
    virtual Score_pos entryPosition() const { return {}; }
    // The position of the chord entered last; marker 0 for none.
    virtual Score_pos lastEntryPosition() const { return {}; }
    virtual std::int32_t entryPartId() const { return 0; }
    virtual std::uint8_t entryVoice() const { return 0; }
    virtual std::uint8_t entryStaff() const { return 1; }
    // Moves the entry position to position, for the part, voices and staff,
    // without changing the mode.
    virtual void setStepPosition(Score_document& /*document*/, std::int32_t /*part_id*/,
                                 const std::vector<std::uint8_t>& /*voices*/, std::uint8_t /*staff_num*/,
                                 const Score_pos& /*position*/)
    {}

    // ---- real-time recording
    // Mode 'reng' at the position on the part and staff.
    virtual void engageRecord(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                              std::int32_t /*part_id*/, std::uint8_t /*staff_num*/, const Score_pos& /*position*/,
                              bool /*overdub*/)
    {}
    // Plays from the record start and records; the mode setter's result.
    virtual bool startRecord(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Stops and writes the take; true when it was written.
    virtual bool finishRecord(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Whether the part is being recorded at the marker.
    virtual bool isRecordingAt(std::uint32_t /*part_id*/, std::uint32_t /*marker*/) const { return false; }
    virtual bool isOverdub() const { return false; }
    // Where the recording being made started; marker 0 while none is.
    virtual Score_pos recordStartPosition() const { return {}; }
    // The overdubs: a velocity dub of the part's voice from the position,
    // a tempo dub of the trigger part; true when started, or when the
    // finish wrote something.
    virtual bool startVelocityDub(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                                  std::int32_t /*part_id*/, std::uint8_t /*staff_num*/, const Score_pos& /*position*/)
    {
        return false;
    }
    virtual bool finishVelocityDub(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    virtual bool startTempoDub(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                               const Score_pos& /*position*/)
    {
        return false;
    }
    virtual bool finishTempoDub(Score_model& /*document*/, UI_state& /*state*/) { return false; }

    // ---- the note template the on-screen instruments build (a "Notes"
    // packet), and its notes written at the entry position
    // Copies the template into out; out is left as it is without one.
    virtual void entryTemplate(Core_packet& /*out*/) const {}
    virtual void setEntryTemplate(const Core_packet& /*notes*/) {}
    // True when the score changed.
    virtual bool stepInputTemplate(Score_model& /*document*/, UI_state& /*state*/) { return false; }

    // After Undo and Redo in step entry the entry position follows the
    // cursor; always true.
    virtual bool followUndo(Score_model& /*document*/, UI_state& /*state*/) { return true; }
    virtual bool followRedo(Score_model& /*document*/, UI_state& /*state*/) { return true; }
    // Moves the entry position on by the duration.
    virtual void advanceEntry(Score_model& /*document*/, UI_state& /*state*/, const Score_dur& /*duration*/) {}

protected:
    UI_midi_ctl() = default;
    UI_midi_ctl(const UI_midi_ctl&) = delete;
    UI_midi_ctl& operator=(const UI_midi_ctl&) = delete;
};

// What every new editing state takes as its controller; the shell registers
// the engine at start-up. None registered gives states without one.
// The maker is handed the state that will own the controller.
using UI_midi_ctl_maker = std::unique_ptr<UI_midi_ctl> (*)(UI_state& owner);
void setMidiInputMaker(UI_midi_ctl_maker maker);
std::unique_ptr<UI_midi_ctl> makeMidiInput(UI_state& owner);
