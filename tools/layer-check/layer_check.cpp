// scrivo-layer-check [--folders] MANIFEST SOURCE_ROOT: lists every #include of
// a library file that breaks the layer table and every cycle of folders; exits
// with 1 when there is one. --folders first prints the folders, lowest first,
// each with the rows of its targets.
#include "tools/layer-check/layer_rules.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    bool print_folders = false;
    bool unknown_option = false;
    std::vector<const char*> paths;
    for (int arg = 1; arg < argc; ++arg) {
        const std::string_view word = argv[arg];
        if (word == "--folders")
            print_folders = true;
        else if (word.starts_with('-'))
            unknown_option = true;
        else
            paths.push_back(argv[arg]);
    }
    if (unknown_option || paths.size() != 2) {
        std::fprintf(stderr, "usage: scrivo-layer-check [--folders] MANIFEST SOURCE_ROOT\n");
        return 2;
    }
    Layer_manifest manifest;
    std::string error;
    if (!readLayerManifest(paths[0], manifest, error)) {
        std::fprintf(stderr, "scrivo-layer-check: %s\n", error.c_str());
        return 2;
    }
    const Layer_report report = checkLayers(manifest, paths[1]);
    if (print_folders) {
        std::size_t width = 0;
        for (const Layer_folder& folder : report.folders)
            width = std::max(width, folder.folder.size());
        for (const Layer_folder& folder : report.folders) {
            std::printf("%-*s ", int(width), folder.folder.c_str());
            for (int row : folder.rows)
                std::printf(" %s", manifest.rows[row].c_str());
            std::printf("\n");
        }
    }
    for (const std::string& problem : report.problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::printf("%zu libraries in %zu folders on %zu rows checked, %zu problems\n", manifest.target_rows.size(),
                report.folders.size(), manifest.rows.size(), report.problems.size());
    return report.problems.empty() ? 0 : 1;
}
