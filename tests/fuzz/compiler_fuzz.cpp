// Opens arbitrary bytes as a score file through the open path and compiles
// what opens for playback, then checks what the compiler promises of its
// lists: events in time order, positions sorted without neighbours equal.
#include "core/core_storage.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_position_order.h"
#include "score/check/score_open.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const ustring& inputPath()
{
    static const ustring path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "compiler-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        return utf8StringToWide(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(toUtf8(inputPath()).c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    Core_storage context;
    Score_document document;
    if (!openScoreFile(context, inputPath(), document))
        return 0;
    try {
        Ply_compiler compiler;
        std::vector<Ply_play_event> events;
        std::vector<Score_pos> positions, beats;
        compileDocument(compiler, document, {}, events, positions, beats);
        for (std::size_t i = 1; i < events.size(); ++i) {
            if (eventBefore(events[i], events[i - 1]))
                std::abort();
        }
        for (std::size_t i = 1; i < positions.size(); ++i) {
            if (!positionBefore(positions[i - 1], positions[i]))
                std::abort();
        }
    } catch (const Core_packet_error&) {
        // A value the schema refuses ends the compile request, as it does in the program.
    }
    return 0;
}
