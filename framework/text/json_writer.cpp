#include "framework/text/json_writer.h"

#include "text/format.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Core::Text::Json {

namespace {

const char* jsonWriterOrEmpty(const char* name)
{
    return name != nullptr ? name : "";
}

// "%.1f" of the largest double needs 310 characters.
constexpr std::size_t kNumberTextSize = 400;

}  // namespace

// --- text ---

void Writer::separator()
{
    if (m_first)
        m_first = false;
    else
        writeText(",", true);
}

void Writer::writeEscaped(const char* text)
{
    if (text == nullptr)
        return;
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
        case '\b':
            writeText("\\b");
            break;
        case '\t':
            writeText("\\t");
            break;
        case '\n':
            writeText("\\n");
            break;
        case '\f':
            writeText("\\f");
            break;
        case '\r':
            writeText("\\r");
            break;
        case '"':
            writeText("\\\"");
            break;
        case '\\':
            writeText("\\\\");
            break;
        default:
            writeChar(*p);
            break;
        }
    }
}

// Keys are escaped like string values, so any key gives valid JSON.
void Writer::writeKey(const char* name)
{
    writeIndent();
    writeChar('"');
    writeEscaped(jsonWriterOrEmpty(name));
    writeText("\": ");
}

void Writer::beginContainer(const char* name, const char* bracket, bool isObject)
{
    separator();
    if (m_keys.hasKey()) {
        writeKey(name);
        writeNewline();
    }
    writeIndentedLine(bracket);
    ++m_level;
    m_first = true;
    m_keys.push(isObject);
}

void Writer::endContainer(const char* bracket)
{
    m_keys.pop();
    --m_level;
    writeNewline();
    writeIndent();
    writeText(bracket);
    m_first = false;
}

void Writer::writeValue(const char* name, const char* text, bool quoted)
{
    if (m_keys.hasKey())
        writeKey(name);
    else if (text != nullptr && text[0] != 0)
        writeIndent();
    if (quoted) {
        writeChar('"');
        writeEscaped(text);
        writeChar('"');
    } else {
        writeText(text);
    }
}

void Writer::beginObject(const char* name, std::int32_t)
{
    beginContainer(name, "{", true);
}

void Writer::endObject(const char*, std::int32_t)
{
    endContainer("}");
}

void Writer::beginArray(const char* name, std::int32_t)
{
    beginContainer(name, "[", false);
}

void Writer::endArray(const char*, std::int32_t)
{
    endContainer("]");
}

void Writer::setString(const char* name, const char* text, std::int32_t)
{
    separator();
    writeValue(name, text, true);
}

void Writer::setBool(const char* name, bool value, std::int32_t)
{
    separator();
    writeValue(name, value ? "true" : "false", false);
}

void Writer::setInt(const char* name, std::int64_t value, std::int32_t)
{
    char text[32];
    formatNarrow(text, sizeof text, "%I64d", value);
    separator();
    writeValue(name, text, false);
}

void Writer::setDouble(const char* name, double value, std::int32_t flags)
{
    if (!std::isfinite(value)) {
        setNull(name, flags);
        return;
    }
    char text[kNumberTextSize];
    formatNarrow(text, sizeof text, value == std::floor(value) ? "%.1f" : "%.50g", value);
    separator();
    writeValue(name, text, false);
}

void Writer::setNull(const char* name, std::int32_t)
{
    separator();
    if (m_keys.hasKey())
        writeKey(name);
    else
        writeIndent();
    writeText("null");
}

// --- binary ---

namespace {

// The smallest integer forms, as the format's readers expect them.
constexpr std::int64_t kInt8Min = -128;
constexpr std::int64_t kInt8Max = 127;
constexpr std::int64_t kUInt8Max = 255;
constexpr std::int64_t kInt16Min = -32768;
constexpr std::int64_t kInt16Max = 32767;
constexpr std::int64_t kInt32Max = 2147483647;

}  // namespace

void BinaryWriter::writeBytes(const void* data, std::int32_t count)
{
    if (count > 0 && m_accessor.writeBytes(data, count) != count)
        m_status = false;
}

void BinaryWriter::writeMarker(char marker)
{
    writeBytes(&marker, 1);
}

void BinaryWriter::writeBigEndian(std::uint64_t value, int bytes)
{
    bool ok = true;
    switch (bytes) {
    case 1: {
        const auto byte = std::uint8_t(value);
        ok = m_accessor.writeBytes(&byte, 1) == 1;
        break;
    }
    case 2:
        ok = m_accessor.writeUInt16(std::uint16_t(value));
        break;
    case 4:
        ok = m_accessor.writeUInt32(std::uint32_t(value));
        break;
    default:
        ok = m_accessor.writeUInt64(value);
        break;
    }
    if (!ok)
        m_status = false;
}

void BinaryWriter::writeLength(std::uint32_t length)
{
    if (length <= std::uint32_t(kUInt8Max)) {
        const char pair[2] = {length <= std::uint32_t(kInt8Max) ? 'i' : 'U', char(std::uint8_t(length))};
        writeBytes(pair, 2);
    } else if (length <= std::uint32_t(kInt16Max)) {
        writeMarker('I');
        writeBigEndian(length, 2);
    } else {
        writeMarker('l');
        writeBigEndian(length, 4);
    }
}

void BinaryWriter::writeKey(const char* name)
{
    if (!m_keys.hasKey())
        return;
    name = jsonWriterOrEmpty(name);
    const std::size_t length = std::strlen(name);
    writeLength(std::uint32_t(length));
    writeBytes(name, std::int32_t(length));
}

void BinaryWriter::beginObject(const char* name, std::int32_t)
{
    writeKey(name);
    writeMarker('{');
    m_keys.push(true);
}

void BinaryWriter::endObject(const char*, std::int32_t)
{
    m_keys.pop();
    writeMarker('}');
}

void BinaryWriter::beginArray(const char* name, std::int32_t)
{
    writeKey(name);
    writeMarker('[');
    m_keys.push(false);
}

void BinaryWriter::endArray(const char*, std::int32_t)
{
    m_keys.pop();
    writeMarker(']');
}

void BinaryWriter::setString(const char* name, const char* text, std::int32_t)
{
    writeKey(name);
    writeMarker('S');
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > std::size_t(kInt32Max)) {
        m_status = false;
        return;
    }
    writeLength(std::uint32_t(length));
    writeBytes(text, std::int32_t(length));
}

void BinaryWriter::setBool(const char* name, bool value, std::int32_t)
{
    writeKey(name);
    writeMarker(value ? 'T' : 'F');
}

void BinaryWriter::setNull(const char* name, std::int32_t)
{
    writeKey(name);
    writeMarker('Z');
}

void BinaryWriter::setInt(const char* name, std::int64_t value, std::int32_t)
{
    writeKey(name);
    if (value >= kInt8Min && value <= kInt8Max) {
        writeMarker('i');
        writeBigEndian(std::uint64_t(value), 1);
    } else if (value >= 0 && value <= kUInt8Max) {
        writeMarker('U');
        writeBigEndian(std::uint64_t(value), 1);
    } else if (value >= kInt16Min && value <= kInt16Max) {
        writeMarker('I');
        writeBigEndian(std::uint64_t(value), 2);
    } else if (value >= -kInt32Max && value <= kInt32Max) {
        // -2147483648 goes out as 'L', as the format's other writers do.
        writeMarker('l');
        writeBigEndian(std::uint64_t(value), 4);
    } else {
        writeMarker('L');
        writeBigEndian(std::uint64_t(value), 8);
    }
}

void BinaryWriter::setDouble(const char* name, double value, std::int32_t)
{
    writeKey(name);
    writeMarker('d');
    // Out-of-range values become infinities rather than undefined conversions.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    const float narrow = value > kFloatMax    ? std::numeric_limits<float>::infinity()
                         : value < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                              : float(value);
    if (!m_accessor.writeFloat(narrow))
        m_status = false;
}

}  // namespace Core::Text::Json
