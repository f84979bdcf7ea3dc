#pragma once
// The measure ruler of the transport toolbar: one tick per measure marker,
// labels at intervals, a needle at the current marker and a gauge around the
// measures the score view shows. A click names the marker it meant.
// Interface thread only.

#include "text/ustring.h"
#include "ui-interface/ui_interface_area.h"

#include <cstdint>
#include <vector>

inline constexpr char16_t kTimelineNeedle[] = u"Toolbar/timeline_needle.png";
inline constexpr char16_t kTimelineGaugeLeft[] = u"Toolbar/timeline_gauge_left.png";
inline constexpr char16_t kTimelineGaugeMiddle[] = u"Toolbar/timeline_gauge_middle.png";
inline constexpr char16_t kTimelineGaugeRight[] = u"Toolbar/timeline_gauge_right.png";

class UI_timeline : public UI_interface_area {
public:
    explicit UI_timeline(Canvas_output* canvas);

    // The area's own bounds handling, then layoutTicks.
    void setBounds(Canvas_output* canvas, const UI_rect& rect) override;
    void draw(Canvas_output* canvas) override;
    // The marker of the nearest drawn tick left of x (measured as the tick
    // positions are; the first marker left of the first tick). A click on a
    // tick belongs to the interval to its right. 0 without ticks or markers.
    virtual std::int32_t markerAt(float x) const;

    // Tick positions and the intervals in effect, from the area's width.
    void layoutTicks();
    // Marker numbers of the current, first and last visible measure (0:
    // first and last take the current one; a current of 0 puts everything on
    // the first tick). True when an x position changed.
    bool setPositions(std::int32_t current, std::int32_t first, std::int32_t last);
    // The markers (one per measure, in score order) and their labels; the
    // caller lays the ticks out again.
    void setMarkers(std::vector<std::int32_t> markers, std::vector<ustring> labels);
    // The needle and gauge images by name through the canvas.
    void setImages(Canvas_output* canvas);

    std::vector<float> m_tick_positions;
    float m_tick_step = 0;
    std::int32_t m_label_interval = 10;
    std::int32_t m_tick_interval = 1;
    std::int32_t m_label_interval_used = 10;
    std::int32_t m_tick_interval_used = 1;
    float m_inset = 20.0f;
    const Canvas_image_record* m_needle = nullptr;
    const Canvas_image_record* m_gauge_left = nullptr;
    const Canvas_image_record* m_gauge_middle = nullptr;
    const Canvas_image_record* m_gauge_right = nullptr;
    float m_current_x = 0;
    float m_first_x = 0;
    float m_last_x = 0;
    std::vector<std::int32_t> m_markers;
    std::vector<ustring> m_labels;
};
