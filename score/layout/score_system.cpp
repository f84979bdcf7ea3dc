// Score_system: construction, deep copies, clearing and its staves.
#include "score/layout/score_system.h"

#include "score/layout/score_connector.h"

// Defaulted here and not in the header because m_connectors owns Score_connector objects, which
// the header only forward-declares; destroying them needs the complete type.
Score_system::Score_system() = default;
Score_system::Score_system(Score_system&&) noexcept = default;
Score_system& Score_system::operator=(Score_system&&) noexcept = default;
Score_system::~Score_system() = default;

// Members are listed by hand, so a new one must be added here or copies leave it at its default.
Score_system::Score_system(const Score_system& other)
    : m_bounds(other.m_bounds), m_full_bounds(other.m_full_bounds),
      m_has_user_fixed_system_distance(other.m_has_user_fixed_system_distance),
      m_user_fixed_system_distance(other.m_user_fixed_system_distance), m_staves(other.m_staves),
      m_first_marker(other.m_first_marker), m_last_marker(other.m_last_marker),
      m_sys_start_rtime(other.m_sys_start_rtime), m_sys_stop_rtime(other.m_sys_stop_rtime),
      m_is_dirty(other.m_is_dirty), m_frames(other.m_frames), m_hidden_regions(other.m_hidden_regions),
      m_hidden_resting_parts(other.m_hidden_resting_parts), m_staff_hints(other.m_staff_hints)
{
    // A null connector is copied as null, so connector indexes mean the same in both systems.
    m_connectors.reserve(other.m_connectors.size());
    for (const auto& connector : other.m_connectors)
        m_connectors.emplace_back(connector ? connector->clone() : nullptr);
}

Score_system& Score_system::operator=(const Score_system& other)
{
    if (this != &other) {
        // Cloning finishes before the target changes, so an exception leaves it as it was; the
        // next line then uses the move assignment.
        Score_system copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Score_system::releaseDrawing()
{
    // Swapping with an empty vector gives up the memory, where clear would keep the capacity.
    std::vector<std::unique_ptr<Score_connector>>().swap(m_connectors);
    std::vector<Score_frame>().swap(m_frames);
}

void Score_system::clear()
{
    m_connectors.clear();
    m_frames.clear();
    m_staves.clear();
    // The hints go with the staves, since emplace in appendStaff would not replace an old index.
    m_staff_hints.clear();
    m_hidden_regions.clear();
    m_first_marker = 0;
    m_last_marker = 0;
    m_is_dirty = false;
}

namespace {

std::uint64_t staffHintKey(std::int32_t part_id, std::uint8_t staff_num)
{
    // Part 2, staff 1 gives 0x100000002. The 32-bit cast keeps a negative part id out of the staff
    // bits.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(part_id)) | std::uint64_t{staff_num} << 32;
}

}  // namespace

void Score_system::appendStaff(const Score_sys_staff& staff)
{
    m_staves.push_back(staff);
    // The first staff of a pair keeps the hint.
    m_staff_hints.emplace(staffHintKey(staff.m_part_id, staff.m_staff_num),
                          static_cast<std::int32_t>(m_staves.size() - 1));
}

void Score_system::prependStaff(const Score_sys_staff& staff)
{
    m_staves.insert(m_staves.begin(), staff);
    // The old indexes have all moved up by one, so the map is rebuilt from the front, where
    // emplace again keeps the first duplicate.
    m_staff_hints.clear();
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        m_staff_hints.emplace(staffHintKey(m_staves[i].m_part_id, m_staves[i].m_staff_num),
                              static_cast<std::int32_t>(i));
}

std::int32_t Score_system::hintedStaffIndex(std::int32_t part_id, std::int32_t staff_num) const
{
    const auto hint = m_staff_hints.find(staffHintKey(part_id, static_cast<std::uint8_t>(staff_num)));
    if (hint == m_staff_hints.end())
        return -1;
    const auto index = static_cast<std::size_t>(hint->second);
    return index < m_staves.size() && m_staves[index].isStaff(part_id, staff_num) ? hint->second : -1;
}
