// scrivo-dump FILE: shows what a score file or packet-list file holds. Exits
// with 1 and the reader's error text when the file cannot be read.
#include "tools/scrivo-dump/score_dump.h"
#include "util/text_convert.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrivo-dump FILE\n");
        return 2;
    }
    const ustring path = utf8CStringToWide(argv[1]);
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    const bool ok = dumpFile(path, out, warnings, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    for (const ustring& warning : warnings)
        std::fprintf(stderr, "scrivo-dump: warning: %s\n", toUtf8(warning).c_str());
    if (!ok) {
        std::fprintf(stderr, "scrivo-dump: %s: %s\n", argv[1], toUtf8(error).c_str());
        return 1;
    }
    return 0;
}
