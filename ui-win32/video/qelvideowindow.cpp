/*
 * Runs a film window as a dialog on the video thread, with the picture above and a strip of
 * buttons and a volume slider below. Other threads call the request methods, which leave their
 * data under m_lock and post a message; onUserMessage then does the work on the video thread
 * through the view's session. Keys, button commands and volume changes go the other way, through
 * the owner's callbacks to the score window. Sizes the user drags to are corrected to the film's
 * shape after they arrive. Closing hides the window and posts its destruction, which the thread
 * carries out later.
 */
#include "ui-win32/video/qelvideowindow.h"

#include "platform/threads.h"
#include "playback/video/video_engine.h"
#include "ui-win32/video/qelvideoview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_accelerators.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_command_ids.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace win = platform::window;
using namespace video_window;

namespace {

// Private messages of the window, posted to itself.
constexpr std::uint32_t kMsgShowVideoWindow = win::kUserMessage + 64;
constexpr std::uint32_t kMsgLoadFilms = win::kUserMessage + 65;
constexpr std::uint32_t kMsgCloseVideoWindow = 0x0010;

// Sizes further apart than this belong to two drags.
constexpr std::uint32_t kDragPauseMs = 500;

// The two tops are distances up from the lower edge: a button starts 30 above it and is 24 high,
// the slider starts 26 above it and is 20 high, so both leave 6 free. The slider's left edge lies
// 80 from the right border, which with its width of 60 leaves 20.
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 24;
constexpr int kButtonTop = 30;
constexpr int kSliderRight = 80;
constexpr int kSliderTop = 26;
constexpr int kSliderWidth = 60;
constexpr int kSliderHeight = 20;

constexpr int kWindowStateReady = int(video::SessionState::ready);
constexpr int kWindowStatePaused = int(video::SessionState::paused);
constexpr int kWindowStateEnded = int(video::SessionState::ended);

// What the buttons send, with the ids of the same commands from the keys.
constexpr std::array<std::int32_t, 7> kForwardedCommands{kPlay,     kStop,   kHitPoint, kBack1,
                                                         kForward1, kBack10, kForward10};

// Without a tab stop the button is left out of keyboard traversal, as the keys are meant for the
// score.
Control_template button(std::int32_t id, const char16_t* text)
{
    Control_template t;
    t.kind = Control_kind::push_button;
    t.id = id;
    t.text = text;
    t.tab_stop = false;
    return t;
}

Dialog_template videoTemplate()
{
    Dialog_template t;
    t.caption_bar = true;
    t.system_menu = true;
    t.resizable = true;
    // Made at the default size at once; the template only has to be valid.
    t.width = 200;
    t.height = 150;
    t.controls = {
        button(kPlay, u"\u25B6\uFE0E"), button(kStop, u"\u25FC"),  button(kHitPoint, u"\u2795"),
        button(kBack10, u"\u21FA"),     button(kBack1, u"\u21F7"), button(kForward1, u"\u21F8"),
        button(kForward10, u"\u21FB"),
    };
    Control_template slider;
    slider.kind = Control_kind::trackbar;
    slider.id = kVolumeSlider;
    slider.text = u"v";
    slider.tab_stop = false;
    t.controls.push_back(slider);
    return t;
}

bool sameSize(win::Size a, win::Size b)
{
    return a.width == b.width && a.height == b.height;
}

}  // namespace

// ---------------------------------------------------------------- geometry

win::Size video_window::keepAspect(win::Size current, win::Size proposed, int naturalWidth, int naturalHeight,
                                   Sizing_axis& axis)
{
    // An unchanged size is returned before the axis is chosen, so an undecided drag stays
    // undecided until something really moves.
    if (sameSize(current, proposed))
        return proposed;
    // Float, as stored sizes were always worked out.
    const float aspect =
        naturalWidth == 0 || naturalHeight == 0 ? kDefaultAspect : float(naturalWidth) / float(naturalHeight);
    // The side that moved further leads, and keeps leading for later calls with the same axis
    // variable. Height 40 more and width 10 more gives height_drives; equal changes go to the
    // width. Choosing anew at each step could make the window jump between the two.
    if (axis == Sizing_axis::undecided)
        axis = std::abs(proposed.height - current.height) > std::abs(proposed.width - current.width)
                   ? Sizing_axis::height_drives
                   : Sizing_axis::width_drives;
    const float minWidth = float(kMinPictureWidth);
    const float strip = float(kStripHeight);
    int width = 0;
    int height = 0;
    // The aspect holds for the picture alone, so the strip is taken off before the width is worked
    // out. With an aspect of 2 and 300 left above the strip, the width becomes 600.
    if (axis == Sizing_axis::height_drives) {
        width = int(float(proposed.height - kStripHeight) * aspect);
        height = proposed.height;
        // Below the least width the height can no longer lead: it is worked out again from that
        // width, so the shape is kept.
        if (width < kMinPictureWidth) {
            width = kMinPictureWidth;
            height = int(minWidth / aspect + strip);
        }
    } else {
        // The least width is applied first and the height follows from the result. With an aspect
        // of 2, a width of 800 gives 400 plus the strip.
        width = std::max(proposed.width, kMinPictureWidth);
        height = int(float(width) / aspect + strip);
    }
    return {width, height};
}

// Three groups: play, stop and hit point from the left edge, the four step buttons about the
// middle, the slider from the right. Buttons are 48 apart, 36 of width and 12 of gap. In a client
// 640 wide the middle is 320 and the step buttons start at 220, 268, 316 and 364.
std::array<Control_place, 8> video_window::controlPlaces(win::Size client)
{
    const int c = client.width / 2;
    const int y = client.height - kButtonTop;
    const auto at = [&](std::int32_t id, int x) { return Control_place{id, {x, y, kButtonWidth, kButtonHeight}}; };
    return {at(kPlay, 20),
            at(kStop, 68),
            at(kHitPoint, 116),
            at(kBack10, c - 100),
            at(kBack1, c - 52),
            at(kForward1, c - 4),
            at(kForward10, c + 44),
            Control_place{kVolumeSlider,
                          {client.width - kSliderRight, client.height - kSliderTop, kSliderWidth, kSliderHeight}}};
}

// Rounds to the nearest step instead of cutting off, so a position turned into a volume by
// sliderVolume and back does not slip down by one. The volume is not clamped here.
std::int32_t video_window::sliderPosition(float volume)
{
    return std::int32_t(std::lround(double(volume) * kSliderRange));
}

float video_window::sliderVolume(std::int32_t position)
{
    return float(position) / float(kSliderRange);
}

// Puts the key into two message values: keysym in bits 0 to 31, the low eight modifier bits in 32
// to 39, down in bit 40 and repeat in bit 41; the character travels alone in the second. Keysym
// 0x61 pressed without modifiers gives 0x10000000061. This needs a 64-bit intptr_t, and
// unpackVideoKey must keep the same layout.
std::pair<std::intptr_t, std::intptr_t> packVideoKey(const win::KeyEvent& event)
{
    const std::uint64_t flags = (event.down ? 1u : 0u) | (event.repeat ? 2u : 0u);
    const std::uint64_t first =
        std::uint64_t(event.keysym) | (std::uint64_t(event.modifiers & 0xFF) << 32) | (flags << 40);
    return {std::intptr_t(first), std::intptr_t(event.character)};
}

win::KeyEvent unpackVideoKey(std::intptr_t first, std::intptr_t second)
{
    const std::uint64_t bits = std::uint64_t(first);
    win::KeyEvent event;
    event.keysym = std::uint32_t(bits & 0xFFFFFFFFu);
    event.modifiers = win::Modifiers((bits >> 32) & 0xFF);
    event.down = ((bits >> 40) & 1u) != 0;
    event.repeat = ((bits >> 40) & 2u) != 0;
    event.character = char32_t(second);
    return event;
}

// ---------------------------------------------------------------- the window

QelVideoWindow::QelVideoWindow(Video_document_info info, Owner owner)
    : Dialog(videoTemplate()), m_owner(std::move(owner)), m_info(std::move(info))
{}

// The child view goes here, before the Dialog base is torn down. After destroyOnThread this finds
// an already emptied view and does no more.
QelVideoWindow::~QelVideoWindow()
{
    if (m_view)
        m_view->destroy();
}

bool QelVideoWindow::createOn(win::Display& display)
{
    // onInitDialog returns false whether or not it made the view, so its failure shows only here,
    // as a missing view.
    bool made = Dialog::create(display, nullptr, false) && window() != nullptr && m_view && m_view->window();
    if (made) {
        updateSizeHints();
        window()->resize(kDefaultClient.width, kDefaultClient.height);
        // Recorded so that onResize knows the default size as one the window asked for and does
        // not treat it as a drag.
        m_client = kDefaultClient;
        placeControls(kDefaultClient);
    } else {
        destroyOnThread();
    }
    {
        // Port, id and result are set under one lock, so a thread that sees the window as created
        // can post to it at once.
        std::lock_guard hold(m_lock);
        if (made) {
            m_port = display.messagePort();
            m_window_id = window()->id();
        }
        // 0 means not decided yet, 1 made and 2 failed; waitCreated waits for anything but 0.
        m_created = made ? 1 : 2;
    }
    m_window_valid = made;
    m_created_signal.notify_all();
    return made;
}

// Dropping the port first turns later requests from other threads into no-ops. The view follows
// with its session, and the frame that contains it goes last. Also used to clear up after a
// creation that failed halfway.
void QelVideoWindow::destroyOnThread()
{
    m_window_valid = false;
    m_window_visible = false;
    {
        std::lock_guard hold(m_lock);
        m_port.reset();
    }
    if (m_view)
        m_view->destroy();
    destroyWindow();
}

void QelVideoWindow::updateSizeHints()
{
    if (window() == nullptr)
        return;
    video::VideoSession* session = m_view ? m_view->session() : nullptr;
    int width = session ? session->naturalWidth() : 0;
    int height = session ? session->naturalHeight() : 0;
    // Until a film reports its size the hints use 4 to 3.
    if (width <= 0 || height <= 0) {
        width = 4;
        height = 3;
    }
    Sizing_axis axis = Sizing_axis::width_drives;
    // Asks for the smallest allowed size: the least width leads and the height is derived from it.
    // For 4 to 3 that is three quarters of the width plus the strip.
    const win::Size least = keepAspect({0, 0}, {kMinPictureWidth, 0}, width, height, axis);
    // The strip is given as a base size, so the ratio is applied to the picture and not to the
    // whole window.
    window()->setAspectHints(least, width, height, {0, kStripHeight});
}

bool QelVideoWindow::onInitDialog()
{
    // Runs when a film turns ready: its true size is known only then, and a seek asked for earlier
    // can now be carried out.
    m_view = std::make_unique<QelVideoView>([this] {
        updateSizeHints();
        seekToEditPosition();
    });
    const win::Size size = window()->size();
    // Held to at least 1 by 1, even if the frame is still smaller than the strip.
    const win::Rect frame{0, 0, std::max(size.width, 1), std::max(size.height - kStripHeight, 1)};
    if (!m_view->create(*window(), frame, [this](const win::KeyEvent& event) { takeKey(event); })) {
        m_view.reset();
        return false;
    }
    if (auto* slider = controlAs<Trackbar_control>(kVolumeSlider)) {
        slider->setRange(0, kSliderRange);
        slider->setPosition(sliderPosition(m_info.volume));
    }
    // No control takes the focus: keys go on to the score.
    return false;
}

// The condition is tested before waiting too, so a result that came before the call is not missed.
// A timeout and a failed creation both give false. Not for the video thread, which would be
// waiting for its own work.
bool QelVideoWindow::waitCreated(std::uint32_t timeoutMs)
{
    std::unique_lock hold(m_lock);
    m_created_signal.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_created != 0; });
    return m_created == 1;
}

// Port and id are copied together under the lock and the post is made outside it. Before creation
// and after destruction there is no port and the message is dropped.
void QelVideoWindow::postToSelf(std::uint32_t message)
{
    std::shared_ptr<win::MessagePort> port;
    win::WindowId id = 0;
    {
        std::lock_guard hold(m_lock);
        port = m_port;
        id = m_window_id;
    }
    if (port)
        port->post(id, {message, 0, 0});
}

void QelVideoWindow::requestShow(const QelWindowPlacement* placement)
{
    {
        std::lock_guard hold(m_lock);
        // A null placement cancels one still waiting. If several requests arrive before the thread
        // gets to them, the last one counts.
        m_has_placement = placement != nullptr;
        if (placement != nullptr)
            m_placement = *placement;
    }
    postToSelf(kMsgShowVideoWindow);
}

void QelVideoWindow::requestLoad()
{
    postToSelf(kMsgLoadFilms);
}

void QelVideoWindow::requestFollow()
{
    postToSelf(kMsgPlayPosition);
}

void QelVideoWindow::requestSeek(bool playing, double playTime)
{
    {
        // The values stay in the members and do not travel with the message, so a late message
        // seeks to the newest position. They also serve the seeks made on showing, on resizing and
        // when a film turns ready.
        std::lock_guard hold(m_lock);
        m_owner_playing = playing;
        m_owner_play_time = playTime;
    }
    postToSelf(kMsgVideoForward);
}

void QelVideoWindow::requestClose()
{
    postToSelf(kMsgCloseVideoWindow);
}

void QelVideoWindow::showNow()
{
    win::Window* frame = window();
    if (frame == nullptr)
        return;
    QelWindowPlacement placement;
    bool has = false;
    {
        std::lock_guard hold(m_lock);
        has = m_has_placement;
        placement = m_placement;
        // A placement is used once; a later show without one leaves the window where the user put
        // it.
        m_has_placement = false;
    }
    // An empty or inverted rectangle is ignored and the window keeps its place. Left 100 and right
    // 740 give a width of 640.
    if (has && placement.right > placement.left && placement.bottom > placement.top) {
        frame->moveTo(placement.left, placement.top);
        frame->resize(placement.right - placement.left, placement.bottom - placement.top);
    }
    frame->show();
    frame->raise();
    frame->focus();
    m_window_visible = true;
    seekToEditPosition();
}

void QelVideoWindow::seekToEditPosition()
{
    video::VideoSession* session = m_view ? m_view->session() : nullptr;
    if (session == nullptr)
        return;
    bool playing = false;
    double playTime = 0.0;
    {
        // Copied out so that the lock is not held while the session seeks, which would block the
        // threads making requests.
        std::lock_guard hold(m_lock);
        playing = m_owner_playing;
        playTime = m_owner_play_time;
    }
    seekVideoToPlayPosition(m_info, playing, playTime, *session);
}

// True marks a message as handled, even when there is no session to act on it. The session is
// fetched anew for each message, since the view may have none.
bool QelVideoWindow::onUserMessage(const win::Message& message, std::intptr_t& result)
{
    result = 0;
    video::VideoSession* session = m_view ? m_view->session() : nullptr;
    switch (message.number) {
    case kMsgShowVideoWindow:
        showNow();
        return true;
    case kMsgLoadFilms:
        if (session != nullptr)
            loadVideos(m_info, *session);
        return true;
    case kMsgPlayPosition:
        if (session != nullptr)
            syncVideoToPlayback(m_info, *session);
        return true;
    case kMsgVideoForward:
        seekToEditPosition();
        return true;
    case kMsgCloseVideoWindow:
        closeWindow();
        return true;
    default:
        return false;
    }
}

// Lays out the picture and the strip for a size already settled; it does not resize the frame, so
// it cannot set off another correction.
void QelVideoWindow::placeControls(win::Size client)
{
    if (client.width <= 0 || client.height <= 0)
        return;
    if (m_view && m_view->window()) {
        m_view->window()->moveTo(0, 0);
        m_view->window()->resize(client.width, std::max(client.height - kStripHeight, 1));
        m_view->window()->invalidateAll();
    }
    for (const Control_place& place : controlPlaces(client))
        if (Dialog_control* c = control(place.id))
            c->setFrame(place.frame);
    invalidate();
}

void QelVideoWindow::userResize(win::Size proposed)
{
    win::Window* frame = window();
    if (frame == nullptr)
        return;
    video::VideoSession* session = m_view ? m_view->session() : nullptr;
    const int naturalWidth = session ? session->naturalWidth() : 0;
    const int naturalHeight = session ? session->naturalHeight() : 0;
    // X shows no press on the frame: a pause between sizes starts a new drag.
    const std::uint32_t now = platform::millisecondClock();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x64 it is 356
    // ms, still the same drag.
    if (now - m_last_resize_ms > kDragPauseMs)
        m_axis = Sizing_axis::undecided;
    m_last_resize_ms = now;
    const win::Size corrected = keepAspect(m_client, proposed, naturalWidth, naturalHeight, m_axis);
    frame->resize(corrected.width, corrected.height);
    // The corrected size is recorded so that its own resize event matches in onResize. Otherwise
    // each correction would be taken for a new drag and corrected again.
    m_client = corrected;
    placeControls(corrected);
}

void QelVideoWindow::onResize(win::Window& window, win::Size size)
{
    Dialog::onResize(window, size);
    if (&window != this->window() || size.width <= 0 || size.height <= 0)
        return;
    // X has no sizing message: a size the user dragged to is corrected
    // once it arrives; the size asked for last is taken as it is.
    if (!sameSize(size, m_client)) {
        userResize(size);
        return;
    }
    placeControls(size);
    video::VideoSession* session = m_view ? m_view->session() : nullptr;
    const int state = session ? session->getState() : 0;
    // With a film loaded but not running, the seek is posted to follow the resize; in other
    // states, playing among them, none is made.
    if (state == kWindowStateReady || state == kWindowStatePaused || state == kWindowStateEnded)
        postToSelf(kMsgVideoForward);
}

void QelVideoWindow::onPointer(win::Window& window, const win::PointerEvent& event)
{
    // A press starts a new drag.
    if (event.action == win::PointerAction::down)
        m_axis = Sizing_axis::undecided;
    Dialog::onPointer(window, event);
}

void QelVideoWindow::onPaint(win::Window& window, win::PaintContext& paint)
{
    Dialog::onPaint(window, paint);
}

void QelVideoWindow::onKey(win::Window&, const win::KeyEvent& event)
{
    takeKey(event);
}

// Keys from the frame and from the picture both end up here. Accelerators are matched on the press
// alone, so a release is passed on to the score even if its press was held back.
void QelVideoWindow::takeKey(const win::KeyEvent& event)
{
    // The window's accelerators turn into commands this window does not
    // handle: such keys do nothing here, but the key that opened the window
    // closes it, as it does from the score.
    if (const std::int32_t command =
            event.down ? matchAccelerator(acceleratorTable(kAcceleratorsWindow), event) : std::int32_t(0);
        command != 0) {
        // Repeats are left out, or holding the key that opened the window would close it again.
        if (command == kCommandToggleVideo && !event.repeat)
            closeWindow();
        return;
    }
    if (!m_owner.post)
        return;
    const auto packed = packVideoKey(event);
    m_owner.post(kMsgVideoKey, std::uint64_t(packed.first), packed.second);
}

void QelVideoWindow::onCommand(std::int32_t id, std::int32_t code)
{
    // Only the listed button commands go to the score window; other control ids stop here.
    if (std::find(kForwardedCommands.begin(), kForwardedCommands.end(), id) == kForwardedCommands.end())
        return;
    if (m_owner.post)
        m_owner.post(kMsgCommand, std::uint64_t(commandParam(id, std::uint16_t(code))), 0);
    // A click may move the focus to the control, so it is given back to the frame, where keys are
    // passed on.
    if (window() != nullptr)
        window()->focus();
}

std::intptr_t QelVideoWindow::onNotify(std::int32_t id, std::int32_t code)
{
    if (id != kVolumeSlider || code != kTrackbarMoved)
        return 0;
    const auto* slider = controlAs<Trackbar_control>(kVolumeSlider);
    if (slider == nullptr)
        return 0;
    // The session gets the volume as a fraction at once, so the change is heard without waiting
    // for the score window. The owner gets the slider's whole-number position instead.
    const float volume = sliderVolume(slider->position());
    if (video::VideoSession* session = m_view ? m_view->session() : nullptr)
        session->setVolume(volume);
    // The document is the score window's: it stores the volume.
    if (m_owner.post)
        m_owner.post(kMsgVideoVolume, std::uint64_t(slider->position()), 0);
    if (window() != nullptr)
        window()->focus();
    return 0;
}

void QelVideoWindow::onCloseRequest(win::Window&)
{
    closeWindow();
}

void QelVideoWindow::closeWindow()
{
    win::Window* frame = window();
    if (frame == nullptr)
        return;
    // Read while the window is still shown and in place. The rectangle is stored as edges, the
    // form in which showNow takes it back.
    if (m_owner.savePlacement) {
        const win::Point at = frame->positionOnRoot();
        const win::Size size = frame->size();
        QelWindowPlacement placement;
        placement.showCommand = 1;
        placement.left = at.x;
        placement.top = at.y;
        placement.right = at.x + size.width;
        placement.bottom = at.y + size.height;
        m_owner.savePlacement(placement);
    }
    if (m_owner.postToAll) {
        m_owner.postToAll(kMsgBringDocumentToFront, std::uint64_t(m_info.document_id), 0);
        // The address tells the receivers which window has closed.
        m_owner.postToAll(kMsgVideoWindowClosed, std::uint64_t(m_info.document_id),
                          std::int64_t(reinterpret_cast<std::intptr_t>(this)));
    }
    // Only hidden here: destroying it now would pull the object from under its own running method.
    // A second destroy message from a repeated close finds no such window in the listener's list
    // and has no effect.
    frame->hide();
    m_window_visible = false;
    // The thread destroys it (WM_USER+34) once this message is done.
    frame->display().messagePort()->post(0, {kMsgDestroyVideoWindow, 0, reinterpret_cast<std::intptr_t>(this)});
}
