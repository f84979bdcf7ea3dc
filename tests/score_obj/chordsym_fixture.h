#pragma once
// A bench for chord symbols and tunings: the text bench (texts of n
// characters 8 n wide and 8 high on the dump surface, layout space 5) with
// the chord-symbol and text-accidental glyphs added, a part for the score
// maps, and a reader of what a drawing showed.

#include "score/document/score_part.h"
#include "score_obj/score_obj_chordsym.h"
#include "tests/score_obj/text_fixture.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace chordsym_test {

// Glyph metrics (page units): right extent and y offset of every added glyph.
inline constexpr float kGlyphRight = 4.0f;
inline constexpr float kGlyphY = 2.0f;
inline constexpr float kGlyphAbove = 6.0f;
inline constexpr float kGlyphBelow = 1.0f;

// One string of a diagram packet: string number, pitch ("E2"), fingering.
struct Diagram_note {
    std::uint8_t string = 0;
    const char16_t* pitch = u"";
    std::int8_t fingering = 0;
};

// A "Chord symbol" packet; over 0 for no bass.
Core_packet chordPacket(std::int32_t root, const char16_t* label, std::int32_t over = 0);
// Sets "Show diagram" and the three lists from the notes.
void addDiagram(Core_packet& packet, std::initializer_list<Diagram_note> notes);

class Chordsym_bench : public text_test::Text_bench {
public:
    Chordsym_bench();
    // The object at count (of the frame's 16), processed.
    std::unique_ptr<Score_obj_chordsym> symbol(const Core_packet& packet, std::int32_t count = 4);
    // The dump of the object's drawing.
    std::string dumpOf(Score_object& object);

    Score_part part;
};

// A text or glyph shown, where its text position was set.
struct Shown {
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> shownTexts(const std::string& dump);
// Lines of the dump that start with prefix (after the leading blank).
std::size_t countLines(const std::string& dump, const std::string& prefix);

}  // namespace chordsym_test
