#pragma once
// The rows of the shipped expression list. Enumerated fields are given by the
// schema's value texts ("xpiz", "abov"); nullptr leaves a property out.

#include <cstddef>
#include <cstdint>

// What kind of mark a definition is: its placement, text style, stacking
// level, categories and flags come from the kind.
enum class Expression_kind : std::uint8_t {
    mark,  // a symbol at the note
    ornament,
    bowing,
    fingering,
    plucking,
    string,  // string number in a circle
    pedal,
    technique,  // a playing-technique word that lasts until cancelled
    note_technique,  // a word for one note
    mute,
    percussion,
    dynamic,
    dynamic_word,
    tempo,
    tempo_change,
    character,
    playback,  // performance and tempo-memory marks, for all parts
    other,
};

struct Expression_row {
    const char16_t* m_ident;  // exactly four characters
    const char16_t* m_command;  // "UI command" value text
    const char16_t* m_glyph;  // "Glyph ID" value text; nullptr: drawn as text
    const char16_t* m_text;
    const char16_t* m_name;
    Expression_kind m_kind;
    const char16_t* m_conflict;
    const char16_t* m_start_technique;
    const char16_t* m_end_techniques;
    const char16_t* m_note_technique;
    const char16_t* m_shortcuts;
    const char16_t* m_imports;
};

extern const Expression_row kExpressionRows[];
extern const std::size_t kExpressionRowCount;
