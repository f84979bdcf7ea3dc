// Score_timesig: reading the meter lists and the meter arithmetic.
#include "score/records/score_timesig.h"

#include "core/core_property_ids.h"
#include "util/log.h"

#include <array>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

// The groups are stored as signed 32-bit values, so each group and their sum must stay within that
// range.
constexpr std::uint64_t kMaxGroupSum = std::numeric_limits<std::int32_t>::max();

// A divisor list serves its counts when it has one entry (for all) or one per count.
bool listsFit(const std::vector<std::uint32_t>& counts, const std::vector<std::uint32_t>& divisors)
{
    // deriveGroups relies on this: with more than one divisor it indexes the divisors by the
    // count's position.
    return !counts.empty() && !divisors.empty() && (divisors.size() == 1 || divisors.size() == counts.size());
}

bool hasZero(const std::vector<std::uint32_t>& values)
{
    for (const std::uint32_t value : values) {
        if (value == 0)
            return true;
    }
    return false;
}

// The common divisor and each count over it; false when a value leaves the
// 32-bit range. The divisors are known to be non-zero.
bool deriveGroups(const std::vector<std::uint32_t>& counts, const std::vector<std::uint32_t>& divisors,
                  std::uint32_t& common, std::vector<std::int32_t>& groups, std::uint64_t& sum)
{
    std::uint64_t multiple = 1;
    for (const std::uint32_t divisor : divisors) {
        // Running least common multiple, dividing before multiplying: 4 then 6 gives 4 / 2 * 6 =
        // 12. The check after each step keeps the multiple within 32 bits, so the next product
        // can't overflow 64.
        multiple = multiple / std::gcd(multiple, std::uint64_t{divisor}) * divisor;
        if (multiple > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    groups.clear();
    sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t divisor = divisors.size() == 1 ? divisors[0] : divisors[i];
        // The division is exact because the multiple contains each divisor. For 2/4 + 3/8 the
        // multiple is 8, so the groups are 8 / 4 * 2 = 4 and 8 / 8 * 3 = 3, with sum 7.
        const std::uint64_t group = multiple / divisor * counts[i];
        sum += group;
        // On this failure groups is left partly filled and common untouched, so the caller has to
        // clear or replace the groups.
        if (group > kMaxGroupSum || sum > kMaxGroupSum)
            return false;
        groups.push_back(static_cast<std::int32_t>(group));
    }
    common = static_cast<std::uint32_t>(multiple);
    return true;
}

}  // namespace

void Score_timesig::clear()
{
    // Saved before the reset overwrites it. A refused packet therefore leaves the beaming divisor
    // that was there before the read.
    const std::uint32_t beaming_divisor = m_beaming_divisor;
    *this = Score_timesig();
    m_beaming_divisor = beaming_divisor;
}

bool Score_timesig::readFromPacket(const Core_packet& packet, bool from_metapart)
{
    // The packet must not be this record's own m_packet, since clearing resets that before the
    // lists are read.
    clear();
    packet.getUInt32Vector(PROP_METER_COUNTS, m_meter_counts);
    packet.getUInt32Vector(PROP_METER_DIVISORS, m_meter_divisors);
    packet.getUInt32Vector(PROP_METER_BEAMING_COUNTS, m_meter_beaming_counts);
    packet.getUInt32Vector(PROP_METER_BEAMING_DIVISORS, m_meter_beaming_divisors);
    if (!listsFit(m_meter_counts, m_meter_divisors)) {
        clear();
        return false;
    }
    std::uint64_t sum = 0;
    // Must precede deriveGroups: a divisor of 0 would make the common multiple 0 and lead to a
    // division by zero.
    if (hasZero(m_meter_divisors)) {
        logMessage(kLogErrors, u"Time signature skipped: a meter divisor is 0");
        clear();
        return false;
    }
    if (!deriveGroups(m_meter_counts, m_meter_divisors, m_meter_divisor, m_meter_groups, sum)) {
        logMessage(kLogErrors, u"Time signature skipped: its meter is too large");
        clear();
        return false;
    }
    // deriveGroups has kept the sum within 31 bits, so the cast loses nothing.
    m_measure_length = Score_dur(static_cast<std::uint32_t>(sum), m_meter_divisor);

    bool beaming_fits = listsFit(m_meter_beaming_counts, m_meter_beaming_divisors);
    if (beaming_fits && hasZero(m_meter_beaming_divisors)) {
        logMessage(kLogErrors, u"Time signature: a beaming divisor is 0; the meter groups are used");
        beaming_fits = false;
    }
    std::uint64_t beaming_sum = 0;
    // The lists are combined only when they fit. A failed combination may leave partial beaming
    // groups, so lists, divisor and groups are all replaced together and stay consistent.
    if (!beaming_fits || !deriveGroups(m_meter_beaming_counts, m_meter_beaming_divisors, m_beaming_divisor,
                                       m_beaming_groups, beaming_sum)) {
        m_meter_beaming_counts = m_meter_counts;
        m_meter_beaming_divisors = m_meter_divisors;
        m_beaming_divisor = m_meter_divisor;
        m_beaming_groups = m_meter_groups;
    }
    m_from_metapart = from_metapart;
    // Stored only once the meter is accepted; a refused record holds an empty packet.
    m_packet = packet;
    return true;
}

std::pair<std::int32_t, std::int32_t> Score_timesig::totals() const
{
    // Plain sums of the lists as read, without scaling to the common divisor: 2/4 + 3/8 gives (5,
    // 12), not 7/8.
    std::int32_t counts = 0;
    std::int32_t divisors = 0;
    for (const std::uint32_t count : m_meter_counts)
        counts += static_cast<std::int32_t>(count);
    for (const std::uint32_t divisor : m_meter_divisors)
        divisors += static_cast<std::int32_t>(divisor);
    return {counts, divisors};
}

std::int32_t Score_timesig::beatsPerMeasure() const
{
    const auto [counts, divisors] = totals();
    // 9/8 and 12/8 are not regrouped and count 9 and 12.
    return counts == 6 && divisors == 8 ? 2 : counts;
}

bool Score_timesig::beatGrouping(std::int32_t& a, std::int32_t& b, std::int32_t& c) const
{
    if (m_meter_counts.size() != 1)
        return false;
    // A 0 marks the end of the chain; nextGroupBoundary stops dividing there.
    switch (m_meter_counts[0]) {
    case 2:
    case 4:
        a = 2, b = 2, c = 2;
        return true;
    case 3:
        a = 3, b = 2, c = 0;
        return true;
    case 6:
        a = 2, b = 3, c = 0;
        return true;
    case 9:
        a = 3, b = 3, c = 0;
        return true;
    case 12:
        a = 2, b = 2, c = 3;
        return true;
    default:
        return false;
    }
}

bool Score_timesig::nextGroupBoundary(std::uint32_t count, std::uint32_t divis, std::uint32_t& next_count,
                                      std::uint32_t& next_divis) const
{
    if (m_meter_counts.size() != 1)
        return false;
    // The boundaries are computed in units of the meter divisor, so the offset has to be brought
    // to that divisor first.
    Score_dur offset(count, divis);
    const std::uint32_t divisor = m_meter_divisor;
    if (!rescaleDuration(offset, divisor))
        return false;
    const std::uint64_t e = offset.m_count;
    // Compares the offset with the measure length by cross-multiplying in 64 bits, which avoids
    // rounding. An offset at or past the end of the measure has no boundary.
    if (e * m_measure_length.m_divis >= std::uint64_t{m_measure_length.m_count} * divisor)
        return false;
    // The leading 1 makes the first pass test the undivided level before the meter's own factors
    // split it.
    std::array<std::int32_t, 4> factors = {1, 0, 0, 0};
    if (!beatGrouping(factors[1], factors[2], factors[3]))
        return false;
    // Levels run from coarse to fine, so the first one the offset lies on is the coarsest. In 4/4
    // they are 4, 2 and 1: offset 1/4 fits only level 1 and gives 2/4, and offset 2/4 fits level 2
    // and gives 4/4.
    std::uint64_t level = divisor;
    for (const std::int32_t factor : factors) {
        if (factor == 0 || level == 1)
            break;
        level /= static_cast<std::uint64_t>(factor);
        // Integer division can reach 0, and the modulo below would then divide by zero. In 3/2,
        // offset 1/2 misses level 2, and 2 / 3 is 0.
        if (level == 0)
            return false;
        if (e % level == 0) {
            const std::uint64_t next = level * (e / level + 1);
            if (next > std::numeric_limits<std::uint32_t>::max())
                return false;
            next_count = static_cast<std::uint32_t>(next);
            next_divis = divisor;
            return true;
        }
    }
    return false;
}
