// scrivo-glyphset-gen METADATA_JSON FONT_FILE OUT_FOLDER: writes the built-in
// glyph-set files from the music font's metadata.

#include "tools/glyphset-gen/glyphset_build.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s METADATA_JSON FONT_FILE OUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!buildGlyphsetFiles(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
