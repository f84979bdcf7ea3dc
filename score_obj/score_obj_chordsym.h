#pragma once
// Score_obj_chordsym: a chord symbol above the staff. The root letter with
// its accidental, the suffix with some characters set as chord-symbol glyphs,
// an optional slash and bass letter, and an optional fretboard diagram under
// the name. The chord itself stays in a TChord_diagram; the three texts are
// measured and drawn here, not through the text-like base's text steps.
//
// Lengths are page units; the name and the diagram are laid out in the
// layout's space size, not the staff's. Caller's thread.

#include "score_obj/score_obj_basic.h"
#include "score_tools/score_chord_diagram.h"

#include <cstdint>

class Score_obj_chordsym : public Score_obj_basic {
public:
    Score_obj_chordsym() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    std::int32_t objectKind() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    // getBounds relative to the column, at least kMinPartWidth wide.
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;

    // The box of the chord name alone; bounds are left as they were when the
    // name is not shown.
    void nameBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column);

    static constexpr float kMinPartWidth = 25.0f;

    bool m_show_diagram = false;
    TChord_diagram m_chord;
    bool m_show_text = true;
    ustring m_root_letter;
    float m_root_width = 0.0f;
    float m_root_height = 0.0f;
    std::int32_t m_root_accid = kBasicGlyphNone;
    float m_label_width = 0.0f;
    // Empty without a bass.
    ustring m_over_letter;
    float m_over_width = 0.0f;
    std::int32_t m_over_accid = kBasicGlyphNone;
    float m_slash_width = 0.0f;

private:
    // m_show_diagram with strings to draw (an archive may hold the flag alone).
    bool hasDiagram() const { return m_show_diagram && !m_chord.m_diagram_strings.empty(); }
    float layoutSpace(const Score_pasteup_ctx& ctx) const;
    float columnX(Score_pasteup_ctx& ctx) const;
    void lookUpChord(Score_pasteup_ctx& ctx, const Core_packet& packet, const TPosition_info& position);
    void measureName(Score_pasteup_ctx& ctx);
    // Draws the name from x on the baseline y.
    void drawName(Score_pasteup_ctx& ctx, float x, float y);
    void drawDiagram(Score_pasteup_ctx& ctx, float left, float bottom);
};
