#pragma once
// What each "Glyph ID" draws in the built-in glyph sets: one or more SMuFL
// glyphs of the music font set side by side, or a short text in a text font.

#include <cstdint>
#include <vector>

struct Smufl_glyph {
    const char* name;  // the glyph's name in the font's metadata
    char32_t code_point;
};

struct Glyph_source {
    std::int32_t glyph_id;
    std::vector<Smufl_glyph> glyphs;  // empty for a text glyph
    const char16_t* text = nullptr;  // text glyphs: the characters
    const char16_t* family = nullptr;  // text glyphs: the text font
    float text_size = 0;  // text glyphs: points at a staff space of 5
    float scale = 1.0f;  // music glyphs drawn smaller (clef changes)
    // Spaces the glyph is raised when drawn: time-signature digits stand on
    // their origin (the font centres them on it), so that a lower digit is
    // placed by lowering it by its own height.
    float y_offset = 0.0f;
    // Spaces of room the glyph keeps before its ink: an accidental after a
    // chord letter stands close to the letter without touching it.
    float x_gap = 0.0f;
    // Spaces of room the glyph keeps after its ink, counted in its "X to
    // right": an accidental keeps clear of the head it stands before.
    float x_padding = 0.0f;
    // Spaces of room the glyph keeps after its ink, counted in its "Right
    // extent": the plus between two time-signature fractions clears the next.
    float x_after = 0.0f;
    // Its "X to tucked" centres it on a notehead at the anchor; otherwise its
    // right edge stands at the anchor.
    bool centred_tuck = false;
};

const std::vector<Glyph_source>& glyphSources();
