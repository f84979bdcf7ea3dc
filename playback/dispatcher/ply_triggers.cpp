#include "playback/dispatcher/ply_triggers.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_rational.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "score/queries/score_measure_queries.h"
#include "util/log.h"

namespace {

constexpr Ply_rational kQuarter{1, 4};

// 0/1 for a value past 32 bits (only from lengths of a damaged file).
Score_dur triggersToDuration(const Ply_rational& r)
{
    const Ply_rational x = r.reduced();
    return x.num <= UINT32_MAX && x.den <= UINT32_MAX
               ? Score_dur(static_cast<std::uint32_t>(x.num), static_cast<std::uint32_t>(x.den))
               : Score_dur(0, 1);
}

void appendEnd(Score_document& document, std::vector<Score_pos>& positions, std::vector<Score_dur>& spans)
{
    positions.push_back(endPos(document.metapart()));
    spans.push_back(Score_dur(0, 1));
}

}  // namespace

void buildMeasureBeatTriggers(Score_document& document, std::vector<Score_pos>& positions,
                              std::vector<Score_dur>& spans)
{
    positions.clear();
    spans.clear();
    const Score_dur lead_in = firstMeasureGraceLength(document);
    if (lead_in.m_count != 0 && lead_in.m_divis != 0) {
        positions.push_back(Score_pos(kLeadInMarker, 0, 1, 0));
        spans.push_back(lead_in);
    }
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        if (const auto marker = readPacketUInt32(*cursor.packet(), PROP_MARKER))
            measureBeats(document, *marker, positions, spans);
    }
    appendEnd(document, positions, spans);
}

void buildPartRhythmTriggers(Score_document& document, std::uint32_t part_id, std::uint8_t voice,
                             std::vector<Score_pos>& positions, std::vector<Score_dur>& spans)
{
    positions.clear();
    spans.clear();
    Score_part* part = document.findPart(static_cast<std::int32_t>(part_id));
    for (Score_part_cursor meta = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         part != nullptr && meta.stepForward();) {
        const Core_packet& point = *meta.packet();
        const auto marker = readPacketUInt32(point, PROP_MARKER);
        if (!marker)
            continue;
        const std::uint32_t bound = readPacketUInt32(point, PROP_RHYTHMIC_BOUND).value_or(0);
        const std::uint32_t lcm = readPacketUInt32(point, PROP_RHYTHMIC_LCM).value_or(1);
        if (lcm == 0) {
            logMessage(kLogErrors, u"Compiler: measure %u with Rhythmic LCM 0 has no rhythm points", *marker);
            continue;
        }
        const Ply_rational length = Ply_rational{bound, lcm}.reduced();
        const Score_dur measure(bound, lcm);
        Ply_rational sum{0, 1};
        Score_part_cursor cursor = part->cursorAtMarker(*marker);
        while (cursor.stepForward() && cursor.isInMarker(*marker)) {
            const Core_packet& packet = *cursor.packet();
            const bool is_notes = packet.type() == PACKET_NOTES;
            if (!is_notes && packet.type() != PACKET_REST)
                continue;
            if (voice != 0 && readPacketInt(packet, PROP_VOICE).value_or(1) != voice)
                continue;
            if (is_notes && readPacketUInt32(packet, PROP_GRACE_NUMBER).value_or(0) != 0)
                continue;
            const std::uint32_t count = readPacketUInt32(packet, PROP_DURATION_COUNT).value_or(0);
            const std::uint32_t divis = readPacketUInt32(packet, PROP_DURATION_DIVIS).value_or(1);
            if (count == 0)
                continue;
            if (divis == 0) {
                logMessage(kLogErrors, u"Compiler: a note or rest with a divisor of 0 in measure %u skipped", *marker);
                continue;
            }
            const Ply_rational d = Ply_rational{count, divis}.reduced();
            std::vector<std::uint32_t> tie_in;
            if (is_notes && packet.canHaveProperty(PROP_TIE_IN_OBJNUMS))
                packet.getUInt32Vector(PROP_TIE_IN_OBJNUMS, tie_in);
            if (spans.empty() || (is_notes && tie_in.empty())) {
                positions.push_back(cursor.position());
                spans.push_back(triggersToDuration(d));
            } else {
                spans.back() = triggersToDuration(Ply_rational::of(spans.back()) + d);
            }
            sum = sum + d;
        }
        for (std::uint32_t fills = 0; sum < length; ++fills) {
            const Ply_rational left = length.minus(sum);
            const Ply_rational step = fills + 1 == kMaxMeasureFills || !(kQuarter < left) ? left : kQuarter;
            if (fills + 1 == kMaxMeasureFills)
                logMessage(kLogErrors, u"Compiler: measure %u has more than %u rhythm points; the rest is one span",
                           *marker, kMaxMeasureFills);
            positions.push_back(sum.toPosition(*marker, 0, measure));
            spans.push_back(triggersToDuration(step));
            sum = sum + step;
        }
    }
    appendEnd(document, positions, spans);
}
