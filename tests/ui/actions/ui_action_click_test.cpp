// Clicks, rubber bands and entry clicks on the navigation window
// (ui_action_nav_fixture.h): empty staff space, Shift and Ctrl against a
// range, double and triple clicks, hit objects, a rubber band over two
// staves, and clicks while playing.
#include "ui/actions/ui_action_click.h"

#include "tests/ui/actions/ui_action_nav_fixture.h"

#include "score_tools/score_channel.h"
#include "ui/geometry/ui_point_hit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nav_test;

// Sends clicks and drags as screen coordinates and checks which positions, staves and objects end
// up selected. Click_window converts a measure, an offset in quarters and a staff into a point,
// using the fixture's xOf and kCentres, and passes it to clickSelect. Tests usually set a range
// first, so that its being kept, changed or cleared can be seen. Positions are compared as text,
// such as "2:1/4g0". For playback and MIDI entry, recording doubles take the place of the real
// receivers.
std::vector<std::vector<Core_packet>> clickMeasures()
{
    const auto quarters = [] {
        return std::vector<Core_packet>{chord(1, 4, {u"C5"}), chord(1, 4, {u"D5"}), chord(1, 4, {u"E5"}),
                                        chord(1, 4, {u"F5"})};
    };
    // Six measures at three to a system make two systems, which the rubber band tests need.
    return {quarters(), quarters(), quarters(), quarters(), quarters(), quarters()};
}

struct Click_window : Nav_window {
    Click_window() : Nav_window(clickMeasures()) {}

    // Measures first..last on the staves, as a range.
    void range(std::uint32_t first, std::uint32_t last, std::initializer_list<std::uint8_t> staves)
    {
        state.selection().setStart(Score_pos(first, 0, 1, 1));
        // kEnd as the offset puts the end of the range at the end of its last measure, the same
        // form the double click test expects.
        state.selection().setEnd(Score_pos(last, kEnd, 1, 0));
        for (const std::uint8_t staff : staves)
            state.selection().addSelectedStaff(1, staff);
    }

    void click(std::uint32_t marker, std::uint32_t count, std::uint8_t staff, int clicks = 1, bool add = false,
               const std::vector<Score_selection>& hits = {})
    {
        // Picks the centre line by system and staff: measure 4 gives (4 - 1) / 3 = 1, the second
        // system. Measures and staves count from 1; a measure of 0 would wrap around, as the type
        // is unsigned.
        const float y = kCentres[(marker - 1) / 3][staff - 1];
        clickSelect(*model, layout, state, hits, xOf(marker, count), y, clicks, add);
    }
};

// Builds what a hit on part 1, staff 1 would report, with one number serving as both packet and
// screen object number.
Score_selection hit(std::uint32_t objnum, std::int32_t type, std::uint16_t objsub)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    s.m_data_staff_num = 1;
    s.m_packet_objnum = objnum;
    s.m_screen_objnum = objnum;
    s.m_packet_objsub = objsub;
    s.m_score_obj_type = type;
    return s;
}

// Lists the selected staves as part/staff in selection order, with a space after each one, so
// expected strings end in a space.
std::string staves(const UI_state& state)
{
    std::string out;
    for (const TStaff_ident& s : state.selection().staffs())
        out += std::to_string(s.m_part_id) + "/" + std::to_string(s.m_staff_num) + " ";
    return out;
}

TEST(UiActionClick, PlainClickOnEmptySpacePutsTheCursorOnThatStaff)
{
    Click_window w;
    // A range on another measure and staff comes first, so the test can see that the plain click
    // clears it.
    w.range(1, 1, {1});
    w.click(2, 1, 2);
    EXPECT_FALSE(w.state.selection().hasRangeSelection());
    EXPECT_TRUE(w.state.selection().staffs().empty());
    EXPECT_EQ(text(w.state.modes().playPos()), "2:1/4g0");
    EXPECT_EQ(text(w.state.selection().start()), "2:1/4g0");
    // The staff list is empty after the click; the cursor's staff is kept separately as a number.
    EXPECT_EQ(w.state.selection().staffNum(), 2);
}

TEST(UiActionClick, ShiftAndCtrlClicksChangeTheRange)
{
    {
        Click_window w;
        w.range(2, 2, {1});
        w.state.keys().setShift(true);
        // This click lies before the range and stretches it back to 1:2/4. The next one, at 2:2/4,
        // then falls inside the stretched range and cuts its end, so the order of the two matters.
        w.click(1, 2, 1);
        EXPECT_EQ(text(w.state.selection().start()), "1:2/4g0") << "Shift left of the range moves its start";
        w.click(2, 2, 1);
        EXPECT_EQ(text(w.state.selection().end()), "2:2/4g0") << "Shift inside on the same staff moves its end";
        EXPECT_EQ(staves(w.state), "1/1 ");
    }
    {
        Click_window w;
        w.range(2, 2, {1, 2});
        w.state.keys().setControl(true);
        // Staff 2 is taken out of the two selected ones. The next click hits staff 1, by then the
        // last, which stays selected.
        w.click(2, 1, 2, 1, true);
        EXPECT_EQ(staves(w.state), "1/1 ") << "Ctrl inside removes the staff";
        w.click(2, 1, 1, 1, true);
        EXPECT_EQ(staves(w.state), "1/1 ") << "never the last one";
        EXPECT_TRUE(w.state.selection().hasRangeSelection());
    }
}

TEST(UiActionClick, DoubleAndTripleClicksSelectTheMeasure)
{
    // The range starts as measure 1 on staff 1, and the click goes to measure 2 on staff 2.
    // Without Shift the old range is replaced; with it the start stays in measure 1 and staff 2
    // joins staff 1. The end is the end of measure 2 in all three cases.
    struct Case {
        const char* name;
        int clicks;
        bool shift;
        std::string start, staves;
    } cases[] = {
        {"double: the measure on the staff", 2, false, "2:0/1g1", "1/2 "},
        {"triple: on every shown staff", 3, false, "2:0/1g1", "1/1 1/2 "},
        {"Shift double: added to the range", 2, true, "1:0/1g1", "1/1 1/2 "},
    };
    for (const Case& c : cases) {
        Click_window w;
        w.range(1, 1, {1});
        w.state.keys().setShift(c.shift);
        w.click(2, 1, 2, c.clicks);
        EXPECT_EQ(text(w.state.selection().start()), c.start) << c.name;
        EXPECT_EQ(text(w.state.selection().end()), text(Score_pos(2, kEnd, 1))) << c.name;
        EXPECT_EQ(staves(w.state), c.staves) << c.name;
    }
}

TEST(UiActionClick, HitObjectsAreSelected)
{
    // The last number of a hit tells a single note from a whole chord: a double click turns 1001
    // into 1. Two rests at one spot are both taken, while a note in front of a rest is taken
    // alone.
    struct Case {
        const char* name;
        int clicks;
        std::vector<Score_selection> hits;
        std::vector<std::uint16_t> objsubs;
    } cases[] = {
        {"overlapping rests: all", 1, {hit(7, 3, 1), hit(8, 3, 1)}, {1, 1}},
        {"a note over a rest: the first only", 1, {hit(7, 2, 1001), hit(8, 3, 1)}, {1001}},
        {"a double click on a note: the whole chord", 2, {hit(7, 2, 1001)}, {1}},
    };
    for (const Case& c : cases) {
        Click_window w;
        w.range(1, 1, {1});
        w.click(2, 1, 1, c.clicks, false, c.hits);
        // Fatal on a mismatch, because the loop below indexes the selected objects by the expected
        // count.
        ASSERT_EQ(w.state.selection().objects().size(), c.objsubs.size()) << c.name;
        for (std::size_t i = 0; i < c.objsubs.size(); ++i)
            EXPECT_EQ(w.state.selection().objects()[i].m_packet_objsub, c.objsubs[i]) << c.name;
        EXPECT_FALSE(w.state.selection().hasRangeSelection()) << c.name;
    }
}

TEST(UiActionClick, RubberBandSelectsFromTheLeftEdgeToTheMeasureEnd)
{
    Click_window w;
    UI_state& state = w.state;
    state.pointer().setInfoFound(true);
    // One unit to the right of the note at 1/4, which is still expected to be the start of the
    // selection.
    state.pointer().setPointerX(xOf(4, 1) + 1.0f);
    state.pointer().setPointerY(kCentres[1][0] + 10.0f);
    // The first update starts the band at the pointer, the second moves its free corner, and
    // finishDragSelect turns it into a selection.
    dragUpdate(w.layout, state, TPoint{state.pointer().pointerX(), state.pointer().pointerY()});
    EXPECT_TRUE(state.pointer().inDrag());
    // Five units past the header and three frames, and below the centre of staff 2, so the band
    // reaches through measure 6 and takes in both staves.
    dragUpdate(w.layout, state, TPoint{kHeaderWidth + 3 * kFrameWidth + 5.0f, kCentres[1][1] - 10.0f});
    finishDragSelect(*w.model, w.layout, state);
    EXPECT_FALSE(state.pointer().inDrag());
    EXPECT_EQ(staves(state), "1/1 1/2 ");
    EXPECT_EQ(text(state.selection().start()), "4:1/4g0") << "the note at the left edge";
    EXPECT_EQ(text(state.selection().end()), text(Score_pos(6, kEnd, 1)));
    EXPECT_EQ(text(state.modes().playPos()), "4:1/4g0");

    // Under 3 units it stays a click.
    Click_window small;
    small.range(1, 1, {1});
    small.state.pointer().setInfoFound(true);
    dragUpdate(small.layout, small.state, TPoint{});
    // Two units on each axis is about 2.83 along the diagonal, so the drag is under 3 either way
    // and the old range stays.
    dragUpdate(small.layout, small.state, TPoint{2.0f, 2.0f});
    finishDragSelect(*small.model, small.layout, small.state);
    EXPECT_TRUE(small.state.selection().hasRangeSelection());
}

TEST(UiActionClick, RubberBandFromBesideTheSystemsSelectsAsTheSameBandDraggedBack)
{
    // A press below or above every system finds no point information; the
    // band still starts there, not at a corner kept from an earlier band.
    const TPoint top_left{xOf(4, 1) + 1.0f, kCentres[1][0] + 40.0f};
    // The corners lie 40 units outside the staff centres, where the band in the test before used
    // 10.
    const TPoint bottom_right{kHeaderWidth + 3 * kFrameWidth + 5.0f, kCentres[1][1] - 40.0f};
    struct Case {
        const char* name;
        TPoint press;
        TPoint release;
    };
    // Both directions expect the same result, so the corners have to be sorted before the measures
    // and staves are worked out.
    const Case cases[] = {
        {"down right", top_left, bottom_right},
        {"up left", bottom_right, top_left},
    };
    for (const Case& c : cases) {
        Click_window w;
        UI_state& state = w.state;
        // A corner left over from an earlier band, far from both points; if it were kept, the
        // selection would come out different.
        state.pointer().setDragStart(TPoint{-500.0f, 500.0f});
        state.pointer().setInfoFound(false);
        state.pointer().setPointerX(c.press.x);
        state.pointer().setPointerY(c.press.y);
        dragUpdate(w.layout, state, c.press);
        dragUpdate(w.layout, state, c.release);
        finishDragSelect(*w.model, w.layout, state);
        EXPECT_EQ(staves(state), "1/1 1/2 ") << c.name;
        EXPECT_EQ(text(state.selection().start()), "4:1/4g0") << c.name;
        EXPECT_EQ(text(state.selection().end()), text(Score_pos(6, kEnd, 1))) << c.name;
    }
}

TEST(UiActionClick, ClicksWhilePlayingRepositionOnlyWhileWaiting)
{
    // Lives across both passes and collects the positions of either, so exactly one entry
    // afterwards means that one pass was ignored.
    Reposition_control control;
    for (const bool waiting : {false, true}) {
        Click_window w;
        w.range(1, 1, {1});
        w.state.modes().setPlaying(true);
        w.state.modes().setPlayWaiting(waiting);
        clickWhilePlaying(*w.model, w.layout, w.state, xOf(5, 2), kCentres[1][0]);
        // When not waiting, the click is ignored and the range stays; when waiting, the range is
        // cleared and playback gets the new position.
        EXPECT_EQ(w.state.selection().hasRangeSelection(), !waiting);
    }
    // Must be fatal, as front() on an empty vector is undefined.
    ASSERT_EQ(control.m_positions.size(), 1u);
    EXPECT_EQ(text(control.m_positions.front()), "5:2/4g0");
}

TEST(UiActionClick, StepEntryClickMovesTheStepPosition)
{
    Click_window w;
    auto step = std::make_unique<Step_entry_double>();
    // Taken before the pointer is moved away. The object stays at its address, so the reference is
    // good for as long as the state holds the input.
    Step_entry_double& entry = *step;
    w.state.modes().setMidiInput(std::move(step));
    clickStepEntry(*w.model, w.layout, w.state, xOf(3, 2), kCentres[0][1]);
    EXPECT_EQ(entry.m_moves, 1);
    EXPECT_EQ(text(entry.m_position), "3:2/4g0");
    EXPECT_EQ(entry.m_staff_num, 2);
}

// Real-time recording that records where it was engaged.
class Recording_double : public Step_entry_double {
public:
    // True here while m_overdub starts as false, so a true value later must have come through
    // engageRecord.
    bool isOverdub() const override { return true; }
    // Stores the arguments and counts the call without recording. The part, staff and position
    // fields are inherited from Step_entry_double.
    void engageRecord(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/, std::int32_t part_id,
                      std::uint8_t staff_num, const Score_pos& position, bool overdub) override
    {
        m_part_id = part_id;
        m_staff_num = staff_num;
        m_position = position;
        m_overdub = overdub;
        ++m_engaged;
    }
    bool m_overdub = false;
    int m_engaged = 0;
};

TEST(UiActionClick, RealtimeClickEngagesRecordingKeepingOverdub)
{
    Click_window w;
    w.range(1, 1, {1});
    auto input = std::make_unique<Recording_double>();
    Recording_double& recording = *input;
    w.state.modes().setMidiInput(std::move(input));
    // This point is off the score and must engage nothing, so the valid click after it brings the
    // count to 1.
    clickRealtimeEntry(*w.model, w.layout, w.state, 500.0f, -20.0f);
    EXPECT_EQ(recording.m_engaged, 0) << "a click off the score";
    clickRealtimeEntry(*w.model, w.layout, w.state, xOf(2, 3), kCentres[0][1]);
    EXPECT_EQ(recording.m_engaged, 1);
    EXPECT_TRUE(recording.m_overdub);
    EXPECT_EQ(text(recording.m_position), "2:3/4g0");
    EXPECT_EQ(recording.m_staff_num, 2);
    EXPECT_FALSE(w.state.selection().hasRangeSelection());
}

TEST(UiActionClick, PluginPresetInstrumentAtThePointer)
{
    struct Case {
        const char* name;
        std::int32_t link;
        const char16_t* preset;
        bool expected;
    } cases[] = {
        {"a plug-in preset instrument", ENUM_PLAYBACK_LINK_USER_PRESET, u"Warm strings", true},
        {"without its identifier", ENUM_PLAYBACK_LINK_USER_PRESET, u"", false},
        {"another kind", ENUM_PLAYBACK_LINK_DEFAULT, u"Warm strings", false},
    };
    for (const Case& c : cases) {
        Click_window w;
        Score_instrument instrument;
        instrument.m_playback_link = c.link;
        instrument.m_preset_ident = c.preset;
        // The instrument is set at the start of measure 1 and the pointer is in measure 2, so the
        // lookup has to carry the earlier value forward.
        w.part().maps().instrumentMap(1).setValue(Score_pos(1, 0, 1, 0), instrument);
        w.state.pointer().setInfoFound(true);
        // Fills the state's own pointer information in place, which is where
        // pluginPresetInstrumentAtPointer gets the position from.
        ASSERT_TRUE(getPointInfo(w.layout, xOf(2, 1), kCentres[0][0], 0, w.state.pointer().pointerInfoForUpdate()));
        ustring preset;
        EXPECT_EQ(pluginPresetInstrumentAtPointer(*w.model, w.state, preset), c.expected) << c.name;
        // The output string is checked on success alone; its content after a false result is left
        // open.
        if (c.expected) {
            EXPECT_EQ(preset, ustring(c.preset)) << c.name;
        }
    }
    // Nothing has set pointer information in this window, so the query must report false without a
    // position to look up.
    Click_window off;
    ustring preset;
    EXPECT_FALSE(pluginPresetInstrumentAtPointer(*off.model, off.state, preset)) << "no pointer information";
}

}  // namespace
