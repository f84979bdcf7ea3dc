#pragma once
// Items: the leaves that areas lay out and draw: a row break, an image with
// up to four state variants, and a text in a font with three state
// colours. Every item can show a highlight box while selected or under the
// pointer. Created with new, held by shared pointers in an area's lists.
// Interface thread only.

#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_boundary.h"

#include <cstdint>
#include <memory>

struct UI_rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const UI_rect&) const = default;
};

struct UI_point {
    float x = 0, y = 0;
    bool operator==(const UI_point&) const = default;
};

// floor(v / step) * step + step / 2; v itself for a step of 0.
float snapMidOf(float v, float step);

class UI_item : public UI_boundary {
public:
    explicit UI_item(Canvas_output* canvas = nullptr);

    virtual bool isBreak() const { return false; }
    virtual bool isText() const { return false; }
    virtual bool isImage() const { return false; }
    virtual void setOffset(float x, float y);
    virtual void select() { m_selected = true; }
    virtual void deselect() { m_selected = false; }
    virtual void highlight() { m_highlighted = true; }
    virtual void unhighlight() { m_highlighted = false; }
    virtual void setRotation(float angle) { m_rotation = angle; }
    virtual void setValue(float) {}
    // The highlight box.
    virtual void draw(Canvas_output* canvas);

    // The highlight rectangle with the item at (x, y).
    UI_rect highlightRect(float x, float y) const;
    // Inside the highlight rectangle at the item's position widened by 1.
    bool contains(float x, float y) const;

    bool m_selectable = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_selected_box_stroke = true;
    bool m_selected_box_fill = true;
    Canvas_color m_selected_box_stroke_color{0.2f, 0.2f, 0.2f, 1.0f};
    Canvas_color m_selected_box_fill_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_highlighted_box_stroke = false;
    bool m_highlighted_box_fill = false;
    Canvas_color m_highlighted_box_stroke_color{0.2f, 0.2f, 0.2f, 1.0f};
    Canvas_color m_highlighted_box_fill_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_clickable_horz_padding = 0;
    float m_clickable_vert_padding = 0;
    float m_clickable_horz_shift = 0;
    float m_clickable_vert_shift = 0;
    float m_alpha = 1.0f;
    bool m_rotate = false;
    float m_rotation = 0;
    float m_pos_x = 0;
    float m_pos_y = 0;

protected:
    // The rectangle images are drawn into.
    UI_rect contentRect() const;
};

class UI_item_break : public UI_item {
public:
    using UI_item::UI_item;
    bool isBreak() const override { return true; }
};

// Image handles belong to the canvas's image cache.
class UI_item_image : public UI_item {
public:
    using UI_item::UI_item;
    bool isImage() const override { return true; }
    void draw(Canvas_output* canvas) override;
    // The item takes the image's size (0 by 0 for none).
    virtual void setImage(const Canvas_image_record* image);
    virtual void setImageSized(const Canvas_image_record* image, float width, float height);
    virtual void setSelectedImage(const Canvas_image_record* image) { m_selected_image = image; }
    virtual void setHighlightedImage(const Canvas_image_record* image) { m_highlighted_image = image; }
    virtual void setSelectedHighlightedImage(const Canvas_image_record* image) { m_selected_highlighted_image = image; }
    // The variant that draw shows now; null for none.
    const Canvas_image_record* currentImage() const;
    // A missing highlighted or selected variant made from the normal image
    // by the canvas's image adjustment (darker; the highlight also flatter).
    void deriveMissingImages(Canvas_output* canvas);

    const Canvas_image_record* m_image = nullptr;
    const Canvas_image_record* m_selected_image = nullptr;
    const Canvas_image_record* m_highlighted_image = nullptr;
    const Canvas_image_record* m_selected_highlighted_image = nullptr;
};

class UI_item_text : public UI_item {
public:
    using UI_item::UI_item;
    bool isText() const override { return true; }
    void draw(Canvas_output* canvas) override;

    virtual void measureText(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text,
                             std::int32_t align);
    virtual void setText(Canvas_output* canvas, const Canvas_fontspec& font, const Canvas_color& normal,
                         const Canvas_color& highlighted, const Canvas_color& selected, const ustring& text);
    virtual void setFontAndText(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text);
    virtual void setBoxText(const Canvas_fontspec& font, const Canvas_color& normal, const Canvas_color& highlighted,
                            const Canvas_color& selected, const ustring& text, std::int32_t align);
    virtual void setBoxFontAndText(const Canvas_fontspec& font, const ustring& text, std::int32_t align);
    virtual void setBoxTextOnly(const ustring& text);

    void setColors(const Canvas_color& color);
    void setColors(const Canvas_color& normal, const Canvas_color& highlighted, const Canvas_color& selected);

    // The colour draw fills the text with now (alpha already combined).
    Canvas_color drawnColor() const;

    ustring m_text;
    ustring m_measured_text;
    bool m_measured = false;
    std::int32_t m_text_align = 1;
    float m_center_offset = 0;
    Canvas_fontspec m_font;
    Canvas_color m_text_color{0, 0, 0, 1};
    Canvas_color m_text_selected_color{0, 0, 0, 1};
    Canvas_color m_text_highlighted_color{0, 0, 0, 1};
    float m_ascent = 0;
    float m_descent = 0;
    bool m_height_from_font = false;
    bool m_no_descent = false;
    float m_text_left = 0;
    bool m_shadow = true;
    float m_shadow_offset = 0.8f;
    Canvas_color m_shadow_color{0, 0, 0, 0.15f};
    bool m_fixed_box = false;
    float m_box_text_width = 0;
    float m_box_text_height = 0;
    std::int32_t m_box_align = 2;
    std::int32_t m_vertical = 0;
};

// The alpha of a selected text colour: min(1, colour alpha x alpha), raised
// by 1 + (1 - alpha)^3.11 (capped at 1) when alpha is not 1.
float selectedTextAlpha(float colourAlpha, float alpha);
