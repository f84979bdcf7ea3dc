// make-list-chunks FILE...: writes beside each packet-list file its binary
// copy (the same list as one packet chunk), which the readers of shipped
// lists take instead of parsing the XML while it matches the XML's bytes.
// make-list-chunks --glyphset-styles FILE...: writes beside each glyph set
// the copy of its text styles (graphics/canvas_glyphset_styles.h).
// The build runs it over the data folder's lists; the XML stays the source.
#include "core/core_storage.h"
#include "graphics/glyphsets/canvas_glyphset_styles.h"
#include "text/text_convert.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-list-chunks FILE... | make-list-chunks --glyphset-styles FILE...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--glyphset-styles") == 0) {
        for (int i = 2; i < argc; ++i) {
            ustring error;
            if (!writeGlyphsetStylesCopy(argv[i], error)) {
                std::fprintf(stderr, "make-list-chunks: %s: %s\n", argv[i], toUtf8(error).c_str());
                return 1;
            }
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        Core_storage storage;
        if (!storage.writePacketChunkCopy(utf8CStringToWide(argv[i]))) {
            std::fprintf(stderr, "make-list-chunks: %s: %s\n", argv[i], toUtf8(storage.errorText()).c_str());
            return 1;
        }
    }
    return 0;
}
