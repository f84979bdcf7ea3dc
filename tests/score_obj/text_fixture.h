#pragma once
// A bench for text-like objects and rests: the chord bench's layout, staff
// (space 5), frame (LCM 16, count c at x 5 c) and rhythm table, its glyph set
// with rest glyphs added, and a text-dump surface for measuring. Text styles
// are the layout's defaults: Times New Roman 8, so on the dump surface a
// text of n characters measures 8 n wide, 8 high and nothing below.

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "tests/score_obj/notes_fixture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace text_test {

inline constexpr float kTextSize = 8.0f;

// Rest glyph extents (page units): left, right, above, below, X to center.
inline constexpr float kRestLeft = 0.0f;
inline constexpr float kRestRight = 6.0f;
inline constexpr float kRestAbove = 1.0f;
inline constexpr float kRestBelow = 4.0f;
inline constexpr float kRestToCenter = 3.0f;

// The dump surface that also keeps every element colour it was given.
class Recording_canvas : public Canvas_output_tsk {
public:
    Recording_canvas(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    void setScreenColor(std::int32_t element) override
    {
        m_elements.push_back(element);
        Canvas_output_tsk::setScreenColor(element);
    }
    std::vector<std::int32_t> m_elements;
};

class Text_bench : public notes_test::Chord_bench {
public:
    Text_bench();
    ~Text_bench();

    // A packet of the type with "Score text" when text is given.
    static Core_packet packet(std::int32_t type, const char16_t* text = nullptr);

    // Declared in this order so that the surface goes before its file and cache.
    struct Sink {
        std::FILE* file = nullptr;
        ~Sink()
        {
            if (file != nullptr)
                std::fclose(file);
        }
    };
    Canvas_resources resources;
    Sink sink;
    Recording_canvas canvas;
};

}  // namespace text_test
