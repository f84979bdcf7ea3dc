/*
 * Checks the channel tables, rules, recording and buffers that a link inherits, mostly through
 * Test_link, which turns messages into list entries and a rendered batch into one stored gain. The
 * channel tests fill a table under a document id and look entries up by track reference; one of
 * them does so while a second thread renders. The file tests work on real files in a temporary
 * folder of their own, made before each test and removed after it.
 */
#include "playback/dispatcher/ply_link.h"

#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "quiet_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A MIDI-type link: sends go to a list, or to the recorded list while
// recording. render looks up one channel per batch, as links do.
class Test_link : public Quiet_link {
public:
    std::int32_t linkType() const override { return kLinkTypeMidiA; }
    bool rendersAudio() const override { return false; }
    // Sends controller 123, the MIDI "all notes off", on channels 0 and 1 of track 1. It goes
    // through send, so while recording it lands in the recorded list too.
    void allNotesOff() override
    {
        for (std::uint8_t c = 0; c < 2; ++c)
            send(1, {0xB0, c, 123, 0, 0});
    }
    // Always looks up document 1, track 10000, so a test that reads last_gain has to store its
    // channel under those two numbers. It never touches sent, which has no lock.
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override
    {
        const Score_instrument* found = findChannel(1, 10000);
        // -1000 marks "no such channel"; the tests store no gain near it, so it cannot be mistaken
        // for a real one.
        last_gain.store(found != nullptr ? found->m_track_gain : -1000.0f);
    }

    void send(std::uint32_t track, const Ply_midi_message& message)
    {
        if (isRecording())
            record(track, message);
        else
            sent.push_back(message);
    }

    std::vector<Ply_midi_message> sent;
    // Atomic because render may store it on the audio thread while the test's own thread holds the
    // link.
    std::atomic<float> last_gain{0.0f};
};

Score_instrument instrument(std::uint32_t ref, float gain = 0.0f)
{
    Score_instrument result;
    result.m_track_ref = ref;
    result.m_track_gain = gain;
    return result;
}

TEST(LinkBase, ConstructsWithTheDocumentedDefaults)
{
    Test_link link;
    EXPECT_EQ(link.sampleRate(), 0.0f);
    EXPECT_EQ(link.documentId(), 0u);
    EXPECT_EQ(link.bufferChannelCount(), 2u);
    EXPECT_EQ(link.tuningOffset(), 0.0f);
    EXPECT_FALSE(link.isOffline() || link.isRecording());
    EXPECT_TRUE(link.documentFolder().empty());
    EXPECT_TRUE(link.rules().isRulesStoreEmpty());
    EXPECT_TRUE(link.sectionCodes().empty());
    EXPECT_EQ(link.findChannel(0, 10000), nullptr);
}

TEST(LinkChannels, UnknownDocumentFindsNothingAndSetChannelAddsIt)
{
    Test_link link;
    EXPECT_EQ(link.findChannel(7, 10000), nullptr);
    link.setChannel(7, instrument(10000, -3.0f));
    ASSERT_NE(link.findChannel(7, 10000), nullptr);
    EXPECT_EQ(link.findChannel(7, 10000)->m_track_gain, -3.0f);
    // The ids on either side must stay empty: a look-up that settled for the nearest document
    // would pass the checks above and fail here.
    EXPECT_EQ(link.findChannel(6, 10000), nullptr);
    EXPECT_EQ(link.findChannel(8, 10000), nullptr);

    // This overload takes the document id from row. Comparing pointers shows that both look-ups
    // reach the same stored entry, not just equal ones.
    Ply_play_event event;
    event.row = 7;
    event.track_ref = 10000;
    EXPECT_EQ(link.findChannel(event), link.findChannel(7, 10000));
}

TEST(LinkChannels, SecondSetChannelOverwritesTheEntry)
{
    Test_link link;
    link.setChannel(1, instrument(10000, -3.0f));
    // The track reference is the key, so the same 10000 must replace the entry. Counting the
    // entries catches an append, which a look-up that stops at the first or last match could hide.
    Score_instrument second = instrument(10000, -9.0f);
    second.m_instrument_id = 42;
    link.setChannel(1, second);
    int entries = 0;
    link.forEachChannel(1, [&entries](const Score_instrument&) { ++entries; });
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(link.findChannel(1, 10000)->m_track_gain, -9.0f);
    EXPECT_EQ(link.findChannel(1, 10000)->m_instrument_id, 42u);
}

TEST(LinkChannels, ResetEmptiesOnlyItsDocument)
{
    Test_link link;
    link.setChannel(1, instrument(10000));
    link.setChannel(2, instrument(10000));
    link.resetChannels(1);
    // Document 9 was never set; resetting it must do nothing, and above all not disturb document
    // 2.
    link.resetChannels(9);
    EXPECT_EQ(link.findChannel(1, 10000), nullptr);
    EXPECT_NE(link.findChannel(2, 10000), nullptr);
}

TEST(LinkChannels, UpdateCopiesNameAndMixSettingsOfAKnownTrackOnly)
{
    Test_link link;
    Score_instrument stored = instrument(10000);
    stored.m_instrument_id = 42;
    link.setChannel(1, stored);

    Score_track track;
    track.m_track_ref = 10000;
    track.m_track_name = {u'V', u'n'};
    track.setGain(-6.0f);
    track.setSolo(true);
    track.m_sends = {{200, -12.0f, false}};
    link.updateChannel(1, track);
    // The same settings under a reference the table lacks: the update must be ignored, not add a
    // channel.
    track.m_track_ref = 10001;
    link.updateChannel(1, track);

    const Score_instrument* found = link.findChannel(1, 10000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_track_name, track.m_track_name);
    EXPECT_EQ(found->m_track_gain, -6.0f);
    EXPECT_EQ(found->m_sends, track.m_sends);
    EXPECT_EQ(found->m_instrument_id, 42u);  // instrument fields stay
    EXPECT_EQ(link.findChannel(1, 10001), nullptr);
    // The solo flag arrived with the first update. The second track was solo as well but was not
    // stored, so the count stays at 1; a document without channels counts 0.
    EXPECT_EQ(link.soloCount(1), 1u);
    EXPECT_EQ(link.soloCount(2), 0u);
}

TEST(LinkChannels, ClampOutputsFoldsMissingPairsOntoTheFirst)
{
    struct Case {
        std::vector<std::uint32_t> outputs;
        std::uint32_t pairs;
        std::vector<std::uint32_t> expected;
    };
    // With a limit of 2, outputs 3 and 4 lie beyond it and come back as 1 and 0, so odd stays odd
    // and even stays even. Outputs 0 and 1 are within 2, and 6 and 7 within 8, so they are kept.
    // An empty list stays empty.
    const Case cases[] = {
        {{3, 4}, 2, {1, 0}},
        {{0, 1}, 2, {0, 1}},
        {{6, 7}, 8, {6, 7}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        Test_link link;
        Score_instrument stored = instrument(10000);
        stored.m_audio_outputs = c.outputs;
        link.setChannel(1, stored);
        link.clampOutputs(1, c.pairs);
        EXPECT_EQ(link.findChannel(1, 10000)->m_audio_outputs, c.expected) << c.pairs;
    }
}

// A compile that replaces the tables while the audio thread renders: the
// render never sees a freed table (ASan would say so) and ends with the last.
TEST(LinkChannels, RenderReadsWhileTablesAreReplaced)
{
    Test_link link;
    Null_mixer mixer;
    link.setChannel(1, instrument(10000, 0.0f));
    std::atomic<bool> done{false};
    // The thread holds link, mixer and done by reference, so it must be joined before they go out
    // of scope at the end of the test.
    std::thread audio([&] {
        while (!done.load())
            link.renderBatch(mixer, 64);
    });
    for (int i = 1; i <= 2000; ++i) {
        // Between these two calls the document has no channel, so a render may rightly find
        // nothing and store -1000. That is why no gain is checked inside the loop.
        link.resetChannels(1);
        link.setChannel(1, instrument(10000, static_cast<float>(-i % 60)));
    }
    done.store(true);
    audio.join();
    // One more batch after the join, since the thread may have stopped before it rendered the last
    // table.
    link.renderBatch(mixer, 64);
    // The remainder takes the sign of the dividend: -2000 is -33 * 60 - 20, so the last gain is
    // -20.
    EXPECT_EQ(link.last_gain.load(), static_cast<float>(-2000 % 60));
}

class LinkFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder =
            fs::temp_directory_path() / ("link_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    // Makes a real one-byte file and returns its path, so that a case is decided by its name and
    // not by a missing file.
    fs::path touch(const std::string& name)
    {
        std::ofstream(m_folder / name) << "x";
        return m_folder / name;
    }
    fs::path m_folder;
};

TEST_F(LinkFiles, RulesFilesByNameAndKind)
{
    // A folder with a fitting name, to show that the name alone is not enough.
    fs::create_directories(m_folder / "folder.prules");
    struct Case {
        fs::path path;
        bool expected;
    };
    // The touch calls run while the table is built, so the files exist before the first check.
    // Upper case is accepted; a leading dot, a further extension, a shortened extension, a folder
    // and a missing path are refused.
    const Case cases[] = {
        {touch("strings.prules"), true},      {touch("BRASS.PRULES"), true},   {touch(".hidden.prules"), false},
        {touch("strings.prules.bak"), false}, {touch("strings.prule"), false}, {m_folder / "folder.prules", false},
        {m_folder / "missing.prules", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ply_link::isRulesFile(c.path), c.expected) << c.path;
}

TEST_F(LinkFiles, DocumentFolderKeepsOnlyAnExistingFolder)
{
    Test_link link;
    link.setDocumentFolder(m_folder);
    EXPECT_EQ(link.documentFolder(), m_folder);
    // A plain file exists but is no folder, so the earlier value must be cleared, not kept.
    link.setDocumentFolder(touch("score.scr"));
    EXPECT_TRUE(link.documentFolder().empty());
    // Set again first: otherwise the folder would still be empty from the step before, and the
    // check below would prove nothing.
    link.setDocumentFolder(m_folder);
    link.setDocumentFolder(m_folder / "nothing");
    EXPECT_TRUE(link.documentFolder().empty());
    link.setDocumentFolder(fs::path());
    EXPECT_TRUE(link.documentFolder().empty());
}

TEST(LinkRules, AddRulesUnderTheIdAndClear)
{
    Test_link link;
    // The id passed here, not anything in the XML, is the key under which findRuleSet returns the
    // set.
    EXPECT_TRUE(link.addRules("<?xml version='1.0'?>\n<rule-set version='1'><rules><rule name='x'/></rules>"
                              "</rule-set>",
                              10004));
    EXPECT_NE(link.rules().findRuleSet(10004), nullptr);
    link.clearRules();
    EXPECT_TRUE(link.rules().isRulesStoreEmpty());
}

TEST(LinkRecording, RecordingKeepsMessagesWithTheStampTimeInsteadOfSending)
{
    Test_link link;
    // Of the three clock values only the third shows up in the recorded stamps: 3.25 here and 3.5
    // after the second call.
    link.setClock(2.0, 1.5, 3.25);
    // Sent before recording starts, so it is the one message in sent; the four after it go to the
    // recorded list.
    link.send(1, {0x90, 0, 60, 100, 0});
    link.setRecording(true);
    link.send(2, {0x90, 1, 62, 90, 0});
    link.allNotesOff();
    link.setClock(2.0, 1.75, 3.5);
    link.send(2, {0x80, 1, 62, 0, 0});

    EXPECT_EQ(link.sent.size(), 1u);
    std::vector<Ply_recorded_message> recorded;
    link.copyRecorded(recorded);
    // Messages keep the order in which they were sent, each with its track and the stamp current
    // at that moment. The two in the middle come from allNotesOff.
    const std::vector<Ply_recorded_message> expected = {
        {2, 3.25, {0x90, 1, 62, 90, 0}},
        {1, 3.25, {0xB0, 0, 123, 0, 0}},
        {1, 3.25, {0xB0, 1, 123, 0, 0}},
        {2, 3.5, {0x80, 1, 62, 0, 0}},
    };
    EXPECT_EQ(recorded, expected);
    link.clearRecorded();
    // recorded still holds the four messages, so this also shows that copyRecorded replaces what
    // is in the vector instead of adding to it.
    link.copyRecorded(recorded);
    EXPECT_TRUE(recorded.empty());
}

TEST(LinkBuffers, AllocateBatchesSizesEveryBufferInStereo)
{
    // The buffers are added in the constructor, so they already exist when allocateBatches gives
    // them their size.
    class Buffered_link : public Test_link {
    public:
        Buffered_link()
        {
            addBatchBuffer();
            addBatchBuffer();
        }
    } link;
    link.allocateBatches(256);
    ASSERT_EQ(link.batchBuffers().size(), 2u);
    for (const AudioBuffer& buffer : link.batchBuffers()) {
        EXPECT_EQ(buffer.channelCount(), 2u);
        EXPECT_EQ(buffer.capacity(), 256u);
    }
    // The extra buffer was not added by the link, yet it must get the same capacity as the others.
    EXPECT_EQ(link.extraBuffer().capacity(), 256u);
}

}  // namespace
