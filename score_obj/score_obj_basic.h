#pragma once
// Score_obj_basic: the base of every object that shows one line of text or
// one glyph at a rhythmic position of a staff (dynamics, expressions, marks,
// rests, chord symbols, lyrics, measure numbers, texts, ...). It keeps what
// they share, the text or glyph, its font, alignment, padding, distance from
// the staff and the room claimed in the rhythm column, and offers the steps
// that subclasses combine in their own process.
//
// Distances named staff_dis and horizontal_offset are in staff spaces, all
// other lengths in page units; y grows upward from the staff's middle line.
// Caller's thread.

#include "graphics/canvas_fontspec.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_stacked_text.h"
#include "text/ustring.h"

#include <cstdint>

class Canvas_style_ref;
struct Canvas_glyph_define;
struct Score_sys_staff;

// "Alignment" codes.
inline constexpr std::int32_t kAlignLeft = 1;
inline constexpr std::int32_t kAlignCenter = 2;
inline constexpr std::int32_t kAlignRight = 3;
inline constexpr std::int32_t kAlignTuck = 4;
// "Text border" codes.
inline constexpr std::int32_t kTextBorderNone = 1;
inline constexpr std::int32_t kTextBorderRectangle = 2;
inline constexpr std::int32_t kTextBorderCircle = 3;
// "Glyph ID" 1: the object shows its text.
inline constexpr std::int32_t kBasicGlyphNone = 1;

// The level stacking and the dynamics alignment reach it through
// stackedText; its offset moves the baseline, so bounds and drawing follow.
class Score_obj_basic : public Score_object, public Score_stacked_text {
public:
    Score_obj_basic() = default;
    ~Score_obj_basic() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    bool isRevealed() const override;
    bool isFromMeta() const override;
    std::int32_t staffSide() const override;
    // Does nothing: each subclass builds its own from the steps below.
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    float anchorX(Score_pasteup_ctx& ctx) override;
    float anchorY(Score_pasteup_ctx& ctx) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;
    Score_stacked_text* stackedText() override;
    // The anchor's y; m_horizontal_offset in page units plus the stacking's shift.
    bool placedStaffDistance(Score_pasteup_ctx& ctx, float& distance) override;
    bool placedHorizontalOffset(Score_pasteup_ctx& ctx, float& offset) override;

    // ---- what the stacking reads and writes
    float paddingTop() const override { return m_padding_top; }
    float paddingBottom() const override { return m_padding_bottom; }
    float yOffset() const override { return m_y_offset; }
    void setYOffset(float offset) override { m_y_offset = offset; }
    float xShift() const override { return m_x_shift; }
    void setXShift(float shift) override { m_x_shift = shift; }
    float minYOffset() const override { return m_min_y_offset; }
    void setMinYOffset(float offset) override { m_min_y_offset = offset; }
    bool hasFixedStaffDistance() const override { return m_fixed_staff_dis; }
    std::int32_t glyphId() const override { return m_glyph_id; }
    // Only dynamics join a dynamics line: here no line and no position, and
    // a line set is not kept.
    std::int32_t dynamicsLine() const override;
    void setDynamicsLine(std::int32_t line) override;
    Score_pos scorePos() const override;

    // Where objects of the staff side start to stack, from the staff centre.
    float defaultStaffDistance(const Score_sys_staff& staff) override;
    // The text the object would show; empty here.
    virtual ustring displayText();
    // The "Alignment" used when the packet has none.
    virtual std::int32_t defaultAlignment();

    // ---- steps for subclasses
    // Reads the text settings of the packet and lays the text out; without a
    // packet only the position's extents are cleared.
    void processText(Score_pasteup_ctx& ctx, const Core_packet* packet, TPosition_info& position);
    void processGlyph(Score_pasteup_ctx& ctx, const Core_packet& packet, std::int32_t glyph_id,
                      TPosition_info& position);
    // Stores the arguments, measures the text (an empty one as "x") and
    // fills the position's extents.
    void layoutText(Score_pasteup_ctx& ctx, const ustring& text, std::int32_t style_id, float staff_dis,
                    float horizontal_offset, std::int32_t alignment, TPosition_info& position);
    // x moved by the alignment and the padding.
    float alignedX(float x) const;
    void textBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column);
    void glyphBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column);
    // A dynamic's (a pedal mark's) glyph asks the spacing for room beside it
    // in its lane, so that the glyphs of neighbouring notes keep a gap.
    void reserveDynamicsRoom(Score_pasteup_ctx& ctx, TPosition_info& position, std::uint8_t lane = kMarkLaneDynamics);
    // With unscaled, at scale 1 whatever the staff's scaling.
    void drawText(Score_pasteup_ctx& ctx, const Score_draw_opts& options, bool unscaled);
    void drawGlyph(Score_pasteup_ctx& ctx, const Score_draw_opts& options);
    bool hasGlyph() const { return m_glyph_id != kBasicGlyphNone; }
    void setSuborder(std::int16_t suborder) { m_suborder = suborder; }
    void setPushSides(bool left, bool right)
    {
        m_push_left = left;
        m_push_right = right;
    }
    void setHorizontalPadding(float left, float right)
    {
        m_padding_left = left;
        m_padding_right = right;
    }
    void setVerticalPadding(float top, float bottom)
    {
        m_padding_top = top;
        m_padding_bottom = bottom;
    }
    // The Score_object part and every field below but m_editing_text.
    void copyTo(Score_obj_basic& other) const;

    // ---- packet reads that skip a property the packet's type does not carry
    static bool readFloat(const Core_packet& packet, std::int32_t property, float& value);
    static bool readCode(const Core_packet& packet, std::int32_t property, std::int32_t& value);
    static bool readText(const Core_packet& packet, std::int32_t property, ustring& value);
    static bool readObjnum(const Core_packet& packet, std::int32_t& objnum);

    // ---- shared look-ups
    // The context's staff; null without a system or for an index out of range.
    static const Score_sys_staff* contextStaff(const Score_pasteup_ctx& ctx);
    // The staff's scaling (1 without a staff) and space (the layout's without).
    static float staffScaling(const Score_pasteup_ctx& ctx);
    static float staffSpace(const Score_pasteup_ctx& ctx);
    // 0 without a frame, relative to the column, or drawn detached.
    float anchorXFor(Score_pasteup_ctx& ctx, bool relative_to_column, bool detached);
    float baselineY(const Score_pasteup_ctx& ctx) const;
    // The style reference of m_style_id, or of m_fontspec when it is set.
    Canvas_style_ref* textStyleRef(Score_pasteup_ctx& ctx) const;
    const Canvas_glyph_define* glyphDefine(const Score_pasteup_ctx& ctx) const;

    ustring m_text;
    std::int32_t m_style_id = 12;
    std::int32_t m_glyph_id = kBasicGlyphNone;
    Canvas_fontspec m_fontspec;
    // Times New Roman Italic, sized from m_fontspec.
    Canvas_fontspec m_fmtpush_fontspec;
    bool m_has_font_choice = false;
    bool m_from_meta = false;
    float m_staff_dis = 0.0f;
    float m_horizontal_offset = 0.0f;
    // Grace positions are negative.
    std::int16_t m_suborder = 0;
    std::int32_t m_alignment = kAlignLeft;
    std::int32_t m_staff_side = kStaffSideAbove;
    // Around the text's origin, already scaled by the staff's scaling.
    TBounds m_render_bounds;
    bool m_push_left = true;
    bool m_push_right = false;
    float m_padding_left = 0.0f;
    float m_padding_right = 0.0f;
    float m_padding_top = 0.0f;
    float m_padding_bottom = 0.0f;
    float m_text_tuck = 0.0f;
    std::int32_t m_text_border = kTextBorderNone;
    // 0 unless the border is a rectangle.
    float m_border_padding = 0.0f;
    ustring m_editing_text;
    bool m_object_revealed = false;
    // Set by the system's collision pass.
    float m_y_offset = 0.0f;
    float m_min_y_offset = 0.0f;
    // Set by the system's level stacking, page units; part of the anchor x.
    // Not archived: every paste-up works it out again.
    float m_x_shift = 0.0f;
    // The staff distance comes from the packet or a drag: the collision pass
    // leaves the object alone.
    bool m_fixed_staff_dis = false;

protected:
    Score_obj_basic(const Score_obj_basic&) = default;

    // Staff distance, offset and alignment of the packet (processText's and
    // processGlyph's shared step).
    void readPlacement(const Core_packet& packet, float& staff_dis, float& horizontal_offset, std::int32_t& alignment);
    // Grace suborder and revealed state.
    void readGraceAndHidden(Score_pasteup_ctx& ctx, const Core_packet& packet);
    // The width of the measured text.
    float textWidth() const { return m_render_bounds.right - m_render_bounds.left; }
};
