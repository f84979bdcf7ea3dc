#pragma once
// UI_interface: the base of every panel the program draws itself. A panel
// owns a main layout and any number of panes (layout records holding areas
// that hold items), lays them out in its frame, draws them on a canvas, and
// turns pointer, timer and key events into hover and selection marks, drags
// and requests. It never touches a window: its host forwards events on the
// window's thread and, after each, services the request record.
// Interface thread only.

#include "core/core_packet_list.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface_layout.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Score_document;
class Score_part;
class UI_preferences;
class UI_state;
class UI_text_editing;

// Commands the toolkit itself knows.
inline constexpr std::int32_t kCommandEditBoxStart = 302;
inline constexpr std::int32_t kCommandEditBoxQuit = 303;
inline constexpr std::int32_t kCommandControlClick = 866;
inline constexpr std::int32_t kCommandControlPopupClick = 867;
inline constexpr std::int32_t kCommandControlCancel = 868;
inline constexpr std::int32_t kCommandControlOk = 869;
inline constexpr std::int32_t kCommandCloseWindow = 870;
inline constexpr std::int32_t kCommandRetrievePath = 871;
inline constexpr std::int32_t kCommandAlertPopup = 872;
inline constexpr std::int32_t kCommandFormClick = 875;

// What the host must do after the current event.
struct UI_request_record {
    bool m_dirty = false;
    std::vector<UI_rect> m_dirty_rects;
    bool m_overlay_dirty = false;
    std::vector<UI_rect> m_overlay_rects;
};

// Writes a control's value into the preferences record the host hands over
// (writeControlToModel; tests may put another in its place).
using UI_control_writer = void (*)(UI_interface_area& area, UI_preferences& preferences);

// Appends the "Text style" packets of a glyph set to out; false for an id
// without a set. The program registers the glyph sets' loader at start-up.
using UI_glyphset_loader = bool (*)(std::int32_t glyphset_id, Core_packet_list& out);

class UI_interface {
public:
    explicit UI_interface(bool panesHorizontal);
    virtual ~UI_interface();
    UI_interface(const UI_interface&) = delete;
    UI_interface& operator=(const UI_interface&) = delete;

    virtual void layout(Canvas_output* canvas);
    virtual bool hitTest(float x, float y);
    virtual bool hitTestAreas(float x, float y);
    virtual void hide() { m_hidden = true; }
    virtual void show() { m_hidden = false; }
    virtual ustring title() const { return {}; }
    virtual bool isResizableX() const { return false; }
    virtual bool isResizableY() const { return false; }
    virtual float preferredWidth() const { return 0; }
    virtual float minWidth() const { return preferredWidth(); }
    virtual float maxWidth() const { return preferredWidth(); }
    virtual float preferredHeight() const { return 0; }
    virtual float minHeight() const { return preferredHeight(); }
    virtual float maxHeight() const { return preferredHeight(); }
    virtual std::vector<std::shared_ptr<UI_interface_area>>::iterator areasEnd() { return m_layout.m_areas.end(); }
    virtual void refresh() {}
    virtual void onTimer();
    virtual void setFrame(float x, float y, float width, float height);
    virtual void readSettings(const void*) {}
    // Called with each new drawing surface before a build; nothing in the base.
    virtual void prepareCanvas(Canvas_output*) {}
    virtual void buildContents(const void* context, Canvas_output* canvas) = 0;
    virtual void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass);
    virtual void rebuild(const void* context, Canvas_output* canvas);
    virtual void onPopupChoice() {}
    virtual void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode);
    virtual void onPointerUp(float x, float y, float scale);
    virtual void onPointerMove(float x, float y, float scale);
    virtual void mouseWheel() {}
    virtual void mouseLeave() {}
    virtual void keyPressed(std::int32_t, std::int32_t) {}
    virtual void keyReleased(std::int32_t, std::int32_t) {}
    virtual void handleKeyDown(std::int32_t, std::int32_t) {}
    virtual void handleKeyUp(std::int32_t, std::int32_t) {}
    virtual void requestHostRelayout() { m_want_host_relayout = true; }
    virtual void invalidate();
    virtual void invalidateRect(const UI_rect& rect);
    virtual void invalidateOverlayRect(const UI_rect& rect);
    virtual void requestLayout();
    virtual void requestResize();
    virtual void requestCommandWithValue(std::int32_t command, std::int32_t value);
    virtual void requestCommand(std::int32_t command) { m_requested_command = command; }
    virtual void requestApplyToState() { m_want_apply_state = true; }
    virtual void requestAreaUpdate() { m_want_area_update = true; }
    virtual void requestStateSync() { m_want_state_sync = true; }
    virtual void requestEdit() { m_want_edit = true; }
    // The host hands the preferences record its editing state holds; the
    // copy into the program-wide record is the host's.
    virtual void applyToState(UI_state* state, UI_preferences* preferences);
    virtual void updateAreas(Canvas_output* canvas);
    virtual void syncFromState(UI_state*) {}
    virtual void performEdit(Score_document*, Score_part*, UI_state*) {}
    virtual void onFormClick(std::int32_t) {}
    virtual void onCancelClick(UI_interface_area*, float, float) {}
    virtual void onOkClick(UI_interface_area*, float, float) {}
    virtual void setFileTargetName(const ustring&) {}
    virtual ustring fileTargetName() const { return u"?"; }
    virtual void setFileTargetPath(const ustring&) {}
    virtual ustring fileTargetBaseName() const { return u"?"; }
    virtual ustring fileTargetExtension() const { return u".???"; }
    virtual ustring fileTargetLabel() const { return u"?"; }
    virtual ustring fileTargetFolder() const { return u"/"; }
    virtual bool hasFileTarget() const { return false; }
    // What the host's file chooser (command 871) shows: a folder chooser or a
    // save dialog, its title, and the folder or path it starts at.
    virtual bool choosesFolder() const { return false; }
    virtual ustring chooserTitle() const { return u"?"; }
    virtual ustring chooserStartPath() const { return u"/"; }

    void reset();
    // The panel's background: an area over the whole frame (its fill, border
    // and corners), drawn behind everything; a second one replaces the first.
    void setBackgroundArea(std::shared_ptr<UI_interface_area> area);
    // An image drawn behind everything, over the frame.
    void setBackgroundImage(UI_image_ref image) { m_layout.m_background_image = image; }
    void flushAreaInvalidations();
    void flushOverlayInvalidations();
    void applySelectedCommands(const std::vector<std::int32_t>& commandIds);
    void reapplySelectedCommands();
    UI_interface_area* commandAreaAt(float x, float y) const;
    void hideTooltips();
    // Every area that still shows itself active (highlighted), in groups
    // too, loses the mark and is redrawn; the next move finds the hover anew.
    void deactivateAreas();
    // ---- tooltips (ui_interface_tooltips.cpp), from the shared lists' current snapshot.
    // Stores above; with both lists filled, builds one tooltip per command of
    // the areas of the main layout and the panes, replacing all earlier ones.
    void rebuildTooltips(Canvas_output* canvas, bool above);
    // The same for the given commands; nothing while either list is empty.
    void buildTooltips(Canvas_output* canvas, const std::vector<std::int32_t>& commands);
    // The tooltip of one command: the entry's title and detail lines, the
    // bracketed key from the mappings; no tooltip without an entry.
    void buildTooltip(std::int32_t command, const Core_packet_list& tooltips, const Core_packet_list& keyMappings,
                      Canvas_output* canvas);
    // A one-line tooltip of plain text (an empty text still stores one).
    void setTooltipText(std::int32_t command, const ustring& text, Canvas_output* canvas);
    void showAlert(const ustring& text, const ustring& caption, const ustring& extra);
    // Clears the request record and the request flags after the host has
    // copied what it needs.
    void clearRequests();

    float m_origin_x = 0, m_origin_y = 0;
    float m_draw_offset_x = 0, m_draw_offset_y = 0;
    UI_interface_layout m_layout;
    std::shared_ptr<UI_interface_area> m_background_area;
    float m_width = 0, m_height = 0;
    float m_min_width = 0, m_min_height = 0;
    bool m_panes_horizontal;
    std::vector<UI_interface_layout> m_panes;
    // Left, top, right, bottom.
    std::array<float, 4> m_edge_fraction{};
    std::array<float, 4> m_edge_offset{};
    std::map<std::int32_t, UI_interface_layout> m_tooltips;
    bool m_tooltips_above = true;
    UI_interface_area* m_pressed_area = nullptr;
    float m_pointer_x = -1, m_pointer_y = -1;
    float m_pointer_dx = 0, m_pointer_dy = 0;
    double m_pointer_time = 0;
    double m_pointer_dwell = 0;
    bool m_pointer_down = false;
    bool m_press_active = false;
    float m_tick_x = -1, m_tick_y = -1;
    std::int32_t m_still_ticks = 0;
    std::int32_t m_tooltip_suppressed = kCommandNone;
    bool m_tooltip_shown = false;
    std::uint32_t m_tooltip_ticks = 0;
    UI_boundary* m_focus_area = nullptr;
    std::vector<std::int32_t> m_selected_commands;
    bool m_track_hover = false;
    UI_interface_area* m_hover_area = nullptr;
    std::uint8_t m_release_deselect = 0;
    Canvas_glyphset m_glyphs;
    Core_packet_list m_glyph_packets;
    bool m_hidden = false;
    std::shared_ptr<UI_text_editing> m_text_edit;
    bool m_exclusive_select = true;
    ustring m_alert_text, m_alert_caption, m_alert_extra;
    bool m_shift_down = false, m_control_down = false, m_alt_down = false;
    std::uint32_t m_modifier_count = 0;
    bool m_caps_lock = false;
    UI_request_record m_requests;
    bool m_full_redraw = false;
    bool m_want_layout = false, m_want_resize = false, m_want_host_relayout = false, m_want_apply_state = false,
         m_want_state_sync = false, m_want_area_update = false, m_want_edit = false;
    std::int32_t m_requested_command = kCommandNone;
    bool m_command_has_value = false;
    std::int32_t m_command_value = 0;

    // None: applyToState does nothing.
    static UI_control_writer s_control_writer;
    // Seconds on the system clock; tests replace it.
    static double (*s_clock)();
    // Fills m_glyph_packets at construction; none: it stays empty.
    static UI_glyphset_loader s_glyphset_loader;

private:
    // Every area of the main layout, then of each visible pane (last first).
    template <class F>
    void forEachArea(bool visiblePanesOnly, bool panesLastFirst, F&& f);
    void placeFloatingPane(UI_interface_layout& pane, float availableHeight, Canvas_output* canvas);
};
