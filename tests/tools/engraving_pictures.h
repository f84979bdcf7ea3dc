#pragma once
// Pictures of the engraving fixtures as printing draws them: a fixture's
// first page on white at a given resolution, or a part of it.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas_resources;
class Canvas_skia_win;
class Score_layout;
class Score_model;
struct Score_page;

using Fixture_look = std::function<void(Score_model&, Score_layout&)>;

// Imports tests/tools/data/engraving/NAME.musicxml, lays it out for print
// and hands the layout to `look`; the import's warnings go to `warnings`
// when given. A step that fails is a test failure.
void layOutFixture(const std::string& name, const Fixture_look& look, std::vector<ustring>* warnings = nullptr);
// The same for any score file the converter reads.
void layOutFile(const std::filesystem::path& file, const Fixture_look& look, std::vector<ustring>* warnings = nullptr);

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

// NAME's first page laid out for print and drawn at `dpi`, the rectangle
// `part` picks of it (given the page and the pixels per page unit); null,
// with the reason as a test failure, when any step fails.
std::unique_ptr<platform::gfx::RasterSurface>
fixturePicture(const std::string& name, float dpi,
               const std::function<Picture_rect(const Score_page&, float scale)>& part);

// NAME's first page at 150 dpi matches `<name>.png` beside the fixture but for
// at most `allowed` pixels.
void expectPageLikeGolden(const std::string& name, std::size_t allowed);
