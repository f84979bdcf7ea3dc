/*
 * Draws the mixer console's images in code and saves them as PNG files in a Mixer folder. A table
 * gives each image's file name and size; the writer hands the entries one by one to the drawing
 * function and saves the surface it gets back. The name is also the drawing instruction, since
 * words in it select the shape, the colours and the extra marks, so renaming an entry can change
 * its picture. Names that match none of the tested words are drawn as group or page buttons. The
 * first image that fails ends the run.
 */
#include "tools/make-resources/console_images.h"

#include "text/text_convert.h"
#include "tools/make-resources/image_drawing.h"

#include <system_error>

namespace gfx = platform::gfx;

namespace {

using image_drawing::fillRect;
using image_drawing::hasWord;

// Every colour here has alpha FF, so a later fill fully replaces what lies under it. The rims
// depend on that, being what is left of a larger fill beneath.
constexpr gfx::Argb kConsoleFrameGround = 0xFF16191Bu;
constexpr gfx::Argb kConsoleInstrumentPanel = 0xFF2A3034u;
constexpr gfx::Argb kConsoleBusPanel = 0xFF2C3A33u;
constexpr gfx::Argb kConsoleMasterPanel = 0xFF3A3326u;
constexpr gfx::Argb kConsolePanelRim = 0xFF495258u;
constexpr gfx::Argb kConsolePlate = 0xFF1F2427u;
constexpr gfx::Argb kConsolePlateRim = 0xFF5A646Au;
constexpr gfx::Argb kConsoleErrorPlate = 0xFF7A2020u;
constexpr gfx::Argb kConsoleSlotEmpty = 0xFF23292Cu;
constexpr gfx::Argb kConsoleSlotInstrument = 0xFF33505Eu;
// Marks the bus side in three places: the ground of a bus slot, the line on the slots of a bus
// strip and the rim of the bus solo and mute button.
constexpr gfx::Argb kConsoleSlotBus = 0xFF35563Fu;
constexpr gfx::Argb kConsoleSlotOn = 0xFF2E86B0u;
constexpr gfx::Argb kConsoleButtonOff = 0xFF3A4246u;
constexpr gfx::Argb kConsoleSoloOn = 0xFFD8B020u;
constexpr gfx::Argb kConsoleMuteOn = 0xFFC83A30u;
constexpr gfx::Argb kConsoleGroupOn = 0xFF24607Eu;
constexpr gfx::Argb kConsoleGroupLit = 0xFF7ED7F8u;
constexpr gfx::Argb kConsoleGroove = 0xFF0A0C0Du;
constexpr gfx::Argb kConsoleParam = 0xFFB8BEC2u;

// The strip panels are tiled down their strip: a rim at the sides only.
constexpr int kConsoleStripW = 85, kConsoleStripH = 32;
constexpr int kConsoleGroupW = 96, kConsoleGroupH = 22;
constexpr int kConsoleSlotW = 76, kConsoleSlotH = 13;
constexpr int kConsoleButtonW = 60, kConsoleButtonH = 16;

constexpr Control_image kConsoleImages[] = {
    {"mixer_frame_background.png", 256, 256},
    {"sm_mixer_panel_instrument.png", kConsoleStripW, kConsoleStripH},
    {"sm_mixer_panel_bus.png", kConsoleStripW, kConsoleStripH},
    {"sm_mixer_panel_master.png", kConsoleStripW, kConsoleStripH},
    {"mixer_top_name_bg.png", 80, 20},
    {"mixer_top_name_err.png", 80, 20},
    {"mixer_bottom_name_bg.png", 80, 18},
    {"InsertBtnOff.png", kConsoleSlotW, kConsoleSlotH},
    {"BusInsertBtnOff.png", kConsoleSlotW, kConsoleSlotH},
    {"InsertBtnInstOff.png", kConsoleSlotW, kConsoleSlotH},
    {"InsertBtnBusOff.png", kConsoleSlotW, kConsoleSlotH},
    {"InsertBtnOn.png", kConsoleSlotW, kConsoleSlotH},
    {"mixer_mutesolo_inst_button_off.png", kConsoleButtonW, kConsoleButtonH},
    {"mixer_mutesolo_bus_button_off.png", kConsoleButtonW, kConsoleButtonH},
    {"mixer_solo_button_on.png", kConsoleButtonW, kConsoleButtonH},
    {"mixer_mute_button_on.png", kConsoleButtonW, kConsoleButtonH},
    {"mixer_param_bg.png", 40, 14},
    {"FaderGroove.png", 6, 240},
    {"inst_group_off.png", kConsoleGroupW, kConsoleGroupH},
    {"inst_group_on.png", kConsoleGroupW, kConsoleGroupH},
    {"allinst_group_off.png", kConsoleGroupW, kConsoleGroupH},
    {"allinst_group_on.png", kConsoleGroupW, kConsoleGroupH},
    {"VstiReWireCategoryOff.png", kConsoleGroupW, kConsoleGroupH},
    {"VstiReWireCategoryOn.png", kConsoleGroupW, kConsoleGroupH},
    {"Inserts1_4Off.png", 44, 20},
    {"Inserts1_4On.png", 44, 20},
    {"Inserts5_8Off.png", 44, 20},
    {"Inserts5_8On.png", 44, 20},
};

// A filled rectangle with a one-pixel rim.
void consolePlate(gfx::Canvas& c, double w, double h, gfx::Argb ground, gfx::Argb rim)
{
    // The order matters: the rim colour covers the whole area and the ground then leaves one pixel
    // of it on each side. A 76 by 13 slot gets a ground of 74 by 11.
    fillRect(c, 0, 0, w, h, rim);
    fillRect(c, 1, 1, w - 2, h - 2, ground);
}

// The table uses two naming styles, "Inserts1_4On.png" and "inst_group_on.png". Including the
// extension ties the match to the end of the name.
bool consoleIsOn(const char* file)
{
    return hasWord(file, "On.png") || hasWord(file, "_on.png");
}

}  // namespace

std::span<const Control_image> consoleImages()
{
    return kConsoleImages;
}

// The caller owns the returned surface, which is null if it could not be created. The branches are
// tried from the top, so a word used by an earlier branch takes the name away from all later ones.
std::unique_ptr<gfx::RasterSurface> drawConsoleImage(const Control_image& image)
{
    auto surface = gfx::RasterSurface::create(image.width, image.height);
    if (!surface)
        return nullptr;
    gfx::Canvas& c = surface->canvas();
    const double w = image.width, h = image.height;
    const char* file = image.file;
    if (hasWord(file, "frame_background")) {
        fillRect(c, 0, 0, w, h, kConsoleFrameGround);
    } else if (hasWord(file, "sm_mixer_panel")) {
        const gfx::Argb ground = hasWord(file, "bus")      ? kConsoleBusPanel
                                 : hasWord(file, "master") ? kConsoleMasterPanel
                                                           : kConsoleInstrumentPanel;
        fillRect(c, 0, 0, w, h, kConsolePanelRim);
        // Starting at y 0 with the full height leaves rim colour only in columns 0 and 84 of the
        // 85, so stacked tiles show no line between them.
        fillRect(c, 1, 0, w - 2, h, ground);
    } else if (hasWord(file, "name")) {
        consolePlate(c, w, h, hasWord(file, "err") ? kConsoleErrorPlate : kConsolePlate, kConsolePlateRim);
    } else if (hasWord(file, "Insert") && !hasWord(file, "Inserts")) {
        gfx::Argb ground = kConsoleSlotEmpty;
        // The lit state is tested first and overrides the kind of slot. Without a match the slot
        // keeps the empty colour, as "BusInsertBtnOff.png" does.
        if (hasWord(file, "On"))
            ground = kConsoleSlotOn;
        else if (hasWord(file, "BtnBus"))
            ground = kConsoleSlotBus;
        else if (hasWord(file, "Inst"))
            ground = kConsoleSlotInstrument;
        consolePlate(c, w, h, ground, kConsolePlateRim);
        // Slots on a bus strip differ from plain ones by this line only. At 76 by 13 it lies on
        // row 10, 72 pixels long, with one row of ground between it and the bottom rim.
        if (hasWord(file, "Bus") && !hasWord(file, "BtnBus"))
            fillRect(c, 2, h - 3, w - 4, 1, kConsoleSlotBus);
    } else if (hasWord(file, "solo") || hasWord(file, "mute")) {
        gfx::Argb ground = kConsoleButtonOff;
        // The longer phrase is needed because the unlit "mutesolo" names contain "solo" as well
        // and must keep the off colour.
        if (hasWord(file, "solo_button_on"))
            ground = kConsoleSoloOn;
        else if (hasWord(file, "mute_button_on"))
            ground = kConsoleMuteOn;
        consolePlate(c, w, h, ground, hasWord(file, "bus") ? kConsoleSlotBus : kConsolePlateRim);
    } else if (hasWord(file, "param_bg")) {
        consolePlate(c, w, h, kConsoleParam, kConsolePlateRim);
    } else if (hasWord(file, "Groove")) {
        fillRect(c, 0, 0, w, h, kConsoleGroove);
        fillRect(c, w / 2 - 0.5, 2, 1, h - 4, kConsolePanelRim);
    } else {
        // The group and page buttons: lit when on; the category buttons
        // mark their menu end.
        const bool on = consoleIsOn(file);
        consolePlate(c, w, h, on ? kConsoleGroupOn : kConsoleButtonOff, on ? kConsoleGroupLit : kConsolePlateRim);
        if (hasWord(file, "allinst"))
            fillRect(c, 3, h - 4, w - 6, 1, on ? kConsoleGroupLit : kConsolePlateRim);
        // At 96 by 22 the divider stands at x 76 and the dash runs from 82 to 90, on rows 10 and
        // 11.
        if (hasWord(file, "Category")) {
            fillRect(c, w - 20, 3, 1, h - 6, kConsolePlateRim);
            fillRect(c, w - 14, h / 2 - 1, 8, 2, on ? kConsoleGroupLit : kConsoleParam);
        }
    }
    return surface;
}

bool writeConsoleImages(const std::filesystem::path& folder, ustring& error)
{
    const std::filesystem::path target = folder / "Mixer";
    std::error_code code;
    // With an error code passed in, a failure is reported through it instead of a filesystem
    // exception. A folder that already exists is not an error.
    std::filesystem::create_directories(target, code);
    if (code) {
        error = utf8StringToWide(target.string() + ": " + code.message());
        return false;
    }
    for (const Control_image& image : kConsoleImages) {
        auto surface = drawConsoleImage(image);
        // The null test comes first, so writePng is never called without a surface. Files written
        // before a failure stay on disk.
        if (!surface || !surface->writePng(target / image.file)) {
            error = utf8StringToWide((target / image.file).string() + ": cannot write the image");
            return false;
        }
    }
    return true;
}
