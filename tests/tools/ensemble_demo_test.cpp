// The ensemble demo as playback reads it: the repeat goes back from the
// second ending to the section's start once, and the second time through
// the first ending is skipped.
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_play_order.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

namespace {

TEST(EnsembleDemo, RepeatsWithFirstAndSecondEndings)
{
    Score_document document;
    buildEnsembleScore(document);
    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions;
    std::vector<Score_pos> beats;
    compileDocument(compiler, document, {}, events, positions, beats);
    std::vector<Ply_flow_record> records;
    Ply_marker_map markers;
    buildPlayOrder(compiler, document, records, markers);

    const Ply_flow_record* repeat = nullptr;
    const Ply_flow_record* ending = nullptr;
    for (const Ply_flow_record& record : records) {
        if (record.m_repeat)
            repeat = &record;
        if (record.m_ending)
            ending = &record;
    }
    ASSERT_NE(repeat, nullptr);
    ASSERT_NE(ending, nullptr);
    // Measure 7 (the second ending) goes back to measure 3, played twice;
    // the second time measure 6 (the first ending) jumps on to measure 7.
    EXPECT_EQ(repeat->m_from.m_marker, 7u);
    EXPECT_EQ(repeat->m_to.m_marker, 3u);
    EXPECT_EQ(repeat->m_repeats, 2u);
    EXPECT_EQ(ending->m_from.m_marker, 6u);
    EXPECT_EQ(ending->m_to.m_marker, 7u);
}

}  // namespace
