// Pending connectors at a measure boundary.
#include "score/pasteup/score_pasteup_pendconn.h"

#include "core/core_packet.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_region_list.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_measure_walk.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Wide = unsigned __int128;

// Voices 0 to 8: voice 0 stands for items without a voice.
constexpr std::size_t kTieVoiceSlots = 9;

std::uint32_t regionKey(std::int32_t packet_type, std::uint16_t region_id)
{
    return (static_cast<std::uint32_t>(packet_type) << 16) | region_id;
}

// Calls visit(cursor) for every packet of the part's measure, its "Marker
// point" first.
template <typename Visit>
void forEachPacketOfMeasure(Score_part& part, std::uint32_t marker, Visit&& visit)
{
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.currentMarker() == marker)
        visit(cursor);
}

void logZeroLcm(std::uint32_t marker)
{
    logMessage(kLogErrors,
               u"Pasteup: measure %u has a rhythmic LCM of 0; its glissandi, slides, bends and end time are left out",
               marker);
}

// The measure's divisor and end time from its "Marker point" at pos; false
// (logged) when its LCM is 0.
bool markerPointTimes(Score_document& document, Score_part& part, std::uint32_t marker, const Score_pos& pos,
                      std::uint32_t& divisor, double& end_time)
{
    const auto [bound, lcm] = measureLength(part, marker);
    if (lcm == 0) {
        logZeroLcm(marker);
        return false;
    }
    divisor = lcm;
    end_time = scoreTimeAtPos(document, posAfterDuration(part, pos, bound, lcm));
    return true;
}

}  // namespace

void Score_pasteup_pendconn::reset()
{
    resetForMeasure();
    m_bend_end = 0.0;
}

void Score_pasteup_pendconn::resetForMeasure()
{
    m_tie_pending = false;
    m_slide_pending = false;
    m_gliss_pending = false;
    m_in_ending = false;
    m_pickup = false;
    m_measure_end = 0.0;
    m_measure_divisor = 0;
}

void Score_pasteup_pendconn::advance(Score_document& document, Score_part& part, std::uint32_t marker)
{
    setInEnding(document, marker);
    setPickup(document, marker);
    bool has_gliss = false;
    bool has_slide = false;
    bool has_bend = false;
    std::uint32_t points = 0;
    Score_pos point_pos;
    forEachPacketOfMeasure(part, marker, [&](const Score_part_cursor& cursor) {
        const Core_packet& packet = *cursor.packet();
        countRegionPacket(packet);
        has_gliss = has_gliss || packet.type() == PACKET_GLISS;
        has_slide = has_slide || packet.type() == PACKET_SLIDE;
        has_bend = has_bend || packet.type() == PACKET_BEND;
        if (packet.type() == PACKET_MARKER_POINT && points++ == 0)
            point_pos = cursor.position();
    });
    const std::uint32_t lcm = measureLength(part, marker).second;
    if (part.hasMarker(marker) && lcm == 0) {
        // Nothing of the measure can be placed in time; the region counts
        // above divide by nothing and stand.
        logZeroLcm(marker);
        m_gliss_pending = false;
        m_slide_pending = false;
        return;
    }
    // A measure without a packet of the type has none reaching its end; the
    // walk is left out unless it has an LCM of 0 to report.
    m_gliss_pending = (has_gliss || lcm == 0) && packetReachesMeasureEnd(document, part, marker, PACKET_GLISS);
    m_slide_pending = (has_slide || lcm == 0) && packetReachesMeasureEnd(document, part, marker, PACKET_SLIDE);
    // The times of a measure with one "Marker point" and no bends come from
    // that point, seen in the walk above.
    if (has_bend || points > 1)
        readMeasureTimes(document, part, marker);
    else if (points == 1)
        markerPointTimes(document, part, marker, point_pos, m_measure_divisor, m_measure_end);
}

void Score_pasteup_pendconn::reportMeasure(Score_document& document, Score_part& part, std::uint32_t marker)
{
    // A measure without an LCM is reported as advance reports it, by the
    // steps that need one.
    if (measureLength(part, marker).second == 0) {
        const Score_pasteup_pendconn kept = *this;
        advance(document, part, marker);
        *this = kept;
        return;
    }
    // Else only the walk for a glissando or slide reaching the barline has
    // something to report (a note there without a rhythmic divisor), and it
    // runs only in a measure that holds one.
    bool has_gliss = false;
    bool has_slide = false;
    walkMeasurePackets(part, marker, [&](const Core_packet& packet) {
        has_gliss = has_gliss || packet.type() == PACKET_GLISS;
        has_slide = has_slide || packet.type() == PACKET_SLIDE;
        return true;
    });
    if (has_gliss)
        packetReachesMeasureEnd(document, part, marker, PACKET_GLISS);
    if (has_slide)
        packetReachesMeasureEnd(document, part, marker, PACKET_SLIDE);
}

void Score_pasteup_pendconn::setTiePending(const Score_rhythm_table& table)
{
    std::array<bool, kTieVoiceSlots> tied_out{};
    for (const Score_rhythm_item& item : table.m_items) {
        if (item.m_voice < kTieVoiceSlots)
            tied_out[item.m_voice] = item.m_has_tie_out;
    }
    m_tie_pending = std::any_of(tied_out.begin(), tied_out.end(), [](bool tied) { return tied; });
}

void Score_pasteup_pendconn::countRegionPacket(const Core_packet& packet)
{
    if (!packet.canHaveProperty(PROP_START_OR_END) || !packet.canHaveProperty(PROP_REGION_ID))
        return;
    const std::optional<std::uint16_t> side = readPacketEnumCode(packet, PROP_START_OR_END);
    const std::optional<std::int32_t> region_id = readPacketInt(packet, PROP_REGION_ID);
    if (!side || !region_id)
        return;
    const std::uint32_t key = regionKey(packet.type(), static_cast<std::uint16_t>(*region_id));
    if (*side != ENUM_START_OR_END_START) {
        --m_region_counts[key];
        return;
    }
    ++m_region_counts[key];
    if (packet.canHaveProperty(PROP_HIDDEN))
        m_region_hidden[key] = readPacketBool(packet, PROP_HIDDEN).value_or(false);
}

bool Score_pasteup_pendconn::packetReachesMeasureEnd(Score_document&, Score_part& part, std::uint32_t marker,
                                                     std::int32_t packet_type) const
{
    // Named copies rather than a structured binding: the lambda below uses them.
    const auto length = measureLength(part, marker);
    const auto bound = length.first;
    const auto lcm = length.second;
    if (lcm == 0) {
        logZeroLcm(marker);
        return false;
    }
    bool reaches = false;
    bool have_g = false;
    Score_pos g;
    forEachPacketOfMeasure(part, marker, [&](const Score_part_cursor& cursor) {
        if (reaches)
            return;
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == packet_type) {
            g = cursor.position();
            have_g = true;
            return;
        }
        if (!have_g || packet.type() != PACKET_NOTES)
            return;
        const Score_pos at = cursor.position();
        if (positionsEqual(at, g)) {
            const std::uint32_t duration = readPacketUInt32(packet, PROP_RHYTHMIC_DURATION).value_or(0);
            const std::uint32_t divis = readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(1);
            if (divis == 0) {
                logMessage(kLogErrors, u"Pasteup: a note in measure %u has a rhythmic divisor of 0 and is passed over",
                           marker);
                return;
            }
            // g.count / g.divis + duration / divis >= bound / lcm, cross-multiplied.
            const Wide end = static_cast<Wide>(g.m_count) * divis * lcm + static_cast<Wide>(duration) * g.m_divis * lcm;
            if (end >= static_cast<Wide>(bound) * g.m_divis * divis)
                reaches = true;
        } else if (g < at) {
            have_g = false;
        }
    });
    return reaches || have_g;
}

void Score_pasteup_pendconn::readMeasureTimes(Score_document& document, Score_part& part, std::uint32_t marker)
{
    forEachPacketOfMeasure(part, marker, [&](const Score_part_cursor& cursor) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_MARKER_POINT) {
            markerPointTimes(document, part, marker, cursor.position(), m_measure_divisor, m_measure_end);
            return;
        }
        if (packet.type() != PACKET_BEND || cursor.currentLcm() == 0)
            return;
        std::vector<double> wtimes;
        if (!packet.canHaveProperty(PROP_BEND_WTIMES) ||
            packet.getDoubleVector(PROP_BEND_WTIMES, wtimes) != kPacketOk || wtimes.empty())
            return;
        m_bend_end = std::max(m_bend_end, scoreTimeAtPos(document, cursor.position()) + wtimes.back());
    });
}

void Score_pasteup_pendconn::setInEnding(Score_document& document, std::uint32_t marker)
{
    TRegion_pair region;
    m_in_ending = findEntryFromPos(document.metapart().maps().repeatEndingMap(), Score_pos(marker, 0, 1), region);
}

void Score_pasteup_pendconn::setPickup(Score_document& document, std::uint32_t marker)
{
    Score_part& metapart = document.metapart();
    m_pickup = metapart.hasMarker(marker) && markerTypeAt(metapart, marker) == kMarkerTypePickup;
}

bool Score_pasteup_pendconn::bendExtendsPastEnd() const
{
    if (m_measure_divisor == 0)
        return false;
    if (m_measure_end < m_bend_end)
        return true;
    // A bend that ends on the barline crosses nothing; one that stops short
    // of it by less than a count is drawn into the next measure.
    const double counts = (m_measure_end - m_bend_end) / (1.0 / m_measure_divisor);
    if (counts > 0.0 && counts < 1.0) {
        logMessage(kLogErrors, u"Score_pasteup_pendconn::bendExtendsPastEnd():  Yes, (1.0f > counts).");
        return true;
    }
    return false;
}

bool Score_pasteup_pendconn::hasPending(bool show_hidden) const
{
    if (bendExtendsPastEnd() || m_tie_pending || m_slide_pending || m_gliss_pending || m_in_ending || m_pickup)
        return true;
    for (const auto& [key, count] : m_region_counts) {
        if (count <= 0)
            continue;
        if (show_hidden)
            return true;
        const auto hidden = m_region_hidden.find(key);
        if (hidden == m_region_hidden.end() || !hidden->second)
            return true;
    }
    return false;
}
