// Drawing tablature notes: golden text dumps of the numbers, harmonics,
// crosses, parentheses, circle, stem, flag, slash and dots; which tied
// numbers show; the gaps cut in the string lines behind the numbers; the
// colour of a selected number.
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/tabnote_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

using tabnote_test::Tab_bench;
using tabnote_test::Tab_note;

constexpr std::uint8_t kDeadNote = 1;
constexpr std::uint8_t kDiamondHead = 5;

struct Draw_case {
    const char* name;
    std::function<std::unique_ptr<Score_obj_tabnote>(Tab_bench&)> make;
    bool pick = false;
};

std::string dumpOf(Tab_bench& bench, Score_obj_tabnote& tabnote, bool pick = false,
                   const Score_draw_opts& options = Score_draw_opts{})
{
    return dumpDrawing([&](Canvas_output& surface) {
        surface.setPickMode(pick);
        bench.ctx.m_canvas = &surface;
        tabnote.draw(bench.ctx, options);
        bench.ctx.m_canvas = &bench.canvas;
    });
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(TabnoteDraw, GoldenDumps)
{
    const Draw_case cases[] = {
        {"tabnote_natural_harmonic",
         [](Tab_bench& b) {
             b.staff().m_tab_stems = kTabStemsNone;
             return b.chord(4, 1, 4, {{3, 12, kDiamondHead}});
         }},
        {"tabnote_artificial_harmonic",
         [](Tab_bench& b) {
             b.staff().m_tab_stems = kTabStemsNone;
             return b.chord(4, 1, 4, {{3, 2}, {3, 14, kDiamondHead}});
         }},
        {"tabnote_dead_note_cross",
         [](Tab_bench& b) {
             b.staff().m_tab_stems = kTabStemsNone;
             return b.chord(4, 1, 4, {{4, 0, kDeadNote}});
         }},
        {"tabnote_half_circle",
         [](Tab_bench& b) {
             b.staff().m_tab_stems = kTabStemsNone;
             b.staff().m_show_circles_in_tab = true;
             return b.chord(4, 1, 2, {{2, 7}});
         }},
        {"tabnote_eighth_stem_flag",
         [](Tab_bench& b) {
             return b.chord(4, 1, 8, {{2, 5}});
         }},
        {"tabnote_tied_chord_bracketed",
         [](Tab_bench& b) {
             return b.chord(4, 1, 4, {{2, 5, 0, true}, {3, 5, 0, true}});
         }},
        {"tabnote_tied_note_bracketed",
         [](Tab_bench& b) {
             return b.chord(4, 1, 4, {{2, 5, 0, true}, {3, 5}});
         }},
        {"tabnote_dotted_quarter",
         [](Tab_bench& b) {
             return b.chord(4, 3, 8, {{1, 3}, {2, 0}});
         }},
        {"tabnote_grace_slash",
         [](Tab_bench& b) {
             b.staff().m_tab_stems = kTabStemsAbove;
             return b.chord(4, 1, 8, {{2, 5}}, 1);
         }},
        {"tabnote_hit_map",
         [](Tab_bench& b) {
             return b.chord(4, 1, 4, {{2, 5}, {4, 12}});
         },
         true},
    };
    for (const Draw_case& c : cases) {
        SCOPED_TRACE(c.name);
        Tab_bench bench;
        const auto tabnote = c.make(bench);
        EXPECT_TRUE(matchesGolden(c.name, dumpOf(bench, *tabnote, c.pick)));
    }
}

TEST(TabnoteDraw, TiedNumbersShowWithStemsOrAttachments)
{
    struct Case {
        const char* what;
        std::int32_t tab_stems;
        Tab_note note;
        bool shown;
    };
    const Case cases[] = {
        {"no stems: a tied-back number is left out", kTabStemsNone, {2, 3, 0, true}, false},
        {"no stems: a tied-back number with a bend shows", kTabStemsNone, {2, 3, 0, true, true}, true},
        {"no stems: an untied number shows", kTabStemsNone, {2, 3}, true},
        {"stems: a tied-back number shows", kTabStemsBelow, {2, 3, 0, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        bench.staff().m_tab_stems = c.tab_stems;
        const auto tabnote = bench.chord(4, 1, 4, {c.note, {4, 9}});
        const std::string dump = dumpOf(bench, *tabnote);
        EXPECT_EQ(occurrences(dump, "showText ('3')"), c.shown ? 1u : 0u);
        EXPECT_EQ(occurrences(dump, "showText ('9')"), 1u);
    }
}

TEST(TabnoteDraw, NumbersStandOnGapsInTheirStringLines)
{
    // A chord on neighbouring strings with a two-digit number. On the dump
    // surface a number of n characters is 8 n wide.
    constexpr float kCharWidth = 8.0f;
    struct Box {
        float x, y, w, h;
    };
    Tab_bench bench;
    bench.staff().m_tab_stems = kTabStemsNone;
    const auto tabnote = bench.chord(4, 1, 4, {{1, 12}, {2, 3}, {6, 0, kDeadNote}});
    std::istringstream dump(dumpOf(bench, *tabnote));
    std::vector<Box> gaps, numbers;
    bool background = false;
    float text_x = 0, text_y = 0;
    for (std::string line; std::getline(dump, line);) {
        Box box{};
        char text[16] = {};
        if (std::sscanf(line.c_str(), " setFillGrey (k=%f", &box.x) == 1)
            background = box.x == 1.0f;
        else if (std::sscanf(line.c_str(), " fillRect (x=%f,y=%f,w=%f,h=%f)", &box.x, &box.y, &box.w, &box.h) == 4) {
            EXPECT_TRUE(background) << line;
            EXPECT_TRUE(numbers.empty()) << "a gap cut after a number was drawn: " << line;
            gaps.push_back(box);
        } else if (std::sscanf(line.c_str(), " textPos (x=%f,y=%f", &text_x, &text_y) == 2) {
        } else if (std::sscanf(line.c_str(), " showText ('%15[^']')", text) == 1) {
            EXPECT_FALSE(background) << text;
            numbers.push_back({text_x, text_y, kCharWidth * std::string(text).size(), 0});
        }
    }
    // The dead note's cross stands on its line without a gap.
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_EQ(gaps.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(i);
        const Box& gap = gaps[i];
        const float line_y = tabnote->m_items[i].m_staff_pos * bench.staff().m_tab_spc;
        EXPECT_LT(gap.x, numbers[i].x);
        EXPECT_GT(gap.x + gap.w, numbers[i].x + numbers[i].w);
        EXPECT_LT(gap.y, line_y);
        EXPECT_GT(gap.y + gap.h, line_y);
        // The gap stays off the neighbouring string's line.
        for (std::size_t other = 0; other < numbers.size(); ++other) {
            const float other_y = tabnote->m_items[other].m_staff_pos * bench.staff().m_tab_spc;
            if (other != i) {
                EXPECT_FALSE(gap.y < other_y && other_y < gap.y + gap.h) << other;
            }
        }
    }
}

TEST(TabnoteDraw, SelectedNumberTakesTheSelectionColour)
{
    struct Case {
        const char* what;
        std::vector<std::uint16_t> selected;
        bool over_timesig;
        std::vector<std::int32_t> elements;
    };
    // Element codes: 1 default, 7 rhythmic error, 26 selected; first 54, the
    // page background of the gaps behind the numbers.
    const Case cases[] = {
        {"nothing selected", {}, false, {54, 1, 1}},
        {"the second note selected", {1001}, false, {54, 1, 26}},
        {"the whole chord selected", {1}, false, {54, 26, 26}},
        {"a chord past the measure's end", {}, true, {54, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        bench.staff().m_tab_stems = kTabStemsNone;
        bench.ctx.m_selected_ids = c.selected;
        const auto tabnote = bench.chord(4, 1, 4, {{2, 5}, {4, 12}});
        tabnote->m_over_timesig = c.over_timesig;
        bench.canvas.setScreenMode(true);
        bench.canvas.m_elements.clear();
        tabnote->draw(bench.ctx, Score_draw_opts{});
        EXPECT_EQ(bench.canvas.m_elements, c.elements);
    }
}
