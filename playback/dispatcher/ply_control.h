#pragma once
// The playback control interface: how the rest of the program drives
// playback. It has one implementation, the dispatcher, which registers itself
// here when it is created; links, devices and the mixer reach it through
// getDispatcher without knowing the dispatcher.
//
// Posting operations build a request, queue it and return at once; any
// thread may call them, and the effect happens later on the dispatcher
// thread. Direct operations read or write one value without a lock.

#include "playback/dispatcher/ply_display.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/values/score_pos.h"

#include <cstdint>

class Ply_control {
public:
    virtual ~Ply_control();

    // Direct, any thread. Trigger mode and the waiting-for-the-first-trigger
    // flag both take trigger_mode; the follow and hold states are cleared.
    virtual void setTriggerOptions(bool trigger_mode, std::int32_t live_part, std::uint8_t live_voice,
                                   bool skip_live_part, bool extra) = 0;
    virtual void setMetronome(bool on) = 0;
    // Marker 0: none.
    virtual void setMetronomeEnd(const Score_pos& position) = 0;
    virtual void setCountIn(std::int32_t bars) = 0;
    // 1 hold at the end for a trigger, 2 stop, 3 end of an offline render.
    virtual void setEndMode(std::int32_t action, bool flag) = 0;
    // Posting, any thread. Amounts outside 0..1 are ignored by the handler.
    virtual void setDynamicRange(float amount) = 0;
    // Posting. Levels outside -100..100 are ignored by the handler.
    virtual void setLinkLevel(float level) = 0;
    // Posting: stores the range, then asks for playback.
    virtual void requestPlay(const Score_pos& start, const Score_pos& end) = 0;
    virtual void requestStop() = 0;
    virtual void requestAllNotesOff() = 0;
    // Posting: sets the reset-pending flag, which the handler clears.
    virtual void requestReset() = 0;
    virtual void requestReposition(const Score_pos& position) = 0;
    // Posting: sounds one pitch outside playback; answers the id that the
    // other pitch requests name (from 1), or 0 with no links.
    virtual std::int32_t startPitch(const Ply_play_event& event) = 0;
    virtual void stopPitch(std::int32_t id) = 0;
    virtual void stopAllPitches() = 0;
    virtual void changePitch(std::int32_t id, float semitones) = 0;
    virtual void sendLinkCommand(const Ply_timed_message& message) = 0;
    virtual void trigger(std::int32_t mode, float value1, float value2) = 0;
    virtual void toggleHold() = 0;
    virtual void releaseHold() = 0;
    // Posting. Factors outside 0.5..2 are ignored by the handler.
    virtual void setSpeed(float factor) = 0;
    virtual void releaseNotes() = 0;
    virtual void jump(std::int32_t kind) = 0;
    virtual void jumpTo(const Score_pos& position) = 0;
    virtual void nextPass() = 0;
    // Posting: asks the controlling host to move to host_time (seconds).
    virtual void controlIdle(double host_time) = 0;
    virtual void requestTestFault() = 0;
    // Direct: false, output untouched, while the dispatcher writes the record.
    virtual bool copyDisplay(Ply_display& out) = 0;
    virtual std::int32_t playingDocument() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool stoppedAtEnd() const = 0;
    virtual bool isLocatingSamples() const = 0;
    virtual bool isResetPending() const = 0;
    virtual bool isHostControlled() const = 0;
    virtual Score_pos playStart() const = 0;

protected:
    Ply_control() = default;
    Ply_control(const Ply_control&) = delete;
    Ply_control& operator=(const Ply_control&) = delete;
};

// Any thread: the one dispatcher, or null before the audio engine starts and
// after shut-down.
Ply_control* getDispatcher();
// The dispatcher's creation and destruction only.
void registerDispatcher(Ply_control* control);
