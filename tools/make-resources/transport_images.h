#pragma once
// The images of the transport toolbar ("Toolbar/transport_play_off.png" and
// the rest) and of the mixer widgets ("Mixer/mixer_fader.png" and the rest),
// drawn in code so they can be rebuilt: dark buttons with a light mark (the
// "on" images lit blue), the transport section's ground, the timeline's
// needle and gauge, the fader handle, the pan handles and decal and the
// knobs. make-resources writes them into resources/Toolbar/ and
// resources/Mixer/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"
#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// File names under "Toolbar/" and under "Mixer/", in a fixed order.
std::span<const Control_image> toolbarImages();
std::span<const Control_image> mixerImages();
std::unique_ptr<platform::gfx::RasterSurface> drawToolbarImage(const Control_image& image);
std::unique_ptr<platform::gfx::RasterSurface> drawMixerImage(const Control_image& image);
// Write every image into folder/Toolbar and folder/Mixer. False with the reason in error.
bool writeToolbarImages(const std::filesystem::path& folder, ustring& error);
bool writeMixerImages(const std::filesystem::path& folder, ustring& error);
