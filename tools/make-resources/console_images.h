#pragma once
// Placeholders for the mixer console ("Mixer/sm_mixer_panel_bus.png" and the
// rest): strip panels, name plates, insert slots, solo and mute buttons,
// group buttons and the fader groove. No text, so nothing depends on the
// machine's fonts. make-resources writes them into resources/Mixer/.

#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// Every image the console loads, in a fixed order (file names under "Mixer/").
std::span<const Control_image> consoleImages();
std::unique_ptr<platform::gfx::RasterSurface> drawConsoleImage(const Control_image& image);
// Writes every image into folder/Mixer. False with the reason in error.
bool writeConsoleImages(const std::filesystem::path& folder, ustring& error);
