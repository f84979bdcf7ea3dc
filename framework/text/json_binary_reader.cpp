#include "framework/text/json_binary_reader.h"

#include <cstring>

namespace Core::Text::Json {

namespace {

constexpr const char* kTopLevelMessage = "Object or array expected.";
constexpr const char* kShortStringMessage = "String is shorter than expected.";
constexpr const char* kHighPrecisionMessage = "High-precision number (H) not supported.";
constexpr const char* kInvalidTypeMessage = "Invalid Type.";

// Payload bytes of an integer marker; 0 for anything else.
int integerBytes(char marker)
{
    switch (marker) {
    case 'i':
    case 'U':
        return 1;
    case 'I':
        return 2;
    case 'l':
        return 4;
    case 'L':
        return 8;
    default:
        return 0;
    }
}

// Sign-extends 'i', 'I' and 'l'; 'U' is unsigned.
std::int64_t integerValue(char marker, std::uint64_t bits)
{
    switch (marker) {
    case 'i':
        return std::int8_t(bits);
    case 'U':
        return std::uint8_t(bits);
    case 'I':
        return std::int16_t(bits);
    case 'l':
        return std::int32_t(bits);
    default:
        return std::int64_t(bits);
    }
}

float floatFromBits(std::uint64_t bits)
{
    const auto narrow = std::uint32_t(bits);
    float value = 0;
    std::memcpy(&value, &narrow, sizeof value);
    return value;
}

double doubleFromBits(std::uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr std::uint32_t kOneReadLimit = TextBuffer::kInPlaceSize;

}  // namespace

// --- stream reader ---

BinaryReader::BinaryReader(IO::Stream& input, AttributeHandler& handler, ErrorHandler& errors)
    : m_input(input), m_accessor(input, 1), m_handler(handler), m_errors(errors), m_text(std::make_unique<TextBuffer>())
{}

BinaryReader::~BinaryReader() = default;

void BinaryReader::report(const char* message)
{
    m_errors.onError(m_input.getPosition(), message);
}

void BinaryReader::reportUnlessQuiet(const char* message)
{
    if (!m_quiet)
        report(message);
}

void BinaryReader::nextMarker()
{
    do {
        if (m_input.readBytes(&m_marker, 1) != 1) {
            m_marker = 0;
            return;
        }
    } while (m_marker == 'N');
}

bool BinaryReader::readBigEndian(int bytes, std::uint64_t& value)
{
    switch (bytes) {
    case 1: {
        std::uint8_t byte = 0;
        if (m_accessor.readBytes(&byte, 1) != 1)
            return false;
        value = byte;
        return true;
    }
    case 2: {
        std::uint16_t half = 0;
        if (!m_accessor.readUInt16(half))
            return false;
        value = half;
        return true;
    }
    case 4: {
        std::uint32_t word = 0;
        if (!m_accessor.readUInt32(word))
            return false;
        value = word;
        return true;
    }
    case 8:
        return m_accessor.readUInt64(value);
    default:
        return false;
    }
}

bool BinaryReader::readFloat(double& value)
{
    float narrow = 0;
    if (!m_accessor.readFloat(narrow))
        return false;
    value = double(narrow);
    return true;
}

bool BinaryReader::readDouble(double& value)
{
    return m_accessor.readDouble(value);
}

bool BinaryReader::readInteger(char marker, std::int64_t& value)
{
    std::uint64_t bits = 0;
    if (!readBigEndian(integerBytes(marker), bits))
        return false;
    value = integerValue(marker, bits);
    return true;
}

bool BinaryReader::readString(TextBuffer& into)
{
    if (m_marker == 'S')
        nextMarker();
    std::int64_t length = 0;
    if (!readInteger(m_marker, length) || length < 0)
        return false;
    into.reset();
    if (std::uint64_t(length) < kOneReadLimit) {
        char bytes[kOneReadLimit];
        const std::int32_t n = m_input.readBytes(bytes, std::int32_t(length));
        if (n != std::int32_t(length)) {
            reportUnlessQuiet(kShortStringMessage);
            return false;
        }
        into.append(bytes, std::uint32_t(n));
    } else {
        // Byte by byte, so a forged length costs no more than the stream holds.
        for (std::int64_t i = 0; i < length; ++i) {
            char c = 0;
            if (m_input.readBytes(&c, 1) != 1) {
                reportUnlessQuiet(kShortStringMessage);
                return false;
            }
            into.append(c);
        }
    }
    into.terminate();
    nextMarker();
    return true;
}

bool BinaryReader::parse()
{
    nextMarker();
    if (m_marker == '{')
        return parseObject(nullptr);
    if (m_marker == '[')
        return parseArray(nullptr);
    reportUnlessQuiet(kTopLevelMessage);
    return false;
}

bool BinaryReader::parseObject(const char* key)
{
    if (m_marker != '{')
        return false;
    if (m_depth >= kMaxNestingDepth) {
        report(kTooDeepMessage);
        return false;
    }
    ++m_depth;
    while (m_keys.size() < std::size_t(m_depth))
        m_keys.push_back(std::make_unique<TextBuffer>());
    TextBuffer& name = *m_keys[std::size_t(m_depth) - 1];
    nextMarker();
    m_handler.beginObject(key, 0);
    m_quiet = true;
    while (m_marker != '}') {
        if (!readString(name)) {
            m_quiet = false;
            return false;
        }
        m_quiet = false;
        if (!parseValue(name.data()))
            return false;
    }
    m_quiet = false;
    m_handler.endObject(key, 0);
    nextMarker();
    --m_depth;
    return true;
}

bool BinaryReader::parseArray(const char* key)
{
    if (m_marker != '[')
        return false;
    if (m_depth >= kMaxNestingDepth) {
        report(kTooDeepMessage);
        return false;
    }
    ++m_depth;
    nextMarker();
    m_handler.beginArray(key, 0);
    m_quiet = true;
    while (m_marker != ']') {
        if (!parseValue(nullptr)) {
            m_quiet = false;
            return false;
        }
    }
    m_quiet = false;
    m_handler.endArray(key, 0);
    nextMarker();
    --m_depth;
    return true;
}

bool BinaryReader::parseValue(const char* key)
{
    double real = 0;
    switch (m_marker) {
    case 'Z':
        m_handler.setNull(key, 0);
        break;
    case 'T':
    case 'F':
        m_handler.setBool(key, m_marker == 'T', 0);
        break;
    case 'i':
    case 'U':
    case 'I':
    case 'l':
    case 'L': {
        std::int64_t value = 0;
        if (!readInteger(m_marker, value))
            return false;
        m_handler.setInt(key, value, 0);
        break;
    }
    case 'd':
        if (!readFloat(real))
            return false;
        m_handler.setDouble(key, real, 0);
        break;
    case 'D':
        if (!readDouble(real))
            return false;
        m_handler.setDouble(key, real, 0);
        break;
    case 'C': {
        char text[2] = {0, 0};
        if (m_input.readBytes(text, 1) != 1)
            return false;
        m_handler.setString(key, text, 0);
        break;
    }
    case 'S':
        if (!readString(*m_text))
            return false;
        m_handler.setString(key, m_text->data(), 0);
        return true;  // readString moved on already
    case '[':
        return parseArray(key);
    case '{':
        return parseObject(key);
    case 'H':
        reportUnlessQuiet(kHighPrecisionMessage);
        return false;
    default:
        reportUnlessQuiet(kInvalidTypeMessage);
        return false;
    }
    nextMarker();
    return true;
}

// --- buffer reader ---

namespace {

constexpr std::int32_t kBorrowed = AttributeHandler::kBorrowedName;
constexpr std::int32_t kBorrowedBoth = AttributeHandler::kBorrowedName | AttributeHandler::kBorrowedText;

}  // namespace

BinaryBufferReader::BinaryBufferReader(IO::Buffer& input, AttributeHandler& handler, ErrorHandler& errors)
    : m_input(input), m_handler(handler), m_errors(errors)
{}

void BinaryBufferReader::report(const char* message)
{
    m_errors.onError(std::int64_t(m_position), message);
}

void BinaryBufferReader::reportUnlessQuiet(const char* message)
{
    if (!m_quiet)
        report(message);
}

void BinaryBufferReader::nextMarker()
{
    do {
        if (m_input.data() == nullptr || m_position >= m_input.size()) {
            m_marker = 0;
            return;
        }
        m_marker = char(m_input.data()[m_position++]);
    } while (m_marker == 'N');
}

bool BinaryBufferReader::readBigEndian(int bytes, std::uint64_t& value)
{
    if (bytes <= 0 || bytes > 8 || m_input.size() - m_position < std::uint32_t(bytes))
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | m_input.data()[m_position++];
    return true;
}

bool BinaryBufferReader::readInteger(char marker, std::int64_t& value)
{
    std::uint64_t bits = 0;
    if (!readBigEndian(integerBytes(marker), bits))
        return false;
    value = integerValue(marker, bits);
    return true;
}

// The byte after the text becomes its terminator once the next marker has
// been read from it, so a text that ends the buffer cannot be valid.
bool BinaryBufferReader::readText(std::uint32_t length, const char*& text)
{
    const std::uint32_t left = m_input.size() - m_position;
    if (length >= left)
        return false;
    text = reinterpret_cast<const char*>(m_input.data() + m_position);
    m_position += length;
    const std::uint32_t end = m_position;
    nextMarker();
    m_input.data()[end] = 0;
    return true;
}

bool BinaryBufferReader::readString(const char*& text)
{
    if (m_marker == 'S')
        nextMarker();
    std::int64_t length = 0;
    if (!readInteger(m_marker, length) || length < 0 || length > std::int64_t(UINT32_MAX))
        return false;
    return readText(std::uint32_t(length), text);
}

bool BinaryBufferReader::parse()
{
    if (m_input.data() == nullptr) {
        report(kTopLevelMessage);
        return false;
    }
    nextMarker();
    if (m_marker == '{')
        return parseObject(nullptr);
    if (m_marker == '[')
        return parseArray(nullptr);
    reportUnlessQuiet(kTopLevelMessage);
    return false;
}

bool BinaryBufferReader::parseObject(const char* key)
{
    if (m_marker != '{')
        return false;
    if (m_depth >= kMaxNestingDepth) {
        report(kTooDeepMessage);
        return false;
    }
    ++m_depth;
    nextMarker();
    m_handler.beginObject(key, kBorrowed);
    m_quiet = true;
    while (m_marker != '}') {
        const char* name = nullptr;
        if (!readString(name)) {
            m_quiet = false;
            return false;
        }
        m_quiet = false;
        if (!parseValue(name))
            return false;
    }
    m_quiet = false;
    m_handler.endObject(key, kBorrowed);
    nextMarker();
    --m_depth;
    return true;
}

bool BinaryBufferReader::parseArray(const char* key)
{
    if (m_marker != '[')
        return false;
    if (m_depth >= kMaxNestingDepth) {
        report(kTooDeepMessage);
        return false;
    }
    ++m_depth;
    nextMarker();
    m_handler.beginArray(key, kBorrowed);
    m_quiet = true;
    while (m_marker != ']') {
        if (!parseValue(nullptr)) {
            m_quiet = false;
            return false;
        }
    }
    m_quiet = false;
    m_handler.endArray(key, kBorrowed);
    nextMarker();
    --m_depth;
    return true;
}

bool BinaryBufferReader::parseValue(const char* key)
{
    std::uint64_t bits = 0;
    const char* text = nullptr;
    switch (m_marker) {
    case 'Z':
        m_handler.setNull(key, kBorrowed);
        break;
    case 'T':
    case 'F':
        m_handler.setBool(key, m_marker == 'T', kBorrowed);
        break;
    case 'i':
    case 'U':
    case 'I':
    case 'l':
    case 'L': {
        std::int64_t value = 0;
        if (!readInteger(m_marker, value))
            return false;
        m_handler.setInt(key, value, kBorrowed);
        break;
    }
    case 'd':
        if (!readBigEndian(4, bits))
            return false;
        m_handler.setDouble(key, double(floatFromBits(bits)), kBorrowed);
        break;
    case 'D':
        if (!readBigEndian(8, bits))
            return false;
        m_handler.setDouble(key, doubleFromBits(bits), kBorrowed);
        break;
    case 'C':
        if (!readText(1, text))
            return false;
        m_handler.setString(key, text, kBorrowedBoth);
        return true;
    case 'S':
        if (!readString(text))
            return false;
        m_handler.setString(key, text, kBorrowedBoth);
        return true;
    case '[':
        return parseArray(key);
    case '{':
        return parseObject(key);
    case 'H':
        reportUnlessQuiet(kHighPrecisionMessage);
        return false;
    default:
        reportUnlessQuiet(kInvalidTypeMessage);
        return false;
    }
    nextMarker();
    return true;
}

}  // namespace Core::Text::Json
