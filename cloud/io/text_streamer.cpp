#include "cloud/io/text_streamer.h"

#include "cloud/io/char_codec.h"

#include <new>
#include <string>

namespace Zyn {

namespace {

constexpr std::size_t kOutputBlock = 512;
constexpr std::size_t kLineBlock = 512;
constexpr std::int32_t kInputBlock = 4096;

}  // namespace

TextStreamer::TextStreamer(IStream* stream, TextEncoding encoding, std::int32_t lineFormat, std::int32_t flags)
    : m_encoding(encoding), m_lineFormat(lineFormat), m_writeMark((flags & kTextStreamerNoMark) == 0), m_stream(stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

TextStreamer::~TextStreamer()
{
    if (!m_output.empty())
        flush();
    releaseInterface(m_stream);
}

Result TextStreamer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTextStreamer || iid == kIidUnknown) {
        retain();
        *object = static_cast<ITextStreamer*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

// ---- reading ----------------------------------------------------------------

bool TextStreamer::fill(std::size_t wanted)
{
    while (m_input.size() - m_inputPosition < wanted) {
        if (m_inputPosition > 0) {
            m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(m_inputPosition));
            m_inputPosition = 0;
        }
        const std::size_t had = m_input.size();
        m_input.resize(had + kInputBlock);
        const std::int32_t got = m_stream->read(m_input.data() + had, kInputBlock);
        m_input.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got <= 0)
            return false;
    }
    return true;
}

void TextStreamer::startReading()
{
    if (m_stream == nullptr)
        return;
    m_reading = true;
    fill(3);
    const std::size_t count = m_input.size();
    const unsigned char* b = m_input.data();
    if (count >= 2) {
        if (b[0] == 0xFE && b[1] == 0xFF) {
            m_encoding = kEncodingUtf16Be;
            m_inputPosition = 2;
        } else if (b[0] == 0xFF && b[1] == 0xFE) {
            m_encoding = kEncodingUtf16Le;
            m_inputPosition = 2;
        } else if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
            m_encoding = kEncodingUtf8;
            m_inputPosition = 3;
        }
    }
    if (m_encoding == 0)
        m_encoding = kEncodingLatin1;
    advance();
}

bool TextStreamer::decodeNext(char32_t& codePoint)
{
    if (m_inputStopped)
        return false;
    const std::size_t most = m_encoding == kEncodingUtf8 ? 6 : isUtf16Encoding(m_encoding) ? 4 : 1;
    fill(most);
    const unsigned char* bytes = m_input.data() + m_inputPosition;
    const std::size_t count = m_input.size() - m_inputPosition;
    const int used = decodeChar(m_encoding, codePoint, bytes, static_cast<std::int32_t>(count));
    if (used <= 0) {
        // The end, a cut-off sequence or bytes that do not decode: the text ends here.
        m_inputStopped = true;
        return false;
    }
    m_inputPosition += static_cast<std::size_t>(used);
    return true;
}

void TextStreamer::advance()
{
    if (m_pendingLow != 0) {
        m_lookAhead = m_pendingLow;
        m_pendingLow = 0;
        return;
    }
    char32_t codePoint = 0;
    if (!decodeNext(codePoint)) {
        m_endOfStream = true;
        return;
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        // A surrogate's own code (RFC 2279 forms carry it) is no character.
        m_lookAhead = static_cast<char16_t>(kReplacementCodePoint);
    } else if (codePoint <= 0xFFFF) {
        m_lookAhead = static_cast<char16_t>(codePoint);
    } else if (codePoint <= 0x10FFFF) {
        m_lookAhead = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        m_pendingLow = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
        m_lookAhead = static_cast<char16_t>(kReplacementCodePoint);
    }
}

bool TextStreamer::readChar(char16_t& unit)
{
    if (m_endOfStream)
        return false;
    if (!m_reading) {
        startReading();
        if (!m_reading || m_endOfStream)
            return false;
    }
    unit = m_lookAhead;
    advance();
    return true;
}

bool TextStreamer::readLine(String& line)
{
    line.clear();
    std::u16string block;
    bool any = false;
    char16_t c = 0;
    while (!m_endOfStream && readChar(c)) {
        any = true;
        if (c == u'\r') {
            if (!m_endOfStream && m_lookAhead == u'\n') {
                readChar(c);
                m_lineFormat = kLineEndCrLf;
            } else {
                m_lineFormat = kLineEndCr;
            }
            break;
        }
        if (c == u'\n') {
            m_lineFormat = kLineEndLf;
            break;
        }
        block += c;
        if (block.size() == kLineBlock) {
            line.append(block.data(), static_cast<std::int32_t>(block.size()));
            block.clear();
        }
    }
    if (!block.empty())
        line.append(block.data(), static_cast<std::int32_t>(block.size()));
    return any;
}

// ---- writing ----------------------------------------------------------------

std::size_t TextStreamer::encodeInto(char32_t codePoint, unsigned char* out) const
{
    int length = encodeChar(m_encoding, codePoint, out, 6);
    if (length < 1)
        length = encodeChar(m_encoding, kReplacementCodePoint, out, 6);
    return static_cast<std::size_t>(length > 0 ? length : 0);
}

void TextStreamer::startWriting()
{
    m_writing = true;
    m_output.reserve(kOutputBlock);
    if (!m_writeMark || m_stream == nullptr)
        return;
    static constexpr unsigned char kBigEndian[] = {0xFE, 0xFF};
    static constexpr unsigned char kLittleEndian[] = {0xFF, 0xFE};
    static constexpr unsigned char kUtf8[] = {0xEF, 0xBB, 0xBF};
    if (m_encoding == kEncodingUtf16Be)
        m_stream->write(kBigEndian, 2);
    else if (m_encoding == kEncodingUtf16Le)
        m_stream->write(kLittleEndian, 2);
    else if (m_encoding == kEncodingUtf8)
        m_stream->write(kUtf8, 3);
}

bool TextStreamer::flush()
{
    if (m_stream == nullptr)
        return false;
    if (!m_writing)
        startWriting();
    // Six bytes at most per code point.
    unsigned char bytes[kOutputBlock * 6];
    std::size_t count = 0;
    for (char32_t codePoint : m_output)
        count += encodeInto(codePoint, bytes + count);
    m_output.clear();
    if (count == 0)
        return true;
    return m_stream->write(bytes, static_cast<std::int32_t>(count)) == static_cast<std::int32_t>(count);
}

bool TextStreamer::writeChar(char32_t codePoint)
{
    if (m_stream == nullptr)
        return false;
    if (!m_writing)
        startWriting();
    m_output.push_back(codePoint);
    if (m_output.size() < kOutputBlock)
        return true;
    return flush();
}

bool TextStreamer::writeLine(const String& text, bool appendLineEnd)
{
    const char16_t* units = text.chars();
    const std::int32_t length = text.length();
    for (std::int32_t i = 0; i < length; ++i) {
        char32_t codePoint = units[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (i + 1 >= length)
                return false;
            codePoint = (codePoint - 0xD800) * 0x400 + (char32_t{units[++i]} - 0xDC00) + 0x10000;
        }
        if (!writeChar(codePoint))
            return false;
    }
    if (appendLineEnd)
        writeLineEnd();
    return true;
}

bool TextStreamer::writeLineEnd()
{
    if (m_lineFormat == kLineEndCrLf || m_lineFormat == kLineEndCr)
        writeChar(U'\r');
    if (m_lineFormat == kLineEndCrLf || m_lineFormat == kLineEndLf)
        writeChar(U'\n');
    return true;
}

// ---- free functions ---------------------------------------------------------

ITextStreamer* createTextStreamer(IStream* stream, TextEncoding encoding, std::int32_t lineFormat, std::int32_t flags)
{
    auto* streamer = new (std::nothrow) TextStreamer(stream, encoding, lineFormat, flags);
    return streamer;
}

TextEncoding parseEncodingName(const String& name)
{
    struct Word {
        const char* text;
        TextEncoding encoding;
    };
    static constexpr Word kWords[] = {
        {"utf-8", kEncodingUtf8},
        {"utf-16", kEncodingUtf16Le},
        {"ascii", kEncodingAscii},
        {"iso-8859-1", kEncodingLatin1},
    };
    for (const Word& word : kWords) {
        if (name.indexOf(String(word.text), kSearchIgnoreCase) >= 0)
            return word.encoding;
    }
    return 0;
}

String readTextLines(IStream* stream, const String& separator)
{
    String result;
    TextStreamer streamer(stream, 0, kLineEndNone, 0);
    String line;
    while (streamer.readLine(line)) {
        result.append(line);
        result.append(separator);
    }
    return result;
}

}  // namespace Zyn
