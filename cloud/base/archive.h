#pragma once
// Zyn::Archive: reads and writes an attribute list from and to a stream in
// one file format (the XML and JSON archives derive from it). An archive is
// made on the stack by its user for one document; one thread.

#include "cloud/base/attributes.h"
#include "cloud/base/stream.h"

#include <cstdint>

namespace Zyn {

// Flags of an archive: the JSON writer's compact form, and typed objects:
// objects travel with their class name and are made again by it on reading
// (off by default: never for data from a network).
inline constexpr std::uint32_t kArchiveCompactWriter = 2;
inline constexpr std::uint32_t kArchiveTypedObjects = 4;

class Archive {
public:
    Archive(IStream& stream, std::uint32_t flags) : m_stream(stream), m_flags(flags) {}
    virtual ~Archive() = default;

    // 0 XML, 2 JSON.
    virtual std::int32_t getFormat() const = 0;
    virtual bool isUntyped() const = 0;
    virtual bool writeAttributes(const char* name, const Attributes& attributes) = 0;
    virtual bool readAttributes(const char* name, Attributes& attributes) = 0;

    std::uint32_t flags() const { return m_flags; }
    IStream& stream() const { return m_stream; }

    // The object's save into a fresh list, then the archive's write.
    static bool saveObject(Archive& archive, const char* name, const Object& object);
    // The archive's read into a fresh list, then the object's load; no load
    // when the read failed.
    static bool loadObject(Archive& archive, const char* name, Object& object);

protected:
    IStream& m_stream;
    std::uint32_t m_flags;
};

}  // namespace Zyn
