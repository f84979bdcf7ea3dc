#pragma once
// The four-character technique codes of one note event, ascending, at most
// kEventTechniqueCapacity of them, held in place so that copying the set
// never allocates. It reads like the score's flag set (insert, erase, count,
// iteration in order); an insert into a full set is refused and remembered
// (overflowed) until the set is cleared. Plain value; any thread.

#include "playback/dispatcher/ply_event_limits.h"
#include "score/values/score_flagset.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

class Ply_technique_set {
public:
    using value_type = std::uint32_t;
    using size_type = std::size_t;
    using const_iterator = const std::uint32_t*;
    using iterator = const_iterator;

    Ply_technique_set() = default;
    Ply_technique_set(std::initializer_list<std::uint32_t> codes) { insert(codes.begin(), codes.end()); }
    Ply_technique_set& operator=(std::initializer_list<std::uint32_t> codes);

    // The code's place and whether it was added; {end(), false} when the set
    // is full and lacks it.
    std::pair<const_iterator, bool> insert(std::uint32_t code) noexcept;
    template <class It>
    void insert(It first, It last) noexcept
    {
        for (; first != last; ++first)
            insert(static_cast<std::uint32_t>(*first));
    }
    size_type erase(std::uint32_t code) noexcept;
    // Returns the place of the code after the erased one.
    const_iterator erase(const_iterator at) noexcept;
    void clear() noexcept
    {
        m_size = 0;
        m_overflowed = false;
    }

    const_iterator find(std::uint32_t code) const noexcept;
    size_type count(std::uint32_t code) const noexcept { return find(code) != end() ? 1 : 0; }
    bool contains(std::uint32_t code) const noexcept { return count(code) != 0; }
    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    static constexpr size_type capacity() noexcept { return kEventTechniqueCapacity; }
    // Whether an insert was refused since the last clear.
    bool overflowed() const noexcept { return m_overflowed; }
    const_iterator begin() const noexcept { return m_codes; }
    const_iterator end() const noexcept { return m_codes + m_size; }

    friend bool operator==(const Ply_technique_set& a, const Ply_technique_set& b) noexcept;
    friend bool operator==(const Ply_technique_set& a, const Score_flagset& b) noexcept;

private:
    std::uint32_t m_codes[kEventTechniqueCapacity]{};
    std::uint32_t m_size = 0;
    bool m_overflowed = false;
};
