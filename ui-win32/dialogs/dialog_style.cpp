#include "ui-win32/dialogs/dialog_style.h"

#include "platform/graphics/gfx_path.h"
#include "platform/graphics/gfx_typeface.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace gfx = platform::gfx;
using platform::window::Rect;

namespace {

constexpr char kDialogFamily[] = "DejaVu Sans";

}  // namespace

const Dialog_colors& dialogColors()
{
    static const Dialog_colors colors;
    return colors;
}

Rect dialogUnitsToPixels(int x, int y, int width, int height)
{
    return {dialogUnitsToPixelsX(x), dialogUnitsToPixelsY(y), dialogUnitsToPixelsX(width),
            dialogUnitsToPixelsY(height)};
}

const gfx::Typeface& dialogTypeface(bool bold)
{
    static std::once_flag once;
    static gfx::TypefacePtr regular, heavy;
    std::call_once(once, [] {
        regular = gfx::matchFamilyStyle(kDialogFamily, {});
        heavy = gfx::matchFamilyStyle(kDialogFamily, {gfx::kWeightBold, gfx::kWidthNormal, gfx::Slant::upright});
        if (!heavy)
            heavy = regular;
    });
    return bold ? *heavy : *regular;
}

ustring withoutMnemonic(ustring_view text)
{
    ustring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

char16_t mnemonicOf(ustring_view text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        char16_t c = text[i + 1];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        return c;
    }
    return 0;
}

double textWidth(ustring_view text, double size, bool bold)
{
    if (text.empty())
        return 0;
    return gfx::measureText(dialogTypeface(bold), size, text).advance;
}

void drawTextLine(gfx::Canvas& canvas, ustring_view text, const Rect& rect, Text_align align, gfx::Argb color,
                  double size, bool bold)
{
    if (text.empty())
        return;
    const double width = textWidth(text, size, bold);
    double x = rect.x;
    if (align == Text_align::centre)
        x = rect.x + (rect.width - width) / 2;
    else if (align == Text_align::right)
        x = rect.right() - width;
    // Ascent 0.76 and descent 0.24 of the size suit the sans family.
    const double baseline = std::round(rect.y + (rect.height + size * 0.76 - size * 0.24) / 2);
    gfx::Paint paint;
    paint.color = color;
    canvas.save();
    canvas.clipRect(rect.x, rect.y, rect.width, rect.height);
    canvas.drawText(dialogTypeface(bold), size, text, std::round(x), baseline, paint);
    canvas.restore();
}

void drawMnemonicUnderline(gfx::Canvas& canvas, ustring_view text, const Rect& rect, Text_align align, gfx::Argb color,
                           double size, bool bold)
{
    // The shown text before the mnemonic letter, and the letter.
    std::size_t at = ustring_view::npos;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&') {
            at = i;
            break;
        }
        ++i;
    }
    if (at == ustring_view::npos)
        return;
    const ustring shown = withoutMnemonic(text);
    const ustring before = withoutMnemonic(text.substr(0, at));
    const double width = textWidth(shown, size, bold);
    double x = rect.x;
    if (align == Text_align::centre)
        x = rect.x + (rect.width - width) / 2;
    else if (align == Text_align::right)
        x = rect.right() - width;
    x = std::round(x) + textWidth(before, size, bold);
    const double letter = textWidth(ustring_view(shown).substr(before.size(), 1), size, bold);
    const double baseline = std::round(rect.y + (rect.height + size * 0.76 - size * 0.24) / 2);
    fillRect(canvas, {int(std::floor(x)), int(baseline) + 1, std::max(1, int(std::lround(letter))), 1}, color);
}

std::vector<ustring> wrapText(ustring_view text, double width, double size)
{
    std::vector<ustring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == ustring_view::npos)
            end = text.size();
        ustring_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.remove_suffix(1);
        ustring line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t wordEnd = i;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != u' ')
                ++wordEnd;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] == u' ')
                ++wordEnd;
            const ustring_view word = paragraph.substr(i, wordEnd - i);
            ustring trial = line + ustring(word);
            std::size_t trimmed = trial.find_last_not_of(u' ');
            const ustring_view shown(trial.data(), trimmed == ustring::npos ? 0 : trimmed + 1);
            if (!line.empty() && textWidth(shown, size) > width) {
                lines.push_back(line.substr(0, line.find_last_not_of(u' ') + 1));
                line.clear();
                continue;
            }
            // A word longer than the line is cut where it no longer fits.
            if (line.empty() && textWidth(shown, size) > width) {
                std::size_t n = 1;
                while (n < word.size() && textWidth(word.substr(0, n + 1), size) <= width)
                    ++n;
                lines.emplace_back(word.substr(0, n));
                i += n;
                continue;
            }
            line = std::move(trial);
            i = wordEnd;
        }
        const std::size_t last = line.find_last_not_of(u' ');
        lines.push_back(last == ustring::npos ? ustring() : line.substr(0, last + 1));
        start = end + 1;
    }
    return lines;
}

void fillRect(gfx::Canvas& canvas, const Rect& rect, gfx::Argb color)
{
    if (rect.empty())
        return;
    gfx::Path path;
    path.addRect(rect.x, rect.y, rect.width, rect.height);
    gfx::Paint paint;
    paint.color = color;
    paint.antialias = false;
    canvas.drawPath(path, paint, gfx::PaintStyle::fill);
}

void strokeRect(gfx::Canvas& canvas, const Rect& rect, gfx::Argb color)
{
    if (rect.empty())
        return;
    fillRect(canvas, {rect.x, rect.y, rect.width, 1}, color);
    fillRect(canvas, {rect.x, rect.bottom() - 1, rect.width, 1}, color);
    fillRect(canvas, {rect.x, rect.y, 1, rect.height}, color);
    fillRect(canvas, {rect.right() - 1, rect.y, 1, rect.height}, color);
}

void drawLine(gfx::Canvas& canvas, double x0, double y0, double x1, double y1, gfx::Argb color)
{
    gfx::Path path;
    path.moveTo(x0 + 0.5, y0 + 0.5);
    path.lineTo(x1 + 0.5, y1 + 0.5);
    gfx::Paint paint;
    paint.color = color;
    paint.antialias = false;
    canvas.drawPath(path, paint, gfx::PaintStyle::stroke);
}

void drawSunkenFrame(gfx::Canvas& canvas, const Rect& r)
{
    const Dialog_colors& c = dialogColors();
    fillRect(canvas, {r.x, r.y, r.width, 1}, c.shadow);
    fillRect(canvas, {r.x, r.y, 1, r.height}, c.shadow);
    fillRect(canvas, {r.x, r.bottom() - 1, r.width, 1}, c.light);
    fillRect(canvas, {r.right() - 1, r.y, 1, r.height}, c.light);
    fillRect(canvas, {r.x + 1, r.y + 1, r.width - 2, 1}, c.darkShadow);
    fillRect(canvas, {r.x + 1, r.y + 1, 1, r.height - 2}, c.darkShadow);
}

void drawRaisedFrame(gfx::Canvas& canvas, const Rect& r, bool pressed)
{
    const Dialog_colors& c = dialogColors();
    if (pressed) {
        strokeRect(canvas, r, c.darkShadow);
        strokeRect(canvas, {r.x + 1, r.y + 1, r.width - 2, r.height - 2}, c.shadow);
        return;
    }
    fillRect(canvas, {r.x, r.y, r.width, 1}, c.light);
    fillRect(canvas, {r.x, r.y, 1, r.height}, c.light);
    fillRect(canvas, {r.x, r.bottom() - 1, r.width, 1}, c.darkShadow);
    fillRect(canvas, {r.right() - 1, r.y, 1, r.height}, c.darkShadow);
    fillRect(canvas, {r.x + 1, r.bottom() - 2, r.width - 2, 1}, c.shadow);
    fillRect(canvas, {r.right() - 2, r.y + 1, 1, r.height - 2}, c.shadow);
}

void drawFocusRect(gfx::Canvas& canvas, const Rect& r)
{
    const gfx::Argb color = dialogColors().focus;
    for (int x = r.x; x < r.right(); x += 2) {
        fillRect(canvas, {x, r.y, 1, 1}, color);
        fillRect(canvas, {x, r.bottom() - 1, 1, 1}, color);
    }
    for (int y = r.y; y < r.bottom(); y += 2) {
        fillRect(canvas, {r.x, y, 1, 1}, color);
        fillRect(canvas, {r.right() - 1, y, 1, 1}, color);
    }
}

void drawCheckMark(gfx::Canvas& canvas, const Rect& box, gfx::Argb color)
{
    gfx::Path path;
    const double x = box.x, y = box.y, w = box.width, h = box.height;
    path.moveTo(x + w * 0.2, y + h * 0.5);
    path.lineTo(x + w * 0.42, y + h * 0.72);
    path.lineTo(x + w * 0.8, y + h * 0.28);
    gfx::Paint paint;
    paint.color = color;
    paint.stroke_width = 2;
    canvas.drawPath(path, paint, gfx::PaintStyle::stroke);
}

void drawRadioCircle(gfx::Canvas& canvas, const Rect& box, gfx::Argb field, gfx::Argb ring,
                     std::optional<gfx::Argb> dot)
{
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double radius = std::min(box.width, box.height) / 2.0;
    gfx::Path circle;
    circle.addOval(cx - radius + 0.5, cy - radius + 0.5, 2 * radius - 1, 2 * radius - 1);
    gfx::Paint fill;
    fill.color = field;
    gfx::Paint outline;
    outline.color = ring;
    canvas.drawFilledAndStroked(circle, fill, outline);
    if (dot) {
        const double r = radius * 0.42;
        gfx::Path centre;
        centre.addOval(cx - r, cy - r, 2 * r, 2 * r);
        gfx::Paint paint;
        paint.color = *dot;
        canvas.drawPath(centre, paint, gfx::PaintStyle::fill);
    }
}

void drawDownArrow(gfx::Canvas& canvas, const Rect& rect, int width, int height, gfx::Argb color)
{
    const int x = rect.x + (rect.width - width) / 2;
    const int y = rect.y + (rect.height - height) / 2;
    for (int row = 0; row < height; ++row)
        fillRect(canvas, {x + row, y + row, std::max(1, width - 2 * row), 1}, color);
}

bool contains(const Rect& rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.right() && y < rect.bottom();
}
