/*
 * Checks the links that lead out of the program: one to a MIDI sequencer port, chosen by its
 * configured name, and one to a Rewire connection. The device tests put a fake sequencer behind
 * the link, open it with settings and look at the fake's state, its sent bytes and the log. The
 * Rewire tests call sendShortMessage directly and compare the bytes that reach a fake port. One
 * test uses the system's own sequencer and is skipped where there is none.
 */
#include "playback/destination/ply_midi_link_win.h"
#include "playback/destination/ply_rewire_midi_link.h"

#include "log_capture.h"
#include "midi_link_fixture.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/platform/midi/midi_fake.h"

#include <gtest/gtest.h>

namespace {

using platform::FakeMidiSequencer;
using platform::MidiPortInfo;

MidiPortInfo outputPort(int client, const std::string& name)
{
    MidiPortInfo port;
    port.address = {client, 0};
    port.name = name;
    port.isDestination = true;
    return port;
}

// An input differs from an output in its two direction flags alone, so a test can show that the
// flags decide and not the name or address.
MidiPortInfo inputPort(int client, const std::string& name)
{
    MidiPortInfo port = outputPort(client, name);
    port.isDestination = false;
    port.isSource = true;
    return port;
}

// The link owns the fake sequencer, and the raw pointer is kept so that tests can still reach it.
// It is valid as long as the link lives.
struct Device_link {
    explicit Device_link(std::int32_t kind = kLinkTypeMidiA)
    {
        auto owned = std::make_unique<FakeMidiSequencer>();
        // The pointer must be taken before the move, which leaves owned empty.
        fake = owned.get();
        link = std::make_unique<Ply_midi_link_win>(kind, std::move(owned));
    }
    FakeMidiSequencer* fake = nullptr;
    std::unique_ptr<Ply_midi_link_win> link;
};

TEST(MidiOutputDevice, FindsPortsByExactName)
{
    FakeMidiSequencer fake;
    fake.addPort(inputPort(20, "Keys"));
    fake.addPort(outputPort(21, "Synth"));
    fake.addPort(outputPort(22, "Default "));
    fake.addPort(outputPort(23, "Synth"));
    struct Case {
        std::u16string name;
        int id;
    };
    // Ids count the output ports alone, so "Keys" is skipped and the first "Synth" gets 0; the
    // second "Synth" is not reached. "Default" without the trailing space means the mapper, with
    // the space it is the port with id 1. Case matters too: "synth" is not found.
    for (const Case& c : {Case{u"Synth", 0}, Case{u"Default", kMidiDeviceMapper}, Case{u"Default ", 1},
                          Case{u"synth", kMidiDeviceNone}, Case{u"Keys", kMidiDeviceNone}, Case{u"", kMidiDeviceNone}})
        EXPECT_EQ(findMidiOutputDevice(fake, ustring(c.name)), c.id) << toUtf8(c.name);
}

TEST(MidiOutputDevice, NoDevicesIsLoggedAndTheLinkStillOpensItsOwnPort)
{
    Device_link device;
    device.fake->addPort(inputPort(20, "Keys"));
    Log_capture log;
    PlaybackSettings settings;
    settings.midiOutputs[0] = u"Synth";
    // The one port present is an input, so the configured name cannot be found. Opening still
    // succeeds, with the link's own port open and no destination set.
    EXPECT_TRUE(device.link->open(settings));
    EXPECT_TRUE(log.has("No MIDI devices are available."));
    EXPECT_TRUE(device.fake->isOpen());
    EXPECT_EQ(device.fake->clientName(), "Scrivo MIDI A");
    EXPECT_FALSE(device.fake->destination().valid());
}

TEST(MidiOutputDevice, OpensTheConfiguredPortOfItsKind)
{
    Device_link device(kLinkTypeMidiA + 2);
    device.fake->addPort(outputPort(21, "Synth"));
    device.fake->addPort(outputPort(22, "Drums"));
    PlaybackSettings settings;
    // The kind picks the entry: kLinkTypeMidiA + 2 reads index 2, "Drums", and ends its client
    // name in C. The name at index 0 belongs to another kind and must not be used.
    settings.midiOutputs = {u"Synth", u"", u"Drums", u""};
    ASSERT_TRUE(device.link->open(settings));
    EXPECT_EQ(device.fake->clientName(), "Scrivo MIDI C");
    EXPECT_EQ(device.fake->destination(), (platform::MidiAddress{22, 0}));
    EXPECT_EQ(device.link->linkType(), 20);
    EXPECT_EQ(device.link->sampleRate(), settings.sampleRate);
}

TEST(MidiOutputDevice, RefusedOpenIsLoggedWithTheSequencersText)
{
    Device_link device;
    device.fake->failNextOpen("no sequencer here");
    Log_capture log;
    EXPECT_FALSE(device.link->open(PlaybackSettings{}));
    EXPECT_TRUE(log.has("Error returned from midiOutOpen (no sequencer here)"));
    // After the failed open the link is still usable as an object, but a send reports false.
    EXPECT_FALSE(device.link->sendShortMessage(0, 0, noteOnOf(0, 60, 1)));
}

TEST(MidiOutputDevice, KindOutsideTheDevicesDoesNotOpen)
{
    // The export kind lies outside the device kinds, and the link refuses it before it opens the
    // sequencer.
    Device_link device(kLinkTypeMidiExport);
    EXPECT_FALSE(device.link->open(PlaybackSettings{}));
    EXPECT_FALSE(device.fake->isOpen());
}

TEST(MidiOutputDevice, ClosingANeverOpenedLinkLogsOnlyTheStart)
{
    Device_link device;
    Log_capture log;
    // close() logs its start on any link, but the closing line appears only when there was
    // something open. It may therefore be called before open().
    device.link->close();
    EXPECT_EQ(log.count("MIDI: closing output link"), 1u);
    EXPECT_FALSE(log.has("MIDI: closed output link"));

    ASSERT_TRUE(device.link->open(PlaybackSettings{}));
    device.link->close();
    EXPECT_TRUE(log.has("MIDI: closed output link"));
    EXPECT_FALSE(device.fake->isOpen());
}

TEST(MidiOutputDevice, ListsOutputPortsInOrder)
{
    FakeMidiSequencer fake;
    fake.addPort(outputPort(21, "Synth"));
    fake.addPort(inputPort(20, "Keys"));
    fake.addPort(outputPort(22, "Drums"));
    // The function appends: the entry already in the list stays first, the outputs follow in port
    // order and the input is left out.
    std::vector<Ply_device_entry> list = {{u"kept", u"", 0}};
    listMidiOutputDevices(fake, list);
    EXPECT_EQ(list, (std::vector<Ply_device_entry>{{u"kept", u"", 0}, {u"Synth", u"", 0}, {u"Drums", u"", 0}}));
}

TEST(MidiOutputDevice, NotesReachTheSequencerAsBytes)
{
    Device_link device;
    device.fake->addPort(outputPort(21, "Synth"));
    PlaybackSettings settings;
    settings.midiOutputs[0] = u"Synth";
    ASSERT_TRUE(device.link->open(settings));
    Score_instrument track;
    track.m_track_ref = kTestTrack;
    track.m_midi_channel = 2;
    // The track must be known to the link before the note is played, or playEvent refuses the
    // note.
    device.link->setChannel(kTestDocument, track);
    device.link->setDocument(kTestDocument);
    Ply_play_event event;
    event.document_id = kTestDocument;
    event.track_ref = kTestTrack;
    ASSERT_TRUE(device.link->playEvent(event));
    device.link->stopEvent(event);
    Null_mixer mixer;
    device.link->renderBatch(mixer, 64);
    const std::uint8_t key = event.pitch.midiKey();
    // Track channel 2 is index 1, so the status byte is 0x90 + 1 = 0x91. The stop goes out as the
    // same note-on with velocity 0.
    EXPECT_EQ(device.fake->sent(), (std::vector<std::vector<std::uint8_t>>{{0x91, key, 80}, {0x91, key, 0}}));
}

TEST(MidiOutputDevice, OpensOnTheSystemSequencer)
{
    if (!platform::hasSystemSequencer())
        GTEST_SKIP() << "No MIDI sequencer here (/dev/snd/seq is missing or closed to us)";
    // No sequencer is passed in, so this link has to work with the system's own. "Default" is used
    // because it does not depend on which ports the machine has.
    Ply_midi_link_win link(kLinkTypeMidiA + 3, nullptr);
    PlaybackSettings settings;
    settings.midiOutputs[3] = u"Default";
    ASSERT_TRUE(link.open(settings));
    EXPECT_TRUE(link.isOutputOpen());
    EXPECT_TRUE(link.sendShortMessage(0, 0, controlOf(0, 123, 0)));
    link.close();
    EXPECT_FALSE(link.isOutputOpen());
}

struct RewireLink : ::testing::Test {
    RewireLink()
    {
        link.setCommPort(&port);
        link.setDocument(kTestDocument);
        setBus(0);
    }
    void setBus(std::uint32_t bus)
    {
        Score_instrument track;
        track.m_track_ref = kTestTrack;
        track.m_midi_bus = bus;
        link.setChannel(kTestDocument, track);
    }
    bool send(const Ply_midi_message& message, std::uint32_t track = kTestTrack)
    {
        // The reader is held across the send and released after the result has been computed.
        Ply_link::Channel_reader reader(link);
        return link.sendShortMessage(kTestDocument, track, message);
    }

    Fake_rewire_comm_port port;
    Ply_rewire_midi_link link;
};

TEST_F(RewireLink, MessageBecomesTheTwentyEightByteEvent)
{
    setBus(3);
    ASSERT_TRUE(send({0x90, 9, 0x3C, 0x64, 0}));
    ASSERT_EQ(port.sent().size(), 1u);
    const Fake_rewire_comm_port::Message& message = port.sent()[0];
    EXPECT_EQ(message.pipe, kRewirePipeToDevice);
    ASSERT_EQ(message.size, 28u);
    // The values passed in come back at fixed offsets: bus 3 as index 2 at byte 16, channel index
    // 9 at byte 18, the status at 20 and the data bytes at 22 and 24.
    const std::array<std::uint8_t, 28> expected = {5, 0, 0, 0, 10, 0, 0,    0, 0,    0, 0,    0, 0, 0,
                                                   0, 0, 2, 0, 9,  0, 0x90, 0, 0x3C, 0, 0x64, 0, 0, 0};
    EXPECT_EQ(message.bytes, expected);
}

TEST_F(RewireLink, BusZeroOrAboveTwoHundredFiftyFiveGoesToBusZero)
{
    struct Case {
        std::uint32_t bus;
        std::uint8_t index;
    };
    // Buses 1 to 255 become an index one lower, so 255 gives 254. Zero and anything above 255 go
    // to index 0, and byte 17 stays 0 throughout.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{255, 254}, Case{256, 0}, Case{70000, 0}}) {
        setBus(c.bus);
        ASSERT_TRUE(send({0xB0, 0, 7, 1, 0}));
        EXPECT_EQ(port.sent().back().bytes[16], c.index) << c.bus;
        EXPECT_EQ(port.sent().back().bytes[17], 0) << c.bus;
    }
}

TEST_F(RewireLink, NothingLeavesWithoutAConnectionOrForAnUnknownTrack)
{
    // One cause is tested at a time: first an unknown track on a working port, then a port that is
    // not connected, then no port at all. The state is set back to connected before the last send,
    // so that the missing port is the sole reason for its failure.
    EXPECT_FALSE(send({0x90, 0, 60, 1, 0}, 4));
    port.setState(0);
    EXPECT_FALSE(send({0x90, 0, 60, 1, 0}));
    link.setCommPort(nullptr);
    port.setState(kRewireConnected);
    EXPECT_FALSE(send({0x90, 0, 60, 1, 0}));
    EXPECT_TRUE(port.sent().empty());
    EXPECT_EQ(link.linkType(), 17);
    const std::uint8_t sysex[] = {0xF0, 0xF7};
    // A long message is reported as sent although nothing reaches the port, so the result does not
    // show delivery.
    EXPECT_TRUE(link.sendLongMessage(sysex, sizeof sysex));
    EXPECT_TRUE(port.sent().empty());
}

}  // namespace
