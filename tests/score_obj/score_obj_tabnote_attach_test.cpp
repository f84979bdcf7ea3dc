// Where beams and connectors meet a tablature note: the stem's x, base and
// end degree for both directions, and the attach points by request kind.
#include "score/layout/score_attach_request.h"
#include "tests/score_obj/tabnote_fixture.h"

#include <gtest/gtest.h>

namespace {

using tabnote_test::Tab_bench;

}  // namespace

TEST(TabnoteAttach, StemGeometryFollowsItsDirection)
{
    struct Case {
        const char* what;
        std::uint8_t stem_code;
        float x, base_y;
        std::int32_t end_degree;
    };
    // Notes "3" on string 2 (1.5 lines up) and "12" on string 4 (0.5
    // down), an eighth at x 20, 16 wide; the top line 2.5 lines of 6 is 6
    // degrees of a space of 5, so the end degree is 2 x 1 flag + 6 + 2.
    const Case cases[] = {
        {"stem up: right of the numbers, less the stem thickness", kStemUpperVoice, 20 + 16 - 0.5f, (1.5f + 0.875f) * 6,
         10},
        {"stem down: at the column", kStemLowerVoice, 20, (-0.5f - 0.875f) * 6, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 8, {{2, 3}, {4, 12}});
        item.m_stem_code = c.stem_code;
        const auto tabnote = bench.process(item);
        EXPECT_FLOAT_EQ(tabnote->stemX(bench.ctx), c.x);
        EXPECT_FLOAT_EQ(tabnote->stemBaseY(bench.ctx), c.base_y) << "the flag items do not count";
        EXPECT_EQ(tabnote->stemEndDegree(bench.ctx, false), c.end_degree);
    }
}

TEST(TabnoteAttach, PointsByRequestKind)
{
    struct Case {
        const char* what;
        Score_attach_kind kind;
        Score_attach_end end;
        Score_attach_side side;
        std::int32_t objsub;
        float x, y;
    };
    // Column x 20, numbers 16 wide; "3" on string 2 (y 9) is tied back,
    // "12" on string 4 (y -3) is not; stem down, the chord is tied forward.
    const Case cases[] = {
        {"a beam meets the stem side: the left edge for a stem down", Score_attach_kind::Beam, Score_attach_end::Start,
         Score_attach_side::Below, 1001, 20, 0},
        {"a jazz bend before the note", Score_attach_kind::JazzBendBefore, Score_attach_end::Start,
         Score_attach_side::Above, 1001, 19, -3},
        {"a jazz bend after a tied-back note keeps the tie gap 1.5", Score_attach_kind::JazzBendAfter,
         Score_attach_end::Start, Score_attach_side::Above, 1000, 20 + 16 + 1.5f + 1, 9},
        {"a jazz bend after an untied note", Score_attach_kind::JazzBendAfter, Score_attach_end::Start,
         Score_attach_side::Above, 1001, 20 + 16 + 1, -3},
        {"a tie start above, the chord tied forward", Score_attach_kind::Tie, Score_attach_end::Start,
         Score_attach_side::Above, 1001, 21.5f, 0},
        {"a tie start below", Score_attach_kind::Tie, Score_attach_end::Start, Score_attach_side::Below, 1001, 21.5f,
         -6},
        {"a slur meets the centre of the numbers", Score_attach_kind::Curve, Score_attach_end::End,
         Score_attach_side::Above, 1001, 28, -3},
        {"a hairpin gets the base answer", Score_attach_kind::Hairpin, Score_attach_end::Start,
         Score_attach_side::Below, 1001, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 8, {{2, 3, 0, true}, {4, 12}});
        item.m_has_tie_out = true;
        item.m_stem_code = kStemLowerVoice;
        const auto tabnote = bench.process(item);
        Score_attach_request request;
        request.m_kind = c.kind;
        request.m_end = c.end;
        request.m_side = c.side;
        request.m_objsub = c.objsub;
        float x = -1;
        float y = -1;
        tabnote->attachPoint(bench.ctx, request, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

TEST(TabnoteAttach, CrowdedAttachmentsWidenTheTieGap)
{
    Tab_bench bench;
    const auto tabnote = bench.chord(4, 1, 4, {{2, 3, 0, true, true}, {4, 12, 0, false, false, true}});
    Score_attach_request request;
    request.m_kind = Score_attach_kind::JazzBendAfter;
    request.m_objsub = 1000;
    float x = 0;
    float y = 0;
    tabnote->attachPoint(bench.ctx, request, x, y);
    EXPECT_FLOAT_EQ(x, 20 + 16 + 3 + 1) << "two notes carry attachments: a gap of 3";
}
