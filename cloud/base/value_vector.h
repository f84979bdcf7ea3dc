#pragma once
// Zyn::ValueVector: a growable array of values that own what they hold
// (strings, variants), allocated in multiples of a growth step. Slots past
// the count hold empty values. One thread at a time.

#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <memory>
#include <new>

namespace Zyn {

template <typename T>
class ValueVector {
public:
    explicit ValueVector(std::int32_t growBy) : m_growBy(growBy > 0 ? growBy : 1) {}
    ValueVector(const ValueVector&) = delete;
    ValueVector& operator=(const ValueVector&) = delete;

    // n equal to the capacity changes nothing; n <= 0 clears; else n rounded
    // up to a multiple of the growth step, the first elements copied over and
    // those past it released. False when memory runs out, the vector unchanged.
    bool resize(std::int32_t n)
    {
        if (n == m_capacity)
            return true;
        if (n <= 0) {
            clear();
            return true;
        }
        const std::int64_t rounded = (static_cast<std::int64_t>(n) + m_growBy - 1) / m_growBy * m_growBy;
        if (rounded > INT32_MAX)
            return false;
        const auto capacity = static_cast<std::int32_t>(rounded);
        if (capacity == m_capacity)
            return true;
        std::unique_ptr<T[]> items(new (std::nothrow) T[static_cast<std::size_t>(capacity)]);
        if (!items)
            return false;
        const std::int32_t kept = m_count < capacity ? m_count : capacity;
        for (std::int32_t i = 0; i < kept; ++i)
            items[i] = m_items[i];
        m_items = std::move(items);
        m_count = kept;
        m_capacity = capacity;
        return true;
    }

    // Releases every element and frees the storage.
    void clear()
    {
        m_items.reset();
        m_count = 0;
        m_capacity = 0;
    }

    // Appends a copy, growing by one step when full; false when memory runs out.
    bool add(const T& value)
    {
        if (m_count == m_capacity && !resize(m_capacity + m_growBy))
            return false;
        m_items[m_count++] = value;
        return true;
    }

    // Index below the count.
    T& operator[](std::int32_t index) { return m_items[index]; }
    const T& operator[](std::int32_t index) const { return m_items[index]; }
    std::int32_t count() const { return m_count; }
    std::int32_t capacity() const { return m_capacity; }
    std::int32_t growBy() const { return m_growBy; }

private:
    std::unique_ptr<T[]> m_items;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_growBy;
};

using StringVector = ValueVector<String>;
using VariantVector = ValueVector<Variant>;

}  // namespace Zyn
