#pragma once
// Zyn::MemoryStream: the framework stream over a growable block of memory,
// carrying the Core memory stream so that Core code can use the same bytes;
// and the small bridges between framework streams and receivers and the
// Core stream, attribute handler and JSON writer. One thread at a time.

#include "cloud/base/object.h"
#include "cloud/base/stream.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "framework/attribute_handler.h"
#include "framework/io/memory_stream.h"
#include "framework/io/stream.h"
#include "framework/text/json_writer.h"

#include <cstdint>

namespace Zyn {

class IUrlParameters;

inline constexpr Iid kIidMemoryStream = iidFromText("{4BFCD923-CD79-47FF-8FB4-FE02450B3818}");

class IMemoryStream : public IStream {
public:
    virtual void* getMemory() = 0;
    virtual std::int32_t getSize() = 0;
    // False beyond the capacity; the position is pulled back to n.
    virtual bool setSize(std::int32_t n) = 0;
    // Resizes the memory to n bytes; size and position become 0.
    virtual bool allocate(std::int32_t n) = 0;

protected:
    ~IMemoryStream() = default;
};

class MemoryStream final : public Unknown, public IMemoryStream {
public:
    MemoryStream() = default;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void* buffer, std::int32_t size) override;
    // Grows past position + size to the next multiple of the block size;
    // -1 and nothing changed when it cannot grow.
    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int64_t tell() override;
    bool isSeekable() override { return true; }
    // Clamped to 0..size.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

    void* getMemory() override { return m_core.data(); }
    std::int32_t getSize() override { return m_core.getLength(); }
    bool setSize(std::int32_t n) override { return m_core.setLength(n); }
    bool allocate(std::int32_t n) override;

    std::int32_t getCapacity() const { return static_cast<std::int32_t>(m_core.capacity()); }
    // The same bytes as a Core stream.
    Core::IO::MemoryStream& core() { return m_core; }

private:
    Core::IO::MemoryStream m_core;
};

// A memory stream that is a framework object, so that a stream can be the
// value of an attribute. Starts empty, count 1.
class MemoryStreamObject final : public Object, public IMemoryStream {
public:
    MemoryStreamObject() = default;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    std::int32_t read(void* buffer, std::int32_t size) override { return m_stream.read(buffer, size); }
    std::int32_t write(const void* buffer, std::int32_t size) override { return m_stream.write(buffer, size); }
    std::int64_t tell() override { return m_stream.tell(); }
    bool isSeekable() override { return true; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override { return m_stream.seek(offset, mode); }

    void* getMemory() override { return m_stream.getMemory(); }
    std::int32_t getSize() override { return m_stream.getSize(); }
    bool setSize(std::int32_t n) override { return m_stream.setSize(n); }
    bool allocate(std::int32_t n) override { return m_stream.allocate(n); }

private:
    MemoryStream m_stream;
};

// A new memory stream (count 1) holding the list as URL-encoded form text
// in UTF-8, followed by a terminator outside its size; position 0. Null
// when memory runs out.
MemoryStream* createFormDataStream(const IUrlParameters& parameters);

// A Core stream over a framework stream, which it retains.
class CoreStreamAdapter final : public Core::IO::Stream {
public:
    explicit CoreStreamAdapter(IStream* stream);
    ~CoreStreamAdapter() override;
    CoreStreamAdapter(const CoreStreamAdapter&) = delete;
    CoreStreamAdapter& operator=(const CoreStreamAdapter&) = delete;

    std::int64_t getPosition() override;
    // The current position when the framework stream cannot seek.
    std::int64_t setPosition(std::int64_t offset, std::int32_t mode) override;
    std::int32_t readBytes(void* buffer, std::int32_t count) override;
    std::int32_t writeBytes(const void* data, std::int32_t count) override;

private:
    IStream* m_stream;
};

inline constexpr Iid kIidAttributeReceiver = iidFromText("{3A0E5C71-6B2D-4F8E-9C43-71D5A2B8E604}");

// The framework's receiver of structured data: names are framework strings
// (or UTF-8 bytes for the second value operation).
class IAttributeReceiver : public IUnknown {
public:
    virtual void beginObject(const String& name) = 0;
    virtual void endObject(const String& name) = 0;
    virtual void beginArray(const String& name) = 0;
    virtual void endArray(const String& name) = 0;
    virtual void setValue(const String& name, const Variant& value) = 0;
    virtual void setValue(const char* utf8Name, const Variant& value) = 0;

protected:
    ~IAttributeReceiver() = default;
};

// Core document events passed to a framework receiver, which it borrows.
class CoreAttributeReceiver final : public Core::AttributeHandler {
public:
    explicit CoreAttributeReceiver(IAttributeReceiver& receiver) : m_receiver(receiver) {}

    void beginObject(const char* name, std::int32_t flags) override;
    void endObject(const char* name, std::int32_t flags) override;
    void beginArray(const char* name, std::int32_t flags) override;
    void endArray(const char* name, std::int32_t flags) override;
    void setString(const char* name, const char* text, std::int32_t flags) override;
    void setBool(const char* name, bool value, std::int32_t flags) override;
    void setDouble(const char* name, double value, std::int32_t flags) override;
    void setInt(const char* name, std::int64_t value, std::int32_t flags) override;
    void setNull(const char* name, std::int32_t flags) override;

private:
    IAttributeReceiver& m_receiver;
};

// A framework receiver writing JSON text into a framework stream.
class CoreJsonTarget final : public Unknown, public IAttributeReceiver {
public:
    CoreJsonTarget(IStream* stream, bool compact);
    // Flushes what the writer still holds.
    ~CoreJsonTarget() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void beginObject(const String& name) override;
    void endObject(const String& name) override;
    void beginArray(const String& name) override;
    void endArray(const String& name) override;
    void setValue(const String& name, const Variant& value) override;
    void setValue(const char* utf8Name, const Variant& value) override;

    // False once any byte could not be written.
    bool flush() { return m_writer.flush(); }

private:
    CoreStreamAdapter m_adapter;
    Core::Text::Json::Writer m_writer;
};

}  // namespace Zyn
