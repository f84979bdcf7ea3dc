// make-instrument-palette-images FOLDER: writes the on-screen instruments'
// images under FOLDER (the build runs it on the resources folder).
#include "text/text_convert.h"
#include "tools/make-resources/instrument_palette_images.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-instrument-palette-images FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writeInstrumentPaletteImages(argv[1], error)) {
        std::fprintf(stderr, "make-instrument-palette-images: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
