// make-list-chunks FILE...: writes beside each packet-list file its binary
// copy (the same list as one packet chunk), which the readers of shipped
// lists take instead of parsing the XML while it matches the XML's bytes.
// The build runs it over the data folder's lists; the XML stays the source.
#include "core/core_storage.h"
#include "text/text_convert.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-list-chunks FILE...\n");
        return 2;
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
