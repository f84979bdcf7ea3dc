/*
 * Holds the shared behaviour of dialog controls, the drawing and input of the simpler ones, and
 * the factory that turns a template entry into a control. Input goes one way: a pointer or key
 * event changes the control's own state, the control asks its dialog for a redraw, and then a
 * command or notification tells the dialog. The check state and trackbar position setters stay
 * silent, while click() and userMove() are the paths that report. Radio buttons keep no list of
 * their group but find it through the order of the dialog's controls().
 */
#include "ui-win32/dialogs/dialog_controls.h"

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/property_list_ctrl.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr int kCheckBoxSize = 13;
constexpr std::uint32_t kKeyPageUp = 0xff55;
constexpr std::uint32_t kKeyPageDown = 0xff56;
constexpr std::uint32_t kKeyHome = 0xff50;
constexpr std::uint32_t kKeyEnd = 0xff57;

// The match is exact and case-sensitive; a word not listed here gives the caller's fallback rather
// than an error.
Text_align alignOf(const ustring& align, Text_align fallback)
{
    if (align == u"centre" || align == u"center")
        return Text_align::centre;
    if (align == u"right")
        return Text_align::right;
    if (align == u"left")
        return Text_align::left;
    return fallback;
}

}  // namespace

// ---- Dialog_control

Dialog_control::Dialog_control(Dialog& dialog, const Control_template& t)
    : m_dialog(dialog), m_kind(t.kind), m_id(t.id), m_text(t.text),
      m_frame(dialogUnitsToPixels(t.x, t.y, t.width, t.height)), m_visible(t.visible), m_enabled(!t.disabled),
      m_tab_stop(t.tab_stop), m_group(t.group)
{}

Dialog_control::~Dialog_control() = default;

void Dialog_control::setFrame(const win::Rect& frame)
{
    // Asked for twice on purpose: first while the control still has its old frame, then with the
    // new one, so that the place it leaves is redrawn as well. frameChanged() comes last because
    // it must see the new frame.
    invalidate();
    m_frame = frame;
    invalidate();
    frameChanged();
}

void Dialog_control::setVisible(bool on)
{
    if (m_visible == on)
        return;
    // The flag changes before the focus is dropped, so focusable() already answers false for this
    // control while the dialog handles setFocus(nullptr). Showing it again does not bring the
    // focus back.
    m_visible = on;
    if (!on && m_dialog.focusedControl() == this)
        m_dialog.setFocus(nullptr);
    invalidate();
}

void Dialog_control::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    // A disabled control must not keep the keyboard; as in setVisible(), the state is already
    // stored when the dialog is called.
    if (!on && m_dialog.focusedControl() == this)
        m_dialog.setFocus(nullptr);
    invalidate();
}

bool Dialog_control::focusable() const
{
    return m_visible && m_enabled && m_tab_stop;
}

void Dialog_control::setText(ustring_view text)
{
    m_text.assign(text);
    invalidate();
}

void Dialog_control::invalidate()
{
    m_dialog.invalidateControl(*this);
}

void Dialog_control::command(std::int32_t code)
{
    m_dialog.controlCommand(*this, code);
}

// Unlike command(), this hands the dialog's answer back, for notices whose sender acts on the
// reply.
std::intptr_t Dialog_control::notify(std::int32_t code)
{
    return m_dialog.controlNotify(*this, code);
}

// ---- Static_control

Static_control::Static_control(Dialog& dialog, const Control_template& t)
    : Dialog_control(dialog, t), m_align(t.align), m_font_pixels(kDialogFontPixels)
{}

void Static_control::paint(gfx::Canvas& canvas, bool)
{
    const Dialog_colors& colors = dialogColors();
    const gfx::Argb color = m_enabled ? colors.text : colors.grayText;
    const ustring shown = withoutMnemonic(m_text);
    if (m_kind == Control_kind::group_box) {
        // The border starts 7 pixels down so that it runs through the middle of the 15-pixel
        // caption strip. A frame at y 10 with height 50 gets its border from 17 to 60, the bottom
        // edge staying where the frame ends.
        const int top = m_frame.y + 7;
        const win::Rect box{m_frame.x, top, m_frame.width, m_frame.height - 7};
        // The light rectangle lies one pixel right and down and is drawn first; the shadow one
        // then covers part of it, which leaves an etched line. The other order would change the
        // look.
        strokeRect(canvas, {box.x + 1, box.y + 1, box.width - 1, box.height - 1}, colors.light);
        strokeRect(canvas, {box.x, box.y, box.width - 1, box.height - 1}, colors.shadow);
        if (!shown.empty()) {
            const int w = int(std::ceil(textWidth(shown))) + 4;
            // Filling with the face colour cuts a gap into the border just drawn, so the caption
            // is not struck through. It has to come after the strokes and before the text.
            fillRect(canvas, {m_frame.x + 7, m_frame.y, w, 15}, colors.face);
            drawTextLine(canvas, shown, {m_frame.x + 9, m_frame.y, w, 15}, Text_align::left, color);
        }
        return;
    }
    const std::vector<ustring> lines = wrapText(shown, m_frame.width, m_font_pixels);
    const Text_align align = alignOf(m_align, Text_align::left);
    // Line height grows in proportion to the font but never drops below the dialog's own: a font
    // twice the dialog size gets twice the line height, a smaller font keeps the normal one.
    const int lineHeight =
        std::max(kDialogLineHeight, int(std::ceil(m_font_pixels * kDialogLineHeight / kDialogFontPixels)));
    int y = m_frame.y;
    for (const ustring& line : lines) {
        if (y >= m_frame.bottom())
            break;
        // The last line gets only the height left in the frame, so its rectangle does not reach
        // below the control.
        drawTextLine(canvas, line, {m_frame.x, y, m_frame.width, std::min(lineHeight, m_frame.bottom() - y)}, align,
                     color, m_font_pixels, m_bold);
        y += lineHeight;
    }
}

void Static_control::setFont(double pixels, bool bold)
{
    m_font_pixels = pixels;
    m_bold = bold;
    invalidate();
}

// ---- Button_control

Button_control::Button_control(Dialog& dialog, const Control_template& t)
    : Dialog_control(dialog, t), m_default(t.kind == Control_kind::default_button)
{}

void Button_control::setDefaultStyle(bool on)
{
    if (m_default != on) {
        m_default = on;
        invalidate();
    }
}

void Button_control::setCheckState(std::int32_t state)
{
    if (m_check != state) {
        m_check = state;
        invalidate();
    }
}

// Shared by mouse, space bar, mnemonic and arrow keys. The check state is updated before the
// command goes out, so a handler that reads checkState() sees the new value. A radio button that
// is already checked still sends its command.
void Button_control::click()
{
    if (!m_enabled || !m_visible)
        return;
    if (m_kind == Control_kind::check_box) {
        setCheckState(m_check == kChecked ? kUnchecked : kChecked);
    } else if (m_kind == Control_kind::radio_button) {
        // The group runs from its first button to the next group start.
        const auto& all = m_dialog.controls();
        // The button must be among its dialog's controls(), since the position found here is used
        // as an index below.
        std::size_t self = 0;
        while (self < all.size() && all[self].get() != this)
            ++self;
        // Walks back to the group's first button. With radio buttons A (group start), B, C and
        // then D (group start), a click on C goes from 2 back to 0; the loop below clears A and B,
        // checks C and stops at D.
        std::size_t first = self;
        while (first > 0 && !all[first]->groupStart() && all[first - 1]->kind() == Control_kind::radio_button)
            --first;
        for (std::size_t i = first; i < all.size(); ++i) {
            if (i > first && (all[i]->groupStart() || all[i]->kind() != Control_kind::radio_button))
                break;
            // The cast relies on makeControl() creating a Button_control for every radio_button
            // kind; the two must stay in step.
            static_cast<Button_control&>(*all[i]).setCheckState(i == self ? kChecked : kUnchecked);
        }
    }
    command(kButtonClicked);
}

void Button_control::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    const gfx::Argb textColor = m_enabled ? colors.text : colors.grayText;
    const ustring shown = withoutMnemonic(m_text);
    if (m_kind == Control_kind::check_box || m_kind == Control_kind::radio_button) {
        // The box is centred in the frame's height: a 23-pixel frame leaves 5 pixels above the
        // 13-pixel box.
        const win::Rect box{m_frame.x, m_frame.y + (m_frame.height - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize};
        const gfx::Argb field = m_pressed ? colors.face : colors.window;
        if (m_kind == Control_kind::check_box) {
            fillRect(canvas, box, field);
            strokeRect(canvas, box, colors.frame);
            if (m_check == kChecked)
                drawCheckMark(canvas, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, textColor);
        } else {
            drawRadioCircle(canvas, box, field, m_enabled ? colors.frame : colors.grayText,
                            m_check == kChecked ? std::optional<gfx::Argb>(textColor) : std::nullopt);
        }
        const win::Rect label{box.right() + 4, m_frame.y, m_frame.width - kCheckBoxSize - 4, m_frame.height};
        drawTextLine(canvas, shown, label, Text_align::left, textColor);
        if (focused) {
            // The focus rectangle hugs the text instead of the whole label, but is cut to the
            // label's width when the text is longer.
            const int w = std::min(label.width, int(std::ceil(textWidth(shown))) + 4);
            drawFocusRect(canvas, {label.x - 2, m_frame.y + 1, w, m_frame.height - 2});
        }
        return;
    }
    fillRect(canvas, m_frame, colors.face);
    win::Rect r = m_frame;
    // The extra border takes one pixel from each side, and the raised frame, label and focus
    // rectangle are then placed inside it, so a default button keeps its outer size.
    if (m_default || focused) {
        strokeRect(canvas, r, colors.text);
        r = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
    }
    drawRaisedFrame(canvas, r, m_pressed);
    win::Rect label = r;
    if (m_pressed)
        label = {r.x + 1, r.y + 1, r.width, r.height};
    drawTextLine(canvas, shown, label, Text_align::centre, textColor);
    if (focused)
        drawFocusRect(canvas, {r.x + 3, r.y + 3, r.width - 6, r.height - 6});
}

void Button_control::pointer(const win::PointerEvent& event)
{
    if (event.button != win::Button::left && event.action != win::PointerAction::move)
        return;
    switch (event.action) {
    case win::PointerAction::down:
        m_pressed = true;
        invalidate();
        break;
    case win::PointerAction::move:
        // While the left button is held, the pressed look follows the pointer: it goes when the
        // pointer leaves the frame and returns when it comes back. The test for a difference
        // avoids a redraw on each move.
        if (m_pressed != contains(m_frame, event.x, event.y) && (event.buttons & buttonBit(win::Button::left))) {
            m_pressed = !m_pressed;
            invalidate();
        }
        break;
    case win::PointerAction::up: {
        // Releasing outside the frame cancels the click. The pressed state is cleared before
        // click(), so the dialog's handler already finds the button up.
        const bool inside = contains(m_frame, event.x, event.y);
        m_pressed = false;
        invalidate();
        if (inside)
            click();
        break;
    }
    default:
        break;
    }
}

bool Button_control::key(const win::KeyEvent& event)
{
    if (event.keysym == ' ') {
        click();
        return true;
    }
    if (m_kind == Control_kind::radio_button && (event.keysym == win::kKeyDown || event.keysym == win::kKeyRight ||
                                                 event.keysym == win::kKeyUp || event.keysym == win::kKeyLeft)) {
        const bool forward = event.keysym == win::kKeyDown || event.keysym == win::kKeyRight;
        const auto& all = m_dialog.controls();
        std::size_t self = 0;
        while (self < all.size() && all[self].get() != this)
            ++self;
        // Arrows move one button within the group and do not wrap: forward stops before the next
        // group start, backward stops on the group's own start.
        std::size_t i = self;
        if (forward && i + 1 < all.size() && all[i + 1]->kind() == Control_kind::radio_button &&
            !all[i + 1]->groupStart())
            ++i;
        else if (!forward && i > 0 && !all[i]->groupStart() && all[i - 1]->kind() == Control_kind::radio_button)
            --i;
        if (i != self) {
            auto& next = static_cast<Button_control&>(*all[i]);
            // Focus moves first, so the command sent by click() arrives with the newly checked
            // button focused.
            m_dialog.setFocus(&next);
            next.click();
        }
        // The arrow counts as used even at the end of the group, where nothing moved.
        return true;
    }
    return false;
}

// ---- Edit_control

Edit_control::Edit_control(Dialog& dialog, const Control_template& t) : Dialog_control(dialog, t)
{
    // Fills the line directly instead of through setText(), so no change command is sent to the
    // dialog during construction.
    m_line.setText(t.text);
    m_line.setReadOnly(t.read_only);
    m_line.setRightAligned(t.align == u"right");
}

void Edit_control::setText(ustring_view text)
{
    m_line.setText(text);
    invalidate();
    // A change made by the program is reported just like typing, so a handler of kEditChange that
    // calls setText() on the same field triggers itself again.
    command(kEditChange);
}

void Edit_control::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, m_enabled ? colors.window : colors.face);
    drawSunkenFrame(canvas, m_frame);
    m_line.paint(canvas, {m_frame.x + 2, m_frame.y + 2, m_frame.width - 4, m_frame.height - 4}, focused, m_enabled);
}

void Edit_control::pointer(const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down && event.button == win::Button::left) {
        if (event.clicks == 2)
            m_line.selectAll();
        else
            m_line.pointerDown(event.x, (event.modifiers & win::kShift) != 0);
        // A double click selects everything and starts no drag; otherwise the next small move
        // would replace that selection.
        m_dragging = event.clicks != 2;
        invalidate();
    } else if (event.action == win::PointerAction::move && m_dragging) {
        m_line.pointerDrag(event.x);
        invalidate();
    } else if (event.action == win::PointerAction::up) {
        m_dragging = false;
    }
}

bool Edit_control::key(const win::KeyEvent& event)
{
    const Edit_line::Key_result result = m_line.key(event);
    // Only ignored keys are passed back as unused. Keys that leave the text as it was still cause
    // a redraw, but send no change command.
    if (result == Edit_line::Key_result::ignored)
        return false;
    invalidate();
    if (result == Edit_line::Key_result::changed)
        command(kEditChange);
    return true;
}

void Edit_control::focusChanged(bool focused)
{
    command(focused ? kEditSetFocus : kEditKillFocus);
}

// ---- Trackbar_control

Trackbar_control::Trackbar_control(Dialog& dialog, const Control_template& t) : Dialog_control(dialog, t) {}

void Trackbar_control::setRange(std::int32_t minimum, std::int32_t maximum)
{
    m_min = minimum;
    // A maximum below the minimum is raised to it, which keeps m_min <= m_max as std::clamp
    // requires. The position is then fitted in silently: 0 becomes 10 after setRange(10, 50).
    m_max = std::max(minimum, maximum);
    setPosition(m_position);
}

void Trackbar_control::setPosition(std::int32_t position)
{
    const std::int32_t p = std::clamp(position, m_min, m_max);
    if (p != m_position) {
        m_position = p;
        invalidate();
    }
}

std::int32_t Trackbar_control::positionAt(int x) const
{
    // The track is inset by 6 pixels on each side, and paint() uses the same numbers so that the
    // thumb sits under the pointer. With a frame at x 0, 112 wide, and range 0 to 100, x 56 gives
    // share 0.5 and position 50; points beyond the ends clamp to them.
    const int left = m_frame.x + 6, width = std::max(1, m_frame.width - 12);
    const double share = std::clamp(double(x - left) / width, 0.0, 1.0);
    return m_min + std::int32_t(std::lround(share * (m_max - m_min)));
}

void Trackbar_control::userMove(std::int32_t position)
{
    const std::int32_t before = m_position;
    setPosition(position);
    // Compares the position after clamping, so pressing an arrow at the end of the range, or
    // dragging within one step, sends nothing.
    if (m_position != before)
        notify(kTrackbarMoved);
}

void Trackbar_control::paint(gfx::Canvas& canvas, bool focused)
{
    const Dialog_colors& colors = dialogColors();
    const int mid = m_frame.y + m_frame.height / 2;
    drawSunkenFrame(canvas, {m_frame.x + 4, mid - 2, m_frame.width - 8, 4});
    const int width = std::max(1, m_frame.width - 12);
    // A range of a single value has no share to compute; the thumb then rests at the left end
    // instead of dividing by zero.
    const double share = m_max > m_min ? double(m_position - m_min) / (m_max - m_min) : 0.0;
    const int x = m_frame.x + 6 + int(std::lround(share * width));
    const win::Rect thumb{x - 5, mid - 9, 11, 18};
    fillRect(canvas, thumb, colors.face);
    drawRaisedFrame(canvas, thumb, m_dragging);
    if (focused)
        drawFocusRect(canvas, m_frame);
}

void Trackbar_control::pointer(const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down && event.button == win::Button::left) {
        m_dragging = true;
        userMove(positionAt(event.x));
    } else if (event.action == win::PointerAction::move && m_dragging) {
        userMove(positionAt(event.x));
    } else if (event.action == win::PointerAction::up) {
        m_dragging = false;
        invalidate();
    }
}

bool Trackbar_control::key(const win::KeyEvent& event)
{
    // A page is a fifth of the range, 20 for 0 to 100, and at least 1 so that the page keys still
    // move in a range shorter than five.
    const std::int32_t page = std::max(1, (m_max - m_min) / 5);
    switch (event.keysym) {
    case win::kKeyLeft:
    case win::kKeyDown:
        userMove(m_position - 1);
        return true;
    case win::kKeyRight:
    case win::kKeyUp:
        userMove(m_position + 1);
        return true;
    case kKeyPageUp:
        userMove(m_position - page);
        return true;
    case kKeyPageDown:
        userMove(m_position + page);
        return true;
    case kKeyHome:
        userMove(m_min);
        return true;
    case kKeyEnd:
        userMove(m_max);
        return true;
    default:
        return false;
    }
}

// ---- Text_view_control

Text_view_control::Text_view_control(Dialog& dialog, const Control_template& t) : Dialog_control(dialog, t) {}

// Takes 22 pixels off the width: 4 of margin on each side and 14 for the scroll bar. A 200-pixel
// frame wraps its text at 178, which ends 2 pixels before the bar's track.
win::Rect Text_view_control::textArea() const
{
    // Room for the scroll bar at the right.
    return {m_frame.x + 4, m_frame.y + 3, m_frame.width - 8 - 14, m_frame.height - 6};
}

void Text_view_control::setText(ustring_view text)
{
    m_text.assign(text);
    // The new text is wrapped only when its lines are next needed; until then m_lines still holds
    // the old ones, so read them through lines().
    m_wrapped = false;
    m_top = 0;
    invalidate();
}

const std::vector<ustring>& Text_view_control::lines()
{
    if (!m_wrapped) {
        m_lines = wrapText(m_text, textArea().width);
        m_wrapped = true;
    }
    return m_lines;
}

std::int32_t Text_view_control::lineCount()
{
    return std::int32_t(lines().size());
}

std::int32_t Text_view_control::visibleLines() const
{
    // Counts whole lines only, and at least one, so that paging always has a step even in a very
    // low control.
    return std::max(1, textArea().height / kDialogLineHeight);
}

void Text_view_control::scrollTo(std::int32_t line)
{
    // The last allowed top line still fills the view: 40 lines with 12 visible scroll from 0 to
    // 28. Callers may therefore pass values out of range, as the End key does with lineCount().
    const std::int32_t last = std::max(0, lineCount() - visibleLines());
    const std::int32_t top = std::clamp(line, 0, last);
    if (top != m_top) {
        m_top = top;
        invalidate();
    }
}

void Text_view_control::paint(gfx::Canvas& canvas, bool)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, colors.window);
    drawSunkenFrame(canvas, m_frame);
    const win::Rect area = textArea();
    const std::vector<ustring>& all = lines();
    int y = area.y;
    // A line that would not fit whole is left out, with one pixel of leeway at the bottom.
    for (std::size_t i = std::size_t(m_top); i < all.size() && y + kDialogLineHeight <= area.bottom() + 1; ++i) {
        drawTextLine(canvas, all[i], {area.x, y, area.width, kDialogLineHeight}, Text_align::left, colors.text);
        y += kDialogLineHeight;
    }
    // The vertical scroll bar: a track and a thumb for the shown share.
    const win::Rect track{m_frame.right() - 16, m_frame.y + 2, 14, m_frame.height - 4};
    fillRect(canvas, track, colors.face);
    const std::int32_t total = std::max<std::int32_t>(1, std::int32_t(all.size()));
    const std::int32_t shown = std::min(total, visibleLines());
    if (shown < total) {
        // The thumb's height is the visible share of the text, but at least 10 pixels. With a
        // 100-pixel track and 10 of 40 lines shown it is 25 high, and its top travels the other 75
        // as m_top goes from 0 to 30.
        const int h = std::max(10, track.height * shown / total);
        const int top = track.y + (track.height - h) * m_top / std::max(1, total - shown);
        fillRect(canvas, {track.x + 2, top, track.width - 4, h}, colors.shadow);
    }
}

void Text_view_control::pointer(const win::PointerEvent& event)
{
    if (event.action != win::PointerAction::down)
        return;
    const win::Rect track{m_frame.right() - 16, m_frame.y, 16, m_frame.height};
    // The bar pages by halves of the control, not by where the thumb is: a press in the upper half
    // goes back one view, in the lower half forward one.
    if (contains(track, event.x, event.y))
        scrollTo(m_top + (event.y < m_frame.y + m_frame.height / 2 ? -visibleLines() : visibleLines()));
}

bool Text_view_control::key(const win::KeyEvent& event)
{
    switch (event.keysym) {
    case win::kKeyUp:
        scrollTo(m_top - 1);
        return true;
    case win::kKeyDown:
        scrollTo(m_top + 1);
        return true;
    case kKeyPageUp:
        scrollTo(m_top - visibleLines());
        return true;
    case kKeyPageDown:
        scrollTo(m_top + visibleLines());
        return true;
    case kKeyHome:
        scrollTo(0);
        return true;
    case kKeyEnd:
        scrollTo(lineCount());
        return true;
    default:
        return false;
    }
}

// ---- factory

std::unique_ptr<Dialog_control> makeControl(Dialog& dialog, const Control_template& t)
{
    switch (t.kind) {
    case Control_kind::static_text:
    case Control_kind::group_box:
        return std::make_unique<Static_control>(dialog, t);
    case Control_kind::push_button:
    case Control_kind::default_button:
    case Control_kind::check_box:
    case Control_kind::radio_button:
        return std::make_unique<Button_control>(dialog, t);
    case Control_kind::edit:
        // A multi-line edit becomes a read-only text view, so code that looks up a control of kind
        // edit cannot assume an Edit_control.
        if (t.multi_line)
            return std::make_unique<Text_view_control>(dialog, t);
        return std::make_unique<Edit_control>(dialog, t);
    case Control_kind::combo_box:
        return std::make_unique<Combo_control>(dialog, t);
    case Control_kind::list_box:
    case Control_kind::list_view:
        return std::make_unique<List_control>(dialog, t);
    case Control_kind::trackbar:
        return std::make_unique<Trackbar_control>(dialog, t);
    case Control_kind::text_view:
        return std::make_unique<Text_view_control>(dialog, t);
    case Control_kind::tab_control:
        return std::make_unique<CDialogTabCtrl>(dialog, t);
    case Control_kind::custom:
        if (t.class_name == u"property-list")
            return std::make_unique<CPropertyListCtrl>(dialog, t);
        // A custom class name without a control here leaves the switch and gets the empty
        // Custom_control below, so the result is never null.
        break;
    }
    return std::make_unique<Custom_control>(dialog, t);
}
