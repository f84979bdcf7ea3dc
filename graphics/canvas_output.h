#pragma once
// Canvas_output: the one abstract drawing surface through which everything
// draws. Units are points at zoom 1 with y growing upwards; colours are
// floats 0..1. A path is built and then filled and/or stroked with the
// current colours and line style; text is drawn through cached style
// references; images come by name from the resource cache. In pick mode
// every object paints its 16-bit id as a colour.
//
// A surface and its cache are used by one thread at a time (the window
// thread of a view, a print thread, the "GeneratePDF" thread).

#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"

#include <cstdint>
#include <deque>
#include <utility>

class Canvas_resources;
struct Canvas_glyph_define;
struct Canvas_theme_colors;

struct Canvas_rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// y upwards, so top is not below bottom.
struct Canvas_text_bounds {
    float left = 0, right = 0, top = 0, bottom = 0;
};

struct Canvas_color {
    float red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Canvas_color&) const = default;
};

// A surface's font object for one fontspec, made by getStyleRef and kept in
// the resource cache until releaseStyleRefs. Each surface class derives its own.
class Canvas_style_ref {
public:
    explicit Canvas_style_ref(float font_size) : m_font_size(font_size) {}
    virtual ~Canvas_style_ref() = default;
    Canvas_style_ref(const Canvas_style_ref&) = delete;
    Canvas_style_ref& operator=(const Canvas_style_ref&) = delete;

    float m_font_size;
};

// Owned by the resource cache.
struct Canvas_image_record {
    std::int32_t m_image_id = 0;
    ustring m_name;
    float m_width = 0;  // display size in units
    float m_height = 0;
};

// Pick colours: red 94 ('^'), green the high byte, blue the low byte.
inline constexpr std::uint8_t kPickRed = 94;

// Draw flags of one object (the options' bytes that colorInit and isPlainDraw read).
struct Canvas_draw_flags {
    bool cursor_off = false;
    bool cursor_item = false;
    bool selected = false;
    bool silent = false;
    bool inactive = false;
    bool revealed_hidden = false;
};

// Output-element codes used by the base.
inline constexpr std::int32_t kElementDefault = 1;
inline constexpr std::int32_t kElementSequenceNote = 9;
inline constexpr std::int32_t kElementRevealedHidden = 19;
inline constexpr std::int32_t kElementInactive = 20;
inline constexpr std::int32_t kElementSilent = 21;
inline constexpr std::int32_t kElementSelectItem = 26;
inline constexpr std::int32_t kElementCursorItem = 30;
inline constexpr std::int32_t kElementCursorItemOff = 31;
inline constexpr std::int32_t kElementPageBackground = 54;

// Line style codes of setOption.
inline constexpr std::uint32_t kOptionButtCaps = 0;
inline constexpr std::uint32_t kOptionSquareCaps = 1;
inline constexpr std::uint32_t kOptionRoundCaps = 2;
inline constexpr std::uint32_t kOptionBevelJoins = 3;
inline constexpr std::uint32_t kOptionMiterJoins = 4;
inline constexpr std::uint32_t kOptionRoundJoins = 5;

class Canvas_output {
public:
    explicit Canvas_output(Canvas_resources* resources);
    virtual ~Canvas_output();
    Canvas_output(const Canvas_output&) = delete;
    Canvas_output& operator=(const Canvas_output&) = delete;

    // ---- virtual operations, in slot order
    virtual void resetOutelemColors() = 0;
    virtual void setScreenColor(std::int32_t element) = 0;
    virtual void setStrokeColor(float r, float g, float b, float a) = 0;
    virtual void setFillColor(float r, float g, float b, float a) = 0;
    virtual void markSectionNumber(const char* label, std::uint32_t number);
    virtual void markSection(const char* label);
    virtual void clearToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual std::uint16_t pickIdAt(float x, float y);
    virtual void saveBitmapFile(const ustring& path);
    virtual void saveState();
    virtual void restoreState();
    virtual void translateOrigin(float dx, float dy) = 0;
    virtual void applyScale(float sx, float sy) = 0;
    virtual void setClippingRect(const Canvas_rect& rect) = 0;
    virtual void blitToTarget();
    virtual void beginPath() = 0;
    virtual void closePath() = 0;
    virtual void fill() = 0;
    virtual void stroke() = 0;
    virtual void fillstroke() = 0;
    virtual void setLineWidth(float width) = 0;
    virtual void setOption(std::uint32_t option) = 0;
    virtual void setAntialias(bool on) = 0;
    virtual void setTextSmoothing(bool on);
    virtual void setTextStroke(bool on) = 0;
    virtual void setStrokeGrey(float k, float a) = 0;
    virtual void setFillGrey(float k, float a) = 0;
    virtual void moveTo(float x, float y) = 0;
    virtual void moveRel(float dx, float dy) = 0;
    virtual void lineTo(float x, float y) = 0;
    virtual void lineRel(float dx, float dy) = 0;
    virtual void fillRect(float x, float y, float w, float h) = 0;
    virtual void rectangle(float x, float y, float w, float h) = 0;
    virtual void rectangle(const Canvas_rect& rect) = 0;
    virtual void ellipse(float x, float y, float w, float h) = 0;
    virtual void ellipse(const Canvas_rect& rect) = 0;
    virtual void bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) = 0;
    virtual void lineTo3(float x1, float y1, float x2, float y2, float x3, float y3);
    virtual void bezierQuad(float cpx, float cpy, float x, float y) = 0;
    virtual Canvas_style_ref* getStyleRef(const Canvas_fontspec& fontspec) = 0;
    virtual void releaseStyleRefs();
    virtual void textPos(float x, float y, float scale) = 0;
    virtual void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) = 0;
    virtual Canvas_text_bounds measureTextImage(Canvas_style_ref* ref, const ustring& text) = 0;
    virtual void setIndexedColor(std::int32_t index, const Canvas_color& color) = 0;
    virtual bool useIndexedFillColor(std::int32_t index) = 0;
    virtual void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) = 0;
    virtual void applyPageTransform(const Canvas_rect& rect, float scale);
    virtual void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) = 0;
    virtual void drawImageNatural(float x, float y, const Canvas_image_record* image) = 0;
    virtual const Canvas_image_record* imageNamed(const ustring& name) = 0;
    virtual const Canvas_image_record* adjustedImage(const Canvas_image_record* image, double brightness,
                                                     double contrast, double alpha) = 0;
    virtual void noOpHookA();
    virtual void noOpHookB();
    virtual const Canvas_image_record* imageFromFile(const ustring& path);
    virtual void yieldTime();

    // ---- base helpers
    void setElementColor(std::int32_t element);
    // The theme entry of an "Output element"; an element no theme named gets
    // an entry of (0, 0, 0, 0) for both colours, which then stays.
    const Canvas_theme_colors& themeColorsForId(std::int32_t element);
    // The fill colour of the element's theme entry.
    Canvas_color colorForId(std::int32_t element);
    void setStrokeColorRGBA(const Canvas_color& color);
    void setFillColorRGBA(const Canvas_color& color);
    void setStrokeColor8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a);
    void setFillColor8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a);
    // Fill and stroke colour from 0xRRGGBB with alpha 1; in pick mode the
    // value's low 16 bits are painted as a pick id instead.
    void setColorRGB24(std::uint32_t rgb);
    void setPickColor(std::uint16_t id);
    static std::uint16_t pickIdOfColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static std::uint16_t pickIdOfColor(float r, float g, float b);
    void drawInit(const Canvas_draw_flags& flags);
    void colorInit(const Canvas_draw_flags& flags);
    bool isPlainDraw(const Canvas_draw_flags& flags) const;
    void applyLineWidth();
    // Screen mode with a device pixel: x on the pixel grid (its start, centre
    // or end); otherwise x. The delta receives result - x.
    float snapToPixel(float x, float* delta = nullptr) const;
    float snapToPixelCenter(float x, float* delta = nullptr) const;
    float snapToPixelEnd(float x, float* delta = nullptr) const;
    // Nothing for a null reference or an empty text.
    void showTextString(Canvas_style_ref* ref, const ustring& text);
    void showTextWithFont(const Canvas_fontspec& fontspec, const ustring& text);
    void showGlyph(float x, float y, const Canvas_glyph_define& glyph, float scale);
    // The family that stands in for one missing here; empty for none.
    static ustring substituteFontFamily(const ustring& family);

    // ---- base state
    Canvas_resources* resources() const { return m_resources; }
    bool screenMode() const { return m_screen_mode; }
    void setScreenMode(bool on) { m_screen_mode = on; }
    bool pickMode() const { return m_pick_mode; }
    void setPickMode(bool on) { m_pick_mode = on; }
    float firstFactor() const { return m_first_factor; }
    float screenBlackness() const { return m_screen_blackness; }
    void setScreenBlackness(float value) { m_screen_blackness = value; }
    float thinWidth() const { return m_thin_width; }
    void setThinWidth(float value) { m_thin_width = value; }
    float defaultLineWidth() const { return m_default_line_width; }
    void setDefaultLineWidth(float value) { m_default_line_width = value; }
    float devicePixel() const { return m_device_pixel; }
    void setDevicePixel(float value) { m_device_pixel = value; }
    std::size_t savedStateCount() const { return m_saved_states.size(); }
    float textAngle() const { return m_text_angle; }
    void setTextAngle(float radians) { m_text_angle = radians; }
    float textFactor() const { return m_text_factor; }
    void setTextFactor(float factor) { m_text_factor = factor; }
    // What the next image drawing uses: opacity 0..1 and angle in radians.
    float imageAlpha() const { return m_image_alpha; }
    void setImageAlpha(float alpha) { m_image_alpha = alpha; }
    float imageRotation() const { return m_image_rotation; }
    void setImageRotation(float radians) { m_image_rotation = radians; }

protected:
    // After every showText and image draw.
    void resetTextAngle()
    {
        m_text_angle = 0.0f;
        m_text_factor = 1.0f;
    }

private:
    Canvas_resources* m_resources;
    bool m_screen_mode = true;
    bool m_pick_mode = false;
    float m_first_factor = 1.0f;
    float m_screen_blackness = 1.0f;
    float m_thin_width = 0.75f;
    float m_default_line_width = 1.0f;
    float m_device_pixel = 0.0f;
    std::deque<std::pair<float, float>> m_saved_states;  // (default line width, device pixel)
    float m_text_angle = 0.0f;
    float m_text_factor = 1.0f;
    float m_image_alpha = 1.0f;
    float m_image_rotation = 0.0f;
};
