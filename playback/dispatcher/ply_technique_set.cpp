#include "playback/dispatcher/ply_technique_set.h"

#include <algorithm>

Ply_technique_set& Ply_technique_set::operator=(std::initializer_list<std::uint32_t> codes)
{
    clear();
    insert(codes.begin(), codes.end());
    return *this;
}

std::pair<Ply_technique_set::const_iterator, bool> Ply_technique_set::insert(std::uint32_t code) noexcept
{
    std::uint32_t* place = std::lower_bound(m_codes, m_codes + m_size, code);
    if (place != m_codes + m_size && *place == code)
        return {place, false};
    if (m_size == kEventTechniqueCapacity) {
        m_overflowed = true;
        return {end(), false};
    }
    std::copy_backward(place, m_codes + m_size, m_codes + m_size + 1);
    *place = code;
    ++m_size;
    return {place, true};
}

Ply_technique_set::size_type Ply_technique_set::erase(std::uint32_t code) noexcept
{
    const const_iterator at = find(code);
    if (at == end())
        return 0;
    erase(at);
    return 1;
}

Ply_technique_set::const_iterator Ply_technique_set::erase(const_iterator at) noexcept
{
    std::uint32_t* place = m_codes + (at - m_codes);
    std::copy(place + 1, m_codes + m_size, place);
    --m_size;
    return place;
}

Ply_technique_set::const_iterator Ply_technique_set::find(std::uint32_t code) const noexcept
{
    const std::uint32_t* place = std::lower_bound(m_codes, m_codes + m_size, code);
    return place != end() && *place == code ? place : end();
}

bool operator==(const Ply_technique_set& a, const Ply_technique_set& b) noexcept
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const Ply_technique_set& a, const Score_flagset& b) noexcept
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
