#pragma once
// Score_con_guitartietech: a hammer-on, pull-off or tap mark on a tablature
// staff: a small tie-shaped arc that leads into a note from 15 units to its
// left, always curving upward, with its letter "H", "P" or "T" centred above
// it. Made from one "Guitar tie technique" packet at the position of the
// note it leads into. No drag handles; process does nothing. Caller's
// thread.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>

class Core_packet;
class Score_layout;
struct Score_rhythm_index;

// "Guitar tie technique" codes.
inline constexpr std::int32_t kGuitarTieTechNone = 1;
inline constexpr std::int32_t kGuitarTieTechHammerOn = 2;
inline constexpr std::int32_t kGuitarTieTechPullOff = 3;
inline constexpr std::int32_t kGuitarTieTechTap = 4;

class Score_con_guitartietech : public Score_connector {
public:
    // "Attached pitch": the packet code of the head the mark leads into.
    std::uint16_t m_attached_pitch = 0;
    std::uint8_t m_attached_voice = 1;
    std::int32_t m_guitartietech = kGuitarTieTechNone;
    // Set by build; drawing does not test it.
    bool m_draw_text = false;
    std::int32_t m_style_id = 27;
    ustring m_text;
    // Measured on the first draw, at scale 1.
    TBounds m_text_bounds;
    // The builder never sets a start note.
    std::int32_t m_objnum_start = 0;
    std::int32_t m_objnum_end = 0;
    std::int16_t m_objsub_end = 1000;

    Score_con_guitartietech() = default;
    ~Score_con_guitartietech() override;

    // A new mark from the packet at the start of measure marker, on the
    // staff of staff_key (part id low, staff number high), its note looked
    // up in the rhythm index. Never null: a mark whose note is missing
    // (logged) draws nothing.
    static Score_con_guitartietech* build(Score_document& document, Score_layout& layout, Score_system& system,
                                          std::uint64_t staff_key, std::uint32_t marker, const Core_packet& packet,
                                          const Score_rhythm_index& rhythm_index);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

private:
    Score_con_guitartietech(const Score_con_guitartietech&) = default;
};
