// Score_layout: the marks that tell the paste-up driver which systems to
// rebuild. Markers compare as signed: system markers are int32.
#include "score/layout/score_layout.h"

#include <cstddef>
#include <cstdint>

bool Score_layout::needsPasteup() const
{
    if (m_pages.empty() || m_systems.empty())
        return true;
    return m_rebuild_requested != 0;
}

void Score_layout::invalidateFromMeasure(std::uint32_t marker)
{
    setRebuildFlag(1);
    const auto m = static_cast<std::int64_t>(marker);
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        Score_system& system = m_systems[i];
        if (system.m_first_marker <= m && m <= system.m_last_marker)
            system.m_is_dirty = true;
        if (i == 0 && m < system.m_first_marker)
            system.m_is_dirty = true;
        if (i + 1 < m_systems.size() && system.m_last_marker < m && m < m_systems[i + 1].m_first_marker) {
            system.m_is_dirty = true;
            m_systems[i + 1].m_is_dirty = true;
        }
    }
}

void Score_layout::invalidateSystemBefore(std::uint32_t marker)
{
    setRebuildFlag(1);
    const auto m = static_cast<std::int64_t>(marker);
    for (std::size_t i = 1; i < m_systems.size(); ++i)
        if (m_systems[i].m_first_marker <= m && m <= m_systems[i].m_last_marker)
            m_systems[i - 1].m_is_dirty = true;
}

void Score_layout::invalidateSystemAfter(std::uint32_t marker)
{
    setRebuildFlag(1);
    const auto m = static_cast<std::int64_t>(marker);
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i)
        if (m_systems[i].m_first_marker <= m && m <= m_systems[i].m_last_marker)
            m_systems[i + 1].m_is_dirty = true;
}

void Score_layout::invalidateMeasureRange(std::uint32_t first, std::uint32_t last)
{
    setRebuildFlag(1);
    const auto from = static_cast<std::int64_t>(first);
    const auto to = static_cast<std::int64_t>(last);
    for (Score_system& system : m_systems)
        if (system.m_last_marker >= from && system.m_first_marker <= to)
            system.m_is_dirty = true;
}

void Score_layout::invalidateSystem(std::int32_t index)
{
    Score_system* system = systemAt(index);
    if (system == nullptr)
        return;
    setRebuildFlag(1);
    system->m_is_dirty = true;
}

bool Score_layout::dirtySystemRange(std::uint32_t& first, std::uint32_t& last) const
{
    first = 0;
    last = 0;
    bool any = false;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        if (!m_systems[i].m_is_dirty)
            continue;
        if (!any)
            first = static_cast<std::uint32_t>(i);
        last = static_cast<std::uint32_t>(i);
        any = true;
    }
    return any;
}
