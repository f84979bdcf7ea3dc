// Measures a layout leaves out: hidden cuts and multi-measure rests.
#include "score/layout/score_layout.h"

#include "score/document/score_part.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TRegion_pair region(const Score_pos& from, const Score_pos& to)
{
    TRegion_pair pair;
    pair.m_start_pos = from;
    pair.m_end_pos = to;
    return pair;
}

struct Visibility : ::testing::Test {
    Score_part metapart;
    Score_layout layout;

    // Measures 1 to 12, one whole note each; cuts shown hidden.
    Visibility()
    {
        metapart.setMetapart(true);
        for (std::uint32_t marker = 1; marker <= 12; ++marker)
            metapart.packetList().pushBack(score_test::markerPoint(marker, 1, 1));
        score_test::addEnd(metapart.packetList());
        metapart.rebuildMarkerCache();
        layout.m_hide_cuts = true;
    }

    void cut(const Score_pos& from, const Score_pos& to) { layout.m_cuts_map.m_pairs.push_back(region(from, to)); }

    // A part layout of one part with "Min multirest measures" minimum.
    void multirest(std::uint32_t minimum, std::uint32_t first, std::uint32_t last)
    {
        layout.m_part_layout = true;
        layout.m_part_list = {1};
        layout.m_min_multirest_measures = minimum;
        layout.m_mbar_rest_map.m_pairs.push_back(region({first, 0, 1, 0}, {last, 1, 1, 0}));
    }

    std::vector<std::uint32_t> hiddenMeasures() const
    {
        std::vector<std::uint32_t> hidden;
        for (std::uint32_t marker = 1; marker <= 12; ++marker) {
            if (!layout.isMeasureVisible(metapart, marker))
                hidden.push_back(marker);
        }
        return hidden;
    }
};

TEST_F(Visibility, ACutToTheEndOfMeasure8HidesMeasures5To8)
{
    cut({5, 0, 1, 0}, {8, 1, 1, 0});
    EXPECT_EQ(hiddenMeasures(), (std::vector<std::uint32_t>{5, 6, 7, 8}));
    EXPECT_TRUE(layout.isAfterHiddenCut(metapart, 9));
    EXPECT_FALSE(layout.isAfterHiddenCut(metapart, 8)) << "inside the cut and not the last measure";
    EXPECT_FALSE(layout.isAfterHiddenCut(metapart, 5));
    TRegion_pair found;
    ASSERT_TRUE(layout.cutStartBefore(metapart, 9, found));
    EXPECT_EQ(found.m_start_pos.m_marker, 5u);
    ASSERT_TRUE(layout.cutEndBefore(metapart, 9, found));
    EXPECT_EQ(found.m_end_pos.m_marker, 8u);
    EXPECT_FALSE(layout.cutStartBefore(metapart, 4, found)) << "measure 3 meets no cut";
}

TEST_F(Visibility, ACutEndingInsideMeasure8KeepsMeasure8)
{
    cut({5, 0, 1, 0}, {8, 1, 2, 0});
    EXPECT_EQ(hiddenMeasures(), (std::vector<std::uint32_t>{5, 6, 7}));
    struct Case {
        Score_pos position;
        bool in_cut;
    };
    const Case cases[] = {
        {{5, 0, 1, 0}, true},  {{8, 1, 4, 0}, true},  {{8, 2, 4, 0}, false},  // the end is excluded
        {{4, 3, 4, 0}, false}, {{9, 0, 1, 0}, false}, {{0, 0, 1, 0}, false},  // no position at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.m_marker << ", " << c.position.m_count << "/"
                                        << c.position.m_divis);
        EXPECT_EQ(layout.isPositionInHiddenCut(c.position), c.in_cut);
        EXPECT_EQ(layout.isPositionShown(metapart, c.position), !c.in_cut);
    }
    TRegion_pair found;
    EXPECT_TRUE(layout.cutStartBefore(metapart, 9, found));
    EXPECT_FALSE(layout.cutEndBefore(metapart, 9, found)) << "the cut does not end at a measure end";
}

TEST_F(Visibility, WithHideCutsOffEverythingIsShown)
{
    cut({5, 0, 1, 0}, {8, 1, 1, 0});
    multirest(2, 10, 12);
    layout.m_hide_cuts = false;
    EXPECT_FALSE(layout.isMeasureInHiddenCut(6));
    EXPECT_FALSE(layout.isPositionInHiddenCut({6, 0, 1, 0}));
    EXPECT_FALSE(layout.isAfterHiddenCut(metapart, 9));
    TRegion_pair found;
    EXPECT_FALSE(layout.cutStartBefore(metapart, 9, found));
    EXPECT_FALSE(layout.cutEndBefore(metapart, 9, found));
    EXPECT_TRUE(layout.isRangeShown(metapart, {10, 0, 1, 0}, {12, 0, 1, 0})) << "even across a multi-measure rest";
    EXPECT_FALSE(layout.isMeasureVisible(metapart, 11)) << "the rest still folds its measures";
}

TEST_F(Visibility, ARangeIsShownWhenEitherEndIs)
{
    cut({5, 0, 1, 0}, {8, 1, 1, 0});
    EXPECT_TRUE(layout.isRangeShown(metapart, {4, 0, 1, 0}, {6, 0, 1, 0}));
    EXPECT_TRUE(layout.isRangeShown(metapart, {6, 0, 1, 0}, {9, 0, 1, 0}));
    EXPECT_FALSE(layout.isRangeShown(metapart, {5, 0, 1, 0}, {8, 0, 1, 0}));
}

TEST_F(Visibility, MultirestFoldsARunOfAtLeastTheMinimum)
{
    struct Case {
        const char* what;
        std::uint32_t minimum;
        std::uint32_t first, last;
        std::vector<std::uint32_t> folded;
    };
    const Case cases[] = {
        {"two measures under a minimum of 3", 3, 10, 11, {}},
        {"three measures under a minimum of 3", 3, 10, 12, {10, 11, 12}},
        {"no minimum", 0, 10, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout.m_mbar_rest_map.clear();
        multirest(c.minimum, c.first, c.last);
        EXPECT_EQ(hiddenMeasures(), c.folded);
        TRegion_pair found;
        EXPECT_EQ(layout.multirestRegionAt(metapart, 11, found), !c.folded.empty());
        if (!c.folded.empty()) {
            EXPECT_EQ(found.m_end_pos.m_marker, c.last);
        }
    }
}

TEST_F(Visibility, OnlyALayoutOfOnePartFoldsRests)
{
    multirest(3, 10, 12);
    layout.m_part_list = {1, 2};
    EXPECT_FALSE(layout.isFoldedIntoMultirest(metapart, 11));
    layout.m_part_layout = false;
    EXPECT_FALSE(layout.isFoldedIntoMultirest(metapart, 11));
    // A full score of one part folds them as its part layout does.
    layout.m_part_list = {1};
    EXPECT_TRUE(layout.isFoldedIntoMultirest(metapart, 11));
}

TEST_F(Visibility, StepsToTheNeighbouringVisibleMeasures)
{
    cut({5, 0, 1, 0}, {8, 1, 1, 0});
    multirest(2, 10, 11);
    struct Case {
        std::uint32_t marker;
        std::uint32_t previous;
        std::uint32_t next;
    };
    const Case cases[] = {
        {1, 0, 2},
        {4, 3, 9},
        {9, 4, 12},
        {12, 9, 0},
        {6, 4, 9},  // from inside the cut
        {kLeadInMarker, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(layout.findPreviousVisibleMarker(metapart, c.marker), c.previous);
        EXPECT_EQ(layout.findNextVisibleMarker(metapart, c.marker), c.next);
    }
}

TEST_F(Visibility, ATrailingCut)
{
    cut({10, 0, 1, 0}, {12, 1, 1, 0});
    EXPECT_EQ(layout.findNextVisibleMarker(metapart, 9), 0u);
    EXPECT_TRUE(layout.isAfterHiddenCut(metapart, 12)) << "the last measure of a cut that ends the score";
    EXPECT_FALSE(layout.isAfterHiddenCut(metapart, 11));
}

TEST_F(Visibility, NoVisibleMeasureBeforeALeadingCut)
{
    cut({1, 0, 1, 0}, {4, 1, 1, 0});
    EXPECT_EQ(layout.findPreviousVisibleMarker(metapart, 2), 0u) << "the first measure is hidden";
    EXPECT_EQ(layout.findPreviousVisibleMarker(metapart, 5), 0u) << "the walk back ends on the hidden first";
    EXPECT_EQ(layout.findPreviousVisibleMarker(metapart, 6), 5u);
}

TEST_F(Visibility, AnUncachedMarkerIsLoggedAndGivesZero)
{
    const Score_log_capture log;
    EXPECT_EQ(layout.findPreviousVisibleMarker(metapart, 40), 0u);
    EXPECT_EQ(layout.findNextVisibleMarker(metapart, 41), 0u);
    EXPECT_EQ(log.texts(), (std::vector<std::u16string>{
                               u"findPreviousVisibleMarker: Marker 40 is not in the metapart cache",
                               u"findNextVisibleMarker: Marker 41 is not in the metapart cache",
                           }));
}

}  // namespace
