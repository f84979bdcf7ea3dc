#pragma once
// How the dialog layer draws: the classic face colours, the dialog font, the
// conversion of template units to pixels and a few drawing helpers that every
// control shares. Window threads; the font is made once and shared.

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window_events.h"
#include "text/ustring.h"

#include <cstdint>
#include <optional>

namespace platform::gfx {
class Canvas;
}

// The colours the controls draw with (0xAARRGGBB).
struct Dialog_colors {
    platform::gfx::Argb face = 0xFFF0F0F0;
    platform::gfx::Argb window = 0xFFFFFFFF;
    platform::gfx::Argb text = 0xFF000000;
    platform::gfx::Argb grayText = 0xFF6D6D6D;
    platform::gfx::Argb highlight = 0xFF0078D7;
    platform::gfx::Argb highlightText = 0xFFFFFFFF;
    platform::gfx::Argb light = 0xFFFFFFFF;
    platform::gfx::Argb shadow = 0xFFA0A0A0;
    platform::gfx::Argb darkShadow = 0xFF696969;
    platform::gfx::Argb frame = 0xFF646464;
    platform::gfx::Argb focus = 0xFF000000;
};
const Dialog_colors& dialogColors();

// Template units: a quarter of the font's average width across, an eighth
// of its height down (6 by 13 pixels for the dialog font).
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;
inline int dialogUnitsToPixelsX(int units)
{
    return (units * kDialogBaseUnitX + 2) / 4;
}
inline int dialogUnitsToPixelsY(int units)
{
    return (units * kDialogBaseUnitY + 4) / 8;
}
platform::window::Rect dialogUnitsToPixels(int x, int y, int width, int height);

// The dialog font: the interface's sans family, 8 points at 96 pixels an inch.
const platform::gfx::Typeface& dialogTypeface(bool bold = false);
inline constexpr double kDialogFontPixels = 8.0 * 96.0 / 72.0;

enum class Text_align : std::uint8_t { left, centre, right };

// "&x" shows x (its underline is hidden while keyboard cues are off); "&&"
// is one ampersand.
ustring withoutMnemonic(ustring_view text);
// The lower-case letter after the first single "&", 0 for none.
char16_t mnemonicOf(ustring_view text);

double textWidth(ustring_view text, double size = kDialogFontPixels, bool bold = false);
// The underline of the mnemonic of text (with its "&" marks) drawn as
// drawTextLine places withoutMnemonic(text); nothing without a mnemonic.
void drawMnemonicUnderline(platform::gfx::Canvas& canvas, ustring_view text, const platform::window::Rect& rect,
                           Text_align align, platform::gfx::Argb color, double size = kDialogFontPixels,
                           bool bold = false);
// One line, vertically centred in the rectangle.
void drawTextLine(platform::gfx::Canvas& canvas, ustring_view text, const platform::window::Rect& rect,
                  Text_align align, platform::gfx::Argb color, double size = kDialogFontPixels, bool bold = false);
// Lines broken at line breaks and wrapped at word ends to the width; each
// line's text as it is drawn.
std::vector<ustring> wrapText(ustring_view text, double width, double size = kDialogFontPixels);
inline constexpr int kDialogLineHeight = 15;

void fillRect(platform::gfx::Canvas& canvas, const platform::window::Rect& rect, platform::gfx::Argb color);
// A one-pixel outline inside the rectangle.
void strokeRect(platform::gfx::Canvas& canvas, const platform::window::Rect& rect, platform::gfx::Argb color);
void drawLine(platform::gfx::Canvas& canvas, double x0, double y0, double x1, double y1, platform::gfx::Argb color);
// A sunken field frame (edits, lists) or a raised button frame.
void drawSunkenFrame(platform::gfx::Canvas& canvas, const platform::window::Rect& rect);
void drawRaisedFrame(platform::gfx::Canvas& canvas, const platform::window::Rect& rect, bool pressed);
// A dotted focus rectangle.
void drawFocusRect(platform::gfx::Canvas& canvas, const platform::window::Rect& rect);
// A check mark in the box.
void drawCheckMark(platform::gfx::Canvas& canvas, const platform::window::Rect& box, platform::gfx::Argb color);
// A round radio button inscribed in the box: the field, a one-pixel ring
// and, when chosen, the dot in its centre.
void drawRadioCircle(platform::gfx::Canvas& canvas, const platform::window::Rect& box, platform::gfx::Argb field,
                     platform::gfx::Argb ring, std::optional<platform::gfx::Argb> dot);
// A small triangle pointing down, centred in the rectangle.
void drawDownArrow(platform::gfx::Canvas& canvas, const platform::window::Rect& rect, int width, int height,
                   platform::gfx::Argb color);

bool contains(const platform::window::Rect& rect, int x, int y);
