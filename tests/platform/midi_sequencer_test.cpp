/*
 * Checks the rules of a MIDI sequencer on a fake whose ports and incoming events the test
 * supplies, then on two real ALSA clients that play to each other. Connecting a source decides
 * which sender is let in; played events pass that filter into a bounded queue, from which
 * receive() takes them. Events from a wrong sender and events that find the queue full are counted
 * apart, as refused and as dropped. Sending is checked through the list of byte messages that the
 * fake keeps.
 */
#include "tests/platform/midi/midi_sequencer_test_access.h"
#include "tests/support/platform/midi/midi_fake.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using platform::FakeMidiSequencer;
using platform::MidiAddress;
using platform::MidiInputEvent;
using platform::MidiPortInfo;

const MidiAddress kKeyboard{20, 0};
const MidiAddress kOther{21, 0};

struct FakeWithKeyboard : ::testing::Test {
    // The capacity is a parameter so that a derived fixture can make the queue small enough to
    // fill.
    explicit FakeWithKeyboard(std::size_t capacity = platform::kMidiInputQueueCapacity) : seq(capacity)
    {
        seq.addPort({kKeyboard, "Keys MIDI 1", "Keys", true, false});
        // Differs from the keyboard's name by the trailing space alone, which shows whether names
        // are trimmed before they are compared. The two flags at the end say source and
        // destination.
        seq.addPort({kOther, "Keys MIDI 1 ", "Other", true, true});
        seq.addPort({{22, 0}, "Synth", "Synth", false, true});
        seq.open("Scrivo");
    }
    FakeMidiSequencer seq;
};

TEST_F(FakeWithKeyboard, ConnectsOnlyTheSourceOfExactlyTheName)
{
    EXPECT_FALSE(seq.connectSource("keys midi 1"));
    EXPECT_FALSE(seq.connectSource("Keys MIDI"));
    // A destination of that name is no source.
    EXPECT_FALSE(seq.connectSource("Synth"));
    EXPECT_FALSE(seq.connectedSource().valid());
    ASSERT_TRUE(seq.connectSource("Keys MIDI 1"));
    EXPECT_EQ(seq.connectedSource(), kKeyboard);
    ASSERT_TRUE(seq.connectSource("Keys MIDI 1 "));
    // The earlier source is cut when another is connected.
    EXPECT_EQ(seq.subscriptions(), std::vector<MidiAddress>{kOther});
}

TEST_F(FakeWithKeyboard, FailedSubscriptionKeepsNoSource)
{
    // The name matches here, so the failure comes from the subscription itself. The note played
    // afterwards must find no connected source.
    seq.failNextSubscribe();
    EXPECT_FALSE(seq.connectSource("Keys MIDI 1"));
    EXPECT_FALSE(seq.connectedSource().valid());
    seq.play(kKeyboard, {0x90, 60, 100});
    MidiInputEvent event;
    EXPECT_FALSE(seq.receive(event));
}

// Events from any sender but the connected one never reach the queue, and
// nothing is queued before a source is connected.
TEST_F(FakeWithKeyboard, DropsEventsFromForeignSenders)
{
    seq.play(kKeyboard, {0x90, 60, 100});
    ASSERT_TRUE(seq.connectSource("Keys MIDI 1"));
    seq.play(kOther, {0x90, 61, 100});
    // The same client as the keyboard but another port: the whole address has to match, not just
    // the client.
    seq.play({20, 1}, {0x90, 62, 100});
    seq.play(kKeyboard, {0x80, 63, 0});
    MidiInputEvent event;
    ASSERT_TRUE(seq.receive(event));
    EXPECT_EQ(event.size, 3);
    EXPECT_EQ(event.bytes[0], 0x80);
    EXPECT_EQ(event.bytes[1], 63);
    EXPECT_FALSE(seq.receive(event));
    // The three are the note before the connection, the one from the other client and the one from
    // port 1.
    EXPECT_EQ(platform::MidiSequencer_test_access::refusedCount(seq), 3u);
    EXPECT_EQ(seq.droppedCount(), 0u);
}

// A subscription that someone else makes to our input is turned down, leaves the existing one in
// place and goes into the same counter as refused events.
TEST_F(FakeWithKeyboard, RefusesForeignSubscriptions)
{
    ASSERT_TRUE(seq.connectSource("Keys MIDI 1"));
    EXPECT_FALSE(seq.subscribeForeign(kOther));
    EXPECT_EQ(seq.subscriptions(), std::vector<MidiAddress>{kKeyboard});
    EXPECT_EQ(platform::MidiSequencer_test_access::refusedCount(seq), 1u);
}

struct SmallQueue : FakeWithKeyboard {
    SmallQueue() : FakeWithKeyboard(4) {}
};

// A full queue drops what comes after, counts it, and keeps the oldest.
TEST_F(SmallQueue, FullQueueDropsAndCountsTheRest)
{
    ASSERT_TRUE(seq.connectSource("Keys MIDI 1"));
    std::atomic<int> notified{0};
    seq.setNotify([&] { ++notified; });
    for (std::uint8_t key = 0; key < 10; ++key)
        seq.play(kKeyboard, {0x90, key, 1});
    // Of ten notes, keys 0 to 3 fill the four places and the other six are dropped. The callback
    // runs for queued events alone, hence 4 calls.
    EXPECT_EQ(seq.droppedCount(), 6u);
    EXPECT_EQ(notified.load(), 4);
    MidiInputEvent event;
    for (std::uint8_t key = 0; key < 4; ++key) {
        ASSERT_TRUE(seq.receive(event));
        EXPECT_EQ(event.bytes[1], key);
    }
    EXPECT_FALSE(seq.receive(event));
    // Room again after draining.
    seq.play(kKeyboard, {0xC0, 5});
    ASSERT_TRUE(seq.receive(event));
    EXPECT_EQ(event.size, 2);
}

// A caller may reuse one event object: when receive() returns false, its old contents are still
// there.
TEST_F(FakeWithKeyboard, ReceiveOnEmptyQueueLeavesTheEventAlone)
{
    MidiInputEvent event;
    event.bytes[0] = 0x99;
    event.timeMs = 77;
    EXPECT_FALSE(seq.receive(event));
    EXPECT_EQ(event.bytes[0], 0x99);
    EXPECT_EQ(event.timeMs, 77u);
}

TEST_F(FakeWithKeyboard, SendsShortMessagesByTheirStatusLength)
{
    struct Case {
        std::uint32_t packed;
        std::vector<std::uint8_t> bytes;
    };
    // The low byte is the status, and the status decides how many bytes follow. 0x647090 gives
    // 0x90, 0x70, 0x64, while 0x0005C3 gives two bytes and 0x0000F8 just one.
    const Case cases[] = {
        {0x647090, {0x90, 0x70, 0x64}}, {0x0005C3, {0xC3, 0x05}}, {0x0040D0, {0xD0, 0x40}}, {0x0000F8, {0xF8}},
        {0x4000E1, {0xE1, 0x00, 0x40}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(seq.sendShort(c.packed)) << std::hex << c.packed;
    // An ASSERT, because the loop below indexes sent() by the number of cases.
    ASSERT_EQ(seq.sent().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seq.sent()[i], cases[i].bytes);
    // A data byte or an exclusive status is no short message.
    EXPECT_FALSE(seq.sendShort(0x40));
    // 0x40 has its top bit clear and so is no status; an exclusive message has no fixed length and
    // goes through sendLong().
    EXPECT_FALSE(seq.sendShort(0xF0));
}

TEST_F(FakeWithKeyboard, SendsOnlyWholeExclusiveMessages)
{
    const std::uint8_t whole[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const std::uint8_t open[] = {0xF0, 0x7E, 0x7F};
    EXPECT_TRUE(seq.sendLong(whole, sizeof whole));
    EXPECT_FALSE(seq.sendLong(open, sizeof open));
    // Starting one byte later leaves out the 0xF0, so this message has its end but no start.
    EXPECT_FALSE(seq.sendLong(whole + 1, sizeof whole - 1));
    EXPECT_EQ(seq.sent().size(), 1u);
}

TEST_F(FakeWithKeyboard, ConnectsADestinationByExactName)
{
    // This port exists, but as a source only.
    EXPECT_FALSE(seq.connectDestination("Keys MIDI 1"));
    EXPECT_TRUE(seq.connectDestination("Synth"));
    EXPECT_EQ(seq.destination(), (MidiAddress{22, 0}));
}

// The real sequencer: our client opens with its two ports, and a second
// client of ours plays into it through the subscription.
TEST(AlsaSequencer, ReceivesFromTheConnectedSourceOnly)
{
    // A machine without the sequencer device, such as a build container, skips the test instead of
    // failing it.
    if (!platform::hasSystemSequencer())
        GTEST_SKIP() << "No MIDI sequencer here (/dev/snd/seq is missing or closed to us)";
    auto seq = platform::makeAlsaSequencer();
    ASSERT_TRUE(seq->open("Scrivo test in")) << seq->errorText();
    auto keys = platform::makeAlsaSequencer();
    ASSERT_TRUE(keys->open("Scrivo test keys")) << keys->errorText();
    bool seen = false;
    // The port is looked for by its client's name, since other clients on the machine may have
    // ports in the list too.
    for (const MidiPortInfo& port : seq->listPorts())
        seen = seen || (port.clientName == "Scrivo test keys" && port.isSource);
    EXPECT_TRUE(seen);
    // Our own input port is never listed for others to use.
    for (const MidiPortInfo& port : keys->listPorts())
        EXPECT_FALSE(port.clientName == "Scrivo test in" && port.isDestination);
    ASSERT_TRUE(seq->connectSource("Out")) << seq->errorText();
    ASSERT_TRUE(keys->sendShort(0x407090));
    MidiInputEvent event;
    // The note comes through the system and may take a moment, so receive() is polled. The
    // successful call also takes the event off the queue and fills `event` for the checks below.
    ASSERT_TRUE(test_support::waitUntil([&] { return seq->receive(event); }));
    EXPECT_EQ(event.size, 3);
    EXPECT_EQ(event.bytes[0], 0x90);
    EXPECT_EQ(event.bytes[1], 0x70);
    EXPECT_EQ(event.bytes[2], 0x40);
    seq->close();
    keys->close();
}

}  // namespace
