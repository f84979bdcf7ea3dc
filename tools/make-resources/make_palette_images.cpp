// make-palette-images FOLDER: writes the palette's images and the view's
// shadows under FOLDER (the build runs it on the resources folder).
#include "text/text_convert.h"
#include "tools/make-resources/palette_images.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-palette-images FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writePaletteImages(argv[1], error)) {
        std::fprintf(stderr, "make-palette-images: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
