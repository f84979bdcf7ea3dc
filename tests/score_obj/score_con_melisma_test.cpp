// Lyric lines: where an extender ends (past a plain note, before a syllable,
// at the system's end, without an end), the hyphen's length and height,
// drawing and measuring.
#include "score_obj/score_con_melisma.h"

#include "score/document/score_document.h"
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace line_test;

// Builds a lyric line from a syllable in measure 11 to a chosen end and checks where it stops,
// what it draws and what processing measures. Melisma_case places the objects and links the line
// to them, then endPoints works out the two x values and the height, and draw uses the same ends
// either for an outline or on a canvas. What stands at the end decides the result: a plain note, a
// syllable or nothing, with separate rules for an extender and a hyphen.
enum class End_kind { Plain_note, Syllable_object, No_object };

// A line from the syllable at 11:0 to end, whose object (when there is one)
// stands at its position in measure 12.
struct Melisma_case {
    Line_bench bench;
    Score_con_melisma line;

    // Sets the line's members directly. The x-height is fixed at 8, so the expected hyphen height
    // can be worked out without measuring text.
    Melisma_case(bool hyphen, Score_pos end, End_kind kind)
    {
        bench.place(11, new Syllable(0));
        line.m_word_continuation = hyphen;
        line.m_lyric_x_height = 8.0f;
        line.m_staff_idx = 0;
        line.m_part_id = kPart;
        line.m_staff_num = 1;
        line.m_start = Score_connector::Pos{0, 0, 0, Score_pos(11, 0, 4)};
        line.m_end.cp_pos = end;
        // An end object is placed only for an end in measure 12. For other ends, and for
        // No_object, the line's end keeps its default frame and object, and just the position is
        // known.
        if (kind != End_kind::No_object && end.m_marker == 12) {
            const auto count = static_cast<std::int32_t>(end.m_count);
            if (kind == End_kind::Syllable_object)
                bench.place(12, new Syllable(count));
            else
                bench.place(12, new Line_note(5, count, 0));
            line.m_end.cp_nframe = 1;
            // The index is read after the object has been placed, since it has to name the object
            // just added.
            line.m_end.cp_nobj = bench.lastIndex(12);
        }
    }

    // x0, x1 and y as drawn.
    void ends(float& x0, float& x1, float& y) { ASSERT_TRUE(line.endPoints(bench.ctx, x0, x1, y)); }
};

TEST(MelismaEnds, WhereTheLineEnds)
{
    struct Case {
        const char* what;
        bool hyphen;
        Score_pos end;
        End_kind kind;
        float x1;
        float y;
    };
    // The start syllable's line starts at 22, 20 below the centre.
    const Case cases[] = {
        {"extender past a plain note: 1.125 spaces right of it", false, Score_pos(12, 1, 4), End_kind::Plain_note,
         135.0f + 1.125f * kSpace, -20.0f},
        {"extender into a syllable: one space before it", false, Score_pos(12, 1, 4), End_kind::Syllable_object,
         135.0f - kSpace, -20.0f},
        {"extender running on: the end of the system's last measure", false, Score_pos(15, 0, 1), End_kind::No_object,
         310.0f, -20.0f},
        {"extender without an end measure: 5 spaces", false, Score_pos(0, 0, 1), End_kind::No_object,
         22.0f + 5.0f * kSpace, -20.0f},
        {"hyphen to a syllable: its start point, 0.4375 x-height up", true, Score_pos(12, 1, 4),
         End_kind::Syllable_object, 134.0f, -20.0f + 8.0f * 0.4375f},
        {"hyphen without an end object: one space before the position", true, Score_pos(12, 1, 4), End_kind::No_object,
         135.0f - kSpace, -16.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Melisma_case m(c.hyphen, c.end, c.kind);
        float x0 = 0.0f;
        float x1 = 0.0f;
        float y = 0.0f;
        m.ends(x0, x1, y);
        EXPECT_FLOAT_EQ(x0, 22.0f);
        EXPECT_FLOAT_EQ(x1, c.x1);
        EXPECT_FLOAT_EQ(y, c.y);
        Score_draw_opts options;
        // Outline mode returns the line as two points, start then end, so the ends used by draw
        // can be compared with those from endPoints.
        options.m_outline_only = true;
        m.line.draw(m.bench.ctx, options);
        ASSERT_EQ(options.m_outline.size(), 2u);
        EXPECT_FLOAT_EQ(options.m_outline[1].x, c.x1);
        EXPECT_FLOAT_EQ(options.m_outline[1].y, c.y);
    }
}

TEST(MelismaEnds, NothingWithoutAStartOrALastMeasureFrame)
{
    Melisma_case no_start(false, Score_pos(12, 1, 4), End_kind::Plain_note);
    // Without a start frame there is no x to begin from, so endPoints reports false even though
    // the end note is there.
    no_start.line.m_start.cp_nframe = Score_connector::Pos::kNoFrame;
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(no_start.line.endPoints(no_start.bench.ctx, x0, x1, y));

    Melisma_case no_last(false, Score_pos(15, 0, 1), End_kind::No_object);
    // An extender running on takes its end from the frame of the system's last measure. Marker 20
    // has no frame in the bench, so no end can be found, and draw then adds no outline points.
    no_last.bench.system.m_last_marker = 20;
    EXPECT_FALSE(no_last.line.endPoints(no_last.bench.ctx, x0, x1, y));
    Score_draw_opts options;
    options.m_outline_only = true;
    no_last.line.draw(no_last.bench.ctx, options);
    EXPECT_TRUE(options.m_outline.empty());
}

// Records the canvas calls of one draw with default options. The context's canvas pointer is
// cleared before the surface goes out of reach.
std::string drawn(Melisma_case& m)
{
    return dumpDrawing([&](Canvas_output& surface) {
        m.bench.ctx.m_canvas = &surface;
        Score_draw_opts options;
        m.line.draw(m.bench.ctx, options);
        m.bench.ctx.m_canvas = nullptr;
    });
}

TEST(MelismaDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        bool hyphen;
        Score_pos end;
        End_kind kind;
    };
    // One case for each kind of line: an extender past a note and a hyphen towards a syllable.
    const Case cases[] = {
        {"melisma_extender_to_note", false, Score_pos(12, 1, 4), End_kind::Plain_note},
        {"melisma_hyphen_wide_gap", true, Score_pos(12, 1, 4), End_kind::Syllable_object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Melisma_case m(c.hyphen, c.end, c.kind);
        EXPECT_TRUE(matchesGolden(c.name, drawn(m)));
    }
}

TEST(MelismaProcess, MeasuresTheLyricsXAndTakesTheLyricLevel)
{
    Score_con_melisma line;
    Score_layout layout;
    Score_document document;
    // The line is left at its defaults, and the context holds just a canvas for measuring text and
    // a layout. The dump then shows that the letter x was measured.
    std::string dump = dumpDrawing([&](Canvas_output& surface) {
        Score_pasteup_ctx ctx;
        ctx.m_canvas = &surface;
        ctx.m_layout = &layout;
        line.process(ctx, document);
    });
    EXPECT_NE(dump.find("measureTextImage ('x')"), std::string::npos) << dump;
    // The level is asked for only after process has run, because the test is about the values that
    // step leaves behind.
    EXPECT_TRUE(line.isLevelInRange(13, 0));
    EXPECT_FALSE(line.m_conn_above);
}

}  // namespace
