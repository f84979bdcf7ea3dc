// Phrases: places turned into positions of the piece, the amounts handed
// over at system breaks, the curve's heights over the base line, the
// outline band, the selected squares and bad durations.
#include "score_obj/score_con_phrase.h"

#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/tie_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tie_test;

// Ends of a system are written as a place at the close of their last measure, not as 2:0 or 3:0.
// Processing has to treat 1:end as 1 whole note after 1:0, the same time at which the next piece
// starts.
constexpr Score_pos kSystemEnd1(1, kMeasureEndCount, 1);
constexpr Score_pos kSystemEnd2(2, kMeasureEndCount, 1);

// A phrase from `from` lasting `whole` whole notes, its piece from
// piece_start to piece_end.
std::unique_ptr<Score_con_phrase> phrase(Score_pos from, Score_pos to, std::uint32_t whole, Score_pos piece_start,
                                         Score_pos piece_end, std::vector<float> places, std::vector<float> amounts)
{
    // The members are filled by hand instead of by attaching, so process must run before the
    // positions, place indexes and end amounts mean anything. Places are fractions of the
    // duration, and amounts belong to them by index.
    auto p = std::make_unique<Score_con_phrase>();
    p->m_part_id = 1;
    p->m_staff_num = 1;
    p->m_phrase_start = from;
    p->m_phrase_end = to;
    // The duration is not worked out from the two positions, so a caller must pass values that
    // agree. The bench's measures last one whole note, hence 2 for a phrase from 1:0 to 3:0.
    p->m_phrase_duration = Score_dur(whole, 1);
    p->m_start.cp_pos = piece_start;
    p->m_end.cp_pos = piece_end;
    p->m_phrase_places = std::move(places);
    p->m_phrase_amounts = std::move(amounts);
    return p;
}

bool samePosition(const Score_pos& a, const Score_pos& b)
{
    return positionsEqual(a, b);
}

// With a duration of 2 whole notes the fractions 0, 0.5 and 1 lie 0, 1 and 2 whole notes after
// 1:0, which are the starts of measures 1, 2 and 3.
TEST(PhraseProcess, PlacesOfOneSystemAndTheirHeights)
{
    Tie_bench bench;
    const auto owned = phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, Score_pos(1, 0, 1), Score_pos(3, 0, 1),
                              {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
    Score_con_phrase& p = *owned;
    p.m_staff_distance = 4.0f;
    p.process(bench.ctx, bench.document);
    ASSERT_EQ(p.m_phrase_pos.size(), 3u);
    EXPECT_TRUE(samePosition(p.m_phrase_pos[0], Score_pos(1, 0, 1)));
    EXPECT_TRUE(samePosition(p.m_phrase_pos[1], Score_pos(2, 0, 1)));
    // A place exactly at the piece's end belongs to it.
    EXPECT_TRUE(samePosition(p.m_phrase_pos[2], Score_pos(3, 0, 1)));
    // These are indexes into the phrase's own list of places, and they tell which place each
    // calculated position came from.
    EXPECT_EQ(p.m_place_index, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(p.m_start_amount, 0.0f);
    EXPECT_FLOAT_EQ(p.m_end_amount, 0.0f);
    EXPECT_TRUE(p.isLevelInRange(21, 0));

    // Drawing builds on the positions and amounts that process has just stored, so the order of
    // the two calls matters.
    Score_draw_opts options;
    options.m_outline_only = true;
    p.draw(bench.ctx, options);
    // The band: start, three places, end on top; back along the bottom.
    ASSERT_EQ(options.m_outline.size(), 10u);
    // The base line lies the staff distance, here 4 spaces, above kCenter. An amount of 1 lifts
    // the curve another 2.25 spaces, as the middle value of the next array shows.
    const float base = kCenter + 4.0f * kSpace;
    const float top[] = {base, base, base + 2.25f * kSpace, base, base};
    // A measure is 100 units wide and the first starts at 10. The first place falls on the piece's
    // start and the last on its end, so 10 and 210 occur twice.
    const float xs[] = {10.0f, 10.0f, 110.0f, 210.0f, 210.0f};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(options.m_outline[k].x, xs[k]) << k;
        EXPECT_FLOAT_EQ(options.m_outline[k].y, top[k] + 0.5f) << k;
        // The lower edge runs backwards, so point 9 - k lies straight below point k. The two are
        // 0.5 above and 0.5 below the curve, a band one unit thick.
        EXPECT_FLOAT_EQ(options.m_outline[9 - k].x, xs[k]) << k;
        EXPECT_FLOAT_EQ(options.m_outline[9 - k].y, top[k] - 0.5f) << k;
    }
}

// Both pieces work out the amount at the break from the places of the whole phrase, so their
// curves meet there although neither sees the other.
TEST(PhraseProcess, AmountsHandOverAtSystemBreaks)
{
    // Places at 0, 1.5 and 2 whole notes of a phrase over measures 1 and 2;
    // the break at 1 whole note lies 2/3 of the way up to the middle place.
    struct Case {
        const char* what;
        Score_pos piece_start;
        Score_pos piece_end;
        // The expected indexes count within the whole phrase: the second piece holds places 1 and
        // 2, not 0 and 1.
        std::vector<std::int32_t> places;
        float start_amount;
        float end_amount;
    };
    const Case cases[] = {
        {"first system: ends on the line to the next place", Score_pos(1, 0, 1), kSystemEnd1, {0}, 0.0f, 2.0f / 3.0f},
        {"second system: starts where the first ended",
         Score_pos(2, 0, 1),
         Score_pos(3, 0, 1),
         {1, 2},
         2.0f / 3.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        const auto owned = phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, c.piece_start, c.piece_end,
                                  {0.0f, 0.75f, 1.0f}, {0.0f, 1.0f, 0.0f});
        Score_con_phrase& p = *owned;
        p.process(bench.ctx, bench.document);
        EXPECT_EQ(p.m_place_index, c.places);
        // Compared with a tolerance because the amounts are interpolated in floating point and 2/3
        // has no exact value there.
        EXPECT_NEAR(p.m_start_amount, c.start_amount, 1e-6f);
        EXPECT_NEAR(p.m_end_amount, c.end_amount, 1e-6f);
    }
}

TEST(PhraseProcess, APieceBetweenTwoPlacesBeginsAndEndsOnTheirLine)
{
    // Three systems of one measure each under a phrase with places only at
    // its ends: the middle piece holds no place, yet its curve climbs from
    // 1/3 to 2/3 rather than dropping to the base line at its start.
    Tie_bench bench;
    // The amount rises from 0 to 1 over 3 whole notes. The piece covers the second of them, so it
    // begins at 1/3 and ends at 2/3.
    const auto owned =
        phrase(Score_pos(1, 0, 1), Score_pos(4, 0, 1), 3, Score_pos(2, 0, 1), kSystemEnd2, {0.0f, 1.0f}, {0.0f, 1.0f});
    Score_con_phrase& p = *owned;
    p.process(bench.ctx, bench.document);
    // Having no positions is a normal result here, and the amounts at both ends must still be
    // filled in.
    EXPECT_TRUE(p.m_phrase_pos.empty());
    EXPECT_NEAR(p.m_start_amount, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(p.m_end_amount, 2.0f / 3.0f, 1e-6f);
}

TEST(PhraseProcess, PlacesPastTheLastGoOnTowardsZero)
{
    // The last place lies at half the phrase, in the first system: the
    // curve then runs down to 0 at the phrase's end.
    Tie_bench bench;
    // The place at 0.25 lies 0.5 whole notes into a phrase of 2, with amount 1. From there to the
    // end are 1.5 whole notes, of which 0.5 have passed at the system break, so 1 - 0.5 / 1.5 =
    // 2/3 is left.
    const auto owned =
        phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, Score_pos(1, 0, 1), kSystemEnd1, {0.0f, 0.25f}, {0.5f, 1.0f});
    Score_con_phrase& p = *owned;
    p.process(bench.ctx, bench.document);
    EXPECT_EQ(p.m_place_index, (std::vector<std::int32_t>{0, 1}));
    EXPECT_NEAR(p.m_end_amount, 2.0f / 3.0f, 1e-6f);
}

// Any fraction of a duration of 0 is 0, so the three places fall together on 2:1/4. None of them
// is dropped as a duplicate.
TEST(PhraseProcess, DurationZeroPutsEveryPlaceAtTheStart)
{
    Tie_bench bench;
    const auto owned = phrase(Score_pos(2, 1, 4), Score_pos(2, 1, 4), 0, Score_pos(2, 1, 4), Score_pos(2, 1, 4),
                              {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
    Score_con_phrase& p = *owned;
    p.process(bench.ctx, bench.document);
    ASSERT_EQ(p.m_phrase_pos.size(), 3u);
    for (const Score_pos& pos : p.m_phrase_pos)
        EXPECT_TRUE(samePosition(pos, Score_pos(2, 1, 4)));
}

// A divisor of 0 makes the whole phrase unusable and is logged. Odd places or a short list of
// amounts are put up with silently.
TEST(PhraseProcess, BadValuesFromAFile)
{
    struct Case {
        const char* what;
        Score_dur duration;
        std::uint32_t start_divis;
        std::vector<float> places;
        std::vector<float> amounts;
        std::size_t positions;
        bool logged;
    };
    // In the third case -3 and 9 lie outside the phrase on either side, and not-a-number gives no
    // position by itself. All three must still yield a position from 1:0 to 3:0. In the last case
    // the second place has no amount and is kept all the same.
    const Case cases[] = {
        {"a duration divisor of 0: logged, no places", Score_dur(2, 0), 1, {0.0f, 1.0f}, {0.0f, 1.0f}, 0, true},
        {"a start divisor of 0: logged, no places", Score_dur(2, 1), 0, {0.0f, 1.0f}, {0.0f, 1.0f}, 0, true},
        {"places outside 0..1 and not a number: kept inside the phrase",
         Score_dur(2, 1),
         1,
         {-3.0f, std::numeric_limits<float>::quiet_NaN(), 9.0f},
         {1.0f, 1.0f, 1.0f},
         3,
         false},
        {"fewer amounts than places: every place kept", Score_dur(2, 1), 1, {0.0f, 0.5f}, {1.0f}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tie_bench bench;
        const auto owned = phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, Score_pos(1, 0, 1), Score_pos(3, 0, 1),
                                  c.places, c.amounts);
        Score_con_phrase& p = *owned;
        // A sound phrase is built first and then given the values of the case, which replace the
        // duration and the start's divisor alone.
        p.m_phrase_duration = c.duration;
        p.m_phrase_start.m_divis = c.start_divis;
        const Score_log_capture log;
        p.process(bench.ctx, bench.document);
        EXPECT_EQ(p.m_phrase_pos.size(), c.positions);
        // Checked in both directions: the cases that are put up with must not log anything.
        EXPECT_EQ(!log.texts().empty(), c.logged);
        for (const Score_pos& pos : p.m_phrase_pos) {
            // Both bounds are allowed values, so a place may sit exactly on the start or the end
            // of the phrase.
            EXPECT_FALSE(pos < Score_pos(1, 0, 1));
            EXPECT_FALSE(pos > Score_pos(3, 0, 1));
        }
        Score_draw_opts options;
        options.m_outline_only = true;
        p.draw(bench.ctx, options);
        // A phrase that was refused yields no outline, and drawing it after the failed processing
        // must still work.
        EXPECT_EQ(options.m_outline.empty(), c.logged);
    }
}

// The selected phrase is dumped twice, once as it looks and once in pick mode, so the squares are
// checked for their appearance and for the ids they paint.
TEST(PhraseDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        bool selected;
        bool pick;
    };
    const Case cases[] = {{"phrase_rise_and_fall", false, false},
                          {"phrase_selected_squares", true, false},
                          {"phrase_selected_pick_ids", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tie_bench bench;
        const auto owned = phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, Score_pos(1, 0, 1), Score_pos(3, 0, 1),
                                  {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
        Score_con_phrase& p = *owned;
        p.m_staff_distance = 4.0f;
        // Processed outside the dump, which therefore records the drawing alone.
        p.process(bench.ctx, bench.document);
        const std::string dump = dumpDrawing([&](Canvas_output& surface) {
            surface.setPickMode(c.pick);
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            options.selected = c.selected;
            p.draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
        });
        EXPECT_TRUE(matchesGolden(c.name, dump));
    }
}

// The calculated members are set by hand to values that process would not produce from these
// places, for instance a start amount of 0.75. A clone that recalculated them instead of copying
// would fail.
TEST(PhraseClone, CopiesEveryMember)
{
    const auto owned = phrase(Score_pos(1, 0, 1), Score_pos(3, 0, 1), 2, Score_pos(2, 0, 1), Score_pos(3, 0, 1),
                              {0.0f, 1.0f}, {0.5f, 0.25f});
    Score_con_phrase& p = *owned;
    p.m_phrase_pos = {Score_pos(3, 0, 1)};
    p.m_place_index = {1};
    p.m_start_amount = 0.75f;
    p.m_end_amount = 0.125f;
    p.m_staff_distance = 3.0f;
    const std::unique_ptr<Score_connector> copy(p.clone());
    const auto* c = dynamic_cast<const Score_con_phrase*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->typeName(), "phrase");
    EXPECT_TRUE(samePosition(c->m_phrase_end, Score_pos(3, 0, 1)));
    EXPECT_EQ(c->m_phrase_duration.m_count, 2u);
    EXPECT_EQ(c->m_phrase_amounts, p.m_phrase_amounts);
    // at() throws if the list was not copied, where [] would read past the end of an empty one.
    EXPECT_TRUE(samePosition(c->m_phrase_pos.at(0), Score_pos(3, 0, 1)));
    EXPECT_EQ(c->m_place_index, p.m_place_index);
    EXPECT_FLOAT_EQ(c->m_start_amount, 0.75f);
    EXPECT_FLOAT_EQ(c->m_end_amount, 0.125f);
    EXPECT_FLOAT_EQ(c->m_staff_distance, 3.0f);
}

}  // namespace
