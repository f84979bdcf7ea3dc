/*
 * Sets up a drawing surface for one PDF page, leaving paths, paints and text to the base class.
 * Indexed colours and images have no effect here: their setters and draw calls are empty, and
 * lookups return false or null.
 */
#include "graphics/canvas_skia_pdf.h"

Canvas_skia_pdf::Canvas_skia_pdf(Canvas_resources* resources, platform::gfx::Canvas* page, float left, float bottom,
                                 float /*width*/, float height)
    : Canvas_skia_base(resources)
{
    setScreenMode(false);
    setDefaultLineWidth(1.0f);
    setCanvas(page);
    // Flips y and moves the page's top left corner to the origin: with bottom 100 and height 800,
    // y = 900 maps to 0 and y = 100 to 800.
    page->setMatrix(platform::gfx::Matrix{1, 0, 0, -1, -double{left}, double{bottom} + double{height}});
}

Canvas_skia_pdf::~Canvas_skia_pdf() = default;

void Canvas_skia_pdf::resetOutelemColors() {}
void Canvas_skia_pdf::setScreenColor(std::int32_t) {}
void Canvas_skia_pdf::setIndexedColor(std::int32_t, const Canvas_color&) {}
bool Canvas_skia_pdf::useIndexedFillColor(std::int32_t)
{
    return false;
}
void Canvas_skia_pdf::fillRectIndexed(std::int32_t, float, float, float, float) {}
void Canvas_skia_pdf::drawImage(float, float, float, float, const Canvas_image_record*) {}
void Canvas_skia_pdf::drawImageNatural(float, float, const Canvas_image_record*) {}
const Canvas_image_record* Canvas_skia_pdf::imageNamed(const ustring&)
{
    return nullptr;
}

const Canvas_image_record* Canvas_skia_pdf::adjustedImage(const Canvas_image_record*, double, double, double)
{
    return nullptr;
}
