// The loop's side of events: X events into listener calls, the keyboard
// through xkbcommon.

#include "platform/window/window_internal.h"
#include "platform/window/window_shared_image.h"

#include <cairo-xcb.h>
// xcb's XKB header names a field "explicit", a keyword of C++.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>

namespace platform::window {

namespace {

// The modifier key symbols, Shift_L to Hyper_R.
constexpr xkb_keysym_t kFirstModifierSym = 0xffe1, kLastModifierSym = 0xffee;

// X's pointer buttons: 4 to 7 are the wheel's notches.
constexpr std::uint8_t kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7;

// Details 4 to 7 do not come here from handleEvent, which turns them into wheel events first. A
// detail without a name, say 10, gives Button::none, and its press and release still reach the
// listener.
Button buttonOfDetail(std::uint8_t detail)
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

// The layout of the XKB events' common head (every XKB event shares one
// X event code; the second byte tells which).
struct XkbEventHead {
    std::uint8_t response_type;
    std::uint8_t xkb_type;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    // At byte 8, after 1 + 1 + 2 + 4 bytes of the fields above; handleXkbEvent compares it with
    // keyboard_device before it looks at the rest.
    std::uint8_t device_id;
};

}  // namespace

// Counts Shift, Control and Alt alone: Super and the two locks add nothing. Shift and Alt held
// with Caps Lock on give 2.
int heldModifierCount(Modifiers modifiers)
{
    return ((modifiers & kShift) ? 1 : 0) + ((modifiers & kControl) ? 1 : 0) + ((modifiers & kAlt) ? 1 : 0);
}

// Returns the press's place in its series, 1 to 3; a fourth quick press starts again at 1. The
// time is measured from the previous press but the distance from the first one, so a series cannot
// creep across the window in small steps.
int ClickCounter::press(Button button, int x, int y, std::uint32_t time)
{
    constexpr int kMostClicks = 3;
    // The subtraction is unsigned and so survives the wrap of the server's 32-bit clock: a press
    // at 0x10 after one at 0xFFFFFFF0 is 32 ms later. With m_count at 0 the remembered button,
    // place and time are not looked at.
    const bool follows = m_count > 0 && m_count < kMostClicks && m_last_button == button &&
                         time - m_last_time <= kDoubleClickMs && std::abs(x - m_first_x) <= kDoubleClickDistance &&
                         std::abs(y - m_first_y) <= kDoubleClickDistance;
    if (follows) {
        ++m_count;
    } else {
        // This press becomes the anchor that later presses are measured from.
        m_count = 1;
        m_first_x = x;
        m_first_y = y;
    }
    m_last_button = button;
    m_last_time = time;
    return m_count;
}

// Takes Mod1 as Alt, Mod2 as Num Lock and Mod4 as Super, the customary assignment, without asking
// the keymap. A core event carries the state from just before it, so the press of Shift itself
// comes without kShift and its release comes with it.
Modifiers modifiersOfState(std::uint16_t state)
{
    Modifiers result = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        result |= kShift;
    if (state & XCB_MOD_MASK_CONTROL)
        result |= kControl;
    if (state & XCB_MOD_MASK_1)
        result |= kAlt;
    if (state & XCB_MOD_MASK_4)
        result |= kSuper;
    if (state & XCB_MOD_MASK_LOCK)
        result |= kCapsLock;
    if (state & XCB_MOD_MASK_2)
        result |= kNumLock;
    return result;
}

// The core state has no bits for the side buttons, so back and forward never show up here. The
// state is the one before the event: a first left press has no left bit, and its release has one.
ButtonMask buttonsOfState(std::uint16_t state)
{
    ButtonMask result = 0;
    if (state & XCB_BUTTON_MASK_1)
        result |= buttonBit(Button::left);
    if (state & XCB_BUTTON_MASK_2)
        result |= buttonBit(Button::middle);
    if (state & XCB_BUTTON_MASK_3)
        result |= buttonBit(Button::right);
    return result;
}

namespace {

// The crossing events' bit for a pointer on the window's screen.
constexpr std::uint8_t kCrossingSameScreen = 0x02;

// The fields every pointer event of the server carries alike.
template <typename XEvent>
PointerEvent pointerEventOf(const XEvent& e, PointerAction action)
{
    // Button and clicks keep their defaults here; the button case of handleEvent fills them in
    // afterwards. The state and both coordinate pairs have the same field names in button, motion
    // and crossing events, which is what lets one template serve them.
    PointerEvent pointer;
    pointer.action = action;
    pointer.x = e.event_x;
    pointer.y = e.event_y;
    pointer.root_x = e.root_x;
    pointer.root_y = e.root_y;
    pointer.modifiers = modifiersOfState(e.state);
    pointer.buttons = buttonsOfState(e.state);
    pointer.time = e.time;
    return pointer;
}

// A pointer event sent to another window of ours, where the grab window
// would have heard it.
void toGrabWindow(const Window& grab, PointerEvent& pointer)
{
    // Root coordinates are the common ground of the two windows. A pointer at root (500, 300) with
    // the grab window's origin at (480, 250) becomes (20, 50); a pointer left of or above that
    // window gives negative values.
    const Point origin = grab.positionOnRoot();
    pointer.x = pointer.root_x - origin.x;
    pointer.y = pointer.root_y - origin.y;
}

}  // namespace

// Must succeed before key events are handled, as handleEvent reads the xkb state without a null
// test. The steps build on each other: the extension first, then the device number, and then the
// keymap that needs both the device and the context.
bool Display::Impl::setUpKeyboard()
{
    std::uint16_t major = 0, minor = 0;
    std::uint8_t firstError = 0;
    if (!xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &xkb_first_event,
                                     &firstError))
        return false;
    keyboard_device = xkb_x11_get_core_keyboard_device_id(conn);
    xkb_ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The device number is -1 when the server cannot tell it.
    if (keyboard_device < 0 || !xkb_ctx)
        return false;
    // reloadKeymap reports nothing, so its success is read from the two pointers it sets.
    reloadKeymap();
    if (!keymap || !xkb)
        return false;

    const auto device = static_cast<xcb_xkb_device_spec_t>(keyboard_device);
    // The three kinds that handleXkbEvent acts on; the other kinds of the extension are not asked
    // for.
    constexpr std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                       XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                       XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                       XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // Keyboard and state events take their finer choice from this struct, while map events take
    // theirs from the mapParts arguments of the call. Each choice is a pair: which bits to change,
    // and their new values. The same constant in both places switches all the named bits on.
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // These six parts match the six values that handleXkbEvent passes to xkb_state_update_mask.
    // With one left out, a change of that part alone would send no event and the state would fall
    // behind the keyboard.
    constexpr std::uint16_t stateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                         XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                         XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    details.affectState = stateParts;
    details.stateDetails = stateParts;
    xcb_xkb_select_events_aux(conn, device, events, 0, 0, mapParts, mapParts, &details);
    // Auto-repeat then sends presses only, so that a repeat is told by the key
    // being down already.
    constexpr std::uint32_t repeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The flag stands in both the change mask and the value, which sets it and leaves the client's
    // other flags alone.
    std::free(
        xcb_xkb_per_client_flags_reply(conn, xcb_xkb_per_client_flags(conn, device, repeat, repeat, 0, 0, 0), nullptr));
    return true;
}

// Builds the new keymap and state completely before it lets go of the old ones. If either cannot
// be made, the old pair stays in use, so the two members always belong together.
void Display::Impl::reloadKeymap()
{
    xkb_keymap* newKeymap = xkb_x11_keymap_new_from_device(xkb_ctx, conn, keyboard_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!newKeymap)
        return;
    // Starts from the device's present state, so a modifier held or locked during the reload still
    // counts afterwards.
    xkb_state* newState = xkb_x11_state_new_from_device(newKeymap, conn, keyboard_device);
    if (!newState) {
        xkb_keymap_unref(newKeymap);
        return;
    }
    // Both old pointers are null on the first load, from setUpKeyboard.
    if (xkb)
        xkb_state_unref(xkb);
    if (keymap)
        xkb_keymap_unref(keymap);
    keymap = newKeymap;
    xkb = newState;
}

void Display::Impl::handleXkbEvent(xcb_generic_event_t* event)
{
    const auto* head = reinterpret_cast<const XkbEventHead*>(event);
    // Events of other devices are dropped: the keymap and state here describe the core keyboard
    // alone.
    if (head->device_id != keyboard_device)
        return;
    switch (head->xkb_type) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
        // Whatever part of the map changed, the whole keymap is built anew.
        reloadKeymap();
        break;
    case XCB_XKB_STATE_NOTIFY: {
        const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        // The server's masks are what moves this state on. The key cases of handleEvent only read
        // it; feeding presses into it as well would count the modifiers twice.
        xkb_state_update_mask(xkb, state->baseMods, state->latchedMods, state->lockedMods,
                              static_cast<xkb_layout_index_t>(state->baseGroup),
                              static_cast<xkb_layout_index_t>(state->latchedGroup),
                              static_cast<xkb_layout_index_t>(state->lockedGroup));
        break;
    }
    default:
        break;
    }
}

// Without a grab window this is w itself. With one, events of any of our windows go to the grab
// window, and the call also tries again for a grab that is still lacking, so it is more than a
// lookup.
Window* Display::Impl::inputTarget(Window* w)
{
    if (!grab_window)
        return w;
    // A press or move here may be the first moment the server grants what
    // it refused: the button that held another grab is up.
    if (grabMissing())
        takeGrabs();
    // A null w stands for an event whose window was not found; it is not passed to the grab
    // window.
    return w ? grab_window : nullptr;
}

void Display::Impl::readWmState(Window& window)
{
    Window::Impl& wi = window.impl();
    // The window manager's list of states, at most a screenful of atoms.
    constexpr std::uint32_t kMostStates = 64;
    bool vertical = false;
    bool horizontal = false;
    if (auto* reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, wi.id, atom(AtomName::net_wm_state), XCB_ATOM_ATOM, 0, kMostStates),
            nullptr)) {
        // A missing property has type None and format 0. It fails this test and leaves both flags
        // false, so no list means not maximised, and so does a failed reply.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes 4: 12 bytes are 3 states.
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i) {
                vertical = vertical || states[i] == atom(AtomName::net_wm_state_maximized_vert);
                horizontal = horizontal || states[i] == atom(AtomName::net_wm_state_maximized_horz);
            }
        }
        std::free(reply);
    }
    // Maximised means both directions at once; a window stretched only in height does not count.
    // Changes of other states, which arrive through the same property, end here too.
    if (wi.maximized == (vertical && horizontal))
        return;
    wi.maximized = vertical && horizontal;
    // The listener learns of the new state through onResize even though wi.size is unchanged. A
    // real change of size comes on its own, with a configure event.
    if (wi.listener)
        wi.listener->onResize(window, wi.size);
}

// Extensions get their event codes from the server at run time, so they are compared one by one
// before the switch over the fixed core codes. Where a listener is called, the window's state has
// been brought up to date first, since the handler may call back into the window or close it.
void Display::Impl::handleEvent(xcb_generic_event_t* event)
{
    // The top bit marks an event that another client sent with SendEvent. Without it a sent client
    // message, 0xA1, is code 33 like any other.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == 0)
        return;  // an error of a request whose reply nobody waits for
    // Null until a selection is first used. Events the selections do not claim, such as property
    // changes of our visible windows, go on to the cases below.
    if (selections && handleSelectionEvent(*selections, event))
        return;
    if (type == xkb_first_event) {
        handleXkbEvent(event);
        return;
    }
    if (type == XCB_GE_GENERIC) {
        handleInputExtensionEvent(event);
        return;
    }
    if (shm_first_event != 0 && type == shm_first_event + XCB_SHM_COMPLETION) {
        const auto* e = reinterpret_cast<xcb_shm_completion_event_t*>(event);
        // The window may be gone, or no longer have a shared image, when the server's completion
        // arrives; then there is nothing to hand it to.
        if (Window* w = windowOf(e->drawable); w && w->impl().shared)
            w->impl().shared->takeCompletion(e->shmseg);
        return;
    }
    // There is no return here, as configure and unmap events still have their own cases below.
    // Even a configure event that changes no size drops the remembered place.
    if (type == XCB_CONFIGURE_NOTIFY || type == XCB_REPARENT_NOTIFY || type == XCB_MAP_NOTIFY ||
        type == XCB_UNMAP_NOTIFY)
        forgetPointer();
    if (randr_events && type == randr_first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        // Every window hears it; a handler may close windows, so by number.
        std::vector<WindowId> ids;
        for (const auto& entry : windows)
            ids.push_back(entry.first);
        // Each number is looked up again right before its call, so a window closed by an earlier
        // handler is passed over.
        for (WindowId id : ids)
            if (Window* w = windowOf(id); w && w->listener())
                w->listener()->onScreensChanged(*w);
        return;
    }
    switch (type) {
    case XCB_EXPOSE: {
        const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
        if (Window* w = windowOf(e->window))
            w->invalidate({e->x, e->y, e->width, e->height});
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        Window* w = windowOf(e->window);
        // Someone who listens on a parent window hears of its children as well; only a window's
        // own report about itself counts.
        if (!w || e->event != e->window)
            break;
        Window::Impl& wi = w->impl();
        const Size size{e->width, e->height};
        // A mere move ends here, so onResize is not called for it.
        if (size.width == wi.size.width && size.height == wi.size.height)
            break;
        wi.size = size;
        // A cairo xcb surface does not follow its window's size by itself. It is told before the
        // listener, which may draw at once.
        if (wi.surface)
            cairo_xcb_surface_set_size(wi.surface, size.width, size.height);
        if (wi.listener)
            wi.listener->onResize(*w, size);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
        // The property's deletion comes here as well; readWmState then finds no states.
        if (e->atom == atom(AtomName::net_wm_state))
            if (Window* w = windowOf(e->window))
                readWmState(*w);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        Window* w = windowOf(e->window);
        if (!w || e->event != e->window)
            break;
        // Minimised by the window manager although it refuses that.
        if (!w->impl().minimizable && w->impl().mapped_wanted) {
            // mapped_wanted is what tells this case from a window the program hid itself, which
            // stays hidden.
            xcb_map_window(conn, e->window);
            xcb_flush(conn);
        }
        break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto* e = reinterpret_cast<xcb_focus_in_event_t*>(event);
        // Focus moving within a window (to or from a child) and the grab
        // pairs of a pop-up are no change of the window's focus.
        if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB ||
            e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            break;
        // A key held while the focus goes elsewhere is released there; it must
        // not make the next press here look like a repeat.
        keys_down.reset();
        if (Window* w = windowOf(e->event); w && w->listener())
            w->listener()->onFocus(*w, type == XCB_FOCUS_IN);
        break;
    }
    case XCB_SELECTION_NOTIFY: {
        // Answers for the hidden selection window were taken by handleSelectionEvent already; what
        // is left can be the data of a drop.
        const auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (e->selection == atom(AtomName::xdnd_selection))
            handleDropData(*e);
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (handleDropMessage(*e))
            break;
        // The first data word names the protocol. This is only a request: nothing is closed here,
        // and the listener decides.
        if (e->type == atom(AtomName::wm_protocols) && e->format == 32 &&
            e->data.data32[0] == atom(AtomName::wm_delete_window)) {
            if (Window* w = windowOf(e->window); w && w->listener())
                w->listener()->onCloseRequest(*w);
        }
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // xcb gives a release the same layout as its press, so one cast serves both.
        const auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        // When the pointer is on another screen, X reports event_x and event_y as 0, which is no
        // place worth remembering.
        if (e->same_screen)
            notePointer(e->event, e->event_x, e->event_y);
        // Noted before the tests below, so that a button pressed or released over a window shut
        // out by a modal loop is still counted correctly.
        noteButton(e->detail, type == XCB_BUTTON_PRESS);
        Window* const to = windowOf(e->event);
        Window* w = inputTarget(to);
        if (!w || !w->listener() || !inputAllowed(w))
            break;
        const bool press = type == XCB_BUTTON_PRESS;
        if (e->detail >= kWheelUp && e->detail <= kWheelRight) {
            // One notch arrives as a press and a release; counting both would scroll twice.
            if (!press)
                break;
            WheelEvent wheel;
            // Up and right are positive. Detail 5 gives dy = -kWheelNotch and dx = 0.
            wheel.dy = e->detail == kWheelUp ? kWheelNotch : e->detail == kWheelDown ? -kWheelNotch : 0;
            wheel.dx = e->detail == kWheelRight ? kWheelNotch : e->detail == kWheelLeft ? -kWheelNotch : 0;
            wheel.x = e->event_x;
            wheel.y = e->event_y;
            wheel.modifiers = modifiersOfState(e->state);
            wheel.time = e->time;
            w->listener()->onWheel(*w, wheel);
            break;
        }
        PointerEvent pointer = pointerEventOf(*e, press ? PointerAction::down : PointerAction::up);
        // Only a redirected event needs this; otherwise the server's coordinates already belong to
        // w.
        if (w != to)
            toGrabWindow(*w, pointer);
        pointer.button = buttonOfDetail(e->detail);
        // Counted in root coordinates, and by the window that receives the press, so a window
        // moving between two presses does not break or fake a double click.
        if (press)
            pointer.clicks = w->impl().clicks.press(pointer.button, pointer.root_x, pointer.root_y, e->time);
        w->listener()->onPointer(*w, pointer);
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (e->same_screen)
            notePointer(e->event, e->event_x, e->event_y);
        Window* const to = windowOf(e->event);
        Window* w = inputTarget(to);
        if (!w || !w->listener() || !inputAllowed(w))
            break;
        PointerEvent pointer = pointerEventOf(*e, PointerAction::move);
        if (w != to)
            toGrabWindow(*w, pointer);
        w->listener()->onPointer(*w, pointer);
        break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
        // Both notes are made before the grab test below, since a crossing caused by a grab still
        // tells where the pointer is. A leave of some other window than the remembered one changes
        // nothing.
        if (type == XCB_LEAVE_NOTIFY && e->event == pointer_window)
            forgetPointer();
        else if (type == XCB_ENTER_NOTIFY && (e->same_screen_focus & kCrossingSameScreen))
            notePointer(e->event, e->event_x, e->event_y);
        // The crossings a grab makes or ends are no movement of the pointer.
        if (e->mode == XCB_NOTIFY_MODE_GRAB)
            break;
        // Crossings do not go through inputTarget: they stay with their own window even while a
        // pop-up holds the grab.
        Window* w = windowOf(e->event);
        if (!w || !w->listener() || !inputAllowed(w))
            break;
        const PointerEvent pointer =
            pointerEventOf(*e, type == XCB_ENTER_NOTIFY ? PointerAction::enter : PointerAction::leave);
        w->listener()->onPointer(*w, pointer);
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const bool press = type == XCB_KEY_PRESS;
        KeyEvent key;
        key.down = press;
        key.keycode = e->detail;
        // Must be read before the next line changes the bit. Press, press, release gives false,
        // true, false.
        key.repeat = press && keys_down.test(e->detail);
        keys_down.set(e->detail, press);
        key.keysym = xkb_state_key_get_one_sym(xkb, e->detail);
        // A release carries no character, and a press that types nothing gives 0. The library
        // applies Control itself, so Ctrl+C arrives as 3.
        if (press)
            key.character = xkb_state_key_get_utf32(xkb, e->detail);
        // A key typed between presses ends every click series; modifiers,
        // held for Shift- or Ctrl-clicks, do not.
        if (press && !key.repeat && !(key.keysym >= kFirstModifierSym && key.keysym <= kLastModifierSym))
            for (auto& entry : windows)
                entry.second->impl().clicks.reset();
        key.modifiers = modifiersOfState(e->state);
        key.time = e->time;
        // The target is sought only now, so keys_down and the click series keep up even with keys
        // that no window may receive.
        Window* w = inputTarget(windowOf(e->event));
        if (!w || !w->listener() || !inputAllowed(w))
            break;
        w->listener()->onKey(*w, key);
        break;
    }
    default:
        break;
    }
}

}  // namespace platform::window
