#pragma once
// Canvas_skia_base: everything of the raster and PDF surfaces that draws
// through a drawing-layer canvas: paths, paints, text with per-character
// font fallback, clipping and saved states. In pick mode shapes and text are
// drawn without antialiasing, so every painted pixel carries an exact id.

#include "graphics/canvas_output.h"
#include "platform/graphics/gfx_canvas.h"

#include <memory>
#include <string>
#include <vector>

// The style reference of the raster and PDF surfaces.
class Canvas_skia_style_ref : public Canvas_style_ref {
public:
    Canvas_skia_style_ref(platform::gfx::TypefacePtr typeface, float size, std::string family,
                          const platform::gfx::FontStyle& style)
        : Canvas_style_ref(size), m_typeface(std::move(typeface)), m_family(std::move(family)), m_style(style)
    {}

    // Null when no source had the font: text then draws in the default face.
    platform::gfx::TypefacePtr m_typeface;
    // The tempo font only: the face of its note characters; m_typeface is
    // then the text family's.
    platform::gfx::TypefacePtr m_music_typeface;
    std::string m_family;  // UTF-8, after substitution
    platform::gfx::FontStyle m_style;
};

class Canvas_skia_base : public Canvas_output {
public:
    explicit Canvas_skia_base(Canvas_resources* resources);
    ~Canvas_skia_base() override;

    void saveState() override;
    void restoreState() override;
    void translateOrigin(float dx, float dy) override;
    void applyScale(float sx, float sy) override;
    void setClippingRect(const Canvas_rect& rect) override;
    void beginPath() override;
    void closePath() override;
    void fill() override;
    void stroke() override;
    void fillstroke() override;
    void setLineWidth(float width) override;
    void setOption(std::uint32_t option) override;
    void setAntialias(bool on) override;
    void setTextSmoothing(bool on) override;
    void setTextStroke(bool on) override;
    void setStrokeColor(float r, float g, float b, float a) override;
    void setFillColor(float r, float g, float b, float a) override;
    void setStrokeGrey(float k, float a) override;
    void setFillGrey(float k, float a) override;
    void moveTo(float x, float y) override;
    void moveRel(float dx, float dy) override;
    void lineTo(float x, float y) override;
    void lineRel(float dx, float dy) override;
    void fillRect(float x, float y, float w, float h) override;
    void rectangle(float x, float y, float w, float h) override;
    void rectangle(const Canvas_rect& rect) override;
    void ellipse(float x, float y, float w, float h) override;
    void ellipse(const Canvas_rect& rect) override;
    void bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) override;
    void bezierQuad(float cpx, float cpy, float x, float y) override;
    Canvas_style_ref* getStyleRef(const Canvas_fontspec& fontspec) override;
    void releaseStyleRefs() override;
    void textPos(float x, float y, float scale) override;
    void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) override;
    Canvas_text_bounds measureTextImage(Canvas_style_ref* ref, const ustring& text) override;

    // Each character in a face that has it, at the text position.
    virtual void showTextFallback(Canvas_style_ref* ref, const char16_t* characters, std::size_t count);
    virtual Canvas_text_bounds measureTextFallback(Canvas_style_ref* ref, const ustring& text);

    const platform::gfx::Paint& strokePaint() const { return m_stroke_paint; }
    const platform::gfx::Paint& fillPaint() const { return m_fill_paint; }

protected:
    void setCanvas(platform::gfx::Canvas* canvas) { m_canvas = canvas; }
    platform::gfx::Canvas* canvas() const { return m_canvas; }
    void setFillArgb(std::uint32_t argb) { m_fill_paint.color = argb; }
    void setStrokeArgb(std::uint32_t argb) { m_stroke_paint.color = argb; }

private:
    // One run of text and the face that draws it (null: the reference's).
    struct Text_piece {
        platform::gfx::TypefacePtr face;
        std::u16string units;
    };
    // The text cut into characters, each with the face that has it; the
    // tempo font's note characters become the music font's.
    std::vector<Text_piece> textPieces(Canvas_skia_style_ref& ref, std::u16string_view text) const;
    // The paint as drawn: never antialiased in pick mode.
    platform::gfx::Paint effective(const platform::gfx::Paint& paint) const;
    const platform::gfx::Typeface& faceOf(Canvas_style_ref* ref) const;

    platform::gfx::Canvas* m_canvas = nullptr;
    platform::gfx::Paint m_stroke_paint;
    platform::gfx::Paint m_fill_paint;
    platform::gfx::Path m_path;
    float m_text_x = 0, m_text_y = 0, m_text_scale = 1;
};
