// Score_layout: the rebuild flag and the dirty marks of systems that the
// document's refresh and the paste-up driver read.
#include "score/layout/score_layout.h"

namespace {

// Both ends are included. The 64-bit marker lets an unsigned measure number be compared with the
// stored ones without wrapping.
bool holds(const Score_system& system, std::int64_t marker)
{
    return system.m_first_marker <= marker && marker <= system.m_last_marker;
}

}  // namespace

void Score_layout::invalidateFromMeasure(std::uint32_t marker)
{
    m_rebuild_requested = 1;
    const std::int64_t m = marker;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        Score_system& system = m_systems[i];
        if (holds(system, m))
            system.m_is_dirty = true;
        // A measure ahead of the first system belongs to none, so the first system takes the mark.
        if (i == 0 && m < system.m_first_marker)
            system.m_is_dirty = true;
        if (i + 1 < m_systems.size()) {
            Score_system& next = m_systems[i + 1];
            // A measure in a gap marks both neighbours: with systems 1 to 4 and 7 to 9, measure 5
            // marks the two.
            if (system.m_last_marker < m && m < next.m_first_marker) {
                system.m_is_dirty = true;
                next.m_is_dirty = true;
            }
        }
    }
}

void Score_layout::invalidateSystemBefore(std::uint32_t marker)
{
    m_rebuild_requested = 1;
    // Starts at 1 because the first system has none before it.
    for (std::size_t i = 1; i < m_systems.size(); ++i)
        if (holds(m_systems[i], marker))
            m_systems[i - 1].m_is_dirty = true;
}

void Score_layout::invalidateSystemAfter(std::uint32_t marker)
{
    m_rebuild_requested = 1;
    // Written as i + 1 so that an empty list does not wrap around, as size() - 1 would.
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i)
        if (holds(m_systems[i], marker))
            m_systems[i + 1].m_is_dirty = true;
}

void Score_layout::invalidateMeasureRange(std::uint32_t first, std::uint32_t last)
{
    m_rebuild_requested = 1;
    // Any overlap counts, ends included: 5 to 8 marks a system of 8 to 11.
    for (Score_system& system : m_systems)
        if (system.m_last_marker >= static_cast<std::int64_t>(first) &&
            system.m_first_marker <= static_cast<std::int64_t>(last))
            system.m_is_dirty = true;
}

void Score_layout::invalidateSystem(std::int32_t index)
{
    // A bad index returns before the rebuild flag is set.
    if (index < 0 || static_cast<std::size_t>(index) >= m_systems.size())
        return;
    m_rebuild_requested = 1;
    m_systems[static_cast<std::size_t>(index)].m_is_dirty = true;
}
