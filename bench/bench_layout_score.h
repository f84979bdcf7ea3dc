#pragma once
// The generated layout score (tools/make-demo) written as a binary score
// file; a benchmark that cannot write it aborts, naming the file.

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

inline void writeLayoutBenchScore(const std::filesystem::path& file, std::uint32_t parts, std::uint32_t measures)
{
    Score_document document;
    buildLayoutBenchScore(document, parts, measures);
    Core_storage context;
    if (!writeScoreFileDirect(context, utf8StringToWide(file.string()), kStorageFormatBinary, document)) {
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), toUtf8(context.errorText()).c_str());
        std::abort();
    }
}
