/*
 * Document events are written straight into an attribute tree, with a stack of open containers
 * telling where each one lands. A begin event makes a container inside the current one and pushes
 * it, the matching end event pops it, and value events go to whatever is on top. The top is either
 * an attribute list, where names matter, or a queue, where they are ignored. Begin and end events
 * must balance, because popping does not check which kind of container is closed.
 */
#include "framework/portable/attributes_builder.h"

#include "framework/portable/attributes.h"

namespace Core::Portable {

namespace {

// Builder flags map onto the allocator's: the name stays valid with the document.
std::int32_t nameFlags(std::int32_t flags)
{
    // Other bits are dropped here; kBorrowedText concerns the value and is handled in setString.
    return (flags & AttributeHandler::kBorrowedName) != 0 ? AttributeAllocator::kBorrowedName : 0;
}

}  // namespace

AttributesBuilder::AttributesBuilder(Attributes& root, bool openRoot) : m_root(root)
{
    if (openRoot)
        push(true, &root);
}

void AttributesBuilder::push(bool isObject, void* target)
{
    // The null entry keeps the stack in step with the events: the end event of a container that
    // failed still pops its own entry, not its parent's.
    if (target == nullptr || !m_states.append(State{isObject, target})) {
        // A container that could not be made: its members go nowhere.
        m_states.append(State{isObject, nullptr});
    }
    // Taken afresh after each change, since a growing vector can move its elements.
    m_current = m_states.count() > 0 ? m_states.end() - 1 : nullptr;
}

void AttributesBuilder::pop()
{
    if (m_states.count() > 0)
        m_states.removeAt(m_states.count() - 1);
    m_current = m_states.count() > 0 ? m_states.end() - 1 : nullptr;
}

Attributes* AttributesBuilder::currentList() const
{
    return m_current != nullptr && m_current->isObject ? static_cast<Attributes*>(m_current->target) : nullptr;
}

AttributeQueue* AttributesBuilder::currentQueue() const
{
    return m_current != nullptr && !m_current->isObject ? static_cast<AttributeQueue*>(m_current->target) : nullptr;
}

void AttributesBuilder::beginObject(const char* name, std::int32_t flags)
{
    Attributes* list = nullptr;
    // Nothing is open, so this object is the root itself and its name is unused. Without openRoot,
    // {"a":{"b":1}} pushes the root, then a new list under "a", and "b" is added to that list.
    if (m_current == nullptr) {
        list = &m_root;
    } else if (Attributes* parent = currentList()) {
        if (Attribute* attribute = parent->add(name, nameFlags(flags)))
            list = attribute->makeAttributes(parent->allocator());
    } else if (AttributeQueue* queue = currentQueue()) {
        list = queue->appendAttributes(m_root.allocator());
    }
    push(true, list);
}

void AttributesBuilder::beginArray(const char* name, std::int32_t flags)
{
    AttributeQueue* queue = nullptr;
    // A top-level array cannot be the root, so it becomes an attribute of the root.
    if (m_current == nullptr) {
        if (Attribute* attribute = m_root.add(name, 0))
            queue = attribute->makeQueue();
    } else if (Attributes* parent = currentList()) {
        if (Attribute* attribute = parent->add(name, nameFlags(flags)))
            queue = attribute->makeQueue();
    } else if (AttributeQueue* outer = currentQueue()) {
        queue = outer->appendQueue();
    }
    push(false, queue);
}

void AttributesBuilder::endObject(const char*, std::int32_t)
{
    pop();
}

void AttributesBuilder::endArray(const char*, std::int32_t)
{
    pop();
}

void AttributesBuilder::setString(const char* name, const char* text, std::int32_t flags)
{
    // With a null target, or with nothing open, both lookups return null and the value is dropped.
    if (Attributes* list = currentList()) {
        if (Attribute* attribute = list->add(name, nameFlags(flags)))
            attribute->setString(text, (flags & kBorrowedText) != 0);
    } else if (AttributeQueue* queue = currentQueue()) {
        queue->appendString(text, false);
    }
}

void AttributesBuilder::setInt(const char* name, std::int64_t value, std::int32_t flags)
{
    if (Attributes* list = currentList()) {
        if (Attribute* attribute = list->add(name, nameFlags(flags)))
            attribute->setInt(value);
    } else if (AttributeQueue* queue = currentQueue()) {
        queue->appendInt(value);
    }
}

void AttributesBuilder::setBool(const char* name, bool value, std::int32_t flags)
{
    // Booleans are stored as the integers 1 and 0, in lists and queues alike.
    setInt(name, value ? 1 : 0, flags);
}

void AttributesBuilder::setDouble(const char* name, double value, std::int32_t flags)
{
    if (Attributes* list = currentList()) {
        if (Attribute* attribute = list->add(name, nameFlags(flags)))
            attribute->setFloat(value);
    } else if (AttributeQueue* queue = currentQueue()) {
        queue->appendFloat(value);
    }
}

void AttributesBuilder::setNull(const char*, std::int32_t) {}

}  // namespace Core::Portable
