// Piano keys: a top row of twelve equal parts per octave (black parts dark)
// over a bottom row of seven white keys; pressed keys tinted blue. Buttons
// are light plates with a dark symbol, their "_on" twins a blue plate.
#include "tools/make-resources/instrument_palette_images.h"

#include "platform/graphics/gfx_path.h"
#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <cmath>
#include <cstring>
#include <system_error>

namespace gfx = platform::gfx;
using image_drawing::fillRect;
using image_drawing::hasWord;

namespace {

// At full size; the keyboard draws keys at half size, so one octave is
// 7 * 48 / 2 = 168 units and the two rows make the panel's 110.
constexpr int kTopPartWidth = 28;
constexpr int kTopPartHeight = 140;
// Twelve top parts of 28 and seven white keys of 48 both come to 336, so the two rows of an octave
// end at the same place. Neither width can change without the other.
constexpr int kWhiteKeyWidth = 48;
constexpr int kBottomPartHeight = 80;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 24;
constexpr int kOctaveButtonWidth = 34;
constexpr int kOctaveButtonHeight = 20;
constexpr int kControlsWidth = 110;
constexpr int kControlsHeight = 110;

// The neck is 130 units wide; its rows stretch the wood to any height.
constexpr int kNeckWidth = 130;
constexpr int kNeckHeight = 512;
constexpr int kFretButtonWidth = 30;
constexpr int kFretButtonHeight = 24;

constexpr int kChordlibHeight = 110;
constexpr int kChordPaneHeight = 104;

constexpr int kDrumpadHeight = 160;

constexpr gfx::Argb kDrumHead = 0xFFD8DCE2u;
constexpr gfx::Argb kDrumHeadOn = 0xFFF2C14Eu;
constexpr gfx::Argb kWood = 0xFF5B3A22u;
constexpr gfx::Argb kNut = 0xFFEDE6D2u;
constexpr gfx::Argb kFretWire = 0xFFC9CCD1u;
constexpr gfx::Argb kStringColor = 0xFFD9D4C7u;
constexpr gfx::Argb kMark = 0xFF1F5FB0u;
constexpr gfx::Argb kMarkRing = 0xFFFFFFFFu;
constexpr gfx::Argb kWhiteKey = 0xFFFAFAF7u;
constexpr gfx::Argb kWhitePressed = 0xFF9CC3F0u;
constexpr gfx::Argb kBlackKey = 0xFF1E1E22u;
constexpr gfx::Argb kBlackPressed = 0xFF2F63A8u;
constexpr gfx::Argb kKeyEdge = 0xFF6C6F75u;
constexpr gfx::Argb kPanel = 0xFF8E9398u;
constexpr gfx::Argb kPlate = 0xFFE9ECEFu;
constexpr gfx::Argb kPlateOn = 0xFF7FA8DAu;
constexpr gfx::Argb kSymbol = 0xFF2A3A55u;

// The +1 in a stem marks a black key; isBlackTop looks for it in the file name.
const char* const kTopStems[] = {"c1", "c+1", "d1", "d+1", "e1", "f1", "f+1", "g1", "g+1", "a1", "a+1", "b1"};
const char* const kButtonStems[] = {"melody", "chord", "edit_mode", "audition_mode"};
const char* const kOctaveStems[] = {"octave_down_button", "octave_up_button"};

// Builds the fixed list of names and sizes. The drawing functions decide by these same names,
// through folder, stem and the _off. or _on. ending, so a renamed image can fall into another
// branch and come out as a different picture.
std::vector<Instrument_image> makeImageList()
{
    std::vector<Instrument_image> images;
    for (const char* folder : {"Piano/Normal/", "Piano/Pressed/"}) {
        for (const char* stem : kTopStems)
            images.push_back({std::string(folder) + stem + "_top.png", kTopPartWidth, kTopPartHeight});
        // C has a bottom part for each octave from 0 to 8, nine in all; the other six white keys
        // have one each.
        for (int octave = 0; octave <= 8; ++octave)
            images.push_back({std::string(folder) + "c" + std::to_string(octave) + "_bottom.png", kWhiteKeyWidth,
                              kBottomPartHeight});
        for (const char* stem : {"d1", "e1", "f1", "g1", "a1", "b1"})
            images.push_back({std::string(folder) + stem + "_bottom.png", kWhiteKeyWidth, kBottomPartHeight});
    }
    for (const char* stem : kButtonStems)
        for (const char* state : {"_off.png", "_on.png"})
            images.push_back({std::string("Piano/") + stem + state, kButtonWidth, kButtonHeight});
    for (const char* stem : kOctaveStems)
        for (const char* state : {"_off.png", "_on.png"})
            images.push_back({std::string("Piano/") + stem + state, kOctaveButtonWidth, kOctaveButtonHeight});
    images.push_back({"Piano/pianocontrols_bkg.png", kControlsWidth, kControlsHeight});

    images.push_back({"Fretboard/fretboard_wood.png", kNeckWidth, kNeckHeight});
    images.push_back({"Fretboard/fretboard_eclipse.png", 16, 16});
    images.push_back({"Fretboard/fretboard_X.png", 12, 12});
    images.push_back({"Fretboard/fretboard_O.png", 12, 12});
    images.push_back({"Fretboard/fretboard_capo.png", kNeckWidth + 20, 10});
    images.push_back({"Fretboard/fretboard_nut.png", kNeckWidth, 6});
    for (const char* fret : {"upper4", "middle5", "lower12"})
        images.push_back({std::string("Fretboard/fretboard_fret_") + fret + ".png", kNeckWidth, 3});
    images.push_back({"Fretboard/fretboard_circle.png", 8, 8});
    // The width grows with the string number: string 2 is 3 wide, string 5 is 6.
    for (int string = 2; string <= 5; ++string)
        images.push_back({"Fretboard/fretboard_string" + std::to_string(string) + ".png", string + 1, 40});
    for (const char* stem : {"fretboard_melody", "fretboard_chord", "edit_mode", "audition_mode"})
        for (const char* state : {"_off.png", "_on.png"})
            images.push_back({std::string("Fretboard/") + stem + state, kFretButtonWidth, kFretButtonHeight});

    // The chord library's fixed panes side by side (root, quality,
    // extension, grid or recent view, tabs: 964 units) fit the narrowest
    // frame the panel set gives it beside the fretboard, 975 units.
    images.push_back({"Chordlib/chordlib_frame_background.png", 1100, kChordlibHeight});
    images.push_back({"Chordlib/chordlib_background.png", 1100, kChordlibHeight});
    // These four panes and one tab column add up as 110 + 330 + 240 + 260 + 24 = 964. Widening one
    // uses up the 11 units left to 975.
    images.push_back({"Chordlib/chordlibrary_root_background.png", 110, kChordPaneHeight});
    images.push_back({"Chordlib/chordlibrary_chord_background.png", 330, kChordPaneHeight});
    images.push_back({"Chordlib/chordlibrary_extension_background.png", 240, kChordPaneHeight});
    images.push_back({"Chordlib/chordlibrary_diagram_background.png", 260, kChordPaneHeight});
    // Same size as the diagram pane, since the 964 counts a single slot for the two.
    images.push_back({"Chordlib/history_container.png", 260, kChordPaneHeight});
    // Each tab is 52 high, so two stacked fill the pane height of 104.
    for (const char* tab : {"browse", "recent"})
        for (const char* state : {"_off.png", "_on.png"})
            images.push_back({std::string("Chordlib/chordlib_") + tab + "_tab" + state, 24, kChordPaneHeight / 2});
    images.push_back({"Chordlib/nav_arrow_fwd.png", 16, 16});
    images.push_back({"Chordlib/nav_arrow_back.png", 16, 16});

    // The drum pad: two rows of five pads, the voice and mode buttons on
    // their container, the library's categories and patterns.
    images.push_back({"Drumpad/drumpad_frame_background.png", 970, kDrumpadHeight});
    images.push_back({"Drumpad/drumpad_bkg.png", 970, kDrumpadHeight});
    // Five pads of 54 take 270 of the 300 width, and two rows take 108 of the 140 height.
    images.push_back({"Drumpad/drumpad_padcontainer.png", 300, 140});
    images.push_back({"Drumpad/drumpad_controlcontainer.png", 170, 140});
    images.push_back({"Drumpad/drumpad_librarycontainer.png", 300, 140});
    images.push_back({"Drumpad/drumpad_off.png", 54, 54});
    images.push_back({"Drumpad/drumpad_on.png", 54, 54});
    for (const char* stem : {"voicebtn", "pencil", "melody", "chord"})
        for (const char* state : {"_off.png", "_on.png"})
            images.push_back({std::string("Drumpad/drumpad_") + stem + state, 30, 24});
    images.push_back({"Drumpad/drumpad_categoryoff.png", 110, 20});
    images.push_back({"Drumpad/drumpad_categoryon.png", 110, 20});
    return images;
}

// Fills when strokeWidth is 0 and strokes otherwise. Half of a stroke lies outside r, so a caller
// drawing near the image's edge has to leave room for it.
void circle(gfx::Canvas& c, double cx, double cy, double r, gfx::Argb color, double strokeWidth)
{
    // Four cubic quarters; k puts the control points on the tangents.
    const double k = 0.5523 * r;
    gfx::Path path;
    path.moveTo(cx + r, cy);
    path.cubicTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    path.cubicTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    path.cubicTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    path.cubicTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    path.close();
    gfx::Paint paint;
    paint.color = color;
    paint.stroke_width = strokeWidth;
    c.drawPath(path, paint, strokeWidth > 0 ? gfx::PaintStyle::stroke : gfx::PaintStyle::fill);
}

void fillCircle(gfx::Canvas& c, double cx, double cy, double r, gfx::Argb color)
{
    circle(c, cx, cy, r, color, 0);
}

// The points are joined in the order given and the last one back to the first, so callers name
// each corner once.
void fillPolygon(gfx::Canvas& c, std::initializer_list<std::pair<double, double>> points, gfx::Argb color)
{
    gfx::Path path;
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
        first = false;
    }
    path.close();
    gfx::Paint paint;
    paint.color = color;
    c.drawPath(path, paint, gfx::PaintStyle::fill);
}

bool isBlackTop(const std::string& file)
{
    return file.find("+1_top") != std::string::npos;
}

void drawKeyPart(gfx::Canvas& c, const Instrument_image& image, bool pressed)
{
    const int w = image.width, h = image.height;
    if (hasWord(image.file.c_str(), "_top")) {
        if (isBlackTop(image.file)) {
            // The white ground shows as a strip of 2 at each side and 6 below the black part: at
            // 28 x 140 the dark area is 24 x 134. The ground stays white when the black key is
            // pressed, so only that key looks pressed.
            fillRect(c, 0, 0, w, h, kWhiteKey);
            fillRect(c, 2, 0, w - 4, h - 6, pressed ? kBlackPressed : kBlackKey);
        } else {
            fillRect(c, 0, 0, w, h, pressed ? kWhitePressed : kWhiteKey);
            // Two white keys meet under E-F and B-C.
            if (hasWord(image.file.c_str(), "/e1_") || hasWord(image.file.c_str(), "/b1_"))
                fillRect(c, w - 1, 0, 1, h, kKeyEdge);
        }
        fillRect(c, 0, 0, w, 1, kKeyEdge);
        return;
    }
    fillRect(c, 0, 0, w, h, pressed ? kWhitePressed : kWhiteKey);
    // Only the right side has a line, so keys placed side by side show one line between them, not
    // two.
    fillRect(c, w - 1, 0, 1, h, kKeyEdge);
    fillRect(c, 0, h - 2, w, 2, kKeyEdge);
}

void drawButton(gfx::Canvas& c, const Instrument_image& image, bool on)
{
    const int w = image.width, h = image.height;
    const char* file = image.file.c_str();
    // Filling the whole area with the edge colour and then a plate one pixel smaller on each side
    // leaves a one-pixel frame without a stroke.
    fillRect(c, 0, 0, w, h, kKeyEdge);
    fillRect(c, 1, 1, w - 2, h - 2, on ? kPlateOn : kPlate);
    const double cx = w / 2.0, cy = h / 2.0;
    // A name with none of the words tested here, such as the drum pad's voicebtn or pencil, keeps
    // a plain plate.
    if (hasWord(file, "melody")) {
        // The head's centre is 3 left of the middle with radius 4, so it reaches cx + 1 and
        // overlaps the stem that starts at cx.
        fillCircle(c, cx - 3, cy + 4, 4, kSymbol);
        fillRect(c, cx, cy - 8, 1.5, 12, kSymbol);
    } else if (hasWord(file, "chord")) {
        // Three heads at cy + 6, cy + 1 and cy - 4; the step of 5 is just under their diameter of
        // 5.2, so they touch.
        for (int i = 0; i < 3; ++i)
            fillCircle(c, cx - 3, cy + 6 - 5 * i, 2.6, kSymbol);
        fillRect(c, cx - 0.5, cy - 10, 1.5, 16, kSymbol);
    } else if (hasWord(file, "edit_mode")) {
        fillPolygon(c, {{cx - 9, cy + 7}, {cx - 6, cy + 8}, {cx + 9, cy - 6}, {cx + 6, cy - 8}}, kSymbol);
    } else if (hasWord(file, "audition")) {
        fillPolygon(c, {{cx - 5, cy - 7}, {cx - 5, cy + 7}, {cx + 7, cy}}, kSymbol);
    } else if (hasWord(file, "octave_down")) {
        // The tip lies left of the middle, so octave down points left and octave up, below, points
        // right, the way pitch runs on a keyboard.
        fillPolygon(c, {{cx + 5, cy - 6}, {cx + 5, cy + 6}, {cx - 6, cy}}, kSymbol);
    } else if (hasWord(file, "octave_up")) {
        fillPolygon(c, {{cx - 5, cy - 6}, {cx - 5, cy + 6}, {cx + 6, cy}}, kSymbol);
    }
}

void drawNeckPart(gfx::Canvas& c, const Instrument_image& image)
{
    const int w = image.width, h = image.height;
    const char* file = image.file.c_str();
    // The words start with an underscore because fretboard occurs in each of these names: plain
    // fret would match them all, while _fret_ finds the fret wires only. A name that matches
    // nothing stays transparent.
    if (hasWord(file, "_wood")) {
        fillRect(c, 0, 0, w, h, kWood);
    } else if (hasWord(file, "_eclipse")) {
        // At 16 x 16 the light disc has radius 8 and the blue one on top 6.5, which leaves a ring
        // of 1.5.
        fillCircle(c, w / 2.0, h / 2.0, w / 2.0, kMarkRing);
        fillCircle(c, w / 2.0, h / 2.0, w / 2.0 - 1.5, kMark);
    } else if (hasWord(file, "_O.")) {
        // At 12 x 12 this is radius 5 with a stroke of 2: the line covers 4 to 6 and just reaches
        // the edge.
        circle(c, w / 2.0, h / 2.0, w / 2.0 - 1, kMarkRing, 2);
    } else if (hasWord(file, "_X.")) {
        // Each bar is a slanted strip between opposite corners. At 12 x 12 this one has the
        // corners (1,3), (3,1), (11,9) and (9,11), and the next mirrors it.
        fillPolygon(c, {{1, 3}, {3, 1}, {w - 1.0, h - 3.0}, {w - 3.0, h - 1.0}}, kMarkRing);
        fillPolygon(c, {{w - 1.0, 3}, {w - 3.0, 1}, {1, h - 3.0}, {3, h - 1.0}}, kMarkRing);
    } else if (hasWord(file, "_capo")) {
        fillRect(c, 0, 0, w, h, kSymbol);
        fillRect(c, 0, 2, w, 2, kFretWire);
    } else if (hasWord(file, "_nut")) {
        fillRect(c, 0, 0, w, h, kNut);
    } else if (hasWord(file, "_fret_")) {
        fillRect(c, 0, 0, w, h, kFretWire);
    } else if (hasWord(file, "_circle")) {
        fillCircle(c, w / 2.0, h / 2.0, w / 2.0, kNut);
    } else if (hasWord(file, "_string")) {
        fillRect(c, 0, 0, w, h, kStringColor);
    }
}

void drawChordlibPart(gfx::Canvas& c, const Instrument_image& image)
{
    const int w = image.width, h = image.height;
    const char* file = image.file.c_str();
    // chordlib_background does not occur in chordlibrary_root_background and its like, so those
    // panes pass on to the framed plate in the last branch.
    if (hasWord(file, "frame_background") || hasWord(file, "chordlib_background")) {
        fillRect(c, 0, 0, w, h, kPanel);
    } else if (hasWord(file, "_tab_")) {
        fillRect(c, 0, 0, w, h, kKeyEdge);
        fillRect(c, 1, 1, w - 2, h - 2, hasWord(file, "_on.") ? kPlateOn : kPlate);
        // At 24 x 52 the browse tab gets three lines, 10 wide, at y 12, 22 and 32; the recent tab
        // gets a ring in the middle.
        if (hasWord(file, "browse"))
            for (int i = 0; i < 3; ++i)
                fillRect(c, 7, 12 + 10 * i, w - 14, 3, kSymbol);
        else
            circle(c, w / 2.0, h / 2.0, 7, kSymbol, 2);
    } else if (hasWord(file, "nav_arrow_fwd")) {
        fillPolygon(c, {{4, 3}, {4, h - 3.0}, {w - 3.0, h / 2.0}}, kSymbol);
    } else if (hasWord(file, "nav_arrow_back")) {
        fillPolygon(c, {{w - 4.0, 3}, {w - 4.0, h - 3.0}, {3, h / 2.0}}, kSymbol);
    } else {
        fillRect(c, 0, 0, w, h, kKeyEdge);
        fillRect(c, 1, 1, w - 2, h - 2, kPlate);
    }
}

void drawDrumpadPart(gfx::Canvas& c, const Instrument_image& image)
{
    const int w = image.width, h = image.height;
    const char* file = image.file.c_str();
    if (hasWord(file, "frame_background") || hasWord(file, "drumpad_bkg")) {
        fillRect(c, 0, 0, w, h, kPanel);
    } else if (hasWord(file, "container")) {
        fillRect(c, 0, 0, w, h, kKeyEdge);
        fillRect(c, 1, 1, w - 2, h - 2, 0xFF7B8086u);
    } else if (hasWord(file, "drumpad_off") || hasWord(file, "drumpad_on")) {
        // Width 0 makes circle fill. At 54 x 54 the dark disc has radius 26 and the head 23, which
        // leaves a rim of 3. The small buttons do not come here: in drumpad_chord_off the stem
        // stands between drumpad_ and off.
        circle(c, w / 2.0, h / 2.0, w / 2.0 - 1, kSymbol, 0);
        circle(c, w / 2.0, h / 2.0, w / 2.0 - 4, hasWord(file, "_on") ? kDrumHeadOn : kDrumHead, 0);
    } else if (hasWord(file, "category")) {
        fillRect(c, 0, 0, w, h, kKeyEdge);
        fillRect(c, 1, 1, w - 2, h - 2, hasWord(file, "categoryon") ? kPlateOn : kPlate);
    } else {
        // The remaining names are small buttons. drawButton has symbols for melody and chord but
        // none for the pencil, so that one is added on top of the finished plate.
        drawButton(c, image, hasWord(file, "_on."));
        if (hasWord(file, "pencil"))
            fillPolygon(c,
                        {{w / 2.0 - 9, h / 2.0 + 7},
                         {w / 2.0 - 6, h / 2.0 + 8},
                         {w / 2.0 + 9, h / 2.0 - 6},
                         {w / 2.0 + 6, h / 2.0 - 8}},
                        kSymbol);
    }
}

}  // namespace

const std::vector<Instrument_image>& instrumentPaletteImages()
{
    // Built on the first call and kept, so the returned reference stays valid for the run.
    static const std::vector<Instrument_image> images = makeImageList();
    return images;
}

std::unique_ptr<gfx::RasterSurface> drawInstrumentImage(const Instrument_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    // Fully transparent, so whatever lies beneath shows around the circles, crosses and arrows.
    c.clear(0);
    const char* file = image.file.c_str();
    // The order matters. The fretboard's buttons are kept out of the neck branch by their _off.
    // and _on. endings and fall through to drawButton, while the drum pad and chord library handle
    // their own on and off states. pianocontrols_bkg has to be caught before the last branch,
    // which would draw it as a button.
    if (hasWord(file, "Piano/Normal/") || hasWord(file, "Piano/Pressed/"))
        drawKeyPart(c, image, hasWord(file, "Pressed"));
    else if (hasWord(file, "Fretboard/") && !hasWord(file, "_off.") && !hasWord(file, "_on."))
        drawNeckPart(c, image);
    else if (hasWord(file, "Drumpad/"))
        drawDrumpadPart(c, image);
    else if (hasWord(file, "Chordlib/"))
        drawChordlibPart(c, image);
    else if (hasWord(file, "pianocontrols_bkg"))
        fillRect(c, 0, 0, image.width, image.height, kPanel);
    else
        drawButton(c, image, hasWord(file, "_on."));
    return surface;
}

bool writeInstrumentPaletteImages(const std::filesystem::path& folder, ustring& error)
{
    for (const Instrument_image& image : instrumentPaletteImages()) {
        const std::filesystem::path path = folder / image.file;
        std::error_code code;
        // image.file has folders in it, so the parent is made sure of for each image; one that
        // already exists is no error.
        std::filesystem::create_directories(path.parent_path(), code);
        if (code) {
            error = utf8StringToWide(path.parent_path().string() + ": " + code.message());
            return false;
        }
        // The image is written under another name and renamed once complete, so the final name
        // does not hold a half-written file and an older image stays until its replacement is
        // ready.
        const std::filesystem::path part = path.string() + ".part";
        auto surface = drawInstrumentImage(image);
        // The comma runs the rename and then tests the code it set. The rename is reached only
        // when the surface exists and the PNG was written.
        if (!surface || !surface->writePng(part) || (std::filesystem::rename(part, path, code), code)) {
            // code only takes remove's result here, so a part file that was never created raises
            // no exception. Images finished before this one stay in place.
            std::filesystem::remove(part, code);
            error = utf8StringToWide(path.string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
