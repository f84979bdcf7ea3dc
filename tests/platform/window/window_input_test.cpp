// Pointer, wheel and keys made by the test extension reach the listener with
// their buttons, click counts and modifiers.

#include "window_test_fixture.h"

#include <algorithm>

namespace window_tests {

// Each row makes a left press at 100,100 and then a second press moved by dx, dy and made dt
// milliseconds later. The start time 0xFFFFFF00 lies 256 ms before the 32-bit clock wraps, so a dt
// of 500 arrives as time 244 and still has to count as 500 ms apart.
TEST(WindowClickCounter, SecondPressCountsTwoWithinTimeAndDistance)
{
    struct Case {
        Button second_button;
        int dx, dy;
        std::uint32_t dt;
        int clicks;
    };
    // Both limits are inclusive and the distance is taken per axis: 4,-4 after 500 ms still gives
    // two, although the straight line is longer than 5, while 5 along one axis or 501 ms gives
    // one. A different button starts a new series even at the same spot and in time.
    const Case cases[] = {
        {Button::left, 0, 0, 0, 2},   {Button::left, 4, -4, 500, 2}, {Button::left, 5, 0, 100, 1},
        {Button::left, 0, 5, 100, 1}, {Button::left, 0, 0, 501, 1},  {Button::right, 0, 0, 100, 1},
    };
    for (const Case& c : cases) {
        ClickCounter counter;
        EXPECT_EQ(counter.press(Button::left, 100, 100, 0xFFFFFF00u), 1);
        EXPECT_EQ(counter.press(c.second_button, 100 + c.dx, 100 + c.dy, 0xFFFFFF00u + c.dt), c.clicks)
            << c.dx << "," << c.dy << " after " << c.dt << " ms";
    }
}

// A step's time is measured from the press before it, its distance from the first press of the
// series. In the second row the third press is at time 1520, 520 ms after the first but 500 after
// the second, and makes a triple. In the last row x 105 is 3 from the second press but 5 from the
// first, so a new series begins.
TEST(WindowClickCounter, ThirdPressCountsThreeAndFourthStartsOver)
{
    struct Case {
        const char* what;
        int dx3;
        std::uint32_t dt3;
        int third;
        int fourth;
    };
    // Presses at x 100, 102 (20 ms later), then 100 + dx3 dt3 ms after the
    // second, then a fourth 20 ms later at the third's place.
    const Case cases[] = {
        {"quick triple, then a new series", 0, 20, 3, 1},
        {"the third waits each step's full time", -2, 500, 3, 1},
        {"too late for a triple: a new series", 0, 501, 1, 2},
        {"near the second press but too far from the first", 5, 20, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickCounter counter;
        EXPECT_EQ(counter.press(Button::left, 100, 100, 1000), 1);
        EXPECT_EQ(counter.press(Button::left, 102, 100, 1020), 2);
        EXPECT_EQ(counter.press(Button::left, 100 + c.dx3, 100, 1020 + c.dt3), c.third);
        // Three is the highest count, so after a triple the fourth press counts one. Where the
        // third press already began a new series, the fourth is its second press and counts two.
        EXPECT_EQ(counter.press(Button::left, 100 + c.dx3, 100, 1040 + c.dt3), c.fourth);
    }
    // Another button, or a reset, breaks the series.
    ClickCounter counter;
    counter.press(Button::left, 0, 0, 10);
    counter.press(Button::left, 0, 0, 20);
    EXPECT_EQ(counter.press(Button::right, 0, 0, 30), 1);
    // This left press opens a series that the press at time 50 would extend to two; the one
    // expected there comes from the reset alone.
    counter.press(Button::left, 0, 0, 40);
    counter.reset();
    EXPECT_EQ(counter.press(Button::left, 0, 0, 50), 1);
}

// Coordinates relative to the window can lie outside it. The window sits at 100,100 and is 200 by
// 150, so the release at root 450,400 must be reported as 350,300. X keeps sending pointer events
// to the window where the button went down until it is released, which is what brings them here.
TEST_F(XvfbTest, ButtonsArriveWithModifiersAndGrabFollowsPointerOut)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 20, 30);
    input->key(kKeyShiftL, true);
    input->key(kKeyControlL, true);
    input->button(Button::left, true);
    // Pressed, the pointer leaves the window; moves and the release still come here.
    input->moveTo(450, 400);
    input->button(Button::left, false);
    input->key(kKeyControlL, false);
    input->key(kKeyShiftL, false);
    input->moveToWindow(*window, 50, 50);
    input->button(Button::right, true);
    input->button(Button::right, false);
    ASSERT_TRUE(display->runUntil([&] { return recorder.ofAction(PointerAction::up).size() == 2; }, 3000));

    const auto downs = recorder.ofAction(PointerAction::down);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].button, Button::left);
    EXPECT_EQ(downs[0].clicks, 1);
    EXPECT_EQ(downs[0].x, 20);
    EXPECT_EQ(downs[0].y, 30);
    EXPECT_EQ(downs[0].modifiers & (kShift | kControl | kAlt), kShift | kControl);
    EXPECT_EQ(heldModifierCount(downs[0].modifiers), 2);
    // The buttons field holds the state before the event: no button yet at the press, and the left
    // button's bit still set at its own release further down.
    EXPECT_EQ(downs[0].buttons, 0u);
    EXPECT_EQ(downs[1].button, Button::right);
    EXPECT_EQ(downs[1].modifiers & (kShift | kControl), 0u);

    const auto ups = recorder.ofAction(PointerAction::up);
    EXPECT_EQ(ups[0].button, Button::left);
    EXPECT_EQ(ups[0].x, 350);
    EXPECT_EQ(ups[0].y, 300);
    EXPECT_EQ(ups[0].buttons, buttonBit(Button::left));
    bool movedOutside = false;
    for (const auto& move : recorder.ofAction(PointerAction::move))
        movedOutside = movedOutside || (move.x == 350 && move.buttons == buttonBit(Button::left));
    EXPECT_TRUE(movedOutside);
    EXPECT_FALSE(recorder.ofAction(PointerAction::leave).empty());
}

TEST_F(XvfbTest, QuickPressesCountUpToATripleAndADistantOneStartsOver)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 40, 40);
    input->click(Button::left);
    input->click(Button::left);
    input->click(Button::left);
    input->moveToWindow(*window, 60, 40);
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return recorder.ofAction(PointerAction::up).size() == 4; }, 3000));
    const auto downs = recorder.ofAction(PointerAction::down);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].clicks, 1);
    EXPECT_EQ(downs[1].clicks, 2);
    EXPECT_EQ(downs[2].clicks, 3);
    EXPECT_EQ(downs[3].clicks, 1);
}

// The four counts would read 1, 2, 3, 1 if the key were ignored. With the series ended by the key
// they must read 1, 2, 1, 2, and the last 2 also shows that Shift leaves the series going.
TEST_F(XvfbTest, ATypedKeyEndsAClickSeriesAndShiftDoesNot)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 40, 40);
    window->focus();
    settle();
    input->click(Button::left);
    input->click(Button::left);
    ASSERT_TRUE(input->tap('a'));
    input->click(Button::left);
    input->key(kKeyShiftL, true);
    input->click(Button::left);
    input->key(kKeyShiftL, false);
    ASSERT_TRUE(display->runUntil([&] { return recorder.ofAction(PointerAction::up).size() == 4; }, 3000));
    const auto downs = recorder.ofAction(PointerAction::down);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[1].clicks, 2);
    EXPECT_EQ(downs[2].clicks, 1) << "the key ended the double click";
    EXPECT_EQ(downs[3].clicks, 2) << "Shift pressed between the presses";
}

// The core X protocol reports a wheel notch as a press of buttons 4 to 7, so the window has to
// turn these into wheel events and keep them out of the down events. Each notch is an event of its
// own: wheel(2) gives two, and with the one under Control and the horizontal one that makes four.
TEST_F(XvfbTest, WheelNotchesComeAs120WithModifiers)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 10, 10);
    input->wheel(2);
    input->key(kKeyControlL, true);
    input->wheel(-1);
    input->key(kKeyControlL, false);
    input->wheel(1, true);
    ASSERT_TRUE(display->runUntil([&] { return recorder.wheels.size() == 4; }, 3000));
    EXPECT_EQ(recorder.wheels[0].dy, kWheelNotch);
    EXPECT_EQ(recorder.wheels[1].dy, kWheelNotch);
    EXPECT_EQ(recorder.wheels[2].dy, -kWheelNotch);
    EXPECT_EQ(recorder.wheels[2].modifiers & kControl, kControl);
    EXPECT_EQ(recorder.wheels[3].dx, kWheelNotch);
    EXPECT_EQ(recorder.wheels[3].dy, 0);
    EXPECT_EQ(recorder.wheels[0].x, 10);
    // Wheel notches are no presses.
    EXPECT_TRUE(recorder.ofAction(PointerAction::down).empty());
}

TEST_F(XvfbTest, KeysCarryCharactersModifiersLocksAndRepeats)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 10, 10);
    window->focus();
    settle();

    // Shift and the lock keys send key events too; leaving them out lets the checks below address
    // the character keys by index, 0 to 6, in the order they were made.
    const auto presses = [&] {
        std::vector<KeyEvent> found;
        for (const auto& k : recorder.keys) {
            if (k.down && k.keysym != kKeyShiftL && k.keysym != kKeyCapsLock && k.keysym != kKeyNumLock)
                found.push_back(k);
        }
        return found;
    };
    ASSERT_TRUE(input->tap('a'));
    input->key(kKeyShiftL, true);
    input->tap('a');
    input->key(kKeyShiftL, false);
    input->tap(kKeyCapsLock);
    input->tap('a');
    input->tap(kKeyCapsLock);
    input->tap(kKeyNumLock);
    input->tap(kKeyKp1);
    input->tap(kKeyNumLock);
    input->tap(kKeyKpEnd);
    // Held down, the key repeats: presses without releases, flagged.
    input->key('b', true);
    // Only six of the counted presses are made by hand, so the seventh has to come from the
    // server's auto-repeat of the held b. The text after the assertion is built only if it fails.
    ASSERT_TRUE(display->runUntil([&] { return presses().size() >= 7; }, 3000)) << [&] {
        std::string seen;
        for (const auto& k : recorder.keys)
            seen += (k.down ? " +" : " -") + std::to_string(k.keysym) + "/" + std::to_string(k.modifiers);
        return seen;
    }();
    input->key('b', false);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.keys.back().down; }, 3000));
    const auto keys = presses();

    EXPECT_EQ(keys[0].keysym, std::uint32_t{'a'});
    EXPECT_EQ(keys[0].character, U'a');
    EXPECT_EQ(keys[0].modifiers, 0u);
    EXPECT_EQ(keys[1].keysym, std::uint32_t{'A'});
    EXPECT_EQ(keys[1].character, U'A');
    EXPECT_EQ(keys[1].modifiers, kShift);
    EXPECT_EQ(keys[2].character, U'A');
    EXPECT_EQ(keys[2].modifiers, kCapsLock);
    EXPECT_EQ(keys[3].keysym, kKeyKp1);
    EXPECT_EQ(keys[3].character, U'1');
    EXPECT_EQ(keys[3].modifiers, kNumLock);
    EXPECT_EQ(keys[4].keysym, kKeyKpEnd);
    EXPECT_EQ(keys[4].modifiers, 0u);
    EXPECT_FALSE(keys[5].repeat);
    EXPECT_TRUE(keys[6].repeat);
    EXPECT_EQ(keys[6].keysym, std::uint32_t{'b'});
    ASSERT_FALSE(recorder.keys.empty());
    EXPECT_FALSE(recorder.keys.back().down);
    EXPECT_FALSE(input->key(0x12345678, true));
}

TEST_F(XvfbTest, TypedTextHoldsShiftWhereNeededAndChordsHoldModifiers)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    input->moveToWindow(*window, 10, 10);
    window->focus();
    settle();
    const auto typed = [&] {
        std::u32string text;
        for (const auto& k : recorder.keys)
            if (k.down && k.character != 0)
                text += k.character;
        return text;
    };
    ASSERT_TRUE(input->type(U"aZ 1!?\n"));
    ASSERT_TRUE(input->tap('l', kControl | kShift));
    ASSERT_TRUE(display->runUntil(
        [&] {
            return !recorder.keys.empty() && recorder.keys.back().keysym == kKeyShiftL && !recorder.keys.back().down;
        },
        3000));
    // The newline is typed with a key whose character is a carriage return. Only the first seven
    // characters are compared, because the chord that follows may add one of its own.
    EXPECT_EQ(typed().substr(0, 7), U"aZ 1!?\r");
    const auto chord = std::find_if(recorder.keys.begin(), recorder.keys.end(),
                                    [](const KeyEvent& k) { return k.down && (k.keysym == 'l' || k.keysym == 'L'); });
    ASSERT_NE(chord, recorder.keys.end());
    EXPECT_EQ(chord->modifiers & (kControl | kShift), kControl | kShift);
    // Nothing is left held: the last press of each key has its release.
    EXPECT_FALSE(recorder.keys.back().down);
    // A character no key of the map makes stops the typing.
    EXPECT_FALSE(input->type(U"\u4e2d"));
}

// The first window sees the press of c but not its release, because by then the focus has moved to
// a window of another connection. When the focus returns, the next press must not be taken for an
// auto-repeat of the key the window last saw held.
TEST_F(XvfbTest, KeyReleasedInAnotherClientsWindowIsNoRepeatAfterwards)
{
    Recorder recorder;
    auto window = openWindow(recorder, {0, 0, 100, 100});
    std::string error;
    auto otherClient = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(otherClient) << error;
    Recorder otherRecorder;
    WindowOptions options;
    options.frame = {200, 0, 100, 100};
    auto otherWindow = otherClient->createWindow(options, &otherRecorder);
    // Each connection has its own loop, so the other window is painted only while its own display
    // runs. It has to be on screen before it is given the focus: X refuses the focus to a window
    // that is not viewable.
    otherClient->runUntil([&] { return !otherRecorder.paints.empty(); }, 3000);

    window->focus();
    settle();
    input->key('c', true);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.keys.empty(); }, 2000));
    otherWindow->focus();
    // The key release is not made over this connection, so the focus change must have reached the
    // server first; otherwise the release could still go to the first window.
    otherClient->sync();
    input->key('c', false);
    ASSERT_TRUE(otherClient->runUntil([&] { return !otherRecorder.keys.empty(); }, 2000));
    window->focus();
    settle();
    input->key('c', true);
    input->key('c', false);
    ASSERT_TRUE(display->runUntil([&] { return recorder.keys.size() >= 3 && !recorder.keys.back().down; }, 2000));
    std::vector<KeyEvent> presses;
    for (const auto& k : recorder.keys) {
        if (k.down)
            presses.push_back(k);
    }
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FALSE(presses[1].repeat);
}

// Where the pointer is, as the window's events last put it, matches what
// the server answers, and is not trusted once the pointer left or the
// window moved under it.
TEST_F(XvfbTest, KnownPointerFollowsEventsAndIsForgottenWhenItLeavesOrTheWindowMoves)
{
    Recorder recorder;
    auto window = openWindow(recorder, {100, 100, 200, 150});
    // Asks for both root positions and subtracts them: with the window at 100,100 and the pointer
    // at 120,130 the answer is 20,30.
    const auto serverAnswer = [&] {
        const Point root = display->pointerOnRoot();
        const Point origin = window->positionOnRoot();
        return Point{root.x - origin.x, root.y - origin.y};
    };
    Point known;
    for (const Point at : {Point{20, 30}, Point{150, 120}}) {
        input->moveToWindow(*window, at.x, at.y);
        settle();
        ASSERT_TRUE(window->knownPointer(known));
        EXPECT_EQ(known.x, at.x);
        EXPECT_EQ(known.y, at.y);
        EXPECT_EQ(known.x, serverAnswer().x);
        EXPECT_EQ(known.y, serverAnswer().y);
    }
    input->moveTo(600, 500);
    settle();
    EXPECT_FALSE(window->knownPointer(known)) << "the pointer left the window";

    input->moveToWindow(*window, 40, 50);
    settle();
    ASSERT_TRUE(window->knownPointer(known));
    // The pointer stays at root 140,150 while the window's corner goes to 130,110, so its place in
    // the window becomes 10,40. The remembered 40,50 is wrong by then and has to be dropped until
    // a new pointer event comes.
    window->moveTo(130, 110);
    settle();
    EXPECT_FALSE(window->knownPointer(known)) << "the window moved under the pointer";
    EXPECT_NE(serverAnswer().x, 40);

    input->moveToWindow(*window, 60, 70);
    settle();
    ASSERT_TRUE(window->knownPointer(known));
    EXPECT_EQ(known.x, 60);
    EXPECT_EQ(known.y, 70);
}

}  // namespace window_tests
