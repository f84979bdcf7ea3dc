#pragma once
// A MIDI link whose sends land in a list reserved up front (so that render
// stays free of allocations), the mixer it is rendered with, and a fixture
// that gives the link one document with one track.

#include "playback/destination/ply_midi_link.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_play_event.h"
#include "quiet_link.h"

#include <gtest/gtest.h>

#include <vector>

struct Sent_message {
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    Ply_midi_message message;

    bool operator==(const Sent_message&) const = default;
};

class Capture_midi_link final : public Ply_midi_link {
public:
    explicit Capture_midi_link(std::int32_t kind = kLinkTypeMidiA) : m_kind(kind) { sent.reserve(1 << 16); }

    std::int32_t linkType() const override { return m_kind; }
    bool open(const PlaybackSettings&) override { return true; }
    void close() override {}
    bool sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) override
    {
        if (sent.size() < sent.capacity())
            sent.push_back({document_id, track_ref, message});
        return true;
    }
    bool sendLongMessage(const std::uint8_t*, std::size_t) override { return false; }

    std::vector<Sent_message> sent;

private:
    std::int32_t m_kind;
};

inline constexpr std::uint32_t kTestDocument = 1;
inline constexpr std::uint32_t kTestTrack = 10005;
inline constexpr float kTestRate = 44100.0f;
// Seconds per whole note of the test clock.
inline constexpr double kTestWholeNote = 2.0;

inline Ply_midi_message noteOnOf(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity)
{
    return {0x90, channel, key, velocity, 0};
}
inline Ply_midi_message controlOf(std::uint8_t channel, std::uint8_t controller, std::uint8_t value)
{
    return {0xB0, channel, controller, value, 0};
}

template <class Link = Capture_midi_link>
struct Midi_link_fixture : ::testing::Test {
    Midi_link_fixture()
    {
        link.setSampleRate(kTestRate);
        link.setDocument(kTestDocument);
        setTrack(0);
        at(0.0);
    }
    void setTrack(std::uint8_t midi_channel, float gain = 0.0f)
    {
        Score_instrument track;
        track.m_track_ref = kTestTrack;
        track.m_midi_channel = midi_channel;
        track.m_track_gain = gain;
        track.m_playback_link = kLinkTypeMidiA;
        link.setChannel(kTestDocument, track);
    }
    // The clock the mixer sets before each block; score time in whole notes.
    void at(double score_time) { link.setClock(kTestWholeNote, score_time, score_time); }
    void block(std::uint32_t frames = 441) { link.renderBatch(mixer, frames); }
    Ply_play_event note(double start = 0.0, double end = 0.5) const
    {
        Ply_play_event event;
        event.document_id = kTestDocument;
        event.track_ref = kTestTrack;
        event.start_pos = start;
        event.end_pos = end;
        return event;
    }
    std::vector<Ply_midi_message> messages() const
    {
        std::vector<Ply_midi_message> out;
        for (const Sent_message& sent : link.sent)
            out.push_back(sent.message);
        return out;
    }
    // The rule set every look-up falls back to.
    Ply_rule_node& fallbackRules() { return link.ruleStores().general.findOrAddRuleSet(1, u"test"); }

    Link link;
    Null_mixer mixer;
};
