/*
 * Feeds raw MIDI bytes through a fake sequencer into Ply_midi_in_win and checks the two ways they
 * take from there. One way is the queue, read with popInput and peekInput; the other is the echo,
 * which reaches the registered dispatcher as started pitches, stopped pitches or link commands.
 * Recording_control and Recording_signals stand in for the dispatcher and the application's events
 * and keep what they receive. A test has to open a source before its bytes count, while echo,
 * instrument and document settings may be made before or after that. The last test uses the
 * system's sequencer and is skipped where there is none.
 */
#include "playback/destination/ply_midi_in.h"

#include "log_capture.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "quiet_control.h"
#include "score_tools/score_channel.h"
#include "tests/platform/midi/midi_sequencer_test_access.h"
#include "tests/support/platform/midi/midi_fake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::FakeMidiSequencer;
using platform::MidiAddress;
using platform::MidiPortInfo;

// The dispatcher as the input sees it: records the pitch and link requests.
class Recording_control final : public Quiet_control {
public:
    std::vector<Ply_play_event> started;
    std::vector<std::int32_t> stopped;
    std::vector<Ply_timed_message> commands;
    // When false, startPitch returns 0 and records nothing, as if there were nowhere to play.
    bool has_links = true;

    std::int32_t startPitch(const Ply_play_event& event) override
    {
        if (!has_links)
            return 0;
        started.push_back(event);
        // Ids are the position in the list counted from 1, so 0 stays free to mean that nothing
        // started. Clearing the list makes the next id 1 again.
        return static_cast<std::int32_t>(started.size());
    }
    void stopPitch(std::int32_t id) override { stopped.push_back(id); }
    void sendLinkCommand(const Ply_timed_message& message) override { commands.push_back(message); }
};

class Recording_signals final : public Ply_app_signals {
public:
    std::vector<std::int32_t> events;
    void setEvent(std::int32_t index) override { events.push_back(index); }
    void postThreadMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    void postWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    std::int32_t screenSaverState() override { return 0; }
    void setScreenSaverState(std::int32_t) override {}
};

// Client and port number. The guitar controller has two ports on one client, one to read from and
// one to write to.
const MidiAddress kKeys{20, 0};
const MidiAddress kOtherKeys{21, 0};
const MidiAddress kGuitarIn{22, 0};
const MidiAddress kGuitarOut{22, 1};
const MidiAddress kSynth{23, 0};

MidiPortInfo source(MidiAddress address, const char* name)
{
    // The last two flags tell whether the port can be read from and whether it can be written to.
    return {address, name, "client", true, false};
}

MidiPortInfo destination(MidiAddress address, const char* name)
{
    return {address, name, "client", false, true};
}

// Three sources and two destinations. The guitar's two ports share a name, so they can be told
// apart only by direction.
void addPorts(FakeMidiSequencer& sequencer)
{
    sequencer.addPort(source(kKeys, "Keys"));
    sequencer.addPort(source(kOtherKeys, "Keys 2"));
    sequencer.addPort(source(kGuitarIn, "Fishman TriplePlay"));
    sequencer.addPort(destination(kGuitarOut, "Fishman TriplePlay"));
    sequencer.addPort(destination(kSynth, "Synth"));
}

class MidiInTest : public ::testing::Test {
protected:
    // The default lets the test framework build the fixture without arguments, while a derived
    // fixture can pass a smaller queue.
    explicit MidiInTest(std::size_t capacity = kMidiInQueueCapacity)
    {
        auto in = std::make_unique<FakeMidiSequencer>();
        auto setup = std::make_unique<FakeMidiSequencer>();
        addPorts(*in);
        addPorts(*setup);
        // The input takes ownership of both fakes just below, so these plain pointers are taken
        // first and are valid only as long as midi lives.
        input = in.get();
        setup_seq = setup.get();
        midi = std::make_unique<Ply_midi_in_win>(std::move(in), std::move(setup), capacity);
        registerDispatcher(&control);
        registerAppSignals(&signals);
    }
    ~MidiInTest() override
    {
        // The input goes while the dispatcher and signals it calls are still registered; only then
        // are the two pointers withdrawn.
        midi.reset();
        registerDispatcher(nullptr);
        registerAppSignals(nullptr);
    }

    void openKeys()
    {
        ASSERT_TRUE(midi->openDevices(u"Keys"));
        // openDevices also returns true when no port has the name, so the count is what proves
        // that a source is open.
        ASSERT_EQ(midi->openDeviceCount(), 1);
    }
    void play(std::initializer_list<std::uint8_t> bytes) { input->play(kKeys, bytes); }
    std::vector<Ply_midi_in_record> drain()
    {
        // Empties the queue, oldest record first, so a later call sees only what was played in
        // between.
        std::vector<Ply_midi_in_record> out;
        Ply_midi_in_record record;
        while (midi->popInput(record))
            out.push_back(record);
        return out;
    }

    Recording_control control;
    Recording_signals signals;
    FakeMidiSequencer* input = nullptr;
    FakeMidiSequencer* setup_seq = nullptr;
    std::unique_ptr<Ply_midi_in_win> midi;
};

// The status is given without its channel: the bytes 0x93, 60, 100 are expected as status 0x90 on
// channel 3.
Ply_midi_message msg(std::uint32_t status, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2)
{
    Ply_midi_message m;
    m.status = status;
    m.channel = channel;
    m.data1 = data1;
    m.data2 = data2;
    return m;
}

TEST_F(MidiInTest, ChannelMessagesAreQueuedWithDataBytesLimitedTo127)
{
    struct Case {
        std::initializer_list<std::uint8_t> bytes;
        Ply_midi_message expected;
    };
    // Data bytes above 127 are limited, not masked: 0x80 becomes 127, where dropping the top bit
    // would give 0. A program change has one data byte, so its second reads 0.
    const Case cases[] = {
        {{0x93, 60, 100}, msg(0x90, 3, 60, 100)},      {{0x90, 0x80, 0x80}, msg(0x90, 0, 127, 127)},
        {{0x8F, 0xFF, 0x7F}, msg(0x80, 15, 127, 127)}, {{0xB0, 7, 0x81}, msg(0xB0, 0, 7, 127)},
        {{0xC5, 0x90}, msg(0xC0, 5, 127, 0)},          {{0xE1, 0, 64}, msg(0xE0, 1, 0, 64)},
    };
    openKeys();
    for (const Case& c : cases) {
        input->play(kKeys, c.bytes);
        Ply_midi_in_record record;
        ASSERT_TRUE(midi->popInput(record));
        EXPECT_EQ(record.message, c.expected) << "status " << c.expected.status;
        EXPECT_EQ(record.message.spare, 0);
        // One message gives exactly one record.
        EXPECT_FALSE(midi->popInput(record));
    }
}

TEST_F(MidiInTest, SystemMessagesAreNeitherQueuedEchoedLoggedNorSignalled)
{
    openKeys();
    midi->setEcho(true);
    play({0x90, 60, 100});  // an echo sounds, so a stray note off would show
    // The note's own record, start and event are cleared away, so whatever turns up below comes
    // from the system messages.
    drain();
    control.started.clear();
    signals.events.clear();
    Log_capture log;
    // Active sensing, clock, start, song position, time code quarter frame and tune request, thus
    // with no, one and two data bytes.
    const std::initializer_list<std::uint8_t> system[] = {{0xFE}, {0xF8}, {0xFA}, {0xF2, 1, 2}, {0xF1, 9}, {0xF6}};
    for (const auto& bytes : system)
        play(bytes);
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(control.started.empty());
    EXPECT_TRUE(control.stopped.empty());
    EXPECT_TRUE(control.commands.empty());
    EXPECT_TRUE(signals.events.empty());
    EXPECT_FALSE(log.has("MIDI input:"));
}

TEST_F(MidiInTest, EachChannelMessageRaisesTheInputEventAndLogsItsLabel)
{
    openKeys();
    Log_capture log;
    play({0x90, 60, 0});
    // Channel pressure has a single data byte, and the missing second one is logged as 0.
    play({0xD2, 33});
    EXPECT_EQ(signals.events, (std::vector<std::int32_t>{kAppEventMidiInput, kAppEventMidiInput}));
    EXPECT_TRUE(log.has("MIDI input: note nff, 60, 0"));
    EXPECT_TRUE(log.has("MIDI input: channel pressure, 33, 0"));
}

TEST_F(MidiInTest, EventsFromAnotherSourceAreDropped)
{
    openKeys();
    input->play(kOtherKeys, {0x90, 61, 90});
    input->play(kSynth, {0x90, 62, 90});
    play({0x90, 60, 90});
    const std::vector<Ply_midi_in_record> records = drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message.data1, 60);
    // Both foreign events were counted as refused, which shows that they arrived and were turned
    // away.
    EXPECT_GE(platform::MidiSequencer_test_access::refusedCount(*input), 2u);
}

TEST_F(MidiInTest, OpensOnlyTheSourceOfExactlyTheConfiguredName)
{
    struct Case {
        const char16_t* name;
        bool opens;
    };
    // The comparison is exact in case, length and spaces. Synth exists but only as a destination,
    // so it does not open either.
    const Case cases[] = {
        {u"Keys", true}, {u"keys", false}, {u"Key", false}, {u"Keys ", false}, {u"", false}, {u"Synth", false},
    };
    for (const Case& c : cases) {
        // Each case starts with no open source, or the port opened by the first case would still
        // be connected in the second.
        midi->closeDevices();
        EXPECT_TRUE(midi->openDevices(c.name));
        EXPECT_EQ(midi->openDeviceCount(), c.opens ? 1 : 0) << toUtf8(ustring(c.name));
        EXPECT_EQ(midi->deviceCount(), 3);  // the three sources
        EXPECT_EQ(input->connectedSource() == kKeys, c.opens);
    }
}

TEST_F(MidiInTest, ClosingWithNoOpenDeviceLogsNothingAndClosingKeepsTheQueue)
{
    {
        Log_capture log;
        midi->closeDevices();
        EXPECT_TRUE(log.lines().empty());
    }
    openKeys();
    play({0x90, 60, 90});
    // Echo goes on only after key 60 was played, so the first started pitch, id 1, belongs to key
    // 64.
    midi->setEcho(true);
    play({0x90, 64, 90});
    Log_capture log;
    midi->closeDevices();
    EXPECT_TRUE(log.has("MIDI input devices closing"));
    EXPECT_TRUE(log.has("MIDI input devices closed"));
    EXPECT_EQ(midi->openDeviceCount(), 0);
    EXPECT_FALSE(input->connectedSource().valid());
    EXPECT_EQ(drain().size(), 2u);

    // The echo table survives too: after reopening, the note off still ends it.
    openKeys();
    play({0x80, 64, 0});
    // The echo setting, like the table, outlasts the closing.
    EXPECT_EQ(control.stopped, (std::vector<std::int32_t>{1}));
}

TEST_F(MidiInTest, PeekLeavesTheRecordAndAnEmptyPopLeavesTheOutputAlone)
{
    openKeys();
    Ply_midi_in_record kept;
    // Values that no default record has, so a failed pop or peek that wrote to its output would
    // show.
    kept.time = 77;
    kept.message = msg(0xB0, 1, 2, 3);
    Ply_midi_in_record out = kept;
    EXPECT_FALSE(midi->popInput(out));
    EXPECT_FALSE(midi->peekInput(out));
    EXPECT_EQ(out, kept);

    play({0x91, 50, 60});
    Ply_midi_in_record first;
    Ply_midi_in_record second;
    ASSERT_TRUE(midi->peekInput(first));
    ASSERT_TRUE(midi->popInput(second));
    EXPECT_EQ(first, second);
    EXPECT_FALSE(midi->popInput(out));
}

TEST_F(MidiInTest, EchoedNoteCarriesTheInstrumentDocumentAndLevel)
{
    Score_instrument instrument;
    instrument.m_track_ref = 7;
    instrument.setPlaybackLink(kLinkExternalMidiA);
    // The note below comes in on channel 2 while the instrument has channel 3: the event must
    // carry the instrument's.
    instrument.setInstrumentChannel(3);
    midi->setEchoInstrument(instrument);
    midi->setDocumentId(42);
    midi->setEcho(true);
    openKeys();
    play({0x92, 61, 100});
    ASSERT_EQ(control.started.size(), 1u);
    const Ply_play_event& e = control.started[0];
    EXPECT_EQ(e.link_kind, static_cast<std::uint32_t>(kLinkExternalMidiA));
    EXPECT_EQ(e.track_ref, 7u);
    EXPECT_EQ(e.instrument_channel, 3);
    EXPECT_EQ(e.document_id, 42u);
    EXPECT_EQ(e.pitch, Score_pitch(1, -1));  // D flat 4, spelled in C major
    EXPECT_EQ(e.string_num, 0);
    // Velocity 100 gives a level of 0.709 and a gain of -60 + 35 * 0.842 = -30.5; the full
    // velocity of 127 would give 0.9 and -26.8.
    const double v = 0.9 * 100 / 127;
    EXPECT_NEAR(e.explicit_level, v, 1e-6);
    EXPECT_NEAR(e.explicit_gain, -60 + 35 * std::sqrt(v), 1e-4);
}

TEST_F(MidiInTest, NoteOffsEndTheEchoOfTheirChannelAndKey)
{
    struct Case {
        const char* what;
        std::initializer_list<std::uint8_t> off;
        bool echo_off_first;
        std::vector<std::int32_t> stopped;
    };
    // Velocity 0 counts as a note off. The table is looked up by channel and key together, so the
    // last two cases stop nothing. Switching the echo off does not end a sounding note; its note
    // off still does.
    const Case cases[] = {
        {"note off", {0x80, 60, 64}, false, {1}},
        {"velocity 0", {0x90, 60, 0}, false, {1}},
        {"note off with echo off", {0x80, 60, 0}, true, {1}},
        {"velocity 0 with echo off", {0x90, 60, 0}, true, {1}},
        {"other channel", {0x81, 60, 0}, false, {}},
        {"other key", {0x80, 61, 0}, false, {}},
    };
    openKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the starts makes the ids count from 1 again, which is why each case can expect
        // id 1.
        control.started.clear();
        control.stopped.clear();
        midi->setEcho(true);
        play({0x90, 60, 90});
        if (c.echo_off_first)
            midi->setEcho(false);
        play(c.off);
        EXPECT_EQ(control.stopped, c.stopped);
        // Every note off is queued like any other message.
        EXPECT_EQ(drain().size(), 2u);
        // End whatever is left for the next case.
        play({0x80, 60, 0});
        // The note off above matters after the last two cases, whose pitch still sounds: otherwise
        // the next note on would find the old id in the table and stop it, adding an id no case
        // expects.
        drain();
    }
}

TEST_F(MidiInTest, WithEchoOffNothingStartsAndOtherMessagesAreNotSent)
{
    openKeys();
    play({0x90, 60, 90});
    play({0xB0, 64, 127});
    play({0x80, 60, 0});
    EXPECT_TRUE(control.started.empty());
    EXPECT_TRUE(control.stopped.empty());
    EXPECT_TRUE(control.commands.empty());
    // The queue does not depend on the echo setting.
    EXPECT_EQ(drain().size(), 3u);
}

TEST_F(MidiInTest, OtherMessagesAreSentToTheEchoTrackAtOnce)
{
    Score_instrument instrument;
    instrument.m_track_ref = 9;
    midi->setEchoInstrument(instrument);
    midi->setDocumentId(5);
    midi->setEcho(true);
    openKeys();
    play({0xB2, 64, 127});
    play({0xE0, 0, 80});
    ASSERT_EQ(control.commands.size(), 2u);
    // Score time 0 and no start of a pitch: the message goes out as it is played. Unlike an echoed
    // note it keeps the channel it came in on, here 2.
    EXPECT_EQ(control.commands[0].score_time, 0.0);
    EXPECT_EQ(control.commands[0].document_id, 5u);
    EXPECT_EQ(control.commands[0].track_ref, 9u);
    EXPECT_EQ(control.commands[0].message, msg(0xB0, 2, 64, 127));
    EXPECT_EQ(control.commands[1].message, msg(0xE0, 0, 0, 80));
    EXPECT_TRUE(control.started.empty());
}

// The table keeps the second id; the first pitch is stopped so that it
// does not sound for ever.
TEST_F(MidiInTest, SecondNoteOnForOneKeyReplacesAndEndsTheFirstEcho)
{
    midi->setEcho(true);
    openKeys();
    play({0x90, 60, 90});
    play({0x90, 60, 70});
    EXPECT_EQ(control.stopped, (std::vector<std::int32_t>{1}));
    play({0x80, 60, 0});
    EXPECT_EQ(control.stopped, (std::vector<std::int32_t>{1, 2}));
    // The entry was removed by the first note off, so a second one finds nothing to stop.
    play({0x80, 60, 0});
    EXPECT_EQ(control.stopped.size(), 2u);
}

TEST_F(MidiInTest, WithoutLinksOrDispatcherNothingIsRemembered)
{
    midi->setEcho(true);
    openKeys();
    control.has_links = false;
    // startPitch answers 0 here, which is not kept as an id, so the note off has nothing to stop.
    play({0x90, 60, 90});
    play({0x80, 60, 0});
    EXPECT_TRUE(control.stopped.empty());
    registerDispatcher(nullptr);
    play({0x90, 62, 90});
    play({0xB0, 1, 2});
    // All four messages are queued, with no link and with no dispatcher alike.
    EXPECT_EQ(drain().size(), 4u);
}

TEST_F(MidiInTest, TransposedEchoSoundsTheConvertedPitchAndQueuesThePlayedKey)
{
    // Sounds a major second below the written note.
    Score_instrument instrument;
    instrument.m_sounding_direction = ENUM_SOUNDING_DIRECTION_DOWN;
    instrument.m_sounding_pitch = 19;  // B flat
    midi->setEchoInstrument(instrument);
    midi->setEcho(true);
    openKeys();

    // The setting is read for each note, so it may change while the device is open.
    midi->setTransposeInput(false);
    play({0x90, 60, 90});
    midi->setTransposeInput(true);
    play({0x90, 62, 90});
    ASSERT_EQ(control.started.size(), 2u);
    EXPECT_EQ(control.started[0].pitch, Score_pitch(0, 0));  // C4 as played
    // The first number is the step above middle C and the second the alteration, so E is step 2
    // with none.
    EXPECT_EQ(control.started[1].pitch, Score_pitch(2, 0));  // D4 shown a tone up: E4
    const std::vector<Ply_midi_in_record> records = drain();
    ASSERT_EQ(records.size(), 2u);
    // Only the echo is converted; the queue holds the key that was pressed.
    EXPECT_EQ(records[1].message.data1, 62);
}

TEST_F(MidiInTest, GuitarControllersAreSetToMonoBeforeTheInputOpens)
{
    Log_capture log;
    ASSERT_TRUE(midi->openDevices(u"Keys"));
    // Controller 124 turns omni mode off and 126 selects mono. Both go to the guitar's destination
    // port through the second sequencer, although the source being opened is the keyboard.
    const std::vector<std::vector<std::uint8_t>> expected = {{0xB0, 124, 0}, {0xB0, 126, 0}};
    EXPECT_EQ(setup_seq->sent(), expected);
    EXPECT_EQ(setup_seq->destination(), MidiAddress{});  // closed again
    EXPECT_FALSE(setup_seq->isOpen());
    // This tells whether the open source is a guitar controller, not whether one is attached.
    EXPECT_FALSE(midi->hasGuitarController());
    EXPECT_TRUE(input->sent().empty());

    midi->closeDevices();
    ASSERT_TRUE(midi->openDevices(u"Fishman TriplePlay"));
    EXPECT_EQ(midi->openDeviceCount(), 1);
    EXPECT_TRUE(midi->hasGuitarController());
    // The number is the port's address, with the client in the upper 16 bits: client 22 is 0x16,
    // and the port is 0.
    EXPECT_TRUE(log.has("Opened MIDI input device 0x160000: Fishman TriplePlay"));
    midi->closeDevices();
    EXPECT_FALSE(midi->hasGuitarController());
}

TEST(GuitarControllerName, MatchesTheThreeNamesExactly)
{
    EXPECT_TRUE(isGuitarControllerName("Fishman TriplePlay TP Guitar"));
    EXPECT_TRUE(isGuitarControllerName("Fishman TriplePlay"));
    EXPECT_TRUE(isGuitarControllerName("WgPendrive"));
    // A difference in case or a trailing space is enough to fail.
    EXPECT_FALSE(isGuitarControllerName("fishman triplePlay"));
    EXPECT_FALSE(isGuitarControllerName("WgPendrive "));
    EXPECT_FALSE(isGuitarControllerName(""));
}

class MidiInSmallQueueTest : public MidiInTest {
protected:
    // Eight records are few enough for a short flood to overrun.
    MidiInSmallQueueTest() : MidiInTest(8) {}
};

// A flood beyond the bound keeps the oldest records, counts the rest and
// warns once; the echo still follows what is played.
TEST_F(MidiInSmallQueueTest, FloodStopsAtTheBoundWithOneWarning)
{
    midi->setEcho(true);
    openKeys();
    Log_capture log;
    for (std::uint8_t key = 0; key < 20; ++key)
        play({0x90, key, 90});
    // 20 notes less the 8 that fit. Every key is different, so the echo starts all 20 without
    // replacing one.
    EXPECT_EQ(midi->droppedCount(), 12u);
    EXPECT_EQ(log.count("MIDI input: the queue is full"), 1u);
    EXPECT_EQ(control.started.size(), 20u);
    const std::vector<Ply_midi_in_record> records = drain();
    ASSERT_EQ(records.size(), 8u);
    for (std::uint8_t i = 0; i < 8; ++i)
        EXPECT_EQ(records[i].message.data1, i);
    // Room again: queued, and a new flood warns again.
    for (std::uint8_t key = 0; key < 9; ++key)
        play({0x80, key, 0});
    // Nine note offs meet an empty queue of eight, so the last is dropped, and that gives the
    // second warning.
    EXPECT_EQ(drain().size(), 8u);
    EXPECT_EQ(log.count("MIDI input: the queue is full"), 2u);
}

TEST(MidiInput, CreatedOnceAndDestroyed)
{
    createMidiInput(std::make_unique<FakeMidiSequencer>(), std::make_unique<FakeMidiSequencer>());
    Ply_midi_in* first = getMidiInput();
    ASSERT_NE(first, nullptr);
    {
        Log_capture log;
        // The second call only logs; the pointer taken before stays valid and still names the
        // input in use.
        createMidiInput(std::make_unique<FakeMidiSequencer>(), std::make_unique<FakeMidiSequencer>());
        EXPECT_TRUE(log.has("MIDI input is already created."));
        EXPECT_EQ(getMidiInput(), first);
    }
    destroyMidiInput();
    EXPECT_EQ(getMidiInput(), nullptr);
    // Destroying when there is none must do nothing.
    destroyMidiInput();
}

TEST(MidiInput, ListsSourcePortsInOrder)
{
    FakeMidiSequencer sequencer;
    // The two destinations are left out, so the guitar appears once although two of its ports have
    // that name.
    addPorts(sequencer);
    std::vector<Ply_device_entry> list;
    listMidiInputDevices(sequencer, list);
    const std::vector<Ply_device_entry> expected = {
        {u"Keys", u"", 0}, {u"Keys 2", u"", 0}, {u"Fishman TriplePlay", u"", 0}};
    EXPECT_EQ(list, expected);
}

}  // namespace

namespace {

TEST(MidiInputDevice, OpensOnTheSystemSequencer)
{
    if (!platform::hasSystemSequencer())
        GTEST_SKIP() << "No MIDI sequencer here (/dev/snd/seq is missing or closed to us)";
    Ply_midi_in_win midi;
    ASSERT_TRUE(midi.initialize());
    // No port is expected to have this name, so no real device is opened, and the call still
    // succeeds.
    EXPECT_TRUE(midi.openDevices(u"No port has this name \u00e9"));
    EXPECT_EQ(midi.openDeviceCount(), 0);
    // How many sources there are depends on the machine, so only a negative count would be wrong.
    EXPECT_GE(midi.deviceCount(), 0);
    midi.closeDevices();
    Ply_midi_in_record record;
    EXPECT_FALSE(midi.popInput(record));
}

}  // namespace
