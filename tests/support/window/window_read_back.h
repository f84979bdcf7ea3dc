#pragma once
// What window tests read of windows, the display and the screen that the
// program itself never asks.

#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"

#include <filesystem>
#include <memory>

namespace test_support {

// Everything the screen shows (opaque), or null.
std::unique_ptr<platform::gfx::RasterSurface> readRootPixels(platform::window::Display& display);
// The window's pixels as the server holds them, as a PNG file; false when the
// window is not viewable or the file could not be written.
bool writePng(platform::window::Window& window, const std::filesystem::path& path);
// The window takes pens and fingers through the input extension.
bool contactInput(const platform::window::Window& window);
// The server has the input extension's touch version (XInput 2.2).
bool hasInputExtension(const platform::window::Display& display);
// The connection failed (the server went away).
bool connectionFailed(const platform::window::Display& display);

// Does what a window manager does when the user maximises a top-level window
// (on: its state holds both maximised states and it covers the screen) or
// restores it (its state holds neither and it takes the frame given).
void maximizeAsWindowManager(platform::window::Window& window, bool on, const platform::window::Rect& restored);

}  // namespace test_support
