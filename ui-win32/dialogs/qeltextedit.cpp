/*
 * Runs a one-line text editor in a child window, with m_line holding the text, caret and
 * selection. Window events either go to m_line, followed by a repaint, or end the edit by posting
 * a commit or cancel message to the parent. create makes the window hidden, and showAndFocus
 * brings it up. Font and text live in m_line, so they can be set before the window exists and
 * outlast destroy.
 */
#include "ui-win32/dialogs/qeltextedit.h"

#include "graphics/canvas_fonts.h"
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_typeface.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <cmath>

namespace win = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr char16_t kDefaultFace[] = u"Times New Roman";
constexpr std::size_t kFaceNameUnits = 31;
// Pixels per inch of the window layer's screens.
constexpr int kScreenDpi = 96;

// Computes a * b / c, rounded to nearest with halves away from zero: 11 * 96 / 72 is 14.67 and
// gives 15. Working in double keeps the product from overflowing 32 bits. c must not be zero.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    const double v = double(a) * double(b) / double(c);
    return std::int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

}  // namespace

// The face is the font's own family if it exists, else its substitute, else the default. Fields
// not set here carry over from previous.
Text_edit_logfont buildTextEditFont(const Text_edit_font& font, float zoom, const Text_edit_logfont& previous)
{
    Text_edit_logfont out = previous;
    ustring face = kDefaultFace;
    if (!font.family.empty() && fontExists(font.family))
        face = font.family;
    else if (const char16_t* substitute = fontSubstitute(font.family))
        face = substitute;
    out.face = face.substr(0, kFaceNameUnits);
    // The size is scaled by 0.75 and rounded to whole points before it becomes pixels. Size 16 at
    // zoom 1.5 gives 18 points and a height of -24; size 10 at zoom 1 gives 7.5, rounded to 8
    // points, and so -11 rather than -10.
    const double points = double(font.size) * double(zoom) * 0.75;
    out.point_size = std::int32_t(std::round(points));
    out.height = -mulDiv(out.point_size, kScreenDpi, 72);
    // Bold and italic can come from the flags or from the style name; either is enough.
    out.weight = font.bold || font.style == u"Bold" || font.style == u"Bold Italic" ? 700 : 400;
    out.italic = font.italic || font.style == u"Italic" || font.style == u"Bold Italic";
    return out;
}

QelTextEdit::QelTextEdit() = default;

QelTextEdit::~QelTextEdit() = default;

bool QelTextEdit::create(win::Display& display, win::Window& parent, const win::Rect& frame, bool rightAligned)
{
    // An earlier window is dropped first, so after a failed create there is none, and the methods
    // that test m_window do without it.
    m_window.reset();
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &parent;
    options.frame = frame;
    options.visible = false;
    m_window = display.createWindow(options, this);
    if (!m_window)
        return false;
    m_display = &display;
    m_parent = parent.id();
    m_line.setRightAligned(rightAligned);
    return true;
}

void QelTextEdit::destroy()
{
    m_window.reset();
    // Cleared by hand so that a window created later does not start out painted as focused.
    m_focused = false;
}

void QelTextEdit::place(const win::Rect& frame)
{
    if (!m_window)
        return;
    m_window->moveTo(frame.x, frame.y);
    // A width or height of zero or less becomes 1.
    m_window->resize(std::max(1, frame.width), std::max(1, frame.height));
}

void QelTextEdit::showAndFocus()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->focus();
    m_window->invalidateAll();
}

void QelTextEdit::setFont(const Text_edit_font& font, float zoom)
{
    m_logfont = buildTextEditFont(font, zoom, m_logfont);
    gfx::FontStyle style;
    style.weight = m_logfont.weight;
    style.slant = m_logfont.italic ? gfx::Slant::italic : gfx::Slant::upright;
    gfx::TypefacePtr face = gfx::matchFamilyStyle(toUtf8(m_logfont.face), style);
    // The logfont height is negative, so its sign is turned to get pixels: -24 becomes 24. A size
    // that rounds to zero still gives 1.
    m_line.setFont(face, double(std::max(1, -m_logfont.height)));
    if (m_window)
        m_window->invalidateAll();
}

std::int32_t QelTextEdit::fontAscent() const
{
    // The extra 0.5 before rounding pushes the ascent upwards: 24 pixels give 18.24, then 18.74,
    // and so 19.
    return std::int32_t(std::lround(m_line.fontPixels() * 0.76 + 0.5));
}

std::int32_t QelTextEdit::fontHeight() const
{
    return std::int32_t(std::lround(m_line.fontPixels() * 1.17));
}

void QelTextEdit::setText(ustring_view text)
{
    m_line.setText(text);
    if (m_window)
        m_window->invalidateAll();
}

bool QelTextEdit::getText(ustring& out) const
{
    out = m_line.text();
    return true;
}

// The message is posted to the parent's id, not handled by a direct call. Before the first
// successful create there is no display, and the message is dropped.
void QelTextEdit::postToParent(std::uint32_t number, std::intptr_t value)
{
    if (m_display != nullptr)
        m_display->messagePort()->post(m_parent, {number, value, 0});
}

void QelTextEdit::onPaint(win::Window& window, win::PaintContext& paint)
{
    const win::Size size = window.size();
    fillRect(paint.canvas, {0, 0, size.width, size.height}, dialogColors().window);
    m_line.paint(paint.canvas, {0, 0, size.width, size.height}, m_focused, true);
}

// Tab, Return, keypad Enter and Escape end the edit and never reach m_line. The code sent along
// tells the parent which key it was, with both Enter keys sent as Return.
void QelTextEdit::onKey(win::Window& window, const win::KeyEvent& event)
{
    if (!event.down)
        return;
    const bool shift = (event.modifiers & win::kShift) != 0;
    switch (event.keysym) {
    case win::kKeyTab:
        postToParent(kMsgCommitEdit, win::kCharTab);
        return;
    case win::kKeyReturn:
    case win::kKeyKpEnter:
        postToParent(kMsgCommitEdit, win::kCharReturn);
        return;
    case win::kKeyEscape:
        postToParent(kMsgCancelEdit, win::kCharEscape);
        return;
    default:
        break;
    }
    // When Space ends the edit, Shift+Space still goes on to m_line as an ordinary key.
    if (event.character == win::kCharSpace && m_spaceEnds && !shift) {
        postToParent(kMsgCommitEdit, win::kCharSpace);
        return;
    }
    // A hyphen typed at the end of a syllable ends it, kept with it (the word
    // goes on), and moves on as Space does; typed into an empty box, it
    // carries the hyphen over that note.
    if (event.character == u'-' && m_spaceEnds && (event.modifiers & win::kControl) == 0 && !m_line.hasSelection() &&
        m_line.caret() == m_line.text().size()) {
        // The hyphen goes into the text before the commit is posted, so that the parent finds it
        // there. With a selection, with Control held or with the caret further left, a hyphen
        // takes the ordinary path below.
        if (m_line.key(event) == Edit_line::Key_result::changed && m_on_change)
            m_on_change();
        window.invalidateAll();
        postToParent(kMsgCommitEdit, win::kCharSpace);
        return;
    }
    const Edit_line::Key_result result = m_line.key(event);
    // Any key m_line used calls for a repaint, but m_on_change runs only when the key changed the
    // text.
    if (result != Edit_line::Key_result::ignored)
        window.invalidateAll();
    if (result == Edit_line::Key_result::changed && m_on_change)
        m_on_change();
}

void QelTextEdit::onPointer(win::Window& window, const win::PointerEvent& event)
{
    if (event.action == win::PointerAction::down && event.button == win::Button::left) {
        window.focus();
        m_line.pointerDown(event.x, (event.modifiers & win::kShift) != 0);
        window.invalidateAll();
    } else if (event.action == win::PointerAction::move && (event.buttons & buttonBit(win::Button::left))) {
        // Moves count as dragging only while the left button is held.
        m_line.pointerDrag(event.x);
        window.invalidateAll();
    }
}

void QelTextEdit::onFocus(win::Window& window, bool focused)
{
    // onPaint hands this flag to m_line, hence the repaint on both gaining and losing focus.
    m_focused = focused;
    window.invalidateAll();
}
