#pragma once
// UI_midi_ctl: the note-entry controller of one window, as the editing state
// sees it: MIDI step and real-time entry, recording and overdubs. The state
// owns one and deletes it through this interface; its one implementation,
// UI_midi_input (ui/entry), sits above the state and registers its maker at
// start-up. It guards its own data with its own lock.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <memory>
#include <vector>

class Core_packet;
class Score_document;
class Score_layout;
class Score_model;
class UI_state;
struct Score_pitch;

class UI_midi_ctl {
public:
    virtual ~UI_midi_ctl() = default;

    // Where the recording being made started; marker 0 while none is.
    virtual Score_pos recordingStart() const { return {}; }
    // The controller actions: emptied, then one added per packet of the
    // controller-actions file.
    virtual void clearControllerActions() {}
    virtual void addControllerAction(const Core_packet& /*action*/) {}

    // The window's side of the input queue, on WM_USER+12: applies what is
    // queued to the document and appends the editing actions the input asks
    // for. Takes the queue lock only when it is free: while another thread
    // holds it nothing is applied and the input waits for the next message.
    // True when the score changed.
    virtual bool processQueuedInput(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                                    std::vector<std::int32_t>& /*actions*/)
    {
        return false;
    }
    // Undo and redo in step entry: the step position may have moved.
    virtual void onUndo() {}
    virtual void onRedo() {}

    // Starts entry at the part, its staff and the position (the context
    // menu's "MIDI entry here"); the input sets the state's mode.
    virtual void startEntryAt(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                              std::int32_t /*part_id*/, std::uint8_t /*staff_num*/, const Score_pos& /*position*/,
                              bool /*last*/)
    {}

    // ---- step entry at the step position
    // Starts step entry ('step') at the part's entry point for the position;
    // true when it started.
    virtual bool startStepEntry(Score_document& /*document*/, UI_state& /*state*/, std::int32_t /*part_id*/,
                                std::vector<std::uint8_t> /*voices*/, std::uint8_t /*staff*/,
                                const Score_pos& /*position*/)
    {
        return false;
    }
    // Moves the step position to position, for the part, voices and staff.
    virtual void setStepPosition(Score_document& /*document*/, std::int32_t /*part_id*/,
                                 const std::vector<std::uint8_t>& /*voices*/, std::uint8_t /*staff_num*/,
                                 const Score_pos& /*position*/)
    {}
    virtual Score_pos stepPosition() const { return {}; }
    // Enters a rest of the duration and steps past it; true when the score
    // changed.
    virtual bool stepRest(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                          const Score_dur& /*duration*/)
    {
        return false;
    }
    // Ties the chord entered last, or unties it when it is tied; true when
    // the score changed.
    virtual bool stepTie(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Takes back the last step entry; nothing where entry began.
    virtual bool stepDelete(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // The note template the on-screen instruments build (a "Notes" packet),
    // and its notes written at the step position; true when the score
    // changed.
    virtual void setEntryTemplate(const Core_packet& /*notes*/) {}
    virtual const Core_packet* entryTemplate() const { return nullptr; }
    virtual bool stepInputTemplate(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/)
    {
        return false;
    }

    // Enters the notes still held for step entry; true when something was
    // inserted.
    virtual bool flushPending(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/)
    {
        return false;
    }

    // ---- real-time recording
    virtual bool overdubFlag() const { return false; }
    // Starts recording at the position on the part and staff.
    virtual void engageRecord(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                              std::int32_t /*part_id*/, std::uint8_t /*staff_num*/, const Score_pos& /*position*/,
                              bool /*overdub*/)
    {}
    // Plays from the record start and records; the mode setter's result.
    virtual bool startRecord(Score_model& /*document*/, UI_state& /*state*/) { return false; }
    // Stops and writes the take; true when it was written.
    virtual bool finishRecord(Score_model& /*document*/, UI_state& /*state*/) { return false; }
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

    // ---- letter step entry
    // Enters the letter (a "Sounding pitch" code) at the step position in an
    // octave of its choosing; pitch receives what was entered. True when the
    // score changed.
    virtual bool enterStepLetter(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                                 std::int32_t /*letter*/, Score_pitch& /*pitch*/)
    {
        return false;
    }
    // The position of the chord step entry entered last; marker 0 for none.
    virtual Score_pos lastStepChordPosition() const { return {}; }
    virtual std::int32_t stepPartId() const { return 0; }
    virtual std::uint8_t stepStaff() const { return 1; }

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
