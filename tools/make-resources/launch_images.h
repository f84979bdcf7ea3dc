#pragma once
// The launch screen's images ("Launch/launch_bgplate.png", the big buttons,
// the page icons of the lists, the help, store, logo and network buttons)
// and the mode strip's frame ("InstrumentPalette/instpal_exp_*.png"), drawn
// in code so they can be rebuilt. make-resources writes them into
// resources/Launch/ and resources/InstrumentPalette/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"
#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// File names under "Launch/", in a fixed order.
std::span<const Control_image> launchImages();
// File names under "InstrumentPalette/".
std::span<const Control_image> modeStripImages();
std::unique_ptr<platform::gfx::RasterSurface> drawLaunchImage(const Control_image& image);
// Writes both sets. False with the reason in error.
bool writeLaunchImages(const std::filesystem::path& folder, ustring& error);
