// Mouse, pen and touch through the input extension: XTest's clicks reach the
// listener once as mouse input; made-up extension events stand for what
// XTest cannot make (pens, fingers, pointer events the server derives from
// a finger) and go through the display's own event handling.

#include "window_test_fixture.h"

#include "platform/window/window_internal.h"
#include "tests/support/window/window_read_back.h"

#include <xcb/randr.h>
#include <xcb/xinput.h>

#include <cstring>
#include <vector>

namespace window_tests {

namespace {

// Adds contacts, pans and two counters to the pointer and wheel lists of Recorder, so that a test
// can show where an event went and where it did not.
struct Contact_recorder : Recorder {
    std::vector<ContactEvent> contacts;
    std::vector<PanGesture> pans;
    int gesture_notices = 0;
    int screen_changes = 0;
    // The pan set the window gets at each notice.
    bool pan_on = true, pan_horizontal = true, pan_vertical = false;

    void onContact(Window&, const ContactEvent& event) override { contacts.push_back(event); }
    void onGestureNotify(Window& window) override
    {
        ++gesture_notices;
        window.setPanConfig(pan_on, pan_horizontal, pan_vertical);
    }
    void onPan(Window&, const PanGesture& pan) override { pans.push_back(pan); }
    void onScreensChanged(Window&) override { ++screen_changes; }
};

// The pen test enters kPenSource in pen_devices, and the number comes back as the id of the pen's
// contact. kMouseSource is not entered there and serves for mouse and finger events alike.
constexpr std::uint16_t kMouseSource = 5, kPenSource = 77;

// One extension event of the given type at window pixel (x, y), root pixel
// (x + 100, y + 100); the buttons held follow the head.
void send(Display& display, Window& window, std::uint16_t type, std::uint32_t detail, int x, int y,
          std::uint16_t source, std::uint32_t flags = 0, std::uint32_t held = 0)
{
    // The fixed event is followed by one 32-bit word for the button mask. The vector starts as
    // zeros, so fields not set below, such as the valuator count, read as zero and the mask may
    // follow the fixed part at once.
    std::vector<std::uint8_t> bytes(sizeof(xcb_input_button_press_event_t) + 4);
    auto* e = reinterpret_cast<xcb_input_button_press_event_t*>(bytes.data());
    e->response_type = XCB_GE_GENERIC;
    e->extension = display.impl().xi_opcode;
    e->event_type = type;
    e->deviceid = 2;
    e->sourceid = source;
    e->detail = detail;
    e->event = window.id();
    // Positions are 16.16 fixed point: x = 14 is sent as 14 x 65536 = 917504, and its root
    // position as 114 x 65536.
    e->event_x = x << 16;
    e->event_y = y << 16;
    e->root_x = (x + 100) << 16;
    e->root_y = (y + 100) << 16;
    e->flags = flags;
    // The length counts 32-bit words, not buttons. Bit n of the word stands for button n, so 1u <<
    // 2 says that button 2 was held when the event came.
    e->buttons_len = 1;
    std::memcpy(bytes.data() + sizeof(xcb_input_button_press_event_t), &held, 4);
    // The handler runs here and not by way of the server, so a test may check its recorder as soon
    // as send returns.
    display.impl().handleEvent(reinterpret_cast<xcb_generic_event_t*>(bytes.data()));
}

}  // namespace

class XInputTest : public XvfbTest {};

TEST_F(XInputTest, AnXTestClickAndDragArriveOnceAsMouseInput)
{
    ASSERT_TRUE(test_support::hasInputExtension(*display));
    Contact_recorder recorder;
    auto window = openWindow(recorder);
    ASSERT_TRUE(window->setContactInput(true));
    EXPECT_TRUE(test_support::contactInput(*window));
    settle();
    input->moveToWindow(*window, 20, 30);
    input->button(Button::left, true);
    input->moveToWindow(*window, 60, 35);
    input->button(Button::left, false);
    ASSERT_TRUE(display->runUntil([&] { return !recorder.ofAction(PointerAction::up).empty(); }, 5000));
    // The wait above ends at the first release; settling again gives a second copy of the click
    // time to arrive, which the size checks would then show.
    settle();
    const auto downs = recorder.ofAction(PointerAction::down);
    const auto ups = recorder.ofAction(PointerAction::up);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].button, Button::left);
    EXPECT_EQ(downs[0].clicks, 1);
    EXPECT_EQ(downs[0].x, 20);
    EXPECT_EQ(downs[0].y, 30);
    EXPECT_EQ(ups[0].x, 60);
    EXPECT_EQ(ups[0].buttons, buttonBit(Button::left)) << "the button was held before its release";
    const auto moves = recorder.ofAction(PointerAction::move);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().x, 60);
    EXPECT_EQ(moves.back().y, 35);
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(XInputTest, PenAndDerivedPointerEventsAreNoMouseInput)
{
    ASSERT_TRUE(test_support::hasInputExtension(*display));
    Contact_recorder recorder;
    auto window = openWindow(recorder);
    ASSERT_TRUE(window->setContactInput(true));
    settle();
    recorder.pointers.clear();
    // The entry marks the source as a pen; its value tells the eraser (true) from the tip (false),
    // as the last part of the test shows.
    display->impl().pen_devices[kPenSource] = false;

    // A stroke with the barrel held: down, move, up once each; hovering and
    // the barrel's own press are nothing.
    send(*display, *window, XCB_INPUT_MOTION, 0, 5, 5, kPenSource);
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 2, 5, 5, kPenSource);
    // Button 1 is the tip and button 2 the barrel. The mask 1u << 2 makes this down report barrel
    // as true, though the barrel's own press gave no contact.
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 1, 10, 12, kPenSource, 0, 1u << 2);
    send(*display, *window, XCB_INPUT_MOTION, 0, 14, 16, kPenSource, 0, (1u << 1) | (1u << 2));
    send(*display, *window, XCB_INPUT_BUTTON_RELEASE, 1, 14, 16, kPenSource, 0, (1u << 1) | (1u << 2));
    ASSERT_EQ(recorder.contacts.size(), 3u);
    EXPECT_EQ(recorder.contacts[0].action, PointerAction::down);
    EXPECT_EQ(recorder.contacts[0].kind, ContactKind::pen);
    EXPECT_EQ(recorder.contacts[0].id, kPenSource);
    EXPECT_EQ(recorder.contacts[0].x, 10);
    EXPECT_EQ(recorder.contacts[0].root_y, 112);
    EXPECT_TRUE(recorder.contacts[0].barrel);
    EXPECT_FALSE(recorder.contacts[0].eraser);
    EXPECT_EQ(recorder.contacts[1].action, PointerAction::move);
    EXPECT_EQ(recorder.contacts[2].action, PointerAction::up);
    // What the server derived from a finger is not mouse input either.
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 1, 30, 30, kMouseSource,
         XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED);
    send(*display, *window, XCB_INPUT_MOTION, 0, 31, 30, kMouseSource, XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED);
    EXPECT_TRUE(recorder.pointers.empty());
    // The mouse's own press is, and a derived wheel notch (smooth scrolling).
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 1, 30, 30, kMouseSource);
    // Button 5 is a wheel notch and goes to the wheel list, so the pointer list still holds one
    // entry. The emulated flag drops presses and moves but must not drop wheel buttons, or a wheel
    // whose notches the server derives would not scroll.
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 5, 30, 30, kMouseSource,
         XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED);
    ASSERT_EQ(recorder.pointers.size(), 1u);
    EXPECT_EQ(recorder.pointers[0].action, PointerAction::down);
    ASSERT_EQ(recorder.wheels.size(), 1u);
    EXPECT_EQ(recorder.wheels[0].dy, -kWheelNotch);
    // An eraser device.
    display->impl().pen_devices[kPenSource] = true;
    send(*display, *window, XCB_INPUT_BUTTON_PRESS, 1, 1, 1, kPenSource);
    ASSERT_EQ(recorder.contacts.size(), 4u);
    EXPECT_TRUE(recorder.contacts[3].eraser);
}

TEST_F(XInputTest, AFingerPansAlongTheAllowedAxisOnly)
{
    ASSERT_TRUE(test_support::hasInputExtension(*display));
    struct Case {
        bool on, horizontal, vertical;
        int dx, dy;
        bool pans;
    };
    // The second row moves along the axis that is not allowed. The fourth steps by
    // (kPanStartDistance - 1) / 2; doubled, that is at most kPanStartDistance - 1, so the finger
    // ends just short. The last has panning switched off as a whole.
    const Case cases[] = {
        {true, true, false, kPanStartDistance, 0, true},
        {true, true, false, 0, 40, false},
        {true, false, true, 0, -kPanStartDistance, true},
        {true, true, false, (kPanStartDistance - 1) / 2, 0, false},  // never far enough
        {false, true, true, 50, 50, false},  // after a pen
    };
    for (const Case& c : cases) {
        Contact_recorder recorder;
        recorder.pan_on = c.on;
        recorder.pan_horizontal = c.horizontal;
        recorder.pan_vertical = c.vertical;
        auto window = openWindow(recorder);
        ASSERT_TRUE(window->setContactInput(true));
        // The detail of a touch event is the touch's own number, which comes back as the contact's
        // id; a pen's contact carries its source instead.
        send(*display, *window, XCB_INPUT_TOUCH_BEGIN, 9, 50, 50, kMouseSource);
        send(*display, *window, XCB_INPUT_TOUCH_UPDATE, 9, 50 + c.dx, 50 + c.dy, kMouseSource);
        send(*display, *window, XCB_INPUT_TOUCH_UPDATE, 9, 50 + 2 * c.dx, 50 + 2 * c.dy, kMouseSource);
        send(*display, *window, XCB_INPUT_TOUCH_END, 9, 50 + 2 * c.dx, 50 + 2 * c.dy, kMouseSource);
        EXPECT_EQ(recorder.gesture_notices, 1);
        ASSERT_EQ(recorder.contacts.size(), 4u) << "every touch record arrives";
        EXPECT_EQ(recorder.contacts[0].kind, ContactKind::touch);
        EXPECT_EQ(recorder.contacts[0].id, 9u);
        EXPECT_EQ(recorder.contacts[3].action, PointerAction::up);
        EXPECT_TRUE(recorder.ofAction(PointerAction::down).empty()) << "a finger is no mouse press";
        if (!c.pans) {
            EXPECT_TRUE(recorder.pans.empty()) << c.dx << "," << c.dy;
            continue;
        }
        // The first update reaches the start distance and begins the pan, the second continues it,
        // and the touch's end closes it; the touch begin itself gives no pan.
        ASSERT_EQ(recorder.pans.size(), 3u) << c.dx << "," << c.dy;
        EXPECT_TRUE(recorder.pans[0].begin);
        EXPECT_FALSE(recorder.pans[1].begin);
        EXPECT_TRUE(recorder.pans[2].end);
        // The axis the pan may not take keeps the start's position.
        EXPECT_EQ(recorder.pans[1].root_x, 150 + (c.horizontal ? 2 * c.dx : 0));
        // For the third row this is 150 - 2 x kPanStartDistance, where 150 is the start at 50 plus
        // the root offset of 100 from send.
        EXPECT_EQ(recorder.pans[1].root_y, 150 + (c.vertical ? 2 * c.dy : 0));
    }
}

}  // namespace window_tests

namespace window_tests {

// The screens' change notice (RandR) reaches every window's listener once.
TEST_F(XInputTest, AScreenChangeReachesEveryWindow)
{
    ASSERT_TRUE(display->impl().randr_events);
    Contact_recorder first, second;
    auto a = openWindow(first);
    auto b = openWindow(second, {300, 30, 100, 100});
    xcb_generic_event_t notice{};
    // RandR's event numbers start at a base the server assigns at run time, so the type is that
    // base plus the notice's own offset; the rest of the event stays zero.
    notice.response_type = std::uint8_t(display->impl().randr_first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY);
    display->impl().handleEvent(&notice);
    EXPECT_EQ(first.screen_changes, 1);
    EXPECT_EQ(second.screen_changes, 1);
}

}  // namespace window_tests
