#pragma once
// Zyn::Http::HeadLines: the lines of a message head taken from a stream. A
// memory stream's lines are read straight out of its bytes, another seekable
// stream's out of blocks read ahead, and a stream that cannot seek is read
// byte by byte. Whatever was read past the last line taken is given back, so
// the stream stands where reading it byte by byte would leave it. One thread.

#include "cloud/base/stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Zyn {

class IMemoryStream;

namespace Http {

// The stream's memory interface, or null; not retained, so that it lasts as
// long as the stream does.
IMemoryStream* memoryInterfaceOf(IStream* stream);

class HeadLines {
public:
    // memory: the stream's memoryInterfaceOf, looked up beforehand.
    HeadLines(IStream& stream, IMemoryStream* memory);
    explicit HeadLines(IStream& stream) : HeadLines(stream, memoryInterfaceOf(&stream)) {}
    // Gives back what was read ahead.
    ~HeadLines();
    HeadLines(const HeadLines&) = delete;
    HeadLines& operator=(const HeadLines&) = delete;

    // The next line without its LF, every CR dropped, its text ending at
    // its first NUL as a C string's does; the view lasts until the next call. False when the stream ends or fails
    // before an LF, or when the line passes kMaxLineBytes (the stream then stands after the byte that passed it).
    bool next(std::string_view& line);
    // The same, and where the line's first ':' lies (npos when it has none).
    bool next(std::string_view& line, std::size_t& colon);
    // Gives back what was read past the last line taken; false when the
    // stream does not go back.
    bool finish();

private:
    enum class Source { memory, blocks, bytes };

    bool nextByBytes(std::string_view& line);
    // Keeps the CR-free runs of the bytes up to end; false when the limit is passed.
    bool keep(const char* at, const char* end);
    // The next block from the stream; false at its end or on an error.
    bool readBlock();

    IStream& m_stream;
    Source m_source = Source::bytes;
    // Bytes at hand: the memory stream's from its position, or a block.
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    // Stream positions of m_data[0] and of the stream itself.
    std::int64_t m_dataStart = 0;
    std::int64_t m_streamAt = 0;
    std::unique_ptr<char[]> m_block;
    // A line that straddles blocks or holds CRs, and every line read byte by byte.
    std::string m_line;
};

}  // namespace Http
}  // namespace Zyn
