// The VST instrument link: MIDI reaches the instrument in slot 0 at the next
// block with delta 0, every track renders through its chain, and quiet
// tracks are processed but not routed.
#include "playback/plugs/ply_vsti.h"

#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "score_tools/score_channel.h"
#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vst_test;

constexpr std::uint32_t kDocument = 1;
constexpr std::uint32_t kTrack = 301;
constexpr std::uint32_t kVstiFrames = 128;

// Keeps the peak of channel 0 of what each block routed, per track.
class Peak_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return kVstiFrames; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) override
    {
        ++routed;
        last_track = track.m_track_ref;
        // Overwritten at each call, so a test reads the peak of the last routed block. If a block
        // routes nothing, the older value stays.
        peak = buffer.peak(0, frames);
    }
    bool trackLevelsBypassed() const override { return false; }

    int routed = 0;
    std::uint32_t last_track = 0;
    float peak = 0.0f;
};

class Vsti_test : public Host_test {
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the next line already uses its host. The block
        // size, the batch size and the frames passed to renderBatch are all kVstiFrames.
        Host_test::SetUp();
        host->setBlockSize(kVstiFrames);
        link = std::make_unique<Ply_vsti>();
        link->setSampleRate(44100.0f);
        link->setBatchSize(kVstiFrames);
        link->setDocument(kDocument);
        // A gain of 0.0f is not silence here: the note test routes both of its blocks with it.
        // Silence is kSilentGain.
        setTrack(0.0f);
    }
    void TearDown() override
    {
        // The link is destroyed before the base fixture takes down what SetUp built the link on.
        link.reset();
        Host_test::TearDown();
    }
    // Calling this again with another gain registers the same track reference anew, which is how
    // the quiet track test changes the gain after the synth is in place.
    void setTrack(float gain)
    {
        Score_instrument track;
        track.m_track_ref = kTrack;
        track.m_track_gain = gain;
        track.m_playback_link = kLinkTypeVsti;
        link->setChannel(kDocument, track);
    }
    // The synth module, listed, loaded, opened and added at slot 0.
    Test_plugin_state* addSynth()
    {
        host->setFolders({utf8StringToWide(moduleFolder().string())});
        Ply_plugin_info info;
        info.setName(u"Synthy");
        info.m_path = modulePath("test_synth");
        info.m_plugin_id = vst::fourCc('T', 's', 'y', 'n');
        // The entry goes straight into the available list without a probe, so loadInstance can
        // find the synth by its id.
        host->pluginList().available().push_back(info);
        Ply_vst_instance instance = host->loadInstance(info.m_plugin_id);
        EXPECT_TRUE(host->openInstance(instance));
        instance.m_document_id = kDocument;
        instance.m_track_reference = kTrack;
        host->addInstance(instance);
        Test_plugin_state* state = stateOf(instance);
        // Clears whatever loading and opening recorded, so the tests count events from zero.
        state->event_count = 0;
        return state;
    }
    void block()
    {
        // beginBlock has to come before the render, since a block is first opened on the host and
        // then filled by the link.
        host->beginBlock();
        link->renderBatch(mixer, kVstiFrames);
    }
    void sendNote(std::uint8_t velocity)
    {
        Ply_timed_message message;
        message.document_id = kDocument;
        message.track_ref = kTrack;
        // Status and channel are separate fields; the instrument receives them joined, 0x90 with
        // channel 2 as 0x92.
        message.message = {0x90, 2, 64, velocity, 0};
        link->sendTimedMessage(message);
    }

    std::unique_ptr<Ply_vsti> link;
    Peak_mixer mixer;
};

TEST_F(Vsti_test, NoteReachesTheInstrumentAtTheNextBlockAtDeltaZero)
{
    Test_plugin_state* state = addSynth();
    EXPECT_TRUE(link->prepareInstrument(kDocument, *link->findChannel(kDocument, kTrack), 0));
    block();
    // The synth is silent before a note, yet this block is still routed, which is why the routed
    // count below is 2 after two blocks.
    EXPECT_EQ(mixer.peak, 0.0f);
    sendNote(100);
    // Sending only queues the note: the instrument has seen nothing until the next block runs.
    EXPECT_EQ(state->event_count, 0);
    block();
    ASSERT_EQ(state->event_count, 1);
    EXPECT_EQ(state->events[0][0], 0x92);
    EXPECT_EQ(state->events[0][1], 64);
    EXPECT_EQ(state->events[0][2], 100);
    EXPECT_EQ(state->events[0][3], 0);
    EXPECT_EQ(mixer.routed, 2);
    EXPECT_EQ(mixer.last_track, kTrack);
    EXPECT_FLOAT_EQ(mixer.peak, 0.25f);
    link->allNotesOff();
    block();
    // The earlier note plus 16 more events, as many as there are MIDI channels. The count is not
    // reset between blocks.
    EXPECT_EQ(state->event_count, 1 + 16);
    EXPECT_EQ(mixer.peak, 0.0f);
}

TEST_F(Vsti_test, QuietTrackIsProcessedButNotRouted)
{
    Test_plugin_state* state = addSynth();
    setTrack(kSilentGain);
    // Processing calls may have happened before this point, so the test compares against this
    // number and not against zero.
    const int calls = state->process_calls;
    block();
    EXPECT_EQ(state->process_calls, calls + 1);
    EXPECT_EQ(mixer.routed, 0);
}

TEST_F(Vsti_test, NothingRendersBeforeAnInstrumentIsLoaded)
{
    EXPECT_FALSE(link->prepareInstrument(kDocument, *link->findChannel(kDocument, kTrack), 0));
    // A note for a track with no instrument must do no harm: two blocks pass, in case one would
    // deliver it late, and neither routes anything.
    sendNote(100);
    block();
    block();
    EXPECT_EQ(mixer.routed, 0);
    EXPECT_FALSE(link->sendLongMessage(nullptr, 0));
    // The literal pins the number itself, so renumbering the link types fails here.
    EXPECT_EQ(link->linkType(), 5);
}

}  // namespace
