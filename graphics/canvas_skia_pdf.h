#pragma once
// Canvas_skia_pdf: one page of a PDF document. No theme colours, indexed
// colours or images; screen mode off.

#include "graphics/canvas_skia_base.h"

class Canvas_skia_pdf : public Canvas_skia_base {
public:
    // The page rectangle (left, bottom, width, height, in units with y up)
    // fills the page.
    Canvas_skia_pdf(Canvas_resources* resources, platform::gfx::Canvas* page, float left, float bottom, float width,
                    float height);
    ~Canvas_skia_pdf() override;

    void resetOutelemColors() override;
    void setScreenColor(std::int32_t element) override;
    void setIndexedColor(std::int32_t index, const Canvas_color& color) override;
    bool useIndexedFillColor(std::int32_t index) override;
    void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) override;
    void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) override;
    void drawImageNatural(float x, float y, const Canvas_image_record* image) override;
    const Canvas_image_record* imageNamed(const ustring& name) override;
    const Canvas_image_record* adjustedImage(const Canvas_image_record* image, double brightness, double contrast,
                                             double alpha) override;
};
