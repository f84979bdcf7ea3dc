#pragma once
// The framework's list templates. None of them throws: a failed allocation
// shows in the result and leaves the list as it was. None is thread-safe on
// its own; the owner guards it.

#include <cstdint>
#include <new>

namespace Core {

// Doubly linked list of values in nodes of its own.
template <typename T>
class LinkedList {
public:
    struct Node {
        T value;
        Node* next;
        Node* previous;
    };

    LinkedList() = default;
    ~LinkedList() { removeAll(); }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    // False when the node could not be allocated.
    bool append(const T& value)
    {
        Node* node = new (std::nothrow) Node{value, nullptr, m_last};
        if (node == nullptr)
            return false;
        if (m_last != nullptr)
            m_last->next = node;
        else
            m_first = node;
        m_last = node;
        ++m_count;
        return true;
    }

    // Unlinks and frees the first node and answers its value; a default
    // value (null for pointers) when the list is empty.
    T removeFirst()
    {
        if (m_first == nullptr)
            return T();
        Node* node = m_first;
        m_first = node->next;
        if (m_first != nullptr)
            m_first->previous = nullptr;
        else
            m_last = nullptr;
        T value = node->value;
        delete node;
        --m_count;
        return value;
    }

    // Frees the nodes, not what their values point to.
    void removeAll()
    {
        while (m_first != nullptr)
            removeFirst();
    }

    Node* getFirst() const { return m_first; }
    bool isEmpty() const { return m_first == nullptr; }
    std::int32_t count() const { return m_count; }

private:
    Node* m_first = nullptr;
    Node* m_last = nullptr;
    std::int32_t m_count = 0;
};

// The links an object carries to sit in an IntrusiveLinkedList.
template <typename T>
class IntrusiveLink {
public:
    T* getNext() const { return m_next; }
    T* getPrevious() const { return m_previous; }

private:
    template <typename>
    friend class IntrusiveLinkedList;
    T* m_next = nullptr;
    T* m_previous = nullptr;
};

// List of objects that carry their own links. The list never frees its
// objects, and destroying it only forgets them. An object sits in at most
// one list at a time.
template <typename T>
class IntrusiveLinkedList {
public:
    IntrusiveLinkedList() = default;
    IntrusiveLinkedList(const IntrusiveLinkedList&) = delete;
    IntrusiveLinkedList& operator=(const IntrusiveLinkedList&) = delete;

    void append(T* object)
    {
        IntrusiveLink<T>& link = *object;
        link.m_next = nullptr;
        link.m_previous = m_last;
        if (m_last != nullptr)
            linkOf(m_last).m_next = object;
        else
            m_first = object;
        m_last = object;
    }

    // Null when empty.
    T* removeFirst()
    {
        T* object = m_first;
        if (object != nullptr)
            remove(object);
        return object;
    }

    // The object must be in this list.
    void remove(T* object)
    {
        IntrusiveLink<T>& link = *object;
        if (link.m_previous != nullptr)
            linkOf(link.m_previous).m_next = link.m_next;
        else
            m_first = link.m_next;
        if (link.m_next != nullptr)
            linkOf(link.m_next).m_previous = link.m_previous;
        else
            m_last = link.m_previous;
        link.m_next = nullptr;
        link.m_previous = nullptr;
    }

    T* getFirst() const { return m_first; }
    T* getLast() const { return m_last; }
    bool isEmpty() const { return m_first == nullptr; }

private:
    static IntrusiveLink<T>& linkOf(T* object) { return *object; }

    T* m_first = nullptr;
    T* m_last = nullptr;
};

// Growable array of plain elements (default-constructible, copyable).
// Destruction frees the array, not what its elements point to.
template <typename T>
class Vector {
public:
    explicit Vector(std::int32_t growthStep = 10) : m_delta(growthStep > 0 ? growthStep : 1) {}
    ~Vector() { delete[] m_items; }
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    std::int32_t count() const { return m_count; }
    std::int32_t capacity() const { return m_capacity; }
    bool isEmpty() const { return m_count == 0; }

    // Grows (or shrinks) the array to n entries rounded up to a multiple of
    // the growth step, keeping the first min(count, n) elements; 0 or less
    // frees everything. False, with the vector unchanged, when the new array
    // cannot be allocated.
    bool setCapacity(std::int32_t n)
    {
        if (n <= 0) {
            delete[] m_items;
            m_items = nullptr;
            m_count = 0;
            m_capacity = 0;
            return true;
        }
        const std::int64_t rounded = (std::int64_t(n) + m_delta - 1) / m_delta * m_delta;
        if (rounded > INT32_MAX)
            return false;
        T* items = new (std::nothrow) T[std::size_t(rounded)];
        if (items == nullptr)
            return false;
        const std::int32_t kept = m_count < n ? m_count : n;
        for (std::int32_t i = 0; i < kept; ++i)
            items[i] = m_items[i];
        delete[] m_items;
        m_items = items;
        m_count = kept;
        m_capacity = std::int32_t(rounded);
        return true;
    }

    // False (nothing appended) when the array is full and cannot grow.
    bool append(const T& value)
    {
        if (m_count == m_capacity && !setCapacity(m_count + 1))
            return false;
        m_items[m_count++] = value;
        return true;
    }

    // Inserts before index (0..count); false for another index or when the
    // array cannot grow.
    bool insertAt(std::int32_t index, const T& value)
    {
        if (index < 0 || index > m_count)
            return false;
        if (m_count == m_capacity && !setCapacity(m_count + 1))
            return false;
        for (std::int32_t i = m_count; i > index; --i)
            m_items[i] = m_items[i - 1];
        m_items[index] = value;
        ++m_count;
        return true;
    }

    bool removeAt(std::int32_t index)
    {
        if (index < 0 || index >= m_count)
            return false;
        for (std::int32_t i = index; i + 1 < m_count; ++i)
            m_items[i] = m_items[i + 1];
        --m_count;
        m_items[m_count] = T();
        return true;
    }

    // Forgets the elements, keeps the array.
    void removeAll()
    {
        for (std::int32_t i = 0; i < m_count; ++i)
            m_items[i] = T();
        m_count = 0;
    }

    // A default element (null for pointers) outside 0..count-1.
    T at(std::int32_t index) const { return index >= 0 && index < m_count ? m_items[index] : T(); }
    bool set(std::int32_t index, const T& value)
    {
        if (index < 0 || index >= m_count)
            return false;
        m_items[index] = value;
        return true;
    }
    // -1 when absent.
    std::int32_t indexOf(const T& value) const
    {
        for (std::int32_t i = 0; i < m_count; ++i) {
            if (m_items[i] == value)
                return i;
        }
        return -1;
    }

    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

private:
    T* m_items = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_delta;
};

}  // namespace Core
