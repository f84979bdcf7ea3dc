// Score_object base: defaults of a new object and of every slot, levels and
// their bands, member copies and the base attach point.
#include "score/layout/score_object.h"

#include "score/layout/score_attach_request.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_tools/score_tables.h"
#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using layout_test::Bounded_object;

// The base as it is, with nothing overridden.
class Base_object : public Score_object {};

TEST(ScoreObject, NewObject)
{
    const Base_object object;
    EXPECT_EQ(object.m_object_level, 47);
    EXPECT_TRUE(object.m_object_visible);
    EXPECT_EQ(object.m_score_objnum, 0);
    EXPECT_EQ(object.m_rh_count, 0);
    EXPECT_EQ(object.m_grace_num, 0);
}

TEST(ScoreObject, BaseSlotAnswers)
{
    Base_object object;
    Score_pasteup_ctx ctx;
    EXPECT_EQ(object.clone(), nullptr);
    EXPECT_EQ(object.typeName(), nullptr);
    EXPECT_EQ(object.objectKind(), 1);
    EXPECT_EQ(object.staffSide(), 1);
    EXPECT_EQ(object.tupletStatus(), 1);
    EXPECT_EQ(object.tremoloType(), 1);
    for (const std::int32_t value : {object.noteRank(), object.voice(), object.flagCount(), object.beamOverrides(),
                                     object.tremoloNumber(), object.stemEndDegree(ctx, true)})
        EXPECT_EQ(value, 0);
    for (const bool flag : {object.isNoteObject(), object.isRest(), object.isGrace(), object.isCue(), object.isTacet(),
                            object.hasGraceSlash(), object.isRevealed(), object.isFromMeta(), object.isPartTm(),
                            object.isStemUp(), object.hasStem(), object.isMeasureNumber(), object.isHitpoint()})
        EXPECT_FALSE(flag);
    EXPECT_EQ(object.stemX(ctx), 0.0f);
    EXPECT_EQ(object.stemBaseY(ctx), 0.0f);
    EXPECT_EQ(object.anchorX(ctx), 0.0f);
    EXPECT_EQ(object.anchorY(ctx), 0.0f);

    // Bounds are left as the caller had them.
    TBounds bounds{1.0f, 2.0f, 3.0f, 4.0f};
    object.getBounds(ctx, bounds, false);
    object.getFullBounds(ctx, bounds);
    object.getPartBounds(ctx, bounds, 1000);
    EXPECT_EQ(bounds.left, 1.0f);
    EXPECT_EQ(bounds.below, 4.0f);
}

TEST(ScoreObject, FullAndPartBoundsAreThePlainBounds)
{
    Bounded_object object;
    Score_pasteup_ctx ctx;
    TBounds full;
    object.getFullBounds(ctx, full);
    TBounds part;
    object.getPartBounds(ctx, part, 1250);
    for (const TBounds& b : {full, part}) {
        EXPECT_EQ(b.left, 2.0f);
        EXPECT_EQ(b.right, 5.0f);
        EXPECT_EQ(b.above, 3.0f);
        EXPECT_EQ(b.below, -4.0f);
    }
}

TEST(ScoreObject, ConnectorBoundsAreNeverFilled)
{
    Base_object object;
    Score_pasteup_ctx ctx;
    TBounds outline;
    TBounds stem;
    for (const std::int32_t level : {0, 47, 2400, 2500, 9000})
        EXPECT_FALSE(object.connectorBounds(ctx, outline, stem, level)) << level;
}

TEST(ScoreObject, BaseAttachPointIsTheFramesXOfTheCount)
{
    Score_frame frame;
    frame.m_width = 60.0f;
    frame.m_natural_width = 30.0f;
    frame.m_xmap = {{0, 0.0f}, {8, 12.0f}};
    frame.resizeBoxes(2);
    frame.m_grace_offsets[1][TSuborder_place{8, -1}] = 4.0f;
    Score_pasteup_ctx ctx;
    ctx.m_frame = &frame;
    ctx.m_staff_idx = 1;

    struct Case {
        std::int32_t count;
        float x;
    };
    const Case cases[] = {{8, 24.0f}, {0, 0.0f}, {-2, 60.0f}, {-1, 0.0f}, {5, 60.0f}};
    Score_attach_request requests[2];
    requests[1].m_end = Score_attach_end::End;
    requests[1].m_side = Score_attach_side::Below;
    requests[1].m_kind = Score_attach_kind::Beam;
    requests[1].m_objsub = 1001;
    for (const Case& c : cases) {
        Base_object object;
        object.m_rh_count = c.count;
        // The grace number plays no part: the suborder asked is always 0.
        object.m_grace_num = 1;
        for (const Score_attach_request& request : requests) {
            float x = -1.0f;
            float y = -1.0f;
            object.attachPoint(ctx, request, x, y);
            EXPECT_FLOAT_EQ(x, c.x) << "count " << c.count;
            EXPECT_EQ(y, 0.0f);
        }
    }

    // Without a frame in the context: the origin.
    Score_pasteup_ctx bare;
    Base_object object;
    float x = -1.0f;
    float y = -1.0f;
    object.attachPoint(bare, requests[0], x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(ScoreObject, CopyMembersCopiesTheFive)
{
    Base_object source;
    source.m_score_objnum = 12;
    source.m_rh_count = -2;
    source.m_grace_num = 3;
    source.m_object_level = 7150;
    source.m_object_visible = false;
    Base_object target;
    source.copyMembers(target);
    EXPECT_EQ(target.m_score_objnum, 12);
    EXPECT_EQ(target.m_rh_count, -2);
    EXPECT_EQ(target.m_grace_num, 3);
    EXPECT_EQ(target.m_object_level, 7150);
    EXPECT_FALSE(target.m_object_visible);
}

TEST(ScoreObject, LevelsAndTheirBands)
{
    Base_object object;
    object.setObjectLevel(13, 4);
    EXPECT_EQ(object.m_object_level, static_cast<std::int32_t>(defaultObjectLevel(13)) + 4);
    object.setObjectLevel(0, 10 - 2);
    EXPECT_EQ(object.m_object_level, static_cast<std::int32_t>(defaultObjectLevel(0)) + 8);

    const auto dynamic = static_cast<std::int32_t>(defaultObjectLevel(25));
    const auto lyric = static_cast<std::int32_t>(defaultObjectLevel(13));
    struct Case {
        std::int32_t level;
        std::int32_t kind;
        std::uint32_t span;
        bool contains;
    };
    const Case cases[] = {
        {dynamic, 25, 0, true},
        {dynamic - 1, 25, 0, false},
        {dynamic + 1, 25, 0, false},
        {lyric, 13, 20, true},
        {lyric + 20, 13, 20, true},
        {lyric + 21, 13, 20, false},
        {lyric - 1, 13, 20, false},
        // The top of a huge band does not wrap below its base.
        {lyric + 5, 13, std::numeric_limits<std::uint32_t>::max(), true},
        {lyric - 5, 13, std::numeric_limits<std::uint32_t>::max(), false},
        // A negative level compares as a large unsigned one.
        {-1, 13, 20, false},
        {-1, 13, std::numeric_limits<std::uint32_t>::max(), true},
        {47, 47, 0, false},  // notes keep 47; kind 47's base is 100
    };
    for (const Case& c : cases) {
        object.m_object_level = c.level;
        EXPECT_EQ(object.spanContainsValue(c.kind, c.span), c.contains)
            << "level " << c.level << " kind " << c.kind << " span " << c.span;
    }
}

}  // namespace
