// The video window's arithmetic and routing without a display: the film's
// aspect kept as the user resizes, the strip's controls, the slider's
// volume, and which keys go on to the score.
#include "ui-win32/video/qelvideowindow.h"

#include "platform/window/window_events.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace win = platform::window;
using namespace video_window;

namespace {

constexpr std::uint32_t kKeyEscape = 0xff1b;

// Leaves down and repeat at the defaults of KeyEvent; the Escape test relies on down being true by
// default.
win::KeyEvent press(std::uint32_t keysym, win::Modifiers modifiers, char32_t character = 0)
{
    win::KeyEvent event;
    event.keysym = keysym;
    event.modifiers = modifiers;
    event.character = character;
    return event;
}

}  // namespace

TEST(VideoWindowSizing, KeepsTheFilmsAspectWithTheStripBelow)
{
    struct Case {
        const char* what;
        win::Size current, proposed;
        int natural_width, natural_height;
        win::Size expected;
    };
    // The strip's 34 pixels are set aside before the aspect is applied, and a natural size of 0 by
    // 0 means 4:3. Width 400 gives 400 * 3 / 4 + 34 = 334; height 394 gives (394 - 34) * 4 / 3 =
    // 480; a 16:9 film at width 640 gives 360 + 34 = 394. Anything smaller ends at 300 by 259,
    // which is 225 + 34.
    const std::vector<Case> cases = {
        {"no film: 4:3, a drag to width 400", {640, 514}, {400, 514}, 0, 0, {400, 334}},
        {"no film, a drag to width 300", {640, 514}, {300, 514}, 0, 0, {300, 259}},
        {"no film, a drag below width 300", {640, 514}, {120, 500}, 0, 0, {300, 259}},
        {"no film, a vertical drag below the least", {640, 514}, {640, 100}, 0, 0, {300, 259}},
        {"a vertical drag: height drives", {640, 514}, {645, 394}, 0, 0, {480, 394}},
        {"a 16:9 film, a drag to width 640", {400, 259}, {640, 259}, 1920, 1080, {640, 394}},
        {"no change", {640, 514}, {640, 514}, 0, 0, {640, 514}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // keepAspect writes its choice into axis, so each row needs a fresh one or the row before
        // would decide for it.
        Sizing_axis axis = Sizing_axis::undecided;
        const win::Size got = keepAspect(c.current, c.proposed, c.natural_width, c.natural_height, axis);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST(VideoWindowSizing, AVerticalDragKeepsDrivingByHeightUntilReset)
{
    Sizing_axis axis = Sizing_axis::undecided;
    // The width moves by 2 and the height by 80, so the height takes the lead: (434 - 34) * 4 / 3
    // = 533.3, cut to 533.
    win::Size size = keepAspect({640, 514}, {642, 434}, 0, 0, axis);
    EXPECT_EQ(axis, Sizing_axis::height_drives);
    EXPECT_EQ(size.width, 533);
    EXPECT_EQ(size.height, 434);
    // Mostly sideways now, yet the height still sets the width.
    size = keepAspect(size, {800, 436}, 0, 0, axis);
    EXPECT_EQ(axis, Sizing_axis::height_drives);
    EXPECT_EQ(size.width, 536);
    EXPECT_EQ(size.height, 436);
    // A new drag decides again.
    axis = Sizing_axis::undecided;
    // With the axis undecided again the larger sideways move wins: 800 * 3 / 4 + 34 = 634.
    size = keepAspect(size, {800, 436}, 0, 0, axis);
    EXPECT_EQ(axis, Sizing_axis::width_drives);
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 634);
}

TEST(VideoWindowLayout, PlacesTheButtonsAndSliderAlongTheStrip)
{
    // The odd width shows the rounding of the half, 301 / 2 = 150. Neighbouring buttons are 48
    // apart, 36 of width and a gap of 12, and the slider ends 20 short of the right edge: 301 - 20
    // - 60 = 221.
    const auto places = controlPlaces({301, 259});
    auto xOf = [&](std::int32_t id) {
        for (const Control_place& place : places)
            if (place.id == id)
                return place.frame.x;
        return -1;
    };
    EXPECT_EQ(xOf(kPlay), 20);
    EXPECT_EQ(xOf(kStop), 68);
    EXPECT_EQ(xOf(kHitPoint), 116);
    // The middle buttons around half the width, rounded down (150).
    EXPECT_EQ(xOf(kBack10), 50);
    EXPECT_EQ(xOf(kBack1), 98);
    EXPECT_EQ(xOf(kForward1), 146);
    EXPECT_EQ(xOf(kForward10), 194);
    EXPECT_EQ(xOf(kVolumeSlider), 221);
    // The strip begins at 259 - 34 = 225, so the buttons start 4 below its top and the slider 8.
    for (const Control_place& place : places) {
        SCOPED_TRACE(place.id);
        if (place.id == kVolumeSlider) {
            EXPECT_EQ(place.frame.y, 233);
            EXPECT_EQ(place.frame.width, 60);
            EXPECT_EQ(place.frame.height, 20);
        } else {
            EXPECT_EQ(place.frame.y, 229);
            EXPECT_EQ(place.frame.width, 36);
            EXPECT_EQ(place.frame.height, 24);
        }
    }
}

TEST(VideoWindowLayout, SliderPositionsAreThousandthsOfTheVolume)
{
    EXPECT_FLOAT_EQ(sliderVolume(1000), 1.0f);
    EXPECT_FLOAT_EQ(sliderVolume(250), 0.25f);
    EXPECT_EQ(sliderPosition(1.0f), 1000);
    // Louder than 1.0 shows at the slider's end.
    EXPECT_EQ(sliderPosition(2.0f), 2000);
}

TEST(VideoWindowKeys, WindowAcceleratorsDoNothingOtherKeysGoToTheScore)
{
    std::vector<std::pair<std::uint32_t, win::KeyEvent>> posted;
    QelVideoWindow::Owner owner;
    // Unpacks each key as it is posted, so the test covers the packing inside takeKey too. The
    // lambda holds posted by reference, which works because posted is declared before the window
    // and outlives it.
    owner.post = [&](std::uint32_t message, std::uint64_t first, std::int64_t second) {
        posted.push_back({message, unpackVideoKey(std::intptr_t(first), std::intptr_t(second))});
    };
    QelVideoWindow window(Video_document_info{}, owner);

    for (const win::KeyEvent& key :
         {press('s', win::kControl), press('\'', win::kControl), press('`', win::kControl)}) {
        SCOPED_TRACE(key.keysym);
        window.takeKey(key);
        EXPECT_TRUE(posted.empty());
    }
    window.takeKey(press(kKeyEscape, 0, 0x1b));
    // Stops the test if nothing was posted, since element 0 is read next.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, kMsgVideoKey);
    EXPECT_EQ(posted[0].second.keysym, kKeyEscape);
    EXPECT_EQ(posted[0].second.character, char32_t(0x1b));
    EXPECT_TRUE(posted[0].second.down);
}

TEST(VideoWindowKeys, PackedKeysComeBackWhole)
{
    // The keysym and the character differ on purpose, 'a' against 'A', so that mixing them up or
    // rebuilding one from the other would show.
    win::KeyEvent key = press('a', win::kShift | win::kControl, U'A');
    // Turned away from its default of true, so a flag lost in packing cannot pass unnoticed.
    key.down = false;
    key.repeat = true;
    const auto packed = packVideoKey(key);
    const win::KeyEvent back = unpackVideoKey(packed.first, packed.second);
    EXPECT_EQ(back.keysym, key.keysym);
    EXPECT_EQ(back.modifiers, key.modifiers);
    EXPECT_EQ(back.character, key.character);
    EXPECT_FALSE(back.down);
    EXPECT_TRUE(back.repeat);
}
