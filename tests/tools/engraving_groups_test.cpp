// Part groups and endings on the laid-out page: group names beside their
// parts' names, sub-brackets and outer braces, overlapping brackets,
// Mensurstrich barlines, a last ending of several bars.
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_title.h"
#include "tests/tools/engraving_pictures.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(EngravingPlacement, AGroupNameStandsLeftOfItsPartsNamesThenItsAbbreviation)
{
    // Parts named 1 and 2 under a bracket named Strings (Str.), a flute
    // above, and a system break before bar 3: the group's name is drawn
    // level with the middle of its two staves, ending left of their names;
    // the second system shows the abbreviation. The page golden holds the
    // drawing (a missing or overprinting name moves far more pixels).
    layOutFixture("titles-group-names", [](Score_model&, Score_layout& layout) {
        ASSERT_EQ(layout.m_systems.size(), 2u);
        const char* group_texts[] = {"Strings", "Str."};
        for (std::size_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            const Score_system& system = layout.m_systems[s];
            struct Shown {
                std::string text;
                std::int32_t first, final;
                float left, right, y;
            };
            std::vector<Shown> titles;
            for (const auto& connector : system.m_connectors)
                if (const auto* title = dynamic_cast<const Score_con_title*>(connector.get())) {
                    float x = 0.0f;
                    float y = 0.0f;
                    ASSERT_TRUE(title->origin(system, layout, x, y));
                    titles.push_back({toUtf8(title->m_title_text), title->m_first_staff_idx, title->m_final_staff_idx,
                                      x + title->m_text_bounds.left, x + title->m_text_bounds.right, y});
                }
            const auto group = std::find_if(titles.begin(), titles.end(),
                                            [&](const Shown& shown) { return shown.text == group_texts[s]; });
            ASSERT_NE(group, titles.end()) << "no group name";
            EXPECT_EQ(group->first, 1);
            EXPECT_EQ(group->final, 2);
            EXPECT_LT(group->y, system.m_staves[1].m_center);
            EXPECT_GT(group->y, system.m_staves[2].m_center);
            const float space = system.m_staves.front().m_spc;
            for (const Shown& part : titles) {
                if (&part == &*group || part.first == 0)
                    continue;
                EXPECT_GT(part.left - group->right, 0.5f * space) << part.text << " meets the group's name";
            }
            EXPECT_GE(group->left, titleFrame(system)->m_x - 0.01f) << "the name starts outside its frame";
        }
    });
    expectPageLikeGolden("titles-group-names", 60);
}

TEST(EngravingPlacement, ASubBracketAndAnOuterBraceStandLeftOfTheMarksTheyHold)
{
    // Flutes 1 and 2 in a bracket inside the bracket over them and the oboe,
    // and a brace around two pianos of two staves: the thin sub-bracket's
    // line stands left of the bracket's bar, the outer brace left of the
    // pianos' own braces, clear of them; the page golden holds the drawing
    // (a missing sub-bracket or outer brace moves far more pixels).
    layOutFixture("marks-groups-sub-bracket", [](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        const Score_system& system = layout.m_systems.front();
        const float space = system.m_staves.front().m_spc;
        float bracket = -1.0f;
        float sub_bracket = -1.0f;
        float outer_brace = -1.0f;
        std::vector<float> braces;
        for (const auto& connector : system.m_connectors) {
            if (const auto* sub = dynamic_cast<const Score_con_sub_bracket*>(connector.get()))
                sub_bracket = sub->m_indent;
            else if (const auto* plain = dynamic_cast<const Score_con_bracket*>(connector.get()))
                bracket = plain->m_indent;
            else if (const auto* brace = dynamic_cast<const Score_con_brace*>(connector.get())) {
                // The outer brace joins all four piano staves.
                if (brace->m_final_staff_idx - brace->m_first_staff_idx == 3)
                    outer_brace = brace->m_indent;
                else
                    braces.push_back(brace->m_indent);
            }
        }
        ASSERT_GE(sub_bracket, 0.0f) << "no sub-bracket";
        ASSERT_GE(outer_brace, 0.0f) << "no outer brace";
        ASSERT_EQ(braces.size(), 2u);
        EXPECT_GT(bracket - sub_bracket, 0.25f * space);
        for (const float inner : braces)
            EXPECT_GT(inner - outer_brace, 1.0f * space);
    });
    expectPageLikeGolden("marks-groups-sub-bracket", 60);
}

TEST(EngravingPlacement, OverlappingBracketsEachJoinTheirOwnParts)
{
    // A bracket over parts One to Three with joined barlines, and one over
    // Two to Four: the first stays a bracket over staves 0-2, the second is a
    // sub-bracket over 1-3 whose line stands left of the bracket's bar; the
    // barlines join 0-2 and leave 3 alone. The page golden holds the drawing
    // (a bracket over all four staves, or a missing sub-bracket, moves far
    // more pixels than allowed).
    layOutFixture("marks-groups-overlap", [](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        const Score_system& system = layout.m_systems.front();
        const float space = system.m_staves.front().m_spc;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> brackets;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sub_brackets;
        float bracket = -1.0f;
        float sub_bracket = -1.0f;
        for (const auto& connector : system.m_connectors) {
            if (const auto* sub = dynamic_cast<const Score_con_sub_bracket*>(connector.get())) {
                sub_brackets.emplace_back(sub->m_first_staff_idx, sub->m_final_staff_idx);
                sub_bracket = sub->m_indent;
            } else if (const auto* plain = dynamic_cast<const Score_con_bracket*>(connector.get())) {
                brackets.emplace_back(plain->m_first_staff_idx, plain->m_final_staff_idx);
                bracket = plain->m_indent;
            }
        }
        using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        EXPECT_EQ(brackets, (Spans{{0, 2}}));
        EXPECT_EQ(sub_brackets, (Spans{{1, 3}}));
        EXPECT_GT(bracket - sub_bracket, 0.25f * space) << "the sub-bracket's line meets the bracket's bar";
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;
        for (const Barline_run& run : barlineRuns(system, layout.m_show_barlines))
            runs.emplace_back(run.first_staff, run.last_staff);
        EXPECT_EQ(runs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {3, 3}}));
    });
    expectPageLikeGolden("marks-groups-overlap", 60);
}

TEST(EngravingPlacement, MensurstrichBarlinesStandBetweenTheStavesOnly)
{
    // Three voices under a bracket with Mensurstrich and a fourth outside:
    // the page golden shows their barlines in the two gaps between the
    // bracketed staves only, none across their lines, and the fourth staff's
    // barlines through it (barlines through the three staves put a staff's
    // height of line in each of six places, far more pixels than allowed).
    layOutFixture("marks-groups-mensurstrich", [](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        const std::vector<Barline_run> runs = barlineRuns(layout.m_systems.front(), layout.m_show_barlines);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].last_staff, 2);
        EXPECT_TRUE(runs[0].between_staves);
        EXPECT_FALSE(runs[1].between_staves);
    });
    expectPageLikeGolden("marks-groups-mensurstrich", 60);
}

TEST(EngravingPlacement, ALastEndingOfTwoBarsIsDrawnOverBoth)
{
    // "1." over bars 2 and 3 before the repeat, "2." over bars 4 and 5, open
    // at its end: the page golden holds the drawing (a "2." line over bar 4
    // only leaves a bar's length of line out, far more pixels than allowed).
    expectPageLikeGolden("kept-last-ending-long", 60);
}
