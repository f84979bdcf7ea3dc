#pragma once
// The insert-effect panels' images ("Inserts/AmpSimBkg.png", the other
// backgrounds with their square variants, the power, switch and band
// buttons), drawn in code so they can be rebuilt. make-resources writes them
// into resources/Inserts/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"
#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// File names under "Inserts/", in a fixed order.
std::span<const Control_image> insertImages();
std::unique_ptr<platform::gfx::RasterSurface> drawInsertImage(const Control_image& image);
// Writes every image into folder/Inserts. False with the reason in error.
bool writeInsertImages(const std::filesystem::path& folder, ustring& error);
