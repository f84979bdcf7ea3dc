// Feeds arbitrary bytes, as a file, to the open path (the readers, then the
// document check), to the score-file readers (through the recognition and to
// each reader directly), to the packet-list XML reader, and to the chunk
// reader from memory. A binary score that reads must write, and read back to
// the same packets.
#include "core/core_storage.h"
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Two files of this process under the temporary folder: the input and what
// the writers make of it.
struct Fuzz_files {
    Fuzz_files()
    {
        const std::string folder = std::filesystem::temp_directory_path().string();
        input = makeFile(folder + "/score-fuzz-in-XXXXXX");
        output = makeFile(folder + "/score-fuzz-out-XXXXXX");
    }
    ~Fuzz_files()
    {
        unlink(toUtf8(input).c_str());
        unlink(toUtf8(output).c_str());
    }
    static ustring makeFile(std::string pattern)
    {
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        return utf8StringToWide(pattern);
    }
    ustring input;
    ustring output;
};

const Fuzz_files& files()
{
    static const Fuzz_files instance;
    return instance;
}

void writeInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(toUtf8(files().input).c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

bool sameLists(const Score_document& a, const Score_document& b)
{
    if (a.wrapperPackets() != b.wrapperPackets() || a.headerPackets() != b.headerPackets() ||
        a.metapart().packetList() != b.metapart().packetList() || a.partCount() != b.partCount())
        return false;
    for (std::size_t i = 0; i < a.partCount(); ++i) {
        const Score_part& pa = *a.partAt(i);
        const Score_part& pb = *b.partAt(i);
        if (pa.partId() != pb.partId() || pa.packetList() != pb.packetList() || pa.timelineList() != pb.timelineList())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInput(data, size);
    const ustring& input = files().input;
    const ustring& output = files().output;
    {
        Core_storage context;
        Score_document document;
        openScoreFile(context, input, document);
    }
    {
        Core_storage context;
        Score_document document;
        if (loadScoreFile(context, input, document)) {
            Core_storage writer;
            writeScoreXml(writer, output, document);
            // Only a binary input: the XML form keeps empty strings, which
            // the binary form does not carry.
            const bool binary = size >= 4 && data[0] == 'q' && data[1] == 'e' && data[2] == 'l' && data[3] == 'b';
            if (writeScoreBinary(writer, output, document, kStorageFormatBinary) && binary) {
                Score_document again;
                if (!loadScoreFile(writer, output, again) || !sameLists(document, again))
                    std::abort();
            }
        }
    }
    {
        Core_storage context;
        Score_document document;
        readScoreBinary(context, input, document, false);
        readScoreXml(context, input, document, false);
        readScoreWrapper(context, input, document);
    }
    {
        Core_storage context;
        Core_packet_list list;
        if (context.readPacketFile(input, kStorageFormatXml, list))
            context.writePacketFile(output, kStorageFormatXml, list);
    }
    {
        // The chunk reader over memory, as the MIDI file reader uses it.
        Core_storage context;
        const std::vector<std::uint8_t> bytes(data, data + size);
        Core_storage_reader reader(bytes);
        Core_packet_list list;
        for (std::uint32_t version : {3u, 4u})
            context.readPacketChunk(reader, version, list);
    }
    return 0;
}
