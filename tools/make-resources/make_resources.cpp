// make-resources FOLDER: writes the shipped expression list, instrument lists, chord
// libraries, key maps, themes, tooltip list and control images into FOLDER (resources/ in the source
// tree). The files are generated, never edited by hand.
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-resources FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writeShippedResources(utf8CStringToWide(argv[1]), error)) {
        std::fprintf(stderr, "make-resources: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
