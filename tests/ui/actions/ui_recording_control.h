/*
 * Overrides the control's requests so that a call becomes one string in `calls` and its answer
 * comes from a public field; nothing is played or rendered here. Code under test reaches the
 * object through the dispatcher registration, so it has to exist before the action runs. Requests
 * and state are not linked: requestPlay leaves `playing` as the test set it, so a test sets the
 * state fields before the action that reads them. startPitch alone changes more than `calls`: it
 * counts its id up and keeps the whole event in `events`. The strings are a fixed format, so
 * changing a separator or the order of arguments changes what tests have to expect.
 */
#pragma once
// A control interface that writes down every request the actions make, one
// line per call with its arguments, and registers itself as the dispatcher
// while it lives. The play state, the playing document, the requested start
// and the ids that started pitches answer are the test's to set.

#include "playback/dispatcher/ply_render_item.h"
#include "tests/playback/quiet_control.h"
#include "text/text_convert.h"

#include <cstdio>
#include <string>
#include <vector>

class Recording_control : public Quiet_control {
public:
    Recording_control() { registerDispatcher(this); }
    // Registers nullptr rather than an earlier dispatcher, so keep one of these alive at a time.
    ~Recording_control() override { registerDispatcher(nullptr); }

    // Written as marker/count/divis/grace: marker 2, count 1 and zeros for the rest read
    // "2/1/0/0".
    static std::string pos(const Score_pos& p)
    {
        return std::to_string(p.m_marker) + "/" + std::to_string(std::int32_t(p.m_count)) + "/" +
               std::to_string(p.m_divis) + "/" + std::to_string(p.m_grace_num);
    }
    // %g keeps six significant digits and drops trailing zeros: 1.0 reads "1", and a float 0.1
    // widened to double still reads "0.1".
    static std::string num(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    // The calls made, in order.
    std::vector<std::string> calls;
    // Only the calls whose text starts with prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        // rfind with start 0 can match at the first character only, which makes it a prefix test.
        // The prefix is not a whole name: "jump" also finds "jumpTo ...", while "jump " with the
        // blank leaves it out. An empty prefix returns every call.
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }

    bool playing = false;
    std::int32_t playing_document = 0;
    bool has_requested_start = false;
    Score_pos requested_start;
    // The answer of compileScore; set it to false to take an action down its failure path.
    bool compiles = true;
    // The id the next startPitch answers (0: no link open), then counted up.
    std::int32_t next_pitch_id = 1;

    bool compileScore(Score_document&, Ply_play_options&) override
    {
        // Recorded whatever the answer is; the document and the options are not part of the line.
        calls.push_back("compileScore");
        return compiles;
    }
    void resetPlayOptions() override { calls.push_back("resetPlayOptions"); }
    void setTriggerOptions(bool trigger, std::int32_t part, std::uint8_t voice, bool skip, bool damper) override
    {
        // to_string turns the flags into 1 or 0 and the 8-bit voice into a number, not a
        // character: true, part 2, voice 3, false, true reads "setTriggerOptions 1 2 3 0 1".
        calls.push_back("setTriggerOptions " + std::to_string(trigger) + " " + std::to_string(part) + " " +
                        std::to_string(voice) + " " + std::to_string(skip) + " " + std::to_string(damper));
    }
    void setMetronome(bool on) override { calls.push_back("setMetronome " + std::to_string(on)); }
    void setMetronomeEnd(const Score_pos& p) override { calls.push_back("setMetronomeEnd " + pos(p)); }
    void setCountIn(std::int32_t bars) override { calls.push_back("setCountIn " + std::to_string(bars)); }
    void setEndMode(std::int32_t mode, bool flag) override
    {
        calls.push_back("setEndMode " + std::to_string(mode) + " " + std::to_string(flag));
    }
    void setStandardDrumMap(bool on) override { calls.push_back("setStandardDrumMap " + std::to_string(on)); }
    void setMidiExportRouting(bool on) override { calls.push_back("setMidiExportRouting " + std::to_string(on)); }
    void clearSilenced() override { calls.push_back("clearSilenced"); }
    void addSilencedStaff(std::uint64_t key) override
    {
        // The low 32 bits come first, then the high 32: key 0x200000001 reads "addSilencedStaff 1
        // 2".
        calls.push_back("addSilencedStaff " + std::to_string(key & 0xffffffffu) + " " + std::to_string(key >> 32));
    }
    void addSilencedPart(std::int32_t part) override { calls.push_back("addSilencedPart " + std::to_string(part)); }
    void requestPlay(const Score_pos& start, const Score_pos& end) override
    {
        calls.push_back("requestPlay " + pos(start) + " " + pos(end));
    }
    void requestStop() override { calls.push_back("requestStop"); }
    void stopNow() override { calls.push_back("stopNow"); }
    void silenceNow() override { calls.push_back("silenceNow"); }
    void requestRender(const Score_pos& start, const Score_pos& end, std::int32_t kind, std::int32_t option1,
                       std::int32_t option2, const std::vector<Ply_render_item>& items) override
    {
        // Each item adds " path:value" at the end, in the order given; without items the line
        // stops after option2.
        std::string line = "requestRender " + pos(start) + " " + pos(end) + " " + std::to_string(kind) + " " +
                           std::to_string(option1) + " " + std::to_string(option2);
        for (const Ply_render_item& item : items)
            line += " " + toUtf8(item.path) + ":" + std::to_string(item.value);
        calls.push_back(line);
    }
    void requestAllNotesOff() override { calls.push_back("requestAllNotesOff"); }
    void requestReset() override { calls.push_back("requestReset"); }
    void requestReposition(const Score_pos& p) override { calls.push_back("requestReposition " + pos(p)); }
    std::int32_t startPitch(const Ply_play_event& event) override
    {
        calls.push_back("startPitch " + std::to_string(event.pitch.midiKey()) + " part " +
                        std::to_string(event.part_id) + " voice " + std::to_string(event.voice) + " delay " +
                        std::to_string(event.delay) + " at " + pos(event.start));
        // One event is kept per startPitch line, in the same order, for tests that need fields the
        // line leaves out.
        events.push_back(event);
        // Starting from 1 the answers are 1, 2, 3 and so on. Zero is not counted up, so it is
        // answered again until the test changes it.
        return next_pitch_id == 0 ? 0 : next_pitch_id++;
    }
    void stopPitch(std::int32_t id) override { calls.push_back("stopPitch " + std::to_string(id)); }
    void stopAllPitches() override { calls.push_back("stopAllPitches"); }
    void trigger(std::int32_t mode, float value1, float value2) override
    {
        calls.push_back("trigger " + std::to_string(mode) + " " + num(value1) + " " + num(value2));
    }
    void toggleHold() override { calls.push_back("toggleHold"); }
    void releaseHold() override { calls.push_back("releaseHold"); }
    void setSpeed(float factor) override { calls.push_back("setSpeed " + num(factor)); }
    void releaseNotes() override { calls.push_back("releaseNotes"); }
    void jump(std::int32_t kind) override { calls.push_back("jump " + std::to_string(kind)); }
    void jumpTo(const Score_pos& p) override { calls.push_back("jumpTo " + pos(p)); }
    void nextPass() override { calls.push_back("nextPass"); }
    void setTempoFactor(std::int32_t document, double factor) override
    {
        calls.push_back("setTempoFactor " + std::to_string(document) + " " + num(factor));
    }
    void setReturnPosition(const Score_pos& p) override { calls.push_back("setReturnPosition " + pos(p)); }

    // The queries from here on are not recorded, so `calls` holds requests alone and doesn't
    // depend on how often an action asks for the state.
    bool isPlaying() const override { return playing; }
    std::int32_t playingDocument() const override { return playing_document; }
    bool hasRequestedStart() const override { return has_requested_start; }
    Score_pos requestedStart() override { return requested_start; }

    // The events startPitch was handed.
    std::vector<Ply_play_event> events;
};
