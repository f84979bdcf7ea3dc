// make-list-chunks FILE...: writes beside each packet-list file its binary
// copy (the same list as one packet chunk), which the readers of shipped
// lists take instead of parsing the XML while it matches the XML's bytes.
// make-list-chunks --glyphset-styles FILE...: writes beside each glyph set
// the copy of its text styles (graphics/canvas_glyphset_styles.h).
// make-list-chunks --template-settings FILE: writes beside the new-score
// template the copy of its master settings (convert/conv_base_reader.h).
// The build runs it over the data folder's lists; the XML stays the source.
#include "convert/conv_base_reader.h"
#include "core/core_storage.h"
#include "graphics/glyphsets/canvas_glyphset_styles.h"
#include "text/text_convert.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-list-chunks FILE... | make-list-chunks --glyphset-styles FILE... | "
                             "make-list-chunks --template-settings FILE...\n");
        return 2;
    }
    const bool styles = std::strcmp(argv[1], "--glyphset-styles") == 0;
    if (styles || std::strcmp(argv[1], "--template-settings") == 0) {
        for (int i = 2; i < argc; ++i) {
            ustring error;
            const bool written = styles ? writeGlyphsetStylesCopy(argv[i], error)
                                        : writeTemplateSettingsCopy(utf8CStringToWide(argv[i]), error);
            if (!written) {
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
