// Lyrics in the engraving gallery's fixtures (files named marks-*.musicxml):
// hyphens, verses, extenders and the texts beside them, looked at on the
// laid-out page and its text dump.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "tests/tools/engraving_marks_look.h"

#include <gtest/gtest.h>
#include <optional>

#include <map>
#include <utility>

using namespace engraving_marks;

TEST(EngravingMarks, HyphensStandInTheGapBetweenTheirSyllables)
{
    lookAtMarks("marks-lyrics", [](Score_model&, Score_layout& layout, const std::string&) {
        const float space = layout.spaceSize();
        std::size_t hyphens = 0;
        for (Score_system& system : layout.m_systems) {
            Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, 0);
            for (const auto& connector : system.m_connectors) {
                auto* line = dynamic_cast<Score_con_melisma*>(connector.get());
                // A hyphen carried over a system break has no start syllable.
                if (line == nullptr || !line->m_word_continuation ||
                    line->m_start.cp_nframe == Score_connector::Pos::kNoFrame)
                    continue;
                float x0 = 0.0f;
                float x1 = 0.0f;
                float y = 0.0f;
                if (!line->endPoints(ctx, x0, x1, y))
                    continue;
                ++hyphens;
                // The syllable the hyphen follows ends before it starts.
                Score_object* start = line->startObject(system);
                ASSERT_NE(start, nullptr);
                Score_frame* frame = system.getFrame(line->m_start.cp_nframe);
                Score_pasteup_ctx box = system.boxContext(nullptr, layout, *frame, 0);
                TBounds syllable;
                start->getBounds(box, syllable, false);
                EXPECT_GE(x0, syllable.right + frame->m_x) << "after its syllable";
                EXPECT_GT(x1, x0 + 0.5f * space);
            }
        }
        EXPECT_GE(hyphens, 10u);
    });
}

namespace {

// Staff spaces: a gap between syllables longer than this holds more than
// one hyphen.
constexpr float kLongestHyphenShare = 24.0f;

// The x-ranges of the hyphens a hyphen connector draws, left to right.
std::vector<std::pair<float, float>> drawnHyphens(Score_layout& layout, Score_system& system, Score_connector& line,
                                                  const fs::path& dump)
{
    std::vector<std::pair<float, float>> hyphens;
    std::istringstream lines(drawnConnector(layout, system, line, dump));
    float x = 0.0f;
    for (std::string text; std::getline(lines, text);) {
        float a = 0.0f;
        float b = 0.0f;
        if (std::sscanf(text.c_str(), " moveTo (x=%f,y=%f)", &a, &b) == 2)
            x = a;
        else if (std::sscanf(text.c_str(), " lineTo (x=%f,y=%f)", &a, &b) == 2)
            hyphens.emplace_back(x, a);
    }
    return hyphens;
}

// The ink of the syllable anchored in frame `nframe`, x on the system line.
TBounds syllableBox(Score_layout& layout, Score_system& system, std::uint16_t nframe, Score_object* syllable)
{
    return placedBounds(layout, Placed_object{&system, system.getFrame(nframe), 0, syllable});
}

}  // namespace

// "Glo" held over a slurred melisma before "ri", two-letter syllables of
// eighths, "Hal" whose melisma crosses a system break, and "A" held over
// three bars before "men": each hyphen stands midway between its syllables
// and clears both; the one before the break is midway to the system's end,
// the word's next syllable, on the next system, gets a hyphen before it, and
// a long gap gets more than one.
TEST(EngravingMarks, HyphensAreCentredClearOfTheirSyllablesAndRepeatedInLongGapsAndAfterABreak)
{
    lookAtMarks("marks-lyric-hyphens", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_EQ(layout.m_systems.size(), 3u);
        const float space = layout.spaceSize();
        std::size_t between = 0;
        std::size_t to_end = 0;
        std::size_t carried = 0;
        std::size_t long_gaps = 0;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                auto* line = dynamic_cast<Score_con_melisma*>(connector.get());
                if (line == nullptr || !line->m_word_continuation)
                    continue;
                const auto hyphens = drawnHyphens(layout, system, *line, folder.path() / "hyphen.txt");
                ASSERT_FALSE(hyphens.empty());
                Score_object* start =
                    line->m_start.cp_nframe == Score_connector::Pos::kNoFrame ? nullptr : line->startObject(system);
                Score_object* end = line->endObject(system);
                const bool has_start = start != nullptr;
                const bool has_end = end != nullptr;
                float left = 0.0f;
                float right = 0.0f;
                if (has_start)
                    left = syllableBox(layout, system, line->m_start.cp_nframe, start).right;
                else
                    left = system.findFrameByMeasure(system.m_first_marker)->m_x;
                if (has_end) {
                    right = syllableBox(layout, system, line->m_end.cp_nframe, end).left;
                } else {
                    const Score_frame* last = system.findFrameByMeasure(system.m_last_marker);
                    right = last->m_x + last->m_width;
                }
                ASSERT_GT(right, left);
                // Each hyphen stands in the middle of its share of the gap, and
                // no share is long enough to leave the word's line unclear.
                const float share = (right - left) / static_cast<float>(hyphens.size());
                EXPECT_LE(share, kLongestHyphenShare * space) << "repeated in a long gap";
                for (std::size_t i = 0; i < hyphens.size(); ++i) {
                    const float middle = (hyphens[i].first + hyphens[i].second) / 2.0f;
                    EXPECT_NEAR(middle, left + share * (static_cast<float>(i) + 0.5f), 0.5f * space) << "midway";
                }
                EXPECT_GE(hyphens.front().first, left + 0.8f * space) << "clear of the syllable before";
                EXPECT_LE(hyphens.back().second, right - 0.8f * space) << "clear of what follows";
                long_gaps += hyphens.size() > 1 ? 1 : 0;
                if (!has_start)
                    ++carried;
                else if (!has_end)
                    ++to_end;
                else
                    ++between;
            }
        }
        // Glo-ri, in-ex, ky-ri-e, e-le-i-son; le-lu-ja; A-men.
        EXPECT_EQ(between, 10u);
        EXPECT_EQ(to_end, 1u) << "Hal- before the break";
        EXPECT_EQ(carried, 1u) << "-le after the break";
        EXPECT_GE(long_gaps, 1u) << "A- held over three bars";
    });
}

// Verses stand in number order downwards in every system, whatever order a
// note gives them in.
TEST(EngravingMarks, LyricVersesStandInNumberOrder)
{
    lookAtMarks("marks-lyrics", [](Score_model&, Score_layout& layout, const std::string&) {
        std::size_t checked = 0;
        for (Score_system& system : layout.m_systems) {
            std::vector<std::pair<std::uint32_t, float>> baselines;
            for (const Placed_object& placed : objectsNamed(layout, "lyric")) {
                if (placed.system != &system)
                    continue;
                auto* lyric = dynamic_cast<Score_obj_lyric*>(placed.object);
                ASSERT_NE(lyric, nullptr);
                Score_pasteup_ctx ctx = system.boxContext(nullptr, layout, *placed.frame, placed.staff);
                baselines.emplace_back(lyric->m_verse_num, lyric->anchorY(ctx));
            }
            for (const auto& [verse, y] : baselines) {
                for (const auto& [other, other_y] : baselines) {
                    if (verse < other) {
                        ++checked;
                        EXPECT_GT(y, other_y) << "verse " << verse << " above verse " << other;
                    }
                }
            }
        }
        EXPECT_GT(checked, 10u);
    });
}

// Long syllables on eighths over a part in sixteenths, a syllable after a
// grace note, two verses, and the lyrics of two voices of one staff: no two
// syllables touch, and the second voice's line stands below the first's.
TEST(EngravingMarks, SyllablesOfNeighbouringNotesVersesAndVoicesStandApart)
{
    lookAtMarks("marks-lyric-collisions", [](Score_model&, Score_layout& layout, const std::string&) {
        const float space = layout.spaceSize();
        const std::vector<Placed_object> lyrics = objectsNamed(layout, "lyric");
        ASSERT_EQ(lyrics.size(), 16u);
        std::vector<TBounds> boxes;
        for (const Placed_object& lyric : lyrics)
            boxes.push_back(placedBounds(layout, lyric));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (lyrics[i].system != lyrics[j].system || lyrics[i].staff != lyrics[j].staff)
                    continue;
                const TBounds& a = boxes[i];
                const TBounds& b = boxes[j];
                const bool apart = a.right + 0.25f * space <= b.left || b.right + 0.25f * space <= a.left ||
                                   a.above <= b.below || b.above <= a.below;
                EXPECT_TRUE(apart) << "syllables " << i << " and " << j;
            }
        }
    });
}

// "hold" is held over the next note; typed with three underscores (a melisma
// count of 3) its extender would run past the next syllable, "wonderful".
// Either way the extender ends before the next syllable's text.
TEST(EngravingMarks, ExtendersEndBeforeTheNextSyllable)
{
    for (const std::uint16_t count : {std::uint16_t{1}, std::uint16_t{3}}) {
        SCOPED_TRACE(count);
        const auto held = [count](Score_model& model) {
            for (Score_part& part : model.partsVector()) {
                Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_LYRIC));
                while (cursor.stepForward()) {
                    ustring text;
                    cursor.packet()->getString(PROP_LYRIC_TEXT, text);
                    if (text == u"hold")
                        cursor.packet()->setUInt16(PROP_MELISMA_COUNT, count);
                }
            }
        };
        lookAtMarks("marks-lyric-collisions", held, [](Score_model&, Score_layout& layout, const std::string&) {
            const float space = layout.spaceSize();
            std::size_t extenders = 0;
            for (Score_system& system : layout.m_systems) {
                Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, 0);
                for (const auto& connector : system.m_connectors) {
                    auto* line = dynamic_cast<Score_con_melisma*>(connector.get());
                    if (line == nullptr || line->m_word_continuation)
                        continue;
                    float x0 = 0.0f;
                    float x1 = 0.0f;
                    float y = 0.0f;
                    ASSERT_TRUE(line->endPoints(ctx, x0, x1, y));
                    ++extenders;
                    EXPECT_GT(x1, x0 + space) << "a line to be seen";
                    for (const Placed_object& lyric : objectsNamed(layout, "lyric")) {
                        const TBounds box = placedBounds(layout, lyric);
                        if (lyric.system == &system && lyric.staff == 0 && box.right > x0 &&
                            box.below - 0.5f * space <= y && y <= box.above) {
                            EXPECT_LE(x1, box.left - 0.2f * space) << "before the next syllable";
                        }
                    }
                }
            }
            EXPECT_EQ(extenders, 1u);
        });
    }
}

// Words placed far below the voice's staff: its lyrics stay just under the
// staff, and the words stand below the lyrics, not the other way round.
TEST(EngravingMarks, WordsBelowAStaffStandBeyondItsLyrics)
{
    lookAtMarks("marks-words-under-lyrics", [](Score_model&, Score_layout& layout, const std::string&) {
        const float space = layout.spaceSize();
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const Score_system& system = layout.m_systems.front();
        const float staff_bottom = system.m_staves[0].m_center - 2.0f * space;
        const std::vector<Placed_object> lyrics = objectsNamed(layout, "lyric");
        const std::vector<Placed_object> texts = objectsNamed(layout, "text");
        ASSERT_EQ(lyrics.size(), 2u);
        ASSERT_EQ(texts.size(), 1u);
        const TBounds words = placedBounds(layout, texts.front());
        for (const Placed_object& lyric : lyrics) {
            const TBounds box = placedBounds(layout, lyric);
            EXPECT_GT(box.below, staff_bottom - 4.0f * space) << "under the notes";
            EXPECT_GE(box.below, words.above) << "above the words";
        }
    });
}
