/*
 * Clears the three outputs and then refuses the read, so a caller finds a null pointer and zero
 * counts, not leftovers. Registration keeps nothing, so m_entries stays empty and each ID stops at
 * the range check.
 */
#include "playback/sampler/ply_ssd_reader.h"

#include "util/log.h"
#include "util/realtime_log.h"

bool Ply_ssd_reader::readFrames(std::uint32_t id, std::uint32_t, const std::uint8_t*& data, std::uint32_t& bytes,
                                std::uint32_t& skip) const noexcept
{
    data = nullptr;
    bytes = 0;
    skip = 0;
    if (id == 0 || id >= m_entries.size()) {
        postRealtimeLog(kLogSampler, u"Sampler: sample ID %d out of range. Loader ref count %d", id,
                        static_cast<std::uint32_t>(m_entries.size()));
        return false;
    }
    if (m_entries[id].sample_id != id) {
        postRealtimeLog(kLogSampler, u"Sampler: sample ID %d does not match, or not found", id);
        return false;
    }
    // No mapping is ever opened.
    return false;
}
