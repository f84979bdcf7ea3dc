#pragma once
// What the score view shares with its window, the panels and the benches:
// the renderers, the view's private messages and pointer modes, its points
// and pixel rectangles, the edit box's geometry and the drawn panels as the
// view's pointer handling sees them. Window thread only.
#include "platform/window/window_events.h"
#include "score/layout/score_layout_types.h"
#include "ui-interface/ui_scroll_window.h"

#include <cstdint>
#include <functional>

class Canvas_output;
class Core_packet;
class Score_layout;
class Score_model;
class UI_state;

// Renderer choices of the preferences.
inline constexpr std::int32_t kRendererGdiplusFaster = 1;
inline constexpr std::int32_t kRendererGdiplusBetter = 2;
inline constexpr std::int32_t kRendererAggFaster = 3;
inline constexpr std::int32_t kRendererAggBetter = 4;
inline constexpr std::int32_t kRendererRaster = 5;

// The view's colour while no document is open.
inline constexpr std::uint32_t kUnloadedBackground = 0xFF1E1E1E;
inline constexpr char16_t kUnloadedBackgroundImage[] = u"unloaded_background.png";

// Private messages the view answers: the edit box's (kMsgCommitEdit and
// kMsgCancelEdit, dialogs/qeltextedit.h) and the window's.
inline constexpr std::uint32_t kMsgResolutionChanged = platform::window::kUserMessage + 35;
// Lays out the rest of a layout the first paint showed only in part.
inline constexpr std::uint32_t kMsgFinishPasteup = platform::window::kUserMessage + 36;
// Signs the systems in sight once a paint has shown them.
inline constexpr std::uint32_t kMsgSignShown = platform::window::kUserMessage + 37;
// What the current button press or drag does (m_pointer_mode): idle; a
// drag of the single selected object may start, or runs; a marquee may
// start, or runs; the mode's button-down action ran, and the pointer moved
// after it (or an enharmonic click); a handwriting stroke is being drawn.
inline constexpr std::int32_t kPointerModeIdle = 0;
inline constexpr std::int32_t kPointerModeObjectPressed = 1;
inline constexpr std::int32_t kPointerModeObjectDrag = 2;
inline constexpr std::int32_t kPointerModeMarqueePressed = 3;
inline constexpr std::int32_t kPointerModeMarqueeDrag = 4;
inline constexpr std::int32_t kPointerModeActionPressed = 5;
inline constexpr std::int32_t kPointerModeActionMoved = 6;
inline constexpr std::int32_t kPointerModeInkStroke = 7;
// The stroke timer of a finished handwriting stroke.
inline constexpr std::uint32_t kStrokeTimerId = 300;

// The in-place box's width for a text that wide: at least 60, 20 to spare,
// never wider than room (the page between its margins). Score units.
float inplaceEditWidth(float textWidth, float room);
// The box's left edge after it grows: a centred text (anchor 2) grows both
// ways, a right-anchored one (3) leftwards, others rightwards.
float grownEditLeft(std::int32_t anchor, float left, float oldWidth, float newWidth);
// Lays the layout out as the view does, its text metrics cached first, and
// marks the selection, input areas and picture stale if that changed it;
// with shown, a layout without systems only as far as that area (runPasteup).
// staleChanged, when it answers true, has staled what changed itself: the
// view is not drawn again whole (qelscorewindow_refresh.cpp).
bool pasteUpForView(Score_model& model, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                    const TRect* shown = nullptr, const std::function<bool()>& staleChanged = {});

// Zoom setters take a zoom strictly between 0.1 and 6 only.
bool zoomInOpenRange(float zoom);

// What a point of the view's window lies on.
enum class QelViewHit : std::uint8_t { client, horizontalBar, verticalBar };

// A client rectangle, whole pixels, right and bottom exclusive.
using QelPixelRect = UI_pixel_rect;

struct QelScorePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The window's drawn panels as the view's pointer handling sees them. Points
// are score units. The panel set installs one; without it no panel lies
// anywhere.
class QelViewPanels {
public:
    virtual ~QelViewPanels() = default;
    virtual bool hitTest(float x, float y) = 0;
    virtual void pointerDown(float x, float y, std::uint16_t pointerId) = 0;
    virtual void pointerUp(float x, float y) = 0;
    virtual void pointerMove(float x, float y) = 0;
    virtual void pointerLeft() = 0;
    // show true pops the floating notation palette up near the point; false
    // hides it unless it is pinned.
    virtual void popUpPaletteAt(bool show, float x, float y) = 0;
    virtual void selectionChanged(UI_state& state) = 0;
    virtual void setModifierKeys(bool shift, bool ctrl, bool alt) = 0;
    // The text-format bar: it shows by itself for a selected text; it takes
    // the state's text-format values and the packet's formatting and shows;
    // it hides. A set without the bar ignores them.
    virtual bool textFormatBarFollowsSelection() const { return false; }
    virtual bool textFormatBarShown() const { return false; }
    virtual void showTextFormatBar(const Score_layout& layout, const Core_packet& packet, UI_state& state)
    {
        (void)layout;
        (void)packet;
        (void)state;
    }
    virtual void hideTextFormatBar() {}
    // The visible rectangle (score units, y its lower edge) and the zoom,
    // whenever they change; the panels drawn over the score afterwards.
    virtual void setViewTransform(const TRect& visible, float zoom)
    {
        (void)visible;
        (void)zoom;
    }
    // The left edge of the score beside the continuous view's margin, in
    // view units from the visible left; 0 in page view.
    virtual void placeMarginShadow(float x) { (void)x; }
    virtual void drawPanels(Canvas_output& canvas, const TRect& area, bool overlayPass)
    {
        (void)canvas;
        (void)area;
        (void)overlayPass;
    }
};
