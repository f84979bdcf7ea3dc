// The shipped demo score, read from resources/demo/, plays at its marked
// tempos: quarter = 96 for two measures, 120 from measure 3, and a
// ritardando to 90 over the last measure. Its slur and tempo change are in
// the region lists.
#include "core/core_property_ids.h"
#include "score/check/score_recount.h"
#include "score/maps/score_range_maps.h"
#include "score/maps/score_region_builders.h"
#include "score/maps/score_time.h"
#include "score/storage/score_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

ustring demoPath(const char* name)
{
    const std::string text = (std::filesystem::path(SCRIVO_DEMO_FOLDER) / name).string();
    return ustring(text.begin(), text.end());
}

class DemoTimes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        Core_storage context;
        ASSERT_TRUE(loadScoreFile(context, demoPath(GetParam()), document)) << GetParam();
        ASSERT_EQ(document.partCount(), 2u);
        document.metapart().rebuildMarkerCache();
        for (Score_part& part : document.partsVector())
            part.rebuildMarkerCache();
        // The demo leaves the measures' lengths to the recount.
        fullRecount(document);
        buildMarkerTimeMaps(document);
        buildTempoMap(document);
        buildRealTimeMaps(document);
    }

    Score_document document;
};

TEST_P(DemoTimes, MeasuresStartAtTheirRealTimes)
{
    struct Case {
        Score_pos position;
        double seconds;
    };
    // 2.5 s per whole note at 96, 2.0 s at 120; the ritardando's pace grows
    // linearly from 2.0 to 2.0 / 0.75 s per whole note over measure 4.
    const Case cases[] = {
        {{1, 0, 8}, 0.0},
        {{2, 0, 8}, 2.5},
        {{2, 4, 8}, 3.75},
        {{3, 0, 8}, 5.0},
        {{4, 0, 8}, 7.0},
        {{4, 4, 8}, 7.0 + 0.5 * (2.0 + 7.0 / 3.0) / 2.0},
        {{4, 8, 8}, 7.0 + (2.0 + 8.0 / 3.0) / 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(realTimeAtPos(document, c.position), c.seconds, 1e-9) << c.position.m_marker;
        EXPECT_NEAR(nominalRealTimeAtPos(document, c.position), c.seconds, 1e-9) << c.position.m_marker;
        EXPECT_NEAR(scoreTimeAtRealTime(document, c.seconds), scoreTimeAtPos(document, c.position), 1e-9)
            << c.position.m_marker;
    }
}

TEST_P(DemoTimes, SlurAndTempoChangeAreRegions)
{
    Score_part& meta = document.metapart();
    buildTempochgMap(document, meta);
    ASSERT_EQ(meta.maps().tempochg_map.m_pairs.size(), 1u);
    EXPECT_TRUE(positionsEqual(meta.maps().tempochg_map.m_pairs.front().m_start_pos, Score_pos(4, 0, 1, 0)));
    Score_part& flute = *document.partAt(0);
    buildSlurMaps(document, flute);
    ASSERT_EQ(flute.maps().slurMap(1).m_pairs.size(), 1u);
    const TRegion_pair& slur = flute.maps().slurMap(1).m_pairs.front();
    EXPECT_TRUE(positionsEqual(slur.m_start_pos, Score_pos(1, 0, 1, 0)));
    EXPECT_TRUE(positionsEqual(slur.m_end_pos, Score_pos(1, 6, 8, 0)));
}

INSTANTIATE_TEST_SUITE_P(BothForms, DemoTimes, ::testing::Values("etude-for-two.scrivo", "etude-for-two.xml.scrivo"));

}  // namespace
