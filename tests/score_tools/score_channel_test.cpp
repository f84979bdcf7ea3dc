/*
 * Checks how tracks, instruments and channels hold their mix settings and carry them to and from
 * packets. The usual path sets members, writes them to a Core_packet, often passes that through
 * the text form, reads it into a fresh object and compares the two. Sends, levels and outputs are
 * tested on the members that instruments and channels share, then base ids, labels and source
 * naming on their own. An instrument's base id is derived from its id, so code that assigns the id
 * directly has to call updateBaseId before asking about the family.
 */
#include "score_tools/score_channel.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/score_tools/packet_text_form.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup on Score_send, so it stands outside
// the unnamed namespace below; moved in there, failures would print raw bytes.
static void PrintTo(const Score_send& send, std::ostream* os)
{
    *os << "{" << send.m_bus_ref << ", " << send.m_gain << ", " << (send.m_mute ? "muted" : "open") << "}";
}

namespace {

// Names are held as vectors of UTF-16 units, which cannot be compared with a literal directly. The
// text ends at the first null unit.
unit_vector units(const char16_t* text)
{
    const ustring s(text);
    return unit_vector(s.begin(), s.end());
}

// Reads into a new channel, which starts without sends, so the result comes from the packet alone.
std::vector<Score_send> sendsRead(const Core_packet& packet)
{
    Score_channel channel;
    channel.readProperties(packet);
    return channel.m_sends;
}

// ---------------------------------------------------------------- sends

TEST(TrackSends, MissingGainsAndMutesAreFilledAndGainsLimited)
{
    Core_packet packet(PACKET_CHANNEL);
    // The reference list decides how many sends there are. The second send has no gain of its own
    // and gets -60, and with no mute list both are open.
    packet.setUInt32Vector(PROP_SEND_REFS, {200, 201});
    packet.setFloatVector(PROP_SEND_GAINS, {-6.0f});
    EXPECT_EQ(sendsRead(packet), (std::vector<Score_send>{{200, -6.0f, false}, {201, -60.0f, false}}));

    // Gains are limited to -60 to 0 here, so 3 becomes 0 and -80 becomes -60. The third gain and
    // third mute have no reference to go with and are dropped.
    packet.setFloatVector(PROP_SEND_GAINS, {3.0f, -80.0f, -1.0f});  // one more than there are sends
    packet.setUInt8Vector(PROP_SEND_MUTES, {0, 1, 1});
    EXPECT_EQ(sendsRead(packet), (std::vector<Score_send>{{200, 0.0f, false}, {201, -60.0f, true}}));
}

TEST(TrackSends, NoRefsGiveNoSends)
{
    Core_packet packet(PACKET_CHANNEL);
    // Gains and mutes are matched to references by position, so without references they describe
    // nothing and must not create a send.
    packet.setFloatVector(PROP_SEND_GAINS, {-6.0f});
    packet.setUInt8Vector(PROP_SEND_MUTES, {1});
    EXPECT_TRUE(sendsRead(packet).empty());
}

TEST(TrackSends, MutesAreWrittenWithTheSendsAndReadBack)
{
    // The packet's mute list stands for the sends it was read with; once the
    // sends change it must change with them, or a mute lands on another send.
    Core_packet packet(PACKET_CHANNEL);
    packet.setUInt32Vector(PROP_SEND_REFS, {200, 201});
    packet.setFloatVector(PROP_SEND_GAINS, {-6.0f, -12.0f});
    // One mute for two sends: 200 is read as muted and 201 as open.
    packet.setUInt8Vector(PROP_SEND_MUTES, {1});

    Score_channel channel;
    channel.readProperties(packet);
    // The toggles turn 200 from muted to open and 201 from open to muted. Bus 202 has no send yet,
    // so setting its gain appends an open one, which makes the mute list 0, 1, 0.
    channel.toggleSendMute(200);
    channel.toggleSendMute(201);
    channel.setSendGain(202, -3.0f);
    channel.writeProperties(packet);

    std::vector<std::uint8_t> mutes;
    ASSERT_EQ(packet.getUInt8Vector(PROP_SEND_MUTES, mutes), kPacketOk);
    EXPECT_EQ(mutes, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(sendsRead(throughTextForm(packet)),
              (std::vector<Score_send>{{200, -6.0f, false}, {201, -12.0f, true}, {202, -3.0f, false}}));
}

TEST(TrackSends, WritingNoSendsRemovesAllThreeLists)
{
    Core_packet packet(PACKET_CHANNEL);
    packet.setUInt32Vector(PROP_SEND_REFS, {200});
    packet.setFloatVector(PROP_SEND_GAINS, {-6.0f});
    packet.setUInt8Vector(PROP_SEND_MUTES, {1});
    // A default channel has no sends. Writing it over a filled packet has to remove the lists
    // rather than skip them, or the old send to 200 would come back at the next read.
    Score_channel().writeProperties(packet);
    for (std::int32_t id : {PROP_SEND_REFS, PROP_SEND_GAINS, PROP_SEND_MUTES})
        EXPECT_FALSE(packet.hasProperty(id)) << id;
}

// Gives each test a track whose sends cover the awkward cases: two sends to bus 200, one exactly
// at the -60 limit and one muted. The track gain of 4 lies above the 0 limit for sends.
class TrackSendOps : public testing::Test {
protected:
    Score_track m_track;

    void SetUp() override
    {
        m_track.m_track_gain = 4.0f;
        m_track.m_sends = {{200, -6.0f, false}, {201, -60.0f, false}, {202, -3.0f, true}, {200, -1.0f, false}};
    }
};

TEST_F(TrackSendOps, MasterRouteIsAPseudoSend)
{
    // Reference 100 is not kept in m_sends. Its send is built from the track gain, limited to the
    // range of a send: 4 gives 0, and -70 gives -60.
    EXPECT_EQ(m_track.masterSend(), (Score_send{100, 0.0f, false}));
    m_track.m_track_gain = -70.0f;
    m_track.toggleSendMute(100);
    EXPECT_EQ(m_track.masterSend(), (Score_send{100, -60.0f, true}));
    EXPECT_EQ(m_track.copySendsWithMaster().back(), (Score_send{100, -60.0f, true}));
    // The copy holds the four stored sends with the master send at the end, while m_sends itself
    // keeps its four.
    EXPECT_EQ(m_track.copySendsWithMaster().size(), 5u);
    // For another reference without a send this call would append one. For 100 that would leave a
    // stored send beside the one built from the track gain, so the count must stay at 4.
    m_track.setSendGain(100, -10.0f);  // does nothing
    EXPECT_EQ(m_track.m_sends.size(), 4u);
}

TEST_F(TrackSendOps, FindAndAudibility)
{
    Score_send send;
    // With two sends to one bus the earlier one answers, so the gain is -6 and not -1.
    ASSERT_TRUE(m_track.findSend(200, send));
    EXPECT_EQ(send, (Score_send{200, -6.0f, false}));  // the first send to the bus
    EXPECT_FALSE(m_track.findSend(203, send));
    // A send is audible when it exists, is open and lies above -60, so the comparison with the
    // limit is strict. The master route follows the same rule with its gain of 4 limited to 0.
    EXPECT_TRUE(m_track.isSendAudible(200));
    EXPECT_FALSE(m_track.isSendAudible(201));  // exactly -60 dB is silent
    EXPECT_FALSE(m_track.isSendAudible(202));  // muted
    EXPECT_FALSE(m_track.isSendAudible(203));
    EXPECT_TRUE(m_track.isSendAudible(100));
}

TEST_F(TrackSendOps, SetSendGainLimitsAndAppends)
{
    // The first send to 200 changes, from -6 to the limit of 0, and the later one keeps -1. Bus
    // 205 is new, so its send goes to the end, with -75 raised to -60.
    m_track.setSendGain(200, 5.0f);
    m_track.setSendGain(205, -75.0f);
    EXPECT_EQ(m_track.m_sends[0], (Score_send{200, 0.0f, false}));
    EXPECT_EQ(m_track.m_sends[3], (Score_send{200, -1.0f, false}));
    EXPECT_EQ(m_track.m_sends.back(), (Score_send{205, -60.0f, false}));
    m_track.toggleSendMute(202);
    EXPECT_FALSE(m_track.m_sends[2].m_mute);
    // Unlike setSendGain, toggling does not append a missing send, so the count stays at the four
    // original sends plus 205.
    m_track.toggleSendMute(209);  // no such send
    EXPECT_EQ(m_track.m_sends.size(), 5u);
}

// ---------------------------------------------------------------- levels and outputs

TEST(TrackLevels, GainIsLimitedToPlusTwelveAndPansOutsideRangeAreIgnored)
{
    Score_track track;
    // Gain and pan treat bad values differently. A gain is moved to the nearest limit, here -60 or
    // 12, while a pan beyond -1 to 1 is refused and the earlier value stays.
    track.setGain(14.0f);
    EXPECT_EQ(track.m_track_gain, 12.0f);
    track.setGain(-75.0f);
    EXPECT_EQ(track.m_track_gain, -60.0f);
    track.setPanL(-0.5f);
    track.setPanL(1.5f);
    EXPECT_EQ(track.m_track_panL, -0.5f);
    // The right pan has not been set before, so the refused value leaves its starting 0.
    track.setPanR(-1.01f);
    EXPECT_EQ(track.m_track_panR, 0.0f);
    track.setPan(1.0f);
    EXPECT_EQ(track.m_track_pan, 1.0f);
}

TEST(TrackLevels, NeutralLevels)
{
    Score_track track;
    // Neutral means the state of a new track, not that after a reset: resetLevels spreads the left
    // and right pans, which alone is enough to make the answer false.
    EXPECT_TRUE(track.hasNeutralLevels());
    track.resetLevels();  // pans -1 and +1
    EXPECT_FALSE(track.hasNeutralLevels());
}

TEST(TrackLevels, ResetSilenceAndCopyMixSettings)
{
    Score_track track;
    track.m_track_ref = 7;
    track.m_track_name = units(u"Flute");
    track.setSolo(true);
    track.setMute(true);
    track.setGain(3.0f);
    // Pairs count from 0, so pair 2 is outputs 4 and 5. The call also mutes the master route,
    // which is why the copy below has m_master_mute set.
    track.routeToOutputPair(2);
    track.m_sends = {{200, -6.0f, true}};

    Score_track copy;
    // The mix settings move to the other track but its identity does not: reference and name stay
    // as they were, so the copy is not mistaken for the source.
    copy.copyMixSettings(track);
    EXPECT_EQ(copy.m_track_ref, 0u);
    EXPECT_TRUE(copy.m_track_name.empty());
    EXPECT_TRUE(copy.m_track_solo);
    EXPECT_EQ(copy.m_audio_outputs, (std::vector<std::uint32_t>{4, 5}));
    EXPECT_TRUE(copy.m_master_mute);
    EXPECT_EQ(copy.m_sends, track.m_sends);

    track.resetLevels();
    EXPECT_FALSE(track.m_track_solo || track.m_track_mute || track.m_master_mute);
    EXPECT_EQ(track.m_track_gain, 0.0f);
    EXPECT_EQ(track.m_track_panL, -1.0f);
    EXPECT_EQ(track.m_track_panR, 1.0f);
    EXPECT_TRUE(track.m_audio_outputs.empty());
    // A reset keeps the send to its bus but takes it down to -60 and opens it, so it is inaudible
    // without being lost.
    EXPECT_EQ(track.m_sends, (std::vector<Score_send>{{200, -60.0f, false}}));
    track.silence();
    EXPECT_EQ(track.m_track_gain, -60.0f);
}

TEST(TrackOutputs, FoldRouteAndClear)
{
    Score_track track;
    track.m_audio_outputs = {4, 5};
    // Outputs at or above the bound go to the first pair by parity, even to 0 and odd to 1, so
    // left and right stay apart: 4 and 5 become 0 and 1.
    track.foldOutputsBelow(2);
    EXPECT_EQ(track.m_audio_outputs, (std::vector<std::uint32_t>{0, 1}));
    // Output 1 is below the bound and stays, while 6 and 7 become 0 and 1. The order is kept and
    // the resulting duplicate 1 is not removed.
    track.m_audio_outputs = {1, 6, 7};
    track.foldOutputsBelow(6);
    EXPECT_EQ(track.m_audio_outputs, (std::vector<std::uint32_t>{1, 0, 1}));

    track.routeToOutputPair(1);
    EXPECT_EQ(track.m_audio_outputs, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(track.m_master_mute);
    EXPECT_TRUE(track.hasOutput(3));
    EXPECT_FALSE(track.hasOutput(1));
    // Direct outputs and the master route are tied together: routing to a pair mutes the master,
    // and clearing the outputs opens it again. The variant further down clears them but leaves the
    // master muted.
    track.clearOutputs();
    EXPECT_TRUE(track.m_audio_outputs.empty());
    EXPECT_FALSE(track.m_master_mute);
    track.m_audio_outputs = {0, 1};
    track.clearOutputsAndMuteMaster();
    EXPECT_TRUE(track.m_audio_outputs.empty());
    EXPECT_TRUE(track.m_master_mute);
}

TEST(TrackRefs, KindsOfReference)
{
    struct Case {
        std::uint32_t ref;
        bool master;
        bool nonInstrument;
        bool high;
    };
    // The cases sit at the edges of the ranges: 232 and 428 still count as non-instrument tracks
    // while 233 and 429 do not, and high references start at 10000, just above 9999.
    const Case cases[] = {
        {100, true, true, false},    {200, false, true, false}, {232, false, true, false},  {233, false, false, false},
        {300, false, true, false},   {428, false, true, false}, {429, false, false, false}, {9999, false, false, false},
        {10000, false, false, true}, {12, false, false, false},
    };
    for (const Case& c : cases) {
        Score_track track;
        track.m_track_ref = c.ref;
        EXPECT_EQ(track.isMaster(), c.master) << c.ref;
        EXPECT_EQ(track.isNonInstrumentTrack(), c.nonInstrument) << c.ref;
        EXPECT_EQ(track.isHighRef(), c.high) << c.ref;
    }
    Score_track track;
    track.setMute(true);
    EXPECT_TRUE(track.isMutedNotSoloed());
    // Solo overrules mute in this query, although the mute flag itself was not cleared.
    track.setSolo(true);
    EXPECT_FALSE(track.isMutedNotSoloed());
}

// ---------------------------------------------------------------- reading and writing

Score_instrument sampleInstrument()
{
    // The values lie inside the schema's limits and code tables, since one outside would be left
    // out or make the write throw, and a comparison after a round trip would then prove little.
    // The accented name and the negative pitch also exercise the text form.
    Score_instrument in;
    in.m_track_ref = 1234;
    in.m_track_name = units(u"Violin \u00e9");
    in.m_track_abbr = units(u"Vln.");
    in.m_track_uuid = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    in.m_track_solo = true;
    in.m_track_gain = -4.5f;
    in.m_track_pan = 0.25f;
    in.m_track_panL = -1.0f;
    in.m_track_panR = 0.5f;
    in.m_mixer_group = units(u"Strings");
    in.m_audio_outputs = {2, 3};
    in.m_sends = {{200, -6.0f, false}, {203, -60.0f, true}};
    in.m_master_mute = true;
    in.m_playback_link = 5;
    in.m_instrument_id = 2809;
    in.m_drum_set = 3;
    in.m_gliss_style = 4;
    in.m_fixed_pitches = {Score_pitch(0, 0), Score_pitch(4, 1), Score_pitch(-3, -1)};
    in.m_midi_bus = 2;
    in.m_midi_channel = 10;
    in.m_midi_program = 41;
    in.m_midi_bank_msb = 1;
    in.m_midi_bank_lsb = 127;
    in.m_send_midi_program = true;
    in.m_soundfont_file = units(u"/sf/strings.sf2");
    in.m_soundfont_number = 7;
    in.m_plugin_id = 0x56737431;  // "Vst1"
    in.m_preset_ident = u"preset-1";
    in.m_sounding_direction = 3;
    in.m_sounding_pitch = 19;
    in.m_sounding_octave = 1;
    in.m_sounding_c_octave = 4;
    in.m_score_transposition = 2;
    in.m_chord_transposition = 2;
    in.m_show_transposition = 2;
    in.m_hide_in_mixer = true;
    // Has to follow the assignment of m_instrument_id. It turns 2809 into base id 2800, the value
    // that reading works out for itself; without the call the sample would carry a stale base id.
    in.updateBaseId();
    return in;
}

TEST(InstrumentPacket, ReadsBackWhatItWroteThroughTheTextForm)
{
    const Score_instrument written = sampleInstrument();
    Core_packet packet(PACKET_INSTRUMENT);
    written.writeProperties(packet);
    Score_instrument read;
    EXPECT_TRUE(read.readProperties(throughTextForm(packet)));
    EXPECT_EQ(read, written);
    // Reading derives the base id from the stored instrument id, so the caller need not call
    // updateBaseId afterwards.
    EXPECT_EQ(read.m_base_id, 2800u);
}

TEST(InstrumentPacket, DefaultInstrumentRoundTrips)
{
    // The default MIDI channel and program (0) lie outside the schema's
    // limits and are not stored.
    Score_instrument written;
    Core_packet packet(PACKET_INSTRUMENT);
    written.writeProperties(packet);
    EXPECT_FALSE(packet.hasProperty(PROP_MIDI_CHANNEL));
    EXPECT_FALSE(packet.hasProperty(PROP_MIDI_PROGRAM));
    // The new object already holds 0 for channel and program, so it matches although the packet
    // says nothing about them.
    Score_instrument read;
    read.readProperties(throughTextForm(packet));
    EXPECT_EQ(read, written);
}

TEST(InstrumentPacket, ZeroPluginIdSoundFontNumberAndShownStripRemoveTheirProperties)
{
    Core_packet packet(PACKET_INSTRUMENT);
    sampleInstrument().writeProperties(packet);
    // Makes sure there is something to remove. The second write goes to the same packet, where
    // zero or false has to be expressed by absence, or the earlier value would be read back.
    ASSERT_TRUE(packet.hasProperty(PROP_PLUGIN_ID));
    Score_instrument in = sampleInstrument();
    in.m_plugin_id = 0;
    in.m_soundfont_number = 0;
    in.m_hide_in_mixer = false;
    in.writeProperties(packet);
    EXPECT_FALSE(packet.hasProperty(PROP_PLUGIN_ID));
    EXPECT_FALSE(packet.hasProperty(PROP_SOUNDFONT_NUMBER));
    EXPECT_FALSE(packet.hasProperty(PROP_HIDE_IN_MIXER));
}

TEST(InstrumentPacket, ValuesOutsideTheSchemaLimitsKeepThePacketValue)
{
    Core_packet packet(PACKET_INSTRUMENT);
    Score_instrument in = sampleInstrument();
    in.writeProperties(packet);
    in.m_track_gain = 14.0f;  // the schema allows 15, but 14 is set directly here
    // Pan 2, channel 17 and octave 11 are passed over without an error, one property at a time, so
    // the packet keeps 0.25, 10 and 1 from the first write while the gain is still replaced.
    in.m_track_pan = 2.0f;
    in.m_midi_channel = 17;
    in.m_sounding_octave = 11;
    in.writeProperties(packet);
    Score_instrument read;
    read.readProperties(packet);
    EXPECT_EQ(read.m_track_gain, 14.0f);
    EXPECT_EQ(read.m_track_pan, 0.25f);
    EXPECT_EQ(read.m_midi_channel, 10);
    EXPECT_EQ(read.m_sounding_octave, 1);
}

TEST(InstrumentPacket, UnwrittenPropertiesStay)
{
    Core_packet packet(PACKET_INSTRUMENT);
    // The instrument has no member for this property. Writing changes only the properties it
    // handles, so other data in an existing packet survives.
    packet.setEnumCode(PROP_MIDI_HAIRPIN_COMMAND, 2);
    Score_instrument().writeProperties(packet);
    EXPECT_TRUE(packet.hasProperty(PROP_MIDI_HAIRPIN_COMMAND));
}

TEST(InstrumentPacket, AbsentPropertiesLeaveMembersButClearOutputsAndMasterMute)
{
    Score_instrument in = sampleInstrument();
    Core_packet packet(PACKET_INSTRUMENT);
    // The packet holds nothing but the instrument id. Most absent properties keep the member's old
    // value, but an absent output list means no outputs and an absent master mute means open, so
    // those two are reset. The id 2702 also brings a new base id, 2100.
    packet.setUInt32(PROP_INSTRUMENT_ID, 2702);
    in.m_sends.clear();
    in.readProperties(packet);
    EXPECT_EQ(in.m_track_ref, 1234u);
    EXPECT_EQ(in.m_track_name, units(u"Violin \u00e9"));
    EXPECT_EQ(in.m_plugin_id, 0x56737431u);
    EXPECT_TRUE(in.m_audio_outputs.empty());
    EXPECT_FALSE(in.m_master_mute);
    EXPECT_EQ(in.m_base_id, 2100u);
    EXPECT_TRUE(in.isPiano());
}

TEST(InstrumentPacket, EnumCodeOutsideItsTableIsAPacketErrorAndChangesNothing)
{
    Core_packet packet(PACKET_INSTRUMENT);
    sampleInstrument().writeProperties(packet);
    const Core_packet before = packet;
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs one common type.
    for (auto spoil :
         {+[](Score_instrument& in) { in.m_playback_link = 23; }, +[](Score_instrument& in) { in.m_gliss_style = 0; },
          +[](Score_instrument& in) { in.m_sounding_pitch = 22; },
          +[](Score_instrument& in) { in.m_show_transposition = 70000; }}) {
        // This starts as a default instrument while the packet holds the sample, so even one
        // property written before the throw would show in the comparison. The codes therefore have
        // to be checked ahead of the first write.
        Score_instrument in;
        spoil(in);
        EXPECT_THROW(in.writeProperties(packet), Core_packet_error);
        EXPECT_EQ(packet, before);
    }
}

TEST(InstrumentPacket, PacketOfAnotherTypeIsAPacketError)
{
    Core_packet notes(PACKET_PLUGIN_SETTING);
    Score_instrument in;
    // A wrong packet type is reported by an exception in both directions, not by a false return.
    EXPECT_THROW(in.readProperties(notes), Core_packet_error);
    EXPECT_THROW(in.writeProperties(notes), Core_packet_error);
    Core_packet channel(PACKET_CHANNEL);
    EXPECT_THROW(in.writeProperties(channel), Core_packet_error);  // "Track uuid" is not a channel's
}

TEST(InstrumentPacket, UuidOfAnotherLengthIsNotStored)
{
    Core_packet packet(PACKET_INSTRUMENT);
    Score_instrument in = sampleInstrument();
    in.writeProperties(packet);
    // A uuid has 16 bytes. One of three bytes is skipped without an error, so the packet keeps the
    // uuid from the first write.
    in.m_track_uuid = {1, 2, 3};
    in.writeProperties(packet);
    std::vector<std::uint8_t> uuid;
    ASSERT_EQ(packet.getUInt8Vector(PROP_TRACK_UUID, uuid), kPacketOk);
    EXPECT_EQ(uuid, sampleInstrument().m_track_uuid);
}

TEST(ChannelPacket, ReadsBackWhatItWroteThroughTheTextForm)
{
    Score_channel written;
    written.m_track_ref = 301;
    written.m_track_name = units(u"Synth");
    written.m_track_gain = -3.0f;
    written.m_sends = {{201, -10.0f, true}};
    written.m_channel_source = kChannelSourceRewire;
    written.m_source_inputs = {2, 3};
    written.m_source_ref = 12;
    // The member holds UTF-8 bytes while the packet stores UTF-16, so writing and reading convert
    // in opposite directions. The escape may run straight into the text because "s" is not a
    // hexadecimal digit.
    written.m_source_device = "B\xC3\xA4sse";  // UTF-8
    Core_packet packet(PACKET_CHANNEL);
    written.writeProperties(packet);

    ustring device;
    ASSERT_EQ(packet.getString(PROP_SOURCE_DEVICE, device), kPacketOk);
    EXPECT_EQ(device, u"B\u00e4sse");
    Score_channel read;
    EXPECT_TRUE(read.readProperties(throughTextForm(packet)));
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.sourceDeviceText(), units(u"B\u00e4sse"));
}

TEST(ChannelPacket, DefaultChannelRoundTripsAndReadingEmptiesTheInputs)
{
    const Score_channel written;
    EXPECT_EQ(written.m_audio_outputs, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(written.m_mixer_group, units(u"Bus"));
    Core_packet packet(PACKET_CHANNEL);
    written.writeProperties(packet);
    Score_channel read;
    // Inputs left from earlier use must not outlive a read: the written channel has none, so 4 and
    // 5 have to go.
    read.m_source_inputs = {4, 5};
    read.readProperties(throughTextForm(packet));
    EXPECT_EQ(read, written);
    EXPECT_TRUE(read.m_source_inputs.empty());
}

TEST(ChannelPacket, SourceOutsideItsTableIsAPacketError)
{
    Score_channel channel;
    channel.m_channel_source = 5;
    Core_packet packet(PACKET_CHANNEL);
    // The source code is checked before the shared track properties are written, so a failure does
    // not leave a half-filled packet.
    EXPECT_THROW(channel.writeProperties(packet), Core_packet_error);
    EXPECT_EQ(packet.size(), 0u);  // not even the track part was written
}

// ---------------------------------------------------------------- instruments

TEST(InstrumentBaseId, AliasesAndFamilies)
{
    struct Case {
        std::uint32_t id;
        std::uint32_t base;
    };
    // Several ids share one base id, and some cases sit on both sides of an edge: 669 gives 2690
    // but 670 stays, 2703 gives 2100 but 2704 stays, and 2833 gives 2830 but 2834 stays. Ids such
    // as 0 and 97 are their own base.
    const Case cases[] = {
        {98, 2100},   {201, 200},   {660, 2690},  {665, 2690},  {669, 2690},  {670, 670},   {2201, 2200},
        {2700, 2100}, {2703, 2100}, {2704, 2704}, {2705, 2704}, {2707, 2706}, {2710, 2100}, {2900, 2100},
        {2901, 2100}, {2809, 2800}, {2832, 2830}, {2833, 2830}, {2834, 2834}, {0, 0},       {97, 97},
    };
    for (const Case& c : cases) {
        Score_instrument in;
        in.m_instrument_id = c.id;
        in.updateBaseId();
        EXPECT_EQ(in.m_base_id, c.base) << c.id;
    }
}

TEST(InstrumentBaseId, LegacyIds)
{
    EXPECT_TRUE(isLegacyInstrumentId(100));
    // The range from 100 to 999 has a gap: 679 is legacy, 680 is not, and 999 is again.
    EXPECT_TRUE(isLegacyInstrumentId(679));
    EXPECT_FALSE(isLegacyInstrumentId(680));
    EXPECT_TRUE(isLegacyInstrumentId(999));
    EXPECT_FALSE(isLegacyInstrumentId(99));
    EXPECT_FALSE(isLegacyInstrumentId(1000));
}

TEST(InstrumentQueries, TestTheBaseIdAndTheLink)
{
    // The family queries look at the base id, so it is updated after the id is assigned.
    auto withId = [](std::uint32_t id) {
        Score_instrument in;
        in.m_instrument_id = id;
        in.updateBaseId();
        return in;
    };
    EXPECT_TRUE(withId(2702).isPiano());
    // Id 665 has base id 2690, so this query accepts more than 680 itself.
    EXPECT_TRUE(withId(665).baseIdIs680());
    EXPECT_TRUE(withId(2809).isFrettedFamily());
    EXPECT_TRUE(withId(850).isFrettedFamily());
    EXPECT_FALSE(withId(900).isFrettedFamily());
    EXPECT_TRUE(withId(2807).alternatesStrokes());
    EXPECT_TRUE(withId(97).isSilentInstrument());
    EXPECT_TRUE(withId(99).isMetronome());
    // Id 98 shares base id 2100 with the pianos, yet it skips the check and 2100 does not, so the
    // answer cannot rest on the base id alone.
    EXPECT_TRUE(withId(98).skipsSoundCheck());
    EXPECT_TRUE(withId(9999).skipsSoundCheck());
    EXPECT_FALSE(withId(2100).skipsSoundCheck());
    // The range queries also accept ids lying 2000 higher: 2550 passes for 500 to 599, while 2650
    // passes only for the range up to 699.
    EXPECT_TRUE(withId(2550).baseIdIn500To599());
    EXPECT_FALSE(withId(2650).baseIdIn500To599());
    EXPECT_TRUE(withId(2650).baseIdIn500To699());
    EXPECT_TRUE(withId(680).baseIdIn500To699());
    EXPECT_FALSE(withId(680).hasLegacyBaseId());
    EXPECT_TRUE(withId(2613).baseIdIs2607Or2613());
    EXPECT_TRUE(withId(2250).baseIdIn2200s());

    struct Link_case {
        std::int32_t link;
        bool sampler, vst, rewire, external;
    };
    // The links are tested at the ends of their ranges and just outside: 2 and 3 use the sampler,
    // 5 to 14 a VST, 17 ReWire and 18 to 21 external MIDI, while 1, 4, 15 and 22 use none of
    // these.
    const Link_case links[] = {
        {1, false, false, false, false},  {2, true, false, false, false},   {3, true, false, false, false},
        {4, false, false, false, false},  {5, false, true, false, false},   {14, false, true, false, false},
        {15, false, false, false, false}, {17, false, false, true, false},  {18, false, false, false, true},
        {21, false, false, false, true},  {22, false, false, false, false},
    };
    for (const Link_case& c : links) {
        Score_instrument in;
        in.setPlaybackLink(c.link);
        EXPECT_EQ(in.usesSampler(), c.sampler) << c.link;
        EXPECT_EQ(in.usesVstLink(), c.vst) << c.link;
        EXPECT_EQ(in.usesRewireMidi(), c.rewire) << c.link;
        EXPECT_EQ(in.usesExternalMidi(), c.external) << c.link;
    }
}

TEST(InstrumentLabels, FallBackToTheReference)
{
    Score_instrument in;
    in.m_track_ref = 12;
    // Without a name the three labels part ways: one spells out the reference, one stays empty and
    // the short one gives the bare number. The short label tries the abbreviation first, then the
    // name, then the reference.
    EXPECT_EQ(in.labelWithRef(), u"Ref. 12");
    EXPECT_EQ(in.label(), u"");
    EXPECT_EQ(in.shortLabel(), u"12");
    in.m_track_name = units(u"Oboe");
    EXPECT_EQ(in.labelWithRef(), u"Oboe");
    EXPECT_EQ(in.label(), u"Oboe");
    EXPECT_EQ(in.shortLabel(), u"Oboe");
    in.m_track_abbr = units(u"Ob.");
    EXPECT_EQ(in.shortLabel(), u"Ob.");
    EXPECT_EQ(in.nameText(false), u"Oboe");
    EXPECT_EQ(in.nameText(true), u"Ob.");
    in.setScoreText(units(u"Cor anglais"));
    EXPECT_EQ(in.nameText(true), u"Cor anglais");
}

TEST(InstrumentLabels, UuidText)
{
    Score_instrument in = sampleInstrument();
    EXPECT_EQ(in.uuidText(), u"12345678-9abc-def0-0123-456789abcdef");
    EXPECT_EQ(in.uuidTextBraced(), u"{12345678-9abc-def0-0123-456789abcdef}");
    // With 15 bytes there is no valid uuid to show. The braced form is then empty as well, not a
    // pair of empty braces.
    in.m_track_uuid.pop_back();
    EXPECT_EQ(in.uuidText(), u"");
    EXPECT_EQ(in.uuidTextBraced(), u"");
}

TEST(InstrumentLabels, SourceLabelByLink)
{
    struct Case {
        std::int32_t link;
        std::uint32_t pluginId;
        const char16_t* label;
    };
    // The text in brackets depends on the link. Links 2 and 3 show the instrument id, VST links
    // the plugin id's bytes as characters, high byte first, and ReWire shows bus and channel as
    // 3:5. External MIDI turns the link into a letter, 18 into A and 21 into D. A zero plugin id
    // or a link without a source gives a question mark.
    const Case cases[] = {
        {2, 0, u"Horn (2100, ref. 40)"},
        {3, 0, u"Horn (2100, ref. 40)"},
        {5, 0x56007374, u"Horn (Vst, ref. 40)"},  // zero bytes are skipped
        {9, 0, u"Horn (?, ref. 40)"},
        {17, 0, u"Horn (ReWire 3:5, ref. 40)"},
        {18, 0, u"Horn (MIDI A 5, ref. 40)"},
        {21, 0, u"Horn (MIDI D 5, ref. 40)"},
        {15, 0, u"Horn (?, ref. 40)"},
    };
    for (const Case& c : cases) {
        Score_instrument in;
        in.m_track_name = units(u"Horn");
        in.m_track_ref = 40;
        in.m_instrument_id = 2100;
        in.m_midi_bus = 3;
        in.m_midi_channel = 5;
        in.m_plugin_id = c.pluginId;
        in.setPlaybackLink(c.link);
        EXPECT_EQ(in.sourceLabel(), c.label) << c.link;
    }
    Score_instrument unnamed;
    EXPECT_EQ(unnamed.sourceLabel(), u"[ ] (?, ref. 0)");
}

TEST(InstrumentMadeUp, MetronomeLegacyPianoAndPlaceholder)
{
    Score_instrument in;
    in.makeMetronome();
    EXPECT_EQ(in.m_playback_link, 3);
    EXPECT_EQ(in.m_track_ref, 9999u);
    EXPECT_TRUE(in.isMetronome());
    EXPECT_EQ(in.shortLabel(), u"Met.");
    // The same object is used again, so each of these calls has to replace the abbreviation too;
    // shortLabel prefers it and would otherwise still say "Met.".
    in.makeLegacyPiano();
    EXPECT_EQ(in.m_playback_link, 2);
    EXPECT_EQ(in.m_base_id, 100u);
    EXPECT_EQ(in.labelWithRef(), u"Legacy Piano");
    EXPECT_EQ(in.shortLabel(), u"Leg Pi");
    in.makePlaceholder(18, 2702);
    EXPECT_EQ(in.m_playback_link, 18);
    EXPECT_TRUE(in.isPiano());
    EXPECT_EQ(in.labelWithRef(), u"Instrument");
    EXPECT_EQ(in.shortLabel(), u"Instr.");
}

TEST(InstrumentFixedPitches, FirstOrZero)
{
    Score_instrument in;
    EXPECT_FALSE(in.hasFixedPitches());
    // An empty list gives a default pitch instead of reading past the end. Callers need
    // hasFixedPitches to tell that from a stored pitch of the same value.
    EXPECT_EQ(in.firstFixedPitch(), Score_pitch());
    in.m_fixed_pitches = {Score_pitch(3, 1), Score_pitch(5, 0)};
    EXPECT_TRUE(in.hasFixedPitches());
    EXPECT_EQ(in.firstFixedPitch(), Score_pitch(3, 1));
}

// ---------------------------------------------------------------- channels

TEST(ChannelSource, BusAndInputs)
{
    Score_channel channel;
    channel.m_track_ref = 205;
    // Either sign is enough to make a bus: a bus reference such as 205, or the bus source on a
    // channel whose reference, like 100, is not one.
    EXPECT_TRUE(channel.isBus());
    channel.m_track_ref = 100;
    EXPECT_FALSE(channel.isBus());
    channel.m_channel_source = kChannelSourceBus;
    EXPECT_TRUE(channel.isBus());
    EXPECT_FALSE(channel.hasExternalSource());

    channel.m_channel_source = kChannelSourcePlugin;
    channel.m_source_ref = 12;
    EXPECT_TRUE(channel.hasExternalSource());
    // A matching reference is not enough; the channel must also have inputs, since without them it
    // takes no sound from the plugin.
    EXPECT_FALSE(channel.takesPluginInput(12));  // no inputs yet
    channel.m_source_inputs = {4};
    EXPECT_TRUE(channel.takesPluginInput(12));
    EXPECT_FALSE(channel.takesPluginInput(13));
    EXPECT_TRUE(channel.isMonoSource());
    EXPECT_EQ(channel.sourceInput(0), 4u);
    // An index past the end gives 0, which is also a real input number, so callers have to check
    // the number of inputs first.
    EXPECT_EQ(channel.sourceInput(1), 0u);

    channel.m_channel_source = kChannelSourceRewire;
    channel.m_source_device = "Bass Station";
    channel.m_source_inputs = {2, 3};
    EXPECT_TRUE(channel.isStereoSource());
    EXPECT_TRUE(channel.takesRewireInput("Bass Station"));
    EXPECT_FALSE(channel.takesRewireInput("bass station"));
    // The source reference is still 12 from the plugin part above, but the source kind is tested
    // too, so the leftover value does not match.
    EXPECT_FALSE(channel.takesPluginInput(12));

    Score_channel other;
    channel.copySourceTo(other);
    EXPECT_EQ(other.m_channel_source, kChannelSourceRewire);
    EXPECT_EQ(other.m_source_inputs, channel.m_source_inputs);
    EXPECT_EQ(other.m_source_device, "Bass Station");
    EXPECT_EQ(other.m_source_ref, 12u);
}

// Inputs beyond the device's input channels fall back to the first pair.
TEST(ChannelSource, DropSourceInputsFromTheBound)
{
    struct Case {
        std::vector<std::uint32_t> inputs;
        std::uint32_t bound;
        std::vector<std::uint32_t> expected;
    };
    // Parity picks the replacement, as with outputs: with bound 2, input 2 becomes 0 and 1 stays,
    // and with bound 4 a single 5 becomes 1. Inputs 6 and 7 lie below 8 and stay.
    const Case cases[] = {
        {{2, 3}, 2, {0, 1}}, {{1, 2}, 2, {1, 0}}, {{0, 1}, 2, {0, 1}}, {{5}, 4, {1}}, {{6, 7}, 8, {6, 7}},
    };
    for (const Case& c : cases) {
        Score_channel channel;
        channel.m_source_inputs = c.inputs;
        channel.dropSourceInputsFrom(c.bound);
        EXPECT_EQ(channel.m_source_inputs, c.expected) << c.bound;
    }
}

TEST(ChannelSource, InvalidDeviceNameDecodesToNothing)
{
    Score_channel channel;
    // This byte opens a two-byte UTF-8 sequence that never ends, so decoding fails and the text is
    // empty, without an exception.
    channel.m_source_device = "\xC3";
    EXPECT_TRUE(channel.sourceDeviceText().empty());
}

// Stands in for the document that nameFromSource asks for track names. A missing track returns
// false and leaves the name alone, while a track with an empty name returns true, and the naming
// treats the two differently.
class Fake_document : public Score_track_names {
public:
    std::map<std::uint32_t, ustring> m_names;

    bool findTrackName(std::uint32_t track_ref, unit_vector& name) const override
    {
        const auto found = m_names.find(track_ref);
        if (found == m_names.end())
            return false;
        name.assign(found->second.begin(), found->second.end());
        return true;
    }
};

TEST(ChannelNaming, NamesFromSources)
{
    Fake_document document;
    document.m_names = {{12, u"Strings Pad"}, {13, u"Bass Organ 2"}, {14, u""}, {15, u"A1b"}};
    struct Case {
        std::int32_t source;
        std::uint32_t sourceRef;
        const char* device;
        std::vector<std::uint32_t> inputs;
        const char16_t* name;
    };
    // Up to six characters of the source's name are kept, without digits and without vowels unless
    // they come first or follow a space. "Strings Pad" gives "Strngs", and "Bass Station" gives
    // "Bss St". The inputs follow, counted from 1, so 2 and 3 appear as 3-4 and a single 4 as 5. A
    // track found with an empty name adds nothing before the numbers, unlike a missing one.
    const Case cases[] = {
        {kChannelSourcePlugin, 12, "", {0, 1}, u"Strngs 1-2"},
        {kChannelSourcePlugin, 12, "", {2, 3}, u"Strngs 3-4"},
        {kChannelSourceRewire, 0, "Bass Station", {2, 3}, u"Bss St 3-4"},
        {kChannelSourcePlugin, 99, "", {0, 1}, u"Unknwn 1-2"},  // no such track: "Unknown VSTi"
        {kChannelSourcePlugin, 13, "", {0, 1}, u"Bss Or 1-2"},  // a vowel after a space stays
        {kChannelSourcePlugin, 14, "", {0, 1}, u" 1-2"},
        {kChannelSourcePlugin, 15, "", {0, 1}, u"Ab 1-2"},  // the first character is always taken
        {kChannelSourceRewire, 0, "ReWire 1", {4}, u"RWr 5"},
    };
    for (const Case& c : cases) {
        Score_channel channel;
        channel.m_channel_source = c.source;
        channel.m_source_ref = c.sourceRef;
        channel.m_source_device = c.device;
        channel.m_source_inputs = c.inputs;
        channel.nameFromSource(document);
        // The position in the table identifies a failing case, since several cases share a source
        // reference.
        EXPECT_EQ(channel.m_track_name, units(c.name)) << (&c - cases);
        EXPECT_EQ(channel.m_track_abbr, units(c.name)) << (&c - cases);
    }
}

TEST(ChannelNaming, OtherSourcesKeepTheirNames)
{
    Fake_document document;
    Score_channel channel;
    channel.m_track_name = units(u"Bus A");
    channel.m_channel_source = kChannelSourceBus;
    // The document knows no tracks, so a lookup here would show up as a name made from "Unknown
    // VSTi".
    channel.nameFromSource(document);
    EXPECT_EQ(channel.m_track_name, units(u"Bus A"));
    EXPECT_TRUE(channel.m_track_abbr.empty());
}

}  // namespace
