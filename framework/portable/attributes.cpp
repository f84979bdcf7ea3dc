#include "framework/portable/attributes.h"

#include "framework/memory_pool.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Core::Portable {

namespace {

constexpr std::int32_t kSmallStringSize = 32;

// The five pools, built during static initialisation. They are never torn
// down: trees held by other static objects may still be freed during exit.
AtomicMemoryPool& attributePool();
AtomicMemoryPool& queuePool();
AtomicMemoryPool& queueValuePool();
AtomicMemoryPool& listPool();
AtomicMemoryPool& smallStringPool();

class AttributeValue2 : public AttributeValue, public PooledObject<queueValuePool> {
public:
    using PooledObject<queueValuePool>::operator new;
    using PooledObject<queueValuePool>::operator delete;
};

class Attribute2 : public Attribute, public PooledObject<attributePool> {
public:
    using PooledObject<attributePool>::operator new;
    using PooledObject<attributePool>::operator delete;
};

class Attributes2 : public Attributes, public PooledObject<listPool> {
public:
    explicit Attributes2(AttributeAllocator* allocator = nullptr) : Attributes(allocator) {}
    using PooledObject<listPool>::operator new;
    using PooledObject<listPool>::operator delete;
};

class AttributeQueue2 : public AttributeQueue, public PooledObject<queuePool> {
public:
    using PooledObject<queuePool>::operator new;
    using PooledObject<queuePool>::operator delete;
};

// Each pool is built on its first use, not at program start: a run that
// makes no attributes (a file conversion) never pays for the blocks.
AtomicMemoryPool& attributePool()
{
    static auto* pool = new AtomicMemoryPool(sizeof(Attribute2), 10000, "Attribute2");
    return *pool;
}

AtomicMemoryPool& queuePool()
{
    static auto* pool = new AtomicMemoryPool(sizeof(AttributeQueue2), 1000, "AttributeQueue2");
    return *pool;
}

AtomicMemoryPool& queueValuePool()
{
    static auto* pool = new AtomicMemoryPool(sizeof(AttributeValue2), 1000, "AttributeValue2");
    return *pool;
}

AtomicMemoryPool& listPool()
{
    static auto* pool = new AtomicMemoryPool(sizeof(Attributes2), 4000, "Attributes2");
    return *pool;
}

AtomicMemoryPool& smallStringPool()
{
    static auto* pool = new AtomicMemoryPool(kSmallStringSize, 1000, "SmallStringPool");
    return *pool;
}

AttributeValue* newQueueValue()
{
    return PooledObject<queueValuePool>::createPooled<AttributeValue2, AttributeValue>();
}

AttributeQueue* newQueue()
{
    return PooledObject<queuePool>::createPooled<AttributeQueue2, AttributeQueue>();
}

Attributes* newList(AttributeAllocator* allocator)
{
    if (!AtomicMemoryPool::arePoolsDisabled()) {
        if (void* element = listPool().take())
            return new (element) Attributes2(allocator);
    }
    return new Attributes(allocator);
}

// Copies length + 1 bytes into string storage; answers the storage and
// whether it came from the small-string pool. None for an empty text.
char* copyText(const char* text, bool& pooled)
{
    pooled = false;
    if (text == nullptr || text[0] == 0)
        return nullptr;
    const std::size_t bytes = std::strlen(text) + 1;
    char* storage = nullptr;
    if (bytes <= std::size_t(kSmallStringSize) && !AtomicMemoryPool::arePoolsDisabled()) {
        storage = static_cast<char*>(smallStringPool().take());
        pooled = storage != nullptr;
    }
    if (storage == nullptr)
        storage = static_cast<char*>(std::malloc(bytes));
    if (storage != nullptr)
        std::memcpy(storage, text, bytes);
    return storage;
}

const char* const kEmptyName = "";

const char* attributesOrEmpty(const char* name)
{
    return name != nullptr ? name : kEmptyName;
}

std::int64_t saturatingTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return std::int64_t(value);
}

class DefaultAttributeAllocator : public AttributeAllocator {
public:
    Attribute* allocate(const char* name, std::int32_t flags) override
    {
        Attribute* attribute = PooledObject<attributePool>::createPooled<Attribute2, Attribute>();
        attribute->setName(name, (flags & kBorrowedName) != 0);
        return attribute;
    }
    // Deleting through the virtual destructor gives a pooled attribute back
    // to its pool and frees a heap one.
    void release(Attribute* attribute) override { delete attribute; }
};

}  // namespace

// --- AttributeValue ---

AttributeValue::~AttributeValue()
{
    clear();
}

void AttributeValue::clear()
{
    switch (kind()) {
    case AttributeKind::kStringValue:
        if ((m_type & kSharedText) == 0 && m_payload.text != nullptr) {
            if ((m_type & kPooledText) != 0)
                smallStringPool().giveBack(m_payload.text);
            else
                std::free(m_payload.text);
        }
        break;
    case AttributeKind::kQueueValue:
        delete m_payload.queue;
        break;
    case AttributeKind::kAttributesValue:
        delete m_payload.list;
        break;
    default:
        break;
    }
    m_payload.integer = 0;
    m_type = std::int16_t(m_type & kCallerFlags);
}

void AttributeValue::setInt(std::int64_t value)
{
    clear();
    m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kIntValue));
    m_payload.integer = value;
}

void AttributeValue::setFloat(double value)
{
    clear();
    m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kFloatValue));
    m_payload.real = value;
}

void AttributeValue::setString(const char* text, bool shared)
{
    // The copy is made before clearing, so a value may be set from its own text.
    bool pooled = false;
    char* storage = shared || text == nullptr ? nullptr : copyText(text, pooled);
    clear();
    m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kStringValue));
    if (shared) {
        if (text != nullptr && text[0] != 0) {
            m_payload.text = const_cast<char*>(text);
            m_type = std::int16_t(m_type | kSharedText);
        }
        return;
    }
    m_payload.text = storage;
    if (pooled)
        m_type = std::int16_t(m_type | kPooledText);
}

AttributeQueue* AttributeValue::makeQueue()
{
    clear();
    m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kQueueValue));
    m_payload.queue = newQueue();
    return m_payload.queue;
}

Attributes* AttributeValue::makeAttributes(AttributeAllocator* allocator)
{
    clear();
    m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kAttributesValue));
    m_payload.list = newList(allocator);
    return m_payload.list;
}

void AttributeValue::copyFrom(const AttributeValue& source, AttributeAllocator* allocator)
{
    if (&source == this)
        return;
    switch (source.kind()) {
    case AttributeKind::kFloatValue:
        setFloat(source.m_payload.real);
        break;
    case AttributeKind::kStringValue:
        setString(source.m_payload.text, (source.m_type & kSharedText) != 0);
        break;
    case AttributeKind::kQueueValue:
        if (source.m_payload.queue == nullptr) {
            clear();
            m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kQueueValue));
        } else {
            makeQueue()->copyFrom(*source.m_payload.queue, allocator);
        }
        break;
    case AttributeKind::kAttributesValue:
        if (source.m_payload.list == nullptr) {
            clear();
            m_type = std::int16_t(m_type | std::int16_t(AttributeKind::kAttributesValue));
        } else {
            makeAttributes(allocator)->copyFrom(*source.m_payload.list);
        }
        break;
    default:
        // The integer and the empty kind: the payload bits as an integer.
        setInt(source.m_payload.integer);
        break;
    }
    m_type = std::int16_t(m_type | (source.m_type & kCallerFlags));
}

Attributes* AttributeValue::takeAttributes()
{
    if (kind() != AttributeKind::kAttributesValue)
        return nullptr;
    Attributes* list = m_payload.list;
    m_payload.list = nullptr;
    return list;
}

void AttributeValue::makeOwned()
{
    switch (kind()) {
    case AttributeKind::kStringValue:
        if ((m_type & kSharedText) != 0) {
            bool pooled = false;
            char* storage = copyText(m_payload.text, pooled);
            m_type = std::int16_t(m_type & ~(kSharedText | kPooledText));
            m_payload.text = storage;
            if (pooled)
                m_type = std::int16_t(m_type | kPooledText);
        }
        break;
    case AttributeKind::kQueueValue:
        if (m_payload.queue != nullptr)
            m_payload.queue->makeOwned();
        break;
    case AttributeKind::kAttributesValue:
        if (m_payload.list != nullptr)
            m_payload.list->makeOwned();
        break;
    default:
        break;
    }
}

std::int64_t AttributeValue::estimateSize(bool withNames) const
{
    switch (kind()) {
    case AttributeKind::kIntValue:
    case AttributeKind::kFloatValue:
        return 8;
    case AttributeKind::kStringValue:
        return std::int64_t(m_payload.text != nullptr ? std::strlen(m_payload.text) : 0) + 2;
    case AttributeKind::kQueueValue: {
        std::int64_t size = 0;
        if (m_payload.queue != nullptr) {
            for (std::int32_t i = 0; i < m_payload.queue->count(); ++i)
                size += m_payload.queue->at(i)->estimateSize(withNames);
        }
        return size;
    }
    case AttributeKind::kAttributesValue:
        return withNames && m_payload.list != nullptr ? m_payload.list->estimateSize(true) : 0;
    default:
        return 0;
    }
}

// --- Attribute ---

Attribute::Attribute() : m_name(kEmptyName) {}

void Attribute::setName(const char* name, bool borrowed)
{
    if (name == nullptr || name[0] == 0) {
        m_inlineName.clear();
        m_name = kEmptyName;
    } else if (borrowed) {
        m_name = name;
    } else {
        m_inlineName.assign(name);
        m_name = m_inlineName.c_str();
    }
}

void Attribute::makeOwned()
{
    AttributeValue::makeOwned();
    if (!hasInlineName() && m_name != kEmptyName)
        setName(m_name, false);
}

// --- allocators ---

AttributeAllocator* AttributeAllocator::getDefault()
{
    static DefaultAttributeAllocator allocator;
    return &allocator;
}

AttributeBufferAllocator::AttributeBufferAllocator(std::int32_t capacity)
    : m_block(std::uint32_t(capacity > 0 ? capacity : 0) * sizeof(BufferAttribute), false),
      m_capacity(m_block.size() > 0 ? capacity : 0)
{}

bool AttributeBufferAllocator::contains(const Attribute* attribute) const
{
    const auto* byte = reinterpret_cast<const std::uint8_t*>(attribute);
    return m_block.data() != nullptr && byte >= m_block.data() && byte < m_block.data() + m_block.size();
}

Attribute* AttributeBufferAllocator::allocate(const char* name, std::int32_t flags)
{
    Attribute* attribute = nullptr;
    if (m_used < m_capacity)
        attribute = new (m_block.data() + std::size_t(m_used++) * sizeof(BufferAttribute)) BufferAttribute();
    else
        attribute = new Attribute();
    attribute->setName(name, (flags & kBorrowedName) != 0);
    return attribute;
}

void AttributeBufferAllocator::release(Attribute* attribute)
{
    if (attribute == nullptr)
        return;
    if (contains(attribute))
        attribute->~Attribute();  // clears the value; the slot is not reused
    else
        delete attribute;
}

// --- Attributes ---

Attributes::Attributes(AttributeAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : AttributeAllocator::getDefault())
{}

Attributes::Attributes(const Attributes& other) : m_allocator(other.m_allocator)
{
    copyFrom(other);
}

Attributes::~Attributes()
{
    removeAll();
}

Attribute* Attributes::add(const char* name, std::int32_t flags)
{
    Attribute* attribute = m_allocator->allocate(name, flags);
    if (attribute != nullptr && !m_attributes.append(attribute)) {
        m_allocator->release(attribute);
        return nullptr;
    }
    return attribute;
}

Attribute* Attributes::getOrAdd(const char* name)
{
    if (Attribute* found = find(name))
        return found;
    return add(name, 0);
}

std::int32_t Attributes::indexOf(const char* name) const
{
    name = attributesOrEmpty(name);
    for (std::int32_t i = 0; i < m_attributes.count(); ++i) {
        if (std::strcmp(m_attributes.at(i)->name(), name) == 0)
            return i;
    }
    return -1;
}

Attribute* Attributes::find(const char* name) const
{
    return m_attributes.at(indexOf(name));
}

const char* Attributes::nameAt(std::int32_t index) const
{
    const Attribute* attribute = m_attributes.at(index);
    return attribute != nullptr ? attribute->name() : kEmptyName;
}

std::int64_t Attributes::getInt(const char* name) const
{
    const Attribute* attribute = find(name);
    if (attribute == nullptr)
        return 0;
    if (attribute->kind() == AttributeKind::kFloatValue)
        return saturatingTruncate(attribute->floatValue());
    return attribute->intValue();
}

double Attributes::getFloat(const char* name) const
{
    const Attribute* attribute = find(name);
    if (attribute == nullptr)
        return 0.0;
    if (attribute->kind() == AttributeKind::kIntValue)
        return double(attribute->intValue());
    return attribute->floatValue();
}

const char* Attributes::getString(const char* name) const
{
    const Attribute* attribute = find(name);
    return attribute != nullptr ? attribute->stringValue() : nullptr;
}

AttributeQueue* Attributes::getQueue(const char* name) const
{
    const Attribute* attribute = find(name);
    return attribute != nullptr ? attribute->queue() : nullptr;
}

Attributes* Attributes::getAttributes(const char* name) const
{
    const Attribute* attribute = find(name);
    return attribute != nullptr ? attribute->attributes() : nullptr;
}

bool Attributes::remove(const char* name)
{
    const std::int32_t index = indexOf(name);
    if (index < 0)
        return false;
    Attribute* attribute = m_attributes.at(index);
    m_attributes.removeAt(index);
    m_allocator->release(attribute);
    return true;
}

void Attributes::removeAll()
{
    for (Attribute* attribute : m_attributes)
        m_allocator->release(attribute);
    m_attributes.setCapacity(0);
}

void Attributes::copyFrom(const Attributes& other)
{
    if (&other == this)
        return;
    removeAll();
    for (const Attribute* attribute : other.m_attributes)
        addCopy(*attribute);
}

Attribute* Attributes::addCopy(const Attribute& source)
{
    Attribute* copy = add(nullptr, 0);
    if (copy == nullptr)
        return nullptr;
    copy->copyFrom(source, m_allocator);
    if (source.name()[0] == 0)
        copy->setName(nullptr, false);
    else
        copy->setName(source.name(), !source.hasInlineName());
    return copy;
}

void Attributes::makeOwned()
{
    for (Attribute* attribute : m_attributes)
        attribute->makeOwned();
}

std::int64_t Attributes::estimateSize(bool withNames) const
{
    std::int64_t size = 0;
    for (const Attribute* attribute : m_attributes)
        size += std::int64_t(std::strlen(attribute->name())) + attribute->estimateSize(withNames) + 4;
    return size;
}

void Attributes::setInputBlock(std::unique_ptr<IO::Buffer> block)
{
    m_inputBlock = std::move(block);
}

// --- AttributeQueue ---

AttributeQueue::~AttributeQueue()
{
    removeAll();
}

AttributeValue* AttributeQueue::appendValue()
{
    AttributeValue* value = newQueueValue();
    if (!m_values.append(value)) {
        delete value;
        return nullptr;
    }
    return value;
}

AttributeValue* AttributeQueue::appendInt(std::int64_t number)
{
    AttributeValue* value = appendValue();
    if (value != nullptr)
        value->setInt(number);
    return value;
}

AttributeValue* AttributeQueue::appendFloat(double number)
{
    AttributeValue* value = appendValue();
    if (value != nullptr)
        value->setFloat(number);
    return value;
}

AttributeValue* AttributeQueue::appendString(const char* text, bool shared)
{
    AttributeValue* value = appendValue();
    if (value != nullptr)
        value->setString(text, shared);
    return value;
}

AttributeQueue* AttributeQueue::appendQueue()
{
    AttributeValue* value = appendValue();
    return value != nullptr ? value->makeQueue() : nullptr;
}

Attributes* AttributeQueue::appendAttributes(AttributeAllocator* allocator)
{
    AttributeValue* value = appendValue();
    return value != nullptr ? value->makeAttributes(allocator) : nullptr;
}

void AttributeQueue::copyFrom(const AttributeQueue& other, AttributeAllocator* allocator)
{
    if (&other == this)
        return;
    removeAll();
    for (const AttributeValue* source : other.m_values) {
        if (AttributeValue* value = appendValue())
            value->copyFrom(*source, allocator);
    }
}

void AttributeQueue::moveFrom(AttributeQueue& other)
{
    if (&other == this)
        return;
    const std::int32_t total = m_values.count() + other.m_values.count();
    if (total > m_values.capacity() && !m_values.setCapacity(total))
        return;
    for (AttributeValue* value : other.m_values)
        m_values.append(value);
    other.m_values.setCapacity(0);
}

void AttributeQueue::removeAll()
{
    for (AttributeValue* value : m_values)
        delete value;
    m_values.setCapacity(0);
}

void AttributeQueue::makeOwned()
{
    for (AttributeValue* value : m_values)
        value->makeOwned();
}

// --- PreAllocatedAttributes ---

PreAllocatedAttributes::PreAllocatedAttributes(std::int32_t count)
    : Attributes(&m_bufferAllocator), m_bufferAllocator(count)
{}

PreAllocatedAttributes::~PreAllocatedAttributes()
{
    // The block allocator goes before the base destructor runs.
    removeAll();
}

}  // namespace Core::Portable
