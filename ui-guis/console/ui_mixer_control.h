#pragma once
// The mixer widgets' base and the first widgets built on it: a one- or
// two-channel level meter with clip indicators, a vertical fader made of
// images and the column of decibel labels beside a fader. Geometry is in the
// panel's frame, y upwards. Interface thread only.

#include "playback/destination/ply_mixer.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Equal when the reference, both clip flags and all seven levels are; the
// updated flag is not compared.
bool sameLevels(const MeterReading& a, const MeterReading& b);

// A named image as a control's part: drawn at its own size, never boxed.
std::shared_ptr<UI_item_image> mixerImageItem(Canvas_output* canvas, const ustring& name);

// A widget that shows a track's levels: the strips hand it every new reading.
class UI_mixer_control : public UI_interface_area {
public:
    using UI_interface_area::UI_interface_area;
    ~UI_mixer_control() override;

    MeterReading m_levels{};
};

// Indexed colour numbers the hosting panel defines for the meters: 0 unlit,
// 1..63 the gradient.
inline constexpr std::int32_t kMeterUnlitColor = 0;
inline constexpr std::int32_t kMeterTopColor = 63;

class UI_mixer_meter : public UI_mixer_control {
public:
    explicit UI_mixer_meter(Canvas_output* canvas);

    void draw(Canvas_output* canvas) override;

    // 0..1 along the bar for a linear amplitude, through the meter law.
    float levelShare(float amplitude) const;
    // The indexed colour number for a share of the bar.
    static std::int32_t colorNumber(float share);

    Canvas_color m_clip_on_color{225 / 255.0f, 0.0f, 0.0f, 1.0f};
    Canvas_color m_clip_off_color{89 / 255.0f, 33 / 255.0f, 45 / 255.0f, 1.0f};
    UI_rect m_fixed_clip_size;
    bool m_use_fixed_clip_size = false;
    bool m_horizontal = false;
    bool m_curved_law = true;
    float m_range_db = 112.0f;
    std::int32_t m_channel_count = 2;

private:
    void drawChannel(Canvas_output* canvas, float x, float y, float d, float e, float g, float amplitude, bool clip);
};

inline constexpr char16_t kDefaultFaderHandle[] = u"Mixer/mixer_fader.png";

class UI_mixer_fader : public UI_mixer_control {
public:
    // The strip kind is not used. An empty name means no image, but an empty
    // handle name means the default handle.
    UI_mixer_fader(Canvas_output* canvas, std::int32_t strip_kind, const ustring& handle_image,
                   const ustring& groove_image, const ustring& background_image);

    void draw(Canvas_output* canvas) override;
    // A value of 0..1 moves the handle over 231 units, from 29 below the
    // inner origin to 202 above it.
    virtual void positionHandle(Canvas_output* canvas);

    std::shared_ptr<UI_item_image> m_handle;
};

class UI_mixer_fader_scale : public UI_interface_area {
public:
    // The table: (position 0..1 along the fader, decibels), bottom first.
    UI_mixer_fader_scale(Canvas_output* canvas, const std::vector<std::pair<float, float>>& table);

    // Places the labels only; the area's own layout does not run.
    void layout(Canvas_output* canvas) override;
};

// The strip faders' table of (position, decibels): -60 dB at the foot, 0 dB
// at 0.747, +10 dB from 0.995 up.
const std::vector<std::pair<float, float>>& mixerFaderPoints();

// A label of the fader scale: "-∞" for the first row, else a whole number
// with a sign when positive ("+6", "0", "-10").
ustring faderScaleLabel(std::size_t row, float decibels);
