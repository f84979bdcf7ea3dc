// scrivo-convert [OPTIONS] IN OUT: reads IN with the reader its extension
// names and writes OUT with the writer its extension names; OUT.wav, OUT.mp3
// and OUT.mid are the score rendered offline, with a progress line while a
// long render runs on a terminal.
// scrivo-convert [OPTIONS] --to FORMAT -o OUTDIR IN...: the same for each IN
// in one process, each written to OUTDIR under IN's name with FORMAT's
// extension; a failure does not stop the others.
// Exits with 0 only when every output was written whole; otherwise with 1
// and, for each failure, "scrivo-convert: FILE: " and the message, FILE being
// the file the message is about; 2 for a usage error. With --strict, an
// import that dropped marks (the warnings say which) also counts as a
// failure, its output written all the same.
#include "platform/graphics/gfx_typeface.h"
#include "platform/process_heap.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-convert/score_render.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui-products/app_version_info.h"
#include "util/message_text.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Heap made ready at start: about what a large score's import needs.
constexpr std::size_t kHeapReserve = std::size_t{128} << 20;
// Inputs below this size run on the ordinary heap: the kept heap's huge pages
// cost such a run more than they save (each first touch zeroes 2 MB, and a
// machine short of free huge pages compacts memory inside the fault).
constexpr std::uintmax_t kKeptHeapInput = std::uintmax_t{1} << 20;
// What a small input's heaps grow by at a time, untouched until used: the
// read-ahead threads' heaps would otherwise grow a page or so per call.
constexpr int kSmallHeapTopPad = 2 << 20;
// A batch shows which file it is at once it has run this long.
constexpr auto kBatchProgressAfter = std::chrono::seconds(1);

constexpr char kUsage[] = "usage: scrivo-convert [OPTIONS] IN OUT\n"
                          "       scrivo-convert [OPTIONS] --to FORMAT -o OUTDIR IN...\n";

constexpr char kHelp[] =
    "Converts a score: IN's extension picks the reader, OUT's extension (or FORMAT) the writer. With --to,\n"
    "each IN is written into OUTDIR under its own name with FORMAT's extension; a file that fails does not\n"
    "stop the others. On a terminal, work that takes longer than a second shows a progress line.\n"
    "\n"
    "Options:\n"
    "  --to FORMAT           a batch's output format: scrivo, xml.scrivo, pdf, musicxml, xml, wav, mp3, mid\n"
    "  -o, --output-dir DIR  the folder of a batch's outputs (made when missing)\n"
    "  --bits 16|24|32       the WAV sample size (default 16)\n"
    "  --rate 44100|48000    the sample rate of WAV and MP3 (default 44100)\n"
    "  --strict              fail (exit 1) when an import dropped marks it could not keep\n"
    "  --help                show this text and end\n"
    "  --version             show the version and the source commit and end\n"
    "\n"
    "Input formats, by extension:\n"
    "  .scrivo .xml.scrivo   score files (binary or XML form)\n"
    "  .xml .musicxml .mxl   MusicXML\n"
    "  .mid .midi .scrivex   MIDI, imported as sequence parts (no PDF or MusicXML from them yet)\n"
    "  .gp3 .gp4 .gp5        Guitar Zuv files\n"
    "  .tapelog              Tapelog sessions\n"
    "Output formats, by extension:\n"
    "  .scrivo .xml.scrivo   score files (binary, XML form)\n"
    "  .pdf                  the pages of the first layout\n"
    "  .xml .musicxml        MusicXML\n"
    "  .wav .mp3 .mid        the score played offline through the sampler (needs the sound library)\n"
    "\n"
    "Examples:\n"
    "  scrivo-convert etude.musicxml etude.pdf\n"
    "  scrivo-convert --to pdf -o pdfs scores/*.scrivo\n"
    "\n"
    "Exit status: 0 when every output was written, 1 when a file could not be read or written, 2 for a\n"
    "usage error.\n";

struct Convert_command {
    Convert_options options;
    // A batch: --to and --output-dir.
    std::string format;
    std::string outputFolder;
    std::vector<std::string> files;
    bool strict = false;
    bool help = false;
    bool version = false;
};

// The value of an option: a whole decimal number and nothing else.
bool readNumber(const char* text, std::int32_t& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || value < 0 || value > 1000000)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool setText(const char* text, std::string& out)
{
    out = text;
    return !out.empty();
}

struct Option {
    const char* name;
    // What the value must be, for the refusal; nullptr for a flag.
    const char* value;
    bool (*apply)(Convert_command& command, const char* value);
};

const Option kOptions[] = {
    {"--bits", "a number", [](Convert_command& c, const char* v) { return readNumber(v, c.options.bits); }},
    {"--rate", "a number", [](Convert_command& c, const char* v) { return readNumber(v, c.options.rate); }},
    // "pdf" or ".pdf".
    {"--to", "a format", [](Convert_command& c, const char* v) { return setText(v[0] == '.' ? v + 1 : v, c.format); }},
    {"-o", "a folder", [](Convert_command& c, const char* v) { return setText(v, c.outputFolder); }},
    {"--output-dir", "a folder", [](Convert_command& c, const char* v) { return setText(v, c.outputFolder); }},
    {"--strict", nullptr, [](Convert_command& c, const char*) { return c.strict = true; }},
    {"--help", nullptr, [](Convert_command& c, const char*) { return c.help = true; }},
    {"--version", nullptr, [](Convert_command& c, const char*) { return c.version = true; }},
};

// False, with the refusal on stderr, for a usage error.
bool parseCommand(int argc, char** argv, Convert_command& command)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (optionsEnded || word[0] != '-' || word[1] == 0) {
            command.files.push_back(word);
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& candidate : kOptions)
            if (std::strcmp(word, candidate.name) == 0)
                option = &candidate;
        if (option == nullptr) {
            std::fprintf(stderr, "scrivo-convert: unknown option %s\n%s", word, kUsage);
            return false;
        }
        const char* value = nullptr;
        if (option->value != nullptr) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "scrivo-convert: %s needs %s\n%s", word, option->value, kUsage);
                return false;
            }
            value = argv[++i];
        }
        if (!option->apply(command, value)) {
            std::fprintf(stderr, "scrivo-convert: %s needs %s\n%s", word, option->value, kUsage);
            return false;
        }
    }
    if (command.help || command.version)
        return true;
    const bool batch = !command.format.empty() || !command.outputFolder.empty();
    if (batch && (command.format.empty() || command.outputFolder.empty())) {
        std::fprintf(stderr, "scrivo-convert: a batch needs both --to and --output-dir\n%s", kUsage);
        return false;
    }
    if (batch && !canWritePath(utf8StringToWide("out." + command.format))) {
        std::fprintf(stderr, "scrivo-convert: no converter writes the format \"%s\"\n%s", command.format.c_str(),
                     kUsage);
        return false;
    }
    if (batch ? command.files.empty() : command.files.size() != 2) {
        std::fputs(kUsage, stderr);
        return false;
    }
    return true;
}

// A batch, or one input of a large score's size (an input that cannot be
// sized is left to fail in its reader).
bool wantsKeptHeap(const Convert_command& command)
{
    if (!command.format.empty() || command.files.empty())
        return true;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(command.files[0], error);
    return !error && size >= kKeptHeapInput;
}

// Ends the process once its output is written and its messages are out:
// what a conversion built is left to the system to take back rather than
// taken apart piece by piece. A render, whose engine has threads and files
// of its own, ends as programs do; a sanitizer build takes everything apart,
// to check it.
[[noreturn]] void endConversion(int code, Score_model* document, bool render)
{
#if defined(__SANITIZE_ADDRESS__)
    render = true;
#endif
    if (render) {
        delete document;
        std::exit(code);
    }
    platform::gfx::keepFontAnswersNow();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// One conversion with its messages on stderr; true when OUT was written
// (and, when strict, nothing was dropped on the way).
bool convertOne(const ustring& in, const ustring& out, const Convert_options& options, bool strict,
                Score_model& document)
{
    Convert_outcome outcome;
    bool ok = false;
    try {
        ok = convertFile(in, out, outcome, options, document);
    } catch (const std::exception& error) {
        // A fault below the tool ends this conversion with its text, not the
        // process with an abort; the output was written through a temporary file.
        outcome.m_message = utf8StringToWide(std::string("internal error: ") + error.what());
    }
    for (const ustring& warning : outcome.m_warnings)
        std::fprintf(stderr, "scrivo-convert: warning: %s\n", toUtf8(messageText(warning)).c_str());
    if (ok && strict && outcome.m_dropped > 0) {
        std::fprintf(stderr, "scrivo-convert: %s: %zu marks were dropped; --strict makes that a failure\n",
                     toUtf8(messageText(in)).c_str(), outcome.m_dropped);
        return false;
    }
    if (ok)
        return true;
    // Every refusal says something, whichever step forgot to.
    if (outcome.m_message.empty())
        outcome.m_message = u"The conversion failed.";
    if (outcome.m_file.empty())
        outcome.m_file = out;
    std::fprintf(stderr, "scrivo-convert: %s: %s\n", toUtf8(messageText(outcome.m_file)).c_str(),
                 toUtf8(messageText(outcome.m_message)).c_str());
    return false;
}

// Each input into the output folder; the exit code.
int convertBatch(const Convert_command& command)
{
    const fs::path folder(command.outputFolder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "scrivo-convert: %s: The output folder cannot be made.\n", folder.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t count = command.files.size();
    std::set<fs::path> outputs;
    bool failed = false;
    bool progressShown = false;
    for (std::size_t i = 0; i < count; ++i) {
        const ustring in = utf8StringToWide(command.files[i]);
        const fs::path out = folder / (toUtf8(convertInputStem(in)) + "." + command.format);
        if (command.options.progress && std::chrono::steady_clock::now() - start >= kBatchProgressAfter) {
            std::fprintf(stderr, "scrivo-convert: %zu of %zu: %s\n", i + 1, count, command.files[i].c_str());
            progressShown = true;
        }
        if (!outputs.insert(out.lexically_normal()).second) {
            std::fprintf(stderr, "scrivo-convert: %s: Another input of this batch is written to %s.\n",
                         command.files[i].c_str(), out.c_str());
            failed = true;
            continue;
        }
        auto* document = new Score_model;
        failed = !convertOne(in, utf8StringToWide(out.string()), command.options, command.strict, *document) || failed;
        delete document;
    }
    if (progressShown)
        std::fprintf(stderr, "scrivo-convert: %zu files done\n", count);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Convert_command command;
    if (!parseCommand(argc, argv, command))
        return 2;
    if (command.help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (command.version) {
        std::fputs(versionLine("scrivo-convert").c_str(), stdout);
        return 0;
    }
    if (wantsKeptHeap(command))
        platform::keepProcessHeap(kHeapReserve);
    else
        mallopt(M_TOP_PAD, kSmallHeapTopPad);
    command.options.progress = ::isatty(STDERR_FILENO) == 1;
    useToolDataFolder();
    if (!command.format.empty()) {
        const int code = convertBatch(command);
        endConversion(code, nullptr, isRenderPath(utf8StringToWide("out." + command.format)));
    }
    const ustring in = utf8StringToWide(command.files[0]);
    const ustring out = utf8StringToWide(command.files[1]);
    auto* document = new Score_model;
    const bool render = isRenderPath(out);
    const bool ok = convertOne(in, out, command.options, command.strict, *document);
    endConversion(ok ? 0 : 1, document, render);
}
