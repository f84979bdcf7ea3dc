#pragma once
// The transcribed rows behind score_tables.h and score_transposition.h, for
// their own .cpp files only. Read-only after static initialisation.
// The rows keep their hand-made layout.
// clang-format off

#include <cstddef>
#include <cstdint>

struct Score_clef_row {
    std::int32_t m_staff_position;
    std::int32_t m_middle_c_position;
};
// By "Clef type" code - 1, codes 1..12.
inline constexpr std::size_t kClefRowCount = 12;
extern const Score_clef_row kClefRows[kClefRowCount];

// By alteration + 2 (-2..2), then quarter direction + 1 (-1..1).
extern const std::int32_t kAccidentalGlyphs[5][3];

struct Score_glyph_pair {
    std::int32_t m_from;
    std::int32_t m_to;
};
// Plain accidental -> its parenthesised form.
inline constexpr std::size_t kParenAccidentalCount = 11;
extern const Score_glyph_pair kParenAccidentals[kParenAccidentalCount];

// By object kind 0..48.
inline constexpr std::size_t kObjectKindCount = 49;
extern const std::uint32_t kObjectLevels[kObjectKindCount];

struct Score_technique_row {
    std::int32_t m_technique;     // "Guitar technique"; 1 ends the table
    std::int32_t m_level_offset;
    const char16_t* m_mark_text;
    std::int32_t m_style_id;      // "Style ID"
};
extern const Score_technique_row kTechniqueRows[];

// By "Dynamic" code - 2, codes 2..13.
inline constexpr std::size_t kDynamicTextCount = 12;
extern const char* const kDynamicTexts[kDynamicTextCount];

struct Score_roman_row {
    std::int32_t m_value;
    const char16_t* m_symbol;
};
inline constexpr std::size_t kRomanRowCount = 13;
extern const Score_roman_row kRomanRows[kRomanRowCount];

struct Score_command_name_row {
    std::int32_t m_command;  // "UI command"; 0 ends the table
    const char16_t* m_name;  // untranslated
};
extern const Score_command_name_row kPerformanceCommandNames[];

struct Score_interval_row {
    std::int32_t m_quality;  // 6 ends the table
    std::int32_t m_number;
    std::int32_t m_first;    // spelled note indexes
    std::int32_t m_second;
};
extern const Score_interval_row kIntervalRows[];

// Tuplet ratios actual / normal, as the reduced fractions of the usual
// ratio table (2 is 2/1).
struct Score_ratio_row {
    std::uint32_t m_actual;
    std::uint32_t m_normal;
};
inline constexpr std::size_t kTupletRatioCount = 12;
extern const Score_ratio_row kTupletRatios[kTupletRatioCount];

// One bend segment; m_time_factor is 0 for a segment that ends at the start.
struct Score_bend_segment {
    std::uint8_t m_kind;
    std::int8_t m_target;  // quarter tones
    double m_time_factor;  // of the bend's duration
};
struct Score_bend_row {
    std::int32_t m_kind;  // -1 ends the table
    std::size_t m_segment_count;
    Score_bend_segment m_segments[2];
};
extern const Score_bend_row kBendRows[];
