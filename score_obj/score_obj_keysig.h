#pragma once
// Score_obj_keysig: a key signature on one staff: the naturals that cancel
// the previous key (when asked for), then the key's sharps or flats, placed
// for the clef in force and shown transposed for a transposing staff. Only
// the space before it can be dragged. Caller's thread.

#include "score/layout/score_object.h"

#include <cstdint>
#include <vector>

struct TKeysig_info;

// One accidental to draw.
struct TKeysig_draw_item {
    // "Keysig natural", "Keysig flat" or "Keysig sharp".
    std::int32_t glyph_id = 1;
    // Half line spacings from the staff centre, upward.
    std::int8_t staffpos = 0;
    // Page units from the signature's start.
    float xplace = 0.0f;

    bool operator==(const TKeysig_draw_item&) const = default;
};

class Score_obj_keysig : public Score_object {
public:
    std::int16_t m_suborder = 0;
    bool m_from_meta = false;
    bool m_show_cancel = false;
    // Circle of fifths, negative for flats, as shown on this staff.
    std::int32_t m_fifths = 0;
    std::int32_t m_fifths_prev = 0;
    bool m_has_prev = false;
    std::vector<TKeysig_draw_item> m_draw_items;
    // In layout staff spaces.
    float m_left_extent_spaces = 0.0f;

    Score_obj_keysig() = default;
    Score_obj_keysig* clone() const override;
    const char* typeName() const override;
    bool isFromMeta() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;

    void setKeyInfo(const TKeysig_info& info);
    // The key at a system start: nothing to cancel there.
    void takeCurrentAsPrevious() { m_fifths_prev = m_fifths; }

protected:
    Score_obj_keysig(const Score_obj_keysig&) = default;
};
