#pragma once
// The generated 16-part x 200-measure score the window benchmarks open,
// written once per run into a folder of its own.

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include "bench/bench_file.h"
#include "bench/bench_layout_score.h"
#include "bench/bench_scale.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

inline constexpr int kWindowBenchWidth = 1024;
inline constexpr int kWindowBenchHeight = 768;

struct Window_bench_score {
    Bench_folder temp{"window-bench"};
    ustring path;

    explicit Window_bench_score(std::uint32_t parts = benchSize(16u, 2u), std::uint32_t measures = benchSize(200u, 8u))
    {
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        const std::filesystem::path file = temp.path() / "generated.scrivo";
        writeLayoutBenchScore(file, parts, measures);
        path = utf8StringToWide(file.string());
    }
};

inline const Window_bench_score& windowBenchScore()
{
    static Window_bench_score s;
    return s;
}

// The 16 x 200 score in a smoke run too: for inputs at window pixels of its
// layout.
inline const Window_bench_score& fullSizeWindowBenchScore()
{
    static Window_bench_score s(16u, 200u);
    return s;
}
