/*
 * Stores file entries in one heap block, each beside an optional counted object. add appends and
 * asks resize for room when the block is full; resize moves the elements to a new block whose
 * length is a multiple of the step. Each element owns one reference to its object and releases it
 * when the block is deleted.
 */
#include "cloud/net/web_file_info.h"

#include <new>

namespace Zyn {

const WebFileInfo& WebFileInfo::defaultEntry()
{
    static const WebFileInfo entry;
    return entry;
}

WebFileInfoArray::Element::~Element()
{
    releaseInterface(object);
}

WebFileInfoArray::WebFileInfoArray(std::int32_t capacity, std::int32_t growthStep)
    : m_step(growthStep > 0 ? growthStep : 1)
{
    if (capacity > 0)
        resize(capacity);
}

WebFileInfoArray::~WebFileInfoArray()
{
    delete[] m_elements;
}

WebFileInfo* WebFileInfoArray::entryAt(std::int32_t index) const
{
    // The result points into the block, so it is good only until a resize or a growing add
    // replaces that block.
    return index >= 0 && index < m_count ? &m_elements[index].entry : nullptr;
}

IUnknown* WebFileInfoArray::objectAt(std::int32_t index) const
{
    return index >= 0 && index < m_count ? m_elements[index].object : nullptr;
}

bool WebFileInfoArray::add(const WebFileInfo& entry, IUnknown* object)
{
    if (m_count == m_capacity && !resize(m_capacity + m_step))
        return false;
    Element& element = m_elements[m_count];
    element.entry = entry;
    if (object != nullptr)
        object->retain();
    element.object = object;
    ++m_count;
    return true;
}

bool WebFileInfoArray::resize(std::int32_t capacity)
{
    if (capacity == m_capacity)
        return true;
    if (capacity <= 0) {
        delete[] m_elements;
        m_elements = nullptr;
        m_capacity = 0;
        m_count = 0;
        return true;
    }
    // Rounds up to a multiple of the step: 7 with step 5 gives (7 + 4) / 5 * 5 = 10. The 64-bit
    // sum cannot overflow for a capacity near INT32_MAX.
    const std::int64_t rounded = (static_cast<std::int64_t>(capacity) + m_step - 1) / m_step * m_step;
    if (rounded > INT32_MAX)
        return false;
    const auto wanted = static_cast<std::int32_t>(rounded);
    if (wanted == m_capacity)
        return true;
    auto* elements = new (std::nothrow) Element[static_cast<std::size_t>(wanted)];
    if (elements == nullptr)
        return false;
    // Cut only after the allocation has succeeded, so a failure leaves the count as it was.
    if (m_count > wanted)
        m_count = wanted;
    for (std::int32_t i = 0; i < m_count; ++i) {
        elements[i].entry = m_elements[i].entry;
        elements[i].object = m_elements[i].object;
        // Until the old block is deleted both blocks refer to the object, so each needs its own
        // reference.
        if (elements[i].object != nullptr)
            elements[i].object->retain();
    }
    // The old elements release their references to the objects.
    delete[] m_elements;
    m_elements = elements;
    m_capacity = wanted;
    return true;
}

}  // namespace Zyn
