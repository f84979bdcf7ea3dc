// Feeds arbitrary MIDI message streams to the note-entry drain in each
// editing mode: a step-entry session on a small score, the messages in
// groups of five bytes (status, channel, key, velocity, milliseconds since
// the previous one), drained in batches, the chord flushed at the end.
#include "playback/destination/ply_midi_in.h"
#include "score/model/score_model.h"
#include "tests/support/queued_midi_input.h"
#include "tests/support/score_packets_builder.h"
#include "ui/entry/ui_midi_entry.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Queue_input = test_support::Queued_midi_input;

constexpr std::uint32_t kModes[] = {kModeStep, kModeSelect, uiModeCode("recd"), uiModeCode("reng"),
                                    uiModeCode("vdub"), uiModeCode("tdub")};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {3});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    builder.measure();
    builder.addPart(u"Part", {}, 1, {});
    Score_model model;
    static_cast<Score_document&>(model) = builder.finish();
    const auto part_id = static_cast<std::int32_t>(model.partAt(0)->partId());

    Queue_input input;
    UI_midi_entry entry([&input]() -> Ply_midi_in* { return &input; });
    UI_state state;
    state.m_entry_duration = {1, static_cast<std::uint32_t>(1u << (data[1] % 6))};
    state.m_entry_dots = data[1] / 64;
    state.m_sel_part_id = part_id;
    if (!entry.startStepEntry(model, state, part_id, {1}, 1, {1, 0, 1, 0}))
        std::abort();
    state.setUIMode(kModes[data[0] % std::size(kModes)]);

    std::uint32_t clock = 1000;
    std::vector<std::int32_t> actions;
    for (std::size_t at = 2; at + 5 <= size; at += 5) {
        Ply_midi_in_record record;
        record.message.status = 0x80u + (data[at] % 7u) * 0x10u;
        record.message.channel = data[at + 1] % 16;
        record.message.data1 = data[at + 2] & 0x7F;
        record.message.data2 = data[at + 3] & 0x7F;
        clock += data[at + 4] * 8u;
        record.time = clock;
        input.m_queue.push_back(record);
        if (data[at + 4] % 4 == 0)
            entry.receiveMidi(model, state, actions);
    }
    entry.receiveMidi(model, state, actions);
    if (!input.m_queue.empty())
        std::abort();
    entry.flushStepChord(model, state);
    while (model.undo()) {
    }
    return 0;
}
