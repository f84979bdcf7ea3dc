#pragma once
// The JSON writers: Core::Text::Json::Writer writes JSON text (indented with
// tabs and CR LF, or compact), Core::Text::Json::BinaryWriter writes binary
// JSON (UBJSON: one-byte markers, big-endian numbers, smallest integer
// forms). Both take document events; one thread per document.

#include "framework/attribute_handler.h"
#include "framework/io/binary_stream_accessor.h"
#include "framework/io/stream.h"
#include "framework/text/text_writer.h"

#include <cstdint>
#include <vector>

namespace Core::Text::Json {

// Which containers are open: members of an object always carry their key
// (an empty one too, as ""), elements of an array and the top level never.
class KeyScope {
public:
    void push(bool isObject) { m_inObject.push_back(isObject); }
    void pop()
    {
        if (!m_inObject.empty())
            m_inObject.pop_back();
    }
    bool hasKey() const { return !m_inObject.empty() && m_inObject.back(); }

private:
    std::vector<bool> m_inObject;
};

class Writer : public AttributeHandler, public TextWriter {
public:
    explicit Writer(IO::Stream& output) : TextWriter(output) {}

    void beginObject(const char* name, std::int32_t flags) override;
    void endObject(const char* name, std::int32_t flags) override;
    void beginArray(const char* name, std::int32_t flags) override;
    void endArray(const char* name, std::int32_t flags) override;
    void setString(const char* name, const char* text, std::int32_t flags) override;
    void setBool(const char* name, bool value, std::int32_t flags) override;
    // Integral values as "%.1f", others as "%.50g"; NaN and infinities,
    // which JSON cannot hold, as null.
    void setDouble(const char* name, double value, std::int32_t flags) override;
    void setInt(const char* name, std::int64_t value, std::int32_t flags) override;
    void setNull(const char* name, std::int32_t flags) override;

private:
    void separator();
    void beginContainer(const char* name, const char* bracket, bool isObject);
    void endContainer(const char* bracket);
    void writeKey(const char* name);
    void writeValue(const char* name, const char* text, bool quoted);
    void writeEscaped(const char* text);

    bool m_first = true;
    KeyScope m_keys;
};

class BinaryWriter : public AttributeHandler {
public:
    // Every 16-, 32- and 64-bit value goes out big-endian.
    explicit BinaryWriter(IO::Stream& output) : m_accessor(output, 1) {}

    // False once any byte of the document could not be written.
    bool getStatus() const { return m_status; }

    void beginObject(const char* name, std::int32_t flags) override;
    void endObject(const char* name, std::int32_t flags) override;
    void beginArray(const char* name, std::int32_t flags) override;
    void endArray(const char* name, std::int32_t flags) override;
    void setString(const char* name, const char* text, std::int32_t flags) override;
    void setBool(const char* name, bool value, std::int32_t flags) override;
    // Written as 'd', a 32-bit float: the peers that read these documents
    // expect that form, so doubles lose precision on the way (never 'D').
    void setDouble(const char* name, double value, std::int32_t flags) override;
    void setInt(const char* name, std::int64_t value, std::int32_t flags) override;
    void setNull(const char* name, std::int32_t flags) override;

private:
    void writeKey(const char* name);
    void writeLength(std::uint32_t length);
    void writeMarker(char marker);
    void writeBytes(const void* data, std::int32_t count);
    void writeBigEndian(std::uint64_t value, int bytes);

    IO::BinaryStreamAccessor m_accessor;
    bool m_status = true;
    KeyScope m_keys;
};

}  // namespace Core::Text::Json
