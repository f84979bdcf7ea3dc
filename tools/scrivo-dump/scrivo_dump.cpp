// scrivo-dump FILE: shows what a score file or packet-list file holds, or
// imports a MusicXML file (".xml", ".musicxml", ".mxl") or a MIDI file
// (".mid", ".midi", ".scrivex", whose notes stay Sequence notes), a Guitar
// Zuv file (".gp3", ".gp4", ".gp5") or a Tapelog session (".tapelog") and shows it.
// scrivo-dump --measures FILE: opens or imports it with the document check and
// shows each measure's number, grid, bound and total.
// scrivo-dump --pages FILE: opens it the same way, pastes up its first layout
// that is not a device layout and shows its pages.
// scrivo-dump --compile FILE: opens it the same way, compiles it for playback
// and shows the note list and the position list. Exits with 1 and the
// reader's error text when the file cannot be read.
#include "text/text_convert.h"
#include "util/message_text.h"
#include "tools/scrivo-dump/score_dump.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const bool measures = argc == 3 && std::strcmp(argv[1], "--measures") == 0;
    const bool pages = argc == 3 && std::strcmp(argv[1], "--pages") == 0;
    const bool compile = argc == 3 && std::strcmp(argv[1], "--compile") == 0;
    if (argc != 2 && !measures && !pages && !compile) {
        std::fprintf(stderr, "usage: scrivo-dump [--measures | --pages | --compile] FILE\n");
        return 2;
    }
    useToolDataFolder();
    const char* const file = argv[argc - 1];
    const ustring path = utf8CStringToWide(file);
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    bool ok = false;
    try {
        ok = measures  ? dumpMeasures(path, out, warnings, error)
             : pages   ? dumpPages(path, out, warnings, error)
             : compile ? dumpCompile(path, out, warnings, error)
                       : dumpFile(path, out, warnings, error);
    } catch (const std::exception& failure) {
        // A fault below the tool ends this dump with its text, not the
        // process with an abort.
        out.clear();
        error = utf8StringToWide(std::string("internal error: ") + failure.what());
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    for (const ustring& warning : warnings)
        std::fprintf(stderr, "scrivo-dump: warning: %s\n", toUtf8(messageText(warning)).c_str());
    if (!ok) {
        if (error.empty())
            error = u"The file could not be read.";
        std::fprintf(stderr, "scrivo-dump: %s: %s\n", file, toUtf8(messageText(error)).c_str());
        return 1;
    }
    return 0;
}
