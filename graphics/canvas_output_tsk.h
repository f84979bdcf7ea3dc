#pragma once
// Canvas_output_tsk: the text-dump surface. Every drawing call writes one
// line to an open C stream, so the drawing of two builds or two documents
// can be compared line by line; text metrics are fixed (a character is as
// wide as the font size), so dumps do not depend on installed fonts. Its
// user sets screen mode off.

#include "graphics/canvas_output.h"

#include <cstdio>

class Canvas_output_tsk : public Canvas_output {
public:
    // The stream is not owned and stays open while the surface lives.
    Canvas_output_tsk(Canvas_resources* resources, std::FILE* file);
    ~Canvas_output_tsk() override;

    std::uint32_t lineCount() const { return m_line_count; }

    void resetOutelemColors() override;
    void setScreenColor(std::int32_t element) override;
    void setStrokeColor(float r, float g, float b, float a) override;
    void setFillColor(float r, float g, float b, float a) override;
    void markSectionNumber(const char* label, std::uint32_t number) override;
    void markSection(const char* label) override;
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
    void setTextStroke(bool on) override;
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
    void setIndexedColor(std::int32_t index, const Canvas_color& color) override;
    bool useIndexedFillColor(std::int32_t index) override;
    void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) override;
    void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) override;
    void drawImageNatural(float x, float y, const Canvas_image_record* image) override;
    const Canvas_image_record* imageNamed(const ustring& name) override;
    const Canvas_image_record* adjustedImage(const Canvas_image_record* image, double brightness, double contrast,
                                             double alpha) override;

private:
    void writeLine(const char* format, ...);

    std::FILE* m_file;
    std::uint32_t m_line_count = 0;
    bool m_path_open = false;
};

// The style reference of the text-dump surface: a copy of the fontspec.
class Canvas_tsk_style_ref : public Canvas_style_ref {
public:
    explicit Canvas_tsk_style_ref(const Canvas_fontspec& fontspec)
        : Canvas_style_ref(fontspec.m_font_size), m_spec(fontspec)
    {}
    Canvas_fontspec m_spec;
};
