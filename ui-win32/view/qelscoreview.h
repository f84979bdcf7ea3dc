#pragma once
// QelScoreView: the child window that shows the score window's current
// layout. It converts between client pixels and score units (page units, y
// up), zooms, scrolls over the layout's extent, paints the area to repaint
// off-screen on a raster surface, repaints small score areas, finds what
// lies under a point and routes its window's input. Window thread only.
#include "platform/window/window.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"
#include "ui-interface/ui_scroll_window.h"
#include "ui-win32/view/qelscoreview_input.h"
#include "ui-win32/view/qelscoreview_picture.h"
#include "ui-win32/view/qelscoreview_pointer.h"
#include "ui-win32/view/qelscoreview_types.h"
#include "ui/actions/ui_action_result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::gfx {
class Canvas;
class Image;
}  // namespace platform::gfx
class Canvas_output;
class Flat_menu;
class QelViewEditBox;
class Canvas_resources;
class Score_connector;
struct Canvas_text_bounds;
class QelScoreDoc;
class QelScoreWindow;
class Score_layout;
class Score_model;
class UI_state;
struct Window_key_event;

class QelScoreView final : public platform::window::WindowListener {
public:
    explicit QelScoreView(QelScoreWindow& window);
    ~QelScoreView() override;
    QelScoreView(const QelScoreView&) = delete;
    QelScoreView& operator=(const QelScoreView&) = delete;

    // Makes the view's child window in parent and runs onCreate; false when
    // the window cannot be made.
    bool create(platform::window::Display& display, platform::window::Window& parent,
                const platform::window::Rect& frame);
    void onCreate();
    platform::window::Window* hostWindow() const { return m_host.get(); }

    // ---- accessors
    QelScoreWindow& window() const { return m_window; }
    QelScoreDoc* document() const;
    Score_layout* currentLayout() const;
    UI_state* uiState() const { return m_ui_state; }
    Canvas_resources& screenResources() const { return *m_screen_resources; }
    float zoom() const { return m_zoom; }
    float dpiScale() const { return m_dpi_scale; }
    std::int32_t renderer() const { return m_renderer; }
    float pixelsPerUnit() const { return m_zoom * m_dpi_scale; }
    float pointsPerUnit() const { return m_zoom * 0.75f; }
    bool inGesture() const { return m_in_gesture; }
    // A left press on a scroll bar holds the bars until its release.
    bool scrollBarHeld() const { return m_in_nonclient_drag; }
    bool touchEntryAllowed() const;
    const UI_scroll_window& scroll() const { return m_scroll; }
    // The client area without the scroll bars.
    int clientWidth() const { return m_scroll.viewWidth(); }
    int clientHeight() const { return m_scroll.viewHeight(); }

    // ---- coordinates (k = zoom x DPI scale; (sx, sy) the scroll offset)
    QelScorePoint clientToScore(float px, float py) const;
    platform::window::Point scoreToClient(float x, float y) const;
    platform::window::Point scoreToPixels(float x, float y) const;
    TRect clientRectToScore(const QelPixelRect& rect) const;
    static TRect rectToScore(const QelPixelRect& rect, float k);
    QelPixelRect scoreRectToPixels(const TRect& rect, std::int32_t margin) const;
    QelPixelRect scoreRectToUnscrolledPixels(const TRect& rect) const;
    // fx from the left, fy from the bottom, each clamped to 0..1.
    void clientFractions(int px, int py, float& fx, float& fy) const;
    QelScorePoint scoreAtFractions(float fx, float fy) const;

    // ---- zoom
    void setZoom(float zoom, bool redraw);
    void zoomBy(float nominal, bool redraw);
    void applyZoom(bool redraw);
    // The screen's horizontal dots per inch (the zoom steps' resolution).
    float screenPpi() const { return m_screen_ppi; }

    // ---- scrolling
    void scrollPointTo(float fx, float fy, float x, float y, bool onlyIfMoved);
    void ensureVisible(float x, float y, float size);
    void resetView();
    void updateVisibleRect();
    // The client size, as the window reports it (bars included).
    void resizeClient(int width, int height);
    void setScrollOffset(std::int32_t x, std::int32_t y, bool redraw);

    // While the pages out of sight are still to come (a hosted view), only
    // the pages the client shows; the posted steps lay out the rest.
    void createSystems();
    // For the first paint of a layout without systems: only the pages in
    // sight of the client at four fifths of the zoom or more are laid out; the rest
    // after the first paint (finishPasteup, posted by a hosted view, which
    // lays out a client more at a time and posts itself again).
    void createSystemsForFirstPaint();
    void finishPasteup();
    void updateContinuousHeader();
    void applyTheme(Score_model* model, const ustring& themeName);

    // ---- painting: clip in whole-score pixels (client plus the offset)
    // Draws the whole score of the clip afresh.
    void paintScore(platform::gfx::Canvas& target, const QelPixelRect& clip);
    // The window's paint: the clip from the kept picture of the score, its
    // stale parts drawn first, with the pointer's cursor and the panels over
    // it.
    void paintView(platform::gfx::Canvas& target, const QelPixelRect& clip);
    // What the window was asked to repaint since the last paint (client
    // pixels; empty for nothing).
    const platform::window::Rect& pendingDamage() const { return m_pending_damage; }
    // The picture's parts drawn afresh at their next paint (whole-score
    // pixels), and whether it is stale throughout.
    const std::vector<QelPixelRect>& stalePictureRects() const { return m_picture.staleRects(); }
    bool pictureStale() const { return m_picture.allStale(); }
    // How many paints took an earlier picture back instead of drawing anew.
    std::uint32_t earlierPicturesTaken() const { return m_picture.earlierTaken(); }
    // Stales where the selected objects are drawn, as clearing the selection
    // would change them; false (nothing staled) when that cannot be told.
    bool staleSelectionShown() { return m_picture.staleSelectionShown(); }
    // Signs the systems in sight that have no signature, as drawn now (the idle step after a paint).
    void signShownSystems() { m_picture.signShownSystems(); }
    // Held while a selection change waits to be drawn: the picture shows another.
    void holdSignatures(bool hold) { m_picture.holdSignatures(hold); }
    // Compares the systems and what lies over and under them that an edit
    // may have changed with their signatures and invalidates what changed,
    // as a paint does first; the client rectangle it invalidated.
    platform::window::Rect settleSignatures() { return m_picture.settleSignatures(); }
    void fillFlash(platform::gfx::Canvas& target, const QelPixelRect& rect);
    void releaseCanvasCaches();

    // ---- invalidation
    void invalidateScoreRect(const TRect& rect);
    void invalidateCursor();
    void refreshCursorObject();
    // A new canvas for measuring (the caller owns it), or null for the
    // renderers that have none.
    std::unique_ptr<Canvas_output> makeMeasuringCanvas();
    void invalidateAll();
    // The whole client repainted from the kept picture: only its stale
    // parts are drawn afresh.
    void repaintAll();
    // The last rectangle handed to the window to repaint (client pixels),
    // and how many there were.
    const platform::window::Rect& lastInvalidated() const { return m_last_invalidated; }
    std::uint32_t invalidationCount() const { return m_invalidations; }

    // ---- hit testing and the pointer
    bool updatePointer(const platform::window::Point* client);
    void objectsAt(float x, float y, std::vector<Score_selection>& out);
    void hitStaffObjects(float x, float y, const TBox_locator& box, std::vector<Score_selection>& out);
    void hitSystemConnectors(float x, float y, std::int32_t systemIndex, std::vector<Score_selection>& out);
    void hitPageTexts(float x, float y, Score_layout& layout, std::vector<Score_selection>& out);
    void hitLayout(float x, float y, std::vector<Score_selection>& out);
    // Left, right, upper, lower (score units).
    bool objectBounds(const Score_selection& selection, TBounds& bounds);
    bool measureText(const ustring& text, std::uint32_t styleId, Canvas_text_bounds& extent);
    void movePointerTo(float x, float y, bool scrollFirst);

    // A key of the view's own or one a floating panel did not use, through
    // the window's key map (qelscorewindow_keys.h): the accelerators first.
    // True when an accelerator took it.
    bool takeKey(const platform::window::KeyEvent& event);
    bool takeKey(const Window_key_event& event);
    // The character of a press a floating panel did not use.
    void takeCharacter(char32_t character, platform::window::Modifiers modifiers);

    // ---- input, as the key map routes it (qelscoreview_input.h)
    QelViewInput& input() { return m_input; }
    void readModifierKeys(std::uint32_t modifiers);
    // readModifierKeys with the modifiers held now; nothing without a window.
    void readHeldModifierKeys();
    QelViewHit hitTestBars(int x, int y) const;
    // The handled flag of the message being dispatched.
    bool messageHandled() const { return m_msg_handled; }
    // Called once, after the first paint that shows a document; called with
    // each context menu just before it shows.
    void setOnDocumentPainted(std::function<void()> call) { m_on_document_painted = std::move(call); }
    void setOnContextMenu(std::function<void(const Flat_menu&)> call) { m_on_context_menu = std::move(call); }

    // ---- pointer (qelscoreview_pointer.h); points are client pixels
    QelViewPointer& pointer() { return m_pointer; }
    // direction > 0 zooms in; the screen point stays over the same score
    // point. A step that leaves (0.1, 6) is refused.
    void zoomAtPoint(std::int32_t direction, platform::window::Point screen);
    // hitCode 1: the client area.
    void setPointerCursor(std::int32_t hitCode);
    bool typeXpCharacter(char16_t character);
    void setPanels(QelViewPanels* panels) { m_panels = panels; }
    QelViewPanels* panels() const { return m_panels; }
    // Where the last context menu was built, in score units.
    QelScorePoint contextPoint() const { return m_context_point; }

    // ---- in-place edit box (qelscoreview_edit_box.h)
    QelViewEditBox& editBox() const { return *m_edit_box; }

    // ---- edits (qelscoreview_pointer.cpp)
    // Work a pointer event or the edit box does, performed by the window as
    // an edit (work answers true when it changed the score) and shown
    // through its result; changes: what the work changed that the editing
    // state does not record. relayout: laid out again before it is shown.
    Action_result performEdit(const std::function<bool(Score_model&, UI_state&)>& work, UI_change_set changes = {},
                              bool relayout = false);
    // The same for work on the editing state alone.
    Action_result performStateChange(const std::function<void(UI_state&)>& work, UI_change_set changes = {});
    // performEdit for work that decides whether what it did is laid out again.
    Action_result performEditLaidOut(const std::function<bool(Score_model&, UI_state&, bool&)>& work);

    // ---- context menu (qelscoreview_menu.cpp); screen points
    void showContextMenu(platform::window::Point screen);
    void onContextMenu(platform::window::Point screen);

    // WindowListener
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onFocus(platform::window::Window& window, bool focused) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onWheel(platform::window::Window& window, const platform::window::WheelEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onTimer(platform::window::Window& window, std::uint32_t timerId) override;
    void onMessage(platform::window::Window& window, const platform::window::Message& message) override;
    // The screens changed: the display scale is taken again.
    void onScreensChanged(platform::window::Window& window) override;

private:
    friend struct QelScoreView_test_access;
    // The picture draws the score as the view does; the pointer reads the
    // event being handled.
    friend class QelViewInput;
    friend class QelViewPicture;
    friend class QelViewPointer;
    // Runs one message's handling with the handled flag set first and the
    // outer message's flag restored afterwards.
    template <typename Handler>
    void dispatchMessage(Handler&& handler);
    void invalidateClient(const QelPixelRect& rect);
    // The window asked to repaint without the picture going stale.
    void invalidateWindow(const QelPixelRect& rect);
    // onlyAdds: the run only adds pages after the last one.
    void pasteUp(const TRect* shown, bool onlyAdds);
    void drawScorePart(Canvas_output& surface, const QelPixelRect& clip, bool withCursor);
    void paintUnloaded(platform::gfx::Canvas& target);
    void pointerLeft();
    void addMarkerWidthPacket(std::int32_t systemIndex, const Score_connector& barline);
    void addBeamObjnum(Score_connector& beam);
    void countHitChange();
    bool wantsSystemPointer() const;

    QelScoreWindow& m_window;
    std::function<void()> m_on_document_painted;
    std::function<void(const Flat_menu&)> m_on_context_menu;
    float m_zoom = 1.0f;
    float m_screen_ppi = 96.0f;
    float m_dpi_scale = 1.0f;
    bool m_integrated_pen = false;
    UI_state* m_ui_state = nullptr;
    bool m_track_leave = true;
    bool m_in_nonclient_drag = false;
    // The press that started it was on the horizontal bar.
    bool m_nonclient_horizontal = false;
    bool m_in_gesture = false;
    std::shared_ptr<platform::gfx::Image> m_unloaded_background;
    std::unique_ptr<Canvas_resources> m_screen_resources;
    QelViewPanels* m_panels = nullptr;
    QelScorePoint m_context_point;
    // A menu opened at the last right press: its release asks for none.
    bool m_menu_opened_on_press = false;
    // Modifiers of the pointer event being handled.
    std::uint32_t m_modifiers = 0;
    std::unique_ptr<QelViewEditBox> m_edit_box;
    std::int32_t m_renderer = kRendererRaster;
    bool m_msg_handled = false;
    bool m_document_painted = false;
    bool m_finish_posted = false;
    // The posted step waits for a paint once, until the next paint.
    bool m_finish_deferred = false;

    std::unique_ptr<platform::window::Window> m_host;
    UI_scroll_window m_scroll;
    platform::window::Rect m_last_invalidated;
    std::uint32_t m_invalidations = 0;
    platform::window::Rect m_pending_damage;
    QelViewPicture m_picture{*this};
    QelViewPointer m_pointer{*this};
    QelViewInput m_input{*this};
};
