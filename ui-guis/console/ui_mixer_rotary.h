#pragma once
// The knob of the mixer strips and effect panels: a knob image or a drawn
// circle, a light-blue ring in five segments growing with the value, and a
// text that is its label or, while dragged, its value as a whole number.
// Interface thread only.

#include "ui-guis/console/ui_mixer_control.h"

#include <cstdint>
#include <memory>

// The knob's text: keeps the last value its area handed it (not drawn).
class UI_mixer_display_text : public UI_item_text {
public:
    using UI_item_text::UI_item_text;
    void setValue(float value) override { m_area_value = value; }

    float m_area_value = 0;
};

inline constexpr char16_t kDialLowerImage[] = u"Mixer/mixer_param_dial_lower.png";
inline constexpr char16_t kDialUpperImage[] = u"Mixer/mixer_param_dial_upper.png";
inline constexpr char16_t kEffectKnobImage[] = u"Mixer/mixer_fxknob_btm.png";

class UI_mixer_rotary_control : public UI_mixer_control {
public:
    // Kind 1 is the parameter dial (always with its upper image), kind 3 the
    // effect knob; another kind without an image name draws a circle.
    UI_mixer_rotary_control(Canvas_output* canvas, std::int32_t kind, const ustring& image_name);

    void draw(Canvas_output* canvas) override;

    // 0..100: how far the value stands between the two limits.
    float valuePercent() const;
    // The text shown now: the number or the label.
    ustring shownText() const;
    // The outline width draw uses.
    float outlineWidth() const;

    std::shared_ptr<UI_mixer_display_text> m_display_text;
    bool m_show_value = true;
    ustring m_label;
    bool m_has_image = false;
    float m_diameter = 27;
    float m_line_width = 0;
    bool m_use_line_width = false;
    float m_ring_width = 0;
    bool m_use_ring_width = false;
    Canvas_color m_knob_fill_color{101 / 255.0f, 90 / 255.0f, 90 / 255.0f, 1.0f};
    Canvas_color m_knob_stroke_color{0, 0, 0, 1};
    Canvas_fontspec m_font;
    Canvas_color m_text_color{0, 0, 0, 1};

private:
    void drawRing(Canvas_output* canvas, float p, float l, float delta);
};
