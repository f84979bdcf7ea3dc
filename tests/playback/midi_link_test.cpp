/*
 * Plays notes, ramps, controller changes and timed messages into a MIDI link and compares the
 * exact messages that leave it. Calls such as playEvent and rampEvent hand work to the link, and
 * the messages appear when a block is rendered, so the tests set the clock, call block() and then
 * read the captured list. Rules that shape the output go into the fallback rule set before the
 * event that uses them. Recording turns the same output into timed records instead of sends, which
 * the export link relies on.
 */
#include "playback/destination/ply_midi_export_link.h"

#include "log_capture.h"
#include "midi_link_fixture.h"
#include "playback/dispatcher/ply_playback_settings.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t code(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

Ply_rule_mod mod(const char (&text)[5], double v, double w = 0.0)
{
    return {code(text), v, w, {}};
}

Ply_rule_item rowOf(std::vector<Ply_rule_mod> mods)
{
    Ply_rule_item row;
    row.m_mods = std::move(mods);
    return row;
}

// A map from level 3 (value at 3) to level 12, straight.
Ply_dynamic_map rampMap(double at3, double at12)
{
    Ply_dynamic_map map;
    map.m_min_dynamic = 3;
    map.m_max_dynamic = 12;
    // Ten levels lie nine steps apart, so rampMap(0, 90) rises by ten a level: 0 at level 3, 30 at
    // level 6 and 90 at level 12.
    for (int level = 3; level <= 12; ++level)
        map.m_values[static_cast<std::size_t>(level)] = at3 + (at12 - at3) * (level - 3) / 9.0;
    return map;
}

using MidiLink = Midi_link_fixture<>;

TEST_F(MidiLink, ChannelAboveSixteenSendsNothing)
{
    // Event channels count from 1 to 16, so 17 is the first one refused. Track 4 was not given to
    // the link by setChannel. The block at the end shows that a refused note leaves nothing behind
    // to be sent.
    Ply_play_event event = note();
    event.instrument_channel = 17;
    EXPECT_FALSE(link.playEvent(event));
    Ply_play_event stranger = note();
    stranger.track_ref = 4;
    EXPECT_FALSE(link.playEvent(stranger));
    block();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(MidiLink, NoteChannelComesFromEventThenTrackThenOne)
{
    struct Case {
        std::uint8_t event_channel;
        std::uint8_t track_channel;
        std::uint8_t index;
    };
    // A non-zero event channel wins (5 over 3 gives index 4), a zero falls back to the track's (3
    // gives index 2), and two zeros mean channel 1, index 0. The index in the message is one less
    // than the channel.
    for (const Case c : {Case{0, 0, 0}, Case{0, 3, 2}, Case{5, 3, 4}, Case{16, 0, 15}}) {
        setTrack(c.track_channel);
        Ply_play_event event = note();
        event.instrument_channel = c.event_channel;
        link.sent.clear();
        ASSERT_TRUE(link.playEvent(event));
        block();
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0], (Sent_message{kTestDocument, kTestTrack, noteOnOf(c.index, event.pitch.midiKey(), 80)}))
            << int(c.event_channel) << " " << int(c.track_channel);
    }
}

TEST_F(MidiLink, VelocityFromOverrideOrDefaultMap)
{
    struct Case {
        float override_value;
        float level;
        std::uint8_t velocity;
    };
    // An override of 0.5 is scaled by 127 to 63.5 and sent as 64, and 2.0 is held at 127. The
    // negative override means there is none, so the level goes through the default map: 8 gives
    // 80, and 3.5 falls between two entries and gives 20.
    for (const Case c : {Case{0.5f, 8.0f, 64}, Case{-1.0f, 8.0f, 80}, Case{-1.0f, 3.5f, 20}, Case{2.0f, 8.0f, 127}}) {
        Ply_play_event event = note();
        event.explicit_velocity = c.override_value;
        event.fractional_dynamic = c.level;
        link.sent.clear();
        ASSERT_TRUE(link.playEvent(event));
        block();
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0].message.data2, c.velocity) << c.override_value << " at " << c.level;
    }
}

TEST_F(MidiLink, NoteOffIsNoteOnWithVelocityZeroAndUnknownIdIsLogged)
{
    Ply_play_event event = note();
    ASSERT_TRUE(link.playEvent(event));
    // playEvent writes the id into the caller's event, and stopEvent finds the note by that id.
    // The event passed to stopEvent must therefore be the one that playEvent filled in, or a copy
    // made after it.
    EXPECT_NE(event.note_id, 0u);
    link.stopEvent(event);
    block();
    const std::uint8_t key = event.pitch.midiKey();
    EXPECT_EQ(messages(), (std::vector<Ply_midi_message>{noteOnOf(0, key, 80), noteOnOf(0, key, 0)}));

    Log_capture log;
    // The first stop used up the note's record, so a second stop with the same id is logged and
    // sends nothing.
    link.stopEvent(event);
    block();
    EXPECT_TRUE(log.has("MIDI link did not find sent data for " + std::to_string(event.note_id)));
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(MidiLink, PlayIdsOnlyGrow)
{
    // The first note is stopped before the second one starts, so the test also covers an id that
    // has become free: it is not handed out again, and a late stop cannot hit a newer note.
    Ply_play_event first = note();
    Ply_play_event second = note();
    ASSERT_TRUE(link.playEvent(first));
    link.stopEvent(first);
    ASSERT_TRUE(link.playEvent(second));
    EXPECT_GT(second.note_id, first.note_id);
}

TEST_F(MidiLink, KeyswitchListsSurroundTheNoteOnTheNotesChannel)
{
    Ply_rule_node& rules = fallbackRules();
    // Packed messages hold status and channel in the low byte, then the two data bytes: 0x7F2490
    // is a note-on for key 0x24 with velocity 0x7F. The channel in the rule is replaced by the
    // note's own, here channel 3, index 2.
    rules.addRule(rowOf({mod("onpx", 0x7F2490), mod("onsx", 0x0140B0), mod("ofpx", 0x0040B0), mod("ofsx", 0x05C0)}));
    rules.setRuleSetting(code("koff"), 1);
    setTrack(3);
    Ply_play_event event = note();
    ASSERT_TRUE(link.playEvent(event));
    link.stopEvent(event);
    block();
    const std::uint8_t key = event.pitch.midiKey();
    // Order matters to the receiving instrument: the prefix comes before the note it prepares, and
    // the 'koff' release comes after the whole off list.
    const std::vector<Ply_midi_message> expected = {
        noteOnOf(2, 0x24, 0x7F),
        noteOnOf(2, key, 80),
        controlOf(2, 0x40, 1),
        controlOf(2, 0x40, 0),
        noteOnOf(2, key, 0),
        {0xC0, 2, 5, 0, 0},
        // The released keyswitch, from 'koff'.
        noteOnOf(2, 0x24, 0),
    };
    EXPECT_EQ(messages(), expected);
}

TEST_F(MidiLink, TrillAlternatesEveryTenthOfASecondAndReleasesBothKeys)
{
    fallbackRules().addRule(rowOf({mod("tril", 1), mod("trdl", 0), mod("trtm", 0.1)}));
    Ply_play_event event = note();
    event.techniques.insert(plyCode("trwh"));
    ASSERT_TRUE(link.playEvent(event));
    const std::uint8_t key = event.pitch.midiKey();
    // The 'trwh' technique puts the second key two semitones above the main one.
    const std::uint8_t upper = key + 2;

    // Blocks of 441 frames: 10 ms each. Record the block of every message.
    std::vector<std::pair<int, Ply_midi_message>> seen;
    // A period of 0.1 s is 4410 frames, or ten blocks, so 35 blocks hold steps at 10, 20 and 30.
    // Each step releases the sounding key before it starts the other.
    for (int b = 0; b < 35; ++b) {
        const std::size_t before = link.sent.size();
        block(441);
        for (std::size_t i = before; i < link.sent.size(); ++i)
            seen.emplace_back(b, link.sent[i].message);
    }
    // After the step in block 30 the upper key sounds, yet the stop sends a release for both keys,
    // the main one first.
    link.stopEvent(event);
    block(441);
    for (std::size_t i = seen.size(); i < link.sent.size(); ++i)
        seen.emplace_back(35, link.sent[i].message);

    const std::vector<std::pair<int, Ply_midi_message>> expected = {
        {0, noteOnOf(0, key, 80)},    {10, noteOnOf(0, key, 0)},  {10, noteOnOf(0, upper, 80)},
        {20, noteOnOf(0, upper, 0)},  {20, noteOnOf(0, key, 80)}, {30, noteOnOf(0, key, 0)},
        {30, noteOnOf(0, upper, 80)}, {35, noteOnOf(0, key, 0)},  {35, noteOnOf(0, upper, 0)},
    };
    EXPECT_EQ(seen, expected);
    // Stopped: no further steps.
    const std::size_t after = link.sent.size();
    for (int b = 0; b < 30; ++b)
        block(441);
    EXPECT_EQ(link.sent.size(), after);
}

TEST_F(MidiLink, TrillDelayHoldsTheMainKeyFirst)
{
    fallbackRules().addRule(rowOf({mod("tril", 1), mod("trdl", 0.05), mod("trtm", 0.1)}));
    Ply_play_event event = note();
    event.techniques.insert(plyCode("min3"));
    ASSERT_TRUE(link.playEvent(event));
    int first_step = -1;
    // The limit of 40 blocks ends the loop with first_step still -1 if the trill does not step, so
    // the test fails instead of hanging.
    for (int b = 0; b < 40 && first_step < 0; ++b) {
        const std::size_t before = link.sent.size();
        block(441);
        // Block 0 carries the note-on of the main key, which is not a step.
        if (b > 0 && link.sent.size() > before)
            first_step = b;
    }
    // 0.05 s of delay, then one period.
    EXPECT_EQ(first_step, 15);
    // The step's last message starts the upper key, which 'min3' puts three semitones up.
    EXPECT_EQ(link.sent.back().message.data1, event.pitch.midiKey() + 3);
}

TEST_F(MidiLink, TimedMessagesAtOneTimeLeaveInReverseOrder)
{
    const Ply_midi_message a = controlOf(0, 1, 10);
    const Ply_midi_message b = controlOf(0, 1, 20);
    const Ply_midi_message now = controlOf(0, 7, 100);
    const Ply_midi_message later = controlOf(0, 1, 30);
    // The messages are handed over out of time order, with 2.0 before the second 1.0. The link
    // sorts them by time, and among equal times the one added last leaves first.
    link.sendTimedMessage({1.0, kTestDocument, kTestTrack, a});
    link.sendTimedMessage({2.0, kTestDocument, kTestTrack, later});
    link.sendTimedMessage({1.0, kTestDocument, kTestTrack, b});
    link.sendTimedMessage({0.0, kTestDocument, kTestTrack, now});
    // A track the link does not have: ignored.
    link.sendTimedMessage({0.0, kTestDocument, 4, now});
    at(0.5);
    block();
    EXPECT_EQ(messages(), (std::vector<Ply_midi_message>{now}));
    at(1.0);
    block();
    EXPECT_EQ(messages(), (std::vector<Ply_midi_message>{now, b, a}));
    // The clock jumps from 1.0 past 2.0 without stopping there. A message is due once the clock
    // has reached or passed its time, so a jump does not lose it.
    at(3.0);
    block();
    EXPECT_EQ(messages(), (std::vector<Ply_midi_message>{now, b, a, later}));
    // A time already passed goes at once.
    link.sendTimedMessage({2.5, kTestDocument, kTestTrack, a});
    block();
    EXPECT_EQ(link.sent.size(), 5u);
}

// Adds the rules a ramp needs: 'hmap' names the key of the level map and 'hctl' the controller to
// send. The map gives ten per level above 3, so expected values can be worked out by hand: level
// 7.5 is 45 and level 12 is 90.
struct RampTest : MidiLink {
    RampTest()
    {
        Ply_rule_node& rules = fallbackRules();
        rules.setRuleSetting(code("hmap"), 7);
        rules.setRuleSetting(code("hctl"), 11);
        rules.m_dynamic_maps[7] = rampMap(0.0, 90.0);
    }
    // Levels 3 to 12 over whole notes 1 to 2.
    Ply_hairpin_item hairpin(std::uint8_t channel = 0) const
    {
        Ply_hairpin_item event;
        event.track_ref = kTestTrack;
        event.channel = channel;
        event.start_time = 1.0;
        event.end_time = 2.0;
        event.start_dynamic = 3.0f;
        event.end_dynamic = 12.0f;
        return event;
    }
};

TEST_F(RampTest, RampSendsChangedValuesAndEndsWithoutAFinalMessage)
{
    link.rampEvent(hairpin(2));
    // At 1.25 the ramp is a quarter of the way, at level 3 + 9 / 4 = 5.25, which maps to 22.5 and
    // is sent as 23. At 1.5 it is at level 7.5, or 45. The ramp's channel 2 appears as index 1.
    const std::vector<std::pair<double, std::vector<Ply_midi_message>>> steps = {
        // Not started yet.
        {0.5, {}},
        // Value 0 equals the last sent (0): nothing.
        {1.0, {}},
        {1.25, {controlOf(1, 11, 23)}},
        // Unchanged value: nothing.
        {1.25, {}},
        {1.5, {controlOf(1, 11, 45)}},
        // Ended: removed, no message; it never comes back.
        {2.0, {}},
        {1.75, {}},
    };
    for (const auto& [time, expected] : steps) {
        link.sent.clear();
        at(time);
        block();
        EXPECT_EQ(messages(), expected) << "at " << time;
    }
}

TEST_F(RampTest, AllNotesOffDropsRampsAndResetsEveryChannel)
{
    link.rampEvent(hairpin());
    link.allNotesOff();
    at(1.5);
    block();
    // Three controllers on sixteen channels make 48 messages. A ramp that survived would add the
    // value 45 at this time. The messages belong to no track, so their document and track are 0.
    ASSERT_EQ(link.sent.size(), 48u);
    for (std::uint8_t c = 0; c < 16; ++c) {
        EXPECT_EQ(link.sent[3u * c], (Sent_message{0, 0, controlOf(c, 121, 0)}));
        EXPECT_EQ(link.sent[3u * c + 1], (Sent_message{0, 0, controlOf(c, 123, 0)}));
        EXPECT_EQ(link.sent[3u * c + 2], (Sent_message{0, 0, controlOf(c, 120, 0)}));
    }
}

TEST_F(RampTest, ResetDropsRamps)
{
    link.rampEvent(hairpin());
    // Unlike allNotesOff, reset drops the ramp without sending messages of its own.
    link.reset();
    at(1.5);
    block();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(RampTest, RampWithoutLevelMapIsNotStarted)
{
    // 'hmap' still names map 7, but no map is stored under it any more.
    fallbackRules().m_dynamic_maps.clear();
    link.rampEvent(hairpin());
    at(1.5);
    block();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(RampTest, NoteRebasesRampsOfItsTrackFromTheHachValue)
{
    // With 'hach' set, the note starts the controller at 50 and not at the mapped 45, and the rest
    // of the ramp continues from there.
    fallbackRules().setRuleSetting(code("hach"), 50);
    link.rampEvent(hairpin());
    at(1.0);
    block();
    // A note over the ramp's second half: levels 7.5 .. 12, map 45 .. 90.
    Ply_play_event event = note(1.5, 2.0);
    ASSERT_TRUE(link.playEvent(event));
    link.sent.clear();
    at(1.5);
    block();
    ASSERT_GE(link.sent.size(), 2u);
    // The controller must leave before the note-on, or the note would begin at the old level.
    EXPECT_EQ(link.sent[0].message, controlOf(0, 11, 50));
    EXPECT_EQ(link.sent[1].message.status, 0x90u);
    link.sent.clear();
    at(1.75);
    block();
    // Halfway from 50 to 50 + 45.
    EXPECT_EQ(messages(), (std::vector<Ply_midi_message>{controlOf(0, 11, 73)}));
}

TEST_F(RampTest, NoteWithoutHachSendsTheMappedController)
{
    // Here no ramp is running and no 'hach' is set, so the note's own level goes through the map:
    // 6 gives 30.
    Ply_play_event event = note();
    event.fractional_dynamic = 6.0f;
    ASSERT_TRUE(link.playEvent(event));
    block();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].message, controlOf(0, 11, 30));
}

TEST_F(MidiLink, MixerControllerFollowsTrackGainOutsideVstLinks)
{
    fallbackRules().setRuleSetting(code("mxcc"), 7);
    struct Case {
        float gain;
        std::uint8_t value;
    };
    // Gain 0 gives the full 127 and a higher gain cannot exceed it, while -40 is low enough to
    // reach 0. The track is set before the note because the value goes out with the note.
    for (const Case c : {Case{0.0f, 127}, Case{-7.5f, 63}, Case{-40.0f, 0}, Case{6.0f, 127}}) {
        setTrack(0, c.gain);
        link.sent.clear();
        Ply_play_event event = note();
        ASSERT_TRUE(link.playEvent(event));
        block();
        ASSERT_EQ(link.sent.size(), 2u);
        EXPECT_EQ(link.sent[0].message, controlOf(0, 7, c.value)) << c.gain;
    }
}

TEST_F(MidiLink, RecordingKeepsMessagesInsteadOfSending)
{
    link.setRecording(true);
    // The two positions differ on purpose: the records must carry the second one, 0.75.
    link.setClock(kTestWholeNote, 0.25, 0.75);
    Ply_play_event event = note();
    ASSERT_TRUE(link.playEvent(event));
    link.allNotesOff();
    block();
    EXPECT_TRUE(link.sent.empty());
    std::vector<Ply_recorded_message> recorded;
    link.copyRecorded(recorded);
    // One note-on and the 48 messages of allNotesOff, which are recorded with track 0.
    ASSERT_EQ(recorded.size(), 49u);
    EXPECT_EQ(recorded[0], (Ply_recorded_message{kTestTrack, 0.75, noteOnOf(0, event.pitch.midiKey(), 80)}));
    EXPECT_EQ(recorded[1], (Ply_recorded_message{0, 0.75, controlOf(0, 121, 0)}));
}

TEST_F(MidiLink, FullQueueDropsAndCountsWhatDoesNotFit)
{
    Log_capture log;
    const std::size_t extra = 10;
    // No block runs inside this loop, so nothing empties the queue. The mask keeps each value
    // within the seven bits of a MIDI data byte.
    for (std::size_t i = 0; i < kMidiCommandQueueCapacity + extra; ++i)
        link.controlEvent({kTestDocument, kTestTrack, 0.0, 1, static_cast<std::uint8_t>(i & 0x7F)});
    EXPECT_EQ(link.droppedCount(), extra);
    block();
    // The capturing list ignores what exceeds its reserve of 65536, so this comparison needs a
    // queue capacity no larger than that.
    EXPECT_EQ(link.sent.size(), kMidiCommandQueueCapacity);
    EXPECT_TRUE(log.has("MIDI link queue full"));
    // The queue works again after the block.
    link.controlEvent({kTestDocument, kTestTrack, 0.0, 1, 5});
    block();
    EXPECT_EQ(link.sent.back().message, controlOf(0, 1, 5));
}

TEST_F(MidiLink, ControllerChangeGoesOutOnTheTracksChannel)
{
    setTrack(4);
    // The first event matches the track. The next two name an unknown track and another document,
    // and both are ignored without a message.
    link.controlEvent({kTestDocument, kTestTrack, 0.0, 64, 127});
    link.controlEvent({kTestDocument, 4, 0.0, 64, 127});
    link.controlEvent({kTestDocument + 1, kTestTrack, 0.0, 64, 127});
    block();
    EXPECT_EQ(link.sent, (std::vector<Sent_message>{{kTestDocument, kTestTrack, controlOf(3, 64, 127)}}));
}

using MidiExport = Midi_link_fixture<Ply_midi_export_link>;

TEST_F(MidiExport, RecordsWhatItPlaysWhileAnExportRecords)
{
    Ply_play_event event = note();
    ASSERT_TRUE(link.playEvent(event));
    block();
    std::vector<Ply_recorded_message> recorded;
    link.copyRecorded(recorded);
    EXPECT_TRUE(recorded.empty());

    // Recording starts while the note sounds, so the earlier note-on is absent and the stop is the
    // first record, at 1.5.
    link.setRecording(true);
    link.setClock(kTestWholeNote, 1.0, 1.5);
    link.stopEvent(event);
    block();
    link.copyRecorded(recorded);
    EXPECT_EQ(recorded, (std::vector<Ply_recorded_message>{{kTestTrack, 1.5, noteOnOf(0, event.pitch.midiKey(), 0)}}));
}

TEST(MidiExportLink, SendsNothingAndOnlyRecords)
{
    Ply_midi_export_link link;
    EXPECT_EQ(link.linkType(), 22);
    EXPECT_FALSE(link.rendersAudio());
    EXPECT_TRUE(link.open(PlaybackSettings{}));
    // This link returns false for a send, so what the previous test finds in the records does not
    // depend on a send that succeeds.
    EXPECT_FALSE(link.sendShortMessage(0, 0, noteOnOf(0, 60, 1)));
    const std::uint8_t sysex[] = {0xF0, 0x7E, 0xF7};
    EXPECT_FALSE(link.sendLongMessage(sysex, sizeof sysex));
}

}  // namespace
