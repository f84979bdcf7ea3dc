// Its own program: the counting operator new is the program's.
#include "tests/support/allocation_count.h"

#include "midi_link_fixture.h"
#include "playback/destination/ply_rewire_midi_link.h"

#include <gtest/gtest.h>

namespace {

// Drives the capturing link and the Rewire link through long runs of notes, trills, ramps and
// timed messages, and expects no heap allocation while the counter is on. One shared driver sends
// events between blocks and counts during rendering alone; a second test also counts the event
// calls, after one warm-up note. The long render runs also check that over a thousand messages
// went out, because a link that did nothing would allocate nothing too. The remaining test covers
// the limit on sounding notes.
constexpr std::int32_t code(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

// Blocks that step trills, ramps and timed messages, with notes, ramps and
// timed messages arriving between them as the dispatcher sends them.
template <class Link>
std::size_t allocationsOverBlocks(Midi_link_fixture<Link>& f)
{
    Ply_rule_node& rules = f.fallbackRules();
    Ply_rule_item trill;
    // The 'trtm' period of 0.01 s is 441 frames at 44100 per second, the length of one block
    // below, so a held trill has a step due about every block.
    trill.m_mods = {{code("tril"), 1.0, 0.0, {}}, {code("trtm"), 0.01, 0.0, {}}};
    rules.addRule(trill);
    rules.setRuleSetting(code("hmap"), 7);
    rules.setRuleSetting(code("hctl"), 11);
    Ply_dynamic_map map;
    map.m_min_dynamic = 3;
    map.m_max_dynamic = 12;
    for (int level = 3; level <= 12; ++level)
        map.m_values[static_cast<std::size_t>(level)] = level * 10.0;
    // The key must match the 'hmap' value above: a ramp whose map is not found does not start, and
    // the run would then leave ramps out.
    rules.m_dynamic_maps[7] = map;

    std::size_t allocations = 0;
    std::vector<Ply_play_event> sounding;
    for (int b = 0; b < 2000; ++b) {
        const double now = b * 0.01;
        if (b % 20 == 0) {
            Ply_play_event event = f.note(now, now + 0.3);
            event.techniques.insert(plyCode("trwh"));
            f.link.playEvent(event);
            sounding.push_back(event);
            // A ramp starts every 20 blocks and spans 0.5 / 0.01 = 50 of them, so ramps overlap in
            // time.
            Ply_hairpin_item ramp;
            ramp.track_ref = kTestTrack;
            ramp.start_time = now;
            ramp.end_time = now + 0.5;
            ramp.start_dynamic = 4.0f;
            ramp.end_dynamic = 11.0f;
            f.link.rampEvent(ramp);
            f.link.sendTimedMessage({now + 0.05, kTestDocument, kTestTrack, controlOf(0, 64, 127)});
            f.link.sendTimedMessage({now + 0.05, kTestDocument, kTestTrack, controlOf(0, 64, 0)});
        }
        // A note is stopped ten blocks after its start: the one from block 20 at block 30.
        if (b % 20 == 10 && !sounding.empty()) {
            f.link.stopEvent(sounding.front());
            sounding.erase(sounding.begin());
        }
        if (b == 1000)
            f.link.allNotesOff();
        f.at(now);
        // Counting starts after the events and the clock are set, so the test's own vectors and
        // technique sets stay out of the total.
        Allocation_count count;
        f.block(441);
        allocations += count.stop();
    }
    return allocations;
}

using MidiLinkRender = Midi_link_fixture<Capture_midi_link>;

TEST_F(MidiLinkRender, RenderAllocatesNothingOverManyBlocks)
{
    EXPECT_EQ(allocationsOverBlocks(*this), 0u);
    // The run did send: trill steps, ramps, timed messages.
    EXPECT_GT(link.sent.size(), 1000u);
    EXPECT_EQ(link.droppedCount(), 0u);
}

// The dispatcher's side too: notes with keyswitches and trills, ramps and
// timed messages, once the link has played one note.
TEST_F(MidiLinkRender, EventOperationsAllocateNothingOnceWarm)
{
    Ply_rule_node& rules = fallbackRules();
    Ply_rule_item row;
    row.m_mods = {{code("onpx"), 0x7F2490, 0.0, {}}, {code("tril"), 1.0, 0.0, {}}, {code("trtm"), 0.01, 0.0, {}}};
    rules.addRule(row);
    rules.setRuleSetting(code("koff"), 1);
    rules.setRuleSetting(code("hmap"), 7);
    rules.setRuleSetting(code("hctl"), 11);
    Ply_dynamic_map map;
    map.m_min_dynamic = 3;
    map.m_max_dynamic = 12;
    rules.m_dynamic_maps[7] = map;

    // Growing this list and filling the technique sets allocates, so it is done before counting
    // starts.
    std::vector<Ply_play_event> events;
    for (int i = 0; i < 500; ++i) {
        events.push_back(note(i * 0.01, i * 0.01 + 0.2));
        events.back().techniques.insert(plyCode("trwh"));
    }
    Ply_hairpin_item ramp;
    ramp.track_ref = kTestTrack;
    ramp.end_time = 1.0;
    ramp.start_dynamic = 4.0f;
    ramp.end_dynamic = 11.0f;
    Ply_play_event warm = note();
    ASSERT_TRUE(link.playEvent(warm));
    link.stopEvent(warm);
    block();

    Allocation_count count;
    for (std::size_t i = 0; i < events.size(); ++i) {
        link.playEvent(events[i]);
        link.rampEvent(ramp);
        link.sendTimedMessage({0.0, kTestDocument, kTestTrack, controlOf(0, 64, 0)});
        block();
        // From round 10 on, each round starts one note and stops the one ten back, so at most
        // eleven are unstopped at a time.
        if (i >= 10)
            link.stopEvent(events[i - 10]);
        if (i % 100 == 0)
            link.allNotesOff();
    }
    EXPECT_EQ(count.stop(), 0u);
    EXPECT_EQ(link.droppedCount(), 0u);
}

TEST_F(MidiLinkRender, NoteBeyondTheSoundingCapacityIsRefusedAndCounted)
{
    std::vector<Ply_play_event> events(kMidiSoundingCapacity + 1, note());
    for (std::size_t i = 0; i < kMidiSoundingCapacity; ++i)
        ASSERT_TRUE(link.playEvent(events[i]));
    // playEvent itself refuses the note, with no block rendered. One stop then makes room for it,
    // again without a block.
    EXPECT_FALSE(link.playEvent(events.back()));
    EXPECT_EQ(link.droppedCount(), 1u);
    link.stopEvent(events[3]);
    EXPECT_TRUE(link.playEvent(events.back()));
}

struct RewireLinkRender : Midi_link_fixture<Ply_rewire_midi_link> {
    RewireLinkRender() { link.setCommPort(&port); }
    Fake_rewire_comm_port port{1 << 16};
};

TEST_F(RewireLinkRender, RenderAllocatesNothingOverManyBlocks)
{
    EXPECT_EQ(allocationsOverBlocks(*this), 0u);
    EXPECT_GT(port.sent().size(), 1000u);
}

}  // namespace
