/*
 * Draws the mixer's meter, fader, scale, knob and power pan on a recording canvas and checks the
 * rectangles, arcs, colours and positions that come out. The helpers write frames and bounds by
 * hand, because drawing and hit testing need a place and no panel lays the widgets out here. A
 * canvas built with 1.0f rounds lengths to whole pixels, while one built without an argument keeps
 * them exact, so the expected numbers depend on that choice. Tests that need no drawing or images
 * pass a null canvas.
 */
#include "tests/ui-guis/console/mixer_test_canvas.h"
#include "ui-guis/console/ui_mixer_control.h"
#include "ui-guis/console/ui_mixer_powerpan.h"
#include "ui-guis/console/ui_mixer_rotary.h"
#include "ui-guis/console/ui_mixer_strips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns decibels into a linear amplitude: 0 gives 1, -20 gives 0.1 and -56 gives about 0.0016.
float amplitudeOf(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

// A vertical two-channel meter at (10, 20), 11 by 110.
UI_mixer_meter makeMeter(Canvas_output* canvas)
{
    UI_mixer_meter meter(canvas);
    meter.setFrame({10, 20, 11, 110});
    // Drawing works from m_bounds, so it has to match the frame set above.
    meter.m_bounds = {10, 20, 11, 110};
    return meter;
}

// Keeps the level bars, whose colour index is 0 or more, and drops the clip indicators and
// separators, which carry a negative one. The drawing order is kept, so a channel's lit part comes
// before its unlit part.
std::vector<Filled_rect> indexed(const std::vector<Filled_rect>& rects)
{
    std::vector<Filled_rect> out;
    for (const Filled_rect& r : rects)
        if (r.index >= 0)
            out.push_back(r);
    return out;
}

// ---- meter

struct Law_case {
    // Share is the lit part of the bar from 0 to 1, and color is the index of the lit part, from 0
    // to 63.
    float amplitude;
    bool curved;
    float share;
    int color;
};

TEST(MixerMeter, LawGivesShareAndColourNumber)
{
    const float e = std::numbers::e_v<float>;
    // Without the curve, -56 dB lies at half and 0 dB at the full length, so the bar spans 112 dB
    // and -120 dB is held at 0. Half gives index 31 (0.5 * 63 = 31.5, cut off). With the curve the
    // same level gives 0.284 / 1.718 = 0.165 and index 10. Amplitudes above 1 are held at the full
    // bar.
    const Law_case cases[] = {
        {0.0f, true, 0.0f, 0},
        {0.0f, false, 0.0f, 0},
        {1.0f, true, 1.0f, 63},
        {2.0f, false, 1.0f, 63},
        {amplitudeOf(-56), false, 0.5f, 31},
        {amplitudeOf(-56), true, (std::exp(0.25f) - 1) / (e - 1), 10},
        {amplitudeOf(-120), false, 0.0f, 0},
    };
    for (const Law_case& c : cases) {
        Mixer_test_canvas canvas;  // no pixel grid: lengths are exact
        UI_mixer_meter meter = makeMeter(&canvas);
        meter.m_curved_law = c.curved;
        meter.m_levels.peak_left = c.amplitude;
        EXPECT_NEAR(meter.levelShare(c.amplitude), c.share, 1e-4) << c.amplitude;
        meter.draw(&canvas);
        const auto bars = indexed(canvas.m_rects);
        ASSERT_GE(bars.size(), 2u);
        // The clip indicator takes 0.09374 of the length, about 10.31 of 110, and the level bar
        // gets the remaining 99.69.
        const float e_len = 110 - 0.09374f * 110;
        EXPECT_EQ(bars[0].index, c.color) << c.amplitude;
        EXPECT_NEAR(bars[0].h, c.share * e_len, 1e-3) << c.amplitude;
        EXPECT_NEAR(bars[0].h / e_len, c.share, 1e-4);
    }
}

TEST(MixerMeter, SilentVerticalBarLeavesGapBelowClipIndicator)
{
    Mixer_test_canvas canvas(1.0f);
    UI_mixer_meter meter = makeMeter(&canvas);
    meter.draw(&canvas);
    const auto bars = indexed(canvas.m_rects);
    // clip length floor(0.09374 * 110) = 10, bar 100; width floor(10 / 2) - 1 = 4
    ASSERT_EQ(bars.size(), 4u);
    // Even a silent channel draws its lit part with height 0, which is why two channels give four
    // rectangles. The unlit part then starts at the foot, y 20, and is 98 long, two short of the
    // full 100.
    EXPECT_EQ(bars[0].h, 0);
    EXPECT_EQ(bars[1].index, 0);
    EXPECT_EQ(bars[1].y, 20);
    EXPECT_EQ(bars[1].h, 98);
    EXPECT_EQ(bars[1].w, 4);
    EXPECT_EQ(bars[2].x, 10 + 4 + 2);  // second bar two hairlines on
}

TEST(MixerMeter, OneChannelBarIsWidthLessTwoHairlines)
{
    Mixer_test_canvas canvas(1.0f);
    UI_mixer_meter meter(&canvas);
    meter.m_bounds = {0, 0, 11.5f, 110};
    meter.m_channel_count = 1;
    // The border is on, yet with one channel there is nothing to separate, so the count of plain
    // rectangles below must still be 1.
    meter.m_draw_border = true;
    meter.m_levels.peak_left = 1.0f;
    meter.draw(&canvas);
    const auto bars = indexed(canvas.m_rects);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].w, 9);  // snap(11.5 - 1) - 1
    EXPECT_EQ(bars[0].index, 63);
    EXPECT_EQ(bars[0].h, 100);
    // one clip indicator and no separator
    int plain = 0;
    for (const Filled_rect& r : canvas.m_rects)
        plain += r.index < 0;
    EXPECT_EQ(plain, 1);
}

TEST(MixerMeter, UnlitPartFollowsOrientationAndBackground)
{
    for (const bool horizontal : {false, true}) {
        Mixer_test_canvas canvas(1.0f);
        UI_mixer_meter meter = makeMeter(&canvas);
        meter.m_horizontal = horizontal;
        meter.m_draw_background = false;
        // A level between silence and full leaves both a lit and an unlit part in each channel, so
        // a skipped unlit part shows up in the count.
        meter.m_levels.peak_left = meter.m_levels.peak_right = amplitudeOf(-20);
        meter.draw(&canvas);
        // a horizontal bar draws its unlit part always, a vertical one only with its background
        EXPECT_EQ(indexed(canvas.m_rects).size(), horizontal ? 4u : 2u) << horizontal;
    }
}

// Exactly one channel clips in each round, so swapped indicators, or one flag driving both, would
// fail. The left channel's indicator is drawn first.
TEST(MixerMeter, EachClipIndicatorFollowsItsChannel)
{
    for (const bool horizontal : {false, true}) {
        for (const bool left : {false, true}) {
            Mixer_test_canvas canvas(1.0f);
            UI_mixer_meter meter = makeMeter(&canvas);
            meter.m_horizontal = horizontal;
            meter.m_draw_border = false;  // no separator between the indicators
            meter.m_levels.clip_left = left;
            meter.m_levels.clip_right = !left;
            meter.draw(&canvas);
            std::vector<Canvas_color> clips;
            for (const Filled_rect& r : canvas.m_rects)
                if (r.index < 0)
                    clips.push_back(r.color);
            ASSERT_EQ(clips.size(), 2u);
            EXPECT_EQ(clips[0], left ? meter.m_clip_on_color : meter.m_clip_off_color);
            EXPECT_EQ(clips[1], left ? meter.m_clip_off_color : meter.m_clip_on_color);
        }
    }
}

// The updated flag says nothing about the level itself, so two readings that differ only there
// count as equal, while a different hold time does not.
TEST(MixerMeter, LevelsCompareWithoutUpdatedFlag)
{
    MeterReading a, b;
    b.updated = true;
    EXPECT_TRUE(sameLevels(a, b));
    b.hold_time = 0.5f;
    EXPECT_FALSE(sameLevels(a, b));
}

// ---- fader and scale

TEST(MixerFader, EmptyNamesGiveOnlyTheDefaultHandle)
{
    Mixer_test_canvas canvas;
    const Canvas_image_record* handle = canvas.addImage(kDefaultFaderHandle, 20, 30);
    canvas.addImage(u"Mixer/groove.png", 6, 200);
    // Empty background and groove names must add no items; only the handle falls back to a default
    // image.
    UI_mixer_fader bare(&canvas, 1, u"", u"", u"");
    ASSERT_EQ(bare.m_ui_items.size(), 1u);
    EXPECT_EQ(bare.m_handle, bare.m_ui_items[0]);
    EXPECT_EQ(bare.m_handle->m_image, handle);
    UI_mixer_fader grooved(&canvas, 1, u"", u"Mixer/groove.png", u"");
    ASSERT_EQ(grooved.m_ui_items.size(), 2u);
    // The groove comes first in the list, shifted by -14, and the handle stays last.
    EXPECT_EQ(grooved.m_ui_items[0]->m_shift_y, -14);
    EXPECT_EQ(grooved.m_ui_items[1], grooved.m_handle);
}

TEST(MixerFader, HandleTravelsOverItsRange)
{
    Mixer_test_canvas canvas;
    canvas.addImage(kDefaultFaderHandle, 20, 30);
    UI_mixer_fader fader(&canvas, 1, u"", u"", u"");
    fader.m_internal_loc = {100, 50};
    fader.m_bounds = {100, 50, 40, 250};
    fader.m_value = 0;
    fader.positionHandle(&canvas);
    EXPECT_FLOAT_EQ(fader.m_handle->m_pos_y - fader.m_handle->m_shift_y, 50 - 29);
    // The handle is centred across the fader and then moved by 4: 100 + 40 / 2 - 20 / 2 + 4 = 114.
    EXPECT_FLOAT_EQ(fader.m_handle->m_pos_x, 100 + 20 - 10 + 4);
    fader.m_value = 1;
    fader.positionHandle(&canvas);
    EXPECT_FLOAT_EQ(fader.m_handle->m_pos_y, 50 + 202);
}

// 0.747 is not a whole number of 0.005 steps, so the exact 0 dB also shows that setValue keeps a
// value lying between two steps.
TEST(MixerFader, StripTableShowsZeroDecibelsAt0747)
{
    UI_mixer_fader fader(nullptr, 1, u"", u"", u"");
    fader.configureRange(0, 1, 0.005f);
    fader.setUserPoints(mixerFaderPoints());
    fader.setValue(0.747f);
    EXPECT_FLOAT_EQ(fader.userValue(), 0);
    fader.setValue(0.01f);
    EXPECT_FLOAT_EQ(fader.userValue(), -60);
    fader.setValue(1);
    EXPECT_FLOAT_EQ(fader.userValue(), 10);
}

TEST(MixerFaderScale, LabelsAndPlaces)
{
    // The first entry is shown as minus infinity in place of its -60. Later entries show their
    // number, with a plus sign only above zero.
    EXPECT_EQ(faderScaleLabel(0, -60), u"-\u221E");
    EXPECT_EQ(faderScaleLabel(1, 5), u"+5");
    EXPECT_EQ(faderScaleLabel(2, 0), u"0");
    EXPECT_EQ(faderScaleLabel(3, -10), u"-10");
    Mixer_test_canvas canvas;
    UI_mixer_fader_scale scale(&canvas, {{0, -60}, {0.5f, 0}, {1, 10}});
    ASSERT_EQ(scale.m_ui_items.size(), 3u);
    scale.m_internal_loc = {5, 7};
    // A height of 229.5 leaves a travel of 200, so the entry at 0.5 sits at 0.5 * 200 + 7 = 107.
    scale.m_bounds = {5, 7, 30, 229.5f};
    scale.layout(&canvas);
    EXPECT_FLOAT_EQ(scale.m_ui_items[1]->m_pos_y - scale.m_ui_items[1]->m_shift_y, 0.5f * 200 + 7);
    EXPECT_FLOAT_EQ(scale.m_ui_items[2]->m_pos_x - scale.m_ui_items[2]->m_shift_x, 5);
    // A table with one entry is the smallest case; its label still counts as the first one.
    UI_mixer_fader_scale single(&canvas, {{0, -60}});
    ASSERT_EQ(single.m_ui_items.size(), 1u);
    EXPECT_EQ(static_cast<UI_item_text&>(*single.m_ui_items[0]).m_text, u"-\u221E");
}

// ---- knob

// A knob without image, 0..100 in value and user units, centred on (50, 50).
struct Knob {
    explicit Knob(Canvas_output* canvas) : knob(canvas, 0, u"")
    {
        knob.configureRange(0, 100, 1);
        // 36.5 + 27 / 2 = 50 puts the centre where centre() says it is.
        knob.setFrame({36.5f, 36.5f, 27, 27});
        knob.m_bounds = {36.5f, 36.5f, 27, 27};
        knob.m_internal_loc = {36.5f, 36.5f};
    }
    UI_point centre() const { return {50, 50}; }
    UI_mixer_rotary_control knob;
};

TEST(MixerKnob, RingSegmentsFollowTheValue)
{
    struct Ring_case {
        float percent;
        std::vector<float> spans;
    };
    // A full ring has five segments 72 degrees apart, each drawn 6 degrees longer. 10 percent is
    // 36 + 6 = 42 degrees. 20 percent fills the first segment to 78 and already starts the second
    // with its extra 6. At 0 nothing is drawn.
    const Ring_case cases[] = {
        {0, {}},
        {10, {42}},
        {20, {78, 6}},
        {100, {78, 78, 78, 78, 78}},
    };
    for (const Ring_case& c : cases) {
        Mixer_test_canvas canvas;
        Knob k(&canvas);
        k.knob.setValue(c.percent);
        k.knob.draw(&canvas);
        ASSERT_EQ(canvas.m_arcs.size(), c.spans.size()) << c.percent;
        for (std::size_t i = 0; i < c.spans.size(); ++i)
            EXPECT_NEAR(arcDegrees(canvas.m_arcs[i], k.centre()), c.spans[i], 0.01) << c.percent << " " << i;
        EXPECT_EQ(k.knob.isSelected(), c.percent > 0);
    }
}

TEST(MixerKnob, FullRingSegmentsOverlapBySixDegrees)
{
    Mixer_test_canvas canvas;
    Knob k(&canvas);
    k.knob.setValue(100);
    k.knob.draw(&canvas);
    ASSERT_EQ(canvas.m_arcs.size(), 5u);
    const UI_point c = k.centre();
    // segment 0 ends just past six o'clock (-93 degrees); each later one ends 72 degrees on, clockwise
    const float end0 =
        std::atan2(canvas.m_arcs[0].to.y - c.y, canvas.m_arcs[0].to.x - c.x) * 180 / std::numbers::pi_v<float>;
    EXPECT_NEAR(end0, -93, 0.01);
    for (std::size_t u = 1; u < 5; ++u) {
        // The stretch shared by two neighbours runs from the far end of one to the near end of the
        // next. Segment 0 covers -93 to -171 degrees and segment 1 begins at -165, which leaves 6.
        const Stroked_arc overlap{canvas.m_arcs[u - 1].from, canvas.m_arcs[u].to, 0};
        EXPECT_NEAR(arcDegrees(overlap, c), 6, 0.01) << u;
    }
}

// The number is cut towards zero, so -0.6 shows as 0. A label hides the number except during a
// drag, and with m_show_value off the label stays even then. With neither to show, the text is
// empty.
TEST(MixerKnob, TextShowsLabelOrTruncatedNumber)
{
    UI_mixer_rotary_control knob(nullptr, 0, u"");
    knob.configureRange(-1, 1, 0.01f);
    knob.setValue(-0.6f);
    EXPECT_EQ(knob.shownText(), u"0");
    knob.m_label = u"Pan";
    EXPECT_EQ(knob.shownText(), u"Pan");
    knob.m_dragging = true;
    EXPECT_EQ(knob.shownText(), u"0");
    knob.m_show_value = false;
    EXPECT_EQ(knob.shownText(), u"Pan");
    knob.m_label.clear();
    EXPECT_EQ(knob.shownText(), u"");
}

TEST(MixerKnob, HundredDrawsOnePointSmaller)
{
    for (const float v : {99.0f, 100.0f, 101.0f}) {
        Mixer_test_canvas canvas;
        Knob k(&canvas);
        // The wider range lets the knob reach 101, which proves that the smaller font belongs to
        // exactly 100 and not to every three-digit number.
        k.knob.configureRange(0, 200, 1);
        k.knob.setValue(v);
        k.knob.draw(&canvas);
        EXPECT_EQ(k.knob.m_display_text->m_font.m_font_size, v == 100.0f ? 8.0f : 9.0f) << v;
    }
}

// The step lies between 27 and 28: the larger knob gets an outline of 2 in place of 1 and a ring
// of 4 in place of 3.
TEST(MixerKnob, DiameterSetsOutlineAndRingWidth)
{
    for (const float diameter : {27.0f, 28.0f}) {
        Mixer_test_canvas canvas(1.0f);
        Knob k(&canvas);
        k.knob.m_diameter = diameter;
        k.knob.setValue(50);
        k.knob.draw(&canvas);
        EXPECT_EQ(k.knob.outlineWidth(), diameter == 27 ? 1 : 2);
        ASSERT_FALSE(canvas.m_arcs.empty());
        EXPECT_EQ(canvas.m_arcs[0].width, diameter == 27 ? 3 : 4);
    }
}

TEST(MixerKnob, KindChoosesImages)
{
    Mixer_test_canvas canvas;
    const auto* lower = canvas.addImage(kDialLowerImage, 27, 27);
    const auto* upper = canvas.addImage(kDialUpperImage, 27, 27);
    canvas.addImage(u"Mixer/own.png", 27, 27);
    // Kind 1 without a name takes the two dial images, lower one first, with the text last. Kinds
    // 0 and 2 without a name get no image and keep only the text.
    UI_mixer_rotary_control dial(&canvas, 1, u"");
    ASSERT_EQ(dial.m_ui_items.size(), 3u);
    EXPECT_EQ(static_cast<UI_item_image&>(*dial.m_ui_items[0]).m_image, lower);
    EXPECT_EQ(static_cast<UI_item_image&>(*dial.m_ui_items[1]).m_image, upper);
    EXPECT_EQ(dial.m_ui_items[2], dial.m_display_text);
    UI_mixer_rotary_control own(&canvas, 1, u"Mixer/own.png");
    EXPECT_EQ(own.m_ui_items.size(), 3u);
    for (const int kind : {0, 2}) {
        UI_mixer_rotary_control plain(&canvas, kind, u"");
        EXPECT_FALSE(plain.m_has_image);
        EXPECT_EQ(plain.m_ui_items.size(), 1u);
    }
}

// ---- power pan

UI_mixer_strip panStrip(float left, float right)
{
    // The pans are written straight into the fields, so a test can also hand over a left pan that
    // lies beyond the right one.
    UI_mixer_strip strip;
    strip.m_track.m_track_panL = left;
    strip.m_track.m_track_panR = right;
    return strip;
}

// A pan control 60 wide at (0, 0).
std::shared_ptr<UI_mixer_powerpan> makePan(Canvas_output* canvas, float left, float right)
{
    auto pan = std::make_shared<UI_mixer_powerpan>(canvas, nullptr, panStrip(left, right));
    pan->setFrame({0, 0, 60, 50});
    pan->m_bounds = {0, 0, 60, 50};
    // The dots compute their positions from their own bounds, so each of them needs the place of
    // the whole control.
    for (auto& area : pan->m_areas) {
        area->m_internal_loc = pan->m_internal_loc;
        area->m_bounds = pan->m_bounds;
    }
    return pan;
}

TEST(MixerPowerPan, DotsStartAtTheTrackPans)
{
    auto pan = makePan(nullptr, -0.5f, 0.25f);
    EXPECT_FLOAT_EQ(pan->m_left_dot->value(), -0.5f);
    EXPECT_FLOAT_EQ(pan->m_right_dot->value(), 0.25f);
    // The centre is the mean of the two sides: (-0.5 + 0.25) / 2 = -0.125.
    EXPECT_FLOAT_EQ(pan->m_centre_dot->value(), -0.125f);
    ASSERT_EQ(pan->m_areas.size(), 3u);
    EXPECT_EQ(pan->m_areas[2], pan->m_centre_dot);
    const UI_point end = pan->m_right_dot->dotPosition();
    pan->m_right_dot->setValue(1);
    // The handles travel on an arc: y is 38 in the middle and 27 at the end, where x reaches half
    // a unit past the control's width.
    EXPECT_FLOAT_EQ(pan->m_right_dot->dotPosition().x, 60 + 0.5f);
    EXPECT_NEAR(pan->m_right_dot->dotPosition().y, 27, 1e-3);
    pan->m_right_dot->setValue(0);
    EXPECT_FLOAT_EQ(pan->m_right_dot->dotPosition().y, 38);
    EXPECT_NE(end.x, pan->m_right_dot->dotPosition().x);
}

// The first filled shape turns pink only when the left pan is greater than the right one.
TEST(MixerPowerPan, CrossedHandlesDrawPink)
{
    for (const bool crossed : {false, true}) {
        Mixer_test_canvas canvas;
        auto pan = makePan(&canvas, crossed ? 0.5f : -0.5f, crossed ? -0.5f : 0.5f);
        pan->draw(&canvas);
        ASSERT_FALSE(canvas.m_fillstroke_colors.empty());
        const Canvas_color pink{0.88f, 0.7f, 0.7f, 0.6f};
        EXPECT_EQ(canvas.m_fillstroke_colors.front() == pink, crossed);
    }
}

TEST(MixerPowerPan, HitTestPicksTheHandle)
{
    struct Hit_case {
        float centre;
        float x, y;
        int expected;  // 0 centre, 1 left, 2 right, -1 none
    };
    // both side handles at 0 sit at (29.875, 38)
    const Hit_case cases[] = {
        {0.3f, 30, 38, 1}, {-0.3f, 30, 38, 2}, {0.0f, 30, 38, 2}, {0.0f, 10, 10, 0}, {0.0f, 200, 10, -1},
    };
    for (const Hit_case& c : cases) {
        auto pan = makePan(nullptr, 0, 0);
        pan->m_centre_dot->setValue(c.centre);
        UI_interface_area* hit = nullptr;
        const bool any = pan->hitTest(c.x, c.y, &hit);
        EXPECT_EQ(any, c.expected >= 0) << c.centre << " " << c.x;
        if (c.expected < 0)
            continue;
        const UI_interface_area* want = c.expected == 1   ? pan->m_left_dot.get()
                                        : c.expected == 2 ? pan->m_right_dot.get()
                                                          : pan->m_centre_dot.get();
        EXPECT_EQ(hit, want) << c.centre << " " << c.x;
    }
    auto pan = makePan(nullptr, -1, 1);
    UI_interface_area* hit = nullptr;
    // x -1 lies outside the control's frame, yet the left handle at its end position must still be
    // caught there.
    ASSERT_TRUE(pan->hitTest(-1, 27, &hit));
    EXPECT_EQ(hit, pan->m_left_dot.get());
}

// The dot limits its own alpha to 1, while the handle image receives 1.5 unchanged. The dot's one
// listed item stays hidden with its alpha at 1.
TEST(MixerPowerPan, DotAlphaClampsButHandleKeepsIt)
{
    UI_mixer_powerpan_dot dot(nullptr, kPanDotLeft);
    EXPECT_FLOAT_EQ(dot.m_handle_image->m_alpha, 0.7f);
    dot.setAlpha(1.5f);
    EXPECT_FLOAT_EQ(dot.m_handle_image->m_alpha, 1.5f);
    EXPECT_FLOAT_EQ(dot.m_alpha, 1.0f);
    ASSERT_EQ(dot.m_ui_items.size(), 1u);
    EXPECT_TRUE(dot.m_ui_items[0]->m_hidden);
    EXPECT_FLOAT_EQ(dot.m_ui_items[0]->m_alpha, 1.0f);
}

}  // namespace
