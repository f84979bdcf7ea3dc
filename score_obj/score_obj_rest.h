#pragma once
// Score_obj_rest: the display object of one "Rest" packet: a rest glyph with
// its dots, placed by voice layer clear of the other voices' notes, a
// full-measure rest centred in its measure, and the ledger line a whole or
// half rest needs outside the staff. The glyph id is the base's m_glyph_id;
// the staff distance the base's m_staff_dis (with one, m_staff_deg is 0);
// the base's m_horizontal_offset (staff spaces) moves an inner voice's rest
// right of the heads around it where the gap between them is too narrow.
// Caller's thread.

#include "score_obj/score_obj_basic.h"

#include <cstdint>

class Score_rhythm_table;

class Score_obj_rest : public Score_obj_basic {
public:
    Score_obj_rest() = default;
    ~Score_obj_rest() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    std::int32_t objectKind() const override;
    bool isRest() const override;
    bool isTacet() const override;
    bool isPartTm() const override;
    std::int32_t voice() const override;
    std::int32_t flagCount() const override;
    std::int32_t stemEndDegree(Score_pasteup_ctx& ctx, bool cross_staff) const override;
    float stemX(Score_pasteup_ctx& ctx) const override;
    float anchorY(Score_pasteup_ctx& ctx) override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
    bool connectorBounds(Score_pasteup_ctx& ctx, TBounds& outline, TBounds& stem_box, std::int32_t level) override;

    // Degrees (half line spacings) of the glyph's origin from the middle line.
    std::int32_t m_staff_deg = 0;
    bool m_is_meas_rest = false;
    // Hooks of the rest value (1 for an eighth rest).
    std::uint8_t m_beam_level = 0;
    std::uint8_t m_dot_count = 0;
    // A half rest sits on a line; a breve or whole rest hangs from one.
    bool m_ledger_half = false;
    bool m_ledger_whole = false;
    bool m_is_cues = false;
    bool m_is_tacet = false;
    // Over the time signature: a rhythmic error.
    bool m_over_timesig = false;
    bool m_part_tm = false;
    bool m_hidden = false;
    // On a tablature staff that is not tablature-only: not shown.
    bool m_tab_hidden = false;
    std::uint8_t m_voice = 1;

    // The text drawn for glyph g: its own, or the music font's shorter rest
    // for the values beyond the 128th rest that borrow its glyph.
    ustring restText(const Canvas_glyph_define& g) const;

protected:
    Score_obj_rest(const Score_obj_rest&) = default;

private:
    const Canvas_glyph_define* restGlyph(const Score_pasteup_ctx& ctx) const;
    // The extents of the rest drawn with glyph g (units, unscaled): g's own,
    // grown hook by hook for the rests beyond the 128th rest that borrow it.
    struct Rest_extents {
        float left = 0.0f;
        float right = 0.0f;
        float above = 0.0f;
        float below = 0.0f;
    };
    Rest_extents restExtents(const Score_pasteup_ctx& ctx, const Canvas_glyph_define& g) const;
    float columnX(Score_pasteup_ctx& ctx) const;
    // The glyph's x origin: the offset beside the heads relative to the
    // column or detached; the centre of the measure for a full-measure rest.
    float originX(Score_pasteup_ctx& ctx, bool relative_or_detached) const;
    // Staff spaces from the column to the origin of a rest whose left edge
    // clears the heads standing at the column.
    float besideHeadsOffset(const Score_pasteup_ctx& ctx) const;
    float originY(const Score_pasteup_ctx& ctx) const;
    // The glyph, dots and ledger flags of a notated duration (reduced).
    void chooseGlyph(std::uint32_t count, std::uint32_t divis);
    // Keeps the rest of a voice layer clear of the other voices.
    void placeByRank(Score_pasteup_ctx& ctx, std::uint8_t rank);
    // Moves a rest at a given staff distance off the other voices' notes
    // that it would meet.
    void clearOtherVoices(Score_pasteup_ctx& ctx, std::uint8_t rank);
    // Places an inner voice's rest between the voices around it.
    void placeInnerVoice(Score_pasteup_ctx& ctx);
    // The counts of the notes sounding with the rest and its reach above and
    // below its place, in staff degrees; false without a glyph or a space.
    struct Voice_room {
        const Score_rhythm_table* table = nullptr;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::int32_t above = 0;
        std::int32_t below = 0;
    };
    bool voiceRoom(Score_pasteup_ctx& ctx, Voice_room& room) const;
    void drawLedger(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g, float b0);
    void drawDots(Score_pasteup_ctx& ctx, const Score_draw_opts& options, const Canvas_glyph_define& g, float b0,
                  float y0);
};
