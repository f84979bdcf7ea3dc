#pragma once
// The play order's section records, as the compiler builds them from the
// metapart's repeats, endings, jumps and cuts, and the marking of the repeat
// sections that hold a vamp mark. Document thread (the compiling thread).

#include "score/document/score_document.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

// The four-character code of the vamp expression.
inline constexpr std::uint32_t kCodeVamp = 0x6D767561;  // 'mvua'

// One place where playback leaves the written order and where it goes on.
struct Ply_flow_record {
    std::uint32_t m_section_number = 0;  // from 1; 0 for the live loop record
    Score_pos m_from;  // where the jump happens
    Score_pos m_to;  // where playback continues
    Score_pos m_section_start;  // repeat records: the repeat's start
    Score_pos m_section_end;  // repeat records: the repeat's end
    double m_span = 0.0;  // score time, whole notes
    std::uint32_t m_ending_repeats = 0;
    std::uint32_t m_repeats = 0;
    std::uint8_t m_repeat = 0;
    std::uint8_t m_vamp = 0;
    std::uint8_t m_ending = 0;
    std::uint8_t m_after_jump = 0;  // active only after the first jump of a pair
    std::uint8_t m_first_jump = 0;
};

// Sets the vamp flag of every repeat record whose section [start, end)
// holds one of the part's 'mvua' expressions, and clears it on the other
// repeat records. Part id 0, or one that names no part, means the only part
// of a one-part document; otherwise nothing changes.
void markVampSections(Score_document& document, std::uint32_t part_id, std::vector<Ply_flow_record>& records);
