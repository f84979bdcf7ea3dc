// The score window's video commands without a display: each dialog is
// answered by a script, and the document's hit points, tempo adjustments
// and video settings are checked on the demo document.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/document/score_header.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score_tools/score_timecode.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/ui-win32/dialogs/dialog_memory_reset.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/qeldialogmemory.h"
#include "ui-win32/dialogs/qelhitpointdlg.h"
#include "ui-win32/dialogs/qelvideosetupdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Commands that open a dialog get an answer from a queue instead of a person. Answers are used up
// in the order they were queued, one per dialog, so a test queues them before it runs the command.
class Video_command_window final : public QelScoreWindow {
public:
    Video_command_window()
    {
        dialogs().setCommandDialogRunner([this](Dialog& dialog) {
            // Counted before the queue is looked at, so a dialog that no answer was queued for
            // shows in the count too.
            ++dialogsRun;
            // A failure is recorded and Cancel returned, because a fatal gtest assertion cannot be
            // used in a function that returns a value. The command then goes on as if the user had
            // cancelled.
            if (answers.empty()) {
                ADD_FAILURE() << "dialog " << dialog.templateId() << " not expected";
                return kIdCancel;
            }
            // Copied out before the pop, since pop_front destroys the queued function and the
            // script still has to run after it.
            auto answer = answers.front();
            answers.pop_front();
            return answer(dialog);
        });
    }
    // Queues a script for a dialog of type D. The script itself is copied into the queue, but
    // whatever it captures by reference must still exist when the command runs.
    template <class D>
    void answer(std::function<int(D&)> step)
    {
        answers.push_back([step](Dialog& dialog) {
            // The pointer form of dynamic_cast gives null for another dialog type, which is
            // reported as a failure. The answer has already been taken off the queue by then, so
            // later answers keep their places.
            D* typed = dynamic_cast<D*>(&dialog);
            if (typed == nullptr) {
                ADD_FAILURE() << "another dialog: " << dialog.templateId();
                return kIdCancel;
            }
            return step(*typed);
        });
    }

    std::deque<std::function<int(Dialog&)>> answers;
    int dialogsRun = 0;
};

class VideoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        // The hit point test expects an empty label at first, so nothing a dialog remembered in an
        // earlier test may carry over.
        forgetDialogMemory();
        // Works on a copy in the scratch folder, so edits don't reach the demo document itself. If
        // this fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        window.refreshLayoutAndView();
    }
    void TearDown() override
    {
        // The document is null when SetUp failed to open it. Otherwise it is marked saved, so that
        // the edits made by a test don't count as unsaved changes when the window goes.
        if (window.document() != nullptr)
            window.document()->markSaved();
    }
    UI_state& state() { return window.uiState(); }
    Score_model& model() { return window.document()->model(); }

    // The flute's measure n as Shift+Right selects it from the measure's start.
    void selectFluteMeasure(std::uint32_t n)
    {
        state().selection().setPartId(static_cast<std::int32_t>(model().partAt(0)->partId()));
        state().selection().setStaffNum(1);
        state().setPlayPos(Score_pos(n, 0, 1));
        // Start and end are put on the same position first, so the range that results comes from
        // the action alone and not from an earlier selection.
        state().selection().setStart(Score_pos(n, 0, 1));
        state().selection().setEnd(Score_pos(n, 0, 1));
        // The action reads Shift from the key state, so it is set just for this call. Left on, it
        // would also apply to what the test does next.
        state().keys().setShift(true);
        window.performAction(18, true);
        state().keys().setShift(false);
        // A fatal assertion leaves only this helper. The calling test goes on, and its own checks
        // then fail as well.
        ASSERT_TRUE(state().selection().hasRangeSelection());
    }

    // The pointers lead into the nodes of the model's header list, in list order. They are to be
    // used before the next command or undo changes that list, and fetched again afterwards.
    std::vector<const Core_packet*> headerOfType(std::int32_t type)
    {
        std::vector<const Core_packet*> out;
        const Core_packet_list& list = model().headerPackets();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            if (node->m_packet.type() == type)
                out.push_back(&node->m_packet);
        return out;
    }

    // The numbers are hours, minutes, seconds and frames: 00:00:02.10 reads back as {0, 0, 2, 10}.
    // Hit points use the default property, the video start frame passes its own.
    std::vector<std::uint32_t> timecodeOf(const Core_packet& packet, std::int32_t property = PROP_TIMECODE)
    {
        std::vector<std::uint32_t> list;
        packet.getUInt32Vector(property, list);
        return list;
    }

    // The factor of the "Adjust tempo" packet at the position; 0 for none.
    double factorAt(const Score_pos& position)
    {
        // The loop has no step part, because stepForward in the condition both moves the cursor
        // and tells whether there is a packet to read. The first packet at the position decides
        // the result.
        for (Score_part_cursor cursor =
                 model().metapart().cursorFiltered(Score_part_filter::ofType(PACKET_ADJUST_TEMPO));
             cursor.stepForward();) {
            if (!positionsEqual(cursor.position(), position))
                continue;
            double factor = 0.0;
            cursor.packet()->getDouble(PROP_ADJUST_TEMPO, factor);
            return factor;
        }
        return 0.0;
    }

    // Members are destroyed in reverse order, so the window goes first, while the app, the prompts
    // and the scratch folder still exist. Keep the window last.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Video_command_window window;
};

// Fills in the two fields as typing would and returns OK, so a script can end with this call.
int hitPoint(QelHitpointDlg& d, const char16_t* label, const char16_t* frame)
{
    d.m_label = label;
    d.m_frame = frame;
    return kIdOk;
}

// Both answers are queued ahead, then the command runs twice. Each run has to make an undo step of
// its own, hence the count of two.
TEST_F(VideoCommandsTest, HitPointAtTheStartThenAnotherRightAfterIt)
{
    ustring offered;
    window.answer<QelHitpointDlg>([&](QelHitpointDlg& d) {
        // Kept for a check after the command: the first dialog has to offer the time at the start
        // of the score.
        offered = d.m_frame;
        EXPECT_TRUE(d.m_label.empty());
        EXPECT_EQ(d.m_frameRate, kTimecode24);
        return hitPoint(d, u"door", d.m_frame.c_str());
    });
    window.answer<QelHitpointDlg>([](QelHitpointDlg& d) { return hitPoint(d, u"crash", u"00:00:02.10"); });
    const std::size_t undo = model().undoCount();
    window.commands().hitPointCommand();
    window.commands().hitPointCommand();
    EXPECT_EQ(toUtf8(offered), "00:00:00.00");
    EXPECT_EQ(model().undoCount(), undo + 2);

    // In a row in the header list, in the order they were added.
    std::vector<std::size_t> places;
    // Counts the header packets of every type, so that neighbouring places can be told from merely
    // the same order. headerOfType leaves out the packets in between and could not show this.
    std::size_t index = 0;
    const Core_packet_list& list = model().headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_HITPOINT)
            places.push_back(index);
    // Fatal, because the lines below index the second entry of both lists.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1], places[0] + 1);
    const std::vector<const Core_packet*> points = headerOfType(PACKET_HITPOINT);
    ustring label;
    points[1]->getString(PROP_SCORE_TEXT, label);
    EXPECT_EQ(toUtf8(label), "crash");
    EXPECT_EQ(timecodeOf(*points[0]), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(timecodeOf(*points[1]), (std::vector<std::uint32_t>{0, 0, 2, 10}));
}

TEST_F(VideoCommandsTest, HitPointFramesTakeFourSeparatorsAndTwoDigitHours)
{
    struct Case {
        const char16_t* frame;
        bool added;
    };
    // The frames may follow ':', ';', ',' or '.', and spaces around the text are ignored. A hyphen
    // or a single hour digit is refused. The accepted spellings all stand for 1 minute, 2 seconds
    // and 5 frames, which is why one expected value serves them all.
    const Case cases[] = {{u"00:01:02:05", true},  {u"00:01:02;05", true}, {u"00:01:02,05", true},
                          {u"00:01:02.05", true},  {u"0:01:02.05", false}, {u"00:01:02-05", false},
                          {u" 00:01:02.05 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.frame));
        // Hit points from earlier cases stay in the document, so each case is measured against the
        // count just before it.
        const std::size_t before = headerOfType(PACKET_HITPOINT).size();
        window.answer<QelHitpointDlg>([&](QelHitpointDlg& d) { return hitPoint(d, u"cue", c.frame); });
        window.commands().hitPointCommand();
        const std::vector<const Core_packet*> points = headerOfType(PACKET_HITPOINT);
        ASSERT_EQ(points.size(), before + (c.added ? 1 : 0));
        if (c.added) {
            // A new hit point goes after the earlier ones, so the last one belongs to this case.
            EXPECT_EQ(timecodeOf(*points.back()), (std::vector<std::uint32_t>{0, 1, 2, 5}));
        }
    }
    // Cancel adds nothing.
    const std::size_t before = headerOfType(PACKET_HITPOINT).size();
    window.answer<QelHitpointDlg>([](QelHitpointDlg&) { return kIdCancel; });
    window.commands().hitPointCommand();
    EXPECT_EQ(headerOfType(PACKET_HITPOINT).size(), before);
}

TEST_F(VideoCommandsTest, FitInTimeWithoutARangeShowsNoDialog)
{
    // No answer is queued either, so a dialog that opened here would record a failure of its own
    // besides raising the count.
    state().clearSelection();
    window.commands().fitInTimeCommand();
    EXPECT_EQ(window.dialogsRun, 0);
}

// The factor is old duration over new duration. A measure of 2 s stretched to 4 s gives 2 / 4 =
// 0.5, which is half the speed.
TEST_F(VideoCommandsTest, FitInTimeScalesByTheOldOverTheNewDuration)
{
    selectFluteMeasure(2);
    const Score_pos start = state().selection().start();
    Score_timecode typed;
    QelRetimeDlg shown;
    window.answer<QelRetimeDlg>([&](QelRetimeDlg& d) {
        // Copied before the script edits anything, so the checks below see the fields as the
        // command filled them.
        shown.m_texts = d.m_texts;
        shown.m_start = d.m_start;
        shown.m_end = d.m_end;
        Score_timecode s;
        Score_timecode e;
        EXPECT_TRUE(parseTimecode(s, d.m_texts[0], d.m_frameRate));
        EXPECT_TRUE(parseTimecode(e, d.m_texts[1], d.m_frameRate));
        // Twice the duration from the same start.
        const double from = timecodeToSeconds(s, d.m_frameRate);
        // With a start of 4 s and an end of 6 s this gives 4 + 2 * 2 = 8 s. The result is then put
        // on a frame, so the duration is not exactly doubled.
        setTimecodeFromSeconds(typed, from + 2 * (timecodeToSeconds(e, d.m_frameRate) - from), d.m_frameRate);
        // Text 4 is the new end. The new start in text 3 stays as offered, so only the duration
        // changes.
        d.m_texts[4] = formatTimecode(typed, d.m_frameRate);
        return kIdOk;
    });
    const std::size_t undo = model().undoCount();
    window.commands().fitInTimeCommand();
    // The new values in texts 3 to 5 open equal to the present ones in texts 0 to 2.
    EXPECT_EQ(shown.m_texts[0], shown.m_texts[3]);
    EXPECT_EQ(shown.m_texts[1], shown.m_texts[4]);
    EXPECT_EQ(shown.m_texts[2], shown.m_texts[5]);
    EXPECT_TRUE(positionsEqual(shown.m_start, start));
    // Within a frame's rounding of the halved speed.
    EXPECT_NEAR(factorAt(start), 0.5, 0.01);
    EXPECT_EQ(model().undoCount(), undo + 1);
    ASSERT_TRUE(model().undo());
    // The demo has no adjustment at this position, so undo must leave no packet there, not one
    // with a factor of 1.
    EXPECT_EQ(factorAt(start), 0.0);
}

// Measure 3 comes after a stretch that already plays faster, so its own times have shifted. The
// result is checked as a time in the score, because the factor alone would not show an offset left
// over from the first adjustment.
TEST_F(VideoCommandsTest, FitInTimeAfterAnEarlierAdjustmentEndsOnTheTypedFrame)
{
    // Measure 1 played at twice the speed.
    selectFluteMeasure(1);
    window.answer<QelRetimeDlg>([&](QelRetimeDlg& d) {
        Score_timecode s;
        Score_timecode e;
        parseTimecode(s, d.m_texts[0], d.m_frameRate);
        parseTimecode(e, d.m_texts[1], d.m_frameRate);
        const double from = timecodeToSeconds(s, d.m_frameRate);
        Score_timecode half;
        setTimecodeFromSeconds(half, from + (timecodeToSeconds(e, d.m_frameRate) - from) / 2, d.m_frameRate);
        d.m_texts[4] = formatTimecode(half, d.m_frameRate);
        return kIdOk;
    });
    window.commands().fitInTimeCommand();
    // The tolerance is wider than for halving, because a frame weighs more in a shorter duration.
    // If 2 s are cut to 1 s and the end lies half a frame (1/48 s) late, the factor is 2 / 1.021,
    // about 1.96.
    ASSERT_NEAR(factorAt(Score_pos(1, 0, 1)), 2.0, 0.05);

    selectFluteMeasure(3);
    const Score_pos end = state().selection().end();
    // The check after the command has no dialog to ask for a rate, so it is fixed here. It has to
    // match the rate the dialog works at, since the start is parsed with the dialog's own.
    const std::int32_t rate = kTimecode24;
    Score_timecode target;
    window.answer<QelRetimeDlg>([&](QelRetimeDlg& d) {
        Score_timecode s;
        parseTimecode(s, d.m_texts[0], d.m_frameRate);
        setTimecodeFromSeconds(target, timecodeToSeconds(s, rate) + 3.0, rate);
        d.m_texts[4] = formatTimecode(target, rate);
        return kIdOk;
    });
    window.commands().fitInTimeCommand();
    // The maps are built again after the command, so that realTimeAtPos works from both
    // adjustments.
    buildRealTimeMaps(model());
    // One frame at 24 frames a second, about 0.042 s, is the most the end may be off.
    EXPECT_NEAR(realTimeAtPos(model(), end), timecodeToSeconds(target, rate), 1.0 / 24);
}

// An end on the start makes the new duration 0, for which old over new has no finite value, and an
// earlier end makes it negative. Both are refused, as is text that is no timecode.
TEST_F(VideoCommandsTest, FitInTimeToTheStartOrBeforeChangesNothing)
{
    selectFluteMeasure(2);
    for (const int offset : {0, -1}) {
        // The offset is captured by value, because the scripts run only in the later loop, when
        // this loop's variable is gone.
        window.answer<QelRetimeDlg>([offset](QelRetimeDlg& d) {
            Score_timecode s;
            parseTimecode(s, d.m_texts[0], d.m_frameRate);
            s.addFrames(offset, d.m_frameRate);
            d.m_texts[4] = formatTimecode(s, d.m_frameRate);
            return kIdOk;
        });
    }
    window.answer<QelRetimeDlg>([](QelRetimeDlg& d) {
        d.m_texts[4] = u"no frame";
        return kIdOk;
    });
    const std::size_t undo = model().undoCount();
    for (int i = 0; i < 3; ++i)
        window.commands().fitInTimeCommand();
    // The refusal comes after OK: the dialog opens each time, and only the document stays as it
    // was.
    EXPECT_EQ(window.dialogsRun, 3);
    EXPECT_EQ(model().undoCount(), undo);
}

// ---- video setup

struct Video_answer {
    std::function<void(QelVideoSetupDlg&)> change;
    QelVideoSetupDlg seen;
};

class VideoSetupTest : public VideoCommandsTest {
protected:
    // One OK run of the dialog: what it was given, after change set fields.
    void runSetup(const std::function<void(QelVideoSetupDlg&)>& change, QelVideoSetupDlg* seen = nullptr,
                  int result = kIdOk)
    {
        // Captures by value, so the queued script holds its own copy of change. The pointer in
        // seen is used during this call, as the command below runs the script at once.
        window.answer<QelVideoSetupDlg>([=](QelVideoSetupDlg& d) {
            // Taken before change runs, so seen holds what the command offered and not the values
            // the test sets.
            if (seen != nullptr) {
                seen->m_path = d.m_path;
                seen->m_videoStart = d.m_videoStart;
                seen->m_scoreStart = d.m_scoreStart;
                seen->m_frameRate = d.m_frameRate;
                seen->m_staffViews = d.m_staffViews;
                seen->m_staffSide = d.m_staffSide;
                seen->m_volume = d.m_volume;
            }
            change(d);
            return result;
        });
        window.playback().videoSetupCommand();
    }
    // Null when the header has no such packet. The pointer leads into the header list, so tests
    // call this again after each command or undo.
    const Core_packet* video()
    {
        const std::vector<const Core_packet*> packets = headerOfType(PACKET_VIDEO_CONTROL);
        return packets.empty() ? nullptr : packets.front();
    }
    ustring text(const Core_packet& packet, std::int32_t property)
    {
        ustring out;
        packet.getString(property, out);
        return out;
    }
    // Writes the packet straight into the header, without the command's checks or an undo step.
    // That way values the dialog would not accept, such as 75 minutes, can be stored.
    void storeVideoStart(const std::vector<std::uint32_t>& list, std::uint16_t rate)
    {
        Core_packet packet(PACKET_VIDEO_CONTROL);
        packet.setString(PROP_FILE_FULL_PATH, u"/media/clip.mp4");
        packet.setEnumCode(PROP_FRAMERATE, rate);
        packet.setUInt32Vector(PROP_VIDEO_START_FRAME, list);
        Core_packet_list& header = model().headerPackets();
        for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
            if (node->m_packet.type() == PACKET_VIDEO_CONTROL) {
                // The whole packet is replaced and the search ends, so repeated calls leave one
                // video packet with nothing from the call before.
                node->m_packet = packet;
                return;
            }
        header.pushBack(packet);
    }
};

TEST_F(VideoSetupTest, TheRelativePathFollowsTheScoresFolder)
{
    // Only the model's path is set, which is what the relative path is worked out from.
    model().setFilePath(u"/scores/Song.scrivo");
    struct Case {
        const char16_t* path;
        const char* relative;
    };
    // From /scores, a clip in /media is one folder up and then down: ../media/clip.mp4. A bare
    // name has no folder to compare and gets an empty relative path. As it comes last, it also
    // shows that the relative path of the case before is not left behind.
    for (const Case& c : {Case{u"/scores/clip.mp4", "clip.mp4"}, Case{u"/media/clip.mp4", "../media/clip.mp4"},
                          Case{u"clip.mp4", ""}}) {
        runSetup([&](QelVideoSetupDlg& d) { d.m_path = c.path; });
        ASSERT_NE(video(), nullptr);
        EXPECT_EQ(toUtf8(text(*video(), PROP_FILE_FULL_PATH)), toUtf8(c.path));
        EXPECT_EQ(toUtf8(text(*video(), PROP_FILE_RELATIVE_PATH)), c.relative);
    }
}

TEST_F(VideoSetupTest, DefaultsOfANewPacketAndACancelledRun)
{
    QelVideoSetupDlg seen;
    // With no video packet in the header, the dialog shows the defaults. Cancel must neither store
    // them nor make an undo step.
    runSetup([](QelVideoSetupDlg&) {}, &seen, kIdCancel);
    EXPECT_EQ(video(), nullptr);
    EXPECT_TRUE(seen.m_path.empty());
    EXPECT_EQ(seen.m_frameRate, kTimecode24);
    EXPECT_EQ(toUtf8(seen.m_videoStart), "00:00:00.00");
    EXPECT_EQ(seen.m_staffViews, ENUM_VIDEO_STAFF_VIEWS_BOTH);
    EXPECT_EQ(seen.m_staffSide, ENUM_VIDEO_STAFF_SIDE_ABOVE);
    EXPECT_EQ(seen.m_volume, 1.0f);
    EXPECT_EQ(model().undoCount(), 0u);
}

TEST_F(VideoSetupTest, ClearedPathNoChangeAndUndoOfBothPackets)
{
    // A full copy from before the first command, to compare with after both steps are undone.
    const Score_document before = model();
    runSetup([](QelVideoSetupDlg& d) {
        d.m_path = u"/media/clip.mp4";
        d.m_frameRate = kTimecode25;
        d.m_videoStart = u"00:00:10.05";
        d.m_staffViews = ENUM_VIDEO_STAFF_VIEWS_CONTINUOUS;
        d.m_staffSide = ENUM_VIDEO_STAFF_SIDE_BELOW;
        d.m_volume = 0.25f;
    });
    ASSERT_NE(video(), nullptr);
    EXPECT_EQ(timecodeOf(*video(), PROP_VIDEO_START_FRAME), (std::vector<std::uint32_t>{0, 0, 10, 5}));
    std::int32_t views = 0;
    std::int32_t side = 0;
    // The staff views and side are kept in the packet of layout 0, not in the video packet. One OK
    // changes both packets, yet it must count as a single undo step.
    readEnumProperty(*model().layoutControlPacket(0), PROP_VIDEO_STAFF_VIEWS, views);
    readEnumProperty(*model().layoutControlPacket(0), PROP_VIDEO_STAFF_SIDE, side);
    EXPECT_EQ(views, ENUM_VIDEO_STAFF_VIEWS_CONTINUOUS);
    EXPECT_EQ(side, ENUM_VIDEO_STAFF_SIDE_BELOW);
    EXPECT_EQ(model().undoCount(), 1u);

    // OK with what it was given: no undo step.
    QelVideoSetupDlg seen;
    runSetup([](QelVideoSetupDlg&) {}, &seen);
    EXPECT_EQ(toUtf8(seen.m_videoStart), "00:00:10.05");
    EXPECT_EQ(seen.m_frameRate, kTimecode25);
    // An exact comparison works here, since 0.25 has an exact binary form.
    EXPECT_EQ(seen.m_volume, 0.25f);
    EXPECT_EQ(model().undoCount(), 1u);

    // A start frame that is no timecode keeps the stored one.
    runSetup([](QelVideoSetupDlg& d) { d.m_videoStart = u"10 seconds"; });
    EXPECT_EQ(timecodeOf(*video(), PROP_VIDEO_START_FRAME), (std::vector<std::uint32_t>{0, 0, 10, 5}));
    EXPECT_EQ(model().undoCount(), 1u);

    // The path cleared: no "File full path", the rest kept.
    runSetup([](QelVideoSetupDlg& d) { d.m_path.clear(); });
    EXPECT_FALSE(video()->hasProperty(PROP_FILE_FULL_PATH));
    Score_video_control settings;
    model().videoControl(settings);
    // The packet stays but has no path, so the settings report no video while the frame rate of 25
    // is still read from it.
    EXPECT_FALSE(settings.m_has_video);
    EXPECT_EQ(settings.m_frame_rate_kind, kTimecode25);

    // The first undo brings the path back, the second takes away the video packet and restores the
    // layout packet. The two runs in between that changed nothing have no steps to undo.
    ASSERT_TRUE(model().undo());
    ASSERT_TRUE(model().undo());
    EXPECT_EQ(video(), nullptr);
    EXPECT_TRUE(delta_test::documentsEqual(before, model()));
}

TEST_F(VideoSetupTest, StoredStartFramesShowAtTheirRate)
{
    struct Case {
        std::vector<std::uint32_t> stored;
        std::uint16_t rate;
        const char* shown;
    };
    // The drop-frame rate shows a comma before the frames, the rate of 24 a point. A list with 75
    // minutes or with three numbers instead of four is no valid timecode and shows as zero.
    const Case cases[] = {
        {{1, 0, 0, 0}, ENUM_FRAMERATE_29_97_DF, "01:00:00,00"},
        {{1, 0, 0, 0}, ENUM_FRAMERATE_24, "01:00:00.00"},
        {{0, 75, 0, 0}, ENUM_FRAMERATE_24, "00:00:00.00"},
        {{1, 0, 0}, ENUM_FRAMERATE_24, "00:00:00.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        storeVideoStart(c.stored, c.rate);
        QelVideoSetupDlg seen;
        // Cancelled, so the command only reads the stored packet and does not write it back.
        runSetup([](QelVideoSetupDlg&) {}, &seen, kIdCancel);
        EXPECT_EQ(toUtf8(seen.m_videoStart), c.shown);
        EXPECT_EQ(seen.m_frameRate, c.rate);
        EXPECT_EQ(toUtf8(seen.m_path), "/media/clip.mp4");
    }
}

}  // namespace
