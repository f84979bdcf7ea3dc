#pragma once
// Core::Portable::Attributes: the framework's in-memory document, an ordered
// list of named, typed values where a value may itself be a list of named
// values or a queue of unnamed ones (the tree a JSON object describes).
// Attributes, values, queues, nested lists and short texts come from
// lock-free pools (see attributes.cpp). A tree belongs to one thread at a
// time; look-ups of absent names answer 0, none or -1.

#include "framework/fixed_strings.h"
#include "framework/io/buffer.h"
#include "framework/threads/lists.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

class Attribute;
class AttributeAllocator;
class AttributeQueue;
class Attributes;

enum class AttributeKind : std::int16_t {
    kEmptyValue = 0,
    kIntValue = 1,
    kFloatValue = 2,
    kStringValue = 3,
    kQueueValue = 4,
    kAttributesValue = 5,
};

class AttributeValue {
public:
    // Bits of the type word beside the kind (bits 0 to 6).
    static constexpr std::int16_t kKindMask = 0x7F;
    static constexpr std::int16_t kSharedText = 0x80;  // the text is borrowed
    static constexpr std::int16_t kCallerFlags = 0x300;  // kept and copied, never read here
    static constexpr std::int16_t kPooledText = 0x400;  // the text lives in the small-string pool

    AttributeValue() = default;
    virtual ~AttributeValue();
    AttributeValue(const AttributeValue&) = delete;
    AttributeValue& operator=(const AttributeValue&) = delete;

    AttributeKind kind() const { return AttributeKind(m_type & kKindMask); }
    std::int16_t type() const { return m_type; }
    // Sets bits 8 and 9 of the type word.
    void setCallerFlags(std::int16_t flags)
    {
        m_type = std::int16_t((m_type & ~kCallerFlags) | (flags & kCallerFlags));
    }

    std::int64_t intValue() const { return kind() == AttributeKind::kIntValue ? m_payload.integer : 0; }
    double floatValue() const { return kind() == AttributeKind::kFloatValue ? m_payload.real : 0.0; }
    // None for an empty text and for other kinds.
    const char* stringValue() const { return kind() == AttributeKind::kStringValue ? m_payload.text : nullptr; }
    AttributeQueue* queue() const { return kind() == AttributeKind::kQueueValue ? m_payload.queue : nullptr; }
    Attributes* attributes() const { return kind() == AttributeKind::kAttributesValue ? m_payload.list : nullptr; }

    void setInt(std::int64_t value);
    void setFloat(double value);
    // With shared the value refers to the caller's text, which must outlive it.
    void setString(const char* text, bool shared = false);
    AttributeQueue* makeQueue();
    Attributes* makeAttributes(AttributeAllocator* allocator);
    // A deep copy; texts that the source borrows are borrowed by the copy.
    void copyFrom(const AttributeValue& source, AttributeAllocator* allocator);
    // Frees the payload; bits 8 and 9 stay.
    void clear();
    // For a nested list: hands it to the caller and keeps none.
    Attributes* takeAttributes();
    // Copies every borrowed text below this value.
    void makeOwned();
    std::int64_t estimateSize(bool withNames) const;

private:
    union Payload {
        std::int64_t integer;
        double real;
        char* text;
        AttributeQueue* queue;
        Attributes* list;
    };

    std::int16_t m_type = 0;
    Payload m_payload{0};
};

// A value with its name: held inline (at most 31 characters), borrowed from
// the caller, or the shared empty name.
class Attribute : public AttributeValue {
public:
    static constexpr std::int32_t kMaxNameLength = CString32::kMaxLength;

    Attribute();
    const char* name() const { return m_name; }
    // Copies the name inline (cut to 31 characters) or borrows it.
    void setName(const char* name, bool borrowed);
    bool hasInlineName() const { return m_name == m_inlineName.c_str(); }
    void makeOwned();

private:
    CString32 m_inlineName;
    const char* m_name;
};

// Makes and releases the attributes of a list.
class AttributeAllocator {
public:
    // Flag of allocate: refer to the caller's name instead of copying it.
    static constexpr std::int32_t kBorrowedName = 1;

    virtual ~AttributeAllocator() = default;
    virtual Attribute* allocate(const char* name, std::int32_t flags) = 0;
    virtual void release(Attribute* attribute) = 0;

    // Process-wide: pooled attributes, heap ones when the pool is empty.
    static AttributeAllocator* getDefault();
};

// Places attributes in one preallocated block; slots are not reused and
// attributes past the block come from the heap.
class AttributeBufferAllocator : public AttributeAllocator {
public:
    class BufferAttribute : public Attribute {};

    explicit AttributeBufferAllocator(std::int32_t capacity);
    Attribute* allocate(const char* name, std::int32_t flags) override;
    void release(Attribute* attribute) override;

    std::int32_t capacity() const { return m_capacity; }
    std::int32_t used() const { return m_used; }
    bool contains(const Attribute* attribute) const;

private:
    IO::Buffer m_block;
    std::int32_t m_capacity;
    std::int32_t m_used = 0;
};

class Attributes {
public:
    static constexpr std::int32_t kGrowthStep = 20;

    // None means the default allocator.
    explicit Attributes(AttributeAllocator* allocator = nullptr);
    Attributes(const Attributes& other);
    Attributes& operator=(const Attributes&) = delete;
    virtual ~Attributes();

    AttributeAllocator* allocator() const { return m_allocator; }
    std::int32_t count() const { return m_attributes.count(); }
    // Appends without looking for one of the same name.
    Attribute* add(const char* name, std::int32_t flags = 0);
    Attribute* getOrAdd(const char* name);
    Attribute* find(const char* name) const;
    std::int32_t indexOf(const char* name) const;
    const char* nameAt(std::int32_t index) const;
    Attribute* at(std::int32_t index) const { return m_attributes.at(index); }

    // A float is truncated toward zero (saturating at the int64 range).
    std::int64_t getInt(const char* name) const;
    double getFloat(const char* name) const;
    const char* getString(const char* name) const;
    AttributeQueue* getQueue(const char* name) const;
    Attributes* getAttributes(const char* name) const;

    bool remove(const char* name);
    void removeAll();
    void copyFrom(const Attributes& other);
    Attribute* addCopy(const Attribute& attribute);
    void makeOwned();
    std::int64_t estimateSize(bool withNames) const;

    // The bytes that borrowed names and texts point into after an in-place parse.
    void setInputBlock(std::unique_ptr<IO::Buffer> block);
    const IO::Buffer* inputBlock() const { return m_inputBlock.get(); }

private:
    std::unique_ptr<IO::Buffer> m_inputBlock;
    AttributeAllocator* m_allocator;
    Vector<Attribute*> m_attributes{kGrowthStep};
};

class AttributeQueue {
public:
    static constexpr std::int32_t kGrowthStep = 20;

    AttributeQueue() = default;
    AttributeQueue(const AttributeQueue&) = delete;
    AttributeQueue& operator=(const AttributeQueue&) = delete;
    virtual ~AttributeQueue();

    std::int32_t count() const { return m_values.count(); }
    AttributeValue* at(std::int32_t index) const { return m_values.at(index); }

    // Each answers the new value, or none when it could not be appended.
    AttributeValue* appendInt(std::int64_t value);
    AttributeValue* appendInt(std::int32_t value) { return appendInt(std::int64_t(value)); }
    AttributeValue* appendFloat(double value);
    AttributeValue* appendString(const char* text, bool shared = false);
    AttributeQueue* appendQueue();
    Attributes* appendAttributes(AttributeAllocator* allocator);
    AttributeValue* appendValue();

    void copyFrom(const AttributeQueue& other, AttributeAllocator* allocator);
    // Moves other's values here without copying them; other is left empty.
    void moveFrom(AttributeQueue& other);
    void removeAll();
    void makeOwned();

private:
    Vector<AttributeValue*> m_values{kGrowthStep};
};

// A list whose first attributes live in one preallocated block.
class PreAllocatedAttributes : public Attributes {
public:
    explicit PreAllocatedAttributes(std::int32_t count);
    ~PreAllocatedAttributes() override;

private:
    AttributeBufferAllocator m_bufferAllocator;
};

}  // namespace Core::Portable
