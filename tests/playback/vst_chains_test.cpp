// Insert chains: which buffer holds a chain's output, bypass, mono plug-ins,
// the MIDI queues and the built-in effects the host keeps.
#include "playback/plugs/ply_vst_host.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/plugs/ply_builtin_effect.h"
#include "playback/plugs/ply_distortion_effect.h"
#include "playback/plugs/ply_effect_ids.h"
#include "score_tools/score_effect.h"
#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vst_test;

constexpr std::uint32_t kFrames = 64;

// Only buffer 0 gets a signal, 0.5 in the first channel and 1.0 in the second. The channels differ
// so that a mix-up between them shows.
std::vector<AudioBuffer> makeBuffers(std::size_t count, std::uint32_t channels = 2)
{
    std::vector<AudioBuffer> buffers(count);
    for (AudioBuffer& buffer : buffers)
        allocAudioBuffer(buffer, channels, kFrames);
    for (std::uint32_t c = 0; c < channels; ++c)
        for (std::uint32_t i = 0; i < kFrames; ++i)
            buffers[0].channel(c)[i] = 0.5f * float(c + 1);
    return buffers;
}

// Builds what a saved document would hold for one effect: where it sits, whether it is bypassed,
// and the settings of its kind with their default values.
Core_packet effectPacket(std::int32_t kind, std::uint32_t track, std::uint32_t slot, bool bypass = false)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    packet.setUInt32(PROP_TRACK_REFERENCE, track);
    packet.setUInt32(PROP_PLUGIN_SLOT, slot);
    packet.setBool(PROP_PLUGIN_BYPASS, bypass);
    Score_effect_settings(kind).writeProperties(packet);
    return packet;
}

// The result is the index of the buffer with the chain's output. Each effect that runs reads the
// current buffer and writes the next, so three effects give 3, whatever slots they are in. Slot n
// is reached when there are at least n + 2 buffers.
TEST_F(Host_test, ChainResultFollowsTheSlotsThatRan)
{
    struct Case {
        std::size_t buffers;
        std::vector<std::int32_t> slots;  // fake plug-ins at these slots of track 3
        std::uint32_t result;
    };
    const Case cases[] = {
        {2, {0}, 1},  // two buffers, slot 0 -> buffer 1
        {2, {1}, 0},  // slot 1 is never reached with two buffers
        {10, {}, 0},  // no effect: buffer 0, untouched
        {10, {0, 2, 5}, 3},  // empty slots pass the signal on without a copy
        {1, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Sized before any instance is made, because the instances refer to these elements and a
        // growing vector would move them.
        std::vector<Fake_effect> fakes(c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            host->addInstance(fakeInstance(fakes[i], 1, 3, c.slots[i]));
        std::vector<AudioBuffer> buffers = makeBuffers(c.buffers);
        EXPECT_EQ(host->processTrackEffects(1, 3, buffers, kFrames), c.result);
        // The input is still there after the chain has run, since effects write to the next buffer
        // and not in place.
        EXPECT_EQ(buffers[0].channel(0)[0], 0.5f);
        // The fakes end with this round of the loop, so the host has to let go of its instances
        // first.
        host->closeAllInstances();
        for (AudioBuffer& buffer : buffers)
            freeAudioBuffer(buffer);
    }
}

TEST_F(Host_test, FullChainOfDoubleSlotsStopsAtTheLastBuffer)
{
    // Nine slots each holding a built-in effect and a plug-in would advance
    // eighteen times through ten buffers.
    std::vector<Fake_effect> fakes(9);
    for (std::uint32_t slot = 0; slot < 9; ++slot) {
        ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_DISTORTION, 4, slot)));
        host->addInstance(fakeInstance(fakes[slot], 1, 4, static_cast<std::int32_t>(slot)));
    }
    BufferChain chain;
    for (AudioBuffer& buffer : chain.buffers)
        allocAudioBuffer(buffer, 2, kFrames);
    // Slots 0 to 3 advance twice each and reach buffer 8. The built-in effect of slot 4 moves on
    // to 9, the last of ten, and the plug-in beside it finds no buffer to write to.
    EXPECT_EQ(host->processTrackEffects(1, 4, chain, kFrames), 9u);
    EXPECT_EQ(fakes[4].process_calls, 0);  // slot 4's built-in effect took the last buffer
    EXPECT_EQ(fakes[3].process_calls, 1);
    host->closeAllInstances();
    for (AudioBuffer& buffer : chain.buffers)
        freeAudioBuffer(buffer);
}

TEST_F(Host_test, BypassedInstanceGetsNeitherMidiNorAudio)
{
    Fake_effect& fake = makeFake();
    host->addInstance(fakeInstance(fake, 2, 8, 0));
    // The change is taken over by beginBlock() below, so that call has to come before the
    // processing for the bypass to count.
    ASSERT_TRUE(host->setBypass({2, 8, 0}, true));
    EXPECT_TRUE(host->findInstance(2, 8, 0).m_state_restored);
    host->beginBlock();
    // The queue still accepts the event, as it looks for the instance and not for its bypass. The
    // event just isn't delivered.
    EXPECT_TRUE(host->queueMidiEvent({2, 8, 0}, noteOn(60)));
    std::vector<AudioBuffer> buffers = makeBuffers(3);
    EXPECT_EQ(host->processTrackEffects(2, 8, buffers, kFrames), 0u);
    EXPECT_EQ(fake.process_calls, 0);
    EXPECT_TRUE(fake.events.empty());
    // Its queued event is discarded at the next block.
    host->setBypass({2, 8, 0}, false);
    // Does two things: it ends the bypass and it empties the queue. Without the second, the old
    // note would sound now, a block too late.
    host->beginBlock();
    EXPECT_EQ(host->processTrackEffects(2, 8, buffers, kFrames), 1u);
    EXPECT_EQ(fake.process_calls, 1);
    EXPECT_TRUE(fake.events.empty());
}

TEST_F(Host_test, BypassChangesWaitForTheNextBlock)
{
    ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_REVERB, 3, 1)));
    Fake_effect& fake = makeFake();
    host->addInstance(fakeInstance(fake, 1, 3, 1));
    std::vector<AudioBuffer> buffers = makeBuffers(4);
    // Slot 1 needs three buffers.
    EXPECT_EQ(host->processTrackEffects(1, 3, std::span<AudioBuffer>(buffers).first(2), kFrames), 0u);
    ASSERT_TRUE(host->setBypass({1, 3, 1}, true));
    // Nothing sits in slot 7, so there is no target and the call answers false.
    EXPECT_FALSE(host->setBypass({1, 3, 7}, true));
    // Both kinds run until the render thread takes the change.
    EXPECT_EQ(host->processTrackEffects(1, 3, buffers, kFrames), 2u);
    host->beginBlock();
    // Only the built-in effect was bypassed.
    EXPECT_TRUE(host->findBuiltinEffect({1, 3, 1})->bypass());
    EXPECT_FALSE(host->findInstance(1, 3, 1).m_bypass);
    // With the built-in effect out of the chain, the plug-in reads buffer 0 and writes buffer 1.
    EXPECT_EQ(host->processTrackEffects(1, 3, buffers, kFrames), 1u);
}

TEST_F(Host_test, EffectParametersWaitForTheNextBlock)
{
    ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_DISTORTION, 3, 1)));
    auto* effect = dynamic_cast<Ply_distortion_effect*>(host->findBuiltinEffect({1, 3, 1}));
    ASSERT_NE(effect, nullptr);
    // A new distortion effect starts with a drive of 0.25; the 0.75 set below is different enough
    // to show when it arrives.
    EXPECT_EQ(effect->drive(), 0.25f);
    Score_effect_settings settings(ENUM_BUILTIN_EFFECT_DISTORTION);
    settings.setParameter(ply_effect_id::kDistortionDrive, 0.75f);
    ASSERT_TRUE(host->setBuiltinEffectParameters({1, 3, 1}, settings));
    // The effect the mixer runs is not touched from this thread.
    EXPECT_EQ(effect->drive(), 0.25f);
    host->beginBlock();
    EXPECT_EQ(effect->drive(), 0.75f);
}

// A plug-in with one output channel fills the left side, and the host copies it to the right.
// Otherwise the right channel would keep whatever its buffer held.
TEST_F(Host_test, MonoPluginLeavesBothChannelsEqual)
{
    Fake_effect& mono = makeFake(1);
    host->addInstance(fakeInstance(mono, 1, 3, 0));
    std::vector<AudioBuffer> buffers = makeBuffers(2);
    ASSERT_EQ(host->processTrackEffects(1, 3, buffers, kFrames), 1u);
    for (std::uint32_t i = 0; i < kFrames; ++i)
        ASSERT_EQ(buffers[1].channel(1)[i], buffers[1].channel(0)[i]);
    // 0.5 * 0.5 + 0.125 = 0.375, which a float holds exactly, so plain equality is enough.
    EXPECT_EQ(buffers[1].channel(0)[0], 0.5f * 0.5f + 0.125f);
}

TEST_F(Host_test, QueueKeepsTheFirst256EventsOfABlock)
{
    Fake_effect& fake = makeFake();
    host->addInstance(fakeInstance(fake, 1, 3, 0));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(host->queueMidiEvent({1, 3, 0}, noteOn(std::uint8_t(i % 128), i)));
    // Event 257 is refused and the 256 before it stay; a full queue doesn't push out its oldest
    // entry.
    EXPECT_FALSE(host->queueMidiEvent({1, 3, 0}, noteOn(1)));
    std::vector<AudioBuffer> buffers = makeBuffers(2);
    host->processTrackEffects(1, 3, buffers, kFrames);
    ASSERT_EQ(fake.events.size(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(fake.events[std::size_t(i)][3], i);
    // A second batch of the same mix call does not get them again.
    host->processTrackEffects(1, 3, buffers, kFrames);
    EXPECT_EQ(fake.events.size(), 256u);
    // A key without an instance has no queue.
    EXPECT_FALSE(host->queueMidiEvent({1, 4, 0}, noteOn(60)));
}

TEST_F(Host_test, AllNotesOffReachesEverySlotZeroInstance)
{
    Fake_effect& a = makeFake();
    Fake_effect& b = makeFake();
    Fake_effect& insert = makeFake();
    host->addInstance(fakeInstance(a, 1, 3, 0));
    host->addInstance(fakeInstance(b, 2, 5, 0));
    host->addInstance(fakeInstance(insert, 1, 3, 1));
    host->queueAllNotesOff();
    // Three buffers, so that slot 1 is reached as well. With two, the insert would have no events
    // simply because it never ran.
    std::vector<AudioBuffer> buffers = makeBuffers(3);
    host->processTrackEffects(1, 3, buffers, kFrames);
    host->processTrackEffects(2, 5, buffers, kFrames);
    // One message for each of the 16 MIDI channels, to two instances: 32. They belong to different
    // documents, so the call isn't limited to one.
    EXPECT_EQ(a.events.size() + b.events.size(), 32u);
    EXPECT_TRUE(insert.events.empty());
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(a.events[std::size_t(c)], (std::array<int, 4>{0xB0 + c, 123, 0, 0}));
}

TEST_F(Host_test, InsertTracksNeverReportsTheMaster)
{
    Fake_effect& fake = makeFake();
    host->addInstance(fakeInstance(fake, 1, 100, 1));
    host->addInstance(fakeInstance(fake, 1, 301, 0));
    host->addInstance(fakeInstance(fake, 2, 302, 0));
    ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_REVERB, 100, 2)));
    ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_REVERB, 200, 1)));
    std::set<std::uint32_t> tracks;
    host->insertTracks(1, tracks);
    // Track 100 is left out although it has both a plug-in and a built-in effect. Track 302
    // belongs to document 2. Of the rest, 200 has a built-in effect and 301 a plug-in, so either
    // is enough to be listed.
    EXPECT_EQ(tracks, (std::set<std::uint32_t>{200, 301}));
}

TEST_F(Host_test, BuiltinEffectKindsAndPackets)
{
    for (std::int32_t kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        // Each kind goes into the slot of its own number. Kind 1 is refused and 2 to 7 are kept,
        // so slots 3 and 4 used below are filled.
        EXPECT_EQ(host->addBuiltinEffect(1, effectPacket(kind, 3, std::uint32_t(kind))), kind >= 2);
    }
    Core_packet other(PACKET_INSTRUMENT);
    // The packet's type is checked first; one of another type makes no effect.
    EXPECT_FALSE(host->addBuiltinEffect(1, other));
    Ply_builtin_effect* effect = host->findBuiltinEffect({1, 3, 4});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->sampleRate(), 44100.0f);
    ASSERT_TRUE(host->addBuiltinEffect(1, effectPacket(ENUM_BUILTIN_EFFECT_REVERB, 9, 1, true)));
    // The bypass flag in the packet holds from the start, without waiting for a block as
    // setBypass() does.
    EXPECT_TRUE(host->findBuiltinEffect({1, 9, 1})->bypass());

    EXPECT_TRUE(host->setBuiltinEffectParameters({1, 3, 3}, Score_effect_settings(ENUM_BUILTIN_EFFECT_REVERB)));
    // Slot 9 of track 3 is empty, so there is nothing to receive the settings.
    EXPECT_FALSE(host->setBuiltinEffectParameters({1, 3, 9}, Score_effect_settings(ENUM_BUILTIN_EFFECT_REVERB)));
    host->beginBlock();
    // Takes away this one slot. Slot 3 of the same track stays until the call for the whole
    // document removes it.
    host->removeBuiltinEffects({1, 3, 4});
    EXPECT_EQ(host->findBuiltinEffect({1, 3, 4}), nullptr);
    host->removeDocumentBuiltinEffects(1);
    EXPECT_EQ(host->findBuiltinEffect({1, 3, 3}), nullptr);
}

}  // namespace
