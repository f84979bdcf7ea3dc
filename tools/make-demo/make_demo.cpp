// make-demo FOLDER: writes the demo score files into FOLDER (resources/demo/
// in the source tree). The files are generated, never edited by hand.
#include "tools/make-demo/demo_score.h"
#include "text/text_convert.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writeDemoFiles(utf8CStringToWide(argv[1]), error)) {
        std::fprintf(stderr, "make-demo: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
