#pragma once
// Score_con_slide: a guitar slide from one note to the next note of its
// voice (or, "Into", arriving at its note from nowhere, which draws nothing);
// on a tablature staff a short slash at the start head. Made from one "Slide"
// packet at the start note's position; the notes are found again by object
// number whenever it is drawn. No drag handles. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <memory>

struct Score_rhythm_index;
struct Score_rhythm_measure;

inline constexpr std::int32_t kSlideUp = ENUM_SLIDE_DIRECTION_UP;
inline constexpr std::int32_t kSlideDown = ENUM_SLIDE_DIRECTION_DOWN;
inline constexpr std::int32_t kSlideInto = ENUM_INTO_OUTOF_INTO;
inline constexpr std::int32_t kSlideOutof = ENUM_INTO_OUTOF_OUTOF;

class Score_con_slide : public Score_connector {
public:
    // The packet pitch code of the sliding head.
    std::uint16_t m_attached_pitch = 0;
    std::uint8_t m_attached_voice = 1;
    std::int32_t m_direction = kSlideUp;
    std::int32_t m_intooutof = kSlideOutof;
    // Staff degrees between the two notes; not archived.
    std::int32_t m_degree_distance = 0;
    std::int32_t m_objnum_start = 0;
    // The sliding head (1000 + i: note i; 0 when no head has the pitch).
    std::int16_t m_objsub_start = 1000;
    Score_pitch m_start_pitch;
    Score_pitch m_end_pitch;
    // 0: not found.
    std::int32_t m_objnum_end = 0;
    std::int16_t m_objsub_end = 1000;

    Score_con_slide() = default;
    ~Score_con_slide() override;

    // From the packet of measure marker on the staff (part id and staff
    // number as Score_connector::staffKey packs them), finding the notes
    // through the system's rhythm index and, past the system's last measure,
    // next_tables (or null). Null, logged, without an index, without the
    // start note, or for a "Rhythmic divis" of 0.
    static std::unique_ptr<Score_con_slide> build(const Score_system& system, std::uint64_t staff_key,
                                                  std::uint32_t marker, const Core_packet& packet,
                                                  const Score_rhythm_index* index,
                                                  const Score_rhythm_measure* next_tables);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The line as draw places it, in page units; false when nothing is
    // drawn (no staff, no start note, or a slide "Into").
    bool endPoints(Score_pasteup_ctx& ctx, TPoint& start, TPoint& end) const;

private:
    Score_con_slide(const Score_con_slide&) = default;
};
