#pragma once
// The images of the "MIDI Device Commands" panel ("PerformanceCommands/
// performance_command_btn_record.png" and the rest), drawn in code so they can
// be rebuilt: dark framed buttons, the record button with a red dot, its
// learning state with a square, the command button and its red learning
// state, and the current-note header's ground. make-resources writes them
// into resources/PerformanceCommands/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"
#include "tools/make-resources/control_images.h"

#include <filesystem>
#include <memory>
#include <span>

// Every image the panel loads, in a fixed order (file names under
// "PerformanceCommands/").
std::span<const Control_image> performanceImages();
std::unique_ptr<platform::gfx::RasterSurface> drawPerformanceImage(const Control_image& image);
// Writes every image into folder/PerformanceCommands. False with the reason in error.
bool writePerformanceImages(const std::filesystem::path& folder, ustring& error);
