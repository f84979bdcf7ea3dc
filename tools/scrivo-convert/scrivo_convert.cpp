// scrivo-convert [--strict] [--bits 16|24|32] [--rate 44100|48000] IN OUT: reads IN with
// the reader its extension names and writes OUT with the writer its extension
// names; OUT.wav, OUT.mp3 and OUT.mid are the score rendered offline, with a
// progress line while a long render runs on a terminal. Exits with 0 only
// when OUT was written whole; otherwise with 1 and "scrivo-convert: FILE: "
// and the message, FILE being the file the message is about. With --strict,
// an import that dropped marks (the warnings say which) also ends with 1,
// OUT written all the same.
#include "platform/graphics/gfx_typeface.h"
#include "platform/process_heap.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "util/message_text.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-convert/score_render.h"
#include "tools/scrivo-dump/score_dump.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Heap made ready at start: about what a large score's import needs.
constexpr std::size_t kHeapReserve = std::size_t{128} << 20;

constexpr const char* kUsage = "usage: scrivo-convert [--strict] [--bits 16|24|32] [--rate 44100|48000] IN OUT\n";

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

}  // namespace

int main(int argc, char** argv)
{
    platform::keepProcessHeap(kHeapReserve);
    Convert_options options;
    std::vector<const char*> files;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        const bool bits = std::strcmp(argv[i], "--bits") == 0;
        const bool rate = std::strcmp(argv[i], "--rate") == 0;
        if (bits || rate) {
            if (i + 1 >= argc || !readNumber(argv[i + 1], bits ? options.bits : options.rate)) {
                std::fprintf(stderr, "scrivo-convert: %s needs a number\n%s", argv[i], kUsage);
                return 2;
            }
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--strict") == 0) {
            strict = true;
            continue;
        }
        files.push_back(argv[i]);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    options.progress = ::isatty(STDERR_FILENO) == 1;
    useToolDataFolder();
    Convert_outcome outcome;
    bool ok = false;
    auto* document = new Score_model;
    const bool render = isRenderPath(utf8CStringToWide(files[1]));
    try {
        ok = convertFile(utf8CStringToWide(files[0]), utf8CStringToWide(files[1]), outcome, options, *document);
    } catch (const std::exception& error) {
        // A fault below the tool ends this conversion with its text, not the
        // process with an abort; the output was written through a temporary file.
        outcome.m_message = utf8StringToWide(std::string("internal error: ") + error.what());
    }
    for (const ustring& warning : outcome.m_warnings)
        std::fprintf(stderr, "scrivo-convert: warning: %s\n", toUtf8(messageText(warning)).c_str());
    if (!ok) {
        // Every refusal says something, whichever step forgot to.
        if (outcome.m_message.empty())
            outcome.m_message = u"The conversion failed.";
        if (outcome.m_file.empty())
            outcome.m_file = utf8CStringToWide(files[1]);
        std::fprintf(stderr, "scrivo-convert: %s: %s\n", toUtf8(messageText(outcome.m_file)).c_str(),
                     toUtf8(messageText(outcome.m_message)).c_str());
        endConversion(1, document, render);
    }
    if (strict && outcome.m_dropped > 0) {
        std::fprintf(stderr, "scrivo-convert: %s: %zu marks were dropped; --strict makes that a failure\n",
                     toUtf8(messageText(utf8CStringToWide(files[0]))).c_str(), outcome.m_dropped);
        endConversion(1, document, render);
    }
    endConversion(0, document, render);
}
