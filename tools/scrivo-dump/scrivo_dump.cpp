// scrivo-dump [--measures | --pages | --compile] FILE...: shows what each
// score file or packet-list file holds, or imports a MusicXML file (".xml",
// ".musicxml", ".mxl"), a MIDI file (".mid", ".midi", ".scrivex", whose notes
// stay Sequence notes), a Guitar Zuv file (".gp3", ".gp4", ".gp5") or a
// Tapelog session (".tapelog") and shows it.
// --measures: opens or imports it with the document check and shows each
// measure's number, grid, bound and total.
// --pages: opens it the same way, pastes up its first layout that is not a
// device layout and shows its pages.
// --compile: opens it the same way, compiles it for playback and shows the
// note list and the position list.
// With several files each dump follows a "==> FILE <==" line. Exits with 1
// and the reader's error text for each file that cannot be read (the others
// are still shown), 2 for a usage error.
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui-products/app_version_info.h"
#include "util/message_text.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] = "usage: scrivo-dump [--measures | --pages | --compile] FILE...\n";

constexpr char kHelp[] =
    "Shows what a score file holds. Without an option: every packet of a score file or packet-list file\n"
    "(.tpk), section by section; a file the converters import shows the score the import made.\n"
    "\n"
    "Options:\n"
    "  --measures  each measure after the document check: number, grid, bound and total\n"
    "  --pages     the pages and systems of the first layout, with their texts\n"
    "  --compile   the note list and the position list that playback compiles\n"
    "  --help      show this text and end\n"
    "  --version   show the version and the source commit and end\n"
    "\n"
    "Files, by extension:\n"
    "  .scrivo .xml.scrivo   score files (binary or XML form)\n"
    "  .tpk                  packet-list files\n"
    "  .xml .musicxml .mxl   MusicXML, imported\n"
    "  .mid .midi .scrivex   MIDI, imported as sequence parts\n"
    "  .gp3 .gp4 .gp5        Guitar Zuv files, imported\n"
    "  .tapelog              Tapelog sessions, imported\n"
    "The dump goes to stdout as text.\n"
    "\n"
    "Example:\n"
    "  scrivo-dump --pages /usr/share/scrivo/demo/etude-for-two.scrivo\n"
    "\n"
    "Exit status: 0 when every file was shown, 1 when a file could not be read, 2 for a usage error.\n";

enum class Dump_kind { packets, measures, pages, compile };

struct Dump_option {
    const char* name;
    Dump_kind kind;
};
const Dump_option kDumpOptions[] = {
    {"--measures", Dump_kind::measures},
    {"--pages", Dump_kind::pages},
    {"--compile", Dump_kind::compile},
};

bool dumpOne(Dump_kind kind, const char* file)
{
    const ustring path = utf8CStringToWide(file);
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    bool ok = false;
    try {
        switch (kind) {
        case Dump_kind::packets:
            ok = dumpFile(path, out, warnings, error);
            break;
        case Dump_kind::measures:
            ok = dumpMeasures(path, out, warnings, error);
            break;
        case Dump_kind::pages:
            ok = dumpPages(path, out, warnings, error);
            break;
        case Dump_kind::compile:
            ok = dumpCompile(path, out, warnings, error);
            break;
        }
    } catch (const std::exception& failure) {
        // A fault below the tool ends this dump with its text, not the
        // process with an abort.
        out.clear();
        error = utf8StringToWide(std::string("internal error: ") + failure.what());
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    for (const ustring& warning : warnings)
        std::fprintf(stderr, "scrivo-dump: warning: %s\n", toUtf8(messageText(warning)).c_str());
    if (!ok) {
        if (error.empty())
            error = u"The file could not be read.";
        std::fprintf(stderr, "scrivo-dump: %s: %s\n", file, toUtf8(messageText(error)).c_str());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    Dump_kind kind = Dump_kind::packets;
    bool kindGiven = false;
    bool optionsEnded = false;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (optionsEnded || word[0] != '-' || word[1] == 0) {
            files.push_back(word);
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (std::strcmp(word, "--help") == 0) {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::fputs(versionLine("scrivo-dump").c_str(), stdout);
            return 0;
        }
        const Dump_option* option = nullptr;
        for (const Dump_option& candidate : kDumpOptions)
            if (std::strcmp(word, candidate.name) == 0)
                option = &candidate;
        if (option == nullptr || kindGiven) {
            std::fprintf(stderr,
                         option == nullptr ? "scrivo-dump: unknown option %s\n%s"
                                           : "scrivo-dump: %s: one kind of dump at a time\n%s",
                         word, kUsage);
            return 2;
        }
        kind = option->kind;
        kindGiven = true;
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    useToolDataFolder();
    bool failed = false;
    for (const char* file : files) {
        if (files.size() > 1)
            std::printf("%s==> %s <==\n", file == files.front() ? "" : "\n", file);
        failed = !dumpOne(kind, file) || failed;
    }
    return failed ? 1 : 0;
}
