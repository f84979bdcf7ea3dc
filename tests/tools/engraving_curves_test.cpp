// Marks at the heads and the curves between them in small MusicXML fixtures
// of the engraving gallery: articulations and augmentation dots against their
// heads, ties between close and displaced heads and into a system break, a
// slur in a staff of two voices. Each is imported and laid out as for
// printing; the tests read the placed records (chord regions, tie arcs, slur
// outlines), and the systems drawn at 300 dpi are compared with a reviewed
// PNG beside the fixture (SCRIVO_UPDATE_GOLDENS=1 rewrites them).
#include "score/document/score_sys_staff.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_obj_objsub.h"
#include "tests/support/window/png_compare.h"
#include "tests/tools/engraving_pictures.h"
#include "tests/tools/engraving_placed.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace curves {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// The sub-part region of a chord with this objsub.
std::optional<TRect> regionOf(Score_layout& layout, const Placed_object& chord, std::int32_t objsub)
{
    for (const Score_draw_region& region : chordRegions(layout, chord))
        if (region.m_objsub == objsub)
            return region.m_rect;
    return std::nullopt;
}

// The regions of a chord whose objsub lies in the range starting at first.
std::vector<TRect> regionsIn(Score_layout& layout, const Placed_object& chord, std::int32_t first)
{
    std::vector<TRect> found;
    for (const Score_draw_region& region : chordRegions(layout, chord))
        if (inRange(region.m_objsub, first))
            found.push_back(region.m_rect);
    return found;
}

// The placed chord of a tie's start or end note: frame and staff as the
// system files it.
std::optional<Placed_object> tiedChord(Score_layout& layout, Score_system& system, const Score_con_tie& tie, bool start)
{
    const std::int32_t objnum = start ? tie.m_objnum_start : tie.m_objnum_end;
    Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, tie.m_staff_idx);
    Score_object* object = findPlacedNote(ctx, tie, objnum);
    if (object == nullptr)
        return std::nullopt;
    return Placed_object{&system, ctx.m_frame, ctx.m_staff_idx, object};
}

// The outer curve of a slur as it is drawn (page units).
std::vector<TPoint> slurOutline(Score_layout& layout, Score_system& system, Score_con_slur& slur)
{
    Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, slur.m_staff_idx);
    Score_draw_opts options;
    options.m_outline_only = true;
    slur.draw(ctx, options);
    return options.m_outline;
}

struct Placed_tie {
    Score_system* system = nullptr;
    Score_con_tie* tie = nullptr;
    Score_tie_arc arc;
};

// Every tie of the layout with the arc it draws (page units).
std::vector<Placed_tie> tiesOf(Score_layout& layout)
{
    std::vector<Placed_tie> found;
    for (Score_system& system : layout.m_systems)
        for (const auto& connector : system.m_connectors) {
            auto* tie = dynamic_cast<Score_con_tie*>(connector.get());
            if (tie == nullptr)
                continue;
            Placed_tie placed{&system, tie, {}};
            Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, tie->m_staff_idx);
            if (tie->arc(ctx, placed.arc))
                found.push_back(placed);
        }
    return found;
}

// The systems of the first page at 300 dpi, `top` to `top + height` points
// below the page's top edge, like the golden beside the fixture but for
// `allowed` pixels.
void expectSystemsLikeGolden(const std::string& name, float top, float height, std::size_t allowed)
{
    Picture_rect band;
    const auto picture = fixturePicture(name, 300.0f, [&](const Score_page& page, float scale) {
        band = {0, static_cast<int>(top * scale), static_cast<int>((page.m_right - page.m_left) * scale),
                static_cast<int>(height * scale)};
        return band;
    });
    ASSERT_NE(picture, nullptr);
    const double share = static_cast<double>(allowed) / (static_cast<double>(band.width) * band.height);
    EXPECT_TRUE(test_support::matchesGolden(*picture, kFixtures / (name + ".png"), {64, share}));
}

}  // namespace curves

TEST(EngravingCurves, ArticulationsOfALoneVoiceStandAtItsHeads)
{
    // Beamed eighths whose stems the file forces up, with staccatos it puts
    // below or leaves unplaced: each dot under its head, never over the beam.
    layOutFixture("marks-beamed-staccatos", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(chords.size(), 6u);
        for (std::size_t i = 0; i < chords.size(); ++i) {
            SCOPED_TRACE(i);
            const auto head = curves::regionOf(layout, chords[i], kObjsubHead);
            const auto dot = curves::regionOf(layout, chords[i], kObjsubArticulation);
            ASSERT_TRUE(head.has_value());
            ASSERT_TRUE(dot.has_value());
            EXPECT_LE(dot->y + dot->height, head->y) << "the staccato is not under its head";
        }
        // The slur over the second pair ends at its heads, the dots inside it.
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors) {
                auto* slur = dynamic_cast<Score_con_slur*>(connector.get());
                if (slur == nullptr)
                    continue;
                const Score_sys_staff& staff = system.m_staves[slur->m_staff_idx];
                const std::vector<TPoint> outline = curves::slurOutline(layout, system, *slur);
                ASSERT_FALSE(outline.empty());
                EXPECT_FALSE(slur->m_conn_above);
                for (const TPoint& end : {outline.front(), outline.back()})
                    EXPECT_GT(end.y - staff.m_center, -5.0f * staff.m_spc) << "the slur's end bends away";
            }
    });
    curves::expectSystemsLikeGolden("marks-beamed-staccatos", 110.0f, 130.0f, 40);
}

TEST(EngravingCurves, AugmentationDotsAreNoSmallerThanStaccatos)
{
    // A dotted and a double-dotted quarter beside staccato eighths: the dots
    // are drawn at least as wide as the staccato's dot, and double dots keep
    // white between them.
    layOutFixture("notes-dots-size", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(chords.size(), 4u);
        const float space = chords[0].system->m_staves[chords[0].staff].m_spc;
        const float scaling = chords[0].system->m_staves[chords[0].staff].m_scaling;
        const float diameter = scaling * layout.glyphSet(false).m_dot_diameter;
        const auto staccato = curves::regionOf(layout, chords[1], kObjsubArticulation);
        ASSERT_TRUE(staccato.has_value());
        EXPECT_GE(diameter, staccato->width) << "an augmentation dot smaller than a staccato";
        EXPECT_GT(diameter, 0.3f * space);
        const std::vector<TRect> dots = curves::regionsIn(layout, chords[2], kObjsubDot);
        ASSERT_EQ(dots.size(), 2u);
        const float apart = (dots[1].x + dots[1].width / 2.0f) - (dots[0].x + dots[0].width / 2.0f);
        EXPECT_GT(apart - diameter, 0.15f * space) << "double dots touch";
    });
    curves::expectSystemsLikeGolden("notes-dots-size", 110.0f, 130.0f, 24);
}

TEST(EngravingCurves, TiesKeepAnArcsLengthBetweenCloseNotesAndIntoASystemBreak)
{
    // Eighths tied over every barline, one tie into the system break, and
    // sixteenths tied where they stand close: every tie at least a space
    // long and no higher than half its length, the one into the break as
    // long as a half tie that has no end note.
    layOutFixture("ties-short", [](Score_model&, Score_layout& layout) {
        ASSERT_GE(layout.m_systems.size(), 2u);
        const float unit = layout.spaceSize();
        const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
        ASSERT_FALSE(ties.empty());
        std::size_t into_break = 0;
        for (const curves::Placed_tie& placed : ties) {
            SCOPED_TRACE(placed.tie->m_objnum_start);
            const float length = (placed.arc.x1 - placed.arc.x0) / unit;
            EXPECT_GE(length, 0.99f) << "a caret, not a tie";
            EXPECT_LE(placed.arc.height, 0.5f * length + 0.01f) << "higher than long";
            if (placed.tie->m_objnum_start != 0 && placed.tie->m_objnum_end == 0) {
                ++into_break;
                EXPECT_GE(length, 1.49f) << "the tie into the break is cut short";
            }
        }
        EXPECT_GE(into_break, 1u);
    });
    curves::expectSystemsLikeGolden("ties-short", 110.0f, 160.0f, 40);
}

TEST(EngravingCurves, TiesJoinNotesSpelledApartThatSoundTheSame)
{
    // G#4 to Ab4 and, over the barline, Ab4 to G#4: two whole ties, each
    // from its note to the next one, none dropped with a warning.
    std::vector<ustring> warnings;
    layOutFixture(
        "ties-enharmonic",
        [](Score_model&, Score_layout& layout) {
            const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
            ASSERT_EQ(ties.size(), 2u);
            const float unit = layout.spaceSize();
            for (const curves::Placed_tie& placed : ties) {
                const Score_con_tie& tie = *placed.tie;
                SCOPED_TRACE(tie.m_objnum_start);
                EXPECT_NE(tie.m_objnum_start, 0);
                EXPECT_NE(tie.m_objnum_end, 0);
                EXPECT_NE(tie.m_objnum_start, tie.m_objnum_end);
                EXPECT_GE((placed.arc.x1 - placed.arc.x0) / unit, 2.0f) << "a half tie";
            }
            EXPECT_EQ(ties[0].tie->m_objnum_end, ties[1].tie->m_objnum_start);
        },
        &warnings);
    for (const ustring& warning : warnings)
        EXPECT_EQ(toUtf8(warning).find("tie"), std::string::npos) << toUtf8(warning);
}

TEST(EngravingCurves, TiesToALaterNoteOrAnotherVoiceJoinTheirHeads)
{
    // Three eighths tied into one later chord, a half tied into the other
    // voice's half and a quarter tied over the barline into the other
    // voice's whole: five whole ties from head to head, none dropped; the
    // file exported again (through a saved score) keeps all five.
    const auto look = [](Score_model&, Score_layout& layout) {
        const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
        ASSERT_EQ(ties.size(), 5u);
        const float unit = layout.spaceSize();
        std::map<std::int32_t, std::size_t> ends;
        std::size_t across = 0;
        for (const curves::Placed_tie& placed : ties) {
            const Score_con_tie& tie = *placed.tie;
            SCOPED_TRACE(tie.m_objnum_start);
            const auto from = curves::tiedChord(layout, *placed.system, tie, true);
            const auto to = curves::tiedChord(layout, *placed.system, tie, false);
            ASSERT_TRUE(from.has_value());
            ASSERT_TRUE(to.has_value()) << "a half tie";
            const auto start_head = curves::regionOf(layout, *from, tie.m_objsub_start);
            const auto end_head = curves::regionOf(layout, *to, tie.m_objsub_end);
            ASSERT_TRUE(start_head.has_value());
            ASSERT_TRUE(end_head.has_value());
            EXPECT_GE(placed.arc.x0 - from->frame->m_x, start_head->x + start_head->width - 0.5f * unit);
            EXPECT_LE(placed.arc.x1 - to->frame->m_x, end_head->x + 0.5f * unit);
            EXPECT_GE((placed.arc.x1 - placed.arc.x0) / unit, 2.0f);
            ++ends[tie.m_objnum_end];
            if (from->object->voice() != to->object->voice())
                ++across;
        }
        EXPECT_EQ(across, 2u) << "ties into the other voice";
        EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [](const auto& end) { return end.second == 3; }))
            << "the eighths' ties do not end at one chord";
    };
    std::vector<ustring> warnings;
    layOutFixture("ties-across-voices", look, &warnings);
    for (const ustring& warning : warnings)
        EXPECT_EQ(toUtf8(warning).find("tie"), std::string::npos) << toUtf8(warning);
    curves::expectSystemsLikeGolden("ties-across-voices", 110.0f, 130.0f, 24);

    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(curves::kFixtures / "ties-across-voices.musicxml"),
                            folder.file("ties.scrivo"), outcome))
        << toUtf8(outcome.m_message);
    ASSERT_TRUE(convertFile(folder.file("ties.scrivo"), folder.file("ties.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    layOutFile(folder.path() / "ties.musicxml", look, &warnings);
    for (const ustring& warning : warnings)
        EXPECT_EQ(toUtf8(warning).find("tie"), std::string::npos) << toUtf8(warning);
}

TEST(EngravingCurves, TiesStandOnTheSideTheFileAsks)
{
    // A stem-down C5 whose tie the file puts under, a stem-up B4 whose tie
    // it puts over, and a G4 whose tie names no side (away from its stem):
    // the arcs bend that way, no loss is told, and the export (through a
    // saved score) writes the two sides the file gave and no third.
    const auto look = [](Score_model&, Score_layout& layout) {
        const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
        ASSERT_EQ(ties.size(), 3u);
        const bool above[] = {false, true, false};
        for (std::size_t i = 0; i < ties.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ties[i].tie->m_conn_above, above[i]);
            // Page units grow upwards: an arc over its heads has its middle
            // above its ends.
            const float bend = ties[i].arc.outer_y - ties[i].arc.y0;
            EXPECT_EQ(bend > 0.0f, above[i]) << "the arc bends to the other side";
        }
    };
    std::vector<ustring> warnings;
    layOutFixture("ties-sides", look, &warnings);
    for (const ustring& warning : warnings)
        EXPECT_EQ(toUtf8(warning).find("tie"), std::string::npos) << toUtf8(warning);
    curves::expectSystemsLikeGolden("ties-sides", 110.0f, 130.0f, 24);

    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(curves::kFixtures / "ties-sides.musicxml"),
                            folder.file("sides.scrivo"), outcome))
        << toUtf8(outcome.m_message);
    ASSERT_TRUE(convertFile(folder.file("sides.scrivo"), folder.file("sides.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    const std::string exported = folder.read("sides.musicxml");
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = exported.find(text); at != std::string::npos; at = exported.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("orientation='under'"), 1u);
    EXPECT_EQ(count("orientation='over'"), 1u);
    layOutFile(folder.path() / "sides.musicxml", look, &warnings);
}

TEST(EngravingCurves, TiesOfChordsWithASecondClearTheDisplacedHeads)
{
    // Chords of a second tied, stems up (the upper head right of the stem)
    // and down (the lower head left of it): each tie leaves right of its
    // start head and arrives left of its end head.
    layOutFixture("ties-chord-seconds", [](Score_model&, Score_layout& layout) {
        const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
        ASSERT_EQ(ties.size(), 4u);
        for (const curves::Placed_tie& placed : ties) {
            const Score_con_tie& tie = *placed.tie;
            SCOPED_TRACE(std::to_string(tie.m_objnum_start) + "/" + std::to_string(tie.m_objsub_start));
            const auto from = curves::tiedChord(layout, *placed.system, tie, true);
            const auto to = curves::tiedChord(layout, *placed.system, tie, false);
            ASSERT_TRUE(from.has_value());
            ASSERT_TRUE(to.has_value());
            const auto start_head = curves::regionOf(layout, *from, tie.m_objsub_start);
            const auto end_head = curves::regionOf(layout, *to, tie.m_objsub_end);
            ASSERT_TRUE(start_head.has_value());
            ASSERT_TRUE(end_head.has_value());
            EXPECT_GE(placed.arc.x0 - from->frame->m_x, start_head->x + start_head->width)
                << "the tie starts inside its head";
            EXPECT_LE(placed.arc.x1 - to->frame->m_x, end_head->x) << "the tie ends inside its head";
        }
    });
    curves::expectSystemsLikeGolden("ties-chord-seconds", 110.0f, 130.0f, 24);
}

TEST(EngravingCurves, TiesOfAChordCurveAwayFromItsOtherHeadsAndFromEachOther)
{
    // A lone tie on the top or bottom head of a chord arches outward, not
    // into the chord; the ties of the two heads of a second curve to
    // opposite sides.
    layOutFixture("ties-partly-tied-chords", [](Score_model&, Score_layout& layout) {
        const std::vector<curves::Placed_tie> ties = curves::tiesOf(layout);
        ASSERT_EQ(ties.size(), 9u);
        const float space = layout.spacesToUnits(1.0f);
        struct Tied_head {
            const curves::Placed_tie* placed;
            float centre;
            bool up;
        };
        std::vector<Tied_head> heads;
        for (const curves::Placed_tie& placed : ties) {
            const Score_con_tie& tie = *placed.tie;
            SCOPED_TRACE(std::to_string(tie.m_objnum_start) + "/" + std::to_string(tie.m_objsub_start));
            const auto from = curves::tiedChord(layout, *placed.system, tie, true);
            ASSERT_TRUE(from.has_value());
            const auto head = curves::regionOf(layout, *from, tie.m_objsub_start);
            ASSERT_TRUE(head.has_value());
            const float centre = head->y + head->height / 2.0f;
            const bool up = placed.arc.outer_y > placed.arc.y0;
            float lowest = centre;
            float highest = centre;
            for (const TRect& other : curves::regionsIn(layout, *from, kObjsubHead)) {
                lowest = std::min(lowest, other.y + other.height / 2.0f);
                highest = std::max(highest, other.y + other.height / 2.0f);
            }
            ASSERT_GT(highest - lowest, space) << "a chord";
            if (centre >= highest) {
                EXPECT_TRUE(up) << "the top head's tie curves down into its chord";
            }
            if (centre <= lowest) {
                EXPECT_FALSE(up) << "the bottom head's tie curves up into its chord";
            }
            for (const Tied_head& other : heads) {
                const bool second = other.placed->tie->m_objnum_start == tie.m_objnum_start &&
                                    std::fabs(other.centre - centre) < 0.75f * space;
                EXPECT_FALSE(second && other.up == up) << "the ties of a second curve to one side";
            }
            heads.push_back({&placed, centre, up});
        }
    });
}

TEST(EngravingCurves, ASlurOfAVoiceSharingItsStaffStaysOnItsStemSide)
{
    // The upper voice slurred, stems up, while the lower voice rests or
    // sings below: both slurs above, clear of the lower voice and its rests.
    layOutFixture("slurs-two-voices", [](Score_model&, Score_layout& layout) {
        std::size_t slurs = 0;
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors) {
                auto* slur = dynamic_cast<Score_con_slur*>(connector.get());
                if (slur == nullptr)
                    continue;
                ++slurs;
                SCOPED_TRACE(slurs);
                const Score_sys_staff& staff = system.m_staves[slur->m_staff_idx];
                const std::vector<TPoint> outline = curves::slurOutline(layout, system, *slur);
                ASSERT_FALSE(outline.empty());
                EXPECT_TRUE(slur->m_conn_above);
                const auto lowest = std::min_element(outline.begin(), outline.end(),
                                                     [](const TPoint& a, const TPoint& b) { return a.y < b.y; });
                EXPECT_GT(lowest->y, staff.m_center) << "the slur runs through the lower voice";
            }
        EXPECT_EQ(slurs, 2u);
    });
    curves::expectSystemsLikeGolden("slurs-two-voices", 110.0f, 130.0f, 40);
}

TEST(EngravingCurves, SlursFromGraceNotesLeaveTheGraceHeadAwayFromItsStem)
{
    // Four graces, stems up, each slurred to its main note: D5 and E5 with
    // stems down, C5 after two beamed graces, A4 with its stem up. Every
    // slur runs below, starts under its first grace's head and ends under
    // its main head, left of a down stem and about level with its start.
    layOutFixture("marks-grace-slurs", [](Score_model&, Score_layout& layout) {
        std::vector<Placed_object> graces;
        std::vector<Placed_object> mains;
        for (const Placed_object& chord : objectsNamed(layout, "notes"))
            (chord.object->m_grace_num != 0 ? graces : mains).push_back(chord);
        ASSERT_EQ(graces.size(), 5u);
        ASSERT_EQ(mains.size(), 4u);
        const std::vector<std::size_t> first_grace = {0, 1, 2, 4};
        std::size_t slurs = 0;
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors) {
                auto* slur = dynamic_cast<Score_con_slur*>(connector.get());
                if (slur == nullptr)
                    continue;
                ASSERT_LT(slurs, mains.size());
                SCOPED_TRACE(slurs);
                const Score_sys_staff& staff = system.m_staves[slur->m_staff_idx];
                const std::vector<TPoint> outline = curves::slurOutline(layout, system, *slur);
                ASSERT_FALSE(outline.empty());
                EXPECT_FALSE(slur->m_conn_above) << "the slur stands over the grace's stem";
                const Placed_object& grace = graces[first_grace[slurs]];
                const Placed_object& main = mains[slurs];
                const auto grace_head = curves::regionOf(layout, grace, kObjsubHead);
                const auto main_head = curves::regionOf(layout, main, kObjsubHead);
                ASSERT_TRUE(grace_head.has_value());
                ASSERT_TRUE(main_head.has_value());
                const float grace_x = grace.frame->m_x;
                const float main_x = main.frame->m_x;
                const TPoint start = outline.front();
                const TPoint end = outline.back();
                EXPECT_GE(start.x, grace_x + grace_head->x - 0.25f * staff.m_spc);
                EXPECT_LE(start.x, grace_x + grace_head->x + grace_head->width + 0.25f * staff.m_spc);
                EXPECT_LT(start.y, staff.m_center + grace_head->y) << "the slur starts above the grace head";
                EXPECT_LT(end.y, staff.m_center + main_head->y) << "the slur ends above the main head";
                if (main.object->isStemUp()) {
                    EXPECT_GT(end.y, staff.m_center + main_head->y - 2.0f * staff.m_spc);
                } else {
                    EXPECT_LE(end.x, main_x + main_head->x) << "the slur ends across the main note's stem";
                    EXPECT_LE(std::abs(end.y - start.y), staff.m_spc) << "the slur drops to the stem's tip";
                }
                ++slurs;
            }
        EXPECT_EQ(slurs, 4u);
    });
    curves::expectSystemsLikeGolden("marks-grace-slurs", 110.0f, 130.0f, 40);
}

TEST(EngravingCurves, MarksOfAChordWrittenOnALaterNoteOfItAreKept)
{
    // Tremolos of 3 and 2 strokes written on the second and third notes of
    // their chords and a staccato on the second: each chord draws its mark;
    // the last chord's tremolo of 1 stroke, on its first note, as before.
    layOutFixture("marks-chord-member-marks", [](Score_model&, Score_layout& layout) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        ASSERT_EQ(chords.size(), 4u);
        const std::int32_t strokes[] = {3, 2, 0, 1};
        for (std::size_t i = 0; i < chords.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chords[i].object->tremoloNumber(), strokes[i]);
            EXPECT_EQ(curves::regionOf(layout, chords[i], kObjsubTremolo).has_value(), strokes[i] != 0);
            EXPECT_EQ(curves::regionOf(layout, chords[i], kObjsubArticulation).has_value(), i == 2);
        }
    });
    curves::expectSystemsLikeGolden("marks-chord-member-marks", 110.0f, 130.0f, 40);
}
