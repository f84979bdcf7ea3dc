#pragma once
// The workstation link panel's images ("ArrangioLink/..."): the logo, the
// picture beside the description, the pull-down and the two button states,
// drawn in code so they can be rebuilt. make-resources writes them into
// resources/ArrangioLink/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"
#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// File names under "ArrangioLink/", in a fixed order.
std::span<const Control_image> arrangioLinkImages();
std::unique_ptr<platform::gfx::RasterSurface> drawArrangioLinkImage(const Control_image& image);
// False with the reason in error.
bool writeArrangioLinkImages(const std::filesystem::path& folder, ustring& error);
