// How the columns of a measure are spaced, in small MusicXML fixtures of the
// engraving gallery: each is imported and laid out as for printing, and the
// page x of its chords and measures is read back from the laid-out systems.
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_objsub.h"
#include "tests/tools/engraving_pictures.h"
#include "tests/tools/engraving_placed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Named: the test files of this target are compiled together.
namespace spacing {

// Per measure frame (by marker), the page x of each chord's column, left to
// right, over every system or only those that fill the line (all but the
// last).
std::map<std::int32_t, std::vector<float>> chordColumns(Score_layout& layout, bool withLastSystem)
{
    std::map<std::int32_t, std::vector<float>> columns;
    for (const Placed_object& placed : objectsNamed(layout, "notes")) {
        if ((!withLastSystem && placed.system == &layout.m_systems.back()) || !placed.frame->m_is_measure)
            continue;
        const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object);
        if (notes == nullptr)
            continue;
        Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
        columns[placed.frame->m_marker].push_back(placed.frame->m_x + notes->columnX(ctx));
    }
    for (auto& [marker, xs] : columns)
        std::sort(xs.begin(), xs.end());
    return columns;
}

}  // namespace spacing

TEST(EngravingSpacing, ADottedQuarterStandsWiderThanAQuarterAndTheEighthNarrower)
{
    // Each measure: a dotted quarter, an eighth, two quarters. On a justified
    // line the gaps keep their natural ratios: the dotted quarter's about
    // 1.2 times the quarter's, the eighth's below the quarter's.
    layOutFixture("spacing-dotted", [](Score_model&, Score_layout& layout) {
        ASSERT_GE(layout.m_systems.size(), 2u);
        const auto columns = spacing::chordColumns(layout, false);
        ASSERT_GE(columns.size(), 3u);
        for (const auto& [marker, xs] : columns) {
            ASSERT_EQ(xs.size(), 4u) << "measure " << marker;
            const float dotted = xs[1] - xs[0];
            const float eighth = xs[2] - xs[1];
            const float quarter = xs[3] - xs[2];
            EXPECT_GT(dotted, 1.15f * quarter) << "measure " << marker;
            EXPECT_LT(eighth, 0.85f * quarter) << "measure " << marker;
        }
    });
}

namespace spacing {

// The actual width of every measure frame, in score order.
std::vector<float> measureWidths(const Score_layout& layout, std::vector<std::size_t>* systems = nullptr)
{
    std::vector<float> widths;
    for (std::size_t s = 0; s < layout.m_systems.size(); ++s)
        for (const Score_frame& frame : layout.m_systems[s].m_frames)
            if (frame.m_is_measure) {
                widths.push_back(frame.actualWidth());
                if (systems != nullptr)
                    systems->push_back(s);
            }
    return widths;
}

}  // namespace spacing

TEST(EngravingSpacing, BarsShortOfTheirMeterAreSpacedByWhatTheyHoldOrByTheirForwards)
{
    // Bars of four quarters in 4/4, and, on the first line, two shorter
    // ones: a bar of two quarters is spaced to them, about half as wide;
    // a quarter followed by a forward over three beats keeps those beats'
    // room, about as wide as the full bars.
    struct Case {
        const char* fixture;
        std::size_t short_bars[2];  // measure indexes, from 0
        float least, most;  // their width against a full bar's of their system
    };
    const Case cases[] = {
        {"spacing-short-bars", {1, 5}, 0.35f, 0.7f},
        {"spacing-forward", {0, 4}, 0.85f, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        layOutFixture(c.fixture, [&](Score_model&, Score_layout& layout) {
            std::vector<std::size_t> systems;
            const std::vector<float> widths = spacing::measureWidths(layout, &systems);
            ASSERT_EQ(widths.size(), 8u);
            for (std::size_t bar : c.short_bars) {
                // A full bar of the same system: a short last system keeps
                // its natural width, the others are justified.
                std::size_t other = 0;
                while (other < widths.size() &&
                       (systems[other] != systems[bar] ||
                        std::find(std::begin(c.short_bars), std::end(c.short_bars), other) != std::end(c.short_bars)))
                    ++other;
                ASSERT_LT(other, widths.size()) << "no full bar beside measure " << bar + 1;
                const float full = widths[other];
                EXPECT_GT(widths[bar], c.least * full) << "measure " << bar + 1;
                EXPECT_LT(widths[bar], c.most * full) << "measure " << bar + 1;
            }
        });
    }
}

namespace spacing {

// The page boxes of the objects named `type`, left to right.
std::vector<TBounds> boxesNamed(Score_layout& layout, const std::string& type)
{
    std::vector<TBounds> boxes;
    for (const Placed_object& placed : objectsNamed(layout, type)) {
        Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
        TBounds bounds;
        placed.object->getBounds(ctx, bounds, false);
        boxes.push_back(TBounds{bounds.left + placed.frame->m_x, bounds.right + placed.frame->m_x, 0.0f, 0.0f});
    }
    std::sort(boxes.begin(), boxes.end(), [](const TBounds& a, const TBounds& b) { return a.left < b.left; });
    return boxes;
}

}  // namespace spacing

TEST(EngravingSpacing, LyricsAndChordSymbolsKeepEqualNotesEquallySpaced)
{
    // Four bars of four quarters: "1. Glo" opening the verse,
    // a long syllable on the second note, a chord symbol on every note, and
    // nothing under the last. Within each bar the three gaps between the
    // quarters stay equal; no syllable or chord symbol runs into the next,
    // and the verse label hangs left of its note.
    layOutFixture("spacing-lyrics-chords", [](Score_model&, Score_layout& layout) {
        const float space = layout.spaceSize();
        const auto columns = spacing::chordColumns(layout, true);
        ASSERT_EQ(columns.size(), 4u);
        for (const auto& [marker, xs] : columns) {
            ASSERT_EQ(xs.size(), 4u) << "measure " << marker;
            const float first = xs[1] - xs[0];
            for (std::size_t n = 2; n < xs.size(); ++n)
                EXPECT_NEAR(xs[n] - xs[n - 1], first, 0.03f * first) << "measure " << marker << " gap " << n;
        }
        for (const char* type : {"lyric", "chordsym"}) {
            const std::vector<TBounds> boxes = spacing::boxesNamed(layout, type);
            ASSERT_EQ(boxes.size(), std::string(type) == "lyric" ? 8u : 4u) << type;
            for (std::size_t n = 1; n < boxes.size(); ++n)
                EXPECT_LE(boxes[n - 1].right + 0.25f * space, boxes[n].left) << type << " " << n;
        }
        const float first_note = columns.begin()->second.front();
        EXPECT_LT(spacing::boxesNamed(layout, "lyric").front().left, first_note - space) << "the label hangs left";
    });
}

TEST(EngravingSpacing, TheLastBarsDoNotStandAloneOnTheLastSystem)
{
    // Seventeen bars of quarters in four parts: eight fit a line, so the
    // seventeenth alone would make the last system. The measures of the last
    // two systems are shared out: every bar is laid out once, and no system
    // holds less than a third of the fullest one.
    layOutFixture("notes-last-bar-company", [](Score_model&, Score_layout& layout) {
        std::vector<std::uint32_t> counts;
        for (const Score_system& system : layout.m_systems)
            counts.push_back(static_cast<std::uint32_t>(std::count_if(
                system.m_frames.begin(), system.m_frames.end(), [](const Score_frame& f) { return f.m_is_measure; })));
        ASSERT_GE(counts.size(), 2u);
        std::uint32_t total = 0;
        for (const std::uint32_t count : counts)
            total += count;
        EXPECT_EQ(total, 17u);
        const std::uint32_t fullest = *std::max_element(counts.begin(), counts.end());
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_GE(3 * counts[i], fullest)
                << "system " << i + 1 << " holds " << counts[i] << " of up to " << fullest << " bars";
    });
}

TEST(EngravingSpacing, SystemsAndPagesFillBeforeTheyBreak)
{
    // A long melody of quarters and eighths and a piano piece of eighths over
    // chords. Every system but the last holds as many bars as the usual
    // density gives, page 1 holds more than one system, and a page breaks only
    // when its next system would not fit: no page but the last is less than
    // two thirds full.
    struct Case {
        const char* fixture;
        std::uint32_t least_bars, most_bars;  // per system, all but the last
    };
    const Case cases[] = {
        {"pages-long-melody", 4, 6},
        {"pages-piano", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        layOutFixture(c.fixture, [&](Score_model&, Score_layout& layout) {
            ASSERT_GE(layout.m_systems.size(), 2u);
            for (std::size_t s = 0; s + 1 < layout.m_systems.size(); ++s) {
                const Score_system& system = layout.m_systems[s];
                const auto bars =
                    static_cast<std::uint32_t>(std::count_if(system.m_frames.begin(), system.m_frames.end(),
                                                             [](const Score_frame& f) { return f.m_is_measure; }));
                EXPECT_GE(bars, c.least_bars) << "system " << s + 1;
                EXPECT_LE(bars, c.most_bars) << "system " << s + 1;
            }
            ASSERT_FALSE(layout.m_pages.empty());
            EXPECT_GE(layout.m_pages.front().m_systems.size(), 2u) << "page 1";
            const float gap = layout.spaceSize() * layout.m_system_spacing;
            for (std::size_t p = 0; p + 1 < layout.m_pages.size(); ++p) {
                const Score_page& page = layout.m_pages[p];
                const Score_page& next = layout.m_pages[p + 1];
                ASSERT_FALSE(page.m_systems.empty()) << "page " << p + 1;
                ASSERT_FALSE(next.m_systems.empty()) << "page " << p + 2;
                const float top = page.m_top - page.m_top_margin - page.m_top_pgtext_extent;
                const float foot = page.contentBottom();
                const float lowest = page.m_systems.back().m_bottom;
                EXPECT_GE(top - lowest, 2.0f / 3.0f * (top - foot)) << "page " << p + 1;
                const Score_page_system_info& first_next = next.m_systems.front();
                EXPECT_GT(first_next.m_top - first_next.m_bottom + gap, lowest - foot)
                    << "the first system of page " << p + 2 << " fits on page " << p + 1;
            }
        });
    }
}

namespace spacing {

// Per measure frame, the frame-relative boxes of its notes and rests, left
// to right.
std::map<const Score_frame*, std::vector<TBounds>> itemBoxes(Score_layout& layout)
{
    std::map<const Score_frame*, std::vector<TBounds>> boxes;
    for (const char* type : {"notes", "rest"})
        for (const Placed_object& placed : objectsNamed(layout, type)) {
            if (!placed.frame->m_is_measure)
                continue;
            Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
            TBounds bounds;
            placed.object->getBounds(ctx, bounds, false);
            boxes[placed.frame].push_back(bounds);
        }
    for (auto& [frame, list] : boxes)
        std::sort(list.begin(), list.end(), [](const TBounds& a, const TBounds& b) { return a.left < b.left; });
    return boxes;
}

}  // namespace spacing

TEST(EngravingSpacing, DenseBarsKeepEveryRestAndDotClearOfTheNextItem)
{
    // Runs of short dotted rests, on lines justified wider and on lines
    // crunched narrower than their natural width: every note or rest, its
    // dots included, stays clear of the next one and of the barline, by as
    // much on a crunched line as on a justified one.
    struct Case {
        const char* fixture;
        std::size_t items;  // notes and rests a bar
    };
    const Case cases[] = {
        {"spacing-dotted-rests", 16},
        {"spacing-short-rests", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        layOutFixture(c.fixture, [&](Score_model&, Score_layout& layout) {
            const float space = layout.spaceSize();
            const auto boxes = spacing::itemBoxes(layout);
            ASSERT_GE(boxes.size(), 8u);
            bool crunched = false;
            for (const auto& [frame, list] : boxes) {
                ASSERT_EQ(list.size(), c.items) << "measure " << frame->m_marker;
                crunched = crunched || frame->actualWidth() < frame->m_natural_width;
                for (std::size_t k = 1; k < list.size(); ++k)
                    EXPECT_GE(list[k].left - list[k - 1].right, 0.2f * space)
                        << "measure " << frame->m_marker << " item " << k + 1;
                EXPECT_GE(frame->actualWidth() - list.back().right, 0.4f * space) << "measure " << frame->m_marker;
            }
            EXPECT_TRUE(crunched) << "some line is narrower than its natural width";
        });
    }
}

TEST(EngravingSpacing, EqualNotesStandEvenlyInTupletsAndAfterATieIntoASystem)
{
    // Four eighths in the time of three stand evenly spaced; two eighths
    // opening a bar, the first tied from the bar before, stand as far apart
    // (against the bar's quarters) when the tie comes in over a system break
    // as elsewhere.
    layOutFixture("spacing-quadruplet", [](Score_model&, Score_layout& layout) {
        const auto columns = spacing::chordColumns(layout, true);
        ASSERT_GE(columns.size(), 8u);
        for (const auto& [marker, xs] : columns) {
            ASSERT_EQ(xs.size(), 6u) << "measure " << marker;
            for (std::size_t n = 2; n < 4; ++n)
                EXPECT_NEAR(xs[n] - xs[n - 1], xs[1] - xs[0], 0.05f * (xs[1] - xs[0]))
                    << "measure " << marker << " note " << n + 1;
        }
    });
    layOutFixture("spacing-tie-into-system", [](Score_model&, Score_layout& layout) {
        ASSERT_GE(layout.m_systems.size(), 2u);
        std::map<std::int32_t, bool> opens_system;
        for (std::size_t s = 0; s < layout.m_systems.size(); ++s) {
            bool first = true;
            for (const Score_frame& frame : layout.m_systems[s].m_frames)
                if (frame.m_is_measure) {
                    opens_system[frame.m_marker] = first && s > 0;
                    first = false;
                }
        }
        const auto columns = spacing::chordColumns(layout, true);
        ASSERT_EQ(columns.size(), 12u);
        float elsewhere = 0.0f;
        for (const auto& [marker, xs] : columns) {
            ASSERT_EQ(xs.size(), 5u) << "measure " << marker;
            if (!opens_system[marker] && marker != columns.begin()->first)
                elsewhere = (xs[1] - xs[0]) / (xs[3] - xs[2]);
        }
        ASSERT_GT(elsewhere, 0.0f);
        for (const auto& [marker, xs] : columns) {
            if (opens_system[marker]) {
                EXPECT_NEAR((xs[1] - xs[0]) / (xs[3] - xs[2]), elsewhere, 0.05f * elsewhere) << "measure " << marker;
            }
        }
    });
}

TEST(EngravingSpacing, EachGraceHasItsOwnColumnClearOfItsMainNote)
{
    // Each grace's heads stand right of the grace before, and the last
    // grace's ink (its flag, slash or stem) ends at least a quarter space
    // before the ink of the next column (its accidental) begins.
    const struct {
        const char* fixture;
        std::size_t graces, before_mains;
    } cases[] = {
        // A slashed D#5 before E5, a beamed F5 G5 before Bb4, a grace chord
        // before G5, a Bb4 before a B4 natural, a beamed G4 A4 before D#5.
        {"notes-grace-columns", 7, 5},
        // A beamed pair written on the bass staff before the treble's C4.
        {"notes-grace-pair-other-staff", 2, 1},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.fixture);
        layOutFixture(expected.fixture, [&](Score_model&, Score_layout& layout) {
            struct Ink {
                float left = 1e9f, right = -1e9f, head_left = 1e9f, head_right = -1e9f;
                bool grace = false;
            };
            std::map<const Score_frame*, std::vector<Ink>> by_frame;
            for (const Placed_object& placed : objectsNamed(layout, "notes")) {
                Ink ink;
                ink.grace = placed.object->isGrace();
                for (const Score_draw_region& region : chordRegions(layout, placed)) {
                    const float left = placed.frame->m_x + region.m_rect.x;
                    const float right = left + region.m_rect.width;
                    ink.left = std::min(ink.left, left);
                    ink.right = std::max(ink.right, right);
                    if (inRange(region.m_objsub, kObjsubHead)) {
                        ink.head_left = std::min(ink.head_left, left);
                        ink.head_right = std::max(ink.head_right, right);
                    }
                }
                by_frame[placed.frame].push_back(ink);
            }
            ASSERT_FALSE(layout.m_systems.empty());
            const float space = layout.m_systems.front().m_staves.front().m_spc;
            std::size_t graces = 0;
            std::size_t before_mains = 0;
            for (auto& [frame, chords] : by_frame) {
                std::sort(chords.begin(), chords.end(),
                          [](const Ink& a, const Ink& b) { return a.head_left < b.head_left; });
                for (std::size_t i = 0; i + 1 < chords.size(); ++i) {
                    if (!chords[i].grace)
                        continue;
                    ++graces;
                    SCOPED_TRACE("grace " + std::to_string(graces));
                    const Ink& next = chords[i + 1];
                    if (next.grace) {
                        EXPECT_GT(next.head_left - chords[i].head_right, 0.1f * space) << "two graces share a column";
                    } else {
                        ++before_mains;
                        EXPECT_GE(next.left - chords[i].right, 0.25f * space) << "the grace touches its main note";
                    }
                }
            }
            EXPECT_EQ(graces, expected.graces);
            EXPECT_EQ(before_mains, expected.before_mains);
        });
    }
}
