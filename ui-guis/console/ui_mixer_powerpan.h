#pragma once
// The stereo power pan of a mixer strip: left and right handles set each
// channel's pan, a centre handle moves both, and a filled fan from the
// control's foot to the handles shows the stereo image. Interface thread only.

#include "ui-interface/ui_interface_area.h"

#include <cstdint>
#include <memory>

class UI_interface;
struct UI_mixer_strip;

inline constexpr std::int32_t kPanDotCentre = 0;
inline constexpr std::int32_t kPanDotLeft = 1;
inline constexpr std::int32_t kPanDotRight = 2;
// Command of a pan handle.
inline constexpr std::int32_t kPanHandleCommand = 855;

class UI_mixer_powerpan_dot : public UI_interface_area {
public:
    UI_mixer_powerpan_dot(Canvas_output* canvas, std::int32_t kind);

    // The handle image takes the alpha unclamped; the dot and its items clamped.
    void setAlpha(float alpha) override;
    // Within 7 of the dot's position both ways.
    bool hitTest(float x, float y, UI_interface_area** outArea) override;
    void draw(Canvas_output* canvas) override;

    // Where the handle sits for the current value: on an arc 11 higher in
    // the middle than at the ends.
    UI_point dotPosition() const;

    std::shared_ptr<UI_item_image> m_handle_image;
    std::int32_t m_dot_kind = kPanDotCentre;
};

class UI_mixer_powerpan : public UI_interface_area_grp {
public:
    // The handles start at the track's left pan, right pan and their mean;
    // console is the panel that edits their values.
    UI_mixer_powerpan(Canvas_output* canvas, UI_interface* console, const UI_mixer_strip& strip);

    // Overlapping side handles give the left one when the centre is right of
    // the middle, else the right one; elsewhere on the control, the centre.
    bool hitTest(float x, float y, UI_interface_area** outArea) override;
    void draw(Canvas_output* canvas) override;

    std::shared_ptr<UI_mixer_powerpan_dot> m_left_dot;
    std::shared_ptr<UI_mixer_powerpan_dot> m_centre_dot;
    std::shared_ptr<UI_mixer_powerpan_dot> m_right_dot;
    std::int32_t m_strip_kind = 0;
    // Right minus left pan, taken when a pointer-down lands on the control.
    float m_spread = 0;
};
