// Step-time entry from MIDI notes and the step-entry commands: chords at
// the entry position, the chord-gap rule, replacing rests and chords,
// tuplets, the end of the score, letters, ties and deleting, and the note
// template of the on-screen instruments.
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "tests/support/queued_midi_input.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/actions/ui_actions.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace edit_test;

namespace {

// A MIDI input whose queue the test fills.
class Fake_midi_in final : public test_support::Queued_midi_input {
public:
    // The wait comes before the queue lock is taken. While a drain is parked here, the test can
    // still push messages and read the queue; with the order reversed, push() would block until
    // release().
    bool popInput(Ply_midi_in_record& record) override
    {
        waitIfHeld();
        std::lock_guard<std::mutex> guard(m_queue_mutex);
        return Queued_midi_input::popInput(record);
    }

    // (status, channel, data1, data2, ms)
    void push(std::uint32_t status, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2, std::uint32_t ms)
    {
        // The same lock guards popping, because the busy-drain test pushes from the main thread
        // while another thread is inside receiveMidi().
        std::lock_guard<std::mutex> guard(m_queue_mutex);
        Ply_midi_in_record record;
        record.message.status = status;
        record.message.channel = channel;
        record.message.data1 = data1;
        record.message.data2 = data2;
        record.time = ms;
        m_queue.push_back(record);
    }
    // 144 is the MIDI note-on status with the channel bits left at zero, since the channel travels
    // in its own field. Velocity must be above zero to count as a key press.
    void on(std::uint8_t key, std::uint32_t ms, std::uint8_t velocity = 100) { push(144, 0, key, velocity, ms); }
    // 128 is the MIDI note-off status. A release can also be sent as a note-on with velocity 0,
    // which tests build with push() directly.
    void off(std::uint8_t key, std::uint32_t ms) { push(128, 0, key, 0, ms); }

    // The first pop waits until release() while this is set, so that a
    // drain holds its lock.
    void holdFirstPop()
    {
        // Must run before the drain starts, otherwise the drain can pass waitIfHeld() before the
        // flag is seen and waitUntilHeld() would wait for a drain that has gone by.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_hold = true;
    }
    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        // The predicate covers both orders: if the drain is already parked, m_waiting is true and
        // this returns without needing a notification.
        m_changed.wait(guard, [&] { return m_waiting; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_hold = false;
        // The waiting pop rechecks m_hold after waking, so the flag has to be cleared before this
        // call and under the same mutex, or the wake-up could be missed.
        m_changed.notify_all();
    }
    // Parks the calling drain while a hold is set and returns at once otherwise, so tests that
    // never hold pay only for a lock. The result tells whether it waited; popInput() has no use
    // for it.
    bool waitIfHeld()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        if (!m_hold)
            return false;
        // Set and announced before the wait, so the thread in waitUntilHeld() learns that the
        // drain has reached its first pop. It is not cleared afterwards, so one hold per object is
        // what waitUntilHeld() can tell apart.
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(guard, [&] { return !m_hold; });
        return true;
    }

    // Guards the inherited queue. It is separate from m_mutex, which guards the two hold flags, so
    // filling the queue never depends on the state of a hold.
    std::mutex m_queue_mutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_waiting = false;
};

// Builds a major key signature packet that a test can place at the head of a measure's content.
Core_packet keyOf(std::uint16_t tonic)
{
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, tonic);
    key.setEnumCode(PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR);
    return key;
}

// measures of 4/4 and one part holding the given measures.
std::unique_ptr<Score_model> score(std::uint32_t measures, const std::vector<std::vector<Core_packet>>& content = {},
                                   const std::vector<Core_packet>& setup = {})
{
    // The first measure is always added, because it carries the meter; the loop then adds measures
    // 2 up to the count. Asking for 0 therefore gives the same one-measure score as asking for 1.
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    for (std::uint32_t m = 2; m <= measures; ++m)
        builder.measure();
    builder.addPart(u"Part", content, 1, setup);
    auto model = std::make_unique<Score_model>();
    // The builder yields a document, while entry needs the model with its undo steps. Assigning
    // through the base reference fills the document part of the new model and leaves the rest as
    // it was constructed.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

// One note packet reduced to what the tests compare. The offset is counted from the start of the
// marked measure and leaves out the grace slot, so a grace note and the beat it precedes would
// show the same offset.
struct Placed {
    std::uint32_t marker;
    Score_dur offset;
    std::vector<std::uint16_t> pitches;
    Score_dur duration;
};

// The part's "Notes" with their positions, in list order.
std::vector<Placed> notesOf(Score_model& model)
{
    // Walks the packet list with a part cursor instead of the raw nodes, because the position of a
    // packet is not read from the packet itself but from the cursor that has stepped onto it.
    // Rests and other packets are passed over, so indexes in the result count notes alone.
    std::vector<Placed> out;
    Score_part& part = firstPart(model);
    Score_part_cursor cursor = part.cursorAtMarker(firstMarkerInList(part));
    while (cursor.stepForward()) {
        const Core_packet& p = *cursor.packet();
        if (p.type() != PACKET_NOTES)
            continue;
        const Score_pos at = cursor.position();
        Score_dur d{0, 1};
        p.getUInt32(PROP_DURATION_COUNT, d.m_count);
        p.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
        out.push_back({at.m_marker, Score_dur(at.m_count, at.m_divis), pitchesOf(p), d});
    }
    return out;
}

// Compares by cross-multiplying, so unreduced fractions are equal: for 1/4 and 2/8 both products
// are 8. The products are taken in 64 bits, as two 32-bit factors could overflow a narrower type.
bool sameDur(const Score_dur& a, const Score_dur& b)
{
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

// Fixture holding one controller, one UI state and a fake input, with the score supplied by
// open(). Tests call open() first, since the model is null until then.
class StepEntry : public ::testing::Test {
protected:
    // Can be called again within a test to start over on a new score. The controller and UI state
    // are kept between calls, so a test that changed the mode or a tuplet must expect those
    // settings to be carried into the next round unless something resets them.
    void open(std::uint32_t measures, const std::vector<std::vector<Core_packet>>& content = {},
              Score_pos at = {1, 0, 1, 0}, const std::vector<Core_packet>& setup = {})
    {
        // The model has to be replaced before partId() is read below, as that takes the id from
        // the first part of the current model.
        model = score(measures, content, setup);
        // Resets the entry value to a quarter on each call; tests that want another value set it
        // after open().
        state.entry().setDuration({1, 4});
        state.selection().setPartId(partId());
        // A failed ASSERT in a helper returns from the helper alone, so a test would carry on
        // after it with the failure already recorded.
        ASSERT_TRUE(entry.startStepEntry(*model, state, partId(), {1}, 1, at));
        ASSERT_EQ(state.modes().mode(), kModeStep);
    }
    std::int32_t partId() { return static_cast<std::int32_t>(firstPart(*model).partId()); }
    // Hands the queued messages to the controller and passes on its result, which the tests read
    // as whether the score was changed. The action list is required by the call and is dropped
    // here.
    bool drain()
    {
        std::vector<std::int32_t> actions;
        return entry.receiveMidi(*model, state, actions);
    }

    Fake_midi_in midi;
    // The controller gets a function that returns the input, not the input itself. The lambda
    // points into the fixture, so midi is declared first: it is built before the controller and
    // destroyed after it.
    UI_midi_input entry{[this] { return static_cast<Ply_midi_in*>(&midi); }};
    std::unique_ptr<Score_model> model;
    UI_state state;
};

TEST_F(StepEntry, ChordIsWrittenWhenTheLastKeyIsReleasedAndEntryMovesOn)
{
    open(2);
    // Velocity 0 is a note-off.
    midi.on(60, 0);
    // The keys go down at 0, 5 and 8 ms, close enough together to be gathered as one chord.
    midi.on(64, 5);
    midi.on(67, 8);
    midi.off(60, 300);
    midi.push(144, 0, 64, 0, 310);
    // G is still held after the releases of C and E, so the chord is not finished and the drain
    // must leave the score alone.
    EXPECT_FALSE(drain());
    EXPECT_TRUE(notesOf(*model).empty());
    midi.off(67, 320);
    // The state of the chord has to survive between drains: its presses came in with the first one
    // and the last release arrives in this one.
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"C4", u"E4", u"G4"}));
    EXPECT_TRUE(sameDur(notes[0].duration, {1, 4}));
    // A quarter written at the start of measure 1 moves entry to 1/4, and the selection must move
    // with it so that the caret shows the same place.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 1, 4, 0)));
    EXPECT_TRUE(positionsEqual(state.selection().start(), Score_pos(1, 1, 4, 0)));
    // One undo step takes the chord back.
    model->undo();
    EXPECT_TRUE(notesOf(*model).empty());
}

TEST_F(StepEntry, ChordGapSplitsOffTheFirstNoteWhenTheThirdComesSoonAfterTheSecond)
{
    open(2);
    // The gaps are 400 ms and then 50 ms. The second and third keys belong together, and the first
    // is taken as a note of its own even though its key is still down.
    midi.on(60, 0);
    midi.on(64, 400);
    midi.on(67, 450);
    // C is written as soon as the third key proves the split, without waiting for a release.
    EXPECT_TRUE(drain());
    std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"C4"}));
    // The release of C must not write it a second time; the final count of two notes would show
    // that.
    midi.off(60, 600);
    midi.off(64, 610);
    midi.off(67, 620);
    EXPECT_TRUE(drain());
    notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].pitches, codesOf({u"E4", u"G4"}));
    // The pair starts at 1/4, right after the quarter C, so the early write had already moved
    // entry on.
    EXPECT_TRUE(sameDur(notes[1].offset, {1, 4}));
}

TEST_F(StepEntry, ShortReleaseIsDroppedAndARepeatedNoteGatheredOnce)
{
    // Held 1 to 59 ms: dropped; 0 ms (down and up in one packet) and 60 ms
    // are written.
    const struct {
        std::uint32_t held;
        bool written;
    } releases[] = {{0, true}, {1, false}, {30, false}, {59, false}, {60, true}};
    for (const auto& r : releases) {
        SCOPED_TRACE(r.held);
        // Each round needs a fresh score, because the 0 ms and 60 ms rounds write a note that
        // would spoil the counts of the next one.
        open(2);
        midi.on(62, 1000);
        midi.off(62, 1000 + r.held);
        EXPECT_EQ(drain(), r.written);
        EXPECT_EQ(notesOf(*model).size(), r.written ? 1u : 0u);
        // Entry stands still exactly when nothing was written. A dropped touch must not leave a
        // gap in the music.
        EXPECT_EQ(positionsEqual(entry.entryPosition(), Score_pos(1, 0, 1, 0)), !r.written);
    }

    open(2);
    midi.on(62, 2000);
    // The same key arrives on a second channel one millisecond later, as from a keyboard that
    // sends on two channels. It joins the chord already being gathered, and D4 may appear there
    // once.
    midi.push(144, 1, 62, 90, 2001);
    midi.off(62, 2300);
    midi.push(128, 1, 62, 0, 2301);
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"D4"}));
}

// Calls the recogniser directly, without a score. It takes the pitches with a tonic and mode for
// context and gives its root through the last argument.
TEST(StepEntryChordRoot, KnownChordsGiveTheirRoot)
{
    struct Case {
        std::vector<const char16_t*> names;
        bool known;
        std::int32_t root;
    };
    // Roots are numbered like the letters of stepInputPitch: C is 2, G is 14 and A is 17. The
    // first two cases show that the root is found whichever note lies lowest; the last two show
    // that a cluster and a bare third are not recognised.
    const std::vector<Case> cases = {
        {{u"E4", u"G4", u"C5"}, true, 2},  // C major, first inversion
        {{u"G3", u"C4", u"E4"}, true, 2},  // second inversion
        {{u"A3", u"C4", u"E4"}, true, 17},  // A minor
        {{u"G3", u"B3", u"D4", u"F4"}, true, 14},  // G seventh
        {{u"C4", u"D4", u"E4"}, false, 0},        {{u"C4", u"E4"}, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<Score_pitch> pitches;
        for (const char16_t* name : c.names) {
            Score_pitch p;
            p.parseName(name);
            pitches.push_back(p);
        }
        // Reset for each case and compared only when a chord is expected, as an unknown chord has
        // no root to check.
        std::int32_t root = 0;
        EXPECT_EQ(UI_midi_input::recogniseChordRoot(pitches, ENUM_TONIC_C, ENUM_TONIC_MODE_MAJOR, root), c.known)
            << c.names.size();
        if (c.known) {
            EXPECT_EQ(root, c.root);
        }
    }
}

TEST_F(StepEntry, RecognisedChordIsSpelledInItsRootsKey)
{
    // D flat major played as F, A flat, D flat in C major: spelled with flats.
    open(2);
    // Keys 65, 68 and 73 leave the spelling open: 68 is G sharp or A flat, and 73 is C sharp or D
    // flat. Finding D flat as the root settles both as flats.
    midi.on(65, 0);
    midi.on(68, 2);
    midi.on(73, 4);
    midi.off(65, 200);
    midi.off(68, 200);
    midi.off(73, 200);
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"F4", u"Ab4", u"Db5"}));
}

TEST_F(StepEntry, RestIsReplacedAndTakesItsDuration)
{
    // The entry value is a quarter while the rests are halves, so the assertions can tell which of
    // the two lengths the note took.
    open(2, {{rest(1, 2), rest(1, 2)}});
    midi.on(60, 0);
    midi.off(60, 200);
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(sameDur(notes[0].duration, {1, 2}));
    // Entry advances by the length actually written, a half, and not by the chosen quarter.
    // Otherwise the next note would start inside this one.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 1, 2, 0)));
    std::uint32_t rests = 0;
    // Counted on the raw list because notesOf() skips rests. One of the two must be left: the
    // first was replaced, the second not touched.
    for (const Core_packet_node* n = firstPart(*model).packetList().firstNode();
         n != firstPart(*model).packetList().endNode(); n = n->m_next)
        rests += n->m_packet.type() == PACKET_REST ? 1 : 0;
    EXPECT_EQ(rests, 1u);
}

TEST_F(StepEntry, ChordIsReplacedKeepingItsDurationAndItsTiesMove)
{
    // The tie sits on E4, the upper note of the first chord, and leads to the E4 after it. Playing
    // D and F removes the pitch the tie hangs on.
    open(2, {{chord(1, 2, {u"C4", u"E4"}), onPitch(PACKET_TIE, 0, 1, u"E4"), chord(1, 2, {u"E4"})}});
    midi.on(62, 0);
    midi.on(65, 1);
    midi.off(62, 200);
    midi.off(65, 200);
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"D4", u"F4"}));
    EXPECT_TRUE(sameDur(notes[0].duration, {1, 2}));
    std::vector<std::uint16_t> tied;
    for (const Core_packet_node* n = firstPart(*model).packetList().firstNode();
         n != firstPart(*model).packetList().endNode(); n = n->m_next)
        if (n->m_packet.type() == PACKET_TIE) {
            tied.push_back(static_cast<std::uint16_t>(entry_reads::numberOr(n->m_packet, PROP_ATTACHED_PITCH, 0)));
        }
    // The tie is neither lost nor left on a pitch that is gone: it moves from E4 to F4, the upper
    // note of the new chord and one semitone away.
    EXPECT_EQ(tied, codesOf({u"F4"}));
}

TEST_F(StepEntry, TupletEntryWritesTwelfthsInAQuarterGroup)
{
    open(2);
    // Three eighths in the time of two: each lasts 1/8 * 2/3 = 1/12, and the whole group lasts 2 *
    // 1/8 = 1/4.
    state.entry().setDuration({1, 8});
    state.entry().setTupletFits(3);
    state.entry().setTupletInto(2);
    state.entry().setTupletDuration({1, 8});
    midi.on(60, 0);
    midi.off(60, 200);
    EXPECT_TRUE(drain());
    const std::vector<Placed> notes = notesOf(*model);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(sameDur(notes[0].duration, {1, 12}));
    // The packet carries the length of its group as well as its own duration. The checks below
    // expect it in lowest terms, 1/4.
    const Core_packet& packet = packetOf(firstPart(*model), PACKET_NOTES);
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    packet.getUInt32(PROP_TUPLETGRP_COUNT, count);
    packet.getUInt32(PROP_TUPLETGRP_DIVIS, divis);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(divis, 4u);
}

TEST_F(StepEntry, AnEntryTupletEndsOnceItsItemsFillItsGroup)
{
    // The eighth chosen before or after the triplet; a note, a rest and a
    // note fill it, and the next note is a plain eighth.
    for (const bool eighth_first : {true, false}) {
        SCOPED_TRACE(eighth_first ? "eighth, then triplet" : "triplet, then eighth");
        open(2);
        if (eighth_first)
            state.setEntryDuration(1, 8, true);
        // Toggled while the value is still a quarter in the second round. The eighth chosen
        // afterwards has to reach the tuplet too, or its items would not be twelfths.
        state.toggleTuplet(3, 2);
        if (!eighth_first)
            state.setEntryDuration(1, 8, true);
        // Presses and releases one key and drains at once, so each call is a complete note. The
        // times can start from 0 again because no key is left down between calls.
        const auto key = [&](std::uint8_t pitch) {
            midi.on(pitch, 0);
            midi.off(pitch, 200);
            EXPECT_TRUE(drain());
        };
        key(60);
        // The rest is asked for as a plain eighth and must still be fitted into the triplet as its
        // second item.
        EXPECT_TRUE(entry.stepInputRest(*model, state, {1, 8}));
        EXPECT_EQ(state.entry().tupletFits(), 3u) << "two of three in";
        key(64);
        // Three items of 1/12 add up to the 1/4 of the group, at which point the tuplet setting is
        // switched off by entry itself.
        EXPECT_EQ(state.entry().tupletFits(), 0u) << "the triplet is full";
        key(65);
        const std::vector<Placed> notes = notesOf(*model);
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_TRUE(sameDur(notes[0].duration, {1, 12}));
        EXPECT_TRUE(sameDur(notes[1].duration, {1, 12}));
        EXPECT_TRUE(sameDur(notes[2].duration, {1, 8})) << "outside the triplet";
        // The offset is the proof for the rest: 1/12 + 1/12 + 1/12 = 1/4 holds only if the rest
        // took a twelfth as well.
        EXPECT_TRUE(sameDur(notes[2].offset, {1, 4}));
        const Core_packet& rest = packetOf(firstPart(*model), PACKET_REST);
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        rest.getUInt32(PROP_TUPLETGRP_COUNT, count);
        rest.getUInt32(PROP_TUPLETGRP_DIVIS, divis);
        // Compared by ratio, so a group stored as 2/8 would pass as well as 1/4.
        EXPECT_EQ(count * 4, divis) << "the group is a quarter";
        // Leaves step entry before the next round calls open() on a new score.
        state.setUIMode(kModeSelect);
    }
}

TEST_F(StepEntry, DeletingATupletNoteGivesItsTimeBackToTheTuplet)
{
    open(2);
    state.setEntryDuration(1, 8, true);
    state.toggleTuplet(3, 2);
    const auto key = [&](std::uint8_t pitch) {
        midi.on(pitch, 0);
        midi.off(pitch, 200);
        EXPECT_TRUE(drain());
    };
    // C D, D taken back, D E: still one triplet of three.
    key(60);
    // Fills the second place of the triplet; deleting it must free 1/12 of the group, not just
    // remove the packet. If the freed time were not given back, the later E would be counted as a
    // fourth item.
    key(62);
    ASSERT_TRUE(entry.stepInputDelete(*model, state));
    key(62);
    EXPECT_EQ(state.entry().tupletFits(), 3u) << "two of three in";
    key(64);
    EXPECT_EQ(state.entry().tupletFits(), 0u) << "the triplet is full";
    // E, which filled it, taken back: the triplet opens again for one note.
    ASSERT_TRUE(entry.stepInputDelete(*model, state));
    // By now the tuplet had been switched off, so deleting its last note has to restore both
    // numbers, 3 and 2, from what was entered before.
    EXPECT_EQ(state.entry().tupletFits(), 3u);
    EXPECT_EQ(state.entry().tupletInto(), 2u);
    key(65);
    EXPECT_EQ(state.entry().tupletFits(), 0u);
    key(67);
    const std::vector<Placed> notes = notesOf(*model);
    // What is left is C, D, F and G. The first three make up the triplet, and G, entered after it
    // was full again, is a plain eighth at 1/4.
    ASSERT_EQ(notes.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sameDur(notes[i].duration, {1, 12})) << i;
    EXPECT_TRUE(sameDur(notes[3].duration, {1, 8})) << "outside the triplet";
    EXPECT_TRUE(sameDur(notes[3].offset, {1, 4}));
}

TEST_F(StepEntry, ExactlyTheEndKeepsEntryAndPastTheEndEndsIt)
{
    // Three quarters leave exactly one quarter free in a one-measure score, and entry starts
    // there, at 3/4.
    const std::vector<std::vector<Core_packet>> three = {
        {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"})}};
    open(1, three, {1, 3, 4, 0});
    ASSERT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 3, 4, 0)));
    EXPECT_TRUE(entry.stepInputRest(*model, state, {1, 4}));
    EXPECT_EQ(state.modes().mode(), kModeStep);
    EXPECT_EQ(entry.entryPosition().m_marker, 1u);
    // There is no second measure to move into, so the position is kept as the end of measure 1
    // with the special end count, and not as the start of a marker that does not exist.
    EXPECT_EQ(entry.entryPosition().m_count, kMeasureEndCount);
    state.setUIMode(kModeSelect);

    open(1, three, {1, 3, 4, 0});
    // A half from 3/4 would run a quarter past the end of the score. The drain still reports a
    // change, but step entry is left for selection mode.
    state.entry().setDuration({1, 2});
    midi.on(60, 0);
    midi.off(60, 200);
    EXPECT_TRUE(drain());
    EXPECT_EQ(state.modes().mode(), kModeSelect);
}

TEST_F(StepEntry, LetterTakesTheKeysAlterationNearThePreviousNote)
{
    // The letter F is played after B4 in G major. F sharp 4 is five semitones below B4 and F sharp
    // 5 is seven above, so the lower one is taken, with the sharp from the key signature.
    open(2, {{keyOf(ENUM_TONIC_G), chord(1, 4, {u"B4"})}}, {1, 1, 4, 0});
    Score_pitch entered;
    ASSERT_TRUE(entry.stepInputPitch(*model, state, 11, entered));
    EXPECT_EQ(entered.toString(), u"F#4");
}

TEST_F(StepEntry, FirstLetterTakesTheOctaveOfTheStaffsMiddleLineThenTheNearest)
{
    struct Case {
        const char* clef;
        std::uint16_t type;  // 0: no clef, the treble's rule
        std::int32_t first;
        const char16_t* entered;
        std::int32_t second;
        const char16_t* next;
    };
    // With no note before it, a letter takes the octave number of the middle line: B4 in the
    // treble gives C4, though C5 lies nearer to that line. The second letter goes to the nearest
    // place instead: from G4, C5 is five semitones up and C4 seven down.
    const Case cases[] = {
        {"none", 0, 14, u"G4", 2, u"C5"},
        {"treble", ENUM_CLEF_TYPE_TREBLE, 14, u"G4", 2, u"C5"},
        {"treble", ENUM_CLEF_TYPE_TREBLE, 2, u"C4", 20, u"B3"},
        {"bass", ENUM_CLEF_TYPE_BASS, 2, u"C3", 14, u"G2"},
        {"bass", ENUM_CLEF_TYPE_BASS, 20, u"B3", 2, u"C4"},
        {"alto", ENUM_CLEF_TYPE_ALTO, 17, u"A4", 8, u"E4"},
        {"treble 8va", ENUM_CLEF_TYPE_TREBLE_8VA, 14, u"G5", 17, u"A5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        std::vector<Core_packet> setup;
        // Leaving the clef packet out altogether is a case of its own and must give the same
        // result as an explicit treble clef.
        if (c.type != 0) {
            Core_packet clef(PACKET_CLEF);
            clef.setEnumCode(PROP_CLEF_TYPE, c.type);
            setup.push_back(clef);
        }
        // The clef goes in as part setup, so it is in force from the start of the part, before the
        // first letter looks for the middle line.
        open(2, {}, {1, 0, 1, 0}, setup);
        Score_pitch entered;
        ASSERT_TRUE(entry.stepInputPitch(*model, state, c.first, entered));
        EXPECT_EQ(entered.toString(), c.entered);
        ASSERT_TRUE(entry.stepInputPitch(*model, state, c.second, entered));
        EXPECT_EQ(entered.toString(), c.next) << "within six semitones of the first";
    }
}

TEST_F(StepEntry, ShiftStacksALetterOnTheLastChord)
{
    open(2);
    Score_pitch entered;
    ASSERT_TRUE(entry.stepInputPitch(*model, state, 8, entered));  // E4
    // Remembered after the first letter, because a stacked note must leave entry where that letter
    // had put it.
    const Score_pos after = entry.entryPosition();
    state.keys().setShift(true);
    ASSERT_TRUE(entry.stepInputPitch(*model, state, 2, entered));  // C above E4
    // Stacking goes upwards: C5 is chosen although C4 is nearer to E4, four semitones against
    // eight.
    EXPECT_EQ(entered.toString(), u"C5");
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), after));
    const std::vector<Placed> notes = notesOf(*model);
    // A single packet with two pitches shows that the letter joined the chord and did not become a
    // note at the next position.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].pitches, codesOf({u"E4", u"C5"}));
}

TEST_F(StepEntry, TieCommandTiesThenUnties)
{
    open(2);
    Score_pitch entered;
    ASSERT_TRUE(entry.stepInputPitch(*model, state, 2, entered));
    // Counts tie packets in the whole part, so a tie added twice or left behind anywhere would
    // show up.
    const auto ties = [&] {
        std::uint32_t n = 0;
        for (const Core_packet_node* p = firstPart(*model).packetList().firstNode();
             p != firstPart(*model).packetList().endNode(); p = p->m_next)
            n += p->m_packet.type() == PACKET_TIE ? 1 : 0;
        return n;
    };
    // The command works on the note just entered, although entry has already moved past it to 1/4.
    EXPECT_TRUE(entry.stepInputTie(*model, state));
    EXPECT_EQ(ties(), 1u);
    EXPECT_TRUE(entry.stepInputTie(*model, state));
    EXPECT_EQ(ties(), 0u);
}

TEST_F(StepEntry, DeleteTakesBackTheLastEntryButNotPastTheStart)
{
    open(2);
    // Nothing has been entered yet and entry stands where it began, so there is nothing to take
    // back and the call must report no change.
    EXPECT_FALSE(entry.stepInputDelete(*model, state));
    Score_pitch entered;
    ASSERT_TRUE(entry.stepInputPitch(*model, state, 5, entered));
    ASSERT_EQ(notesOf(*model).size(), 1u);
    EXPECT_TRUE(entry.stepInputDelete(*model, state));
    EXPECT_TRUE(notesOf(*model).empty());
    // The position steps back with the deletion, to the place where the deleted note began. That
    // also makes the next delete fail again.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 0, 1, 0)));
    EXPECT_FALSE(entry.stepInputDelete(*model, state));
}

TEST_F(StepEntry, BusyDrainReturnsAtOnceAndLosesNothing)
{
    open(2);
    midi.holdFirstPop();
    // This drain stops in its first pop and so keeps the controller's lock for as long as the test
    // needs it.
    std::thread first([&] {
        std::vector<std::int32_t> actions;
        entry.receiveMidi(*model, state, actions);
    });
    // Without this wait the main thread could drain first, find the lock free and write the note,
    // and the test would no longer exercise the busy case.
    midi.waitUntilHeld();
    midi.on(60, 0);
    midi.off(60, 200);
    // It must return without blocking. Waiting for the lock here would be a deadlock, since
    // release() is called later on this same thread.
    EXPECT_FALSE(drain()) << "the lock is held by the other drain";
    {
        // Both messages have to be still queued, which shows that the refused drain took nothing
        // out before giving up.
        std::lock_guard<std::mutex> guard(midi.m_queue_mutex);
        EXPECT_EQ(midi.m_queue.size(), 2u);
    }
    midi.release();
    // Joined before the model is read, as the other thread may be writing the note until then.
    first.join();
    // The first drain took the notes after its wait, or the next one does.
    drain();
    ASSERT_EQ(notesOf(*model).size(), 1u);
    EXPECT_EQ(notesOf(*model)[0].pitches, codesOf({u"C4"}));
}

TEST_F(StepEntry, NotesOutsideStepModeOnlyTrackHeldKeys)
{
    open(2);
    // Step entry was started and then left, so the controller has been set up but must ignore
    // notes for writing.
    state.setUIMode(kModeSelect);
    midi.on(60, 0);
    midi.off(60, 200);
    EXPECT_FALSE(drain());
    EXPECT_TRUE(notesOf(*model).empty());
    // The messages are still taken out of the queue. If they stayed, they would be written as old
    // notes the next time step entry starts.
    EXPECT_TRUE(midi.m_queue.empty());
}

}  // namespace

namespace {

// A template without a duration of its own: the length is decided when it is written, from the
// entry value or from the item it replaces.
Core_packet notesTemplate(const std::vector<const char16_t*>& names)
{
    Core_packet notes = chord(1, 4, names);
    notes.removeProperty(PROP_DURATION_COUNT);
    notes.removeProperty(PROP_DURATION_DIVIS);
    return notes;
}

bool showsAsRhythm(Score_model& model)
{
    Score_part& part = firstPart(model);
    for (const Core_packet_node* n = part.packetList().firstNode(); n != part.packetList().endNode(); n = n->m_next) {
        // Declared inside the loop so that a value read from one packet cannot count for the next.
        // A getBool() result of 0 means the property was read.
        bool rhythm = false;
        if (n->m_packet.type() == PACKET_NOTES && n->m_packet.getBool(PROP_SHOW_AS_RHYTHM, rhythm) == 0 && rhythm)
            return true;
    }
    return false;
}

TEST_F(StepEntry, SingleNoteTemplateIsWrittenAtTheEntryPositionAndEntryMovesOn)
{
    open(2);
    state.entry().setUiInstrumentSingleNoteEntry(true);
    EXPECT_FALSE(entry.stepInputTemplate(*model, state)) << "an empty template writes nothing";
    // An insert that writes nothing must not leave an empty undo step behind.
    EXPECT_EQ(model->undoCount(), 0u);

    // The pitches are given from high to low on purpose. A template that was sorted on its way
    // into the score would fail the comparison below.
    Core_packet notes = notesTemplate({u"E4", u"C4"});
    notes.setBool(PROP_SHOW_AS_RHYTHM, true);
    entry.setEntryTemplate(notes);
    EXPECT_TRUE(entry.stepInputTemplate(*model, state));
    std::vector<Placed> placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, pitchesOf(notes)) << "written as they are, unsorted";
    EXPECT_TRUE(sameDur(placed[0].duration, {1, 4}));
    // Properties other than pitches have to come along with the template, here the rhythm display
    // flag.
    EXPECT_TRUE(showsAsRhythm(*model));
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 1, 4, 0)));
    EXPECT_TRUE(positionsEqual(state.selection().start(), Score_pos(1, 1, 4, 0)));
    EXPECT_EQ(model->undoCount(), 1u);

    // The template stays: a second insert writes it at the next position.
    EXPECT_TRUE(entry.stepInputTemplate(*model, state));
    placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(sameDur(placed[1].offset, {1, 4}));
    // Two quarters from the start of the measure bring entry to 1/2.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 1, 2, 0)));
}

TEST_F(StepEntry, ChordTemplateReplacesTheNotesThereAndEntryStays)
{
    // The half note is longer than the quarter set by open(), which makes it visible whose
    // duration the written chord takes.
    open(2, {{chord(1, 2, {u"C4"}), rest(1, 2)}});
    state.entry().setUiInstrumentSingleNoteEntry(false);
    entry.setEntryTemplate(notesTemplate({u"C4", u"Eb4", u"G4", u"Bb4"}));
    EXPECT_TRUE(entry.stepInputTemplate(*model, state));
    std::vector<Placed> placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, codesOf({u"C4", u"Eb4", u"G4", u"Bb4"}));
    EXPECT_TRUE(sameDur(placed[0].duration, {1, 2})) << "the replaced chord's duration";
    // In chord mode entry stays, so a corrected template can be inserted again over the same
    // chord.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 0, 1, 0)));
    EXPECT_EQ(model->undoCount(), 1u);

    // Where a single note lands on notes it replaces them and stays too.
    state.entry().setUiInstrumentSingleNoteEntry(true);
    entry.setEntryTemplate(notesTemplate({u"D4"}));
    EXPECT_TRUE(entry.stepInputTemplate(*model, state));
    placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, codesOf({u"D4"}));
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 0, 1, 0)));
    // Each insert is its own undo step: taking back D4 brings the four-note chord back, not the
    // original C4.
    model->undo();
    EXPECT_EQ(notesOf(*model)[0].pitches, codesOf({u"C4", u"Eb4", u"G4", u"Bb4"}));
}

// Entry standing before the first grace slot of a beat that has no grace
// note writes over the beat's own rest or notes, from the template and from
// MIDI alike; nothing is written as a new grace item.
TEST_F(StepEntry, AtAFirstGraceSlotTheBeatsRestOrNotesAreReplaced)
{
    // The last number of a position is its grace slot. The first case stands before the rest on
    // beat one, so E4 is added beside D4. The second stands before D4 at 1/4, so D4 gives way to
    // E4 and both rests remain.
    const struct {
        Score_pos slot;
        bool from_midi;
        std::vector<std::vector<std::uint16_t>> pitches;
    } cases[] = {
        {{1, 0, 1, 1}, false, {codesOf({u"E4"}), codesOf({u"D4"})}},
        {{1, 1, 4, 1}, true, {codesOf({u"E4"})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from_midi ? "from MIDI" : "from the template");
        open(2, {{rest(1, 4), chord(1, 4, {u"D4"}), rest(1, 2)}});
        // Entry is placed by moving the selection and letting followUndo() take the position from
        // it, the same route an undo uses.
        state.selection().setStart(c.slot);
        entry.followUndo(*model, state);
        ASSERT_TRUE(positionsEqual(entry.entryPosition(), c.slot));
        if (c.from_midi) {
            midi.on(64, 0);
            midi.off(64, 200);
            EXPECT_TRUE(drain());
        } else {
            entry.setEntryTemplate(notesTemplate({u"E4"}));
            EXPECT_TRUE(entry.stepInputTemplate(*model, state));
        }
        const std::vector<Placed> placed = notesOf(*model);
        std::vector<std::vector<std::uint16_t>> pitches;
        for (const Placed& p : placed) {
            pitches.push_back(p.pitches);
            // The replaced item's quarter is kept, and a note entered as a separate item would
            // also change the number of pitch lists compared below.
            EXPECT_TRUE(sameDur(p.duration, {1, 4}));
        }
        EXPECT_EQ(pitches, c.pitches);
        std::uint32_t rests = 0;
        for (const Core_packet_node* n = firstPart(*model).packetList().firstNode();
             n != firstPart(*model).packetList().endNode(); n = n->m_next)
            rests += n->m_packet.type() == PACKET_REST ? 1 : 0;
        // The score begins with two rests. The template case replaces the first of them, while the
        // MIDI case replaces notes and leaves both.
        EXPECT_EQ(rests, c.from_midi ? 2u : 1u) << "the first quarter's rest is replaced";
        EXPECT_EQ(model->undoCount(), 1u);
    }
}

// A grace note entered from the template carries the slash of its value:
// the acciaccatura's eighth is slashed, the appoggiatura's quarter not.
TEST_F(StepEntry, GraceNotesTakeTheSlashOfTheirValue)
{
    for (const auto& [divis, slash] : {std::pair{8u, true}, std::pair{4u, false}}) {
        SCOPED_TRACE(divis);
        open(2);
        state.entry().setDuration({1, divis});
        // Set after open(), because open() puts the controller into step mode and asserts that
        // mode.
        state.modes().setMode(kModeGrace);
        entry.setEntryTemplate(notesTemplate({u"E4"}));
        ASSERT_TRUE(entry.stepInputTemplate(*model, state));
        bool found = false;
        for (const Core_packet_node* n = firstPart(*model).packetList().firstNode();
             n != firstPart(*model).packetList().endNode(); n = n->m_next) {
            bool grace = false;
            // Looks for the grace note by its flag and not by position, skipping note packets
            // without the flag or with it set to false.
            if (n->m_packet.type() != PACKET_NOTES || n->m_packet.getBool(PROP_IS_GRACE_NOTE, grace) != kPacketOk ||
                !grace)
                continue;
            found = true;
            // Starts as the opposite of the expected value, so the comparison cannot pass on a
            // variable that was never written.
            bool shown = !slash;
            EXPECT_EQ(n->m_packet.getBool(PROP_SHOW_GRACE_SLASH, shown), kPacketOk);
            EXPECT_EQ(shown, slash);
        }
        // Without this check the test would pass when no grace note exists, because the loop would
        // then compare nothing.
        EXPECT_TRUE(found) << "no grace note written";
    }
}

// On a tablature part the fretboard's strings are kept; notes from the
// keyboard are given strings on the tuning (standard guitar here: E4 is the
// open first string).
TEST_F(StepEntry, TablatureKeepsTheFretboardsStringsAndGivesOthersTheirs)
{
    // E4 can be played on both strings: open on the first, or at the fifth fret of the second. The
    // template asks for string 2 in both cases, so only the source decides whether that choice
    // stands.
    const struct {
        std::int32_t source;
        std::uint8_t string;
    } cases[] = {{2, 2}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        open(2);
        // Has to follow open(), which replaces the model and with it any staff setting made
        // earlier.
        firstPart(*model).setTabStaff(1);
        state.entry().setInstrumentClickSource(c.source);
        Core_packet notes = notesTemplate({u"E4"});
        notes.setUInt8Vector(PROP_TAB_STRINGS, {2});
        entry.setEntryTemplate(notes);
        ASSERT_TRUE(entry.stepInputTemplate(*model, state));
        const Core_packet& written = packetOf(firstPart(*model), PACKET_NOTES, 0);
        std::vector<std::uint8_t> strings;
        written.getUInt8Vector(PROP_TAB_STRINGS, strings);
        EXPECT_EQ(strings, std::vector<std::uint8_t>{c.string});
    }
}

// The actions over the real controller: a piano click in step entry writes
// its note at once in melody mode; in chord mode the clicks join the
// template (which keeps that note where no notes stand at the play
// position) and the piano's insert writes it; outside step entry the insert
// does nothing.
TEST(StepEntryActions, PianoClicksAndTheInsertWriteAtTheStepPosition)
{
    auto model = score(2);
    Score_layout layout;
    UI_state state;
    state.modes().setScoreEmpty(false);
    // No input device is present here; the function returns null, and notes reach the controller
    // through actions alone.
    auto owned = std::make_unique<UI_midi_input>([] { return static_cast<Ply_midi_in*>(nullptr); });
    // Taken before the pointer is moved away. The controller itself stays at the same address, so
    // the reference is good for as long as the state holds it.
    UI_midi_input& entry = *owned;
    state.modes().setMidiInput(std::move(owned));
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    state.selection().setPartId(part_id);
    state.selection().setStaffNum(1);
    state.entry().setDuration({1, 4});
    // Runs one action through the real dispatcher and keeps just its changed flag. The mode and
    // entry position are read back from the state and the controller.
    const auto perform = [&](std::uint32_t action) {
        return performAction(*model, &layout, state, nullptr, action).changed;
    };

    state.entry().setInstrumentClickKey(60);
    state.modes().setPlayPos(Score_pos(1, 0, 1, 0));
    EXPECT_FALSE(perform(287)) << "not in step entry";
    ASSERT_TRUE(entry.startStepEntry(*model, state, part_id, {1}, 1, {1, 0, 1, 0}));

    state.entry().setUiInstrumentSingleNoteEntry(true);
    EXPECT_TRUE(perform(285));
    std::vector<Placed> placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, codesOf({u"C4"}));
    // Melody mode moves entry on like a played note, to 1/4 after the quarter C.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 1, 4, 0)));

    state.entry().setUiInstrumentSingleNoteEntry(false);
    // The play position is moved along to 1/4, where no notes stand. That is the condition for the
    // template to keep the C from the first click when more keys are added.
    state.modes().setPlayPos(entry.entryPosition());
    // Keys 63, 67 and 70 are E flat, G and B flat. Together with the C already in the template
    // they make the four-note chord that the insert writes.
    for (const std::int32_t key : {63, 67, 70}) {
        state.entry().setInstrumentClickKey(key);
        EXPECT_FALSE(perform(285)) << key << " only joins the template";
    }
    EXPECT_EQ(notesOf(*model).size(), 1u);
    EXPECT_TRUE(perform(287));
    placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].pitches, codesOf({u"C4", u"Eb4", u"G4", u"Bb4"})) << "the keys join the C kept";
    EXPECT_TRUE(sameDur(placed[1].offset, {1, 4}));
    // One step for the melody note and one for the insert. The three clicks in between changed no
    // score and so left no undo step.
    EXPECT_EQ(model->undoCount(), 2u);
}

// The fretboard's clicks follow its own melody mode, not the keyboard's:
// in chord mode the fret joins the template and its insert writes it; in
// melody mode the fret is written at once and entry moves on.
TEST(StepEntryActions, TheFretboardFollowsItsOwnMelodyMode)
{
    auto model = score(2);
    Score_layout layout;
    UI_state state;
    state.modes().setScoreEmpty(false);
    auto owned = std::make_unique<UI_midi_input>([] { return static_cast<Ply_midi_in*>(nullptr); });
    UI_midi_input& entry = *owned;
    state.modes().setMidiInput(std::move(owned));
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    state.selection().setPartId(part_id);
    state.selection().setStaffNum(1);
    state.entry().setDuration({1, 4});
    const auto perform = [&](std::uint32_t action) {
        return performAction(*model, &layout, state, nullptr, action).changed;
    };
    ASSERT_TRUE(entry.startStepEntry(*model, state, part_id, {1}, 1, {1, 0, 1, 0}));
    state.modes().setPlayPos(entry.entryPosition());

    // The first string's fifth fret on the standard tuning: A4.
    state.entry().setFretboardClickedString(1);
    state.entry().setFretboardClickedFret(5);
    // The keyboard's flag is set to melody and the fretboard's to chord, so a fret click that
    // looked at the wrong flag would write its note at once and fail the next check.
    state.entry().setUiInstrumentSingleNoteEntry(true);
    state.entry().setUiGuitarMelodyMode(false);
    perform(280);
    EXPECT_TRUE(notesOf(*model).empty()) << "chord mode only builds the template";
    EXPECT_TRUE(perform(281));
    std::vector<Placed> placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, codesOf({u"A4"}));
    // The insert follows chord mode, so entry stays at the start of the measure in spite of the
    // keyboard's melody flag.
    EXPECT_TRUE(positionsEqual(entry.entryPosition(), Score_pos(1, 0, 1, 0)));

    state.entry().setUiGuitarMelodyMode(true);
    // Seven frets above the open E4 is B4. A4 still stands at the entry position, so the click has
    // something to replace.
    state.entry().setFretboardClickedFret(7);
    perform(280);  // the dispatcher drops this click's result
    placed = notesOf(*model);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].pitches, codesOf({u"B4"})) << "the single note replaces the chord there";
}

// "Engage step" with a rest of another part selected (a click on it leaves
// the caret in the first part): entry starts at that rest, in its part, and
// a played note replaces it there; with nothing selected, at the caret.
TEST(StepEntryActions, EngageStepStartsAtTheSelectedRestOfAnotherPart)
{
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "a rest selected" : "nothing selected");
        Score_packets_builder builder(nullptr);
        Core_packet meter(PACKET_TIME_SIGNATURE);
        meter.setUInt32Vector(PROP_METER_COUNTS, {4});
        meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
        builder.measure({meter});
        builder.measure();
        builder.addPart(u"Upper", {{rest(1, 1)}, {rest(1, 1)}}, 1, {});
        builder.addPart(u"Drums", {{rest(1, 1)}, {rest(1, 1)}}, 1, {});
        auto model = std::make_unique<Score_model>();
        static_cast<Score_document&>(*model) = builder.finish();
        const auto upper = static_cast<std::int32_t>(model->partAt(0)->partId());
        const auto drums = static_cast<std::int32_t>(model->partAt(1)->partId());
        // The marker of the second measure is read from the cache instead of assuming its number.
        // The selected rest is put there so that both the part and the measure differ from the
        // caret's.
        const std::uint32_t second = std::next(model->metapart().markerCache().begin())->first;

        Score_layout layout;
        UI_state state;
        state.modes().setScoreEmpty(false);
        Fake_midi_in midi;
        auto owned = std::make_unique<UI_midi_input>([&midi] { return static_cast<Ply_midi_in*>(&midi); });
        UI_midi_input& entry = *owned;
        state.modes().setMidiInput(std::move(owned));
        state.selection().setPartId(upper);
        state.selection().setStaffNum(1);
        // The end is set first because the start is copied from it on the next line; together they
        // make an empty range, a plain caret, in the first measure of the upper part.
        state.selection().setEnd(Score_pos(model->metapart().firstMarker(), 0, 1, 0));
        state.selection().setStart(state.selection().end());
        state.entry().setDuration({1, 4});
        if (selected) {
            // Stands in for a click on the lower part's second rest. It adds a selected object and
            // leaves the part id and caret of the selection in the upper part, which is the
            // conflict the action has to settle.
            Score_selection rest_hit;
            rest_hit.m_sel_type = kSelectionPartPacket;
            rest_hit.m_part_id = drums;
            rest_hit.m_staff_num = 1;
            rest_hit.m_data_staff_num = 1;
            rest_hit.m_from_pos = Score_pos(second, 0, 1, 0);
            rest_hit.m_score_obj_type = 3;
            state.addSelectedObject(rest_hit);
        }
        performAction(*model, &layout, state, nullptr, 225);
        ASSERT_EQ(state.modes().mode(), kModeStep);
        EXPECT_EQ(state.selection().partId(), selected ? drums : upper);
        EXPECT_EQ(entry.entryPosition().m_marker, selected ? second : model->metapart().firstMarker());
        // The selected rest has done its work once entry has started there, and it must not remain
        // selected while notes are being entered.
        EXPECT_FALSE(state.selection().hasSelectedObjects());

        midi.on(65, 0);
        midi.off(65, 200);
        std::vector<std::int32_t> actions;
        EXPECT_TRUE(entry.receiveMidi(*model, state, actions));
        Score_part& written = *model->partAt(selected ? 1 : 0);
        Score_part& kept = *model->partAt(selected ? 0 : 1);
        // Counts notes in a given part; notesOf() cannot be used here because it looks at the
        // first part alone.
        const auto notes = [](Score_part& part) {
            std::size_t n = 0;
            for (auto c = part.packetList().cursor(); c.next();)
                n += c.packet()->type() == PACKET_NOTES ? 1 : 0;
            return n;
        };
        EXPECT_EQ(notes(written), 1u);
        // The part that entry did not start in must be untouched, which catches a note written at
        // the right measure but in the wrong part.
        EXPECT_EQ(notes(kept), 0u);
    }
}

TEST(MidiInputMaker, EveryNewStateGetsTheControllerAndUndoMovesItsEntryToTheCursor)
{
    registerMidiInputMaker();
    UI_state with;
    // Clearing the maker affects states created from here on. The state above got its controller
    // when it was constructed and keeps it.
    setMidiInputMaker(nullptr);
    auto* entry = dynamic_cast<UI_midi_input*>(with.modes().midiInput().get());
    ASSERT_NE(entry, nullptr);
    // With no maker registered a new state simply has no controller, so callers have to allow for
    // a null midiInput().
    const UI_state without;
    EXPECT_EQ(without.modes().midiInput(), nullptr);

    auto model = score(2);
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    with.entry().setDuration({1, 4});
    ASSERT_TRUE(entry->startStepEntry(*model, with, part_id, {1}, 1, {1, 0, 1, 0}));
    Score_pitch entered;
    ASSERT_TRUE(entry->stepInputPitch(*model, with, 2, entered));
    ASSERT_TRUE(positionsEqual(entry->entryPosition(), Score_pos(1, 1, 4, 0)));
    // Undo puts the cursor back at the note; entry follows it there.
    model->undo();
    // Undo on the model alone does not touch the UI state, so the test moves the cursor itself
    // before telling the controller to follow.
    with.selection().setStart(Score_pos(1, 0, 1, 0));
    with.modes().midiInput()->followUndo(*model, with);
    EXPECT_TRUE(positionsEqual(entry->entryPosition(), Score_pos(1, 0, 1, 0)));
    // 1/2 is neither the start nor the old entry position of 1/4, so entry can only have got there
    // by reading the selection.
    with.selection().setStart(Score_pos(1, 1, 2, 0));
    with.modes().midiInput()->followRedo(*model, with);
    EXPECT_TRUE(positionsEqual(entry->entryPosition(), Score_pos(1, 1, 2, 0)));
}

}  // namespace
