#include "framework/text/json_reader.h"

#include "text/text_convert.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace Core::Text::Json {

// --- TextBuffer ---

void TextBuffer::appendToHeap(char c)
{
    if (m_heap.data() == nullptr) {
        if (!m_heap.resize(kFirstHeapSize))
            return;
        std::memcpy(m_heap.data(), m_inPlace, m_length);
    } else if (m_length == m_heap.size()) {
        if (m_heap.size() > UINT32_MAX - kHeapGrowth || !m_heap.resize(m_heap.size() + kHeapGrowth))
            return;
    }
    m_heap.data()[m_length++] = std::uint8_t(c);
}

void TextBuffer::append(const char* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        append(bytes[i]);
}

void TextBuffer::reset()
{
    m_length = 0;
    m_heap.resize(0);
}

const char* TextBuffer::data() const
{
    return m_heap.data() != nullptr ? reinterpret_cast<const char*>(m_heap.data()) : m_inPlace;
}

char* TextBuffer::data()
{
    return m_heap.data() != nullptr ? reinterpret_cast<char*>(m_heap.data()) : m_inPlace;
}

// --- Reader ---

namespace {

bool isWhite(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exponents are clamped here when an out-of-range number is classed as an
// overflow or an underflow; far beyond any count of digits a text can hold.
constexpr std::int64_t kMaxExponent = 1'000'000'000'000;

constexpr const char* kNumberTooLongMessage = "Number too long to read.";
constexpr const char* kBadNumberMessage = "Malformed number.";

// The characters of one number, in place while they are few, else in the
// reader's text buffer; complete() is false when that buffer could not grow
// and dropped some.
class NumberText {
public:
    explicit NumberText(TextBuffer& spill) : m_spill(spill) {}

    void add(char c)
    {
        ++m_count;
        if (!m_spilled && m_size < kShort) {
            m_short[m_size++] = c;
            return;
        }
        if (!m_spilled) {
            m_spill.reset();
            m_spill.append(m_short, m_size);
            m_spilled = true;
        }
        m_spill.append(c);
    }
    bool complete() const { return !m_spilled || m_spill.length() == m_count; }
    const char* begin() const { return m_spilled ? m_spill.data() : m_short; }
    const char* end() const { return m_spilled ? m_spill.data() + m_spill.length() : m_short + m_size; }

private:
    // Longer numbers (whole doubles beyond 1e64 are written with every
    // digit) are rare enough to take the buffer's slower path.
    static constexpr std::uint32_t kShort = 64;
    char m_short[kShort];
    std::uint32_t m_size = 0;
    TextBuffer& m_spill;
    bool m_spilled = false;
    std::uint64_t m_count = 0;
};

constexpr const char* kBadEscapeMessage = "Invalid \\u escape in string.";

}  // namespace

Reader::Reader(IO::Stream& input, AttributeHandler& handler, ErrorHandler& errors)
    : m_input(input), m_handler(handler), m_errors(errors), m_text(std::make_unique<TextBuffer>())
{}

Reader::~Reader() = default;

void Reader::nextChar()
{
    if (m_index >= m_filled) {
        const std::int32_t n = m_input.readBytes(m_buffer, kReadBlock);
        m_filled = n > 0 ? n : 0;
        m_index = 0;
    }
    m_current = m_index < m_filled ? m_buffer[m_index++] : 0;
    ++m_consumed;
}

void Reader::skipWhite()
{
    while (isWhite(m_current))
        nextChar();
}

bool Reader::accept(char c)
{
    skipWhite();
    if (m_current != c)
        return false;
    nextChar();
    return true;
}

void Reader::report(const char* message)
{
    m_errors.onError(m_consumed, message);
}

void Reader::reportUnlessQuiet(const char* message)
{
    if (!m_quiet)
        report(message);
}

void Reader::abort(const char* message)
{
    if (!m_aborted)
        report(message);
    m_aborted = true;
}

TextBuffer& Reader::keyBuffer()
{
    while (m_keys.size() < std::size_t(m_depth))
        m_keys.push_back(std::make_unique<TextBuffer>());
    return *m_keys[std::size_t(m_depth) - 1];
}

bool Reader::enterContainer()
{
    if (m_depth >= kMaxNestingDepth) {
        abort(kTooDeepMessage);
        return false;
    }
    ++m_depth;
    return true;
}

// Only the container that the first character opens is tried, so a broken
// object is never read again as an array.
bool Reader::parse()
{
    nextChar();
    skipWhite();
    if (m_current == '{')
        return parseObject(nullptr);
    if (m_current == '[')
        return parseArray(nullptr);
    report("Object or array expected. Btw, UTF-8 BOM is unsupported.");
    return false;
}

// A container is empty only when its closing bracket follows at once; a
// first member that starts but fails fails the container.
bool Reader::parseObject(const char* key)
{
    if (!accept('{'))
        return false;
    if (!enterContainer())
        return false;
    m_handler.beginObject(key, 0);
    m_quiet = true;
    TextBuffer& name = keyBuffer();
    name.reset();
    skipWhite();
    if (m_current != '}') {
        if (!parseString(name)) {
            m_quiet = false;
            return false;
        }
        for (;;) {
            m_quiet = false;
            skipWhite();
            if (m_current != ':') {
                report("\":\" expected for key.");
                return false;
            }
            nextChar();
            if (!parseValue(name.data()))
                return false;
            skipWhite();
            if (m_current != ',')
                break;
            nextChar();
            name.reset();
            if (!parseString(name)) {
                if (!m_aborted)
                    report("Expected \" after \",\".");
                return false;
            }
        }
    }
    m_quiet = false;
    m_handler.endObject(key, 0);
    --m_depth;
    return accept('}') && !m_aborted;
}

bool Reader::parseArray(const char* key)
{
    if (!accept('['))
        return false;
    if (!enterContainer())
        return false;
    m_handler.beginArray(key, 0);
    m_quiet = true;
    skipWhite();
    if (m_current != ']') {
        if (!parseValue(nullptr)) {
            m_quiet = false;
            return false;
        }
        for (;;) {
            skipWhite();
            if (m_current != ',')
                break;
            nextChar();
            if (!parseValue(nullptr)) {
                m_quiet = false;
                if (!m_aborted)
                    report("Expected value after \",\".");
                return false;
            }
        }
    }
    m_quiet = false;
    m_handler.endArray(key, 0);
    --m_depth;
    return accept(']') && !m_aborted;
}

bool Reader::parseValue(const char* key)
{
    skipWhite();
    switch (m_current) {
    case '"':
        m_text->reset();
        if (!parseString(*m_text))
            return false;
        m_handler.setString(key, m_text->data(), 0);
        return true;
    case '[':
        return parseArray(key);
    case '{':
        return parseObject(key);
    case 'f':
        if (!parseLiteral("false"))
            return false;
        m_handler.setBool(key, false, 0);
        return true;
    case 't':
        if (!parseLiteral("true"))
            return false;
        m_handler.setBool(key, true, 0);
        return true;
    case 'n':
        if (!parseLiteral("null"))
            return false;
        m_handler.setNull(key, 0);
        return true;
    default:
        return parseNumber(key);
    }
}

bool Reader::parseLiteral(const char* word)
{
    for (const char* p = word; *p != 0; ++p) {
        if (m_current != *p)
            return false;
        nextChar();
    }
    return true;
}

// The number's characters are collected as the grammar accepts them, without
// the blanks it allows, and converted at once: digit by digit arithmetic
// rounds, and every double the writer writes must read back bit for bit.
bool Reader::parseNumber(const char* key)
{
    NumberText text(*m_text);
    if (accept('-'))
        text.add('-');
    if (!isDigit(m_current)) {
        reportUnlessQuiet("Digit 0..9 expected when reading number.");
        return false;
    }
    // Where the first significant digit stands, to tell an overflow from an
    // underflow: integer digits from the first non-zero one, or the zeros
    // after the point before it.
    bool significant = false;
    std::int64_t integerDigits = 0;
    std::int64_t fractionZeros = 0;
    while (isDigit(m_current)) {
        significant = significant || m_current != '0';
        if (significant)
            ++integerDigits;
        text.add(m_current);
        nextChar();
    }
    bool isDouble = false;
    if (accept('.')) {
        isDouble = true;
        text.add('.');
        while (isDigit(m_current)) {
            if (!significant && m_current == '0')
                ++fractionZeros;
            else
                significant = true;
            text.add(m_current);
            nextChar();
        }
    }
    std::int64_t exponent = 0;
    if (accept('e') || accept('E')) {
        isDouble = true;
        const bool negativeExponent = accept('-');
        if (!negativeExponent)
            accept('+');
        // An exponent without digits is left out.
        if (isDigit(m_current)) {
            text.add('e');
            if (negativeExponent)
                text.add('-');
        }
        while (isDigit(m_current)) {
            exponent = std::min(exponent * 10 + (m_current - '0'), kMaxExponent);
            text.add(m_current);
            nextChar();
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!text.complete()) {
        abort(kNumberTooLongMessage);
        return false;
    }
    if (!isDouble) {
        std::int64_t integer = 0;
        const auto [end, error] = std::from_chars(text.begin(), text.end(), integer);
        if (error == std::errc() && end == text.end()) {
            m_handler.setInt(key, integer, 0);
            return true;
        }
        // Beyond 64 bits: read as a double.
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error == std::errc::result_out_of_range) {
        // Like strtod: infinity for an overflow, zero for an underflow, signed.
        // The magnitude is then at least 1e308 or below 1e-324, so the
        // decimal exponent of the first significant digit tells which.
        const std::int64_t leading = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);
        value = leading + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (text.begin()[0] == '-')
            value = -value;
    } else if (error != std::errc() || end != text.end()) {
        abort(kBadNumberMessage);  // the grammar above lets no such text through
        return false;
    }
    m_handler.setDouble(key, value, 0);
    return true;
}

bool Reader::readHexUnit(std::uint32_t& unit)
{
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        nextChar();
        const char c = m_current;
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = std::uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = std::uint32_t(c - 'A' + 10);
        else
            return false;
        unit = unit * 16 + digit;
    }
    return true;
}

// On entry the current character is the 'u'; on success it is the last hex
// digit. A high surrogate must be followed by an escaped low surrogate.
// U+0000 is refused: texts are zero-terminated.
bool Reader::parseUnicodeEscape(TextBuffer& into)
{
    std::uint32_t first = 0;
    if (!readHexUnit(first) || first == 0 || (first >= 0xDC00 && first <= 0xDFFF)) {
        abort(kBadEscapeMessage);
        return false;
    }
    char16_t units[2] = {char16_t(first), 0};
    std::size_t count = 1;
    if (first >= 0xD800 && first <= 0xDBFF) {
        std::uint32_t second = 0;
        nextChar();
        const bool backslash = m_current == '\\';
        nextChar();
        if (!backslash || m_current != 'u' || !readHexUnit(second) || second < 0xDC00 || second > 0xDFFF) {
            abort(kBadEscapeMessage);
            return false;
        }
        units[1] = char16_t(second);
        count = 2;
    }
    std::string utf8;
    if (!utf16ToUtf8(units, units + count, utf8)) {
        abort(kBadEscapeMessage);
        return false;
    }
    into.append(utf8.data(), std::uint32_t(utf8.size()));
    return true;
}

bool Reader::parseString(TextBuffer& into)
{
    if (!accept('"')) {
        reportUnlessQuiet("'\"' expected when reading string.");
        return false;
    }
    for (;;) {
        const char c = m_current;
        if (c == 0) {
            reportUnlessQuiet("Unexpected end of string.");
            return false;
        }
        if (c == '"') {
            nextChar();
            break;
        }
        if (c == '\\') {
            nextChar();
            switch (m_current) {
            case '"':
                into.append('"');
                break;
            case '\'':
                into.append('\'');
                break;
            case '/':
                into.append('/');
                break;
            case '\\':
                into.append('\\');
                break;
            case 'b':
                into.append('\b');
                break;
            case 'f':
                into.append('\f');
                break;
            case 'n':
                into.append('\n');
                break;
            case 'r':
                into.append('\r');
                break;
            case 't':
                into.append('\t');
                break;
            case 'u':
                if (!parseUnicodeEscape(into))
                    return false;
                break;
            case 0:
                continue;  // the end of the input, reported above
            default:
                break;  // other escaped characters add nothing
            }
            nextChar();
            continue;
        }
        into.append(c);
        nextChar();
    }
    into.terminate();
    return true;
}

}  // namespace Core::Text::Json
