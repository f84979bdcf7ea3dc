#pragma once
// Score_con_barline: the barline of one frame of a system, through every
// shown staff, broken into vertical runs by the layout's "Show barlines"
// setting: a single line at a measure frame's right edge, or a double bar,
// a final bar, a repeat sign or a dashed line in a barline frame of its own.
// An end repeat can carry its repeat-count text. The barline also shows the
// handle of the measure before it, whose drag stores "Marker width".
//
// Caller's thread.

#include "score/layout/score_connector.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Score_layout;

// The measure handle's element id.
inline constexpr std::int32_t kBarlineMeasureHandleId = 8;
// Page units the first run's top is raised by over an end repeat, and the
// pick area above the barline reaches.
inline constexpr float kRepeatTextRise = 15.0f;

// One vertical run of a barline: from the barline top of its first staff to
// the barline bottom of its last. A Mensurstrich run's plain barlines stand
// only in the gaps between its shown staves.
struct Barline_run {
    std::int32_t first_staff = 0;
    std::int32_t last_staff = 0;
    float top = 0.0f;
    float bottom = 0.0f;
    bool between_staves = false;
};

// The runs of a system for a "Show barlines" setting; none for a setting
// other than "Parts", "Single" and "Groups", or when every staff is hidden.
std::vector<Barline_run> barlineRuns(const Score_system& system, std::uint32_t show_barlines);

class Score_con_barline : public Score_connector {
public:
    // A measure frame for a single barline (drawn at its right edge), the
    // barline frame for the other kinds (drawn from its left edge).
    std::uint32_t m_frame_idx = 0;
    // Of the measure the barline closes.
    std::int32_t m_marker = 0;
    bool m_single_bar = false;
    bool m_repeat_end = false;
    bool m_repeat_start = false;
    // A start repeat whose thick line is shared with an end repeat drawn at
    // the same place.
    bool m_repeat_shared = false;
    bool m_doublebar = false;
    bool m_finalbar = false;
    bool m_dashedbar = false;
    // A barline of a style of its own ("Print style" of its "Section
    // break": dotted, heavy, heavy-light ...), drawn from its frame's left
    // edge; 0 for the kinds above.
    std::uint8_t m_style = 0;
    // The barline frame follows the system header: a start repeat stands one
    // space further right.
    bool m_after_header = false;
    // Shown with an "x" after it over an end repeat.
    ustring m_repeat_text;

    Score_con_barline() = default;
    ~Score_con_barline() override;

    Score_connector* clone() const override;
    bool marksPlaybackFlow() const override;
    bool isSingleBar() const override;
    const char* typeName() const override;
    std::int32_t connectorKind() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    // Sets the scale of the measure before the barline and writes its new
    // width in spaces as "Marker width".
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The width of a barline of those kinds, page units. Without a context
    // and options (the barline-frame step) no pick-mode or selection
    // minimums apply.
    static float barlineWidth(const Score_layout& layout, bool repeat_end, bool repeat_start, bool doublebar,
                              bool finalbar, bool after_header, const Score_pasteup_ctx* ctx,
                              const Score_draw_opts* options);
    // The width of a barline of a style of its own, page units.
    static float styleWidth(const Score_layout& layout, std::uint8_t style);
    // The frame of the measure before the barline: the barline's own frame
    // for a single or dashed barline, else the frame before it; courtesy
    // clefs standing between the two are passed over.
    std::int32_t measureFrameIndex(const Score_system& system) const;

private:
    Score_con_barline(const Score_con_barline&) = default;

    void drawMeasureHandle(Score_pasteup_ctx& ctx, Score_draw_opts& options) const;
    void drawStyle(Score_pasteup_ctx& ctx, Score_draw_opts& options, float x0, float top, float bottom,
                   std::int32_t first_staff, std::int32_t last_staff) const;
};
