// An export works on a copy of the model made on the document's thread: its
// paste-up on another thread reads only the copy, so deltas that the
// original takes meanwhile change nothing of what the export lays out.
#include "score/model/score_model.h"

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/score_obj/source_data_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

// A text-dump surface of its own, one per thread.
struct Export_dump_canvas {
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    Canvas_output_tsk canvas{&resources, sink};
    Export_dump_canvas() { canvas.setScreenMode(false); }
    ~Export_dump_canvas() { std::fclose(sink); }
    Export_dump_canvas(const Export_dump_canvas&) = delete;
    Export_dump_canvas& operator=(const Export_dump_canvas&) = delete;
};

std::string layoutDump(const Score_model& model)
{
    std::string out;
    const Score_layout& view = *model.layoutAt(0);
    for (const Score_system& system : view.m_systems)
        out += "system " + std::to_string(system.m_first_marker) + "-" + std::to_string(system.m_last_marker) + "\n" +
               dumpPasteupFrames(system.m_frames);
    return out;
}

TEST(ModelExport, ACopyPastesUpOnAnotherThreadWhileTheOriginalTakesDeltas)
{
    Source_data_folder data_folder;
    Export_dump_canvas main_canvas;
    Score_model model;
    Core_storage context;
    const ustring demo =
        utf8StringToWide((std::filesystem::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo").string());
    ASSERT_TRUE(openScoreModel(context, demo, model, &main_canvas.canvas));

    // Both copies on the document's thread, before any delta.
    Score_model exported(model);
    Score_model reference(model);
    std::string exported_dump;
    std::thread export_thread([&exported, &exported_dump] {
        Export_dump_canvas canvas;
        for (int run = 0; run < 20; ++run) {
            exported.layoutAt(0)->m_systems.clear();
            pasteupModelView(exported, 0, canvas.canvas);
        }
        exported_dump = layoutDump(exported);
    });
    std::mt19937 rng(33);
    int applied = 0;
    for (int i = 0; i < 300; ++i) {
        Core_packet_list inverse;
        try {
            model.applyDelta(delta_test::randomDelta(model, rng), inverse, true);
            ++applied;
        } catch (const std::exception&) {
            // A random delta the packets refuse changes nothing.
        }
    }
    export_thread.join();
    EXPECT_GT(applied, 100);

    ASSERT_TRUE(pasteupModelView(reference, 0, main_canvas.canvas));
    EXPECT_FALSE(exported_dump.empty());
    EXPECT_EQ(exported_dump, layoutDump(reference)) << "the export saw none of the deltas";
    EXPECT_TRUE(delta_test::documentsEqual(exported, reference));
    EXPECT_FALSE(delta_test::documentsEqual(model, reference)) << "the original did take them";
}

}  // namespace
