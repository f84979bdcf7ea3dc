#pragma once
// UI_pointer: the pointer over one score window: where it is (page units)
// and what lies under it, the cursor object drawn there, the part of the
// score in sight, a drag or a layout-handle drag under way, the gesture and
// the ink drawn, the input areas, and where input comes from (focus, pen,
// touch). It raises no flags; UI_state raises them.
//
// Interface thread only, like the UI_state that holds it.

#include "score/layout/score_layout_types.h"
#include "ui-interface/ui_gesture.h"
#include "ui-interface/ui_interface_area.h"
#include "ui/state/ui_point_info.h"
#include "ui/state/ui_stroke_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class Core_packet;
class Score_object;

class UI_pointer {
public:
    using Area_list = std::vector<std::shared_ptr<UI_interface_area>>;

    UI_pointer();
    UI_pointer(const UI_pointer&) = delete;
    UI_pointer& operator=(const UI_pointer&) = delete;
    ~UI_pointer();

    // ---- where the pointer is, page units, and what lies under it
    float pointerX() const { return m_pointer_x; }
    void setPointerX(float x) { m_pointer_x = x; }
    float pointerY() const { return m_pointer_y; }
    void setPointerY(float y) { m_pointer_y = y; }
    // The hit test (ui_geometry) fills it in place.
    const TPoint_info& pointerInfo() const { return m_pointer_info; }
    void setPointerInfo(const TPoint_info& info) { m_pointer_info = info; }
    TPoint_info& pointerInfoForUpdate() { return m_pointer_info; }
    // The point of the last context click.
    const TPoint_info& contextInfo() const { return m_context_info; }
    void setContextInfo(const TPoint_info& info) { m_context_info = info; }
    TPoint_info& contextInfoForUpdate() { return m_context_info; }
    bool infoFound() const { return m_info_found; }
    void setInfoFound(bool found) { m_info_found = found; }
    bool contextFound() const { return m_context_found; }
    void setContextFound(bool found) { m_context_found = found; }
    // infoFound(), unless the layout changed since (isPointerInfoInvalid).
    bool hasPointerInfo() const { return !m_info_invalid && m_info_found; }
    bool isPointerInfoInvalid() const { return m_info_invalid; }
    void setPointerInfoInvalid(bool invalid) { m_info_invalid = invalid; }
    // The window calls it when the layout is rebuilt.
    void invalidatePointerInfo() { m_info_invalid = true; }

    // ---- the cursor object
    bool cursorOverScore() const { return m_cursor_over_score; }
    void setCursorOverScore(bool over) { m_cursor_over_score = over; }
    // Staff-type codes on which the current mode places nothing.
    const std::set<std::int32_t>& cursorInvalidStaffs() const { return m_cursor_invalid_staffs; }
    void setCursorInvalidStaffs(const std::set<std::int32_t>& staffs) { m_cursor_invalid_staffs = staffs; }
    void addCursorInvalidStaff(std::int32_t staff_type) { m_cursor_invalid_staffs.insert(staff_type); }
    void clearCursorInvalidStaffs() { m_cursor_invalid_staffs.clear(); }
    // Drawn at the pointer in the placement modes.
    const std::unique_ptr<Score_object>& cursorObject() const { return m_cursor_object; }
    void setCursorObject(std::unique_ptr<Score_object> object);
    bool hasCursorObject() const { return m_cursor_object != nullptr; }
    void clearCursorObject();

    // ---- the part of the score in sight
    const TRect& visibleRect() const { return m_visible_rect; }
    void setVisibleRect(const TRect& rect) { m_visible_rect = rect; }
    void setVisibleRect(const TRect& rect, float scale);
    float visibleScale() const { return m_visible_scale; }
    std::uint32_t firstVisibleMarker() const { return m_first_visible_marker; }
    void setFirstVisibleMarker(std::uint32_t marker) { m_first_visible_marker = marker; }
    std::uint32_t lastVisibleMarker() const { return m_last_visible_marker; }
    void setLastVisibleMarker(std::uint32_t marker) { m_last_visible_marker = marker; }
    // Edges included; an empty visible rectangle holds every point.
    bool isPointerInVisibleRect() const;

    // ---- a drag
    bool inDrag() const { return m_in_drag; }
    void setInDrag(bool on) { m_in_drag = on; }
    const TPoint& dragStart() const { return m_drag_start; }
    void setDragStart(const TPoint& point) { m_drag_start = point; }
    const TPoint& dragEnd() const { return m_drag_end; }
    void setDragEnd(const TPoint& point) { m_drag_end = point; }
    const TPoint& dragObjectOffset() const { return m_drag_object_offset; }
    void setDragObjectOffset(const TPoint& offset) { m_drag_object_offset = offset; }
    // The interface area being dragged (draws the rubber band).
    const UI_interface_area& dragArea() const { return m_drag_area; }
    UI_interface_area& dragAreaForUpdate() { return m_drag_area; }
    // Owned by the drag code that sets it; never copied or freed here.
    Core_packet* dragPacket() const { return m_drag_packet; }
    void setDragPacket(Core_packet* packet) { m_drag_packet = packet; }
    TRect dragRect(float margin) const;
    // Moved less than 3 page units across and down.
    bool isClickNotDrag() const;
    // A press of the score view in an object mode is under way, and an
    // entry action asked to keep showing the cursor object meanwhile.
    bool viewPressActive() const { return m_view_press_active; }
    void setViewPressActive(bool on) { m_view_press_active = on; }
    bool entryKeepsCursor() const { return m_entry_keeps_cursor; }
    void setEntryKeepsCursor(bool on) { m_entry_keeps_cursor = on; }

    // ---- the layout handle a selection click grabbed: its system, part
    // and staff; handleDrag() while a drag of it lasts
    std::int32_t handleSystemIdx() const { return m_handle_system_idx; }
    void setHandleSystemIdx(std::int32_t index) { m_handle_system_idx = index; }
    std::int32_t handlePartId() const { return m_handle_part_id; }
    void setHandlePartId(std::int32_t part_id) { m_handle_part_id = part_id; }
    std::uint8_t handleStaffNum() const { return m_handle_staff_num; }
    void setHandleStaffNum(std::uint8_t staff_num) { m_handle_staff_num = staff_num; }
    bool handleDrag() const { return m_handle_drag; }
    void setHandleDrag(bool on) { m_handle_drag = on; }

    // ---- the stroke drawn in gesture mode, and the ink
    const UI_gesture& gesture() const { return m_gesture; }
    UI_gesture& gestureForUpdate() { return m_gesture; }
    void addInkPoint(float x, float y, float z) { m_ink.addPoint(x, y, z); }
    void addInkStroke(const UI_stroke& points) { m_ink.addStroke(points); }
    std::size_t finishInkStroke() { return m_ink.commitCurrentStroke(); }
    void clearInkStroke() { m_ink.clearCurrentStroke(); }
    void clearInk() { m_ink.clearStrokes(); }
    void removeLastInkStroke() { m_ink.removeLastStroke(); }
    bool hasInkStrokes() const { return m_ink.hasStrokes(); }
    bool hasInkStroke() const { return m_ink.hasCurrentStroke(); }
    const UI_stroke_list& ink() const { return m_ink; }

    // ---- input areas drawn over the score; the interface holds them too
    const Area_list& inputAreas() const { return m_input_areas; }
    void setInputAreas(const Area_list& areas) { m_input_areas = areas; }
    void appendInputArea(const std::shared_ptr<UI_interface_area>& area) { m_input_areas.push_back(area); }
    void clearInputAreas() { m_input_areas.clear(); }

    // ---- handed to every object's draw options; the range keys keep their
    // horizontal (1) and vertical (2) anchors here: 0 the start (top) side
    // moves, 1 the end (bottom) side, 2 undecided
    std::int32_t objectDrawOption1() const { return m_object_draw_option1; }
    void setObjectDrawOption1(std::int32_t option) { m_object_draw_option1 = option; }
    std::int32_t objectDrawOption2() const { return m_object_draw_option2; }
    void setObjectDrawOption2(std::int32_t option) { m_object_draw_option2 = option; }

    // ---- where input comes from
    bool hasFocus() const { return m_has_focus; }
    void setHasFocus(bool focus) { m_has_focus = focus; }
    bool isPenInput() const { return m_pen_input; }
    void setPenInput(bool on) { m_pen_input = on; }
    bool isTouchInput() const { return m_touch_input; }
    void setTouchInput(bool on) { m_touch_input = on; }

private:
    float m_pointer_x = 0.0f;
    float m_pointer_y = 0.0f;
    bool m_has_focus = true;
    TPoint_info m_pointer_info;
    TPoint_info m_context_info;
    bool m_info_invalid = false;
    bool m_info_found = false;
    bool m_context_found = false;
    bool m_cursor_over_score = true;
    std::set<std::int32_t> m_cursor_invalid_staffs;
    TRect m_visible_rect;
    std::uint32_t m_first_visible_marker = 0;
    std::uint32_t m_last_visible_marker = 0;
    bool m_in_drag = false;
    TPoint m_drag_start;
    TPoint m_drag_end;
    TPoint m_drag_object_offset;
    UI_interface_area m_drag_area;
    Core_packet* m_drag_packet = nullptr;
    UI_gesture m_gesture;
    Area_list m_input_areas;
    std::unique_ptr<Score_object> m_cursor_object;
    float m_visible_scale = 0.0f;
    bool m_pen_input = false;
    bool m_touch_input = false;
    bool m_view_press_active = false;
    bool m_entry_keeps_cursor = false;
    std::int32_t m_object_draw_option1 = 2;
    std::int32_t m_object_draw_option2 = 2;
    UI_stroke_list m_ink;
    std::int32_t m_handle_system_idx = 0;
    std::int32_t m_handle_part_id = 0;
    std::uint8_t m_handle_staff_num = 0;
    bool m_handle_drag = false;
};
