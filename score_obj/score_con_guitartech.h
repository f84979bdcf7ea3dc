#pragma once
// Score_con_guitartech: a guitar technique (palm mute, let ring, slap, rake
// or a user's own) written as its text, a dashed line and a closing stroke,
// made from one region of the staff's guitar-technique list. Drawn like the
// cresc./dim. text line; drags do nothing. A line read from a file may ask
// for another stroke and other hooks at its ends. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>

class Canvas_output;
struct Score_sys_staff;

// "Guitar technique" codes.
inline constexpr std::int32_t kGuitarTechniqueNone = ENUM_GUITAR_TECHNIQUE_NONE;
inline constexpr std::int32_t kGuitarTechniquePalmMute = ENUM_GUITAR_TECHNIQUE_PALM_MUTE;
inline constexpr std::int32_t kGuitarTechniqueUserDefined = ENUM_GUITAR_TECHNIQUE_USER_DEFINED;

// Where the line stands: page units, y upward.
struct Score_guitartech_shape {
    float start_x = 0.0f;
    float end_x = 0.0f;
    float y = 0.0f;
    // Where the dashes begin: past the text when the start is in this system.
    float dash_x = 0.0f;
    float text_width = 0.0f;
    float line_width = 0.0f;
    bool start_detached = false;
    bool end_detached = false;
};

class Score_con_guitartech : public Score_connector {
public:
    std::int32_t m_technique = kGuitarTechniqueNone;
    ustring m_text;
    // Measured at a draw while left equals right.
    TBounds m_text_bounds;
    std::int32_t m_style_id = ENUM_STYLE_ID_GUITAR_TECHNIQUES;
    // "Staff side": 1 none, 2 above, 3 below.
    std::int32_t m_staff_side = 1;
    // Page units.
    float m_adjust_y = 0.0f;
    // "Line type" of the begin packet and "Line hook" of the begin and end
    // packets, with their "Hook length" in staff spaces (0: the default).
    // Without them the line is dashed with no start hook and the closing
    // stroke across its end. Read again at each paste-up, not archived.
    std::uint16_t m_line_type = ENUM_LINE_TYPE_DASHED;
    std::uint16_t m_start_hook = ENUM_LINE_HOOK_NONE;
    std::uint16_t m_end_hook = ENUM_LINE_HOOK_BOTH;
    float m_start_hook_length = 0.0f;
    float m_end_hook_length = 0.0f;

    Score_con_guitartech() = default;
    ~Score_con_guitartech() override;

    Score_connector* clone() const override;
    void adjustY(float dy) override;
    void resetAdjustY() override;
    // False when the packet has no "Guitar technique" (logged), the system
    // has no frames or a region position has a divisor of 0 (logged).
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The line on the given staff of ctx.m_system; the default distance from
    // the staff alone with cursor_preview. Measures the text first when
    // ctx has a surface and the bounds are empty.
    Score_guitartech_shape shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, bool cursor_preview);
    bool startDetached() const;
    bool endDetached() const;

private:
    Score_con_guitartech(const Score_con_guitartech&) = default;

    float anchorX(Score_pasteup_ctx& ctx, bool at_start) const;
    void drawStroke(Canvas_output& canvas, const Score_guitartech_shape& s, const Score_sys_staff& staff) const;
    void drawHook(Canvas_output& canvas, const Score_guitartech_shape& s, const Score_sys_staff& staff,
                  bool at_start) const;
};
