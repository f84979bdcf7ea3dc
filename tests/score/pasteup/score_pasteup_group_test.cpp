/*
 * Checks how groups of score frames are measured, collected into a line and moved into a system.
 * Small helpers build frames and a three-frame group whose connector stores a frame index. The
 * tests then follow that group through append and moveIntoSystem, where stored indices must shift
 * by the number of frames already placed. A shared deletion counter shows who owns the connectors
 * at each step, and a text dump compares the resulting frames in one go.
 */
#include "score/pasteup/score_pasteup_group.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A connector that keeps a frame index, as barlines and multi-bar rests do.
class Framed_connector : public Score_connector {
public:
    // The counter is borrowed, so it must outlive the connector. Null means that deletions are not
    // counted.
    Framed_connector(std::uint32_t frame_idx, int* deleted) : m_frame_idx(frame_idx), m_deleted(deleted) {}
    ~Framed_connector() override
    {
        if (m_deleted != nullptr)
            ++*m_deleted;
    }
    std::uint32_t m_frame_idx;
    int* m_deleted;
};

// Kinds other than "measure", "rest" and "header", such as "barline" and "cut", set no flag and
// give a plain frame. A "rest" counts as a measure as well.
Score_frame frame(const char* kind, std::int32_t marker, float natural_width, float looseness = 0.0f)
{
    Score_frame result;
    const std::string k = kind;
    result.m_is_measure = k == "measure" || k == "rest";
    result.m_is_mbar_rest = k == "rest";
    result.m_is_system_header = k == "header";
    result.m_marker = marker;
    result.m_natural_width = natural_width;
    result.m_width = natural_width;
    result.m_looseness = looseness;
    return result;
}

// A barline frame (index 0 of the group, with its barline connector) in
// front of a measure frame and a third frame.
Score_pasteup_group barlineGroup(std::int32_t marker, int* deleted)
{
    Score_pasteup_group group;
    group.m_frames.push_back(frame("barline", 0, 2.0f));
    group.m_frames.push_back(frame("measure", marker, 30.0f));
    group.m_frames.push_back(frame("cut", 0, 10.0f));
    auto barline = std::make_unique<Framed_connector>(0, deleted);
    // The address is taken before the move, because barline is null afterwards. It stays valid
    // while ownership changes hands, since the connector itself remains at the same place on the
    // heap.
    std::uint32_t* index = &barline->m_frame_idx;
    group.addConnector(std::move(barline), index);
    Score_rhythm_measure entry;
    entry.m_marker = static_cast<std::uint32_t>(marker);
    // The same entry goes into both lists, so a test can check that each list is carried over.
    group.m_measure_entries.push_back(entry);
    group.m_second_entries.push_back(entry);
    return group;
}

// One line per frame: index, marker, base width, x.
std::string frameDump(const Score_system& system)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < system.m_frames.size(); ++i) {
        const Score_frame& f = system.m_frames[i];
        out << i << (f.m_is_measure ? " measure" : " other") << " marker " << f.m_marker << " width " << f.baseWidth()
            << " x " << f.m_x << "\n";
    }
    return out.str();
}

TEST(PasteupGroup, BarlineAndMeasureOfTwoAndThirtyWithLoosenessHalfCanStretchThirtyTwo)
{
    Score_pasteup_group group;
    group.m_frames.push_back(frame("barline", 0, 2.0f));
    group.m_frames.push_back(frame("measure", 4, 30.0f));
    EXPECT_FLOAT_EQ(group.width(), 32.0f);
    EXPECT_FLOAT_EQ(group.stretchCapacity(), 0.0f);
    group.setLooseness(0.5f);
    // With looseness l and base width w the expected capacity is w * l / (1 - l), here 32 * 0.5 /
    // 0.5 = 32.
    EXPECT_FLOAT_EQ(group.stretchCapacity(), 32.0f);
    EXPECT_EQ(group.measureFrameCount(), 1u);
}

TEST(PasteupGroup, UserWidthCountsInsteadOfTheNaturalWidth)
{
    Score_pasteup_line line;
    Score_pasteup_group group;
    group.m_frames.push_back(frame("measure", 1, 30.0f));
    group.m_frames.back().m_fixed_width = 45.0f;
    line.append(std::move(group));
    // Appending takes the frames out of the source group and leaves it empty.
    EXPECT_TRUE(group.empty());
    EXPECT_FLOAT_EQ(line.width(), 45.0f);
    EXPECT_TRUE(line.lastFrameHasUserWidth());
    Score_pasteup_group natural;
    natural.m_frames.push_back(frame("measure", 2, 30.0f));
    line.append(std::move(natural));
    // Only the last frame decides: the first group's fixed width is still in the line, but the
    // natural one now follows it. A line without frames answers false.
    EXPECT_FALSE(line.lastFrameHasUserWidth());
    EXPECT_FALSE(Score_pasteup_line().lastFrameHasUserWidth());
}

TEST(PasteupGroup, MarkersOfHeaderMeasureAndMultiBarRestFrames)
{
    const struct {
        const char* what;
        std::vector<Score_frame> frames;
        std::int32_t first;
        std::int32_t last;
    } cases[] = {
        {"a multi-bar rest over 5 to 12",
         {frame("barline", 0, 2.0f),
          [] {
              Score_frame rest = frame("rest", 5, 80.0f);
              rest.m_mbar_rest_marker_start = 5;
              rest.m_mbar_rest_marker_end = 12;
              return rest;
          }()},
         5,
         12},
        {"a header in front of measure 3", {frame("header", 0, 20.0f), frame("measure", 3, 30.0f)}, 3, 3},
        {"linked measures 7 and 8", {frame("measure", 8, 30.0f), frame("measure", 7, 30.0f)}, 7, 8},
        {"no measure", {frame("header", 0, 20.0f)}, 0, 0},
    };
    // The linked case lists 8 before 7, so the results must be the lowest and highest markers, not
    // those of the first and last frame. A multi-bar rest contributes its whole range, and 0
    // stands for no measure.
    for (const auto& c : cases) {
        Score_pasteup_group group;
        group.m_frames = c.frames;
        EXPECT_EQ(group.firstMarker(), c.first) << c.what;
        EXPECT_EQ(group.lastMarker(), c.last) << c.what;
    }
}

TEST(PasteupLine, SecondGroupsBarlineLandsAtFrameIndexThree)
{
    // Declared before the line and the system, so it is still alive when their destructors delete
    // connectors.
    int deleted = 0;
    Score_pasteup_line line;
    Score_pasteup_group first = barlineGroup(1, &deleted);
    Score_pasteup_group second = barlineGroup(2, &deleted);
    line.append(std::move(first));
    line.append(std::move(second));
    EXPECT_EQ(line.measureFrameCount(), 2u);
    // Two groups of 2 + 30 + 10 = 42 each.
    EXPECT_FLOAT_EQ(line.width(), 84.0f);

    Score_system system;
    std::vector<Score_rhythm_measure> entries;
    std::vector<Score_rhythm_measure> second_entries;
    line.moveIntoSystem(system, entries, second_entries);

    ASSERT_EQ(system.m_connectors.size(), 2u);
    EXPECT_EQ(static_cast<Framed_connector&>(*system.m_connectors[0]).m_frame_idx, 0u);
    // The second barline was index 0 in its own group and moves up by the three frames of the
    // first group.
    EXPECT_EQ(static_cast<Framed_connector&>(*system.m_connectors[1]).m_frame_idx, 3u);
    // Every x is still 0, as the move joins the frames without positioning them.
    EXPECT_EQ(frameDump(system), "0 other marker 0 width 2 x 0\n"
                                 "1 measure marker 1 width 30 x 0\n"
                                 "2 other marker 0 width 10 x 0\n"
                                 "3 other marker 0 width 2 x 0\n"
                                 "4 measure marker 2 width 30 x 0\n"
                                 "5 other marker 0 width 10 x 0\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].m_marker, 2u);
    EXPECT_EQ(second_entries.size(), 2u);
    // The system owns the connectors; the line still knows its last measure.
    EXPECT_EQ(line.lastMarker(), 2);
    // Replacing the line destroys its old contents, yet the count stays 0 because the connectors
    // have already passed to the system. Clearing the system then deletes both.
    line = Score_pasteup_line();
    EXPECT_EQ(deleted, 0);
    system.clear();
    EXPECT_EQ(deleted, 2);
}

TEST(PasteupLine, MoveIntoASystemWithFramesCountsFromItsEnd)
{
    Score_system system;
    system.m_frames.push_back(frame("header", 0, 20.0f));
    Score_pasteup_group group = barlineGroup(6, nullptr);
    auto plain = std::make_unique<Score_connector>();
    // A connector without a frame index passes null, so there is nothing to shift for it.
    group.addConnector(std::move(plain), nullptr);
    std::vector<Score_rhythm_measure> entries;
    std::vector<Score_rhythm_measure> second_entries;
    group.moveIntoSystem(system, entries, second_entries);
    ASSERT_EQ(system.m_connectors.size(), 2u);
    // One header is already in the system, so index 0 becomes 1. The cast holds for slot 0 only,
    // as slot 1 is the plain connector.
    EXPECT_EQ(static_cast<Framed_connector&>(*system.m_connectors[0]).m_frame_idx, 1u);
    EXPECT_EQ(system.m_frames.size(), 4u);
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(group.m_connectors.empty());
}

TEST(PasteupLine, LoosenessReachesEveryFrameAndADroppedGroupDeletesItsConnectors)
{
    int deleted = 0;
    Score_pasteup_line line;
    Score_pasteup_group kept = barlineGroup(1, &deleted);
    line.append(std::move(kept));
    line.setLooseness(0.1f);
    for (const Score_frame& f : line.m_groups[0].m_frames)
        EXPECT_FLOAT_EQ(f.m_looseness, 0.1f);
    // Each frame may grow by a ninth of its base width.
    EXPECT_NEAR(line.stretchCapacity(), 42.0f / 9.0f, 1e-5f);

    Score_pasteup_group dropped = barlineGroup(2, &deleted);
    dropped.clear();
    // Just the dropped group's connector is gone; the kept one still belongs to the line.
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(dropped.m_measure_entries.empty());
}

}  // namespace
