#pragma once
// The JSON text reader and what all JSON readers share: the error receiver,
// the text accumulator and the nesting limit. Readers never throw; parse
// answers false for a malformed document, after the handler has received the
// events up to the failure (open containers are not closed). One thread.
//
// The text reader converts numbers exactly (correctly rounded, as
// std::from_chars does), so every finite double the text writer writes reads
// back bit for bit. A number with a point or an exponent is a double, any
// other an int64; an integer beyond 64 bits is read as a double. A double
// beyond the range reads as an infinity, one too small for a subnormal as
// zero, each with the number's sign (as strtod gives them).

#include "framework/attribute_handler.h"
#include "framework/io/buffer.h"
#include "framework/io/stream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core::Text::Json {

// Containers nested deeper than this fail the parse: documents come from
// files and the network.
inline constexpr std::int32_t kMaxNestingDepth = 128;
inline constexpr const char* kTooDeepMessage = "Document nested too deeply.";

class ErrorHandler {
public:
    // position: characters consumed (text), stream position (binary stream)
    // or byte offset (buffer) where the reader stopped.
    virtual void onError(std::int64_t position, const char* message) = 0;

protected:
    ~ErrorHandler() = default;
};

// Collects a key or a string: 4096 bytes in place, then a heap block that
// grows by 4096 bytes. A failed growth drops the byte.
class TextBuffer {
public:
    static constexpr std::uint32_t kInPlaceSize = 4096;
    static constexpr std::uint32_t kFirstHeapSize = 8192;
    static constexpr std::uint32_t kHeapGrowth = 4096;

    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void append(char c)
    {
        if (m_heap.data() == nullptr && m_length < kInPlaceSize)
            m_inPlace[m_length++] = c;
        else
            appendToHeap(c);
    }
    void append(const char* bytes, std::uint32_t count);
    void terminate() { append(char(0)); }
    void reset();
    const char* data() const;
    char* data();
    std::uint32_t length() const { return m_length; }

private:
    void appendToHeap(char c);

    char m_inPlace[kInPlaceSize];
    std::uint32_t m_length = 0;
    IO::Buffer m_heap;
};

class Reader {
public:
    static constexpr std::int32_t kReadBlock = 4096;

    Reader(IO::Stream& input, AttributeHandler& handler, ErrorHandler& errors);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // True when one object or array was read completely; nothing after it
    // is examined.
    bool parse();

private:
    void nextChar();
    void skipWhite();
    bool accept(char c);
    bool enterContainer();
    bool parseObject(const char* key);
    bool parseArray(const char* key);
    bool parseValue(const char* key);
    bool parseLiteral(const char* rest);
    bool parseNumber(const char* key);
    bool parseString(TextBuffer& into);
    bool parseUnicodeEscape(TextBuffer& into);
    bool readHexUnit(std::uint32_t& unit);
    void report(const char* message);
    void reportUnlessQuiet(const char* message);
    void abort(const char* message);
    TextBuffer& keyBuffer();

    IO::Stream& m_input;
    char m_buffer[kReadBlock];
    std::int32_t m_filled = 0;
    std::int32_t m_index = 0;
    char m_current = 0;
    std::int64_t m_consumed = 0;
    AttributeHandler& m_handler;
    ErrorHandler& m_errors;
    bool m_quiet = false;
    // Set by errors after which nothing may read as success (depth, bad
    // escapes), whatever the quiet rules of the enclosing containers say.
    bool m_aborted = false;
    std::int32_t m_depth = 0;
    std::vector<std::unique_ptr<TextBuffer>> m_keys;  // one per open object
    std::unique_ptr<TextBuffer> m_text;
};

}  // namespace Core::Text::Json
