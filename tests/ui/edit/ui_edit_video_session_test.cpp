// The film kept in step with the score: loading, following playback and
// cueing, on a recording session and a scripted dispatcher.
#include "ui/edit/ui_edit_video_session.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_display.h"
#include "playback/video/video_engine.h"
#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace edit_test;

// Records each call as a line and answers the state it is given.
class Recording_session final : public video::VideoSession {
public:
    void beginLoad() override { calls.push_back("begin"); }
    // The path goes into the log, so a test can check the order of the files as well as their
    // number. Opening succeeds here whatever the path.
    bool openFile(const char* path) override
    {
        calls.push_back(std::string("open ") + path);
        return true;
    }
    bool flagQuery() override { return true; }
    int countQuery() override { return 1; }
    bool endLoad() override
    {
        calls.push_back("end");
        return true;
    }
    bool attachWindow(video::PlayerWindow*) override { return true; }
    bool close() override { return true; }
    bool hasWindow() override { return false; }
    // Answers the field below, which no call changes: after a logged "pause" the state is still
    // what the test set.
    int getState() override { return state; }
    int naturalWidth() override { return 0; }
    int naturalHeight() override { return 0; }
    bool setStateCallback(video::StateCallback, void*) override { return true; }
    void hookB() override {}
    bool setVolume(float volume) override
    {
        // std::to_string writes six decimals, which is why the expected lines read "0.500000" and
        // "13.500000".
        calls.push_back("volume " + std::to_string(volume));
        return true;
    }
    bool seekTo(double seconds) override
    {
        calls.push_back("seek " + std::to_string(seconds));
        return true;
    }
    // The second argument is left out of the log, so the tests compare only the start time.
    bool playFrom(double seconds, std::int64_t) override
    {
        calls.push_back("play " + std::to_string(seconds));
        return true;
    }
    bool play() override { return true; }
    bool pause() override
    {
        calls.push_back("pause");
        return true;
    }

    int state = int(video::SessionState::ready);
    // Lines stay in call order and pile up until a test clears them. Calls such as play() and
    // attachWindow() answer success without adding a line.
    std::vector<std::string> calls;
};

// The dispatcher as the helpers read it: who plays, and the play record.
class Scripted_dispatcher final : public Quiet_control {
public:
    std::int32_t playingDocument() const override { return document; }
    bool isPlaying() const override { return playing; }
    bool copyDisplay(Ply_display& out) override
    {
        // A refusal leaves the caller's record untouched, so nothing in it may be used after
        // false.
        if (refuse)
            return false;
        out = record;
        return true;
    }

    std::int32_t document = 0;
    bool playing = false;
    bool refuse = false;
    Ply_display record;
};

class VideoSessionHelpers : public ::testing::Test {
protected:
    // The helpers are not passed a dispatcher, so it has to be registered before a test calls
    // them. TearDown takes it out again because it is a member of the fixture and is destroyed
    // with it, which would leave a dangling pointer registered.
    void SetUp() override { registerDispatcher(&dispatcher); }
    void TearDown() override { registerDispatcher(nullptr); }

    // This document's settings: the film starts at 10 s of the video, volume 0.5.
    Video_document_info info() const
    {
        Video_document_info values;
        // The id that the cases below play against: 7 as the playing document is this score, 9 is
        // another one.
        values.document_id = 7;
        values.video_start = 10.0;
        values.volume = 0.5f;
        return values;
    }

    Scripted_dispatcher dispatcher;
    Recording_session session;
};

Core_packet videoControl(const char16_t* path)
{
    Core_packet packet(PACKET_VIDEO_CONTROL);
    packet.setString(PROP_FILE_FULL_PATH, path);
    // The rate has to be set along with the start frame, whose last element counts frames.
    packet.setEnumCode(PROP_FRAMERATE, ENUM_FRAMERATE_25);
    // 0:00:02:00 at 25 frames a second.
    packet.setUInt32Vector(PROP_VIDEO_START_FRAME, {0, 0, 2, 0});
    packet.setFloat(PROP_VIDEO_VOLUME, 0.25f);
    return packet;
}

}  // namespace

TEST_F(VideoSessionHelpers, TwoVideoControlPacketsOpenInOrderBetweenOneBeginAndEnd)
{
    auto model = openScore({{}});
    // The two packets differ only in their path. Start and volume are the same in both, so the
    // values read below fit either of them.
    model->headerPackets().pushBack(videoControl(u"/films/first.mp4"));
    model->headerPackets().pushBack(videoControl(u"/films/second.mp4"));

    const Video_document_info read = videoDocumentInfo(*model);
    EXPECT_EQ(read.document_id, model->documentId());
    EXPECT_DOUBLE_EQ(read.video_start, 2.0);
    EXPECT_FLOAT_EQ(read.volume, 0.25f);

    loadVideos(*model, session);
    // The whole list is compared, so loading must not set a volume, seek or start the film either.
    EXPECT_EQ(session.calls,
              (std::vector<std::string>{"begin", "open /films/first.mp4", "open /films/second.mp4", "end"}));
}

TEST_F(VideoSessionHelpers, FollowsPlaybackByWhoPlaysAndTheSessionState)
{
    constexpr int kReady = int(video::SessionState::ready);
    constexpr int kPlaying = int(video::SessionState::playing);
    struct Case {
        const char* what;
        std::int32_t playing_document;
        bool playing;
        int state;
        bool holding;
        std::vector<std::string> calls;
    };
    // The film's time is its start in the video plus the playing time: 10 + 3.5 = 13.5. Order
    // counts in the expected calls: a held film is paused before it is cued, and a starting film
    // gets its volume before it plays. When nothing has to change, no call is made.
    const std::vector<Case> cases = {
        {"another score plays: this film pauses", 9, true, kPlaying, false, {"pause"}},
        {"another score plays, this film is still", 9, true, kReady, false, {}},
        {"this score stopped: its film pauses", 7, false, kPlaying, false, {"pause"}},
        {"this score plays, the film runs: left alone", 7, true, kPlaying, false, {}},
        {"this score holds: paused and cued", 7, true, kPlaying, true, {"pause", "seek 13.500000"}},
        // A film that became ready only now joins the music where it is,
        // not at the run's start.
        {"late-ready film starts at the current time", 7, true, kReady, false, {"volume 0.500000", "play 13.500000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dispatcher.document = c.playing_document;
        dispatcher.playing = c.playing;
        // A new record for each case, so no field carries over from the one before.
        dispatcher.record = Ply_display();
        // The playing flag is set both in the dispatcher and in its record, so the two sources
        // agree whichever one is read.
        dispatcher.record.playing = c.playing;
        dispatcher.record.playing_time = 3.5;
        dispatcher.record.holding = c.holding;
        session.state = c.state;
        session.calls.clear();
        syncVideoToPlayback(info(), session);
        EXPECT_EQ(session.calls, c.calls);
    }
}

TEST_F(VideoSessionHelpers, RefusedSnapshotChangesNothing)
{
    dispatcher.document = 7;
    dispatcher.playing = true;
    dispatcher.refuse = true;
    // Without the record there is no playing time to go by. A ready film must not be started and a
    // running one must not be paused, even though this score is reported as playing.
    for (const int state : {int(video::SessionState::ready), int(video::SessionState::playing)}) {
        session.state = state;
        syncVideoToPlayback(info(), session);
    }
    // The log is not cleared between the two states, so this one check covers both.
    EXPECT_TRUE(session.calls.empty());
}

TEST_F(VideoSessionHelpers, CueingSeeksOnlyWhileStopped)
{
    // The flag says the music is playing, and then the cue is dropped. Session and dispatcher are
    // the same for both calls, so the flag alone makes the difference.
    seekVideoToPlayPosition(info(), true, 4.0, session);
    EXPECT_TRUE(session.calls.empty());
    seekVideoToPlayPosition(info(), false, 4.0, session);
    // The score's 4 s become 14 s in the video, since the film starts at 10 s.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"seek 14.000000"}));
}
