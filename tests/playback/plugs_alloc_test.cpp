// Once instances and effects are in place, the insert chains allocate
// nothing over many blocks: MIDI in the queues, plug-ins and built-in
// effects in the slots, bypass changes between blocks.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/plugs/ply_vst_host.h"
#include "playback/plugs/ply_vsti.h"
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
        // Together with the document number 1 passed below, these properties put the reverb in
        // slot 1 and the equaliser in slot 2 of track 3. The loop further down addresses them as
        // {1, 3, 1} and {1, 3, 2}.
        packet.setUInt32(PROP_TRACK_REFERENCE, 3);
        packet.setUInt32(PROP_PLUGIN_SLOT, kind == ENUM_BUILTIN_EFFECT_REVERB ? 1 : 2);
        Score_effect_settings(kind).writeProperties(packet);
        ASSERT_TRUE(host->addBuiltinEffect(1, packet));
    }
    BufferChain chain;
    for (AudioBuffer& buffer : chain.buffers)
        allocAudioBuffer(buffer, 2, kFrames);
    // Parameter changes made here, posted while the blocks run.
    Score_effect_settings reverb(ENUM_BUILTIN_EFFECT_REVERB);
    Score_effect_settings equaliser(ENUM_BUILTIN_EFFECT_QFX_EQ);
    std::uint32_t last = 0;
    // Counting starts once the set-up is done and covers the whole loop, so queueing, bypass and
    // parameter calls are held to the rule as well as the processing.
    Allocation_count count;
    for (int block = 0; block < 2000; ++block) {
        host->setTransport(true, 2.0, block * 0.01);
        host->setSamplePosition(double(block) * kFrames);
        host->beginBlock();
        for (int n = 0; n < 20; ++n)
            host->queueMidiEvent({1, 3, 0}, noteOn(std::uint8_t(40 + n), n));
        if (block % 100 == 0)
            host->queueAllNotesOff();
        // Blocks 0, 500, 1000 and 1500 pass true and blocks 250, 750, 1250 and 1750 pass false, so
        // each state lasts 250 blocks.
        if (block % 250 == 0)
            host->setBypass({1, 3, 1}, block % 500 == 0);
        if (block % 50 == 0) {
            host->setBuiltinEffectParameters({1, 3, 1}, reverb);
            host->setBuiltinEffectParameters({1, 3, 2}, equaliser);
        }
        last = host->processTrackEffects(1, 3, chain, kFrames);
        // Empties the fake's record of events; left to grow over 2000 blocks, it could need memory
        // while the counter runs.
        instrument.events.clear();
    }
    // Stopped before the remaining checks and the clean-up, which are not part of the promise.
    EXPECT_EQ(count.stop(), 0u);
    EXPECT_GE(last, 3u);
    // Shows that the chain really ran; a host that skipped its effects would allocate nothing
    // either.
    EXPECT_GT(insert.process_calls, 0);
    host->closeAllInstances();
    for (AudioBuffer& buffer : chain.buffers)
        freeAudioBuffer(buffer);
}

// A mixer that mixes nothing. Its route adds up the peaks of the buffers it is given, which is
// enough to show that sound came out of the link; its other answers are fixed.
class Summing_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return kFrames; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer& buffer, const Score_track&, std::uint32_t frames) override
    {
        peak += buffer.peak(0, frames);
    }
    bool trackLevelsBypassed() const override { return false; }
    // A running sum over the routed buffers, not the highest level, so only its being above zero
    // says anything.
    float peak = 0.0f;
};

TEST_F(Host_test, InstrumentLinkRendersWithoutAllocating)
{
    host->setBlockSize(kFrames);
    host->setFolders({utf8StringToWide(moduleFolder().string())});
    Ply_plugin_info info;
    info.m_path = modulePath("test_synth");
    info.m_plugin_id = vst::fourCc('T', 's', 'y', 'n');
    info.setName(u"Synthy");
    // Entered by hand instead of by a scan, so loadInstance can find the module by its id.
    host->pluginList().available().push_back(info);
    Ply_vsti link;
    link.setSampleRate(44100.0f);
    link.setBatchSize(kFrames);
    // Tracks 301 to 304 all get a channel, but below 302 alone gets an instance and messages.
    for (std::uint32_t track = 301; track < 305; ++track) {
        Score_instrument instrument;
        instrument.m_track_ref = track;
        instrument.m_track_gain = -6.0f;
        instrument.m_track_panL = -0.5f;
        instrument.m_playback_link = kLinkTypeVsti;
        link.setChannel(1, instrument);
    }
    Ply_vst_instance instance = host->loadInstance(info.m_plugin_id);
    ASSERT_TRUE(host->openInstance(instance));
    // Set before the instance is added, and equal to the document and track the messages below
    // carry.
    instance.m_document_id = 1;
    instance.m_track_reference = 302;
    host->addInstance(instance);
    Summing_mixer mixer;
    std::size_t allocations = 0;
    for (int block = 0; block < 2000; ++block) {
        Ply_timed_message message;
        message.document_id = 1;
        message.track_ref = 302;
        // Even blocks send velocity 90 and odd blocks velocity 0, which is a note off. The key
        // moves on as well, with 40 switched on in block 0 and 41 switched off in block 1; the
        // test instrument keeps one flag for all keys, so it still falls silent.
        message.message = {0x90, 0, std::uint8_t(40 + block % 40), std::uint8_t(block % 2 == 0 ? 90 : 0), 0};
        link.sendTimedMessage(message);
        if (block % 300 == 0)
            link.allNotesOff();
        // A new counter for each block takes in beginBlock and renderBatch alone. Sending the
        // messages stays outside it, unlike in the test above.
        Allocation_count count;
        host->beginBlock();
        link.renderBatch(mixer, kFrames);
        allocations += count.stop();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(mixer.peak, 0.0f);
    host->closeAllInstances();
}

}  // namespace
