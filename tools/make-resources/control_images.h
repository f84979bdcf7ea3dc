#pragma once
// The placeholder images of the drawn toolkit's controls ("UI/ui_checkbox_on.png",
// the buttons, the pull-down lists), drawn in code so they can be rebuilt.
// make-resources writes them into resources/UI/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"

#include <filesystem>
#include <memory>
#include <span>

struct Control_image {
    const char* file;  // under "UI/"
    int width;
    int height;
};

// Every image the controls load, in a fixed order.
std::span<const Control_image> controlImages();

// The image drawn on a new surface of its size; null when the surface
// cannot be made.
std::unique_ptr<platform::gfx::RasterSurface> drawControlImage(const Control_image& image);

// Writes every image into folder/UI (creating it). False with the reason in error.
bool writeControlImages(const std::filesystem::path& folder, ustring& error);

// "Images/unloaded_background.png", which the score view stretches over
// itself while no score is open: a dark ground with a faint empty staff.
inline constexpr const char* kUnloadedBackgroundFile = "Images/unloaded_background.png";
std::unique_ptr<platform::gfx::RasterSurface> drawUnloadedBackground();
// Writes it under folder (creating Images). False with the reason in error.
bool writeUnloadedBackground(const std::filesystem::path& folder, ustring& error);
