// The About box's picture: a pale blue field with a braced grand staff and
// two measures of a short phrase in 3/4 (clefs, time signature, noteheads
// and stems, bar lines and the final double bar), drawn at twice the box's
// logical size. The glyphs come from the music font's file, so no font
// configuration decides how the picture looks; it holds no text.
#include "tools/make-demo/about_picture.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_path.h"
#include "platform/graphics/gfx_typeface.h"

#include <span>

namespace gfx = platform::gfx;

namespace {

constexpr gfx::Argb kInk = 0xFF5A6E8Cu;
// SMuFL code points.
constexpr char16_t kBrace[] = u"\uE000";
constexpr char16_t kTrebleClef[] = u"\uE050";
constexpr char16_t kBassClef[] = u"\uE062";
constexpr char16_t kThree[] = u"\uE083";
constexpr char16_t kFour[] = u"\uE084";
constexpr char16_t kBlackHead[] = u"\uE0A4";
constexpr char16_t kHalfHead[] = u"\uE0A3";
// A music font's em is four staff spaces.
constexpr double kGlyphSize = 4 * kAboutStaffSpace;
constexpr double kStemLength = 3.5 * kAboutStaffSpace;
constexpr double kMiddleBar = 470;

struct Note {
    double x;
    int step;  // half spaces below the staff's top line
    bool half;
};

// Treble: G4 B4 D5 | C5 (half) A4; bass: G2 (half) D3 | C3 (half) G2.
constexpr Note kTreble[] = {{250, 6, false}, {325, 4, false}, {400, 2, false}, {520, 3, true}, {640, 5, false}};
constexpr Note kBass[] = {{250, 8, true}, {400, 4, false}, {520, 6, true}, {640, 8, false}};

void fillBand(gfx::Canvas& c, double x, double y, double w, double h, gfx::Argb color)
{
    gfx::Path band;
    band.addRect(x, y, w, h);
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(band, paint, gfx::PaintStyle::fill);
}

void drawGlyph(gfx::Canvas& c, const gfx::Typeface& music, std::u16string_view glyph, double size, double x, double y)
{
    gfx::Paint paint;
    paint.color = kInk;
    c.drawText(music, size, glyph, x, y, paint);
}

void drawNotes(gfx::Canvas& c, const gfx::Typeface& music, double top, std::span<const Note> notes)
{
    const double headWidth = gfx::measureText(music, kGlyphSize, kBlackHead).advance;
    const double middle = top + 2 * kAboutStaffSpace;
    for (const Note& note : notes) {
        const double y = top + note.step * kAboutStaffSpace / 2;
        drawGlyph(c, music, note.half ? kHalfHead : kBlackHead, kGlyphSize, note.x, y);
        // Notes below the middle line take their stems up on the right.
        const bool up = y > middle;
        const double x = up ? note.x + headWidth - 2.6 : note.x;
        fillBand(c, x, up ? y - kStemLength : y + 2, 2.6, kStemLength - 2, kInk);
    }
}

}  // namespace

std::unique_ptr<gfx::RasterSurface> drawAboutPicture(const std::filesystem::path& musicFont)
{
    const gfx::TypefacePtr music = gfx::typefaceFromFile(musicFont);
    auto surface = music ? gfx::RasterSurface::create(kAboutPictureWidth, kAboutPictureHeight) : nullptr;
    if (!surface)
        return nullptr;
    gfx::Canvas& canvas = surface->canvas();
    // Rows from white at the top to a pale blue at the bottom.
    for (int y = 0; y < kAboutPictureHeight; ++y) {
        const double t = double(y) / (kAboutPictureHeight - 1);
        const auto channel = [t](int top, int bottom) { return std::uint8_t(top + (bottom - top) * t); };
        gfx::Paint paint;
        paint.color = gfx::makeArgb(0xFF, channel(0xFF, 0xD6), channel(0xFF, 0xE4), channel(0xFF, 0xF2));
        paint.antialias = false;
        gfx::Path row;
        row.addRect(0, y, kAboutPictureWidth, 1);
        canvas.drawPath(row, paint, gfx::PaintStyle::fill);
    }
    constexpr double kLine = 2.4;
    const double bottom = kAboutBassTop + 4 * kAboutStaffSpace;
    for (const double top : {kAboutTrebleTop, kAboutBassTop})
        for (int i = 0; i < 5; ++i)
            fillBand(canvas, kAboutStaffLeft, top + i * kAboutStaffSpace - kLine / 2,
                     kAboutStaffRight - kAboutStaffLeft, kLine, kInk);
    // The system's opening line and the brace before it, as tall as the system.
    fillBand(canvas, kAboutStaffLeft - kLine / 2, kAboutTrebleTop, kLine, bottom - kAboutTrebleTop, kInk);
    const double braceSize = bottom - kAboutTrebleTop;
    const double braceWidth = gfx::measureText(*music, braceSize, kBrace).advance;
    drawGlyph(canvas, *music, kBrace, braceSize, kAboutStaffLeft - braceWidth - 6, bottom);
    // Clefs on their lines (G4, F3), the time signature on the middle lines.
    drawGlyph(canvas, *music, kTrebleClef, kGlyphSize, kAboutStaffLeft + 16, kAboutTrebleTop + 3 * kAboutStaffSpace);
    drawGlyph(canvas, *music, kBassClef, kGlyphSize, kAboutStaffLeft + 16, kAboutBassTop + kAboutStaffSpace);
    for (const double top : {kAboutTrebleTop, kAboutBassTop}) {
        drawGlyph(canvas, *music, kThree, kGlyphSize, kAboutStaffLeft + 100, top + kAboutStaffSpace);
        drawGlyph(canvas, *music, kFour, kGlyphSize, kAboutStaffLeft + 100, top + 3 * kAboutStaffSpace);
    }
    drawNotes(canvas, *music, kAboutTrebleTop, kTreble);
    drawNotes(canvas, *music, kAboutBassTop, kBass);
    // The bar line between the measures and the final double bar.
    fillBand(canvas, kMiddleBar, kAboutTrebleTop, kLine, bottom - kAboutTrebleTop, kInk);
    fillBand(canvas, kAboutStaffRight - 12, kAboutTrebleTop, kLine, bottom - kAboutTrebleTop, kInk);
    fillBand(canvas, kAboutStaffRight - 6, kAboutTrebleTop, 6, bottom - kAboutTrebleTop, kInk);
    return surface;
}

bool writeAboutPicture(const std::filesystem::path& file, const std::filesystem::path& musicFont)
{
    auto surface = drawAboutPicture(musicFont);
    return surface && surface->writePng(file);
}
