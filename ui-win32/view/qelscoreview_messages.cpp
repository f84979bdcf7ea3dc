// The score view's message handling: each window event runs under the
// handled flag, keys go through the window's key map to actions, the wheel scrolls
// and zooms, the bars scroll, the pointer and its leaving update the editing
// state, private messages and timers.
#include "ui-win32/view/qelscoreview.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-interface/ui_zoom_steps.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/qeltextedit.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/view/qelscoreview_input.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_keys.h"
#include "ui/geometry/ui_cursor_object.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <cstdlib>

namespace win = platform::window;

namespace {

// Share of the view that one wheel notch scrolls. A delta of 120 gives 0.2, a half notch of 60
// gives 0.1 and 240 gives 0.4.
constexpr float kWheelShare = 0.2f;

// The range from '-' to '9' is contiguous in Unicode and takes in '.', '/' and the digits; '+' and
// '*' lie below it and are tested singly. The comma, just before '-', is not included.
bool isKeypadCharacter(char32_t c)
{
    return c == win::kCharReturn || c == U'*' || c == U'+' || (c >= U'-' && c <= U'9');
}

// The editing state wants the system's pointer, not the score's own feedback.
bool showsSystemPointer(const UI_state& state, bool focused)
{
    static constexpr std::uint32_t kSystemPointerModes[] = {
        kModeGesture, kModeHandwriting,   kModeSelect, kModeLaunch,   kModePartsControl,
        kModeRecord,  kModeRecordEngaged, kModeStep,   kModeTempoDub, kModeVelocityDub};
    for (const std::uint32_t mode : kSystemPointerModes)
        if (state.modes().mode() == mode)
            return true;
    if (state.modes().isPlaying())
        return true;
    // Outside the listed modes and playback, the system pointer is still used while text is edited
    // in place, while the view lacks the focus and while the pointer is off the score.
    return state.entry().inplaceActive() || !focused || !state.pointer().cursorOverScore();
}

}  // namespace

// Gives each step its own handled flag and puts the caller's value back afterwards, so a nested
// step cannot disturb the one around it. A return inside a handler leaves only the lambda, so the
// restoring line still runs. The handler's own result can be read only until it ends.
template <typename Handler>
void QelScoreView::dispatchMessage(Handler&& handler)
{
    const bool outer = m_msg_handled;
    m_msg_handled = true;
    handler();
    m_msg_handled = outer;
}

// ---- window events

void QelScoreView::onResize(win::Window&, win::Size size)
{
    dispatchMessage([&] { resizeClient(size.width, size.height); });
}

void QelScoreView::onFocus(win::Window&, bool focused)
{
    dispatchMessage([&] {
        if (m_ui_state != nullptr)
            m_ui_state->pointer().setHasFocus(focused);
    });
}

// A press on a scroll bar starts a drag that takes over the following moves until the left button
// is released. Other events go to the pointer tools, and a right release leads to the context
// menu.
void QelScoreView::onPointer(win::Window& window, const win::PointerEvent& event)
{
    dispatchMessage([&] {
        const QelViewHit hit = hitTestBars(event.x, event.y);
        const bool onBars = hit != QelViewHit::client;
        const win::Point point{event.x, event.y};
        m_modifiers = event.modifiers;
        TPointer_event pointer;
        // An event that reports no clicks still counts as one, so the tools receive a click count
        // of at least 1.
        pointer.click_count = std::max(event.clicks, 1);
        switch (event.action) {
        case win::PointerAction::down:
            if (event.button == win::Button::left && onBars) {
                // The bar is remembered at the press because the release may happen anywhere, by
                // which time the hit test would no longer tell which bar was dragged.
                m_in_nonclient_drag = true;
                m_nonclient_horizontal = hit == QelViewHit::horizontalBar;
                if (m_scroll.pressAt(event.x, event.y))
                    setScrollOffset(m_scroll.offsetX(), m_scroll.offsetY(), true);
                updateContinuousHeader();
                return;
            }
            m_menu_opened_on_press = false;
            if (event.button == win::Button::left) {
                m_pointer.onPointerDown(point, pointer);
            } else if (event.button == win::Button::right && document() != nullptr && m_ui_state != nullptr) {
                // The right press puts modifiers and pointer position into the state first,
                // because the selection that follows works from the state. Selecting already on
                // the press lets the menu opened on release describe the object clicked.
                readModifierKeys(event.modifiers);
                const QelScorePoint at = clientToScore(static_cast<float>(event.x), static_cast<float>(event.y));
                m_ui_state->pointer().setPointerX(at.x);
                m_ui_state->pointer().setPointerY(at.y);
                if (m_ui_state->modes().isSelectMode()) {
                    // A double right click is treated as a single one.
                    pointer.click_count = 1;
                    pointer.right_button = true;
                    m_pointer.selectAtPointer(pointer);
                }
            }
            return;
        case win::PointerAction::up:
            // The end of a bar drag is tested before the tools see the release, so they get no
            // release for a press they were not given.
            if (m_in_nonclient_drag && event.button == win::Button::left) {
                m_scroll.release();
                m_in_nonclient_drag = false;
                updateVisibleRect();
                // The end of a horizontal scroll moves the toolbar's position too.
                if (m_nonclient_horizontal)
                    m_window.updateToolbarFromState();
                return;
            }
            if (event.button == win::Button::left) {
                if (m_ui_state != nullptr) {
                    m_ui_state->pointer().setTouchInput(false);
                    m_ui_state->pointer().setPenInput(false);
                }
                m_pointer.onPointerUp(point, pointer);
            } else if (event.button == win::Button::right) {
                // A right release ends whatever pointer action is still running before a menu can
                // open over it.
                if (m_pointer.pointerMode() != kPointerModeIdle)
                    m_pointer.releasePointerMode();
                // The context-menu message follows the release, unless the
                // press opened the menu already.
                if (!m_menu_opened_on_press)
                    onContextMenu(win::Point{event.root_x, event.root_y});
                m_menu_opened_on_press = false;
            }
            return;
        case win::PointerAction::move:
            // While a bar is dragged, moves go to it even when the pointer has strayed off the
            // bar, and the view is touched only when the offset changed.
            if (m_in_nonclient_drag) {
                if (m_scroll.dragTo(event.x, event.y)) {
                    setScrollOffset(m_scroll.offsetX(), m_scroll.offsetY(), true);
                    updateContinuousHeader();
                }
                return;
            }
            // The arrow is shown over the bars only while no pointer action is running; one begun
            // in the score goes on across them.
            if (onBars && m_pointer.pointerMode() == kPointerModeIdle) {
                window.setCursor(win::Cursor::arrow);
                invalidateCursor();
                return;
            }
            m_pointer.onPointerMove(point, pointer);
            setPointerCursor(1);
            m_msg_handled = false;
            return;
        case win::PointerAction::leave:
            pointerLeft();
            return;
        case win::PointerAction::enter:
            return;
        }
    });
}

bool QelScoreView::wantsSystemPointer() const
{
    return m_ui_state == nullptr || showsSystemPointer(*m_ui_state, m_ui_state->pointer().hasFocus());
}

// Position -1 and the cleared info flag mark the pointer as being nowhere. Until the next pointer
// update finds something, the menu's editing and measure sections stay out.
void QelScoreView::pointerLeft()
{
    m_track_leave = true;
    invalidateCursor();
    if (m_ui_state != nullptr) {
        m_ui_state->pointer().setPointerX(-1.0f);
        m_ui_state->pointer().setPointerY(-1.0f);
        m_ui_state->pointer().setInfoFound(false);
    }
}

// One event may scroll both ways. The document is checked here for the horizontal part because
// scrollHorizontallyByWheel has no check of its own, and the pointer is updated since the score
// has moved beneath it.
void QelScoreView::onWheel(win::Window&, const win::WheelEvent& event)
{
    dispatchMessage([&] {
        if (event.dy != 0)
            m_input.onMouseWheel(event.dy, event.modifiers, win::Point{event.x, event.y});
        if (event.dx != 0 && document() != nullptr) {
            m_input.scrollHorizontallyByWheel(event.dx);
            updatePointer(nullptr);
        }
    });
}

// Control zooms, Shift scrolls sideways and neither scrolls vertically. With both held nothing
// moves, though the pointer is still updated at the end.
void QelViewInput::onMouseWheel(std::int32_t delta, std::uint32_t modifiers, win::Point client)
{
    m_view.m_msg_handled = true;
    Score_layout* layout = m_view.currentLayout();
    if (m_view.document() == nullptr || layout == nullptr)
        return;
    const bool control = (modifiers & win::kControl) != 0;
    const bool shift = (modifiers & win::kShift) != 0;
    if (control && shift) {
        // Neither zoom nor scroll.
    } else if (control) {
        // zoomAtPoint is given a root point, so the host's origin is added to the client point.
        // The zoom is one step an event whatever the size of the delta: 240 counts the same as
        // 120.
        const win::Point origin = m_view.m_host ? m_view.m_host->positionOnRoot() : win::Point{};
        m_view.zoomAtPoint(delta > 0 ? 1 : -1, win::Point{origin.x + client.x, origin.y + client.y});
    } else if (shift) {
        scrollHorizontallyByWheel(delta);
    } else {
        // The delta becomes a float before the division; a half notch would come out as 0 in whole
        // numbers.
        const float c = static_cast<float>(std::abs(delta)) / win::kWheelNotch * kWheelShare;
        // The view moves by bringing a point from inside it to its edge. A delta of 120 takes the
        // point at vertical fraction 0.2 to 0, and -120 takes the one at 0.8 to 1. The horizontal
        // fraction stays 0 on both sides, so only the vertical position changes.
        if (delta > 0) {
            const QelScorePoint p = m_view.scoreAtFractions(0.0f, c);
            m_view.scrollPointTo(0.0f, 0.0f, p.x, p.y, false);
        } else {
            const QelScorePoint p = m_view.scoreAtFractions(0.0f, 1.0f - c);
            m_view.scrollPointTo(0.0f, 1.0f, p.x, p.y, false);
        }
    }
    m_view.updatePointer(nullptr);
    m_view.m_msg_handled = true;
}

// Same method across the width: -120 takes the point at fraction 0.2 to 0, and 120 takes the one
// at 0.8 to 1. The vertical fraction is 1 throughout, so the height is kept. The caller must have
// made sure there is a document.
void QelViewInput::scrollHorizontallyByWheel(std::int32_t delta)
{
    const float f = static_cast<float>(std::abs(delta)) / win::kWheelNotch * kWheelShare;
    if (delta < 0) {
        const QelScorePoint p = m_view.scoreAtFractions(f, 1.0f);
        m_view.scrollPointTo(0.0f, 1.0f, p.x, p.y, false);
    } else {
        const QelScorePoint p = m_view.scoreAtFractions(1.0f - f, 1.0f);
        m_view.scrollPointTo(1.0f, 1.0f, p.x, p.y, false);
    }
}

// ---- keys

void QelScoreView::readModifierKeys(std::uint32_t modifiers)
{
    // Has to run before a key or character is handled, because the maps are given this state and
    // not the raw modifiers alone.
    if (m_ui_state == nullptr)
        return;
    UI_state& s = *m_ui_state;
    UI_key_input& keys = s.keys();
    // Taken before setModifiers overwrites it; the comparison below needs the old value.
    const bool shiftBefore = keys.shift();
    keys.setModifiers((modifiers & win::kShift) != 0, (modifiers & win::kControl) != 0, (modifiers & win::kAlt) != 0,
                      (modifiers & win::kCapsLock) != 0);
    // Shift changes what the entry cursor shows.
    if (keys.shift() != shiftBefore) {
        UI_change_set cursor;
        cursor.add(UI_change::cursor);
        // The change itself is empty; the call is made for its change set, which names the cursor.
        performStateChange([](UI_state&) {}, cursor);
    }
    if (document() != nullptr && cursorObjectStale(s))
        updatePointer(nullptr);
    if (m_panels != nullptr)
        m_panels->setModifierKeys(keys.shift(), keys.control(), keys.alt());
}

void QelScoreView::readHeldModifierKeys()
{
    // For callers with no event at hand: the modifiers are asked of the display as they are at
    // this moment.
    if (m_host != nullptr)
        readModifierKeys(m_host->display().modifiersNow());
}

// Common end of the press, release and character paths. The action is recorded before it runs, so
// lastKeyAction names it even if the window does nothing with it. Systems are created only when
// performAction returns true, while the pointer is updated either way.
void QelViewInput::performKeyAction(std::int32_t action)
{
    m_last_key_action = action;
    logMessage(kLogUI, u"Score view action %d", action);
    if (m_view.m_window.performAction(action, true))
        m_view.createSystems();
    m_view.updatePointer(nullptr);
}

// An unknown key ends here with the flag as it was. A known key that does not act on its press is
// marked unhandled, and the rest are looked up in the key map.
void QelViewInput::onKeyDown(const Window_key_event& event)
{
    const View_key key = viewKeyOf(event.keysym);
    if (!key.known)
        return;
    // Noted before the test below, so the flag is set even for a keypad key that does not act on
    // its press. onChar uses it to drop the character that follows.
    if (key.types_keypad_character)
        m_numpad_key_down = true;
    if (!key.acts_on_press) {
        m_view.m_msg_handled = false;
        return;
    }
    m_view.m_msg_handled = true;
    if (m_view.m_ui_state == nullptr)
        return;
    const std::int32_t action = keyMapAction(*m_view.m_ui_state, event);
    if (action != ENUM_UI_COMMAND_NONE)
        performKeyAction(action);
}

void QelViewInput::onKeyUp(const Window_key_event& event)
{
    m_view.m_msg_handled = true;
    if (m_view.m_ui_state == nullptr)
        return;
    // The keypad's keys release as they pressed: Enter there is a key of
    // its own ("Insert done" on its release).
    const std::int32_t action = keyMapAction(*m_view.m_ui_state, event);
    if (action != ENUM_UI_COMMAND_NONE)
        performKeyAction(action);
}

void QelViewInput::onChar(char32_t character, bool repeat)
{
    m_view.m_msg_handled = true;
    if (repeat)
        return;
    // A keypad key is dealt with as a key, so its character must not act a second time. Pressing
    // keypad 5 sets the flag; the '5' that follows clears it and stops here. A later '5' from the
    // main row finds the flag clear and goes on.
    if (m_numpad_key_down && isKeypadCharacter(character)) {
        m_numpad_key_down = false;
        return;
    }
    // The maps take one UTF-16 unit. Characters from 0x10000 up would need two, so they are
    // dropped and the cast below loses nothing.
    if (m_view.m_ui_state == nullptr || character >= 0x10000)
        return;
    const auto c = static_cast<char16_t>(character);
    // typeXpCharacter gets the character first; the character map is asked only about what it
    // declines.
    if (m_view.typeXpCharacter(c)) {
        m_view.updatePointer(nullptr);
        return;
    }
    const std::int32_t action = characterMapAction(*m_view.m_ui_state, c);
    if (action != ENUM_UI_COMMAND_NONE)
        performKeyAction(action);
}

void QelScoreView::onKey(win::Window&, const win::KeyEvent& event)
{
    takeKey(windowKeyEvent(event));
}

// Entry for a character that comes without a key event, so it counts as no repeat. It passes over
// the accelerators and the key map but obeys the same exclusions as the character step in takeKey.
void QelScoreView::takeCharacter(char32_t character, win::Modifiers modifiers)
{
    if (character == 0 || character == win::kCharDelete)
        return;
    dispatchMessage([&] {
        readModifierKeys(modifiers);
        m_input.onChar(character, false);
    });
}

bool QelScoreView::takeKey(const win::KeyEvent& event)
{
    return takeKey(windowKeyEvent(event));
}

// Accelerators come first, and one that matches ends the matter: neither the key nor its character
// reaches the view. False means only that no accelerator took the event, since it is also returned
// when the view performed an action for the key.
bool QelScoreView::takeKey(const Window_key_event& event)
{
    if (m_window.commands().takeAccelerator(event))
        return true;
    dispatchMessage([&] {
        readModifierKeys(event.modifiers);
        if (event.down)
            m_input.onKeyDown(event);
        else
            m_input.onKeyUp(event);
    });
    // The character of the press follows as a step of its own, handled or
    // not, as the keyboard's translation makes it.
    if (event.down && event.character != 0 && event.character != win::kCharDelete)
        dispatchMessage([&] { m_input.onChar(event.character, event.repeat); });
    return false;
}

// ---- bars, timers, private messages

QelViewHit QelScoreView::hitTestBars(int x, int y) const
{
    // The corner square between the bars counts as the horizontal bar.
    if (y >= m_scroll.clientHeight() - kScrollBarSize)
        return QelViewHit::horizontalBar;
    if (x >= m_scroll.clientWidth() - kScrollBarSize)
        return QelViewHit::verticalBar;
    return QelViewHit::client;
}

void QelScoreView::onTimer(win::Window& window, std::uint32_t timerId)
{
    dispatchMessage([&] {
        if (timerId != kStrokeTimerId)
            return;  // other timers are swallowed
        // The timer is stopped before the ink is processed, so one pause ends one batch of
        // strokes.
        window.killTimer(kStrokeTimerId);
        m_pointer.strokeTimerEnded();
        // The pause after the last stroke: the strokes go to the recogniser
        // and off the screen.
        if (m_ui_state != nullptr) {
            // The ink has to be handed over before it is cleared below. Without a layout the
            // hand-over is skipped, but the ink is cleared all the same.
            if (Score_layout* layout = currentLayout())
                m_window.input().applyHandwritingResult(m_ui_state->pointer().ink(), *layout);
            m_ui_state->pointer().clearInkStroke();
            m_ui_state->pointer().clearInk();
        }
        invalidateAll();
    });
}

void QelScoreView::onMessage(win::Window& window, const win::Message& message)
{
    dispatchMessage([&] {
        switch (message.number) {
        case kMsgCommitEdit:
            // The message carries the character that ended the edit; Tab and Space pass true to
            // commitEdit, anything else false.
            m_edit_box->commitEdit(message.first == win::kCharTab || message.first == win::kCharSpace);
            invalidateAll();
            setPointerCursor(1);
            return;
        case kMsgCancelEdit:
            m_edit_box->cancelEdit();
            setPointerCursor(1);
            return;
        case kMsgFinishPasteup:
            // Cleared first because the posted message has now arrived; it is set again only if
            // another one is posted below.
            m_finish_posted = false;
            // What an input changed is painted first: the step goes round the
            // loop once more, so that the paint reaches the screen before it.
            if (!m_pending_damage.empty() && !m_finish_deferred && m_host &&
                m_host->display().messagePort()->post(m_host->id(), {kMsgFinishPasteup, 0, 0})) {
                // Allows a single postponement. When the message returns, this flag sends it on to
                // finishPasteup even if damage is still pending, so the step cannot be put off
                // forever. If posting fails, the step also runs at once.
                m_finish_deferred = true;
                m_finish_posted = true;
                return;
            }
            // Reset so that the next finish may again wait once for its paint.
            m_finish_deferred = false;
            finishPasteup();
            return;
        case kMsgSignShown:
            m_picture.setSignPosted(false);
            signShownSystems();
            return;
        case kMsgResolutionChanged:
            if (QelAppPublic* app = QelAppCtl::instance())
                m_dpi_scale = app->dpiScaleForWindow(static_cast<Window_handle>(window.id()));
            // Written as a negation so that a NaN is caught along with zero and negative scales.
            // When there is no application object the former scale is kept, provided it is
            // positive.
            if (!(m_dpi_scale > 0))
                m_dpi_scale = 1.0f;
            invalidateAll();
            return;
        default:
            m_msg_handled = false;
            return;
        }
    });
}

void QelScoreView::onScreensChanged(win::Window& window)
{
    // Handled by a direct call, not a post, so the new scale is in place when this returns.
    onMessage(window, win::Message{kMsgResolutionChanged, 0, 0});
}
