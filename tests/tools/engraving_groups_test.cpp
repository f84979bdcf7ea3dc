// Part groups and endings on the laid-out page: group names beside their
// parts' names, sub-brackets and outer braces, a last ending of several bars.
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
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

TEST(EngravingPlacement, ALastEndingOfTwoBarsIsDrawnOverBoth)
{
    // "1." over bars 2 and 3 before the repeat, "2." over bars 4 and 5, open
    // at its end: the page golden holds the drawing (a "2." line over bar 4
    // only leaves a bar's length of line out, far more pixels than allowed).
    expectPageLikeGolden("kept-last-ending-long", 60);
}
