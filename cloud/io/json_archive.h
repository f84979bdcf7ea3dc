#pragma once
// Zyn::JsonArchive: an attribute list as one JSON object - nested lists as
// objects, queues as arrays - and JSON text back into a list through
// Zyn::JsonAttributeBuilder. The reader's nesting limit holds: a deeper
// document fails and leaves the list as it was. One thread.

#include "cloud/base/archive.h"
#include "cloud/io/memory_stream.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Zyn {

class AttributeQueue;

// Fills a list from JSON events: the first object is the list itself, a
// top-level array its queue under "". With typed objects, lists carrying
// "__typeid" become objects of that persistent class when finished.
class JsonAttributeBuilder final : public Unknown, public IAttributeReceiver {
public:
    JsonAttributeBuilder(Attributes& root, std::uint32_t flags) : m_root(root), m_flags(flags) {}
    // Lists and arrays left open by a broken document keep what they got.
    ~JsonAttributeBuilder() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void beginObject(const String& name) override;
    void endObject(const String& name) override;
    void beginArray(const String& name) override;
    void endArray(const String& name) override;
    void setValue(const String& name, const Variant& value) override;
    void setValue(const char* utf8Name, const Variant& value) override;
    // The same with a UTF-8 name, as the reader gives it.
    void beginObject(const char* utf8Name);
    void beginArray(const char* utf8Name);

    // Typed objects made from their lists (with kArchiveTypedObjects).
    void finish();

private:
    // An open object or array; both null when it could not be made, and its
    // values are dropped. The values read into it wait in m_pending from
    // index first on, so that its array is sized once when it closes.
    struct Frame {
        Attributes* object;
        AttributeQueue* array;
        std::size_t first;
        // The object's names once it has many, so that a long object stays
        // linear to read.
        std::unique_ptr<std::unordered_map<const char*, Attribute*>> names;
    };
    // Where a name is in the open object, or null.
    Attribute* pendingNamed(Frame& frame, const CString& interned);
    // The interned constant of a name; a reply repeats a few names many
    // times, so they are kept here to spare the process-wide table's lock.
    const CString& internedName(const char* name);
    // False when the attribute could not be made.
    bool store(const char* name, const Variant& value, std::int32_t mode);
    void push(Attributes* object, AttributeQueue* array);
    void closeFrame();

    Attributes& m_root;
    std::uint32_t m_flags;
    std::vector<Frame> m_frames;
    std::vector<Attribute*> m_pending;
    // Open addressing by a hash of the bytes; a full table stops taking names.
    static constexpr std::size_t kNameSlots = 256;
    // Objects up to this many names are searched by walking them.
    static constexpr std::size_t kLinearNames = 16;
    std::vector<const CString*> m_names;
    std::size_t m_namesHeld = 0;
};

class JsonArchive final : public Archive {
public:
    explicit JsonArchive(IStream& stream, std::uint32_t flags = 0) : Archive(stream, flags) {}

    std::int32_t getFormat() const override { return 2; }
    bool isUntyped() const override { return (m_flags & kArchiveTypedObjects) == 0; }
    // One JSON object; the name is not written. Objects that are not lists
    // are written as empty values unless typed objects are on.
    bool writeAttributes(const char* name, const Attributes& attributes) override;
    // The name is not read.
    bool readAttributes(const char* name, Attributes& attributes) override;
};

}  // namespace Zyn
