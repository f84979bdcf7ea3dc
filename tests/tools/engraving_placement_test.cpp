// Where marks stand against the notes they belong to, in small MusicXML
// fixtures of the engraving gallery: each is imported and laid out as for
// printing; the tests read the placed records (the boxes and regions of the
// laid-out objects) and compare the first page, drawn at 150 dpi, with a
// golden PNG that a person has looked at. SCRIVO_UPDATE_GOLDENS=1 rewrites
// the PNGs.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_image.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_stacked_text.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_con_title.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_objsub.h"
#include "tests/support/window/png_compare.h"
#include "tests/tools/engraving_pictures.h"
#include "tests/tools/engraving_placed.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Named: the test files of this target are compiled together.
namespace placement {

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

constexpr float kPngDpi = 150.0f;
constexpr float kPointsPerInch = 72.0f;
// A pixel differs when a channel moves by more than this.
constexpr int kChannelTolerance = 48;

// The box of a placed object in its frame's context.
TBounds boundsOf(Score_layout& layout, const Placed_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    TBounds bounds;
    placed.object->getBounds(ctx, bounds, false);
    return bounds;
}

// The centres of the heads of the chords in the mark's frame and staff.
std::vector<float> headCentres(Score_layout& layout, const Placed_object& mark)
{
    std::vector<float> centres;
    for (const Placed_object& chord : objectsNamed(layout, "notes")) {
        if (chord.frame != mark.frame || chord.staff != mark.staff)
            continue;
        for (const Score_draw_region& region : chordRegions(layout, chord))
            if (inRange(region.m_objsub, kObjsubHead))
                centres.push_back(region.m_rect.x + region.m_rect.width / 2.0f);
    }
    return centres;
}

// How far the mark's centre stands from the nearest head's centre.
float offCentre(Score_layout& layout, const Placed_object& mark)
{
    const TBounds box = boundsOf(layout, mark);
    const float centre = (box.left + box.right) / 2.0f;
    float nearest = 1e9f;
    for (float head : headCentres(layout, mark))
        nearest = std::min(nearest, std::abs(centre - head));
    return nearest;
}

}  // namespace placement

TEST(EngravingPlacement, AccidentalsStandAFifthOfASpaceBeforeTheirHeads)
{
    // A sharp, a flat and a natural on single quarters: the accidental's ink
    // ends clear of its head's, by about 0.2 staff spaces.
    layOutFixture("notes-accidental-gap", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        std::size_t accidentals = 0;
        for (const Placed_object& chord : chords) {
            const float space = chord.system->m_staves[chord.staff].m_spc;
            float head_left = 1e9f;
            float accidental_right = -1e9f;
            for (const Score_draw_region& region : chordRegions(layout, chord)) {
                if (inRange(region.m_objsub, kObjsubAccidental))
                    accidental_right = std::max(accidental_right, region.m_rect.x + region.m_rect.width);
                else if (inRange(region.m_objsub, kObjsubHead))
                    head_left = std::min(head_left, region.m_rect.x);
            }
            if (accidental_right < -1e8f)
                continue;
            ++accidentals;
            SCOPED_TRACE(accidentals);
            EXPECT_GT(head_left - accidental_right, 0.15f * space) << "the accidental touches its head";
            EXPECT_LT(head_left - accidental_right, 0.4f * space) << "the accidental stands apart from its head";
        }
        EXPECT_EQ(accidentals, 3u);
    });
    expectPageLikeGolden("notes-accidental-gap", 60);
}

TEST(EngravingPlacement, AccidentalsOfCloseChordsClearEveryHeadAndEachOther)
{
    // Single double sharp and double flat, a third with a flat and a natural,
    // seconds and clusters of sharps, flats and naturals, and double sharps
    // and flats beside flats: every accidental's box stands a fifth of a
    // space (less a rounding) from every head of its chord, beside or above
    // it, and no two accidentals' boxes meet.
    const char* const chords[] = {"C##5",        "Bbb4",           "Bb3 Dn4",  "C#5 D#5",
                                  "Eb4 F#4 Gb4", "E4 F#4 G#4 An4", "F##4 Ab4", "Gbb4 A##4 Bb4"};
    constexpr float kClear = 0.18f;
    layOutFixture("notes-chord-accidentals", [&](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> placed = objectsNamed(layout, "notes");
        ASSERT_EQ(placed.size(), std::size(chords));
        const auto apart = [](const TRect& a, const TRect& b) {
            return std::max(
                {b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height)});
        };
        for (std::size_t c = 0; c < placed.size(); ++c) {
            SCOPED_TRACE(chords[c]);
            const float space = placed[c].system->m_staves[placed[c].staff].m_spc;
            std::vector<TRect> heads;
            std::vector<TRect> accidentals;
            for (const Score_draw_region& region : chordRegions(layout, placed[c])) {
                if (inRange(region.m_objsub, kObjsubHead))
                    heads.push_back(region.m_rect);
                else if (inRange(region.m_objsub, kObjsubAccidental))
                    accidentals.push_back(region.m_rect);
            }
            EXPECT_FALSE(accidentals.empty());
            for (std::size_t a = 0; a < accidentals.size(); ++a) {
                for (const TRect& head : heads)
                    EXPECT_GE(apart(accidentals[a], head), kClear * space)
                        << "accidental " << a << " at " << accidentals[a].x << " touches a head";
                for (std::size_t b = a + 1; b < accidentals.size(); ++b)
                    EXPECT_GT(apart(accidentals[a], accidentals[b]), 0.0f) << "accidentals " << a << " and " << b;
            }
        }
    });
}

TEST(EngravingPlacement, FermatasCentreOnTheirNotes)
{
    // A fermata over a quarter and over a half: each centred on its head,
    // within a quarter of a space.
    layOutFixture("marks-fermatas", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> marks = objectsNamed(layout, "pause");
        EXPECT_EQ(marks.size(), 2u);
        for (const Placed_object& mark : marks) {
            const float space = mark.system->m_staves[mark.staff].m_spc;
            EXPECT_LT(placement::offCentre(layout, mark), 0.25f * space);
        }
    });
    expectPageLikeGolden("marks-fermatas", 60);
}

TEST(EngravingPlacement, TiesIntoOrOutOfGraceNotesJoinTheirHeads)
{
    // A tie from a quarter into a grace note, one from a grace note into its
    // main note and one between two quarters: three ties, each from its
    // note to the other, none told as lost.
    std::vector<ustring> warnings;
    layOutFixture(
        "marks-grace-ties",
        [](Score_model&, Score_layout& layout) {
            std::size_t ties = 0;
            for (Score_system& system : layout.m_systems)
                for (const auto& connector : system.m_connectors) {
                    const auto* tie = dynamic_cast<const Score_con_tie*>(connector.get());
                    if (tie == nullptr)
                        continue;
                    ++ties;
                    SCOPED_TRACE(tie->m_objnum_start);
                    EXPECT_NE(tie->m_objnum_start, 0);
                    EXPECT_NE(tie->m_objnum_end, 0);
                    EXPECT_NE(tie->m_objnum_start, tie->m_objnum_end);
                }
            EXPECT_EQ(ties, 3u);
        },
        &warnings);
    for (const ustring& warning : warnings)
        EXPECT_EQ(toUtf8(warning).find("tie"), std::string::npos) << toUtf8(warning);
    expectPageLikeGolden("marks-grace-ties", 16);
}

TEST(EngravingPlacement, CreditsOfTheFirstPageStandWhereTheFileWritesThem)
{
    // The fixture's credits in points from the page's left and bottom edges
    // (its tenths are half points): the file's x is the side its
    // justification names, its y the text's top (valign "top") or bottom.
    enum class Side { left, centre, right };
    struct Credit {
        const char* text;
        Side side;
        float x;
        float y;
        bool top_at_y;
    };
    const Credit credits[] = {{"Credits in place", Side::centre, 306, 738, true},
                              {"for chorus of women's voices", Side::centre, 306, 710, true},
                              {"To the choir of the fixture", Side::left, 45, 745, true},
                              {"A. Composer", Side::right, 567, 690, false},
                              {"Clarinet sounds as notated", Side::left, 45, 690, false},
                              {"Copyright 2026 Fixture Editions", Side::centre, 306, 30, false}};
    // Our text styles are not the file's fonts: a line's height apart at most.
    constexpr float kHeightTolerance = 10.0f;
    constexpr float kSideTolerance = 4.0f;
    useToolDataFolder();
    layOutFixture("titles-credits-in-place", [&](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_pages.empty());
        const Score_page& page = layout.m_pages.front();
        for (const Credit& credit : credits) {
            SCOPED_TRACE(credit.text);
            const auto shown = std::find_if(page.m_texts.begin(), page.m_texts.end(),
                                            [&](const Score_page_text& t) { return toUtf8(t.m_text) == credit.text; });
            ASSERT_NE(shown, page.m_texts.end());
            const TRect& box = shown->m_bounds;
            const float x = credit.side == Side::left    ? box.x
                            : credit.side == Side::right ? box.x + box.width
                                                         : box.x + box.width / 2.0f;
            EXPECT_NEAR(x, credit.x, kSideTolerance);
            EXPECT_NEAR(credit.top_at_y ? box.y + box.height : box.y, credit.y, kHeightTolerance);
        }
    });
    // A credit line moved changes thousands of pixels of the page.
    expectPageLikeGolden("titles-credits-in-place", 60);
}

TEST(EngravingPlacement, ALongFootnoteCreditBreaksIntoLinesAtItsSizeClearOfTheRights)
{
    // A 9-point footnote whose first line is far wider than the page: it is
    // broken at spaces into lines of about its size that keep its words in
    // order, stand on the page and do not overlap, rather than set tiny.
    // Its lines keep one baseline step, the last, whose letters do not
    // descend, too. The rights the file writes besides stand clear of it.
    const std::string words =
        "This footnote tells a long story about where the music came from, who copied it out by hand, which "
        "library keeps the copy now, when the editors of this print found it there among the papers of a choir, "
        "and how the marks of phrasing and the dynamics that stand in this print were compared with two later "
        "copies before they were chosen. The fixture makers thank the staff of the archive and the choir for all the "
        "time that the work took.";
    constexpr float kSize = 9.0f;
    constexpr float kLeastSize = 0.8f * kSize;
    useToolDataFolder();
    layOutFixture("titles-long-footnote", [&](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_pages.empty());
        const Score_page& page = layout.m_pages.front();
        std::vector<const Score_page_text*> lines;
        for (const Score_page_text& text : page.m_texts)
            if (words.find(toUtf8(text.m_text)) != std::string::npos && text.m_text.size() > 1)
                lines.push_back(&text);
        ASSERT_GE(lines.size(), 3u) << "the long line is not broken";
        std::sort(lines.begin(), lines.end(), [](const auto* a, const auto* b) { return a->m_y > b->m_y; });
        std::string joined;
        const float width = page.m_right - page.m_left;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Score_page_text& line = *lines[i];
            SCOPED_TRACE(toUtf8(line.m_text));
            joined += (i == 0 ? "" : " ") + toUtf8(line.m_text);
            EXPECT_GE(line.m_font.m_font_size, kLeastSize) << "set too small";
            EXPECT_LE(line.m_font.m_font_size, kSize + 0.01f);
            EXPECT_GE(line.m_bounds.x, 0.0f);
            EXPECT_LE(line.m_bounds.x + line.m_bounds.width, width);
            if (i > 0) {
                const TRect& above = lines[i - 1]->m_bounds;
                EXPECT_LE(line.m_bounds.y + line.m_bounds.height, above.y) << "overlaps the line above";
                EXPECT_NEAR(lines[i - 1]->m_y - line.m_y, lines[0]->m_y - lines[1]->m_y, 0.25f)
                    << "the baseline step changes";
            }
        }
        EXPECT_EQ(joined, words);
        const auto rights = std::find_if(page.m_texts.begin(), page.m_texts.end(), [](const Score_page_text& t) {
            return toUtf8(t.m_text) == "Copyright 2026 Fixture Editions";
        });
        ASSERT_NE(rights, page.m_texts.end());
        for (const Score_page_text* line : lines) {
            const TRect& a = line->m_bounds;
            const TRect& b = rights->m_bounds;
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "the rights overprint \"" << toUtf8(line->m_text) << "\"";
        }
    });
}

TEST(EngravingPlacement, DynamicsCentreUnderTheirNotes)
{
    // p, mf, f and ff under four quarters: each centred on its head, within a
    // quarter of a space, and below the staff.
    layOutFixture("marks-dynamics", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> marks = objectsNamed(layout, "dynamic");
        EXPECT_EQ(marks.size(), 4u);
        for (const Placed_object& mark : marks) {
            const float space = mark.system->m_staves[mark.staff].m_spc;
            EXPECT_LT(placement::offCentre(layout, mark), 0.25f * space);
            EXPECT_LT(placement::boundsOf(layout, mark).above, -2.0f * space);
        }
    });
    expectPageLikeGolden("marks-dynamics", 60);
}

TEST(EngravingPlacement, AnOffsetDynamicStandsOnItsNoteAndLine)
{
    // An fp written before the second quarter with an offset of one quarter
    // stands under the third, within half a space of its head's centre, on
    // the line of the f that follows it.
    layOutFixture("marks-dynamic-offset", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> marks = objectsNamed(layout, "expression");
        const std::vector<Placed_object> plain = objectsNamed(layout, "dynamic");
        ASSERT_EQ(marks.size(), 1u);
        ASSERT_EQ(plain.size(), 2u);
        const Placed_object& fp = marks.front();
        const float space = fp.system->m_staves[fp.staff].m_spc;
        const std::vector<float> heads = placement::headCentres(layout, fp);
        ASSERT_EQ(heads.size(), 4u);
        const TBounds box = placement::boundsOf(layout, fp);
        EXPECT_LT(std::abs((box.left + box.right) / 2.0f - heads[2]), 0.5f * space);
        const TBounds forte = placement::boundsOf(layout, plain.back());
        EXPECT_NEAR(box.below, forte.below, 0.1f * space);
    });
    expectPageLikeGolden("marks-dynamic-offset", 60);
}

TEST(EngravingPlacement, AnOffsetIntoANoteSetsTheDynamicUnderThatNote)
{
    // An fp moved a quarter into the first half note and a p moved an eighth
    // into the second: each stands under the head of the note it falls in,
    // not at a place of its own between the notes.
    struct Expected {
        const char* type;
        std::size_t head;
    };
    const Expected cases[] = {{"expression", 0}, {"dynamic", 1}};
    layOutFixture("marks-dynamic-offset-mid-note", [&](Score_model&, Score_layout& layout) {
        for (const Expected& expected : cases) {
            SCOPED_TRACE(expected.type);
            const std::vector<Placed_object> marks = objectsNamed(layout, expected.type);
            ASSERT_EQ(marks.size(), 1u);
            const Placed_object& mark = marks.front();
            const float space = mark.system->m_staves[mark.staff].m_spc;
            const std::vector<float> heads = placement::headCentres(layout, mark);
            ASSERT_EQ(heads.size(), 2u);
            const TBounds box = placement::boundsOf(layout, mark);
            EXPECT_LT(std::abs((box.left + box.right) / 2.0f - heads[expected.head]), 0.5f * space);
        }
    });
}

TEST(EngravingPlacement, DynamicsStandClearOfTheDotsStemsFlagsAndHeadsNearThem)
{
    // A p and an fp under beamed eighths with staccatos below the beam, two p
    // under stem-down quarters, fp, p, sfz and f under stem-down 32nds whose
    // flags reach beside the next dynamic, and dynamics above staccatos and
    // stems: every dynamic's box keeps a fifth of a space from every part of
    // every chord of its staff, above or beside it.
    layOutFixture("marks-dynamics-near-marks", [](Score_model&, Score_layout& layout) {
        std::size_t marks = 0;
        for (const char* type : {"dynamic", "expression"}) {
            for (const Placed_object& mark : objectsNamed(layout, type)) {
                ++marks;
                const float space = mark.system->m_staves[mark.staff].m_spc;
                const TBounds box = placement::boundsOf(layout, mark);
                const float left = mark.frame->m_x + box.left;
                const float right = mark.frame->m_x + box.right;
                for (const Placed_object& chord : objectsNamed(layout, "notes")) {
                    if (chord.system != mark.system || chord.staff != mark.staff)
                        continue;
                    for (const Score_draw_region& region : chordRegions(layout, chord)) {
                        const float x = chord.frame->m_x + region.m_rect.x;
                        const float beside = std::max(x - right, left - (x + region.m_rect.width));
                        const float above =
                            std::max(region.m_rect.y - box.above, box.below - (region.m_rect.y + region.m_rect.height));
                        EXPECT_GE(std::max(beside, above), 0.2f * space)
                            << type << " at " << left << " near part " << region.m_objsub << " at " << x;
                    }
                }
            }
        }
        EXPECT_EQ(marks, 17u);
    });
}

TEST(EngravingPlacement, DynamicsBeforeGraceNotesStandUnderTheirGraces)
{
    // The chords left to right: grace D5, C5, A4, graces F4 and A4, G4, E5.
    // The f written before the first grace stands under it, the p under its
    // main note, the mf under the second grace of the next group.
    struct Expected {
        std::int32_t glyph_id;
        std::size_t chord;
    };
    const Expected cases[] = {{100, 0}, {97, 1}, {99, 4}};
    layOutFixture("marks-dynamic-grace", [&](Score_model&, Score_layout& layout) {
        std::vector<std::pair<float, bool>> chords;  // head centre, grace
        for (const Placed_object& chord : objectsNamed(layout, "notes"))
            for (const Score_draw_region& region : chordRegions(layout, chord))
                if (inRange(region.m_objsub, kObjsubHead)) {
                    chords.emplace_back(region.m_rect.x + region.m_rect.width / 2.0f, chord.object->m_grace_num != 0);
                    break;
                }
        std::sort(chords.begin(), chords.end());
        ASSERT_EQ(chords.size(), 7u);
        const std::vector<Placed_object> marks = objectsNamed(layout, "dynamic");
        for (const Expected& expected : cases) {
            SCOPED_TRACE(expected.glyph_id);
            const auto mark = std::find_if(marks.begin(), marks.end(), [&](const Placed_object& placed) {
                return placed.object->stackedText()->glyphId() == expected.glyph_id;
            });
            ASSERT_NE(mark, marks.end());
            const TBounds box = placement::boundsOf(layout, *mark);
            const float centre = (box.left + box.right) / 2.0f;
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < chords.size(); ++i)
                if (std::abs(chords[i].first - centre) < std::abs(chords[nearest].first - centre))
                    nearest = i;
            EXPECT_EQ(nearest, expected.chord);
        }
    });
    expectPageLikeGolden("marks-dynamic-grace", 60);
}

TEST(EngravingPlacement, WordsOfADynamicsDirectionStandBesideItOnItsLine)
{
    // Words written with a dynamic in one direction: after pp and fff, before
    // p. Each stands a fraction of a space clear of its dynamic's glyph, on
    // the dynamic's line, where nothing else is in the way.
    struct Expected {
        const char16_t* words;
        std::int32_t glyph_id;
        bool after;
    };
    const Expected cases[] = {{u"come accompagnamento", 96, true}, {u"subito", 97, false}, {u"sempre", 102, true}};
    layOutFixture("marks-dynamic-words", [&](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> texts = objectsNamed(layout, "text");
        const std::vector<Placed_object> marks = objectsNamed(layout, "dynamic");
        for (const Expected& expected : cases) {
            SCOPED_TRACE(toUtf8(expected.words));
            const auto text = std::find_if(texts.begin(), texts.end(), [&](const Placed_object& placed) {
                const auto* shown = dynamic_cast<const Score_obj_basic*>(placed.object);
                return shown != nullptr && shown->m_text == expected.words;
            });
            const auto mark = std::find_if(marks.begin(), marks.end(), [&](const Placed_object& placed) {
                return placed.object->stackedText()->glyphId() == expected.glyph_id;
            });
            ASSERT_NE(text, texts.end());
            ASSERT_NE(mark, marks.end());
            const float space = mark->system->m_staves[mark->staff].m_spc;
            const TBounds words = placement::boundsOf(layout, *text);
            const TBounds dynamic = placement::boundsOf(layout, *mark);
            const float gap = expected.after ? words.left - dynamic.right : dynamic.left - words.right;
            EXPECT_GT(gap, 0.25f * space) << "the words touch the dynamic";
            EXPECT_LT(gap, 1.0f * space) << "the words stand apart from the dynamic";
            EXPECT_TRUE(words.below < dynamic.above && dynamic.below < words.above) << "not on the dynamic's line";
        }
    });
    expectPageLikeGolden("marks-dynamic-words", 60);
}

TEST(EngravingPlacement, DynamicsAtABarsFirstNoteStandClearOfItsBarline)
{
    // An ff and a ppp at the first notes of bars 2 and 3, each written a
    // little left of its note: centred under the note, and clear of the
    // barline before it by at least a quarter of a space.
    layOutFixture("marks-dynamic-bar-start", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> marks = objectsNamed(layout, "dynamic");
        ASSERT_EQ(marks.size(), 2u);
        for (const Placed_object& mark : marks) {
            SCOPED_TRACE(mark.object->stackedText()->glyphId());
            const float space = mark.system->m_staves[mark.staff].m_spc;
            EXPECT_LT(placement::offCentre(layout, mark), 0.25f * space);
            const TBounds box = placement::boundsOf(layout, mark);
            // Bounds are relative to the measure's frame, which starts at the barline.
            EXPECT_GT(box.left, 0.25f * space) << "over the barline";
        }
    });
    expectPageLikeGolden("marks-dynamic-bar-start", 60);
}

TEST(EngravingPlacement, WideSyllablesKeepTheirGapsWhereTheirLineWouldBeCrunched)
{
    // On an A4 page both measures of the crowded lyrics fit one system only
    // if the first, whose counts stand where their wide syllables put them,
    // were narrowed: the second measure starts the next system instead, and
    // no syllable of a verse comes within half a space of the next.
    layOutFixture("marks-lyrics-crunched", [](Score_model&, Score_layout& layout) {
        EXPECT_EQ(layout.m_systems.size(), 2u);
        const float space = layout.spaceSize();
        std::size_t gaps = 0;
        for (Score_system& system : layout.m_systems) {
            std::vector<std::pair<std::uint32_t, TBounds>> syllables;
            for (const Placed_object& placed : objectsNamed(layout, "lyric")) {
                if (placed.system != &system)
                    continue;
                const auto* lyric = dynamic_cast<const Score_obj_lyric*>(placed.object);
                ASSERT_NE(lyric, nullptr);
                TBounds box = placement::boundsOf(layout, placed);
                box.left += placed.frame->m_x;
                box.right += placed.frame->m_x;
                syllables.emplace_back(lyric->m_verse_num, box);
            }
            std::sort(syllables.begin(), syllables.end(),
                      [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
            for (std::size_t i = 0; i < syllables.size(); ++i)
                for (std::size_t j = i + 1; j < syllables.size(); ++j)
                    if (syllables[j].first == syllables[i].first) {
                        ++gaps;
                        EXPECT_GE(syllables[j].second.left - syllables[i].second.right, 0.5f * space)
                            << "verse " << syllables[i].first << ", syllable " << i;
                        break;
                    }
        }
        EXPECT_GT(gaps, 10u);
    });
    expectPageLikeGolden("marks-lyrics-crunched", 60);
}

TEST(EngravingPlacement, HairpinsStartAndEndClearOfTheirDynamics)
{
    // An f at the mouth of a diminuendo, an mf at the tip of a crescendo
    // that opens into a p: each wedge starts and ends between a quarter and
    // two spaces clear of the glyph beside it, on the glyph's line.
    layOutFixture("marks-dynamics-at-hairpins", [](Score_model&, Score_layout& layout) {
        std::vector<std::pair<float, float>> dynamics;  // left, right on the system
        float dynamics_middle = 0.0f;
        for (const Placed_object& mark : objectsNamed(layout, "dynamic")) {
            const TBounds box = placement::boundsOf(layout, mark);
            dynamics.emplace_back(mark.frame->m_x + box.left, mark.frame->m_x + box.right);
            dynamics_middle = (box.above + box.below) / 2.0f;
        }
        std::sort(dynamics.begin(), dynamics.end());
        ASSERT_EQ(dynamics.size(), 3u);
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        std::vector<Score_hairpin_shape> wedges;
        for (const auto& connector : system.m_connectors)
            if (auto* hairpin = dynamic_cast<Score_con_hairpin*>(connector.get())) {
                Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, hairpin->m_staff_idx);
                wedges.push_back(hairpin->shape(ctx, system.m_staves[hairpin->m_staff_idx], false));
            }
        ASSERT_EQ(wedges.size(), 2u);
        std::sort(wedges.begin(), wedges.end(), [](const auto& a, const auto& b) { return a.start_x < b.start_x; });
        const float space = system.m_staves.front().m_spc;
        const struct {
            const char* side;
            float gap;
        } gaps[] = {{"f to diminuendo", wedges[0].start_x - dynamics[0].second},
                    {"mf to crescendo", wedges[1].start_x - dynamics[1].second},
                    {"crescendo to p", dynamics[2].first - wedges[1].end_x}};
        for (const auto& gap : gaps) {
            SCOPED_TRACE(gap.side);
            EXPECT_GT(gap.gap, 0.25f * space) << "the wedge touches the dynamic";
            EXPECT_LT(gap.gap, 2.0f * space) << "the wedge stands apart from the dynamic";
        }
        for (const Score_hairpin_shape& wedge : wedges)
            EXPECT_NEAR(wedge.y - system.m_staves.front().m_center, dynamics_middle, 0.75f * space);
    });
    expectPageLikeGolden("marks-dynamics-at-hairpins", 60);
}

TEST(EngravingPlacement, WordsWithoutAPlacementStandOnTheSideTheirHeightGives)
{
    // Words with no placement: written over the staff's top line they stand
    // above the staff, written under it below.
    const struct {
        const char16_t* words;
        bool above;
    } cases[] = {{u"dolce", true}, {u"with care", false}};
    layOutFixture("marks-words-by-height", [&](Score_model&, Score_layout& layout) {
        std::vector<Placed_object> texts;
        for (const char* type : {"text", "expression", "tempo"})
            for (const Placed_object& placed : objectsNamed(layout, type))
                texts.push_back(placed);
        for (const auto& expected : cases) {
            SCOPED_TRACE(toUtf8(expected.words));
            const auto text = std::find_if(texts.begin(), texts.end(), [&](const Placed_object& placed) {
                const auto* shown = dynamic_cast<const Score_obj_basic*>(placed.object);
                return shown != nullptr && shown->m_text == expected.words;
            });
            ASSERT_NE(text, texts.end());
            const float space = text->system->m_staves[text->staff].m_spc;
            const TBounds box = placement::boundsOf(layout, *text);
            if (expected.above)
                EXPECT_GT(box.below, 2.0f * space) << "not above the staff";
            else
                EXPECT_LT(box.above, -2.0f * space) << "not below the staff";
        }
    });
    expectPageLikeGolden("marks-words-by-height", 60);
}

TEST(EngravingPlacement, ACrescLineEndsClearOfTheDimThatFollowsIt)
{
    // "cresc." with dashes to the fourth quarter, where "dim." with dashes
    // starts: the first line and its closing stroke end a quarter of a space
    // or more before the "dim.".
    layOutFixture("marks-cresc-into-dim", [](Score_model&, Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        std::vector<Score_cresdim_shape> lines;
        for (const auto& connector : system.m_connectors)
            if (auto* line = dynamic_cast<Score_con_cresdim*>(connector.get())) {
                Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, line->m_staff_idx);
                lines.push_back(line->shape(ctx, system.m_staves[line->m_staff_idx], false));
            }
        ASSERT_EQ(lines.size(), 2u);
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.start_x < b.start_x; });
        const float space = system.m_staves.front().m_spc;
        EXPECT_GT(lines[1].start_x - lines[0].end_x, 0.25f * space) << "the cresc. line runs into the dim.";
        EXPECT_GT(lines[0].end_x - lines[0].start_x, 4.0f * space) << "the cresc. line is cut short";
    });
    expectPageLikeGolden("marks-cresc-into-dim", 60);
}

TEST(EngravingPlacement, BracketLinesAreDrawnWithTheStrokeAndHooksTheFileGives)
{
    // Bar 1 solid with a hook down at its start and up at its end, bar 2
    // dashed without hooks, bar 3 dotted below the staff hooked up at both
    // ends, bar 4 wavy with an arrowhead: the lines read them, and the page
    // draws them (a missing start hook or a dashed bar 1 moves more pixels
    // than the golden allows).
    layOutFixture("marks-bracket-lines", [](Score_model&, Score_layout& layout) {
        std::vector<std::uint16_t> types;
        for (const Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors)
                if (auto* line = dynamic_cast<const Score_con_guitartech*>(connector.get()))
                    types.push_back(line->m_line_type);
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, (std::vector<std::uint16_t>{ENUM_LINE_TYPE_DASHED, ENUM_LINE_TYPE_SOLID, ENUM_LINE_TYPE_DOTTED,
                                                     ENUM_LINE_TYPE_WAVY}));
    });
    expectPageLikeGolden("marks-bracket-lines", 4);
}

namespace placement {

// What a laid-out score shows of each chord, in page order ("dots 1 legers 0
// accidentals 0"), and how many key signatures it draws.
struct Unprinted_look {
    std::vector<std::string> chords;
    std::size_t keys = 0;
};

Unprinted_look unprintedLook(const ustring& path)
{
    useToolDataFolder();
    Unprinted_look look;
    Score_model model;
    Convert_outcome outcome;
    if (!readScoreForConvert(path, model, outcome)) {
        ADD_FAILURE() << toUtf8(outcome.m_message);
        return look;
    }
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ustring error;
    EXPECT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                    [&](Canvas_output&, Score_layout& layout) {
                                        look.keys = objectsNamed(layout, "keysig").size();
                                        for (const Placed_object& chord : objectsNamed(layout, "notes")) {
                                            int dots = 0, legers = 0, accidentals = 0;
                                            for (const Score_draw_region& region : chordRegions(layout, chord)) {
                                                const std::int32_t sub = region.m_objsub;
                                                dots += sub >= kObjsubDot && sub < kObjsubLedger;
                                                legers += inRange(sub, kObjsubLedger);
                                                accidentals += inRange(sub, kObjsubAccidental);
                                            }
                                            look.chords.push_back("dots " + std::to_string(dots) + " legers " +
                                                                  std::to_string(legers) + " accidentals " +
                                                                  std::to_string(accidentals));
                                        }
                                    }))
        << toUtf8(error);
    return look;
}

}  // namespace placement

TEST(EngravingPlacement, AHiddenKeyDotOrLegerLineIsNotDrawnAndStaysHidden)
{
    // Bar 1 under a hidden key of two sharps: an F sharp without its dot or
    // its sharp, a high A without its leger line; bar 2 the same printed;
    // bar 3 a low C without its leger line but with the natural the hidden
    // key asks for; bar 4 under a shown key the low C with its leger line.
    // So they are read, written back and saved and opened again, with no
    // warning; the page draws them so.
    const std::vector<std::string> expected = {
        "dots 0 legers 0 accidentals 0", "dots 0 legers 0 accidentals 0", "dots 1 legers 0 accidentals 0",
        "dots 0 legers 1 accidentals 0", "dots 0 legers 0 accidentals 1", "dots 0 legers 1 accidentals 0",
    };
    const std::filesystem::path fixture = placement::kFixtures / "notes-unprinted-parts.musicxml";
    const placement::Unprinted_look imported = placement::unprintedLook(Temp_folder::widePath(fixture));
    EXPECT_EQ(imported.chords, expected);
    EXPECT_EQ(imported.keys, 1u) << "only bar 4's key is drawn";

    Temp_folder folder;
    for (const char* out : {"out.musicxml", "out.scrivo", "out.xml.scrivo"}) {
        SCOPED_TRACE(out);
        Convert_outcome outcome;
        ASSERT_TRUE(convertFile(Temp_folder::widePath(fixture), folder.file(out), outcome))
            << toUtf8(outcome.m_message);
        EXPECT_TRUE(outcome.m_warnings.empty()) << toUtf8(outcome.m_warnings.front());
        const placement::Unprinted_look again = placement::unprintedLook(folder.file(out));
        EXPECT_EQ(again.chords, expected);
        EXPECT_EQ(again.keys, 1u);
    }
    const std::string text = folder.read("out.musicxml");
    EXPECT_NE(text.find("<key print-object='no'><fifths>2</fifths>"), std::string::npos) << text;
    EXPECT_NE(text.find("<note print-dot='no'>"), std::string::npos) << text;
    std::size_t legers = 0;
    for (std::size_t at = text.find("<note print-leger='no'>"); at != std::string::npos;
         at = text.find("<note print-leger='no'>", at + 1))
        ++legers;
    EXPECT_EQ(legers, 2u) << text;
    expectPageLikeGolden("notes-unprinted-parts", 4);
}

TEST(EngravingPlacement, AKeyOnePartHidesIsShownByTheOther)
{
    // Both parts in D major, the first hiding its key, then both in F major:
    // the first staff shows only the change, the second both keys.
    layOutFixture("notes-hidden-key-one-part", [](Score_model&, Score_layout& layout) {
        std::vector<std::size_t> staves;
        for (const Placed_object& key : objectsNamed(layout, "keysig"))
            staves.push_back(key.staff);
        std::sort(staves.begin(), staves.end());
        EXPECT_EQ(staves, (std::vector<std::size_t>{0, 1, 1}));
    });
}

TEST(EngravingPlacement, BarlineStylesInsideThePieceAreDrawnInTheirOwnLines)
{
    // Dotted, dashed, heavy, heavy-light, heavy-heavy, tick and short
    // barlines, one a bar, then two halves of a bar joined by an invisible
    // barline: a style drawn as a plain line, a thin line for a thick one or
    // a line between the halves moves more pixels than the golden allows.
    expectPageLikeGolden("marks-barline-looks", 4);
}

TEST(EngravingPlacement, AStaffWithNoClefShowsNoneAndReadsAsTreble)
{
    // Bar 1 has no clef (sign none), bar 2 a treble clef: one clef is drawn,
    // the notes of both bars stand alike, and the export writes no sign
    // again for bar 1.
    const auto look = [](Score_model&, Score_layout& layout) {
        EXPECT_EQ(objectsNamed(layout, "clef").size(), 1u);
        std::vector<std::int32_t> degrees;
        for (const Placed_object& chord : objectsNamed(layout, "notes"))
            for (const TNoteobj_item& item : static_cast<Score_obj_notes*>(chord.object)->m_items)
                if (item.item_type == kNoteItemHead)
                    degrees.push_back(item.staffdeg);
        EXPECT_EQ(degrees, (std::vector<std::int32_t>{0, -4, 0, -4}));
    };
    std::vector<ustring> warnings;
    layOutFixture("notes-no-clef", look, &warnings);
    EXPECT_TRUE(warnings.empty()) << toUtf8(warnings.front());
    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(placement::kFixtures / "notes-no-clef.musicxml"),
                            folder.file("out.musicxml"), outcome));
    const std::string text = folder.read("out.musicxml");
    const std::size_t none = text.find("<sign>none</sign>");
    EXPECT_NE(none, std::string::npos) << text;
    EXPECT_LT(none, text.find("<sign>G</sign>")) << text;
    expectPageLikeGolden("notes-no-clef", 4);
}

TEST(EngravingPlacement, AMetronomeMarkEveryPartGivesIsShownOnce)
{
    // The flute and the oboe write the same mark an eighth apart in bar 2:
    // it is one tempo mark, drawn once over the top staff.
    layOutFixture("marks-metronome-in-each-part", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> marks = objectsNamed(layout, "tempo");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks.front().staff, 0u);
    });
    expectPageLikeGolden("marks-metronome-in-each-part", 60);
}

TEST(EngravingPlacement, DynamicsOfNeighbouringNotesStandInOneRow)
{
    // fff, ffff, sfz and fz on four quarters, then p, mf under a low F3 and
    // p: the notes make room, so no two glyphs meet, and the four wide ones
    // side by side stand on one baseline (the lowest bottom their glyphs
    // reach), not in rows.
    layOutFixture("marks-dynamics-wide-row", [](Score_model&, Score_layout& layout) {
        struct Mark {
            float left, right, bottom;
        };
        std::vector<Mark> marks;
        for (const char* type : {"dynamic", "expression"})
            for (const Placed_object& mark : objectsNamed(layout, type)) {
                const TBounds box = placement::boundsOf(layout, mark);
                marks.push_back({mark.frame->m_x + box.left, mark.frame->m_x + box.right, box.below});
            }
        ASSERT_EQ(layout.m_systems.size(), 1u);
        ASSERT_EQ(marks.size(), 7u);
        std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.left < b.left; });
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        for (std::size_t i = 1; i < marks.size(); ++i)
            EXPECT_GT(marks[i].left - marks[i - 1].right, 0.25f * space)
                << "dynamics " << i << " and " << i + 1 << " meet";
        float lowest = marks.front().bottom;
        float highest = lowest;
        for (std::size_t i = 0; i < 4; ++i) {
            lowest = std::min(lowest, marks[i].bottom);
            highest = std::max(highest, marks[i].bottom);
        }
        EXPECT_LT(highest - lowest, 0.3f * space) << "the wide dynamics stand in more than one row";
    });
}

TEST(EngravingPlacement, PedalMarksOfASystemStandOnOneBaselineClearOfTheNotes)
{
    // Pedal lines (start, change, stop) under quarters that climb and fall
    // to A3, then under four eighths: every mark of the system stands on one
    // baseline below the lowest ink it passes under, and the eighths make
    // room so that no two marks meet.
    layOutFixture("marks-pedal-lines", [](Score_model&, Score_layout& layout) {
        struct Mark {
            float left, right, top, bottom, offset;
            std::int32_t glyph;
            const Placed_object* placed;
        };
        const std::vector<Placed_object> expressions = objectsNamed(layout, "expression");
        std::vector<Mark> marks;
        for (const Placed_object& placed : expressions) {
            auto* shown = dynamic_cast<Score_obj_basic*>(placed.object);
            ASSERT_NE(shown, nullptr);
            const TBounds box = placement::boundsOf(layout, placed);
            marks.push_back({placed.frame->m_x + box.left, placed.frame->m_x + box.right, box.above, box.below,
                             shown->yOffset(), shown->glyphId(), &placed});
        }
        ASSERT_EQ(layout.m_systems.size(), 1u);
        ASSERT_EQ(marks.size(), 8u);
        std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.left < b.left; });
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        for (std::size_t i = 1; i < marks.size(); ++i)
            EXPECT_GT(marks[i].left - marks[i - 1].right, 0.25f * space)
                << "marks " << i << " and " << i + 1 << " meet";
        // One offset for all, so the two signs share their baseline; the
        // "Ped." signs' bottoms agree.
        const Mark& first = marks.front();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE("mark " + std::to_string(i + 1));
            EXPECT_NEAR(marks[i].offset, first.offset, 0.05f * space) << "not on the row of the first mark";
            if (marks[i].glyph == first.glyph) {
                EXPECT_NEAR(marks[i].bottom, first.bottom, 0.05f * space);
            }
        }
        // Below the ink of every chord beside it, the low A3's leger line too.
        for (const Placed_object& chord : objectsNamed(layout, "notes")) {
            const TBounds ink = placement::boundsOf(layout, chord);
            const float left = chord.frame->m_x + ink.left;
            const float right = chord.frame->m_x + ink.right;
            for (const Mark& mark : marks) {
                if (mark.left < right && left < mark.right) {
                    EXPECT_LT(mark.top, ink.below) << "a pedal mark meets the chord at x " << left;
                }
            }
        }
    });
}

TEST(EngravingPlacement, RestsOfALowerVoiceClearTheOtherVoiceAndStayNearIt)
{
    // Rests of voices 2 and 6 under the notes of voices 1 and 5, on both
    // staves of a piano; in bar 3 two rests are placed by display-step on
    // the other voice's heads, one in the clear. Each rest stands below the
    // ink of every chord of the other voice that it passes under, by no more
    // than it needs; the rest placed in the clear keeps its place.
    layOutFixture("rests-other-voice-clear", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> rests = objectsNamed(layout, "rest");
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const float space = layout.m_systems.front().m_staves.front().m_spc;
        std::size_t passes = 0;
        for (std::size_t r = 0; r < rests.size(); ++r) {
            const Placed_object& rest = rests[r];
            SCOPED_TRACE("rest " + std::to_string(r + 1) + " of measure " + std::to_string(rest.frame->m_marker));
            const TBounds box = placement::boundsOf(layout, rest);
            const float left = rest.frame->m_x + box.left;
            const float right = rest.frame->m_x + box.right;
            for (const Placed_object& chord : chords) {
                if (chord.staff != rest.staff || chord.object->voice() == rest.object->voice())
                    continue;
                const TBounds ink = placement::boundsOf(layout, chord);
                if (chord.frame->m_x + ink.right <= left || right <= chord.frame->m_x + ink.left)
                    continue;
                ++passes;
                EXPECT_GT(ink.below - box.above, 0.25f * space) << "the rest meets the other voice";
                EXPECT_LT(ink.below - box.above, 1.5f * space) << "the rest stands far from the other voice";
            }
        }
        EXPECT_GE(passes, 10u);
        // Bar 3's second rest, at D4 by display-step, meets no head: its
        // centre stays two and a half spaces under the middle line.
        std::vector<const Score_frame*> frames;
        for (const Placed_object& rest : rests)
            if (frames.empty() || frames.back() != rest.frame)
                frames.push_back(rest.frame);
        ASSERT_GE(frames.size(), 3u);
        std::vector<TBounds> third;
        for (const Placed_object& rest : rests)
            if (rest.frame == frames[2])
                third.push_back(placement::boundsOf(layout, rest));
        ASSERT_EQ(third.size(), 3u);
        std::sort(third.begin(), third.end(), [](const TBounds& a, const TBounds& b) { return a.left < b.left; });
        EXPECT_NEAR((third[1].above + third[1].below) / 2.0f, -2.5f * space, 0.25f * space)
            << "the rest in the clear left its display-step";
    });
}
