// Feeds arbitrary bytes, as a score file, to the model's open path, pastes
// up its first view that has pages and draws every page on the text-dump
// surface: a file that opens must lay out and draw without a fault.
#include "app/app_startup.h"
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "ui/screen/ui_screen.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The input file of this process under the temporary folder.
struct Fuzz_input {
    Fuzz_input()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "score-layout-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
    }
    ~Fuzz_input() { unlink(path.c_str()); }
    std::string path;
};

const Fuzz_input& input()
{
    static const Fuzz_input instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    std::FILE* file = std::fopen(input().path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    Score_model model;
    Core_storage context;
    if (!openScoreModel(context, utf8StringToWide(input().path), model, nullptr))
        return 0;
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    if (view < 0)
        return 0;
    ustring error;
    pasteupViewOnDumpSurface(model, static_cast<std::uint32_t>(view), error,
                             [&model](Canvas_output& surface, Score_layout& layout) {
                                 drawAreaPrint(&model, layout, surface, TRect{-1.0e6f, -1.0e6f, 2.0e6f, 2.0e6f});
                             });
    return 0;
}
