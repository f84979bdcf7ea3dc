// What edit commands work on: the targets of the selection, and the packets
// at the play position that stand in when nothing is selected.
#include "ui/state/ui_range_targets.h"
#include "ui/state/ui_state.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTargetContextPacket = 1;
// The second staff of a part enters voices 1 to 4 as 5 to 8.
constexpr std::uint8_t kSecondStaffVoiceOffset = 4;

// Equal offsets by cross-multiplication and equal grace numbers; a marker of
// 0 on either side matches any position.
bool sameContextPosition(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return true;
    // Compares without division, so 1/4 equals 2/8 because 1 * 8 == 2 * 4. The 64-bit products
    // keep large counts from overflowing.
    return a.m_marker == b.m_marker && std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis &&
           a.m_grace_num == b.m_grace_num;
}

}  // namespace

// Fills out from the range if there is one, otherwise from the selected objects. Only when that
// yields nothing do the stored context packets become targets. They are read as they stand, so
// collectContextPackets has to have run for the current play position.
void UI_state::collectTargets(Score_document& document, Score_layout& layout, bool include_metapart, bool all_staves,
                              std::vector<Score_selection>& out) const
{
    out.clear();
    if (m_selection.hasRangeSelection()) {
        // The set drops duplicate staves and orders them by part and then staff, which puts the
        // metapart's row (0, 0) ahead of parts with positive ids.
        std::set<TStaff_ident> keys;
        if (include_metapart)
            keys.insert(TStaff_ident(0, 0));
        if (all_staves) {
            for (const Score_part& part : document.partsVector()) {
                // The counter has 8 bits; the test against 0 ends the loop if it wraps after 255.
                for (std::uint8_t staff = 1; staff <= part.staffCount() && staff != 0; ++staff)
                    keys.insert(TStaff_ident(static_cast<std::int32_t>(part.partId()), staff));
            }
        } else {
            keys.insert(m_selection.staffs().begin(), m_selection.staffs().end());
        }
        buildRangeTargets(document, layout, keys, m_selection.start(), m_selection.end(), out);
    } else {
        out = m_selection.objects();
        // Sorting works on the copy, so the selection keeps its own order.
        std::sort(out.begin(), out.end());
    }
    if (!out.empty())
        return;
    for (const Core_packet& packet : m_modes.contextPackets()) {
        // A packet without an object number cannot be named by a target and is skipped.
        if (!packet.hasProperty(PROP_SCORE_OBJNUM))
            continue;
        std::uint32_t objnum = 0;
        packet.checkStatus(packet.getUInt32(PROP_SCORE_OBJNUM, objnum), PROP_SCORE_OBJNUM);
        Score_selection target;
        target.m_sel_type = kTargetContextPacket;
        // Both ends are the play position, so the target covers a point and not a stretch of time.
        target.m_from_pos = m_modes.playPos();
        target.m_to_pos = m_modes.playPos();
        target.m_part_id = m_selection.partId();
        target.m_staff_num = m_selection.staffNum();
        target.m_data_staff_num = m_selection.staffNum();
        target.m_packet_objnum = objnum;
        target.m_screen_objnum = objnum;
        target.m_packet_objsub = 1;
        target.m_screen_objsub = 1;
        out.push_back(target);
    }
}

void UI_state::collectContextPackets(Score_document& document)
{
    Score_part* part = document.findPart(m_selection.partId());
    if (part == nullptr || m_modes.playPos().m_marker == kNoMarker)
        return;
    m_modes.mutableContextPackets().clear();
    // On the second staff of a part with several staves, entry voice 2 has to match packets stored
    // with voice 6, hence the offset of 4.
    const std::uint8_t voice_offset =
        part->staffCount() > 1 && m_selection.staffNum() == 2 ? kSecondStaffVoiceOffset : std::uint8_t(0);
    const auto inEntryVoice = [&](const Core_packet& packet) {
        // Packets of a type that has no voice belong to every entry voice. A voiced packet lacking
        // the property keeps the preset 1, so it counts as voice 1.
        if (!packet.canHaveProperty(PROP_VOICE))
            return true;
        std::int32_t voice = 1;
        packet.getInt(PROP_VOICE, voice);
        return std::any_of(m_entry.voices().begin(), m_entry.voices().end(),
                           [&](std::uint8_t entry) { return voice == entry + voice_offset; });
    };
    Score_part_filter in_measure;
    in_measure.setMarker(m_modes.playPos().m_marker);
    // The main notes stand in when no grace note is at the position.
    for (const bool grace_pass : {true, false}) {
        // With grace number 2 at the play position, the first pass looks for grace note 2 and the
        // second, run only if nothing was found, for grace number 0.
        Score_pos wanted = m_modes.playPos();
        if (!grace_pass)
            wanted.m_grace_num = 0;
        Score_part_cursor cursor = part->cursorAtMarkerFiltered(m_modes.playPos().m_marker, in_measure);
        while (cursor.stepForward()) {
            const Core_packet& packet = *cursor.packet();
            // The measure's own point is where the walk starts, not a packet at the position.
            if (packet.type() == PACKET_MARKER_POINT)
                continue;
            const Score_pos at = cursor.position();
            // Packets are copied into the list, so the stored context does not follow later edits
            // to the part.
            if (sameContextPosition(at, wanted) && inEntryVoice(packet))
                m_modes.mutableContextPackets().push_back(packet);
        }
        // If the play position has grace number 0, the first pass already looked for the main
        // notes, and a second would repeat the same search.
        if (!m_modes.contextPackets().empty() || wanted.m_grace_num == 0)
            break;
    }
}

// Not a plain query: it runs collectContextPackets first, which replaces the packets
// collectTargets falls back on. Rests count as notes here.
bool UI_state::contextHasNotes(Score_document& document)
{
    collectContextPackets(document);
    return std::any_of(m_modes.contextPackets().begin(), m_modes.contextPackets().end(), [](const Core_packet& packet) {
        return packet.type() == PACKET_NOTES || packet.type() == PACKET_REST;
    });
}
