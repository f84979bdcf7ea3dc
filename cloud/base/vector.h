#pragma once
// Zyn::Vector: the growable array of the tokenizer and the framework
// containers, growing in steps of growBy elements. It does not own what its
// elements point to.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Zyn {

template <typename T>
class Vector {
    static_assert(std::is_trivially_copyable_v<T>, "Vector moves its elements as bytes");

public:
    explicit Vector(std::int32_t growBy) : m_growBy(growBy > 0 ? growBy : 1) {}
    ~Vector() { std::free(m_items); }
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    // n equal to the capacity changes nothing; n <= 0 frees the elements;
    // else n rounded up to a multiple of growBy. False when the allocation
    // fails, the array unchanged.
    bool resize(std::int32_t n)
    {
        if (n == m_capacity)
            return true;
        if (n <= 0) {
            std::free(m_items);
            m_items = nullptr;
            m_count = 0;
            m_capacity = 0;
            return true;
        }
        const std::int32_t capacity = (n + m_growBy - 1) / m_growBy * m_growBy;
        auto* items = static_cast<T*>(std::malloc(static_cast<std::size_t>(capacity) * sizeof(T)));
        if (items == nullptr)
            return false;
        const std::int32_t kept = m_count < capacity ? m_count : capacity;
        if (kept > 0)
            std::memcpy(static_cast<void*>(items), m_items, static_cast<std::size_t>(kept) * sizeof(T));
        std::free(m_items);
        m_items = items;
        m_capacity = capacity;
        m_count = kept;
        return true;
    }

    bool add(const T& item)
    {
        if (m_count == m_capacity && !resize(m_capacity + m_growBy))
            return false;
        m_items[m_count++] = item;
        return true;
    }

    // Moves every later element down by one; false for an index outside.
    bool removeAt(std::int32_t index)
    {
        if (index < 0 || index >= m_count)
            return false;
        if (index + 1 < m_count)
            std::memmove(static_cast<void*>(m_items + index), m_items + index + 1,
                         static_cast<std::size_t>(m_count - index - 1) * sizeof(T));
        --m_count;
        return true;
    }

    T& operator[](std::int32_t index) { return m_items[index]; }
    const T& operator[](std::int32_t index) const { return m_items[index]; }
    std::int32_t count() const { return m_count; }
    std::int32_t capacity() const { return m_capacity; }
    std::int32_t growBy() const { return m_growBy; }

private:
    T* m_items = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_growBy;
};

}  // namespace Zyn
