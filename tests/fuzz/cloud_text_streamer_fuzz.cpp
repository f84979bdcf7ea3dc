// Reads arbitrary bytes as lines through the text streamer: the first byte
// picks the encoding given (a mark in the bytes may replace it), then the
// lines are written back in UTF-16 and read again.
#include "cloud/io/memory_stream.h"
#include "cloud/io/text_streamer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr Zyn::TextEncoding kEncodings[] = {
    0, Zyn::kEncodingAscii, Zyn::kEncodingLatin1, Zyn::kEncodingUtf8, Zyn::kEncodingUtf16Le, Zyn::kEncodingUtf16Be,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto* input = new Zyn::MemoryStream;
    input->write(data + 1, static_cast<std::int32_t>(size - 1));
    input->seek(0, Zyn::kSeekSet);
    std::vector<Zyn::String> lines;
    {
        Zyn::TextStreamer reader(input, kEncodings[data[0] % std::size(kEncodings)], Zyn::kLineEndNone, 0);
        Zyn::String line;
        while (reader.readLine(line)) {
            check(lines.size() < size);
            lines.push_back(line);
        }
        check(reader.isEndOfStream());
    }
    input->release();

    auto* output = new Zyn::MemoryStream;
    {
        Zyn::TextStreamer writer(output, Zyn::kEncodingUtf16Le, Zyn::kLineEndLf, 0);
        for (const Zyn::String& line : lines)
            writer.writeLine(line, true);
    }
    output->seek(0, Zyn::kSeekSet);
    {
        Zyn::TextStreamer reader(output, 0, Zyn::kLineEndNone, 0);
        Zyn::String line;
        std::size_t count = 0;
        while (reader.readLine(line))
            ++count;
        // Lone surrogates become U+FFFD, so the count of lines stays.
        check(count == lines.size());
    }
    output->release();
    return 0;
}
