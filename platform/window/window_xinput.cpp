// Pen, touch and mouse through the input extension (XInput2), the one-finger
// pan the layer makes of a touch, and the screens' change notice (RandR).

#include "platform/window/window_internal.h"

#include <xcb/randr.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

namespace platform::window {

namespace {

// 2.2 is the first version with touch events.
constexpr std::uint32_t kXiMajor = 2, kXiMinor = 2;

// X reports wheel notches as presses of these four buttons. They must stay consecutive, since the
// event handler tests for a wheel with one range check from up to right.
constexpr std::uint8_t kXiWheelUp = 4, kXiWheelDown = 5, kXiWheelLeft = 6, kXiWheelRight = 7;

// Input extension coordinates are 16.16 fixed point, and the shift drops the fraction. 0x000A8000
// (10.5) gives 10, and because the type is signed, -0.5 gives -1 rather than 0.
int xiPixelOf(xcb_input_fp1616_t value)
{
    return static_cast<int>(value >> 16);
}

Modifiers xiModifiersOf(const xcb_input_modifier_info_t& mods)
{
    return modifiersOfState(static_cast<std::uint16_t>(mods.effective));
}

// The mask is a run of 32-bit words in which bit n stands for button n, so button 1 is value 2 of
// word 0. The server sends as many words as the device needs, so a button past the last word
// counts as not held instead of being read out of bounds.
bool xiButtonHeld(const xcb_input_button_press_event_t* e, unsigned button)
{
    const std::uint32_t* mask = xcb_input_button_press_button_mask(e);
    const int words = xcb_input_button_press_button_mask_length(e);
    return static_cast<int>(button / 32) < words && (mask[button / 32] & (1u << (button % 32))) != 0;
}

ButtonMask xiButtonsOf(const xcb_input_button_press_event_t* e)
{
    ButtonMask result = 0;
    if (xiButtonHeld(e, 1))
        result |= buttonBit(Button::left);
    if (xiButtonHeld(e, 2))
        result |= buttonBit(Button::middle);
    if (xiButtonHeld(e, 3))
        result |= buttonBit(Button::right);
    return result;
}

// Wheel buttons 4 to 7 have no entry because the handler turns them into wheel events before it
// asks here. Any other unlisted number becomes Button::none, and its press or release is still
// delivered.
Button xiButtonOfDetail(std::uint32_t detail)
{
    switch (detail) {
    case 1:
        return Button::left;
    case 2:
        return Button::middle;
    case 3:
        return Button::right;
    case 8:
        return Button::back;
    case 9:
        return Button::forward;
    default:
        return Button::none;
    }
}

std::string xiLowered(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char holds for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Kept outside Display so that anyPenDevicePresent() can answer without a display or a round trip
// to the server. It is atomic so that it may be read from another thread than the one that handles
// events.
std::atomic<bool> g_pen_present{false};

}  // namespace

bool anyPenDevicePresent()
{
    return g_pen_present.load();
}

// These do nothing by default, so a listener overrides just the notices it wants.
void WindowListener::onContact(Window&, const ContactEvent&) {}
void WindowListener::onGestureNotify(Window&) {}
void WindowListener::onPan(Window&, const PanGesture&) {}
void WindowListener::onScreensChanged(Window&) {}

// Each early return leaves xi_opcode as it was. A value of zero is what makes setContactInput()
// refuse and the event handler ignore everything, so it is set only after the version check has
// passed.
void Display::Impl::setUpInputExtension()
{
    const auto* ext = xcb_get_extension_data(conn, &xcb_input_id);
    if (!ext || !ext->present)
        return;
    // The extension wants a client to announce its version before it sends other requests, so this
    // comes ahead of the device query. The reply is malloc'ed by xcb and must be freed here,
    // unlike the extension data above, which xcb owns.
    auto* version =
        xcb_input_xi_query_version_reply(conn, xcb_input_xi_query_version(conn, kXiMajor, kXiMinor), nullptr);
    if (!version)
        return;
    // Major and minor are compared as a pair: 2.2 and 3.0 pass, 2.1 does not.
    const bool usable =
        version->major_version > kXiMajor || (version->major_version == kXiMajor && version->minor_version >= kXiMinor);
    std::free(version);
    if (!usable)
        return;
    xi_opcode = ext->major_opcode;
    queryInputDevices();
    // Devices plugged in or out.
    struct {
        // The request carries the mask words directly behind the header, so the two members must
        // stay adjacent and in this order. The 1 in the initializer is the number of 32-bit mask
        // words.
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } hierarchy{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
    xcb_input_xi_select_events(conn, screen->root, 1, &hierarchy.head);
}

// Rebuilds the map from device id to "is an eraser" from scratch, at setup and again on each
// hierarchy event, so that ids of unplugged devices do not linger and mark a later device as a
// pen.
void Display::Impl::queryInputDevices()
{
    pen_devices.clear();
    auto* reply = xcb_input_xi_query_device_reply(conn, xcb_input_xi_query_device(conn, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply)
        return;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
        const xcb_input_xi_device_info_t* info = it.data;
        // Pens are looked for among the physical (slave) pointers because the handler looks them
        // up by an event's sourceid, which names the physical device and not the master pointer it
        // drives.
        if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER)
            continue;
        // The name in the reply is not null-terminated, so its length has to be passed along.
        const std::string name = xiLowered(
            std::string(xcb_input_xi_device_info_name(info), std::size_t(xcb_input_xi_device_info_name_length(info))));
        // The kind of device is judged by its name alone. "Tablet Pen Eraser" is stored with true,
        // "Tablet Pen Stylus" with false, and "USB Mouse" is not stored.
        const bool eraser = name.find("eraser") != std::string::npos;
        if (eraser || name.find("stylus") != std::string::npos || name.find("pen") != std::string::npos)
            pen_devices[info->deviceid] = eraser;
    }
    std::free(reply);
    g_pen_present.store(!pen_devices.empty());
}

void Display::Impl::selectScreenChanges()
{
    const auto* ext = xcb_get_extension_data(conn, &xcb_randr_id);
    if (!ext || !ext->present)
        return;
    // The server assigns the extension's event numbers at run time, so a RandR event can be
    // recognized only relative to this base. randr_events tells that the base is valid.
    randr_first_event = ext->first_event;
    randr_events = true;
    xcb_randr_select_input(conn, screen->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
}

// Returns false, with nothing changed, when the window has no display or the extension was not set
// up. Turning it off sends an empty mask, which cancels the earlier selection for this window.
bool Window::setContactInput(bool on)
{
    Impl& w = impl();
    if (!w.owner || w.owner->xi_opcode == 0)
        return false;
    struct {
        // Selecting on the master devices delivers an action once, through the master, while
        // sourceid still tells which physical device caused it.
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    // The three touch events have to be selected together; the server rejects a mask that holds
    // just some of them.
    if (on)
        select.mask = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                      XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER | XCB_INPUT_XI_EVENT_MASK_LEAVE |
                      XCB_INPUT_XI_EVENT_MASK_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_TOUCH_UPDATE |
                      XCB_INPUT_XI_EVENT_MASK_TOUCH_END;
    xcb_input_xi_select_events(w.owner->conn, w.id, 1, &select.head);
    // xcb only queues requests, so without the flush the change might not reach the server until
    // something else is sent.
    xcb_flush(w.owner->conn);
    w.contact_input = on;
    return true;
}

void Window::setPanConfig(bool on, bool horizontal, bool vertical)
{
    Impl& w = impl();
    // With neither axis allowed the pan is off whatever the caller passes as on. The touch code
    // reads these fields at each update, so a change also applies to a finger already down.
    w.pan_on = on && (horizontal || vertical);
    w.pan_horizontal = horizontal;
    w.pan_vertical = vertical;
}

void Display::Impl::handleInputExtensionEvent(xcb_generic_event_t* event)
{
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Other extensions may send generic events too, and their event types can have the same
    // numbers, so the opcode is checked before the type is looked at.
    if (xi_opcode == 0 || ge->extension != xi_opcode)
        return;
    switch (ge->event_type) {
    case XCB_INPUT_HIERARCHY:
        queryInputDevices();
        return;
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE:
    case XCB_INPUT_MOTION: {
        const auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
        // Pointer position and buttons are recorded before the checks below, so the display's
        // picture stays right even for a window that has no listener or may not take input now.
        notePointer(e->event, xiPixelOf(e->event_x), xiPixelOf(e->event_y));
        if (ge->event_type != XCB_INPUT_MOTION)
            noteButton(e->detail, ge->event_type == XCB_INPUT_BUTTON_PRESS);
        Window* w = windowOf(e->event);
        if (!w || !w->listener() || !inputAllowed(w))
            return;
        Window::Impl& wi = w->impl();
        const bool press = ge->event_type == XCB_INPUT_BUTTON_PRESS;
        const bool motion = ge->event_type == XCB_INPUT_MOTION;
        const bool wheel = !motion && e->detail >= kXiWheelUp && e->detail <= kXiWheelRight;
        const auto pen = pen_devices.find(e->sourceid);
        if (pen != pen_devices.end()) {
            // The pen writes with its tip (button 1); its other buttons and
            // its hovering are not mouse input.
            ContactEvent contact;
            contact.kind = ContactKind::pen;
            contact.id = e->sourceid;
            contact.x = xiPixelOf(e->event_x);
            contact.y = xiPixelOf(e->event_y);
            contact.root_x = xiPixelOf(e->root_x);
            contact.root_y = xiPixelOf(e->root_y);
            contact.barrel = xiButtonHeld(e, 2) || xiButtonHeld(e, 3);
            contact.eraser = pen->second;
            contact.modifiers = xiModifiersOf(e->mods);
            contact.time = e->time;
            // Pen motion is reported only between tip down and tip up. pen_down is kept per
            // window, so a stroke must have begun in this window for its moves to be delivered.
            if (motion) {
                if (!wi.pen_down)
                    return;
                contact.action = PointerAction::move;
            } else if (e->detail == 1) {
                wi.pen_down = press;
                contact.action = press ? PointerAction::down : PointerAction::up;
            } else {
                return;
            }
            w->listener()->onContact(*w, contact);
            return;
        }
        // What the server made of a finger is no mouse input; the wheel's
        // notches made from smooth scrolling are.
        if ((e->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED) && !wheel)
            return;
        if (wheel) {
            // The server sends a press and a release for each notch; counting both would scroll
            // twice as far.
            if (!press)
                return;
            WheelEvent notch;
            // Up and right are positive. Button 4 gives dy = +kWheelNotch and dx = 0; button 6
            // gives dy = 0 and dx = -kWheelNotch.
            notch.dy = e->detail == kXiWheelUp ? kWheelNotch : e->detail == kXiWheelDown ? -kWheelNotch : 0;
            notch.dx = e->detail == kXiWheelRight ? kWheelNotch : e->detail == kXiWheelLeft ? -kWheelNotch : 0;
            notch.x = xiPixelOf(e->event_x);
            notch.y = xiPixelOf(e->event_y);
            notch.modifiers = xiModifiersOf(e->mods);
            notch.time = e->time;
            w->listener()->onWheel(*w, notch);
            return;
        }
        PointerEvent pointer;
        pointer.action = motion ? PointerAction::move : press ? PointerAction::down : PointerAction::up;
        pointer.x = xiPixelOf(e->event_x);
        pointer.y = xiPixelOf(e->event_y);
        pointer.root_x = xiPixelOf(e->root_x);
        pointer.root_y = xiPixelOf(e->root_y);
        pointer.modifiers = xiModifiersOf(e->mods);
        pointer.buttons = xiButtonsOf(e);
        pointer.time = e->time;
        if (!motion) {
            pointer.button = xiButtonOfDetail(e->detail);
            // Clicks are counted from root coordinates, so a window that moves between two presses
            // does not change the distance between them. A release or move keeps the default
            // count.
            if (press)
                pointer.clicks = wi.clicks.press(pointer.button, pointer.root_x, pointer.root_y, e->time);
        }
        w->listener()->onPointer(*w, pointer);
        return;
    }
    case XCB_INPUT_ENTER:
    case XCB_INPUT_LEAVE: {
        const auto* e = reinterpret_cast<const xcb_input_enter_event_t*>(event);
        // A leave clears the record only if it comes from the window recorded last; a late leave
        // of an older window must not wipe out the newer one. An enter from another screen carries
        // no usable window coordinates and is not recorded.
        if (ge->event_type == XCB_INPUT_LEAVE && e->event == pointer_window)
            forgetPointer();
        else if (ge->event_type == XCB_INPUT_ENTER && e->same_screen)
            notePointer(e->event, xiPixelOf(e->event_x), xiPixelOf(e->event_y));
        // The start of a grab produces crossings although the pointer has not moved, so the
        // listener is not told of them. The record above has been updated by then.
        if (e->mode == XCB_INPUT_NOTIFY_MODE_GRAB)
            return;
        Window* w = windowOf(e->event);
        if (!w || !w->listener() || !inputAllowed(w))
            return;
        PointerEvent pointer;
        pointer.action = ge->event_type == XCB_INPUT_ENTER ? PointerAction::enter : PointerAction::leave;
        pointer.x = xiPixelOf(e->event_x);
        pointer.y = xiPixelOf(e->event_y);
        pointer.root_x = xiPixelOf(e->root_x);
        pointer.root_y = xiPixelOf(e->root_y);
        pointer.modifiers = xiModifiersOf(e->mods);
        pointer.time = e->time;
        w->listener()->onPointer(*w, pointer);
        return;
    }
    case XCB_INPUT_TOUCH_BEGIN:
    case XCB_INPUT_TOUCH_UPDATE:
    case XCB_INPUT_TOUCH_END: {
        const auto* e = reinterpret_cast<const xcb_input_touch_begin_event_t*>(event);
        Window* w = windowOf(e->event);
        if (!w || !w->listener() || !inputAllowed(w))
            return;
        Window::Impl& wi = w->impl();
        ContactEvent contact;
        contact.kind = ContactKind::touch;
        // For touch events detail is the touch's id, which stays the same from begin to end and
        // tells the fingers apart.
        contact.id = e->detail;
        contact.x = xiPixelOf(e->event_x);
        contact.y = xiPixelOf(e->event_y);
        contact.root_x = xiPixelOf(e->root_x);
        contact.root_y = xiPixelOf(e->root_y);
        contact.modifiers = xiModifiersOf(e->mods);
        contact.time = e->time;
        WindowListener* listener = w->listener();
        if (ge->event_type == XCB_INPUT_TOUCH_BEGIN) {
            contact.action = PointerAction::down;
            // Only the first finger down can pan. One that lands while it is tracked is reported
            // as a contact but leaves the pan state alone.
            if (!wi.pan_tracking) {
                // The view says now which pan it wants.
                listener->onGestureNotify(*w);
                // The listener may destroy the window during the call, which would leave w and wi
                // dangling. Looking the id up again shows whether they may still be used; the same
                // check follows the onPan calls below.
                if (windowOf(e->event) != w)
                    return;
                wi.pan_tracking = true;
                wi.panning = false;
                wi.pan_touch = e->detail;
                wi.pan_start_x = contact.root_x;
                wi.pan_start_y = contact.root_y;
            }
            listener->onContact(*w, contact);
            return;
        }
        const bool panTouch = wi.pan_tracking && wi.pan_touch == e->detail;
        if (ge->event_type == XCB_INPUT_TOUCH_UPDATE) {
            contact.action = PointerAction::move;
            if (panTouch && wi.pan_on) {
                // Distances are measured in root coordinates, so a window that moves during the
                // touch does not distort them. With only the vertical pan allowed and a start at
                // (100, 100), a finger at (130, 180) is reported as (100, 180), and its 30 pixels
                // sideways never count toward starting.
                const int dx = contact.root_x - wi.pan_start_x, dy = contact.root_y - wi.pan_start_y;
                PanGesture pan;
                // An axis the pan may not take keeps the start's position.
                pan.root_x = wi.pan_horizontal ? contact.root_x : wi.pan_start_x;
                pan.root_y = wi.pan_vertical ? contact.root_y : wi.pan_start_y;
                // The threshold applies only to the start. Once panning is set, updates are
                // reported even if the finger returns to where it began, and just the first one
                // carries begin.
                if (!wi.panning && ((wi.pan_horizontal && std::abs(dx) >= kPanStartDistance) ||
                                    (wi.pan_vertical && std::abs(dy) >= kPanStartDistance))) {
                    wi.panning = true;
                    pan.begin = true;
                }
                if (wi.panning) {
                    listener->onPan(*w, pan);
                    if (windowOf(e->event) != w)
                        return;
                }
            }
            listener->onContact(*w, contact);
            return;
        }
        contact.action = PointerAction::up;
        if (panTouch) {
            // The state is cleared before the listener is called, since wi may be gone afterwards.
            // The end hangs on panning and not on pan_on, so a pan that has begun is still ended
            // if setPanConfig() turned panning off meanwhile.
            const bool panned = wi.panning;
            wi.pan_tracking = wi.panning = false;
            if (panned) {
                PanGesture pan;
                pan.end = true;
                pan.root_x = contact.root_x;
                pan.root_y = contact.root_y;
                listener->onPan(*w, pan);
                if (windowOf(e->event) != w)
                    return;
            }
        }
        listener->onContact(*w, contact);
        return;
    }
    default:
        return;
    }
}

}  // namespace platform::window
