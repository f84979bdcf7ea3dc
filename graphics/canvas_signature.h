#pragma once
// Canvas_signature: a surface that draws nothing and instead records, for
// each item of a drawing (what lies between two markSection or
// markSectionNumber calls), a hash of everything that decides its pixels and
// the device pixels it may ink. Two signings of a drawing then tell which
// items changed, and where: only those need drawing again. Units map to
// pixels as on a Canvas_skia_win at the origin: (x * scale, -y * scale).
// Style references, text measurement and images come from an inner measuring
// surface, so that the drawing code sees the same metrics.

#include "graphics/canvas_output.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Whole device pixels, y downwards; right and bottom exclusive.
struct Canvas_pixel_box {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    auto operator<=>(const Canvas_pixel_box&) const = default;
};

// Ordered by hash, then bounds.
struct Canvas_signature_item {
    std::uint64_t hash = 0;
    Canvas_pixel_box bounds;
    auto operator<=>(const Canvas_signature_item&) const = default;
};

// Text ink bounds by style and text, kept across signings; emptied when it
// reaches kMostCachedTextBounds.
using Canvas_text_bounds_cache = std::unordered_map<std::uint64_t, Canvas_text_bounds>;
inline constexpr std::size_t kMostCachedTextBounds = 4096;

class Canvas_signature final : public Canvas_output {
public:
    // inner is used for style references, measuring and images; cache, when
    // given, keeps text measurements across signings.
    Canvas_signature(Canvas_output& inner, float scale, Canvas_text_bounds_cache* cache = nullptr);
    ~Canvas_signature() override;

    // The items drawn so far, sorted; the signing starts afresh.
    std::vector<Canvas_signature_item> takeItems();

    void resetOutelemColors() override;
    void setScreenColor(std::int32_t element) override;
    void setStrokeColor(float r, float g, float b, float a) override;
    void setFillColor(float r, float g, float b, float a) override;
    void markSectionNumber(const char* label, std::uint32_t number) override;
    void markSection(const char* label) override;
    void clearToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    void saveState() override;
    void restoreState() override;
    void translateOrigin(float dx, float dy) override;
    void applyScale(float sx, float sy) override;
    void setClippingRect(const Canvas_rect& rect) override;
    void beginPath() override;
    void closePath() override;
    void fill() override;
    void stroke() override;
    void fillstroke() override;
    void setLineWidth(float width) override;
    void setOption(std::uint32_t option) override;
    void setAntialias(bool on) override;
    void setTextSmoothing(bool on) override;
    void setTextStroke(bool on) override;
    void setStrokeGrey(float k, float a) override;
    void setFillGrey(float k, float a) override;
    void moveTo(float x, float y) override;
    void moveRel(float dx, float dy) override;
    void lineTo(float x, float y) override;
    void lineRel(float dx, float dy) override;
    void fillRect(float x, float y, float w, float h) override;
    void rectangle(float x, float y, float w, float h) override;
    void rectangle(const Canvas_rect& rect) override;
    void ellipse(float x, float y, float w, float h) override;
    void ellipse(const Canvas_rect& rect) override;
    void bezier(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) override;
    void bezierQuad(float cpx, float cpy, float x, float y) override;
    Canvas_style_ref* getStyleRef(const Canvas_fontspec& fontspec) override;
    void releaseStyleRefs() override;
    void textPos(float x, float y, float scale) override;
    void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) override;
    Canvas_text_bounds measureTextImage(Canvas_style_ref* ref, const ustring& text) override;
    void setIndexedColor(std::int32_t index, const Canvas_color& color) override;
    bool useIndexedFillColor(std::int32_t index) override;
    void fillRectIndexed(std::int32_t index, float x, float y, float w, float h) override;
    void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) override;
    void drawImageNatural(float x, float y, const Canvas_image_record* image) override;
    const Canvas_image_record* imageNamed(const ustring& name) override;
    const Canvas_image_record* adjustedImage(const Canvas_image_record* image, double brightness, double contrast,
                                             double alpha) override;
    const Canvas_image_record* imageFromFile(const ustring& path) override;

private:
    // Device = (x * a + e, y * d + f); clip in device pixels.
    struct Transform {
        double a = 1, d = 1, e = 0, f = 0;
        double clip_left = -1e30, clip_top = -1e30, clip_right = 1e30, clip_bottom = 1e30;
        std::uint64_t clip_hash = 0;
    };
    struct Point {
        float x, y;
    };
    struct Box {
        double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
        bool empty() const { return right < left || bottom < top; }
        // As std::min and std::max: a NaN coordinate leaves the box as it was.
        void add(double x, double y)
        {
            left = x < left ? x : left;
            right = right < x ? x : right;
            top = y < top ? y : top;
            bottom = bottom < y ? y : bottom;
        }
        void grow(double margin)
        {
            left -= margin;
            top -= margin;
            right += margin;
            bottom += margin;
        }
    };
    // A text's ink bounds by its measuring key, for this signing: in front of
    // the shared cache, which holds the same measurements.
    struct Recent_text {
        std::uint64_t key = 0;
        bool known = false;
        Canvas_text_bounds bounds;
    };
    static constexpr std::size_t kRecentTexts = 64;
    struct Recent_style {
        Canvas_fontspec fontspec;
        Canvas_style_ref* ref = nullptr;
    };

    // The path's points are kept in m_path's first m_path_size places, so
    // that adding one is a store while there is room.
    void pathPoint(float x, float y)
    {
        if (m_path_size == m_path.size())
            growPath();
        m_path[m_path_size++] = Point{x, y};
    }
    void growPath();
    void pathToken(std::uint64_t token);
    void openFigure();
    // Adds one drawing operation's hash and device box to the current item.
    void addOp(std::uint64_t hash, Box box);
    void closeItem();
    std::uint64_t stateHash(bool stroking)
    {
        if (!m_state_hashes_valid)
            hashState();
        return stroking ? m_stroke_state_hash : m_fill_state_hash;
    }
    void hashState();
    std::uint64_t styleHash(Canvas_style_ref* ref);
    // styleHash for a reference other than the last.
    std::uint64_t hashStyle(Canvas_style_ref* ref);
    std::uint64_t styleHashOfFace(Canvas_style_ref* ref) const;
    void drawPath(bool filling, bool stroking);
    // The device box a text's ink may reach drawn at device (x, y).
    Box textInkBox(const Canvas_text_bounds& ink, double x, double y, float font_size) const;
    // The ink bounds of text in the style whose hash is style: from the
    // caches, else measured and kept.
    const Canvas_text_bounds& textBounds(Canvas_style_ref* ref, std::uint64_t style, const char16_t* characters,
                                         std::size_t count);
    // textBounds for a text not among the recent ones, by its key.
    const Canvas_text_bounds& measuredBounds(Canvas_style_ref* ref, std::uint64_t key, const char16_t* characters,
                                             std::size_t count);
    // The colours, line style or scale changed: the state hashes are made
    // again when next needed.
    void stateChanged() { m_state_hashes_valid = false; }

    Canvas_output& m_inner;
    Canvas_text_bounds_cache* m_cache;
    Canvas_text_bounds_cache m_own_cache;
    Transform m_transform;
    std::vector<Transform> m_saved;
    std::vector<Point> m_path;
    std::size_t m_path_size = 0;
    std::uint64_t m_path_hash = 0;
    Point m_current{0, 0};
    Point m_start{0, 0};
    bool m_figure_open = false;
    std::uint64_t m_fill_colour = 0;
    std::uint64_t m_stroke_colour = 0;
    float m_line_width = 1.0f;
    std::uint32_t m_cap = kOptionButtCaps;
    std::uint32_t m_join = kOptionMiterJoins;
    bool m_antialias = true;
    bool m_text_smoothing = true;
    bool m_text_stroke = false;
    // The fill's and the stroke's hash of the state above, while valid.
    bool m_state_hashes_valid = false;
    std::uint64_t m_fill_state_hash = 0;
    std::uint64_t m_stroke_state_hash = 0;
    // How far a stroke reaches past its points, device pixels.
    double m_stroke_margin = 0;
    float m_text_x = 0, m_text_y = 0, m_text_scale = 1;
    std::unordered_map<const Canvas_style_ref*, std::uint64_t> m_style_hashes;
    std::vector<Recent_style> m_recent_styles;
    // Where getStyleRef last found its fontspec among the recent styles.
    std::size_t m_last_style = 0;
    // The last reference styleHash answered for, and its hash.
    const Canvas_style_ref* m_hashed_ref = nullptr;
    std::uint64_t m_hashed_ref_hash = 0;
    Recent_text m_recent_texts[kRecentTexts];
    // By element below kCachedElements: its fill and stroke colour hashes
    // (0: not looked up yet).
    static constexpr std::int32_t kCachedElements = 256;
    std::array<std::pair<std::uint64_t, std::uint64_t>, kCachedElements> m_screen_colours{};
    std::uint64_t m_item_hash = 0;
    Box m_item_box;
    // Nothing is added to the item hash or box while this is false: they
    // then hold their starting values.
    bool m_item_open = false;
    std::vector<Canvas_signature_item> m_items;
};
