// scrivo-convert IN OUT: reads IN with the reader its extension names and
// writes OUT with the writer its extension names. Exits with 0 only when OUT
// was written whole; otherwise with 1 and "scrivo-convert: FILE: " and the
// message, FILE being the file the message is about.
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scrivo-convert IN OUT\n");
        return 2;
    }
    useToolDataFolder();
    Convert_outcome outcome;
    const bool ok = convertFile(utf8CStringToWide(argv[1]), utf8CStringToWide(argv[2]), outcome);
    for (const ustring& warning : outcome.m_warnings)
        std::fprintf(stderr, "scrivo-convert: warning: %s\n", toUtf8(warning).c_str());
    if (!ok) {
        std::fprintf(stderr, "scrivo-convert: %s: %s\n", toUtf8(outcome.m_file).c_str(),
                     toUtf8(outcome.m_message).c_str());
        return 1;
    }
    return 0;
}
