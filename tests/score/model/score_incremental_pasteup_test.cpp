// Property: after random deltas applied through the model, the paste-up of
// the dirty views gives the pages and systems that a paste-up from scratch
// of the same document gives.
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/score/score_test_packets.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

using namespace delta_test;

namespace {

constexpr std::uint32_t kLcm = 4;
constexpr int kSeeds = 400;
constexpr int kDeltasPerSeed = 4;

struct Dump_canvas {
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    Canvas_output_tsk canvas{&resources, sink};
    Dump_canvas() { canvas.setScreenMode(false); }
    ~Dump_canvas() { std::fclose(sink); }
    Dump_canvas(const Dump_canvas&) = delete;
    Dump_canvas& operator=(const Dump_canvas&) = delete;
};

// Six measures of 4/4 in two parts, a quarter note in each, a full score of
// at most two measures to a system; settled as after opening.
void buildModel(Score_model& model)
{
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    Core_packet control(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(control, 2, true, false);
    control.setUInt32(PROP_MAX_SYSTEM_MEASURES, 2);
    model.headerPackets().pushBack(control);
    Core_packet_list& meta = model.metapart().packetList();
    for (std::uint32_t m = 1; m <= 6; ++m) {
        meta.pushBack(score_test::markerPoint(m, kLcm, kLcm));
        if (m == 1) {
            Core_packet meter(PACKET_TIME_SIGNATURE);
            meter.setUInt32Vector(PROP_METER_COUNTS, {4});
            meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
            meta.pushBack(meter);
        }
    }
    score_test::addEnd(meta);
    std::uint32_t objnum = 100;
    for (std::uint32_t id = 1; id <= 2; ++id) {
        Score_part* part = model.addPart(id);
        for (std::uint32_t m = 1; m <= 6; ++m) {
            part->packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
            Core_packet note = score_test::withObjnum(score_test::notes(0, 1, kLcm, 1, {60}), objnum++);
            note.setUInt32(PROP_DURATION_COUNT, 1);
            note.setUInt32(PROP_DURATION_DIVIS, kLcm);
            part->packetList().pushBack(note);
        }
        score_test::addEnd(part->packetList());
    }
    settleDocument(model);
    model.rebuildLayouts();
}

// Every view's pages, and every system's measures and frames.
std::string viewsDump(const Score_model& model)
{
    std::string out;
    for (std::uint32_t v = 0; v < model.viewCount(); ++v) {
        const Score_layout& view = *model.layoutAt(v);
        out += dumpLayoutPages(view);
        for (const Score_system& system : view.m_systems)
            out += "system " + std::to_string(system.m_first_marker) + "-" + std::to_string(system.m_last_marker) +
                   "\n" + dumpPasteupFrames(system.m_frames);
    }
    return out;
}

// The same document with views made and laid out from scratch.
std::string freshDump(const Score_model& model, Canvas_output& canvas)
{
    Score_model fresh(model);
    fresh.rebuildLayouts();
    for (std::uint32_t v = 0; v < fresh.viewCount(); ++v)
        pasteupModelView(fresh, v, canvas);
    return viewsDump(fresh);
}

TEST(IncrementalPasteup, AfterRandomDeltasTheDirtyViewsLaidOutEqualAFreshLayout)
{
    Source_data_folder data_folder;
    Dump_canvas dump;
    Score_model start;
    buildModel(start);
    pasteupDirtyViews(start, dump.canvas);
    int applied = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        Score_model model(start);
        model.rebuildLayouts();
        pasteupDirtyViews(model, dump.canvas);
        for (int d = 0; d < kDeltasPerSeed; ++d) {
            Core_packet_list inverse;
            try {
                // Odd seeds insert also the packets whose values the refresh writes.
                const Core_packet_list delta = randomDelta(model, rng, seed % 2 != 0 ? writerPacket : nullptr);
                model.applyDelta(delta, inverse, true);
                ++applied;
            } catch (const std::exception&) {
                // A delta the packets refuse is rolled back whole.
            }
            pasteupDirtyViews(model, dump.canvas);
        }
        const std::string incremental = viewsDump(model);
        const std::string fresh = freshDump(model, dump.canvas);
        ASSERT_EQ(incremental, fresh) << "seed " << seed;
    }
    EXPECT_GT(applied, kSeeds * kDeltasPerSeed / 2);
}

}  // namespace
