// The transport toolbar: texts it keeps, the time counter, hiding by width,
// timeline clicks and the buttons' looks from the editing state.
#include "ui-guis/panels/ui_toolbar.h"

#include "platform/graphics/gfx_surfaces.h"
#include "score/model/score_model.h"
#include "tests/support/pixel_at.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui-interface/ui_view_fakes.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

// Drives a toolbar without a real window or real time. The Toolbar class puts a clock that reads
// g_now in place of the interface's own, then builds and lays out the toolbar on a test canvas and
// clears its requests. Tests then hand it display records, editing states or clicks and read the
// request flags, button looks and counter texts. A record reaches the counter fields through
// updateAreas(), and refresh() moves them on as g_now advances. The badge test stands apart: it
// paints through a host view and counts pixels.
double g_now = 0;
// The interface takes a plain function pointer, which cannot carry any data, so the time it
// returns has to be a global.
double testClock()
{
    return g_now;
}

class Toolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is static and shared by all interfaces, so the old one is kept and put back in
        // TearDown() for the tests that follow.
        m_saved_clock = UI_interface::s_clock;
        UI_interface::s_clock = testClock;
        // Tests move the time forward, so it is set back here and each one starts at 100.
        g_now = 100;
        m_toolbar.buildContents(nullptr, &m_canvas);
        layoutAt(1200);
        // Requests left by building and layout are dropped, so a flag that a test finds was raised
        // by the test itself.
        m_toolbar.clearRequests();
    }
    void TearDown() override { UI_interface::s_clock = m_saved_clock; }

    void layoutAt(float width)
    {
        m_toolbar.setFrame(0, -50, width, 50);
        m_toolbar.layout(&m_canvas);
    }
    // The tempo of 120 is there to get the record accepted, since one without any tempo is
    // ignored. The kind is the frame rate's: it sets both the frames a second and the separator
    // before the frames.
    static Ply_display record(std::uint32_t h, std::uint32_t m, std::uint32_t s, std::uint32_t f, std::uint32_t kind)
    {
        Ply_display r;
        r.tempo = 120;
        r.frame_rate_kind = kind;
        r.timecode.set(h, m, s, f);
        return r;
    }
    ustring field(std::size_t i) const { return m_toolbar.m_counter[i]->firstTextItem()->m_text; }

    double (*m_saved_clock)() = nullptr;
    Ui_test_canvas m_canvas;
    UI_toolbar m_toolbar;
};

TEST(ToolbarTexts, LongTitleKeepsHeadAndTail)
{
    // Thirty characters is the longest title left alone. One more gives the first 10, three dots
    // and the last 27, which is 40 characters; with a title this short the two parts overlap, so e
    // to j appear twice.
    const ustring thirty = u"abcdefghijklmnopqrstuvwxyz0123";
    EXPECT_EQ(shortenedTitle(thirty), thirty);
    const ustring thirty_one = thirty + u"4";
    const ustring shortened = shortenedTitle(thirty_one);
    EXPECT_EQ(shortened, u"abcdefghij...efghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(shortened.size(), 40u);
}

TEST(ToolbarTexts, CounterFieldSeparators)
{
    struct Field_case {
        std::int32_t field;
        std::uint32_t value, kind;
        const char16_t* text;
    };
    // Hours and minutes end in a colon and frames in nothing. Only the seconds depend on the kind:
    // a comma for 5, a dot for 3 and 6. One-digit values get a leading zero.
    const Field_case cases[] = {
        {0, 1, 3, u"01:"}, {1, 59, 5, u"59:"}, {2, 7, 5, u"07,"},
        {2, 7, 3, u"07."}, {2, 7, 6, u"07."},  {3, 12, 5, u"12"},
    };
    for (const Field_case& c : cases)
        EXPECT_EQ(counterFieldText(c.field, c.value, c.kind), c.text) << c.field << " " << c.kind;
}

TEST_F(Toolbar, CounterStartsAtZeroWithItsSeparators)
{
    // No record has been set yet, so these texts come from building and laying out the toolbar
    // alone.
    EXPECT_EQ(field(0), u"00:");
    EXPECT_EQ(field(1), u"00:");
    EXPECT_EQ(field(2), u"00.");
    EXPECT_EQ(field(3), u"00");
}

TEST_F(Toolbar, TitleAsksForDisplayUpdate)
{
    m_toolbar.setTitle(u"A title of thirty-one chars..!");
    // SetUp() cleared this flag, so it was setTitle() that raised it.
    EXPECT_TRUE(m_toolbar.m_want_area_update);
}

// A new information text asks for a repaint; the same text pushed again, as
// every transport refresh does, asks for nothing.
TEST_F(Toolbar, InfoTextRepaintsOnlyWhenItChanges)
{
    m_toolbar.setInfoText(u"Plug-ins/Instruments missing or disabled.");
    EXPECT_EQ(m_toolbar.infoText(), u"Plug-ins/Instruments missing or disabled.");
    EXPECT_TRUE(m_toolbar.m_full_redraw);
    // A request stays up until it is cleared, so without this the second call could not be told
    // from the first.
    m_toolbar.clearRequests();
    m_toolbar.setInfoText(u"Plug-ins/Instruments missing or disabled.");
    EXPECT_FALSE(m_toolbar.m_full_redraw);
    EXPECT_FALSE(m_toolbar.m_want_area_update);
    // Taking the text away counts as a change too, or the old badge would stay on the screen.
    m_toolbar.setInfoText(u"");
    EXPECT_TRUE(m_toolbar.m_full_redraw);
}

// Painted through a host view on a raster surface: the information text's
// red badge appears over the timeline pane, before the transport, and goes
// with the text.
TEST(ToolbarPaint, InfoTextShowsOverTheTimeline)
{
    Fake_view_window window;
    Fake_view_owner owner;
    QelBaseInterfaceView view(std::make_unique<UI_toolbar>());
    // The owner and the window are set before the panel is built and sized, and both fakes are
    // declared first so that they outlive the view.
    view.setOwner(&owner);
    view.setWindow(&window);
    view.buildPanel();
    constexpr int kWidth = 1200, kHeight = 50;
    view.onSize(kWidth, kHeight);
    // The view owns the toolbar, so this reference is good only as long as the view lives.
    auto& bar = static_cast<UI_toolbar&>(*view.panel());
    const auto redPixels = [&] {
        // Each count paints on a new surface, so red left by an earlier painting cannot be counted
        // again.
        auto surface = platform::gfx::RasterSurface::create(kWidth, kHeight);
        view.paint(surface->canvas(), {0, 0, kWidth, kHeight});
        std::size_t red = 0;
        int rightmost = -1;
        // Pane 0 holds the timeline. Its frame is in panel units and is turned into pixels, and
        // only its columns are searched, so red elsewhere on the toolbar does not count.
        const UI_pixel_rect timeline = view.toPixels(bar.m_panes.at(0).m_frame);
        for (int y = 0; y < kHeight; ++y)
            for (int x = timeline.left; x < timeline.right; ++x) {
                const std::uint32_t p = test_support::pixelAt(*surface, x, y);
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                // The limits take in shades of red blended at the edges: 200, 30, 30 counts, while
                // white fails on green and blue. If nothing is found, the rightmost column stays
                // -1.
                if (r > 150 && g < 90 && b < 90) {
                    ++red;
                    rightmost = std::max(rightmost, x);
                }
            }
        return std::pair<std::size_t, int>(red, rightmost);
    };
    EXPECT_EQ(redPixels().first, 0u) << "no text, no badge";
    bar.setInfoText(u"Plug-ins/Instruments missing or disabled.");
    const auto [red, rightmost] = redPixels();
    // The limit is a floor for a badge of some size and not its exact area, which depends on the
    // font and the edges.
    EXPECT_GT(red, 300u) << "the badge is drawn";
    // The pane index is signed and is cast below, so a negative one has to stop the test first.
    ASSERT_GE(bar.m_transport_pane, 0);
    const UI_pixel_rect transport = view.toPixels(bar.m_panes.at(std::size_t(bar.m_transport_pane)).m_frame);
    EXPECT_LT(rightmost, transport.left) << "it ends before the transport";
    bar.setInfoText(u"");
    EXPECT_EQ(redPixels().first, 0u);
}

TEST_F(Toolbar, RecordWithoutTempoIsIgnored)
{
    Ply_display silent = record(0, 1, 2, 3, 3);
    // Both tempos have to be 0 for the record to be ignored. The second record differs only in its
    // score tempo of 90, and that is enough for it to be accepted.
    silent.tempo = silent.score_tempo = 0;
    m_toolbar.setViewInfo(silent, true);
    EXPECT_FALSE(m_toolbar.hasRecord());
    EXPECT_FALSE(m_toolbar.m_want_area_update);
    Ply_display followed = silent;
    followed.score_tempo = 90;
    m_toolbar.setViewInfo(followed, false);
    EXPECT_TRUE(m_toolbar.hasRecord());
    // Setting a record only stores it and asks for an update; the fields get their new texts here.
    m_toolbar.updateAreas(&m_canvas);
    EXPECT_EQ(field(1), u"01:");
    EXPECT_EQ(field(2), u"02.");
    EXPECT_EQ(field(3), u"03");
}

TEST_F(Toolbar, EqualRecordChangesNothing)
{
    m_toolbar.setViewInfo(record(0, 0, 1, 0, 3), false);
    m_toolbar.updateAreas(&m_canvas);
    m_toolbar.clearRequests();
    // The record is built anew with the same values, so it is the contents that are compared.
    m_toolbar.setViewInfo(record(0, 0, 1, 0, 3), false);
    EXPECT_FALSE(m_toolbar.m_want_area_update);
    // Only the kind differs, from 3 to 5. That must count as a change, because the dot after the
    // seconds becomes a comma.
    m_toolbar.setViewInfo(record(0, 0, 1, 0, 5), false);
    m_toolbar.updateAreas(&m_canvas);
    EXPECT_EQ(field(2), u"01,");
}

TEST_F(Toolbar, NarrowWindowHidesCounterThenMeter)
{
    struct Width_case {
        float width;
        bool counter, meter;
    };
    // The widths sit on both sides of each limit: the counter needs 1060 and the meter 965.
    // Between the two, only the counter is hidden.
    for (const Width_case c :
         {Width_case{1200, true, true}, Width_case{1060, true, true}, Width_case{1059, false, true},
          Width_case{965, false, true}, Width_case{964, false, false}}) {
        layoutAt(c.width);
        for (const auto& f : m_toolbar.m_counter)
            EXPECT_EQ(f->m_hidden, !c.counter) << c.width;
        EXPECT_EQ(m_toolbar.m_meter->m_hidden, !c.meter) << c.width;
    }
}

TEST_F(Toolbar, TransportEndsBeforePanelButtons)
{
    // At 1000 the counter is hidden and the meter is not, so the panes are checked in a layout
    // that is already short of room.
    layoutAt(1000);
    const UI_rect transport = m_toolbar.m_panes[std::size_t(m_toolbar.m_transport_pane)].m_frame;
    const UI_rect buttons = m_toolbar.m_panes[std::size_t(m_toolbar.m_panel_pane)].m_frame;
    const UI_rect perform = m_toolbar.m_panes[std::size_t(m_toolbar.m_perform_pane)].m_frame;
    // The gap before the panel buttons is at least 5, since spare width may widen it, while the
    // performance pane sits exactly 5 before the transport.
    EXPECT_LE(transport.x + transport.width, buttons.x - 5);
    EXPECT_FLOAT_EQ(perform.x + perform.width, transport.x - 5);
}

TEST_F(Toolbar, TimelineClicksJumpOrOpenGoTo)
{
    // The markers run from 101 to 110, so a marker number cannot be mistaken for a tick index.
    std::vector<std::int32_t> markers(10);
    std::iota(markers.begin(), markers.end(), 101);
    m_toolbar.setTimelineMarkers(markers, {});
    const UI_timeline& timeline = *m_toolbar.m_timeline;
    ASSERT_EQ(timeline.m_tick_positions.size(), 10u);
    // Clicks are given in the toolbar's coordinates, so the timeline's own position is added to
    // the tick's.
    const float y = timeline.m_internal_loc.y + timeline.m_bounds.height / 2;
    const float x = timeline.m_internal_loc.x + timeline.m_tick_positions[3] + 1;
    UI_state state;
    // One unit right of tick 3 still belongs to that tick, which gives marker 104. The last
    // argument decides the command: 0 jumps to the marker and 1, used below, opens the go-to
    // command.
    m_toolbar.onPointerDown(x, y, 1, 0);
    EXPECT_EQ(m_toolbar.m_requested_command, kToolbarJumpToMarker);
    EXPECT_EQ(m_toolbar.clickedMarker(), 104);
    ASSERT_TRUE(m_toolbar.m_want_apply_state);
    // The click itself only stores the marker and raises the request; the editing state learns of
    // it here.
    m_toolbar.applyToState(&state, nullptr);
    EXPECT_EQ(state.entry().timelineClickedMarker(), 104u);
    m_toolbar.clearRequests();
    m_toolbar.onPointerDown(timeline.m_internal_loc.x + timeline.m_tick_positions[6], y, 1, 1);
    EXPECT_EQ(m_toolbar.m_requested_command, kToolbarGoTo);
    EXPECT_EQ(m_toolbar.clickedMarker(), 107);
}

TEST_F(Toolbar, ButtonsShowTheState)
{
    Score_model document;
    // The panel buttons need a document to be switched on, as the end of the test shows.
    m_toolbar.setDocument(&document);
    // The first three members are put into the state, and the rest are the looks expected from it.
    struct State_case {
        std::uint32_t mode;
        bool playing, triggering;
        bool step, tempo, play, record, setup, perform, tempo_highlight;
    };
    // The window plays in 'perf': play lights unless the playback waits for
    // triggers, which is the performance.
    const State_case cases[] = {
        {kModeSelect, false, false, false, false, false, false, false, false, false},
        {kModeSelect, true, false, false, false, true, false, false, false, false},
        {kModeStep, false, false, true, false, false, false, false, false, false},
        {kModeTempoDub, true, false, false, true, false, false, false, false, false},
        {kModeRecord, true, false, false, false, false, true, false, false, false},
        {kModeRecordEngaged, true, false, false, false, false, true, false, false, false},
        {kModePartsControl, false, false, false, false, false, false, true, false, false},
        {kModePerform, true, false, false, false, true, false, false, false, false},
        {kModePerform, true, true, false, false, false, false, false, true, true},
        {kModeSelect, false, false, false, false, false, false, false, false, false},
    };
    // The state is new for each case but the toolbar is not, so buttons lit by one case have to go
    // out in the next. The last case repeats the first to show that nothing of the performance
    // stays lit.
    for (const State_case& c : cases) {
        UI_state state;
        state.modes().setMode(c.mode);
        state.modes().setPlaying(c.playing);
        state.modes().setTriggering(c.triggering);
        m_toolbar.syncFromState(&state);
        const std::string what = std::to_string(c.mode) + (c.triggering ? " triggering" : "");
        EXPECT_EQ(m_toolbar.m_step_button->isSelected(), c.step) << what;
        EXPECT_EQ(m_toolbar.m_tempo_button->isSelected(), c.tempo) << what;
        EXPECT_EQ(m_toolbar.m_play_button->isSelected(), c.play) << what;
        EXPECT_EQ(m_toolbar.m_record_button->isSelected(), c.record) << what;
        EXPECT_EQ(m_toolbar.m_setup_button->isSelected(), c.setup) << what;
        EXPECT_EQ(m_toolbar.m_perform_button->isSelected(), c.perform) << what;
        EXPECT_EQ(m_toolbar.m_tempo_button->isHighlighted(), c.tempo_highlight) << what;
    }
    UI_state state;
    // The metronome set for recording only is highlighted and not selected, which keeps it apart
    // from a metronome that is on.
    state.modes().setMetronomeInRecord(true);
    state.modes().setShowDockedPiano(true);
    state.modes().setMode(kModeHandwriting);
    m_toolbar.syncFromState(&state);
    EXPECT_FALSE(m_toolbar.m_metronome_button->isSelected());
    EXPECT_TRUE(m_toolbar.m_metronome_button->isHighlighted());
    EXPECT_TRUE(m_toolbar.m_piano_button->isSelected());
    EXPECT_FALSE(m_toolbar.m_fretboard_button->isSelected());
    EXPECT_TRUE(m_toolbar.m_hand_button->isSelected());
    // Handwriting mode brings in one more button, so the toolbar has to ask for a new layout as
    // well.
    EXPECT_FALSE(m_toolbar.m_hand_zoom_button->m_hidden);
    EXPECT_TRUE(m_toolbar.m_want_layout);
    // without a document the panel buttons are not switched on
    m_toolbar.setDocument(nullptr);
    state.modes().setShowDockedFretboard(true);
    m_toolbar.syncFromState(&state);
    EXPECT_FALSE(m_toolbar.m_fretboard_button->isSelected());
    m_toolbar.setDocument(&document);
    // The state is the same as in the last call; only the document has come back, and that alone
    // switches the button on.
    m_toolbar.syncFromState(&state);
    EXPECT_TRUE(m_toolbar.m_fretboard_button->isSelected());
}

TEST_F(Toolbar, CounterRunsOnTheInjectedClock)
{
    UI_state state;
    state.modes().setPlaying(true);
    // The toolbar has to know that the playback runs before the record comes in, since the counter
    // moves on by itself only while playing.
    m_toolbar.syncFromState(&state);
    m_toolbar.setViewInfo(record(0, 0, 5, 0, 3), false);  // 25 frames a second
    m_toolbar.updateAreas(&m_canvas);
    EXPECT_EQ(field(2), u"05.");
    // From 5 seconds, 2.5 more make 7.5. Half a second at 25 frames is 12.5, which is cut to 12.
    g_now += 2.5;
    m_toolbar.refresh();
    EXPECT_EQ(field(2), u"07.");
    EXPECT_EQ(field(3), u"12");
    EXPECT_EQ(field(1), u"00:");
    // Now 62.5 seconds have passed since the record, so the count stands at 67.5 and the minute
    // carries over while the seconds still read 7.
    g_now += 60;
    m_toolbar.refresh();
    EXPECT_EQ(field(1), u"01:");
    // waiting at a fermata: the counter stands
    state.modes().setPlayWaiting(true);
    m_toolbar.syncFromState(&state);
    // A running counter would show 08 after this second.
    g_now += 1;
    m_toolbar.refresh();
    EXPECT_EQ(field(2), u"07.");
}

}  // namespace
