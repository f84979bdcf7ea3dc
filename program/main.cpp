// scrivo [FILE...]: the program. --help and --version answer on stdout
// without a display; any other word that begins with "-" (but "-" itself and
// the shell's own options) is refused with the usage and exit status 2. The
// test suite's stand-ins (--handwriting-script, --sounds-feed,
// --sounds-authority) exist only in a build with test hooks.
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/app_control/app_main.h"
#include "util/regular_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr char kUsage[] = "usage: scrivo [FILE...]\n"
                          "       scrivo --screenshot PNG [FILE...]\n"
                          "       scrivo --midi-pipe PATH [FILE...]\n"
#ifdef SCRIVO_TEST_HOOKS
                          "       scrivo --handwriting-script FILE [FILE...]\n"
#endif
                          "       scrivo /install\n";

constexpr char kHelp[] =
    "Opens a score window on each FILE (an empty window without one). When Scrivo runs already, the files\n"
    "open in the running program.\n"
    "\n"
    "Options:\n"
    "  --screenshot PNG  write the first window's first paint to PNG and end (the first option only)\n"
    "  --midi-pipe PATH  read the MIDI input as raw bytes from the named pipe PATH, not from the sequencer\n"
    "                    (first, or second after --screenshot PNG)\n"
#ifdef SCRIVO_TEST_HOOKS
    "  --handwriting-script FILE\n"
    "                    a developer's stand-in for the handwriting engine: recognitions answer from FILE\n"
    "                    (one command a line: result, noresult, part, element TYPE [N=V]..., live N)\n"
    "  --sounds-feed URL --sounds-authority FILE\n"
    "                    a developer's sounds feed for Help > Check For Updated Sounds...: the https\n"
    "                    address URL, its server's certificate checked against the authorities in FILE\n"
#endif
    "  /install          make Scrivo the handler of its file types for this user, print what changed, end\n"
    "  --help            show this text and end\n"
    "  --version         show the version and the source commit and end\n"
    "\n"
    "Files it opens, by extension:\n"
    "  .scrivo            score files (binary or XML form)\n"
    "  .xml .musicxml .mxl  MusicXML, imported\n"
    "  .mid .midi .scrivex  MIDI, imported as sequence parts\n"
    "  .gp3 .gp4 .gp5     Guitar Zuv files, imported\n"
    "  .tapelog           Tapelog sessions, imported\n"
    "\n"
    "Example:\n"
    "  scrivo /usr/share/scrivo/demo/etude-for-two.scrivo\n"
    "\n"
    "Exit status: 0 when the run ended normally, 1 when a file could not be read or written (--screenshot),\n"
    "a FILE is a named pipe or a device, or the display could not be opened, 2 for an unknown option.\n";

// The leading options, each once with the argument after it, whose paths may
// begin with anything.
constexpr std::string_view kLeadingOptions[] = {
    "--screenshot",         "--midi-pipe",
#ifdef SCRIVO_TEST_HOOKS
    "--handwriting-script", "--sounds-feed", "--sounds-authority",
#endif
};
constexpr std::size_t kLeadingOptionCount = std::size(kLeadingOptions);

// The option's place in kLeadingOptions; kLeadingOptionCount when it is none.
std::size_t leadingOption(std::string_view word)
{
    return static_cast<std::size_t>(std::find(std::begin(kLeadingOptions), std::end(kLeadingOptions), word) -
                                    std::begin(kLeadingOptions));
}

bool isUnknownOption(std::string_view word)
{
    return word.size() > 1 && word[0] == '-' && leadingOption(word) == kLeadingOptionCount;
}

}  // namespace

int main(int argc, char** argv)
{
    std::array<bool, kLeadingOptionCount> seen{};
    int first = 1;
    while (first < argc) {
        const std::size_t option = leadingOption(argv[first]);
        if (option == kLeadingOptionCount || seen[option])
            break;
        seen[option] = true;
        first += 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (word == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (word == "--version") {
            std::fputs(versionLine("scrivo").c_str(), stdout);
            return 0;
        }
        if (isUnknownOption(word)) {
            std::fprintf(stderr, "scrivo: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // A named pipe or a device is refused before any window or hand-over: an
    // open would wait on it as on a file. A folder is the window's to refuse.
    for (int i = first; i < argc; ++i) {
        const ustring reason = notRegularFileReason(std::string(argv[i]));
        if (!reason.empty() && !std::filesystem::is_directory(argv[i])) {
            std::fprintf(stderr, "scrivo: %s: %s\n", argv[i], toUtf8(reason).c_str());
            return 1;
        }
    }
    return scrivoMain(argc, argv);
}
