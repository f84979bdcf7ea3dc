// What the score view's kept picture shows, item by item: for each system in
// sight and for what the screen draws over and under the systems, the
// signed items of its drawing (whole-score pixels). After an edit only the
// items that differ between the drawing shown and the drawing now are
// drawn again.
#pragma once

#include "graphics/canvas_signature.h"
#include "ui-interface/ui_scroll_window.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform::gfx {
class RasterSurface;
}

class Score_layout;

struct QelDrawingSignature {
    std::vector<Canvas_signature_item> items;  // sorted
};

struct QelSignatureCache {
    // The layout and pixels per unit the signatures were made for.
    const Score_layout* layout = nullptr;
    float k = 0.0f;
    // By system index.
    std::map<std::size_t, QelDrawingSignature> systems;
    // Pages, interface areas, insertion cursor, selection marks and the
    // rest drawAreaScreen draws besides the systems, as the picture shows
    // them.
    bool has_overlay = false;
    QelDrawingSignature overlay;
    // Systems whose drawing may have changed since they were signed, and
    // whether the overlay may have: compared at the next paste-up or paint.
    std::vector<std::size_t> pending;
    bool overlay_pending = false;
    Canvas_text_bounds_cache text_bounds;

    void clear()
    {
        systems.clear();
        has_overlay = false;
        overlay.items.clear();
        pending.clear();
        overlay_pending = false;
    }
};

// What a whole picture of the client shows: kept when an edit is about to
// draw much of it anew, so that a later change back to that drawing (an
// undo) takes the picture again and draws only what differs.
struct QelShownPicture {
    bool kept = false;
    // The picture's top left (whole-score pixels) and pixels per unit.
    std::int32_t x = 0;
    std::int32_t y = 0;
    float k = 0.0f;
    // The signed items of the systems in sight and of the overlay, sorted.
    std::vector<Canvas_signature_item> items;
    // The systems in sight by index, with their geometry.
    std::map<std::size_t, std::vector<float>> geometry;
    // Parts changed since by what no signature describes (whole-score
    // pixels): drawn again when the picture is taken.
    std::vector<UI_pixel_rect> stale;
    // The picture itself; none while it is still the view's own.
    std::unique_ptr<platform::gfx::RasterSurface> pixels;
};

// The items in one list and not the other (as multisets).
std::vector<Canvas_signature_item> changedItems(const std::vector<Canvas_signature_item>& before,
                                                const std::vector<Canvas_signature_item>& after);
