// Stem extent and stem queries, bounds, connector outlines and attach
// points of processed chords.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_system_time_memo.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using notes_test::Chord_bench;
using notes_test::Note;

// Checks the numbers that processed chords give for stems, bounds, connector outlines and attach
// points. Each test builds a Chord_bench, has it process one or more chords and then queries them
// with bench.ctx. Stem extents come in line spacings and stem ends in degrees, while bounds and
// attach points use page units: 5 to a spacing, 2.5 to a degree, with the staff's middle line at
// 0. Table tests make a new bench for each row, so no row sees another's items. Out parameters
// often start with odd values, which shows whether a query wrote them.
TEST(NotesStems, StemExtent)
{
    // start and end count line spacings from the middle line, two degrees to a spacing, so a head
    // at degree 4 starts at 2.0. stem_code stands last with a default so that rows which leave the
    // direction open can omit it.
    struct Case {
        const char* what;
        std::int32_t degree;
        std::uint32_t divis;
        std::uint32_t grace;
        float start, end;
        std::uint8_t stem_code = kStemUndecided;
    };
    // A plain stem is 3.375 spacings long: 2.0 - 3.375 = -1.375. A grace stem has two thirds of
    // that, 2.25, which gives 2.0 + 2.25 = 4.25 upwards and -0.25 downwards. An end just short of
    // a staff line is drawn out to it, as 2.5 - 3.375 = -0.875 becomes -1.0. The flagged eighth
    // takes 3.5, from -0.5 to 3.0, and the thirty-second 0.75 more.
    const Case cases[] = {
        {"quarter at degree 4, stem down", 4, 4, 0, 2.0f, -1.375f},
        // A grace chord stems up unless it is a lower voice.
        {"the same as a grace note", 4, 8, 1, 2.0f, -0.25f, kStemLowerVoice},
        {"a grace note stems up by itself", 4, 8, 1, 2.0f, 4.25f},
        {"an end of 0.875 reaches the line", 5, 4, 0, 2.5f, -1.0f},
        {"an end of 1.875 reaches the line", 3, 4, 0, 1.5f, -2.0f},
        {"far below the staff the stem stops at the middle line", -8, 4, 0, -4.0f, 0.0f},
        {"an eighth takes the flag length", -1, 8, 0, -0.5f, 3.0f},
        {"a thirty-second adds a flag extension", -1, 32, 0, -0.5f, 3.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        // The stem code goes on the bench's item before the packet is processed, because the
        // chord's direction is settled by then. Item and packet repeat the same count, grace
        // number, duration and degree, so a change to one needs the same change to the other.
        bench.addItem(0, c.grace, 1, 1, c.divis, {{c.degree}}).m_stem_code = c.stem_code;
        const auto notes = bench.process(bench.notesPacket(0, c.grace, 1, 1, c.divis, {{c.degree}}), 0, c.grace);
        // No row expects 99, so an output that stemExtent left unwritten would fail the
        // comparison.
        float start = 99.0f;
        float end = 99.0f;
        notes->stemExtent(bench.ctx, start, end, false);
        EXPECT_FLOAT_EQ(start, c.start);
        EXPECT_FLOAT_EQ(end, c.end);
    }
}

// Asks for the same stem's far end as a whole degree. The result is an integer, so the fractional
// ends of StemExtent have to be rounded.
TEST(NotesStems, StemEndDegree)
{
    struct Case {
        const char* what;
        std::int32_t degree;
        std::uint32_t divis, grace;
        std::int32_t end;
    };
    // The quarter at -2 ends at -1 + 3.375 = 2.375 spacings, or 4.75 degrees, which gives 5; from
    // 4 downwards it is -2.75, which gives -3. The grace stem ends at 2.5 degrees and gives 3, the
    // thirty-second at 6.5 and gives 7. A whole note has no stem, so its end is the head's own
    // degree.
    const Case cases[] = {
        {"up stem", -2, 4, 0, 5},  {"down stem", 4, 4, 0, -3},
        {"grace", -2, 8, 1, 3},    {"three flags lengthen it", -2, 32, 0, 7},
        {"no stem", -2, 1, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = bench.chord(0, 1, c.divis, {{c.degree}}, c.grace);
        EXPECT_EQ(notes->stemEndDegree(bench.ctx, false), c.end);
    }
}

// One head on the middle line with a down stem, so that each side of the box has a single cause:
// the head sets left, right and above, the stem sets below.
TEST(NotesStems, BoundsOfAQuarter)
{
    Chord_bench bench;
    // Count 4 stands at x 20 in the frame, 5 units a count. The head is 6 wide and reaches half a
    // spacing, 2.5, above its centre; the stem hangs 3.375 spacings, 16.875 units, below it.
    const auto notes = bench.chord(4, 1, 4, {{0}});
    TBounds bounds;
    notes->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, 20.0f);
    EXPECT_FLOAT_EQ(bounds.right, 26.0f);
    EXPECT_FLOAT_EQ(bounds.above, 2.5f);
    EXPECT_FLOAT_EQ(bounds.below, -3.375f * 5.0f);
    // With the last argument true the box is measured from the chord's own column, so the left
    // edge of 20 becomes 0.
    TBounds relative;
    notes->getBounds(bench.ctx, relative, true);
    EXPECT_FLOAT_EQ(relative.left, 0.0f);
    EXPECT_FLOAT_EQ(notes->stemX(bench.ctx), 20.0f) << "a down stem stands at the column";
    EXPECT_FLOAT_EQ(notes->stemBaseY(bench.ctx), -0.5f);
}

TEST(NotesStems, BoundsReachTheAccidentalWhereItIsDrawn)
{
    // The sharp's right edge stands at its column (here the chord's, x 20):
    // it is drawn its "X to right" (4) further left, and the bounds, which
    // space the chord clear of barlines, clefs and signatures, reach it.
    Chord_bench bench;
    // The same quarter as in BoundsOfAQuarter with a sharp added, so only the left edge may
    // differ: it moves from 20 to 16.
    const auto notes = bench.chord(4, 1, 4, {{0, 1, 50, 0}});
    TBounds bounds;
    notes->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, 20.0f - 4.0f);
    EXPECT_FLOAT_EQ(bounds.right, 26.0f) << "the head's right is unchanged";
}

// Measures one chord with and without its sequence bar, so that the difference between the two
// boxes comes from the bar alone.
TEST(NotesStems, FullBoundsTakeTheSequenceBars)
{
    Chord_bench bench;
    const auto notes = bench.chord(4, 1, 4, {{0}});
    TBounds full;
    notes->getFullBounds(bench.ctx, full);
    // Emptying the list takes the bar away without processing the chord again, and the right edge
    // falls back to the head's 26.
    notes->m_seq_items.clear();
    TBounds plain;
    notes->getFullBounds(bench.ctx, plain);
    // The bar runs from count 4 to count 8, x 30 to x 50 of the system, 20
    // to 40 in the frame, 0.875 line spacings thick.
    EXPECT_FLOAT_EQ(plain.right, 26.0f);
    // The bar is 0.875 * 5 = 4.375 thick and reaches half of that, 2.1875, past both of its ends:
    // from 17.8125 to 42.1875. The stem already hangs lower than the bar, so the bottom edge stays
    // the same.
    EXPECT_FLOAT_EQ(full.left, 20.0f - 4.375f / 2);
    EXPECT_FLOAT_EQ(full.right, 40.0f + 4.375f / 2);
    EXPECT_FLOAT_EQ(full.below, plain.below);
}

// The bars of a chord's notes may share an end and still differ in its
// delta, or in the other end: the full bounds reach every bar's own ends.
TEST(NotesStems, FullBoundsTakeEveryBarOfAChord)
{
    // Each row changes the second bar in at most one way. differs says whether the two bars,
    // measured alone, should then give different boxes; the first row is the control in which they
    // agree.
    const struct {
        const char* what;
        double start_delta;
        double stop_delta;
        std::uint32_t stop_counts_earlier;
        bool differs;
    } cases[] = {
        {"both bars alike", 0.0, 0.0, 0, false},
        {"the second bar starts later by its delta", 0.0625, 0.0, 0, true},
        {"the second bar ends later by its delta", 0.0, 0.0625, 0, true},
        {"the second bar ends at an earlier count", 0.0, 0.0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = bench.chord(4, 1, 4, {{0}, {2}});
        ASSERT_EQ(notes->m_seq_items.size(), 2u);
        TNoteseq_item& second = notes->m_seq_items[1];
        second.start_delta += c.start_delta;
        second.stop_delta += c.stop_delta;
        // The count is unsigned, so the amount taken off must not exceed the stop count. Here the
        // bar ends at count 8, and taking 2 off ends it at 6, two counts short of the first bar.
        second.stop_pos.m_count -= c.stop_counts_earlier;
        // The list is copied because the loop below overwrites it to measure one bar at a time,
        // and the reversed order is built from the copy as well.
        const std::vector<TNoteseq_item> bars = notes->m_seq_items;
        TBounds full;
        notes->getFullBounds(bench.ctx, full);
        TBounds alone[2];
        for (std::size_t i = 0; i < 2; ++i) {
            notes->m_seq_items = {bars[i]};
            notes->getFullBounds(bench.ctx, alone[i]);
        }
        // Guards the table itself: if a change did not show in the box of its own bar, the minimum
        // and maximum checks below would pass without testing anything.
        EXPECT_EQ(alone[0].left != alone[1].left || alone[0].right != alone[1].right, c.differs);
        EXPECT_FLOAT_EQ(full.left, std::min(alone[0].left, alone[1].left));
        EXPECT_FLOAT_EQ(full.right, std::max(alone[0].right, alone[1].right));
        // The same bars in the other order.
        notes->m_seq_items = {bars[1], bars[0]};
        // The result must not depend on which bar comes first. A query that looked only at the
        // first bar, or skipped a later one for sharing an end with it, would fail in one of the
        // two orders.
        TBounds reversed;
        notes->getFullBounds(bench.ctx, reversed);
        EXPECT_FLOAT_EQ(reversed.left, full.left);
        EXPECT_FLOAT_EQ(reversed.right, full.right);
    }
}

// The heights alone, and the full bounds found from the bounds, are exactly
// what getBounds and getFullBounds give; on a staff pair the full bounds
// are not found so.
TEST(NotesStems, HeightsAndFullBoundsFromBoundsMatchTheWholeQueries)
{
    // The rows vary what can set a height or a side: flags, a missing stem, ledger lines,
    // accidentals, the grace size and a beam. pair is the one field that changes whether the full
    // bounds can be found from the bounds.
    struct Case {
        const char* what;
        std::uint32_t count, divis, grace;
        Note low;
        // A second note above the first unless nullopt.
        std::optional<Note> high;
        bool beamed;
        bool pair;
    };
    const Case cases[] = {
        {"a quarter, stem down", 4, 4, 0, {0}, std::nullopt, false, false},
        {"an eighth with its flag", 0, 8, 0, {-2}, std::nullopt, false, false},
        {"three flags", 0, 32, 0, {-1}, std::nullopt, false, false},
        {"a whole note has no stem", 0, 1, 0, {4}, std::nullopt, false, false},
        {"ledger lines below", 8, 4, 0, {-9}, Note{-7}, false, false},
        {"a second with accidentals", 0, 4, 0, {-1, 1, kGlyphSharp, 5}, Note{0, -1, kGlyphFlat, 0}, false, false},
        {"a grace note", 0, 8, 1, {3}, std::nullopt, false, false},
        {"a beamed chord leaves its stem to the beam", 0, 8, 0, {1}, Note{5}, true, false},
        {"a chord on a staff pair", 4, 4, 0, {-3}, Note{2}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        // Every row gets the second staff, paired or not, so that staff index 1 exists when the
        // pair row points to it. Rows off the pair leave the index and the centre offset at 0.
        Score_sys_staff lower = bench.staff();
        lower.m_staff_num = 2;
        bench.system.appendStaff(lower);
        bench.ctx.m_pair = c.pair;
        bench.ctx.m_pair_staff_idx[1] = c.pair ? 1 : 0;
        bench.ctx.m_pair_center[1] = c.pair ? -60.0f : 0.0f;
        const auto notes = c.high ? bench.chord(c.count, 1, c.divis, {c.low, *c.high}, c.grace)
                                  : bench.chord(c.count, 1, c.divis, {c.low}, c.grace);
        // A chord without items could give equal but empty boxes, and the comparisons below would
        // then prove nothing.
        ASSERT_FALSE(notes->m_items.empty());
        // The flag is set by hand, as the bench has no beam here, and before the first query, so
        // that all the boxes below describe the same chord.
        notes->m_info.set(Notes_flag::Beamed, c.beamed);
        TBounds bounds;
        notes->getBounds(bench.ctx, bounds, false);
        TBounds heights{-7.0f, 7.0f, 0.0f, 0.0f};
        notes->getVerticalBounds(bench.ctx, heights);
        // The comparison is exact, not within a tolerance: both queries must arrive at the very
        // same floats, so a sum done in another order in one of them could already fail here.
        EXPECT_EQ(heights.above, bounds.above);
        EXPECT_EQ(heights.below, bounds.below);
        // Rules out two heights that agree only because both are empty.
        EXPECT_LT(bounds.below, bounds.above);
        TBounds full;
        notes->getFullBounds(bench.ctx, full);
        // None of these start values is a likely result, so they show both that a successful call
        // fills all four sides and that a refused one leaves left alone.
        TBounds found{1.0f, 2.0f, 3.0f, 4.0f};
        const bool from_bounds = notes->fullBoundsFrom(bench.ctx, bounds, found);
        EXPECT_EQ(from_bounds, !c.pair);
        if (from_bounds) {
            EXPECT_EQ(found.left, full.left);
            EXPECT_EQ(found.right, full.right);
            EXPECT_EQ(found.above, full.above);
            EXPECT_EQ(found.below, full.below);
        } else {
            EXPECT_EQ(found.left, 1.0f) << "left untouched";
        }
    }
}

// A box measured in one pass has the extents and hit extents of the two
// passes (the system's answers kept in a memo), chords and an object of another kind together, on a staff pair
// or off it.
TEST(NotesStems, BoxExtentsInOnePassMatchTheTwoPasses)
{
    // Runs the same box once on a plain staff and once on a pair, since fullBoundsFrom refuses a
    // pair and the single pass then has to get the full bounds another way.
    for (const bool pair : {false, true}) {
        SCOPED_TRACE(pair ? "on a staff pair" : "on one staff");
        Chord_bench bench;
        Score_sys_staff lower = bench.staff();
        lower.m_staff_num = 2;
        bench.system.appendStaff(lower);
        bench.frame().m_has_stafflines = true;
        bench.ctx.m_pair = pair;
        bench.ctx.m_pair_staff_idx[1] = pair ? 1 : 0;
        bench.ctx.m_pair_center[1] = pair ? -60.0f : 0.0f;
        Score_box& box = bench.frame().m_boxes.front();
        box.m_width = 20.0f;
        // Far below the staff with ledger lines, and high with a sequence
        // bar that ends past the chord: every extent is set by a chord.
        box.m_objects.push_back(bench.chord(4, 1, 2, {{-14}, {-12}}));
        box.m_objects.push_back(bench.chord(12, 1, 8, {{9, 1, kGlyphSharp, 5}}));
        box.m_objects.push_back(std::make_unique<Score_object>());
        // A chord whose lower note moved to the second staff of the pair.
        auto& moved = bench.addItem(8, 0, 1, 1, 4, {{2}, {-2}});
        moved.m_notes[1].m_cross_staff = true;
        moved.m_notes[1].m_moved_to_staff2 = true;
        moved.m_has_cross_staff = true;
        box.m_objects.push_back(bench.process(bench.notesPacket(8, 0, 1, 1, 4, {{2}, {-2}}), 8));
        for (const auto& object : box.m_objects) {
            TBounds bounds;
            object->getBounds(bench.ctx, bounds, false);
            TBounds heights;
            object->getVerticalBounds(bench.ctx, heights);
            EXPECT_EQ(heights.above, bounds.above);
            EXPECT_EQ(heights.below, bounds.below);
        }
        // The copy is taken before anything is measured, so both ways start from the same box. It
        // gets the two separate passes, while the original gets the single one.
        Score_box apart = box;
        apart.computeExtents(bench.ctx, 0);
        apart.computeHitExtents(bench.ctx, 0);
        // The one pass asks the system's x map through a memo, as the
        // frame's pass does.
        Score_system_time_memo times(bench.system);
        // Set only after the two passes, which therefore ask the system directly. The context
        // keeps just the address, so the memo has to live until computeBothExtents returns.
        bench.ctx.m_time_memo = &times;
        std::vector<Score_full_bounds> scratch;
        box.computeBothExtents(bench.ctx, 0, scratch);
        EXPECT_EQ(box.m_left, apart.m_left);
        EXPECT_EQ(box.m_right, apart.m_right);
        EXPECT_EQ(box.m_above, apart.m_above);
        EXPECT_EQ(box.m_below, apart.m_below);
        EXPECT_EQ(box.m_left_hittest, apart.m_left_hittest);
        EXPECT_EQ(box.m_right_hittest, apart.m_right_hittest);
        EXPECT_EQ(box.m_above_hittest, apart.m_above_hittest);
        EXPECT_EQ(box.m_below_hittest, apart.m_below_hittest);
        // The chords, not the empty box, set them.
        EXPECT_LT(apart.m_below, -30.0f);
        // The head at degree -14 lies 14 * 2.5 = 35 below the centre, which takes the bottom past
        // -30. The eighth at count 12 has a bar lasting two counts, longer than its head is wide,
        // so the hit extent must reach further right than the plain one.
        EXPECT_GT(apart.m_right_hittest, apart.m_right);
    }
}

// A connector asks by object level, which the test derives from the kind number. Refused kinds
// must leave both boxes as they were.
TEST(NotesStems, ConnectorBoundsOnlyForSlursAndTuplets)
{
    Chord_bench bench;
    const auto notes = bench.chord(0, 1, 8, {{-2}, {2}});
    for (const std::int32_t kind : {0, 25, 35, 47}) {
        TBounds outline{1, 2, 3, 4};
        TBounds stem{5, 6, 7, 8};
        EXPECT_FALSE(
            notes->connectorBounds(bench.ctx, outline, stem, static_cast<std::int32_t>(defaultObjectLevel(kind))));
        EXPECT_EQ(outline.left, 1.0f);
        EXPECT_EQ(stem.below, 8.0f);
    }
    // The outline holds the heads alone: 2 degrees are 5 units and half a head adds 2.5, which
    // gives 7.5 both ways. A stem would pass one of these edges. The stem box starts at 5 so that
    // its reset to 0 for the tuplet can be seen.
    TBounds outline;
    TBounds stem{5, 6, 7, 8};
    ASSERT_TRUE(notes->connectorBounds(bench.ctx, outline, stem, static_cast<std::int32_t>(defaultObjectLevel(41))));
    EXPECT_FLOAT_EQ(outline.above, 2 * 2.5f + 2.5f);
    EXPECT_FLOAT_EQ(outline.below, -2 * 2.5f - 2.5f);
    EXPECT_EQ(stem.left, 0.0f) << "a tuplet gets no stem box";
    EXPECT_TRUE(notes->connectorBounds(bench.ctx, outline, stem, static_cast<std::int32_t>(defaultObjectLevel(36))));
    EXPECT_FLOAT_EQ(stem.left, notes->stemX(bench.ctx));
}

// Part 1600 gets a fixed box of 16 by 4 at the origin, wherever the chord stands; count 8 would
// put it at x 40. Part 1000 gets the bounds of the whole chord, the same as getBounds gives.
TEST(NotesStems, VelocityLabelBoxAtTheOrigin)
{
    Chord_bench bench;
    const auto notes = bench.chord(8, 1, 4, {{3}});
    TBounds bounds;
    notes->getPartBounds(bench.ctx, bounds, 1600);
    EXPECT_EQ(bounds.left, 0.0f);
    EXPECT_EQ(bounds.right, 16.0f);
    EXPECT_EQ(bounds.above, 4.0f);
    EXPECT_EQ(bounds.below, 0.0f);
    TBounds plain;
    notes->getPartBounds(bench.ctx, plain, 1000);
    TBounds expected;
    notes->getBounds(bench.ctx, expected, false);
    EXPECT_EQ(plain.left, expected.left);
    EXPECT_EQ(plain.below, expected.below);
}

// Covers the default point of each kind, with no flags set. A tie starts a fifth of a spacing
// right of the head, 20 + 6 + 1 = 27, and ends at 20 - 1.5 = 18.5. Its height is half a degree off
// the head: 2.5 * 2.5 = 6.25 above the one at degree 2.
TEST(NotesStems, AttachPoints)
{
    struct Case {
        const char* what;
        Score_attach_kind kind;
        Score_attach_side side;
        Score_attach_end end;
        // 5555 matches no item, so the side picks the outer head. 1001 names the second head, at
        // degree 2, so a tie below it stands at degree 1.5 and not under the chord's lowest head.
        std::int32_t objsub;
        float x, y;
    };
    // Heads at -2 and 2, stem up, column x 20, head "X to right" 6, space 5.
    const Case cases[] = {
        {"tie above, unknown item: the last item", Score_attach_kind::Tie, Score_attach_side::Above,
         Score_attach_end::Start, 5555, 20 + 1 + 6, 2.5f * 2.5f},
        {"tie below, unknown item: the first item", Score_attach_kind::Tie, Score_attach_side::Below,
         Score_attach_end::End, 5555, 20 - 1.5f, -2.5f * 2.5f},
        {"tie below the named head", Score_attach_kind::Tie, Score_attach_side::Below, Score_attach_end::Start, 1001,
         20 + 1 + 6, 1.5f * 2.5f},
        {"hairpin end", Score_attach_kind::Hairpin, Score_attach_side::Below, Score_attach_end::End, 0, 20 + 0.875f * 6,
         0},
        {"bracket above at the heads", Score_attach_kind::BracketAtHeads, Score_attach_side::Above,
         Score_attach_end::End, 0, 26, 5 * 2 + 1.25f},
        {"octave line start", Score_attach_kind::OctaveLine, Score_attach_side::Above, Score_attach_end::Start, 0, 20,
         0},
        {"a melisma takes the base point", Score_attach_kind::Melisma, Score_attach_side::Above,
         Score_attach_end::Start, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = bench.chord(4, 1, 4, {{-2}, {2}});
        // The expected points hold for an up stem only, so the test stops here if the two heads,
        // equally far from the middle line, ever give a down stem.
        ASSERT_TRUE(notes->isStemUp());
        Score_attach_request request;
        request.m_kind = c.kind;
        request.m_side = c.side;
        request.m_end = c.end;
        request.m_objsub = c.objsub;
        // The base point is (20, 0), so a start of -1 tells a height of 0 that was written from
        // one that was never set.
        float x = -1;
        float y = -1;
        notes->attachPoint(bench.ctx, request, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

// Asks for the same point twice and changes only m_avoid_collisions in between, so any shift comes
// from the search for a clear place. The size of the shift is left open; only its direction is
// checked.
TEST(NotesStems, SlideLineMovesClearOfAccidentals)
{
    Chord_bench bench;
    // The sharp of the second note stands where a slide into the chord ends.
    const auto notes = bench.chord(4, 1, 4, {{-2}, {0, 1, 50, 0}});
    Score_attach_request request;
    request.m_kind = Score_attach_kind::SlideInto;
    request.m_end = Score_attach_end::End;
    request.m_objsub = 1001;
    request.m_rect = TRect{-3.0f, -0.5f, 3.0f, 1.0f};
    float plain_x = 0;
    float y = 0;
    notes->attachPoint(bench.ctx, request, plain_x, y);
    request.m_avoid_collisions = true;
    float x = 0;
    notes->attachPoint(bench.ctx, request, x, y);
    EXPECT_LT(x, plain_x) << "an end point moves left, clear of the sharp";
}

// The request sets no side, so left or right follows from the kind and the end. Right of the head
// is 20 + 6 + 1 = 27 and left of it 20 - 1.5 = 18.5, the same places that ties take.
TEST(NotesStems, LineKindsTakeTheirSideFromTheirDirection)
{
    struct Case {
        const char* what;
        Score_attach_kind kind;
        Score_attach_end end;
        float x;
    };
    // One head at degree 0, column x 20, "X to right" 6, space 5.
    const Case cases[] = {
        {"a slide out of the note starts right of the head", Score_attach_kind::SlideOutOf, Score_attach_end::Start,
         20 + 1 + 6},
        {"the rightward guitar line starts right of the head", Score_attach_kind::GuitarLineAfter,
         Score_attach_end::Start, 20 + 1 + 6},
        {"a slide into the note starts left of it", Score_attach_kind::SlideInto, Score_attach_end::Start, 20 - 1.5f},
        {"the leftward guitar line starts left of it", Score_attach_kind::GuitarLineBefore, Score_attach_end::Start,
         20 - 1.5f},
        {"a rightward line ends left of it", Score_attach_kind::SlideOutOf, Score_attach_end::End, 20 - 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = bench.chord(4, 1, 4, {{0}});
        Score_attach_request request;
        request.m_kind = c.kind;
        request.m_end = c.end;
        request.m_objsub = 1000;
        float x = -1;
        float y = -1;
        notes->attachPoint(bench.ctx, request, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, 0.5f * 2.5f);
    }
}

// Goes through the placement flags one by one, and sets some on an end or together with another
// flag where they must have no effect.
TEST(NotesStems, AttachFlagsOfTiesHairpinsAndOuterItems)
{
    enum class Chord { UpSecondApart, DownEighth, UpStaccato };
    struct Case {
        const char* what;
        Chord chord;
        Score_attach_kind kind;
        Score_attach_side side;
        Score_attach_end end;
        // The rows are filled by position, so these five must keep their order: over, under,
        // beside, far, back. Swapping two would still compile and would test the wrong flag.
        bool over, under, beside, far, back;
        float x, y;
    };
    using K = Score_attach_kind;
    constexpr auto Above = Score_attach_side::Above;
    constexpr auto Below = Score_attach_side::Below;
    constexpr auto Start = Score_attach_end::Start;
    constexpr auto End = Score_attach_end::End;
    // Ties name no item: above the last, below the first. Column x 20,
    // quarter head "X to right" 6, "X to center" 3, space and
    // line spacing 5. UpSecondApart: heads -2 and 2, stem up.
    // DownEighth: one eighth at 4, stem down, one flag. UpStaccato: one
    // quarter at -2, stem up, staccato below at -5.
    const Case cases[] = {
        {"over the head, stem up: beside it anyway, 2 degrees up", Chord::UpSecondApart, K::Tie, Above, Start, true,
         false, false, false, false, 27, 4 * 2.5f},
        {"over the head ignores beside", Chord::UpSecondApart, K::Tie, Above, Start, true, false, true, false, false,
         27, 4 * 2.5f},
        {"beside the head on an up chord moves the start right", Chord::UpSecondApart, K::Tie, Above, Start, false,
         false, true, false, false, 27 + 0.8f * 6, 2.5f * 2.5f},
        {"over the head, end at half its centre", Chord::UpSecondApart, K::Tie, Above, End, true, false, false, false,
         false, 20 + 1.5f, 4 * 2.5f},
        {"below, beside on an up chord", Chord::UpSecondApart, K::Tie, Below, Start, false, false, true, false, false,
         27 + 0.8f * 6, -2.5f * 2.5f},
        {"under the head on an up chord ends at half its centre", Chord::UpSecondApart, K::Tie, Below, End, false, true,
         false, false, false, 20 + 1.5f, -4 * 2.5f},
        {"over the head of a down stem starts at its centre", Chord::DownEighth, K::Tie, Above, Start, true, false,
         false, false, false, 23, 6 * 2.5f},
        {"beside a down stem, the end moves left", Chord::DownEighth, K::Tie, Above, End, false, false, true, false,
         false, 20 - 1.5f - 0.85f * 6, 4.5f * 2.5f},
        {"under a flagged down stem clears the flag", Chord::DownEighth, K::Tie, Below, Start, false, true, false,
         false, false, 23 + 0.8f * 5, 2 * 2.5f},
        {"below, beside a down stem, the end moves left", Chord::DownEighth, K::Tie, Below, End, false, false, true,
         false, false, 20 - 1.5f - 0.85f * 6, 3.5f * 2.5f},
        {"under with beside: no move at the end", Chord::DownEighth, K::Tie, Below, End, false, true, true, false,
         false, 20 - 1.5f, 2 * 2.5f},
        {"far hairpin start", Chord::UpSecondApart, K::Hairpin, Below, Start, false, false, false, true, false,
         20 + 1.125f * 6, 0},
        {"far does not move the end", Chord::UpSecondApart, K::Hairpin, Below, End, false, false, false, true, false,
         20 + 0.875f * 6, 0},
        {"back hairpin end", Chord::UpSecondApart, K::Hairpin, Below, End, false, false, false, false, true,
         20 - 0.25f * 6, 0},
        {"back does not move the start", Chord::UpSecondApart, K::Hairpin, Below, Start, false, false, false, false,
         true, 20, 0},
        {"outer item above: the highest head", Chord::UpStaccato, K::OuterItem, Above, Start, false, false, false,
         false, false, 20, -2 * 2.5f},
        {"outer item below: the articulation", Chord::UpStaccato, K::OuterItem, Below, End, false, false, false, false,
         false, 20, -5 * 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        std::unique_ptr<Score_obj_notes> notes;
        switch (c.chord) {
        case Chord::UpSecondApart:
            notes = bench.chord(4, 1, 4, {{-2}, {2}});
            break;
        case Chord::DownEighth:
            notes = bench.chord(4, 1, 8, {{4}});
            break;
        case Chord::UpStaccato: {
            // This chord is built by hand because the articulation has to be in the packet before
            // it is processed. Its staccato at degree -5 lies below the head at -2, so the outer
            // item below is the mark, at -5 * 2.5 = -12.5.
            bench.addItem(4, 0, 1, 1, 4, {{-2}});
            Core_packet packet = bench.notesPacket(4, 0, 1, 1, 4, {{-2}});
            ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_STACCATO), kPacketOk);
            notes = bench.process(packet, 4);
            break;
        }
        }
        Score_attach_request request;
        request.m_kind = c.kind;
        request.m_side = c.side;
        request.m_end = c.end;
        // No item has this number, so ties fall back on the outer heads. Beside an up chord the
        // start moves on by 0.8 head widths, 27 + 4.8 = 31.8; beside a down stem the end moves
        // back by 0.85, 18.5 - 5.1 = 13.4.
        request.m_objsub = 5555;
        request.m_over_head = c.over;
        request.m_under_head = c.under;
        request.m_beside_head = c.beside;
        request.m_far = c.far;
        request.m_back = c.back;
        float x = -1;
        float y = -1;
        notes->attachPoint(bench.ctx, request, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

}  // namespace
