#pragma once
// Holders of one reference: AutoPtr of any interface, SharedPtr of a
// framework object. Each releases what it holds when reset or destroyed.

#include <utility>

namespace Zyn {

template <typename Interface>
class AutoPtr {
public:
    AutoPtr() = default;
    // Takes over the reference.
    explicit AutoPtr(Interface* pointer) : m_pointer(pointer) {}
    AutoPtr(AutoPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    AutoPtr& operator=(AutoPtr&& other) noexcept
    {
        reset(std::exchange(other.m_pointer, nullptr));
        return *this;
    }
    AutoPtr(const AutoPtr&) = delete;
    AutoPtr& operator=(const AutoPtr&) = delete;
    ~AutoPtr() { reset(); }

    void reset(Interface* pointer = nullptr)
    {
        Interface* old = std::exchange(m_pointer, pointer);
        if (old != nullptr)
            old->release();
    }
    // Gives the reference back to the caller.
    Interface* detach() { return std::exchange(m_pointer, nullptr); }

    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    Interface* m_pointer = nullptr;
};

// Copies share the object and take their own reference.
template <typename T>
class SharedPtr {
public:
    SharedPtr() = default;
    // Takes over the reference.
    explicit SharedPtr(T* object) : m_object(object) {}
    SharedPtr(const SharedPtr& other) : m_object(other.m_object)
    {
        if (m_object != nullptr)
            m_object->retain();
    }
    SharedPtr& operator=(const SharedPtr& other)
    {
        if (other.m_object != nullptr)
            other.m_object->retain();
        reset(other.m_object);
        return *this;
    }
    ~SharedPtr() { reset(); }

    void reset(T* object = nullptr)
    {
        T* old = std::exchange(m_object, object);
        if (old != nullptr)
            old->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

}  // namespace Zyn
