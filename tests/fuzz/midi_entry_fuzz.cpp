// Feeds arbitrary MIDI message streams to the note-entry drain in each
// editing mode: a step-entry session on a small score, the messages in
// groups of five bytes (status, channel, key, velocity, milliseconds since
// the previous one), drained in batches, the chord flushed or the take
// written at the end; learning and the tempo-tapping channel switched by the
// first byte.
#include "playback/destination/ply_midi_in.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "tests/support/queued_midi_input.h"
#include "tests/support/score_packets_builder.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Queue_input = test_support::Queued_midi_input;

constexpr std::uint32_t kModes[] = {kModeStep,          kModeSelect,        uiModeCode("recd"),
                                    uiModeCode("reng"), uiModeCode("vdub"), uiModeCode("tdub")};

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
    UI_midi_input entry([&input]() -> Ply_midi_in* { return &input; });
    UI_state state;
    state.entry().setDuration({1, static_cast<std::uint32_t>(1u << (data[1] % 6))});
    state.entry().setDots(data[1] / 64);
    state.selection().setPartId(part_id);
    if (!entry.startStepEntry(model, state, part_id, {1}, 1, {1, 0, 1, 0}))
        std::abort();
    const std::uint32_t mode = kModes[data[0] % std::size(kModes)];
    Score_layout layout;
    if (mode == uiModeCode("recd")) {
        entry.engageRecord(model, layout, state, part_id, 1, {model.metapart().firstMarker(), 0, 1, 0},
                           (data[1] & 1) != 0);
        entry.startRecord(model, state);
    }
    state.setUIMode(mode);
    // The learn flag, and the tempo-tapping channel while playing, with two
    // controller notes mapped.
    state.entry().setControllerLearn((data[0] / 8) % 5 == 1);
    state.modes().setPlaying((data[0] / 8) % 5 == 2);
    state.modes().setStempoChannel(static_cast<std::uint8_t>(data[1] % 17));
    for (const std::uint8_t note : {std::uint8_t(60), std::uint8_t(data[1] & 0x7F)}) {
        Core_packet action(PACKET_CONTROLLER_ACTION);
        action.setEnumCode(PROP_UI_COMMAND, ENUM_UI_COMMAND_TRNX);
        action.setUInt8(PROP_CONTROLLER_NOTE, note);
        entry.addControllerNote(action);
    }
    entry.setMinimumDuration(data[1] % 40);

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
    // A recording writes its take: quantized into the notation part.
    if (state.modes().mode() == uiModeCode("recd")) {
        entry.finishRecord(model, state);
        if (state.modes().mode() != kModeSelect || !entry.recordedTake().empty())
            std::abort();
    }
    while (model.undo()) {
    }
    return 0;
}
