// Score_edit_log: the records and the identities of new logs.
#include "score/document/score_edit_log.h"

#include <atomic>

namespace {

// Records kept; a reader further behind forgets all.
constexpr std::size_t kKeptRecords = 512;

std::atomic<std::uint64_t> g_log_identities{0};

std::uint64_t newIdentity()
{
    return g_log_identities.fetch_add(1) + 1;
}

}  // namespace

Score_edit_log::Score_edit_log() : m_identity(newIdentity()) {}

Score_edit_log::Score_edit_log(const Score_edit_log& other) noexcept : m_identity(newIdentity()), m_kept(other.m_kept)
{}

Score_edit_log& Score_edit_log::operator=(const Score_edit_log& other) noexcept
{
    if (this != &other)
        restart();
    return *this;
}

void Score_edit_log::restart() noexcept
{
    // Whether edits are recorded stays the owner's choice.
    m_identity = newIdentity();
    m_stamp = 0;
    m_first_kept = 1;
    m_records.clear();
}

void Score_edit_log::record(std::uint32_t part_id, std::uint32_t from_marker)
{
    if (!m_kept)
        return;
    ++m_stamp;
    m_records.push_back({m_stamp, part_id, from_marker});
    if (m_records.size() > kKeptRecords)
        m_records.pop_front();
    m_first_kept = m_records.front().m_stamp;
}
