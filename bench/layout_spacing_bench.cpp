// Frame spacing and staff stacking of one generated system: 16 parts of one
// staff, 8 measures of eighth notes with a grace note in every other
// measure. The baseline walks the same spacing entries and boxes once and
// does nothing else with them.
#include "score/document/score_document.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// These sizes fix the work per pass: 16 x 8 = 128 boxes and 1,024 eighth-note entries, plus 64
// grace entries (one for each of the 16 parts in the four odd-numbered loop measures), 1,088 in
// all.
constexpr int kParts = 16;
constexpr int kMeasures = 8;
constexpr int kNotesPerMeasure = 8;

struct Generated {
    Score_document document;
    Score_layout layout;
    Score_system system;
    // The placed items of each frame, as the paste-up would collect them.
    std::vector<std::vector<TPosition_info>> items;

    Generated()
    {
        layout.m_space_height = 5.0f;
        layout.m_page_mode = kPageModeDown;
        layout.m_staff_bounds_pad = 1.0f;
        layout.m_glyphset.m_spacing_table = {10.0f, 8.0f, 6.0f, 4.0f, 3.0f, 2.0f};
        layout.m_glyphset.m_meas_end_space = 1.0f;
        // The loop index p ties the data together: the staff appended here, box p of each frame
        // and the entries with m_staff_idx p all belong to one part. Part ids start at 1, indices
        // at 0.
        for (int p = 0; p < kParts; ++p) {
            Score_sys_staff staff;
            staff.m_part_id = p + 1;
            staff.m_staff_num = 1;
            staff.m_data_staff_num = 1;
            staff.setLineCount(5);
            staff.m_spc = 5.0f;
            system.appendStaff(staff);
        }
        for (int m = 0; m < kMeasures; ++m) {
            Score_frame frame;
            frame.m_marker = m + 1;
            frame.m_is_measure = true;
            // Matches the m_divis of the entries below, whose m_count runs from 0 to 7 in units of
            // 1/8 measure.
            frame.m_rhythmic_lcm = kNotesPerMeasure;
            frame.m_rhythmic_bound = kNotesPerMeasure;
            // The boxes must exist before the part loop indexes them, one for each staff of the
            // system.
            frame.resizeBoxes(kParts);
            std::vector<TPosition_info> placed;
            for (int p = 0; p < kParts; ++p) {
                Score_box& box = frame.m_boxes[static_cast<std::size_t>(p)];
                box.m_rhythmic_empty = false;
                // Extents vary by part and measure, so neighbouring staves differ in height: above
                // spans 10 to 22, below -10 to -20. For p = 1, m = 1 they are 10 + 10 % 13 = 20
                // and -10 - 6 % 11 = -16.
                box.m_above = 10.0f + static_cast<float>((p * 7 + m * 3) % 13);
                box.m_below = -10.0f - static_cast<float>((p * 5 + m) % 11);
                box.m_right = 60.0f;
                for (int n = 0; n < kNotesPerMeasure; ++n) {
                    TPosition_info entry;
                    entry.m_count = n;
                    entry.m_divis = kNotesPerMeasure;
                    entry.m_len_count = 1;
                    entry.m_len_divis = kNotesPerMeasure;
                    entry.m_staff_idx = p;
                    entry.m_voice = 1;
                    // Left space cycles through 1 to 3 and right space stays within 4 to 7. For n
                    // = 3, p = 1 they are 1 + 4 % 3 = 2 and 4 + 3 % 4 = 7.
                    entry.m_left_space = 1.0f + static_cast<float>((n + p) % 3);
                    entry.m_right_space = 4.0f + static_cast<float>((n * p) % 4);
                    entry.m_kind = kPositionKindRhythmic;
                    // Numbers the notes from 1 to 1,024 without repeats: m = 1, p = 2, n = 3 gives
                    // (16 + 2) * 8 + 3 + 1 = 148.
                    entry.objnum = (m * kParts + p) * kNotesPerMeasure + n + 1;
                    placed.push_back(entry);
                }
                if (m % 2 == 1) {
                    // A copy of this part's last eighth, so whatever is not set below, such as
                    // voice, staff and left space, stays as in that note. It shares count 4 with
                    // the fifth note and differs from it by suborder -1. Being appended after
                    // count 7, it leaves the list out of count order.
                    TPosition_info grace = placed.back();
                    grace.m_count = 4;
                    grace.m_suborder = -1;
                    grace.m_right_space = 3.0f;
                    placed.push_back(grace);
                }
            }
            // Frame and item list are appended together, which is what lets spaceSystem use one
            // index for both.
            system.m_frames.push_back(frame);
            items.push_back(placed);
        }
    }
};

Generated& generated()
{
    // Built on the first call, which each benchmark makes before its timed loop. All benchmarks
    // then work on this one object, so frame widths and staff positions carry over from one to the
    // next.
    static Generated g;
    return g;
}

void spaceSystem(Generated& g)
{
    for (std::size_t f = 0; f < g.system.m_frames.size(); ++f) {
        Score_frame& frame = g.system.m_frames[f];
        // A fresh copy per pass keeps changes made to the list by the calls below out of g.items,
        // so that every pass and the plain walk start from the same entries. The copy is part of
        // the measured time.
        std::vector<TPosition_info> positions = g.items[f];
        frame.collectPositions(g.document, g.layout, g.system, positions);
        frame.computeSpacing(g.layout, positions);
        // Each frame gets its own natural width, with no stretching to fill a line. The frames are
        // laid out only after this loop, once all widths are set.
        frame.setWidth(frame.m_natural_width);
    }
    g.system.layoutFrames(0.0f);
}

void BM_SpacingAndStacking(benchmark::State& state)
{
    Generated& g = generated();
    for (auto _ : state) {
        spaceSystem(g);
        g.system.stackStaves(g.layout);
        benchmark::DoNotOptimize(g.system.m_bounds.bottom);
    }
    // Counts boxes, 128 per pass, not spacing entries. The other benchmarks here use the same
    // count, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kParts * kMeasures);
}
BENCHMARK(BM_SpacingAndStacking);

void BM_Spacing(benchmark::State& state)
{
    Generated& g = generated();
    for (auto _ : state) {
        spaceSystem(g);
        benchmark::DoNotOptimize(g.system.m_bounds.right);
    }
    state.SetItemsProcessed(state.iterations() * kParts * kMeasures);
}
BENCHMARK(BM_Spacing);

void BM_StackStaves(benchmark::State& state)
{
    Generated& g = generated();
    // Spacing runs once, untimed, so that the loop stacks staves of a system already spaced and
    // measures stacking alone.
    spaceSystem(g);
    for (auto _ : state) {
        g.system.stackStaves(g.layout);
        benchmark::DoNotOptimize(g.system.m_bounds.bottom);
    }
    state.SetItemsProcessed(state.iterations() * kParts * kMeasures);
}
BENCHMARK(BM_StackStaves);

// Baseline: every spacing entry and every box touched once.
void BM_PlainWalk(benchmark::State& state)
{
    Generated& g = generated();
    for (auto _ : state) {
        // Summing the fields gives the reads a result that must be kept, and starting from zero
        // makes each pass the same work.
        float sum = 0.0f;
        for (const std::vector<TPosition_info>& placed : g.items) {
            for (const TPosition_info& entry : placed)
                sum += entry.m_left_space + entry.m_right_space + static_cast<float>(entry.m_count);
        }
        for (const Score_frame& frame : g.system.m_frames) {
            for (const Score_box& box : frame.m_boxes)
                sum += box.m_above - box.m_below + box.m_right;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kParts * kMeasures);
}
BENCHMARK(BM_PlainWalk);

}  // namespace
