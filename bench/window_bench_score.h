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
#include "bench/bench_scale.h"

#include <cstdio>
#include <cstdlib>

inline constexpr int kWindowBenchWidth = 1024;
inline constexpr int kWindowBenchHeight = 768;

struct Window_bench_score {
    Bench_folder temp{"window-bench"};
    ustring path;

    Window_bench_score()
    {
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        Score_document document;
        buildLayoutBenchScore(document, benchSize(16u, 2u), benchSize(200u, 8u));
        path = utf8StringToWide((temp.path() / "generated.scrivo").string());
        Core_storage context;
        if (!writeScoreFileDirect(context, path, kStorageFormatBinary, document)) {
            std::fprintf(stderr, "cannot write the score: %s\n", toUtf8(context.errorText()).c_str());
            std::abort();
        }
    }
};

inline const Window_bench_score& windowBenchScore()
{
    static Window_bench_score s;
    return s;
}
