#pragma once
// The base of the links that speak MIDI: turns note events into note ons
// and offs with the keyswitch and controller messages the playback rules
// ask for, shapes controllers along hairpins, plays trills by alternating
// two keys, and sends raw messages at their times. Subclasses say only
// where a finished message goes (sendShortMessage).
//
// Threads: the dispatcher thread calls the event operations; the mixer's
// thread calls render. The event operations never send: they turn their
// work into fixed-size commands on a single-producer single-consumer queue,
// and render applies the queue at the start of each block, then steps the
// ramps, trills and timed messages. So every message leaves on the render
// thread, in the order the dispatcher made it, and render takes no lock and
// allocates nothing.

#include "playback/destination/ply_midi_link_state.h"
#include "playback/destination/ply_midi_message.h"
#include "playback/destination/ply_midi_rules.h"
#include "playback/dispatcher/ply_link.h"
#include "score/values/score_flagset.h"
#include "util/lockfree_fifo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A hairpin's loudness change for one track.
inline constexpr std::size_t kMidiCommandQueueCapacity = 1024;
// Notes sounding at once on one link; a note beyond them is refused.
inline constexpr std::size_t kMidiSoundingCapacity = 512;
// Rule messages a sounding note holds in each list before its list grows.
inline constexpr std::size_t kMidiRuleListReserve = 8;

class Ply_midi_link : public Ply_link {
public:
    Ply_midi_link();
    ~Ply_midi_link() override;

    bool rendersAudio() const override { return false; }
    bool prepareInstrument(std::uint32_t, const Score_instrument&, std::uint32_t) override { return true; }
    void activateDocument(std::uint32_t) override {}
    // Dispatcher thread: the ramps are dropped at the next block.
    void reset() override;
    // Dispatcher thread. False, nothing sent, for a track the link lacks or
    // a channel above 16.
    bool playEvent(Ply_play_event& event) override;
    void stopEvent(const Ply_play_event& event) override;
    void bendEvent(const Ply_play_event&, float) override {}
    // Dispatcher thread: ramps dropped, then controllers 121, 123 and 120 on
    // every channel. Sounding notes keep their records.
    void allNotesOff() override;
    // Dispatcher thread: a controller or pedal change on the track's channel.
    void controlEvent(const Ply_controller_item& item) override;
    // Dispatcher thread: a controller ramp along a hairpin, when the track's
    // rule set maps levels to a controller ('hmap', 'hctl').
    void rampEvent(const Ply_hairpin_item& item) override;
    // Dispatcher thread: at once when due, else queued by time; a message
    // for a time already queued goes ahead of those there.
    void sendTimedMessage(const Ply_timed_message& message) override;
    // Mixer thread.
    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept override;

    // Where a finished message goes; render's thread. False: not delivered
    // (not retried).
    virtual bool sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref,
                                  const Ply_midi_message& message) = 0;
    virtual bool sendLongMessage(const std::uint8_t* bytes, std::size_t size) = 0;

    // Commands the dispatcher made that a full queue, or a full ramp, trill
    // or timed table in render, dropped, and notes refused because
    // kMidiSoundingCapacity notes were sounding. Any thread.
    std::uint64_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }

    // Interface thread (open) or the tests: the rules read from the plug-in
    // data folders.
    Ply_midi_rule_stores& ruleStores() { return m_stores; }

protected:
    // The rules of every library below the plug-in data folder (open).
    void loadRulesFolders(const PlaybackSettings& settings);

private:
    // Dispatcher thread.
    void post(const Ply_midi_command& command) noexcept;
    void postSend(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) noexcept;
    const Ply_rule_node* ruleItem(const Score_instrument& track, std::uint32_t rules_id) const;
    Ply_midi_rule_clock ruleClock() const;

    // Render thread.
    void apply(const Ply_midi_command& command) noexcept;
    void sendOrRecord(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) noexcept;
    void stepRamps() noexcept;
    void stepTrills(std::uint32_t frames) noexcept;
    void stepTimed() noexcept;
    void dropped() noexcept;

    // A sounding note's record; play id 0 marks a free slot.
    struct Sent_slot {
        std::uint32_t play_id = 0;
        Ply_midi_sent_note note;
    };
    Sent_slot* findSent(std::uint32_t play_id);

    // Dispatcher thread only. The slots are made once and their lists keep
    // their capacity, so playing a note allocates nothing unless its rules
    // add more messages than the lists hold, or rule flags.
    std::uint32_t m_next_play_id = 1;
    std::vector<Sent_slot> m_sent;
    Ply_midi_rule_stores m_stores;

    Lockfree_fifo<Ply_midi_command, kMidiCommandQueueCapacity> m_commands;
    std::atomic<std::uint64_t> m_dropped{0};

    // Render thread only.
    Ply_midi_render_state m_state;
};
