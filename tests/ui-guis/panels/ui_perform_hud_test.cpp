// The performance display: what each field shows for a transport record,
// when it redraws, and the time running on between records.
#include "tests/ui-guis/panels/ui_perform_hud_test_access.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Counted in seconds and shared by the whole file: a test moves time by adding to it, and SetUp
// puts it back to 100 so that no test starts from the time another one left.
double g_now = 100.0;
double testClock()
{
    return g_now;
}

using Hud = UI_perform_hud;

class PerformHudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock pointer is static and outlives the fixture, so TearDown has to put the old one
        // back; otherwise later tests in the same program would read a clock that stands still.
        m_saved_clock = UI_interface::s_clock;
        UI_interface::s_clock = testClock;
        g_now = 100.0;
        m_hud.buildContents(nullptr, &m_canvas);
        m_hud.setFrame(300, -205, 400, 200);
        m_hud.layout(&m_canvas);
        // Drops the requests raised by building and layout, so that a dirty flag seen in a test
        // comes from the test's own steps.
        m_hud.clearRequests();
    }
    void TearDown() override { UI_interface::s_clock = m_saved_clock; }

    // A playing record at bar 12, beat 3 of 4, with the time 0 h 1 min 2 s 3 frames. Both tempos
    // get the same value, so a test on the tempo fields needs only one number.
    static Ply_display record(const std::u16string& name = u"A", double tempo = 120)
    {
        Ply_display r;
        r.playing = true;
        r.rehearsal_text.assign(name.c_str(), name.size());
        r.measure_number_text.assign(u"12", 2);
        r.beat_text.assign(u"3", 1);
        r.beats_in_measure_text.assign(u"4", 1);
        r.tempo = tempo;
        r.score_tempo = tempo;
        r.frame_rate_kind = 1;
        r.timecode.set(0, 1, 2, 3);
        return r;
    }

    // The record taken and the display brought up to date, as the window
    // does on the display's request.
    void show(const Ply_display& r, bool force = false)
    {
        // setViewInfo changes no text itself; it only asks for a sync when it finds something to
        // redraw. Without the sync below, the fields would still show the previous record.
        m_hud.setViewInfo(r, force);
        if (m_hud.m_want_state_sync)
            m_hud.syncFromState(&m_state);
        m_hud.clearRequests();
    }

    Ui_test_canvas m_canvas;
    Hud m_hud;
    UI_state m_state;
    double (*m_saved_clock)() = nullptr;
};

TEST_F(PerformHudFixture, BeforeAnyRecordOnlyTheMenuTitleShows)
{
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kName), u"\u25BCRehearsal Marks")
        << "no blank before the first record";
    EXPECT_EQ(m_hud.m_fields[Hud::kName]->m_uicmd, 263);
    // The sample item has to exist and be fully transparent; a field with no item at all fails at
    // the ASSERT.
    for (auto field : {Hud::kMeasure, Hud::kTempo, Hud::kBeat, Hud::kHours, Hud::kFrames}) {
        const UI_item_text* item = m_hud.m_fields[field]->firstTextItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_text_color.alpha, 0.0f) << "a sample only reserves room";
        EXPECT_FALSE(m_hud.m_fields[field]->m_draw_background);
    }

    // An empty section name brings the menu title back, now with a blank after the triangle as
    // before any other name.
    show(record(u""));
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kName), u"\u25BC Rehearsal Marks");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kMeasure), u"12");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kBeat), u"3");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kBeatCount), u"/4");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kTempo), u"120");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kHours), u"00:");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kMinutes), u"01:");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds), u"02.");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kFrames), u"03");
    EXPECT_TRUE(m_hud.m_fields[Hud::kMeasure]->m_draw_background) << "a field with a value has its ground";
}

// The rounded panel colour behind everything covers the frame; a rebuild
// keeps one.
TEST_F(PerformHudFixture, TheBackgroundAreaCoversTheFrame)
{
    ASSERT_NE(m_hud.m_background_area, nullptr);
    EXPECT_EQ(m_hud.m_layout.m_areas.front(), m_hud.m_background_area);
    EXPECT_TRUE(m_hud.m_background_area->m_rounded_corners);
    EXPECT_EQ(m_hud.m_background_area->m_fill_color[0], m_hud.m_colours[Hud::kPanelColour]);
    UI_rect r;
    m_hud.m_background_area->getBounds(r);
    EXPECT_FLOAT_EQ(r.x, 300);
    EXPECT_FLOAT_EQ(r.y, -205);
    EXPECT_FLOAT_EQ(r.width, 400);
    EXPECT_FLOAT_EQ(r.height, 200);
    // After a rebuild the list must hold this one area and nothing else, so neither a second
    // background nor a leftover from the first build may stay in it.
    m_hud.rebuild(nullptr, &m_canvas);
    EXPECT_EQ(std::count(m_hud.m_layout.m_areas.begin(), m_hud.m_layout.m_areas.end(), m_hud.m_background_area), 1);
    EXPECT_EQ(m_hud.m_layout.m_areas.size(), 1u);
}

TEST_F(PerformHudFixture, LongSectionNamesAreCut)
{
    // The limit lies between these two: 38 characters pass whole, while 39 are cut to the first 36
    // plus three dots. The different ending "abc" shows where the cut falls.
    const std::u16string n38(38, u'x'), n39 = std::u16string(36, u'y') + u"abc";
    show(record(n38));
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kName), u"\u25BC " + n38);
    show(record(n39));
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kName), u"\u25BC " + std::u16string(36, u'y') + u"...");
}

TEST_F(PerformHudFixture, TempoOutOfRangeKeepsTheText)
{
    show(record(u"A", 96));
    ASSERT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kTempo), u"96");
    // The values 1 and 10000 are themselves out of range. Each refused tempo must leave the 96
    // standing in both tempo fields, neither blank nor clipped to a limit.
    for (double tempo : {1.0, 0.0, 10000.0, 25000.0}) {
        show(record(u"A", tempo));
        EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kTempo), u"96") << tempo;
        EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSecondTempo), u"96") << tempo;
    }
    // Just under the upper limit: 9999.4 is accepted and shown without its fraction.
    show(record(u"A", 9999.4));
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kTempo), u"9999");
}

TEST_F(PerformHudFixture, SecondsEndWithACommaAtKindFive)
{
    // From one turn to the next only the kind differs and the time stays at 2 seconds, so a change
    // of kind alone has to redraw the seconds: "02." becomes "02," at 5 and goes back at 6.
    for (std::uint32_t kind : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Ply_display r = record();
        r.frame_rate_kind = kind;
        show(r);
        EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds), kind == 5 ? u"02," : u"02.") << kind;
    }
}

TEST_F(PerformHudFixture, VampTextWinsAndVampColourFollowsEitherFlag)
{
    Ply_display r = record();
    r.in_repeat = true;
    r.pass = 2;
    r.passes = 3;
    show(r);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kRepeat), u"||:  2 / 3  :||");
    EXPECT_EQ(m_hud.m_fields[Hud::kRepeat]->firstTextItem()->m_text_color, m_hud.m_colours[Hud::kRepeatColour]);
    // in_repeat stays set with pass 2 of 3, so both texts are possible here and the measure count
    // has to win.
    r.vamp_looping = true;
    r.loop_measures = 4;
    show(r);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kRepeat), u"||:  4 meas  :||");
    EXPECT_EQ(m_hud.m_fields[Hud::kRepeat]->firstTextItem()->m_text_color, m_hud.m_colours[Hud::kVampColour]);
    // The vamp flag alone: the repeat line in the vamp colour.
    r.vamp_looping = false;
    r.loop_measures = 0;
    r.hold_pending = true;
    show(r);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kRepeat), u"||:  2 / 3  :||");
    EXPECT_EQ(m_hud.m_fields[Hud::kRepeat]->firstTextItem()->m_text_color, m_hud.m_colours[Hud::kVampColour]);
    // hold_pending is still set: it picks the colour but brings no text of its own, so the line
    // goes empty once the repeat ends.
    r.in_repeat = false;
    show(r);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kRepeat), u"");
}

TEST_F(PerformHudFixture, AnEqualRecordRedrawsNothingAndHiddenTakesNone)
{
    show(record(u"A"));
    // Called directly and not through show(), which would sync and clear the very flags read next.
    m_hud.setViewInfo(record(u"A"), false);
    EXPECT_FALSE(m_hud.m_want_state_sync);
    EXPECT_FALSE(m_hud.m_requests.m_dirty);
    // Forced, the same record redraws every field.
    m_hud.setViewInfo(record(u"A"), true);
    EXPECT_TRUE(m_hud.m_want_state_sync);
    m_hud.syncFromState(&m_state);
    EXPECT_TRUE(m_hud.m_requests.m_dirty);
    m_hud.clearRequests();
    // A changed beat redraws the beat and the beat count, not the measure.
    Ply_display r = record(u"A");
    r.beat_text.assign(u"4", 1);
    show(r);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kBeat), u"4");

    m_hud.hide();
    show(record(u"Hidden"));
    m_hud.show();
    // Synced by hand, because show() would hand over a new record; the text must come from the
    // record the display already holds, still named A.
    m_hud.syncFromState(&m_state);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kName), u"\u25BC A")
        << "the hidden display kept the last record it took";
}

TEST_F(PerformHudFixture, TimeRunsOnWhilePlayingAndStandsWhileWaiting)
{
    show(record());
    // The display asks the state's modes whether time runs; the record's own playing flag is set
    // throughout and does not keep the time running at the end of this test.
    m_state.modes().setPlaying(true);
    // The record stands at 62 seconds and a few frames; 2.5 more make 64.5, shown as 01: and 04.
    // with no new record. Another 60 make 124.5, so the minutes turn to 02: and the seconds are
    // 04. again.
    g_now += 2.5;
    m_hud.runClock(m_state);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds), u"04.");
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kMinutes), u"01:");
    g_now += 60;
    m_hud.runClock(m_state);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kMinutes), u"02:");

    m_state.modes().setPlayWaiting(true);
    const ustring seconds = UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds);
    // Three seconds pass on the clock, enough to change the seconds field if waiting did not hold
    // it.
    g_now += 3;
    m_hud.runClock(m_state);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds), seconds) << "waiting: the time stands";
    m_state.modes().setPlayWaiting(false);
    m_state.modes().setPlaying(false);
    m_hud.runClock(m_state);
    EXPECT_EQ(UI_perform_hud_test_access::fieldText(m_hud, Hud::kSeconds), seconds) << "stopped: the time stands";
}

}  // namespace
