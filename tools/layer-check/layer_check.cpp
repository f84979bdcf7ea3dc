// scrivo-layer-check MANIFEST SOURCE_ROOT: lists every #include of a library
// file that breaks the layer table; exits with 1 when there is one.
#include "tools/layer-check/layer_rules.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scrivo-layer-check MANIFEST SOURCE_ROOT\n");
        return 2;
    }
    Layer_manifest manifest;
    std::string error;
    if (!readLayerManifest(argv[1], manifest, error)) {
        std::fprintf(stderr, "scrivo-layer-check: %s\n", error.c_str());
        return 2;
    }
    const std::vector<std::string> problems = checkLayerIncludes(manifest, argv[2]);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::printf("%zu libraries on %zu rows checked, %zu problems\n", manifest.target_rows.size(), manifest.rows.size(),
                problems.size());
    return problems.empty() ? 0 : 1;
}
