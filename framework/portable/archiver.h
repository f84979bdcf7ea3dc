#pragma once
// Core::Portable::Archiver reads an attribute tree from a stream and writes
// one to it, as JSON text or binary JSON. The document's top-level object
// is the tree's root list; a top-level array becomes an attribute of the
// root with an empty name. One thread, with the tree.

#include "framework/attribute_handler.h"
#include "framework/io/stream.h"
#include "framework/text/json_reader.h"

#include <cstdint>

namespace Core::Portable {

class Attributes;
class AttributeValue;

class Archiver {
public:
    // Any other value counts as text.
    enum class Format : std::int32_t { kJsonFormat = 0, kBinaryFormat = 1 };
    // Flag: the JSON text writer's compact form.
    static constexpr std::int32_t kCompactFlag = 1;

    // Ignores every reader error: the parse result alone tells success.
    class ErrorHandler : public Text::Json::ErrorHandler {
    public:
        void onError(std::int64_t, const char*) override {}
    };

    Archiver(IO::Stream& stream, Format format, std::int32_t flags = 0)
        : m_stream(stream), m_format(format), m_flags(flags)
    {}

    // Empties the tree first; on failure it keeps what was read until the error.
    bool readAttributes(Attributes& attributes);
    // True when every byte of the document reached the stream.
    bool writeAttributes(const Attributes& attributes);

    // The events of one value: nothing at all for a queue or list value
    // that holds none, and for unknown kinds.
    static void writeValue(AttributeHandler& handler, const char* name, const AttributeValue& value,
                           std::int32_t flags);

private:
    IO::Stream& m_stream;
    Format m_format;
    std::int32_t m_flags;
};

}  // namespace Core::Portable
