// Score_system: construction, deep copies, clearing and its staves.
#include "score/layout/score_system.h"

#include "score/layout/score_connector.h"

Score_system::Score_system() = default;
Score_system::Score_system(Score_system&&) noexcept = default;
Score_system& Score_system::operator=(Score_system&&) noexcept = default;
Score_system::~Score_system() = default;

Score_system::Score_system(const Score_system& other)
    : m_bounds(other.m_bounds), m_full_bounds(other.m_full_bounds),
      m_has_user_fixed_system_distance(other.m_has_user_fixed_system_distance),
      m_user_fixed_system_distance(other.m_user_fixed_system_distance), m_staves(other.m_staves),
      m_first_marker(other.m_first_marker), m_last_marker(other.m_last_marker),
      m_sys_start_rtime(other.m_sys_start_rtime), m_sys_stop_rtime(other.m_sys_stop_rtime),
      m_is_dirty(other.m_is_dirty), m_frames(other.m_frames), m_hidden_regions(other.m_hidden_regions),
      m_hidden_resting_parts(other.m_hidden_resting_parts)
{
    m_connectors.reserve(other.m_connectors.size());
    for (const auto& connector : other.m_connectors)
        m_connectors.emplace_back(connector ? connector->clone() : nullptr);
}

Score_system& Score_system::operator=(const Score_system& other)
{
    if (this != &other) {
        Score_system copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Score_system::clear()
{
    m_connectors.clear();
    m_frames.clear();
    m_staves.clear();
    m_hidden_regions.clear();
    m_first_marker = 0;
    m_last_marker = 0;
    m_is_dirty = false;
}

void Score_system::appendStaff(const Score_sys_staff& staff)
{
    m_staves.push_back(staff);
}

void Score_system::prependStaff(const Score_sys_staff& staff)
{
    m_staves.insert(m_staves.begin(), staff);
}
