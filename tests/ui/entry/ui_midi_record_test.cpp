// The note-entry controller outside step entry: controller notes on the
// tempo-tapping channel, the learn set, and real-time recording on a fake
// control interface that writes down every request.
#include "tests/support/queued_midi_input.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/actions/ui_recording_control.h"
#include "tests/ui/ui_edit_support.h"

#include "playback/dispatcher/ply_replay_packet.h"

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_transport.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace edit_test;

namespace {

// The records wait in the inherited queue until a test drains the controller, so several pushes
// before one drain arrive together, as in a real backlog. The channel is passed apart from the
// status: 144 is note on, 128 note off and 176 a control change whatever the channel, which counts
// from 0.
class Record_midi_in final : public test_support::Queued_midi_input {
public:
    // (status, channel, data1, data2, ms)
    void push(std::uint32_t status, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2, std::uint32_t ms)
    {
        Ply_midi_in_record record;
        record.message.status = status;
        record.message.channel = channel;
        record.message.data1 = data1;
        record.message.data2 = data2;
        record.time = ms;
        m_queue.push_back(record);
    }
};

// The recording fake with the play position and the time pairs the test sets.
class Timed_control final : public Recording_control {
public:
    double audioScoreTime() const override { return rtime; }
    // The call is written down before it answers, and out is filled even when the answer is false.
    // A test can therefore tell a refused request (answers false) from a granted one that brings
    // no pairs (pairs empty).
    bool getLastPlayedHostTimeToRTime(std::vector<std::pair<double, double>>& out) override
    {
        calls.push_back("getLastPlayedHostTimeToRTime");
        out = pairs;
        return answers;
    }
    // The controller reads this when a stroke is drained, to learn which place in the score the
    // stroke belongs to, so a test has to set it before the drain.
    Score_pos nextTriggerPosition() const override { return trigger_at; }
    bool recordedReplay(std::vector<Ply_replay_packet>& out) override
    {
        out = replay;
        return true;
    }

    // The score time that playback has reached, in whole notes. It serves as the arrival time of a
    // drained message and, at the finish, as the end of the take.
    double rtime = 0.0;
    bool answers = true;
    std::vector<std::pair<double, double>> pairs;
    Score_pos trigger_at;
    // The tempo taps that finishTempoDub is to find; the tests fill it directly instead of sending
    // MIDI strokes.
    std::vector<Ply_replay_packet> replay;
};

Core_packet actionPacket(std::uint16_t command, std::uint8_t note)
{
    Core_packet packet(PACKET_CONTROLLER_ACTION);
    packet.setEnumCode(PROP_UI_COMMAND, command);
    packet.setUInt8(PROP_CONTROLLER_NOTE, note);
    return packet;
}

// Builds a one-part score in 4/4 with no tempo of its own. A measure is one whole note long, so
// measure n starts at score time n - 1; the expected times in the tests below rest on this.
std::unique_ptr<Score_model> recordScore(std::uint32_t measures,
                                         const std::vector<std::vector<Core_packet>>& content = {})
{
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    // Starts at 2 because the first measure was already added along with its meter.
    for (std::uint32_t m = 2; m <= measures; ++m)
        builder.measure();
    builder.addPart(u"Part", content, 1, {});
    auto model = std::make_unique<Score_model>();
    // Assigns the document base of the model alone and leaves the rest of Score_model as
    // constructed. The time maps have to be built after this, since they are made from the
    // document's measures.
    static_cast<Score_document&>(*model) = builder.finish();
    buildMarkerTimeMaps(*model);
    return model;
}

// Turns a notation part into a sequence part, whose takes land in the timeline list with their
// played times instead of being quantized into notes. Call it before the take is finished.
void makeSequence(Score_part& part)
{
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setEnumCode(PROP_PART_TYPE, static_cast<std::uint16_t>(kPartTypeSequence));
    // The type was changed in the packet alone; the part has to read its control packet again to
    // take it up.
    part.readPartControl();
}

// The times are score times in whole notes, not milliseconds.
Core_packet timelineNote(double from, double to, const char16_t* name)
{
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    packet.setUInt16Vector(PROP_PITCHES, {pitchCode(name)});
    packet.setDouble(PROP_START_RTIME, from);
    packet.setDouble(PROP_STOP_RTIME, to);
    return packet;
}

// A controller change has no length, so it starts and stops at the same score time.
Core_packet sequenceController(double at, std::uint8_t cc, std::uint16_t value)
{
    Core_packet packet(PACKET_SEQUENCE_MIDI);
    packet.setDouble(PROP_START_RTIME, at);
    packet.setDouble(PROP_STOP_RTIME, at);
    packet.setEnumCode(PROP_MIDI_OPCODE, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE);
    packet.setUInt8(PROP_MIDI_CC, cc);
    packet.setUInt16(PROP_MIDI_VALUE, value);
    return packet;
}

// A timeline packet as text: "note 0.25-1" or "cc7=64 @0.5".
std::string describeTimeline(const Core_packet& packet)
{
    double from = 0.0;
    double to = 0.0;
    packet.getDouble(PROP_START_RTIME, from);
    packet.getDouble(PROP_STOP_RTIME, to);
    if (packet.type() == PACKET_SEQUENCE_NOTE)
        return "note " + Recording_control::num(from) + "-" + Recording_control::num(to);
    // Whatever is not a sequence note is printed this way, with the opcode first as a plain
    // number: controller 7 with value 64 at 0.5 reads "op2 cc7=64 @0.5".
    std::int32_t cc = 0;
    std::int32_t value = 0;
    std::uint16_t opcode = 0;
    packet.getInt(PROP_MIDI_CC, cc);
    packet.getInt(PROP_MIDI_VALUE, value);
    packet.getEnumCode(PROP_MIDI_OPCODE, opcode);
    return "op" + std::to_string(opcode) + " cc" + std::to_string(cc) + "=" + std::to_string(value) + " @" +
           Recording_control::num(from);
}

// Each test gets a fresh six-measure score, a controller fed from the queue and a fake control
// that plays no sound. A test moves time by setting control.rtime, queues messages, drains them,
// and then reads the mode, the take, the timeline or the calls that were written down.
class MidiControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = recordScore(6);
        part = &firstPart(*model);
        layout.m_trigger_part = part->partId();
        state.selection().setPartId(static_cast<std::int32_t>(part->partId()));
        state.selection().setStaffNum(1);
    }
    // Hands everything queued to the controller in one go and returns whether it reported a
    // change. The list in out is replaced, not added to, so actions from an earlier drain never
    // linger in it.
    bool drain(std::vector<std::int32_t>* out = nullptr)
    {
        std::vector<std::int32_t> actions;
        const bool changed = entry.receiveMidi(*model, state, actions);
        if (out != nullptr)
            *out = actions;
        return changed;
    }
    // The message arrives while the dispatcher plays at rtime.
    void play(double rtime, std::uint32_t status, std::uint8_t channel, std::uint8_t data1, std::uint8_t data2,
              std::uint32_t ms)
    {
        // The score time has to be in place before the drain, because the controller reads it
        // while it takes the message. The stamp ms is independent of it, which lets a test set the
        // two at odds.
        control.rtime = rtime;
        midi.push(status, channel, data1, data2, ms);
        drain();
    }
    // n counts from 1 and must not exceed the number of measures: the iterator is advanced n - 1
    // steps through the marker cache with no check against its end.
    Score_pos measureStart(std::size_t n)
    {
        auto it = model->metapart().markerCache().begin();
        std::advance(it, n - 1);
        return Score_pos(it->first, 0, 1, 0);
    }
    // Goes through both steps of a recording, engaged and then running. A failed ASSERT here
    // leaves this helper but not the calling test, which carries on and may show further failures
    // that merely follow from the first.
    void engage(const Score_pos& at, bool overdub = false)
    {
        entry.engageRecord(*model, layout, state, static_cast<std::int32_t>(part->partId()), 1, at, overdub);
        ASSERT_EQ(state.modes().mode(), kModeRecordEngaged);
        entry.startRecord(*model, state);
        ASSERT_EQ(state.modes().mode(), kModeRecord);
    }
    std::vector<std::string> timeline()
    {
        std::vector<std::string> out;
        // Looks the part up by its id instead of using the part pointer, which may be out of date
        // after an edit. The part must still exist, as the result is used unchecked.
        Score_part* p = model->findPart(state.selection().partId());
        for (auto c = p->timelineList().cursor(); c.next();)
            out.push_back(describeTimeline(*c.packet()));
        return out;
    }

    Timed_control control;
    Record_midi_in midi;
    // midi is declared before entry, so it is built first and destroyed last, and the pointer the
    // function returns stays good for the controller's whole life.
    UI_midi_input entry{[this] { return static_cast<Ply_midi_in*>(&midi); }};
    std::unique_ptr<Score_model> model;
    // Points into model, so it has to be fetched again whenever the model is replaced or an edit
    // may have rebuilt its parts.
    Score_part* part = nullptr;
    Score_layout layout;
    UI_state state;
};

TEST_F(MidiControllerTest, ControllerNotesOnTheTempoChannelWhilePlayingBecomeCommands)
{
    EXPECT_EQ(entry.addControllerNote(actionPacket(ENUM_UI_COMMAND_TRNX, 60)), 0);
    // A second mapping of the same note keeps the first.
    entry.addControllerNote(actionPacket(ENUM_UI_COMMAND_STPP, 60));
    // "None" behaves as unmapped.
    entry.addControllerNote(actionPacket(ENUM_UI_COMMAND_NONE, 62));
    // A packet without a note changes nothing.
    EXPECT_NE(entry.addControllerNote(Core_packet(PACKET_CONTROLLER_ACTION)), 0);
    // This setting counts from 1, with 0 for off, while message channels count from 0: 3 here
    // matches the messages pushed with channel 2.
    state.modes().setStempoChannel(3);
    state.modes().setPlaying(true);

    std::vector<std::int32_t> actions;
    midi.push(144, 2, 60, 127, 0);
    midi.push(144, 2, 62, 100, 1);
    midi.push(144, 1, 60, 100, 2);  // another channel
    midi.push(144, 2, 60, 0, 3);  // a release is no command
    EXPECT_FALSE(drain(&actions));
    EXPECT_EQ(actions, std::vector<std::int32_t>{ENUM_UI_COMMAND_TRNX});
    // 127 / 127 gives 1. The unmapped key 62 came later with velocity 100, which would have given
    // about 0.79, so a note without a command leaves the intensity alone.
    EXPECT_FLOAT_EQ(state.entry().triggerIntensity(), 1.0f);

    // Not playing, or the channel set to 0: only the held-note report.
    state.entry().clearHeldNotes();
    // Key 60 is still mapped in both rounds. The first has the right channel but no playback, the
    // second playback but the channel off; either one is enough to make it an ordinary held note.
    for (const auto& [playing, channel] : {std::pair{false, std::uint8_t(3)}, std::pair{true, std::uint8_t(0)}}) {
        state.modes().setPlaying(playing);
        state.modes().setStempoChannel(channel);
        midi.push(144, 2, 60, 90, 10);
        drain(&actions);
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(state.entry().heldNotes().size(), 1u);
        midi.push(128, 2, 60, 0, 11);
        drain();
        EXPECT_TRUE(state.entry().heldNotes().empty());
    }
}

TEST_F(MidiControllerTest, EngagedAndTempoDubModesOnlyReportHeldNotes)
{
    // The mode is set directly, with no engageRecord or startRecord, so the test covers just how a
    // drain behaves in these modes.
    for (const std::uint32_t mode : {kModeRecordEngaged, kModeTempoDub}) {
        state.modes().setMode(mode);
        midi.push(144, 0, 64, 80, 0);
        midi.push(176, 0, 7, 64, 1);
        EXPECT_FALSE(drain());
        EXPECT_EQ(state.entry().heldNotes().size(), 1u);
        // A note on with velocity 0 counts as a release, as MIDI defines it, and so empties the
        // held set without a 128 message.
        midi.push(144, 0, 64, 0, 2);
        drain();
        EXPECT_TRUE(state.entry().heldNotes().empty());
        EXPECT_TRUE(entry.recordedTake().empty());
        EXPECT_TRUE(part->timelineList().empty());
    }
}

TEST_F(MidiControllerTest, LearningTakesNotesIntoTheLearnSetInsteadOfEntry)
{
    // Step entry is running on purpose: without the learn flag the notes would be candidates for
    // the step chord, which the last check shows to be empty.
    ASSERT_TRUE(entry.startStepEntry(*model, state, state.selection().partId(), {1}, 1, measureStart(1)));
    state.entry().setControllerLearn(true);
    midi.push(144, 0, 62, 90, 0);
    midi.push(144, 1, 64, 90, 1);
    midi.push(144, 0, 64, 0, 2);  // velocity 0 releases
    EXPECT_FALSE(drain());
    EXPECT_EQ(state.entry().learnNotes(), (std::set<std::uint8_t>{62}));
    EXPECT_TRUE(entry.stepChordPitches().empty());
}

TEST_F(MidiControllerTest, PlayedNotesShowAsLiveItemsUntilTheNextDrain)
{
    engage(measureStart(1));
    // With no time pairs granted, the live items carry the score times at which their messages
    // arrived.
    control.answers = false;
    play(0.5, 144, 0, 60, 100, 0);
    ASSERT_EQ(part->recordedItems().size(), 1u);
    EXPECT_DOUBLE_EQ(part->recordedItems()[0].m_start_rtime, 0.5);
    EXPECT_EQ(part->recordedItems()[0].m_pitch.midiKey(), 60);
    play(0.75, 128, 0, 60, 0, 250);
    ASSERT_EQ(part->recordedItems().size(), 1u) << "the finished note replaces the held one";
    EXPECT_DOUBLE_EQ(part->recordedItems()[0].m_stop_rtime, 0.75);
    // The queue is empty and no key is down, so this drain has nothing to show and clears the
    // finished note that the previous drain had left.
    drain();
    EXPECT_TRUE(part->recordedItems().empty());
}

// The preroll takes real measures as far as the score has them, and the rest is counted in. With
// two measures asked for, a start at measure 5 plays from measure 3 with no count-in, while a
// start at measure 1 has nothing before it and counts in both.
TEST_F(MidiControllerTest, PrerollStepsBackUpToTheCountInMeasures)
{
    state.modes().setPreroll(true);
    state.modes().setCountInMeasures(2);
    struct Case {
        std::size_t measure;
        std::size_t play_from;
        std::int32_t count_in;
    };
    for (const Case c : {Case{1, 1, 2}, Case{5, 3, 0}}) {
        // Forgets the requests of the previous case, so that the checks for exactly one call see
        // this case alone.
        control.calls.clear();
        engage(measureStart(c.measure));
        const Score_pos from = measureStart(c.play_from);
        EXPECT_EQ(control.callsStartingWith("setCountIn"),
                  std::vector<std::string>{"setCountIn " + std::to_string(c.count_in)});
        const std::vector<std::string> play = control.callsStartingWith("requestPlay");
        ASSERT_EQ(play.size(), 1u);
        // "requestPlay " is 12 characters long, so the search from index 12 finds the space behind
        // the position and cuts off the remaining arguments. The expected position ends in 1,
        // where measureStart gives 0.
        EXPECT_EQ(play[0].substr(0, play[0].find(' ', 12)),
                  "requestPlay " + Recording_control::pos({from.m_marker, 0, 1, 1}));
        // Leaves the recording so that the next case engages from select mode. No note was played,
        // so the result is ignored and just the mode matters.
        entry.finishRecord(*model, state);
        EXPECT_EQ(state.modes().mode(), kModeSelect);
    }
}

TEST_F(MidiControllerTest, PrerollClickSoundsUntilTheRecordStart)
{
    state.modes().setPreroll(true);
    state.modes().setPrerollClick(true);
    state.modes().setCountInMeasures(1);
    engage(measureStart(3));
    // The prefix also matches setMetronomeEnd, so one comparison checks both requests and their
    // order: the click is turned on first, then given its end at the start of measure 3, where the
    // recording begins.
    EXPECT_EQ(
        control.callsStartingWith("setMetronome"),
        (std::vector<std::string>{"setMetronome 1", "setMetronomeEnd " + Recording_control::pos(measureStart(3))}));
}

TEST_F(MidiControllerTest, PlainRecordingReplacesOnlyTheRecordedKindsAndOverdubKeepsAll)
{
    makeSequence(*part);
    // The take runs from 0 to 1. It holds a note and controller 7, so a plain recording removes
    // the old note and the old controller 7 at 0.5. Controller 10 stays because the take has none,
    // and the note at 2.5 stays because it lies outside. Overdub removes nothing.
    for (const bool overdub : {false, true}) {
        // The list is filled directly, not through an edit, so these four packets are the state to
        // which the undo below must return.
        part->timelineList().clear();
        part->timelineList().pushBack(timelineNote(0.5, 0.75, u"D4"));
        part->timelineList().pushBack(sequenceController(0.5, 7, 10));
        part->timelineList().pushBack(sequenceController(0.5, 10, 20));
        part->timelineList().pushBack(timelineNote(2.5, 2.75, u"E4"));  // outside the take
        engage(measureStart(1), overdub);
        control.answers = false;
        play(0.25, 144, 0, 60, 127, 1000);
        play(0.25, 176, 0, 7, 64, 1001);
        play(0.25, 176, 8, 30, 1, 1002);  // never recorded
        play(0.5, 128, 0, 60, 0, 1500);
        // Sets the end of the take; the old packets at 0.5 lie before it and the one at 2.5 after
        // it.
        control.rtime = 1.0;
        EXPECT_TRUE(entry.finishRecord(*model, state));
        EXPECT_EQ(state.modes().mode(), kModeSelect);
        std::vector<std::string> expected;
        if (overdub)
            expected = {"note 0.5-0.75", "op2 cc7=10 @0.5"};
        expected.push_back("op2 cc10=20 @0.5");
        expected.push_back("note 2.5-2.75");
        // New items follow the ones that were kept, without sorting by time. The controller comes
        // before the note although it was played later, because the note is complete only at its
        // release.
        expected.push_back("op2 cc7=64 @0.25");
        expected.push_back("note 0.25-0.5");
        EXPECT_EQ(timeline(), expected) << "overdub " << overdub;
        // One undo step takes the whole take back.
        model->undo();
        EXPECT_EQ(timeline().size(), 4u);
    }
}

TEST_F(MidiControllerTest, HeldNoteEndsAtTheStopAndWaitingNoteStartsAtTheRecordStart)
{
    makeSequence(*part);
    engage(measureStart(2));
    // Playback is waiting for a trigger, so the first note has to set it going as well as be
    // recorded; the single trigger call below checks the first half.
    state.modes().setPlayWaiting(true);
    control.answers = false;
    // The record start is measure 2, at score time 1. The note arrives early, at 0.9, and is moved
    // up to 1 instead of being lost or written before the start.
    control.rtime = 0.9;
    midi.push(144, 0, 67, 64, 100);
    drain();
    EXPECT_EQ(control.callsStartingWith("trigger").size(), 1u);
    // The key is never released, so the finish closes the note at the score time of the stop,
    // 1.75.
    control.rtime = 1.75;
    EXPECT_TRUE(entry.finishRecord(*model, state));
    EXPECT_EQ(timeline(), std::vector<std::string>{"note 1-1.75"});
    EXPECT_EQ(control.callsStartingWith("requestStop").size(), 1u);
    EXPECT_EQ(control.callsStartingWith("stopAllPitches").size(), 1u);
}

// The stamps 250 and 500 ms fall between the pairs and become 0.25 and 0.5, so the later arrival
// times 0.3 and 0.6 are not used. The controller's stamp of 9000 ms lies beyond the last pair at
// 3000 ms, so it keeps its arrival time of 3.5.
TEST_F(MidiControllerTest, TimePairsConvertTheStampsAndItemsAfterTheLastPairKeepTheirArrivalTime)
{
    makeSequence(*part);
    engage(measureStart(1));
    // 1000 ms per whole note from 0 ms.
    control.pairs = {{0.0, 0.0}, {1000.0, 1.0}, {2000.0, 2.0}, {3000.0, 3.0}};
    // Arrival rtimes lag behind the stamps.
    play(0.3, 144, 0, 60, 100, 250);
    play(0.6, 128, 0, 60, 0, 500);
    play(3.5, 176, 0, 1, 5, 9000);
    control.rtime = 3.6;
    EXPECT_TRUE(entry.finishRecord(*model, state));
    EXPECT_EQ(timeline(), (std::vector<std::string>{"note 0.25-0.5", "op2 cc1=5 @3.5"}));
}

TEST_F(MidiControllerTest, EmptyTimePairsStillWriteTheTakeAndLeaveRecording)
{
    makeSequence(*part);
    engage(measureStart(1));
    // Unlike the tests that set answers to false, the request succeeds here and brings nothing.
    // The take must then fall back on the arrival times in the same way.
    control.pairs.clear();
    play(0.25, 144, 0, 60, 100, 250);
    play(0.5, 144, 0, 60, 0, 500);  // velocity 0 ends the note
    EXPECT_TRUE(entry.finishRecord(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(timeline(), std::vector<std::string>{"note 0.25-0.5"});
}

TEST_F(MidiControllerTest, NotationPartReceivesTheTakeQuantized)
{
    // makeSequence is left out, so the part stays in notation and the take is looked for among its
    // note packets instead of in the timeline. The note lasts 0.25, a quarter.
    engage(measureStart(1));
    control.answers = false;
    play(0.0, 144, 0, 62, 100, 0);
    play(0.25, 128, 0, 62, 0, 250);
    control.rtime = 1.0;
    EXPECT_TRUE(entry.finishRecord(*model, state));
    std::vector<std::vector<std::uint16_t>> pitches;
    for (auto c = part->packetList().cursor(); c.next();)
        if (c.packet()->type() == PACKET_NOTES)
            pitches.push_back(pitchesOf(*c.packet()));
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(pitches.empty());
    EXPECT_EQ(pitches.front(), std::vector<std::uint16_t>{pitchCode(u"D4")});
}

TEST_F(MidiControllerTest, MissingPartAtTheFinishDropsTheTakeAndLeavesRecording)
{
    engage(measureStart(1));
    control.answers = false;
    control.rtime = 0.25;
    midi.push(144, 0, 60, 100, 250);
    drain();
    Core_packet_list delta;
    Core_packet remove(PACKET_DELTA_CONTROL);
    // The id is read while the part still exists. Once the delta is applied, the part pointer must
    // not be used again, which is why the checks that follow go through findPart.
    remove.setUInt32(PROP_DELTA_DELETE_PART, part->partId());
    delta.pushBack(remove);
    Core_packet_list inverse;
    model->applyDelta(delta, inverse, true);
    ASSERT_EQ(model->findPart(state.selection().partId()), nullptr);
    // False means that nothing was written, yet the mode is reset and the take emptied as in a
    // normal finish. Otherwise the notes of the lost part could turn up in the next recording.
    EXPECT_FALSE(entry.finishRecord(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_TRUE(entry.recordedTake().empty());
}

// Both limits keep a value that just reaches them. Key 60 has velocity 10, below 20. Key 62 lasts
// 39 - 10 = 29 ms, below 30. Key 64 lasts 80 - 50 = 30 ms and stays.
TEST_F(MidiControllerTest, ShortAndSoftNotesAreDropped)
{
    makeSequence(*part);
    entry.setMinimumVelocity(20);
    entry.setMinimumDuration(30);
    engage(measureStart(1));
    control.answers = false;
    midi.push(144, 0, 60, 10, 0);  // too soft
    midi.push(144, 0, 62, 100, 10);  // too short
    midi.push(128, 0, 62, 0, 39);
    midi.push(144, 0, 64, 100, 50);
    midi.push(128, 0, 64, 0, 80);
    // One drain takes all five messages at the same score time, so the durations can come from
    // nothing but the millisecond stamps.
    drain();
    EXPECT_EQ(entry.recordedTake().size(), 1u);
    EXPECT_EQ(entry.recordedTake()[0].m_pitch.midiKey(), 64);
}

// The "Intensities" of the part's "Notes", in list order; empty for none.
std::vector<std::vector<float>> intensitiesOf(Score_part& part)
{
    std::vector<std::vector<float>> out;
    for (auto c = part.packetList().cursor(); c.next();) {
        if (c.packet()->type() != PACKET_NOTES)
            continue;
        // A new vector for every packet, so a chord without intensities gives an empty entry
        // instead of repeating the values of the one before.
        std::vector<float> values;
        c.packet()->getFloatVector(PROP_INTENSITIES, values);
        out.push_back(values);
    }
    return out;
}

// Runs the dub tests on a two-measure score whose first measure holds four quarter chords, the
// first with three notes and the others with one.
class OverdubTest : public MidiControllerTest {
protected:
    void SetUp() override
    {
        MidiControllerTest::SetUp();
        // This destroys the model made by the base SetUp, so the part pointer and the ids taken
        // from it are set anew below. The selected staff, 1, carries over.
        model = recordScore(2, {{chord(1, 4, {u"C4", u"E4", u"G4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}),
                                 chord(1, 4, {u"F4"})}});
        part = &firstPart(*model);
        layout.m_trigger_part = part->partId();
        state.selection().setPartId(static_cast<std::int32_t>(part->partId()));
    }
    // n counts quarters from 1 within the first measure, so beat(3) lies at 2/4.
    Score_pos beat(std::uint32_t n) { return Score_pos(measureStart(1).m_marker, n - 1, 4, 0); }
    void stroke(const Score_pos& at, std::uint8_t velocity, std::vector<std::int32_t>* actions = nullptr)
    {
        control.trigger_at = at;
        midi.push(144, 0, 60, velocity, 0);
        drain(actions);
    }
};

TEST_F(OverdubTest, VelocityDubWithoutAStrokeChangesNothing)
{
    ASSERT_TRUE(entry.startVelocityDub(*model, layout, state, state.selection().partId(), 1, beat(1)));
    EXPECT_EQ(state.modes().mode(), kModeVelocityDub);
    // False tells the caller that nothing was changed, and the undo that fails below confirms that
    // no empty step was left behind.
    EXPECT_FALSE(entry.finishVelocityDub(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_FALSE(model->undo());
}

TEST_F(OverdubTest, StrokesSetTheIntensitiesOfTheirChordsAndASecondTapAtOnePlaceIsDropped)
{
    ASSERT_TRUE(entry.startVelocityDub(*model, layout, state, state.selection().partId(), 1, beat(1)));
    EXPECT_EQ(control.callsStartingWith("requestPlay"),
              std::vector<std::string>{"requestPlay " + Recording_control::pos(beat(1)) + " 0/0/1/0"});
    // While playback runs, a stroke becomes a tap. With playing false, the same message asks for a
    // stop instead, as the test after this one shows.
    control.playing = true;
    std::vector<std::int32_t> actions;
    stroke(beat(1), 127, &actions);
    EXPECT_EQ(actions, std::vector<std::int32_t>{ENUM_UI_COMMAND_TRNX});
    EXPECT_FLOAT_EQ(state.entry().triggerIntensity(), 1.0f);
    stroke(beat(1), 20);
    stroke(beat(3), 127 / 2);
    // The second tap on beat 1 is counted here and dropped only at the finish, where the first one
    // wins: the chord gets 1.0, not 20 / 127.
    EXPECT_EQ(entry.dubTapCount(), 3u);
    EXPECT_TRUE(entry.finishVelocityDub(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    // 127 / 2 is an integer division and gives 63, the velocity sent above, so the expected
    // intensity is 63 / 127, about 0.496, and not exactly a half.
    const float half = float(127 / 2) / 127.0f;
    // There is one value for every note of the chord, hence three for beat 1 and one for beat 3.
    // Beats 2 and 4 had no stroke and stay without intensities.
    EXPECT_EQ(intensitiesOf(*part), (std::vector<std::vector<float>>{{1.0f, 1.0f, 1.0f}, {}, {half}, {}}));
    // One undo step.
    EXPECT_TRUE(model->undo());
    EXPECT_EQ(intensitiesOf(*part), (std::vector<std::vector<float>>{{}, {}, {}, {}}));
}

TEST_F(OverdubTest, AStrokeAfterTheEndStopsTheDub)
{
    // The transport commands work on the controller held in the state, so this test installs one
    // there, fed from the same queue, and leaves the fixture's entry unused.
    state.modes().setMidiInput(std::make_unique<UI_midi_input>([this] { return static_cast<Ply_midi_in*>(&midi); }));
    state.selection().setStart(beat(2));
    performTransportAction(*model, &layout, state, nullptr, ENUM_UI_COMMAND_ENVD);
    ASSERT_EQ(state.modes().mode(), kModeVelocityDub);
    control.playing = false;
    std::vector<std::int32_t> actions;
    control.trigger_at = {};
    midi.push(144, 0, 60, 90, 0);
    state.modes().midiInput()->receiveMidi(*model, state, actions);
    ASSERT_EQ(actions, std::vector<std::int32_t>{ENUM_UI_COMMAND_STOP});
    // The drain only asks for the stop; the dub ends when the caller carries out that action.
    // False says that the score was not changed.
    EXPECT_FALSE(performTransportAction(*model, &layout, state, nullptr, actions[0]));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
}

TEST_F(OverdubTest, TempoTapsAtOnePositionBecomeOneReplayAfterTheMarkerPoint)
{
    ASSERT_TRUE(entry.startTempoDub(*model, layout, state, beat(1)));
    EXPECT_EQ(state.modes().mode(), kModeTempoDub);
    // An old tap at beat 2 is replaced.
    Core_packet_list& list = part->packetList();
    Core_packet old(PACKET_REPLAY);
    old.setEnumCode(PROP_REPLAY_COMMAND, ENUM_REPLAY_COMMAND_ADJUST_TEMPO);
    old.setUInt32(PROP_SPECIFIC_COUNT, 1);
    old.setUInt32(PROP_SPECIFIC_DIVIS, 4);
    old.setDouble(PROP_TEMPO_CHANGE, 3.0);
    bool placed = false;
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_MARKER_POINT) {
            // Inserting before the next node puts the old tap directly behind the marker point.
            // Its position of 1/4 is the one the new taps use, which makes it the tap to be
            // replaced.
            list.insertBefore(node->m_next, old);
            placed = true;
            break;
        }
    ASSERT_TRUE(placed);
    // Counted with the old tap in place: one packet goes and one comes, so the count must be the
    // same after the finish.
    const std::size_t before = list.count();
    // Three taps at one position, as from repeated passes. They are to be merged into a single
    // packet that lists all the changes in the order played.
    for (const double change : {1.1, 0.9, 1.2}) {
        Ply_replay_packet tap;
        tap.marker = measureStart(1).m_marker;
        tap.packet = Core_packet(PACKET_REPLAY);
        tap.packet.setEnumCode(PROP_REPLAY_COMMAND, ENUM_REPLAY_COMMAND_ADJUST_TEMPO);
        tap.packet.setUInt32(PROP_SPECIFIC_COUNT, 1);
        tap.packet.setUInt32(PROP_SPECIFIC_DIVIS, 4);
        tap.packet.setDouble(PROP_TEMPO_CHANGE, change);
        control.replay.push_back(tap);
    }
    EXPECT_TRUE(entry.finishTempoDub(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    part = &firstPart(*model);
    std::vector<std::vector<double>> replays;
    bool after_marker = false;
    Core_packet_node* node = part->packetList().firstNode();
    for (; node != part->packetList().endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_REPLAY) {
            std::vector<double> changes;
            node->m_packet.getDoubleVector(PROP_TEMPO_CHANGES, changes);
            replays.push_back(changes);
            after_marker = node->m_prev->m_packet.type() == PACKET_MARKER_POINT;
        }
    EXPECT_EQ(replays, (std::vector<std::vector<double>>{{1.1, 0.9, 1.2}}));
    EXPECT_TRUE(after_marker);
    EXPECT_EQ(part->packetList().count(), before);
    // One undo step brings the old tap back.
    EXPECT_TRUE(model->undo());
    // A second undo has nothing to take back, so removing the old tap and adding the new one were
    // a single step. The old tap itself was inserted directly and left no step.
    EXPECT_FALSE(model->undo());
}

TEST_F(OverdubTest, TempoTapsInAMeasureWithoutAMarkerPointInsertItFirst)
{
    const std::uint32_t second = measureStart(2).m_marker;
    // The part loses the marker point of the second measure.
    {
        std::set<std::uint32_t> doomed;
        std::uint32_t index = 0;
        // The index advances with the cursor over packets of every type, because the deletions
        // count positions in the whole list and not just among marker points.
        for (auto c = part->packetList().cursor(); c.next(); ++index) {
            std::uint32_t marker = 0;
            if (c.packet()->type() == PACKET_MARKER_POINT && c.packet()->getUInt32(PROP_MARKER, marker) == 0 &&
                marker == second)
                doomed.insert(index);
        }
        ASSERT_EQ(doomed.size(), 1u);
        Core_packet_list delta;
        Core_packet select(PACKET_DELTA_CONTROL);
        select.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
        // The packet that selects the part has to come first, since the deletions after it give
        // plain indices and name no part.
        delta.pushBack(select);
        appendPacketDeletions(doomed, 0u, delta);
        Core_packet_list inverse;
        model->applyDelta(delta, inverse, true);
        part = &firstPart(*model);
        ASSERT_FALSE(part->hasMarker(second));
    }
    ASSERT_TRUE(entry.startTempoDub(*model, layout, state, beat(1)));
    Ply_replay_packet tap;
    tap.marker = second;
    tap.packet = Core_packet(PACKET_REPLAY);
    tap.packet.setEnumCode(PROP_REPLAY_COMMAND, ENUM_REPLAY_COMMAND_ADJUST_TEMPO);
    // 0/1 is the very start of the measure, so the replay belongs directly behind the marker point
    // that has to be inserted for it.
    tap.packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
    tap.packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    tap.packet.setDouble(PROP_TEMPO_CHANGE, 1.5);
    control.replay = {tap};
    EXPECT_TRUE(entry.finishTempoDub(*model, state));
    part = &firstPart(*model);
    EXPECT_TRUE(part->hasMarker(second));
    std::vector<std::string> order;
    for (auto c = part->packetList().cursor(); c.next();) {
        std::uint32_t marker = 0;
        if (c.packet()->type() == PACKET_MARKER_POINT && c.packet()->getUInt32(PROP_MARKER, marker) == 0)
            order.push_back("marker " + std::to_string(marker == second                     ? 2
                                                       : marker == measureStart(1).m_marker ? 1
                                                                                            : 0));
        else if (c.packet()->type() == PACKET_REPLAY)
            order.push_back("replay");
    }
    // The order matters: a replay in front of marker 2 would belong to the first measure.
    EXPECT_EQ(order, (std::vector<std::string>{"marker 1", "marker 2", "replay"}));
    // One undo step takes both back.
    EXPECT_TRUE(model->undo());
    part = &firstPart(*model);
    EXPECT_FALSE(part->hasMarker(second));
}

TEST(HostTimeToRTime, InterpolatesWithinTheWindowAndFailsPastTheLastPair)
{
    // The pair at 200 is there twice, so one interval has no length and must not be divided by.
    // 150 lies halfway from 100 to 200 and gives 0.5; 300 lies halfway from 200 to 400 and gives
    // 1.5; 50 comes before the first pair and is held at 0.
    const std::vector<std::pair<double, double>> pairs = {{100.0, 0.0}, {200.0, 1.0}, {200.0, 1.0}, {400.0, 2.0}};
    struct Case {
        double time;
        bool ok;
        double rtime;
    };
    // Carried from case to case as the place where the last search ended. The times jump back on
    // purpose, from 150 to 50 and from 300 to 100, so the search has to move backwards too.
    std::size_t window = 0;
    for (const Case c : {Case{150.0, true, 0.5}, Case{50.0, true, 0.0}, Case{300.0, true, 1.5}, Case{100.0, true, 0.0},
                         Case{400.0, false, 0.0}, Case{500.0, false, 0.0}}) {
        double rtime = -1.0;
        EXPECT_EQ(UI_midi_input::hostTimeToRTime(pairs, window, c.time, rtime), c.ok) << c.time;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(rtime, c.rtime) << c.time;
        }
    }
    std::size_t fresh = 0;
    double rtime = 0.0;
    // One pair spans no interval, so even its own time cannot be converted. This matches the case
    // of 400 above, where the time of the last pair already fails.
    EXPECT_FALSE(UI_midi_input::hostTimeToRTime({{1.0, 1.0}}, fresh, 1.0, rtime));
}

TEST_F(MidiControllerTest, TransportEngagesStartsAndStopsARecording)
{
    makeSequence(*part);
    state.selection().setStart(measureStart(2));
    state.modes().setMidiInput(std::make_unique<UI_midi_input>([this] { return static_cast<Ply_midi_in*>(&midi); }));
    // The state owns the controller; the reference holds for as long as no other one is installed.
    auto& input = static_cast<UI_midi_input&>(*state.modes().midiInput());
    performTransportAction(*model, &layout, state, nullptr, ENUM_UI_COMMAND_ENGC);
    EXPECT_EQ(state.modes().mode(), kModeRecordEngaged);
    EXPECT_EQ(control.callsStartingWith("requestReposition"),
              std::vector<std::string>{"requestReposition " + Recording_control::pos(measureStart(2))});
    performTransportAction(*model, &layout, state, nullptr, ENUM_UI_COMMAND_STRT);
    EXPECT_EQ(state.modes().mode(), kModeRecord);
    control.answers = false;
    std::vector<std::int32_t> actions;
    // The selection starts at measure 2, score time 1, so both messages fall within the take and
    // keep their arrival times of 1.25 and 1.5.
    control.rtime = 1.25;
    midi.push(144, 0, 60, 100, 0);
    input.receiveMidi(*model, state, actions);
    control.rtime = 1.5;
    midi.push(128, 0, 60, 0, 10);
    input.receiveMidi(*model, state, actions);
    control.playing = true;
    // Stop during a recording also finishes it: the take is written, and true reports the change
    // to the score.
    EXPECT_TRUE(performTransportAction(*model, &layout, state, nullptr, ENUM_UI_COMMAND_STOP));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(timeline(), std::vector<std::string>{"note 1.25-1.5"});
}

}  // namespace
