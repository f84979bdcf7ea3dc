#pragma once
// Zyn::TextStreamer: characters and lines in one of five encodings over a
// byte stream, with a byte-order mark detected on the first read and written
// before the first character. One thread at a time per streamer.

#include "cloud/base/stream.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidTextStreamer = iidFromText("{30B1BA60-08AB-47D8-AB93-88853F358F90}");

// Flag of createTextStreamer that leaves the byte-order mark out.
inline constexpr std::int32_t kTextStreamerNoMark = 1;

class ITextStreamer : public IUnknown {
public:
    // After the first read: the encoding of a detected mark.
    virtual TextEncoding getEncoding() = 0;
    // The line format written, or the ending of the last line read.
    virtual std::int32_t getLineFormat() = 0;
    virtual bool isEndOfStream() = 0;
    // One UTF-16 unit; a character above FFFFh comes as its surrogate pair.
    virtual bool readChar(char16_t& unit) = 0;
    // The next line without its ending; false when nothing was left.
    virtual bool readLine(String& line) = 0;
    // False only when a full buffer could not be written out.
    virtual bool writeChar(char32_t codePoint) = 0;
    // False when a character was refused or the text ends in a lone high surrogate.
    virtual bool writeLine(const String& text, bool appendLineEnd) = 0;
    virtual bool writeLineEnd() = 0;

protected:
    ~ITextStreamer() = default;
};

class TextStreamer final : public Unknown, public ITextStreamer {
public:
    TextStreamer(IStream* stream, TextEncoding encoding, std::int32_t lineFormat, std::int32_t flags);
    ~TextStreamer() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    TextEncoding getEncoding() override { return m_encoding; }
    std::int32_t getLineFormat() override { return m_lineFormat; }
    bool isEndOfStream() override { return m_endOfStream; }
    bool readChar(char16_t& unit) override;
    bool readLine(String& line) override;
    bool writeChar(char32_t codePoint) override;
    bool writeLine(const String& text, bool appendLineEnd) override;
    bool writeLineEnd() override;

    // Writes the buffered characters out (the mark first when none was
    // written yet); false when the stream took fewer bytes.
    bool flush();
    IStream* stream() const { return m_stream; }

private:
    void startReading();
    // The next code point from the bytes; false at the end or at bytes that do not decode.
    bool decodeNext(char32_t& codePoint);
    bool fill(std::size_t wanted);
    void advance();
    void startWriting();
    // The bytes written to out (room for 6).
    std::size_t encodeInto(char32_t codePoint, unsigned char* out) const;

    TextEncoding m_encoding;
    std::int32_t m_lineFormat;
    bool m_writeMark;
    IStream* m_stream;

    bool m_reading = false;
    bool m_inputStopped = false;
    std::vector<unsigned char> m_input;
    std::size_t m_inputPosition = 0;

    bool m_writing = false;
    std::vector<char32_t> m_output;

    char16_t m_lookAhead = 0;
    char16_t m_pendingLow = 0;
    bool m_endOfStream = false;
};

// The framework's factory; null when memory runs out.
ITextStreamer* createTextStreamer(IStream* stream, TextEncoding encoding, std::int32_t lineFormat, std::int32_t flags);

// "utf-8", "utf-16", "ascii", "iso-8859-1" anywhere in the name, any case; 0 otherwise.
TextEncoding parseEncodingName(const String& name);

// Every line of the stream (mark detected, else ISO-8859-1), each followed by the separator.
String readTextLines(IStream* stream, const String& separator);

}  // namespace Zyn
