#pragma once
// Score_connector: the base of the drawn elements of a system that join
// positions, notes or staves (ties, slurs, beams, barlines, ...). A marking
// that spans several systems gives one connector per system: m_start/m_end
// hold this system's segment, m_pair_start/m_pair_end the whole span.
// Caller's thread.

#include "score/values/score_pos.h"

#include <cstdint>

class Score_connector {
public:
    // The anchor of one end.
    struct Pos {
        // 0xFFFF: the end lies outside the system.
        std::uint16_t cp_nframe = kNoFrame;
        std::uint8_t cp_staff_idx = 0;
        std::uint16_t cp_nobj = 0;
        Score_pos cp_pos{0, 0, 1, 0};

        static constexpr std::uint16_t kNoFrame = 0xFFFF;
    };

    static constexpr std::uint8_t kNoStaff = 255;

    std::int32_t m_part_id = 0;
    std::uint8_t m_staff_num = 0;
    std::int32_t m_score_objnum = 0;
    bool m_conn_above = false;
    std::uint8_t m_staff_idx = kNoStaff;
    std::int32_t m_object_level = 47;
    bool m_object_revealed = false;
    Pos m_start;
    Pos m_end;
    Score_pos m_pair_start{0, 0, 1, 0};
    Score_pos m_pair_end{0, 0, 1, 0};

    Score_connector() = default;
    virtual ~Score_connector();

    // A new heap copy; none in the base.
    virtual Score_connector* clone() const;
    virtual const char* typeName() const;
    // 1 for every class but barlines (7) and hairpins (8).
    virtual std::int32_t connectorKind() const;

protected:
    Score_connector(const Score_connector&) = default;
    Score_connector& operator=(const Score_connector&) = default;
};
