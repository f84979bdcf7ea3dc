#pragma once
// Binary JSON (UBJSON) readers: BinaryReader over a stream, BinaryBufferReader
// over a document in memory that it parses in place (it writes a zero byte
// after each text, so handlers receive names and texts that point into the
// buffer, flagged kBorrowedName and kBorrowedText). Containers with a
// declared type or count ('$', '#') and high-precision numbers ('H') are not
// supported. One thread per document.

#include "framework/attribute_handler.h"
#include "framework/io/binary_stream_accessor.h"
#include "framework/io/buffer.h"
#include "framework/io/stream.h"
#include "framework/text/json_reader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core::Text::Json {

class BinaryReader {
public:
    BinaryReader(IO::Stream& input, AttributeHandler& handler, ErrorHandler& errors);
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    ~BinaryReader();

    bool parse();

private:
    void nextMarker();
    bool readBigEndian(int bytes, std::uint64_t& value);
    bool readInteger(char marker, std::int64_t& value);
    bool readString(TextBuffer& into);
    bool readFloat(double& value);
    bool readDouble(double& value);
    bool parseObject(const char* key);
    bool parseArray(const char* key);
    bool parseValue(const char* key);
    void report(const char* message);
    void reportUnlessQuiet(const char* message);

    IO::Stream& m_input;
    IO::BinaryStreamAccessor m_accessor;  // big-endian
    AttributeHandler& m_handler;
    ErrorHandler& m_errors;
    bool m_quiet = false;
    char m_marker = 0;
    std::int32_t m_depth = 0;
    std::vector<std::unique_ptr<TextBuffer>> m_keys;  // one per open object
    std::unique_ptr<TextBuffer> m_text;
};

class BinaryBufferReader {
public:
    // The buffer bounds the document and is changed by parsing.
    BinaryBufferReader(IO::Buffer& input, AttributeHandler& handler, ErrorHandler& errors);

    bool parse();

private:
    void nextMarker();
    bool readBigEndian(int bytes, std::uint64_t& value);
    bool readInteger(char marker, std::int64_t& value);
    // Answers the text in place, terminated.
    bool readText(std::uint32_t length, const char*& text);
    bool readString(const char*& text);
    bool parseObject(const char* key);
    bool parseArray(const char* key);
    bool parseValue(const char* key);
    void report(const char* message);
    void reportUnlessQuiet(const char* message);

    IO::Buffer& m_input;
    AttributeHandler& m_handler;
    ErrorHandler& m_errors;
    bool m_quiet = false;
    std::uint32_t m_position = 0;
    char m_marker = 0;
    std::int32_t m_depth = 0;
};

}  // namespace Core::Text::Json
