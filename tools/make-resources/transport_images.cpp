// Placeholders for the toolbar and the mixer widgets: no text (so nothing
// depends on the machine's fonts), a geometric mark per button.
#include "tools/make-resources/transport_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

// Draws small toolbar and mixer pictures from rectangles, triangles and dots, and writes them out
// as PNG files. Two tables give each picture's file name and pixel size, and the words in that
// name choose both the shape and the lit or unlit colours, so renaming a file can change what is
// drawn. The two draw functions make a surface and paint it from the back forward, ground before
// mark. A shared writer walks a table, calls the draw function it was given and stops at the first
// failure. The colours are ARGB with alpha in the top byte.
constexpr gfx::Argb kTransportButtonGround = 0xFF2E3438u;
constexpr gfx::Argb kTransportButtonRim = 0xFF5A646Au;
constexpr gfx::Argb kTransportLitGround = 0xFF24607Eu;
constexpr gfx::Argb kTransportLitRim = 0xFF7ED7F8u;
constexpr gfx::Argb kTransportMark = 0xFFD8DCDEu;
constexpr gfx::Argb kTransportRecordRed = 0xFFE02828u;
constexpr gfx::Argb kTransportSectionGround = 0xFF1C2124u;
constexpr gfx::Argb kTransportSectionRim = 0xFF3C4448u;
constexpr gfx::Argb kTransportNeedle = 0xFFF0A020u;
// The one colour here that is not opaque: alpha 0x60 is 96 of 255, about 38 percent, so what lies
// under the gauge can show through.
constexpr gfx::Argb kTransportGauge = 0x6080C8F0u;
constexpr gfx::Argb kTransportKnob = 0xFF655A5Au;
constexpr gfx::Argb kTransportKnobRim = 0xFF202020u;
constexpr gfx::Argb kTransportHandle = 0xFFB8BEC2u;

// The marks use fixed pixel offsets from the centre, (14, 13) for a 28 by 26 button and (17, 13)
// for a 34 wide one. A smaller button would cut marks off, since they do not scale.
constexpr int kTransportButtonW = 28, kTransportButtonH = 26, kTransportPanelButtonW = 34;

// A new button needs a row here and, unless its name already holds a known word, a branch in
// transportButtonMark; without one it gets a frame and no mark.
constexpr Control_image kToolbarImages[] = {
    {"timeline_needle.png", 7, 30},
    {"timeline_gauge_left.png", 4, 30},
    {"timeline_gauge_middle.png", 2, 30},
    {"timeline_gauge_right.png", 4, 30},
    {"toolbar_undo_off.png", kTransportButtonW, kTransportButtonH},
    {"toolbar_undo_on.png", kTransportButtonW, kTransportButtonH},
    {"toolbar_redo_off.png", kTransportButtonW, kTransportButtonH},
    {"toolbar_redo_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_bkg_left.png", 12, 40},
    {"transport_bkg_center.png", 4, 40},
    {"transport_bkg_right.png", 12, 40},
    {"transport_steptime_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_steptime_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_recordstempo_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_recordstempo_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_metro_playoff_recoff.png", kTransportButtonW, kTransportButtonH},
    {"transport_metro_playon_recoff.png", kTransportButtonW, kTransportButtonH},
    {"transport_metro_playoff_recon.png", kTransportButtonW, kTransportButtonH},
    {"transport_metro_playon_recon.png", kTransportButtonW, kTransportButtonH},
    {"transport_rewind_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_rewind_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_stop_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_stop_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_play_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_play_on.png", kTransportButtonW, kTransportButtonH},
    {"transport_record_off.png", kTransportButtonW, kTransportButtonH},
    {"transport_record_on.png", kTransportButtonW, kTransportButtonH},
    {"toolbar_rewire_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_stempo_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_stempo_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"HandwritingZoomOff.png", kTransportPanelButtonW, kTransportButtonH},
    {"HandwritingZoomOn.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_handwriting_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_handwriting_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_piano_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_piano_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_drumpad_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_drumpad_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_fretboard_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_fretboard_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_chordlib_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_chordlib_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_score_setup_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_score_setup_on.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_mixer_off.png", kTransportPanelButtonW, kTransportButtonH},
    {"toolbar_mixer_on.png", kTransportPanelButtonW, kTransportButtonH},
};

// The odd sizes put the centre on a half pixel, 13.5 for 27, which is why drawMixerImage works in
// double.
constexpr Control_image kMixerImages[] = {
    {"mixer_fader.png", 24, 40},
    {"mixer_pan_handle_center.png", 11, 11},
    {"mixer_pan_handle_left.png", 11, 11},
    {"mixer_pan_handle_right.png", 11, 11},
    {"mixer_pan_decal.png", 60, 30},
    {"mixer_param_dial_lower.png", 27, 27},
    {"mixer_param_dial_upper.png", 27, 27},
    {"mixer_fxknob_btm.png", 27, 27},
};

using image_drawing::fillRect;
using image_drawing::hasWord;

void framedTransportImage(gfx::Canvas& c, int w, int h, gfx::Argb ground, gfx::Argb rim)
{
    gfx::Path shape;
    // The half-pixel inset puts the rim's centre line through the middle of the edge pixels: for a
    // width of 28 it runs from 0.5 to 27.5. On whole coordinates the stroke would straddle pixel
    // borders and lose its outer half.
    shape.addRect(0.5, 0.5, w - 1, h - 1);
    gfx::Paint paint;
    paint.color = ground;
    c.drawPath(shape, paint, gfx::PaintStyle::fill);
    paint.color = rim;
    c.drawPath(shape, paint, gfx::PaintStyle::stroke);
}

void fillTransportPath(gfx::Canvas& c, const gfx::Path& path, gfx::Argb color)
{
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(path, paint, gfx::PaintStyle::fill);
}

// x, y, w and h give the bounding box; the tip sits halfway down its right or left side and the
// opposite side is the upright base.
void transportTriangle(gfx::Canvas& c, double x, double y, double w, double h, bool right, gfx::Argb color)
{
    gfx::Path path;
    if (right) {
        path.moveTo(x, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x + w, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + w, y + h);
    }
    path.close();
    fillTransportPath(c, path, color);
}

void transportDot(gfx::Canvas& c, double cx, double cy, double r, gfx::Argb color)
{
    gfx::Path path;
    path.addOval(cx - r, cy - r, 2 * r, 2 * r);
    fillTransportPath(c, path, color);
}

// The button's mark, centred in w by h.
void transportButtonMark(gfx::Canvas& c, const char* file, int w, int h)
{
    const double cx = w / 2.0, cy = h / 2.0;
    // The order of these tests matters because some names contain others. The metronome files hold
    // "playon" or "playoff" and so are sorted out inside the play branch, while "recordstempo"
    // contains both "record" and "stempo" and must be tested before either.
    if (hasWord(file, "play")) {
        if (hasWord(file, "metro")) {
            transportTriangle(c, cx - 5, cy - 8, 10, 16, true, kTransportMark);
            // The bar shows the record state by its colour, apart from the play state that lights
            // the ground: "playoff_recon" gives a red bar on an unlit button. Otherwise it takes
            // the unlit ground colour and reads as a slot cut into the triangle.
            fillRect(c, cx - 1, cy - 9, 2, 12, hasWord(file, "recon") ? kTransportRecordRed : kTransportButtonGround);
            return;
        }
        transportTriangle(c, cx - 5, cy - 7, 11, 14, true, kTransportMark);
    } else if (hasWord(file, "stop")) {
        fillRect(c, cx - 6, cy - 6, 12, 12, kTransportMark);
    } else if (hasWord(file, "recordstempo")) {
        transportDot(c, cx - 4, cy, 4, kTransportRecordRed);
        fillRect(c, cx + 2, cy - 6, 2, 12, kTransportMark);
    } else if (hasWord(file, "record")) {
        transportDot(c, cx, cy, 6, kTransportRecordRed);
    } else if (hasWord(file, "rewind")) {
        // Two 8 wide triangles that meet at the centre line, x 6 to 14 and 14 to 22 on a 28 wide
        // button.
        transportTriangle(c, cx - 8, cy - 6, 8, 12, false, kTransportMark);
        transportTriangle(c, cx, cy - 6, 8, 12, false, kTransportMark);
    } else if (hasWord(file, "undo") || hasWord(file, "redo")) {
        // One shape serves both commands: the last test is true for redo, which points right, and
        // false for undo, which points left.
        transportTriangle(c, cx - 6, cy - 5, 12, 10, hasWord(file, "redo"), kTransportMark);
    } else if (hasWord(file, "steptime")) {
        // Each block moves 5 right and 3 up, its own height, so they climb like stairs: tops at y
        // 16, 13 and 10 on a 26 high button.
        for (int i = 0; i < 3; ++i)
            fillRect(c, cx - 7 + 5 * i, cy + 3 - 3 * i, 4, 3, kTransportMark);
    } else if (hasWord(file, "piano")) {
        for (int i = 0; i < 4; ++i)
            fillRect(c, cx - 9 + 5 * i, cy - 6, 4, 12, kTransportMark);
    } else if (hasWord(file, "drumpad")) {
        // i % 2 is the column and i / 2 the row, so i = 3 is the lower right pad. A step of 8 with
        // pads of 6 leaves a gap of 2.
        for (int i = 0; i < 4; ++i)
            fillRect(c, cx - 7 + 8 * (i % 2), cy - 7 + 8 * (i / 2), 6, 6, kTransportMark);
    } else if (hasWord(file, "fretboard")) {
        for (int i = 0; i < 4; ++i)
            fillRect(c, cx - 9, cy - 6 + 4 * i, 18, 1, kTransportMark);
        // The height is 13, not 12, so the upright reaches the bottom of the last line, which
        // starts at cy + 6 and is 1 thick.
        fillRect(c, cx - 2, cy - 6, 1, 13, kTransportMark);
    } else if (hasWord(file, "chordlib")) {
        for (int i = 0; i < 3; ++i)
            transportDot(c, cx - 5 + 5 * i, cy - 3 + 3 * (i % 2), 2, kTransportMark);
    } else if (hasWord(file, "mixer")) {
        // The 5 wide cap starts 2 left of its 1 wide track and so is centred on it; each cap sits
        // 3 lower than the one before.
        for (int i = 0; i < 3; ++i) {
            fillRect(c, cx - 6 + 6 * i, cy - 7, 1, 14, kTransportMark);
            fillRect(c, cx - 8 + 6 * i, cy - 4 + 3 * i, 5, 3, kTransportMark);
        }
    } else if (hasWord(file, "score_setup")) {
        for (int i = 0; i < 3; ++i)
            fillRect(c, cx - 8, cy - 6 + 5 * i, 16, 2, kTransportMark);
    } else if (hasWord(file, "stempo")) {
        transportDot(c, cx, cy, 7, kTransportMark);
        // The hand is painted over the disc in the unlit ground colour, so it must come second. It
        // keeps that colour on the lit button too.
        fillRect(c, cx - 1, cy - 6, 2, 7, kTransportButtonGround);
    } else if (hasWord(file, "rewire")) {
        fillRect(c, cx - 9, cy - 2, 18, 4, kTransportMark);
        transportDot(c, cx - 9, cy, 3, kTransportMark);
        transportDot(c, cx + 9, cy, 3, kTransportMark);
    } else if (hasWord(file, "andwriting")) {
        gfx::Path pen;
        pen.moveTo(cx - 8, cy + 7);
        pen.lineTo(cx + 6, cy - 7);
        pen.lineTo(cx + 8, cy - 5);
        pen.lineTo(cx - 6, cy + 9);
        pen.close();
        fillTransportPath(c, pen, kTransportMark);
        if (hasWord(file, "Zoom"))
            transportDot(c, cx + 6, cy + 5, 3, kTransportMark);
    }
}

// Three spellings of the lit state occur in the table: "_on" as in "toolbar_undo_on.png", "On.png"
// for the handwriting zoom, and "playon" for the metronome. "recon" matches none of them, so
// recording alone does not light that button.
bool isLitImage(const char* file)
{
    return hasWord(file, "_on") || hasWord(file, "On.png") || hasWord(file, "playon");
}

// Stops at the first image that fails and leaves those already written in place, so false can mean
// a partly filled folder. The draw function must suit the list, as it picks shapes by the names in
// it.
bool writeTransportImageList(const std::filesystem::path& folder, std::span<const Control_image> list,
                             std::unique_ptr<gfx::RasterSurface> (*draw)(const Control_image&), ustring& error)
{
    std::error_code code;
    // This overload reports through code instead of throwing, and a folder that already exists is
    // not an error, so a repeated run gets past this step.
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = utf8StringToWide(folder.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : list) {
        auto surface = draw(image);
        // A null surface is caught before writePng is called; both failures give the same message
        // with the image's path.
        if (!surface || !surface->writePng(folder / image.file)) {
            error = utf8StringToWide((folder / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}

}  // namespace

// The span points at a static table, so it stays valid for the whole run and its order is the
// table's order.
std::span<const Control_image> toolbarImages()
{
    return kToolbarImages;
}

std::span<const Control_image> mixerImages()
{
    return kMixerImages;
}

// The caller owns the returned surface; null means it could not be created. Needle, gauge and
// background pieces return early because they have no button frame or mark.
std::unique_ptr<gfx::RasterSurface> drawToolbarImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    const int w = image.width, h = image.height;
    if (hasWord(image.file, "needle")) {
        transportTriangle(c, 0, 0, w, 6, true, kTransportNeedle);
        // For the width of 7 this gives x = 3, so the stem fills exactly the middle pixel column.
        fillRect(c, w / 2.0 - 0.5, 0, 1, h, kTransportNeedle);
        return surface;
    }
    if (hasWord(image.file, "gauge")) {
        fillRect(c, 0, 0, w, h, kTransportGauge);
        return surface;
    }
    if (hasWord(image.file, "bkg")) {
        fillRect(c, 0, 0, w, h, kTransportSectionGround);
        fillRect(c, 0, 0, w, 1, kTransportSectionRim);
        fillRect(c, 0, h - 1, w, 1, kTransportSectionRim);
        // Only the outer ends get an upright rim. The centre piece has just the top and bottom
        // lines, so the pieces join without a seam.
        if (hasWord(image.file, "left"))
            fillRect(c, 0, 0, 1, h, kTransportSectionRim);
        else if (hasWord(image.file, "right"))
            fillRect(c, w - 1, 0, 1, h, kTransportSectionRim);
        return surface;
    }
    const bool on = isLitImage(image.file) || hasWord(image.file, "rewire");
    // The frame fills the whole button, so it has to be painted before the mark.
    framedTransportImage(c, w, h, on ? kTransportLitGround : kTransportButtonGround,
                         on ? kTransportLitRim : kTransportButtonRim);
    transportButtonMark(c, image.file, w, h);
    return surface;
}

std::unique_ptr<gfx::RasterSurface> drawMixerImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    const double w = image.width, h = image.height;
    if (hasWord(image.file, "fader")) {
        framedTransportImage(c, int(w), int(h), kTransportHandle, kTransportKnobRim);
        // The grip line is centred on the handle: for 24 by 40 it covers y 19 to 21 and stops 2
        // short of each side.
        fillRect(c, 2, h / 2 - 1, w - 4, 2, kTransportKnobRim);
    } else if (hasWord(image.file, "pan_handle")) {
        transportDot(c, w / 2, h / 2, w / 2 - 0.5, kTransportHandle);
        // The bar runs from near one edge to the centre: on the 11 wide handle, x 2 to 5.5 for
        // left and 5.5 to 9 for right. The centred handle gets a small dot instead.
        if (hasWord(image.file, "left"))
            fillRect(c, 2, h / 2 - 1, w / 2 - 2, 2, kTransportKnobRim);
        else if (hasWord(image.file, "right"))
            fillRect(c, w / 2, h / 2 - 1, w / 2 - 2, 2, kTransportKnobRim);
        else
            transportDot(c, w / 2, h / 2, 1.5, kTransportKnobRim);
    } else if (hasWord(image.file, "decal")) {
        gfx::Path arc;
        // An open line of two straight strokes, peaking in the middle: (2, 26), (30, 4), (58, 26)
        // at 60 by 30. It is stroked and not closed, so no base line appears.
        arc.moveTo(2, h - 4);
        arc.lineTo(w / 2, 4);
        arc.lineTo(w - 2, h - 4);
        gfx::Paint paint;
        paint.color = kTransportButtonRim;
        c.drawPath(arc, paint, gfx::PaintStyle::stroke);
    } else if (hasWord(image.file, "upper")) {
        // Draws just the pointer, from y 3 down to the centre, and no disc; the "lower" image
        // supplies a disc of the same size.
        fillRect(c, w / 2 - 1, 3, 2, h / 2 - 3, kTransportMark);
    } else {
        transportDot(c, w / 2, h / 2, w / 2 - 0.5, kTransportKnobRim);
        // The smaller disc covers the middle of the first and leaves a 1.5 wide ring as the rim:
        // radius 11.5 over 13 at a width of 27.
        transportDot(c, w / 2, h / 2, w / 2 - 2, kTransportKnob);
    }
    return surface;
}

// Pairs the table with its own draw function and adds the subfolder, so callers pass the parent
// folder.
bool writeToolbarImages(const std::filesystem::path& folder, ustring& error)
{
    return writeTransportImageList(folder / "Toolbar", kToolbarImages, drawToolbarImage, error);
}

bool writeMixerImages(const std::filesystem::path& folder, ustring& error)
{
    return writeTransportImageList(folder / "Mixer", kMixerImages, drawMixerImage, error);
}
