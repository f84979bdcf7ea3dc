#pragma once
// Pictures of the engraving fixtures as printing draws them: a fixture's
// first page on white at a given resolution, or a part of it.

#include "platform/graphics/gfx_surfaces.h"

#include <functional>
#include <memory>
#include <string>

class Canvas_resources;
class Canvas_skia_win;
class Score_layout;
class Score_model;
struct Score_page;

// A rectangle of a page's picture, in pixels from its top-left corner.
struct Picture_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The first page of layout at `dpi`, drawn as the PDF draws it; null
// without pages.
std::unique_ptr<Canvas_skia_win> drawnFirstPage(Score_model& model, Score_layout& layout, Canvas_resources& resources,
                                                float dpi);

// Imports tests/tools/data/engraving/NAME.musicxml, lays it out for print,
// draws its first page at `dpi` and keeps the rectangle `part` picks of it
// (given the page and the pixels per page unit); null, with the reason as a
// test failure, when any step fails.
std::unique_ptr<platform::gfx::RasterSurface> fixturePicture(
    const std::string& name, float dpi, const std::function<Picture_rect(const Score_page&, float scale)>& part);
