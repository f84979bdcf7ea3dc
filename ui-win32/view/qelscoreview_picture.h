// The score view's kept picture: its surfaces and stale parts, and what it
// shows of a layout, kept before a paste-up so that the repaint after it can
// be limited to what it changed.
#pragma once

#include "score/layout/score_page.h"
#include "score/layout/score_rect_bounds.h"
#include "ui-win32/view/qelscoreview_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx {
class Canvas;
class RasterSurface;
}  // namespace platform::gfx
namespace platform::window {
struct Rect;
}
class Canvas_output;
class QelScoreView;
class Score_layout;
struct Canvas_signature_item;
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
    // A selection change waits to be drawn: the picture shows another.
    bool signing_held = false;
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

// The view's kept picture and the signatures that tell what of it an edit
// changed: staling, moving and drawing it, taking an earlier one back.
class QelViewPicture {
public:
    explicit QelViewPicture(QelScoreView& view);
    ~QelViewPicture();
    QelViewPicture(const QelViewPicture&) = delete;
    QelViewPicture& operator=(const QelViewPicture&) = delete;

    // The picture's parts drawn afresh at their next paint (whole-score
    // pixels), whether it is stale throughout, and where it stands.
    const std::vector<QelPixelRect>& staleRects() const { return m_kept.stale; }
    bool allStale() const { return m_kept.all_stale; }
    std::int32_t x() const { return m_kept.x; }
    std::int32_t y() const { return m_kept.y; }
    std::uint32_t earlierTaken() const { return m_kept.earlier_taken; }
    // The idle step that signs the systems in sight: posted, and whether
    // there are signatures for it to keep.
    bool signPosted() const { return m_kept.sign_posted; }
    void setSignPosted(bool posted) { m_kept.sign_posted = posted; }
    bool hasSignatures() const { return m_kept.signatures != nullptr; }
    void holdSignatures(bool hold) { m_kept.signing_held = hold; }

    // The clip (whole-score pixels) from the picture, its stale parts drawn
    // first, with the pointer's cursor and the panels over it.
    void paintView(platform::gfx::Canvas& target, const QelPixelRect& clip);
    bool staleSelectionShown();
    void signShownSystems();
    void signShownSystems(Canvas_output& measuring);
    platform::window::Rect settleSignatures();
    // After a paste-up that rebuilt or moved systems and changed no page, stales
    // and invalidates only where those systems were and are (before:
    // the layout as it was); false, doing nothing, for any other change.
    bool staleRebuiltSystems(const QelPictureLayout& before, Canvas_output& measuring);
    // A part of the picture (whole-score pixels) or all of it drawn afresh
    // at the next paint; moved to the scroll offset, the uncovered strips
    // stale.
    void stalePicture(const QelPixelRect& rect);
    void stalePictureAll();
    bool shiftPicture(std::int32_t x, std::int32_t y);
    void prepareSurface(Canvas_output& surface) const;

private:
    // Usable for the current layout and renderer.
    bool pictureUsable() const;
    // The client's rectangle in whole-score pixels.
    QelPixelRect clientInScorePixels() const;
    // The signature cache, made for the current layout and zoom; null when
    // the picture cannot vouch for what it shows.
    QelSignatureCache* usableSignatures();
    std::vector<Canvas_signature_item> signSystem(Canvas_output& measuring, std::size_t index);
    std::vector<Canvas_signature_item> signOverlay(Canvas_output& measuring);
    platform::window::Rect invalidateItems(const std::vector<Canvas_signature_item>& items);
    // Whole-score rectangles a comparison found changed, invalidated without
    // dropping signatures: the client rectangle they cover.
    platform::window::Rect invalidateChanged(const std::vector<QelPixelRect>& rects);
    // A stale from elsewhere: the signatures of what it meets no longer
    // describe the picture.
    void dropSignatures(const QelPixelRect& rect);
    void keepOverlaySignature();
    // The systems of those pages whose reach (with those full bounds) meets
    // the picture.
    std::vector<std::size_t> systemsInSight(const std::vector<Score_page>& pages,
                                            const std::vector<Score_rect_bounds>& fullBounds) const;
    // At an edit that draws a system in sight anew: what the picture shows,
    // when its signatures tell all of it.
    void keepEditStart(const QelPictureLayout& before, const std::vector<bool>& drawnWhole);
    // At the paint after it: the earlier picture taken back when its
    // drawing differs from the drawing now in much less than is stale
    // (true), else the picture now put aside as the earlier one.
    bool takeEarlierPicture(platform::window::Rect& invalidated);
    // A stale from what no signature describes: the kept pictures draw it
    // again when taken.
    void noteStaleElsewhere(const QelPixelRect& rect);
    void forgetShownPictures();
    // Its stale parts drawn.
    void refreshPicture();

    QelScoreView& m_view;
    QelKeptPicture m_kept;
};
