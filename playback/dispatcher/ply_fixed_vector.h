#pragma once
// A vector of at most N values held in place: copying one copies its values
// and never allocates. A push past N keeps what is there and marks the
// vector as having lost data (overflowed), until it is cleared. Plain value;
// any thread.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

template <class T, std::size_t N>
class Ply_fixed_vector {
public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    Ply_fixed_vector() = default;
    Ply_fixed_vector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    Ply_fixed_vector(const Ply_fixed_vector& other) noexcept { *this = other; }
    Ply_fixed_vector& operator=(const Ply_fixed_vector& other) noexcept
    {
        if (this != &other) {
            std::copy(other.begin(), other.end(), m_values);
            m_size = other.m_size;
            m_overflowed = other.m_overflowed;
        }
        return *this;
    }
    Ply_fixed_vector& operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }

    template <class It>
    void assign(It first, It last)
    {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }
    // False, and nothing stored, when the vector is full.
    bool push_back(const T& value) noexcept
    {
        if (m_size == N) {
            m_overflowed = true;
            return false;
        }
        m_values[m_size++] = value;
        return true;
    }
    void pop_back() noexcept { --m_size; }
    void clear() noexcept
    {
        m_size = 0;
        m_overflowed = false;
    }

    static constexpr size_type capacity() noexcept { return N; }
    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    bool full() const noexcept { return m_size == N; }
    // Whether a push was refused since the last clear.
    bool overflowed() const noexcept { return m_overflowed; }

    T& operator[](size_type i) noexcept { return m_values[i]; }
    const T& operator[](size_type i) const noexcept { return m_values[i]; }
    T& at(size_type i)
    {
        if (i >= m_size)
            throw std::out_of_range("Ply_fixed_vector::at");
        return m_values[i];
    }
    const T& at(size_type i) const { return const_cast<Ply_fixed_vector&>(*this).at(i); }
    T& front() noexcept { return m_values[0]; }
    const T& front() const noexcept { return m_values[0]; }
    T& back() noexcept { return m_values[m_size - 1]; }
    const T& back() const noexcept { return m_values[m_size - 1]; }
    T* data() noexcept { return m_values; }
    const T* data() const noexcept { return m_values; }
    iterator begin() noexcept { return m_values; }
    iterator end() noexcept { return m_values + m_size; }
    const_iterator begin() const noexcept { return m_values; }
    const_iterator end() const noexcept { return m_values + m_size; }

    friend bool operator==(const Ply_fixed_vector& a, const Ply_fixed_vector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    T m_values[N]{};
    size_type m_size = 0;
    bool m_overflowed = false;
};
