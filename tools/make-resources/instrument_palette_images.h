#pragma once
// The images of the on-screen instruments ("Piano/...": keys in two rows,
// normal and pressed, and the button column; "Fretboard/...": the neck, its
// frets, strings and marks, and the buttons; "Chordlib/...": the chord
// library's panes, tabs and arrows; "Drumpad/...": pads, buttons and the
// library's containers), drawn in code. Written at
// build time, never kept in the sources.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Instrument_image {
    std::string file;  // under the resources folder
    int width;
    int height;
};

// Every image, in a fixed order.
const std::vector<Instrument_image>& instrumentPaletteImages();

// The image on a new surface of its size; null when none can be made.
std::unique_ptr<platform::gfx::RasterSurface> drawInstrumentImage(const Instrument_image& image);

// Writes every image under folder (creating its sub-folders). False with the
// reason in error.
bool writeInstrumentPaletteImages(const std::filesystem::path& folder, ustring& error);
