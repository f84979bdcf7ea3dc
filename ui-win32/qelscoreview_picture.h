// The score view's kept picture: its surfaces and stale parts, and what it
// shows of a layout, kept before a paste-up so that the repaint after it can
// be limited to what it changed.
#pragma once

#include "score/layout/score_page.h"
#include "score/layout/score_rect_bounds.h"
#include "ui-win32/qelscoreview_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx {
class RasterSurface;
}
class Score_layout;
struct Score_system;
struct QelShownPicture;
struct QelSignatureCache;

// The view's kept picture of the client's score without cursor and panels:
// its top left at (x, y) whole-score pixels, drawn at k pixels a unit; the
// spare takes it when it moves. Its stale parts are drawn afresh at the next
// paint.
struct QelKeptPicture {
    std::unique_ptr<platform::gfx::RasterSurface> surface;
    std::unique_ptr<platform::gfx::RasterSurface> spare;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float k = 0.0f;
    bool all_stale = true;
    std::vector<QelPixelRect> stale;
    std::unique_ptr<QelSignatureCache> signatures;
    // What the picture showed when an edit began that draws much of it anew,
    // and the picture put aside at the paint after such an edit.
    std::unique_ptr<QelShownPicture> edit_start;
    std::unique_ptr<QelShownPicture> earlier;
    std::uint32_t earlier_taken = 0;
    // Stales that come from comparing signatures, or from moving the
    // picture, keep them.
    bool staling_from_diff = false;
    bool shifting = false;
    bool sign_posted = false;
};

struct QelPictureLayout {
    bool kept = false;
    std::vector<Score_rect_bounds> bounds;
    std::vector<Score_rect_bounds> full_bounds;
    // Per system its staves' centres, then its frames' left edges and
    // widths: what moves most of its drawing when it changes.
    std::vector<std::vector<float>> geometry;
    std::vector<Score_page> pages;
    float total_width = 0.0f;
    float total_height = 0.0f;
};

// The layout's systems' bounds and geometry, its pages and extent.
void keepPictureLayout(const Score_layout& layout, QelPictureLayout& out);
// The system's staff centres and frame edges, as kept.
std::vector<float> systemGeometry(const Score_system& system);
