// Once instances and effects are in place, the insert chains allocate
// nothing over many blocks: MIDI in the queues, plug-ins and built-in
// effects in the slots, bypass changes between blocks.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/plugs/ply_vst_host.h"
#include "score_tools/score_effect.h"
#include "tests/playback/vst_fixture.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

namespace {

using namespace vst_test;

constexpr std::uint32_t kFrames = 256;

TEST_F(Host_test, ChainsAllocateNothingOverManyBlocks)
{
    host->setBlockSize(kFrames);
    Fake_effect& instrument = makeFake();
    Fake_effect& insert = makeFake(1);
    host->addInstance(fakeInstance(instrument, 1, 3, 0));
    host->addInstance(fakeInstance(insert, 1, 3, 2));
    for (const std::int32_t kind : {ENUM_BUILTIN_EFFECT_REVERB, ENUM_BUILTIN_EFFECT_QFX_EQ}) {
        Core_packet packet(PACKET_PLUGIN_SETTING);
        packet.setUInt32(PROP_TRACK_REFERENCE, 3);
        packet.setUInt32(PROP_PLUGIN_SLOT, kind == ENUM_BUILTIN_EFFECT_REVERB ? 1 : 2);
        Score_effect_settings(kind).writeProperties(packet);
        ASSERT_TRUE(host->addBuiltinEffect(1, packet));
    }
    BufferChain chain;
    for (AudioBuffer& buffer : chain.buffers)
        allocAudioBuffer(buffer, 2, kFrames);
    std::uint32_t last = 0;
    Allocation_count count;
    for (int block = 0; block < 2000; ++block) {
        host->setTransport(true, 2.0, block * 0.01);
        host->setSamplePosition(double(block) * kFrames);
        host->beginBlock();
        for (int n = 0; n < 20; ++n)
            host->queueMidiEvent({1, 3, 0}, noteOn(std::uint8_t(40 + n), n));
        if (block % 100 == 0)
            host->queueAllNotesOff();
        if (block % 250 == 0)
            host->setBypass({1, 3, 1}, block % 500 == 0);
        last = host->processTrackEffects(1, 3, chain, kFrames);
        instrument.events.clear();
    }
    EXPECT_EQ(count.stop(), 0u);
    EXPECT_GE(last, 3u);
    EXPECT_GT(insert.process_calls, 0);
    host->closeAllInstances();
    for (AudioBuffer& buffer : chain.buffers)
        freeAudioBuffer(buffer);
}

}  // namespace
