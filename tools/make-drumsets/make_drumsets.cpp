// make-drumsets FOLDER: writes the shipped standard drum set of the converted
// kit into FOLDER/Drumsets (resources/ in the source tree).
#include "text/text_convert.h"
#include "tools/make-drumsets/drum_set_file.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-drumsets FOLDER\n");
        return 2;
    }
    ustring error;
    if (!writeStandardDrumSet(utf8CStringToWide(argv[1]), error)) {
        std::fprintf(stderr, "make-drumsets: %s\n", toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
