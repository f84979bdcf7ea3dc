// Recording on the real dispatcher, playing on its own thread into the null
// destination: notes stamped at known moments of the clock, handed in
// later, land through the dispatcher's time pairs within one batch of the
// score times the mixer showed around those moments. Every wait is for a
// state; a loaded machine only slows the run, whose pairs follow it.
#include "tests/support/queued_midi_input.h"
#include "tests/support/score_packets_builder.h"
#include "tests/support/wait_until.h"
#include "tests/ui/ui_edit_support.h"

#include "platform/threads.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace edit_test;

namespace {

class Stamped_midi_in final : public test_support::Queued_midi_input {
public:
    void push(std::uint32_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t ms)
    {
        Ply_midi_in_record record;
        record.message.status = status;
        record.message.data1 = data1;
        record.message.data2 = data2;
        record.time = ms;
        m_queue.push_back(record);
    }
};

std::unique_ptr<Ply_destination> nullDestinations(int type)
{
    return type == kDestinationNull ? std::make_unique<Ply_null_destination>() : nullptr;
}

// A whole note a second.
constexpr double kWholeNoteSeconds = 1.0;

// Two measures of 4/4 at 240 quarters a minute, as a sequence part.
std::unique_ptr<Score_model> sequenceScore()
{
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Core_packet tempo(PACKET_TEMPO);
    tempo.setDouble(PROP_BEATS_PER_MIN, 240.0);
    tempo.setUInt32(PROP_BEAT_COUNT, 1);
    tempo.setUInt32(PROP_BEAT_DIVIS, 4);
    builder.measure({meter, tempo});
    builder.measure();
    builder.addPart(u"Part", {}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    Score_part& part = firstPart(*model);
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setEnumCode(PROP_PART_TYPE, static_cast<std::uint16_t>(kPartTypeSequence));
    part.readPartControl();
    buildMarkerTimeMaps(*model);
    return model;
}

// The mixer's score time read just before and just after the note's stamp:
// a pause of the test between the reads widens the span, never moves it.
struct Played {
    double before = 0.0;
    double after = 0.0;
    std::uint8_t key = 0;
};

TEST(MidiRecordOnTheDispatcher, NotesAtKnownMomentsLandWithinOneBatchOfTheirScoreTime)
{
    platform::setMillisecondSource(nullptr);
    const Ply_engine_config config;
    Ply_dispatcher dispatcher{config};
    dispatcher.setDestinationFactory(&nullDestinations);
    ASSERT_TRUE(dispatcher.openDestination(kDestinationNull, u"", nullptr));
    ASSERT_TRUE(dispatcher.start(u"Dispatcher"));
    registerDispatcher(&dispatcher);
    struct Unregister {
        Ply_dispatcher& d;
        ~Unregister()
        {
            registerDispatcher(nullptr);
            d.stop();
            d.mixer().stop();
        }
    } unregister{dispatcher};

    auto model = sequenceScore();
    Score_part& part = firstPart(*model);
    Score_layout layout;
    UI_state state;
    state.selection().setPartId(static_cast<std::int32_t>(part.partId()));
    state.selection().setStaffNum(1);
    Stamped_midi_in midi;
    UI_midi_input entry{[&] { return static_cast<Ply_midi_in*>(&midi); }};
    const Score_pos start(model->metapart().firstMarker(), 0, 1, 0);
    entry.engageRecord(*model, layout, state, state.selection().partId(), 1, start, false);
    ASSERT_EQ(state.modes().mode(), kModeRecordEngaged);
    entry.startRecord(*model, state);
    ASSERT_EQ(state.modes().mode(), kModeRecord);

    // At each of these score times the clock and the mixer's score time are
    // read; the note stamped then is handed in only once the mixer is a
    // quarter further on, so its arrival rtime is no answer: its stamp,
    // through the time pairs, must be.
    std::vector<Played> played;
    std::vector<std::int32_t> actions;
    const auto reached = [&](double at) {
        return test_support::waitUntil([&] { return dispatcher.audioScoreTime() >= at || dispatcher.stoppedAtEnd(); });
    };
    for (const double at : {0.25, 0.75, 1.25}) {
        ASSERT_TRUE(reached(at));
        ASSERT_FALSE(dispatcher.stoppedAtEnd()) << "the run ended before " << at;
        const double before = dispatcher.audioScoreTime();
        const std::uint32_t ms = platform::millisecondClock();
        const double after = dispatcher.audioScoreTime();
        const auto key = static_cast<std::uint8_t>(60 + played.size());
        played.push_back({before, after, key});
        ASSERT_TRUE(reached(after + 0.25));
        ASSERT_FALSE(dispatcher.stoppedAtEnd());
        midi.push(0x90, key, 100, ms);
        midi.push(0x80, key, 0, ms + 10);
        entry.receiveMidi(*model, state, actions);
    }
    ASSERT_TRUE(test_support::waitUntil([&] { return dispatcher.stoppedAtEnd(); }));
    ASSERT_TRUE(entry.finishRecord(*model, state));
    EXPECT_EQ(state.modes().mode(), kModeSelect);

    // One batch, in whole notes at the score's tempo.
    const double batch = dispatcher.bufferFrames() / double(config.audio.sampleRate) / kWholeNoteSeconds;
    ASSERT_GT(batch, 0.0);
    std::vector<double> starts;
    for (auto c = part.timelineList().cursor(); c.next();) {
        double from = 0.0;
        ASSERT_EQ(c.packet()->getDouble(PROP_START_RTIME, from), 0);
        starts.push_back(from);
    }
    ASSERT_EQ(starts.size(), played.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_GE(starts[i], played[i].before - batch) << "note " << i << ", the mixer from " << played[i].before
                                                       << " to " << played[i].after << ", a batch " << batch;
        EXPECT_LE(starts[i], played[i].after + batch) << "note " << i << ", the mixer from " << played[i].before
                                                      << " to " << played[i].after << ", a batch " << batch;
    }
}

}  // namespace
