#pragma once
// Canvas_skia_win: the raster surface. Its pixels (32-bit, premultiplied
// BGRA, rows top-down) live in the resource cache's section; it copies them
// to a target canvas (a window's), reads pick ids back, writes BMP files and
// draws images by name. Screen mode stays on.

#include "graphics/canvas_skia_base.h"
#include "platform/graphics/gfx_surfaces.h"

#include <cstdint>
#include <memory>

struct Canvas_device_rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas_skia_win : public Canvas_skia_base {
public:
    // A unit point (x, y) lands on the pixel (x * scale - left, -y * scale -
    // top). target may be null (nothing to copy to). A rectangle without
    // area, or too large, gives a surface of one pixel.
    Canvas_skia_win(Canvas_resources* resources, platform::gfx::Canvas* target, const Canvas_device_rect& rect,
                    float scale);
    ~Canvas_skia_win() override;

    int pixelWidth() const;
    int pixelHeight() const;
    // Pixels per unit.
    float scale() const { return m_scale; }
    platform::gfx::RasterSurface& raster() { return *m_raster; }
    // Copies the whole bitmap to another canvas at (left, top).
    void blitTo(platform::gfx::Canvas& target);

    void resetOutelemColors() override;
    void setScreenColor(std::int32_t element) override;
    void clearToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    std::uint16_t pickIdAt(float x, float y) override;
    void saveBitmapFile(const ustring& path) override;
    void blitToTarget() override;
    void setIndexedColor(std::int32_t index, const Canvas_color& color) override;
    bool useIndexedFillColor(std::int32_t index) override;
    void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) override;
    void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) override;
    void drawImageNatural(float x, float y, const Canvas_image_record* image) override;
    const Canvas_image_record* imageNamed(const ustring& name) override;
    const Canvas_image_record* adjustedImage(const Canvas_image_record* image, double brightness, double contrast,
                                             double alpha) override;
    void yieldTime() override;

private:
    platform::gfx::Canvas* m_target;
    Canvas_device_rect m_rect;
    float m_scale;
    std::shared_ptr<std::uint8_t[]> m_pixels;  // the cache's section, kept while drawn into
    std::unique_ptr<platform::gfx::RasterSurface> m_raster;
};
