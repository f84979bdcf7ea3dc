// make-help FOLDER: writes the Help menu's PDF guides into FOLDER
// (resources/Help/). The files are generated, never edited by hand.
#include "text/text_convert.h"
#include "tools/make-help/help_guides.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-help FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writeHelpGuides(argv[1], error)) {
        std::fprintf(stderr, "make-help: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
