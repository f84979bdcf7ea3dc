// Score_measure_items: one walk of a measure for the tie and beam relinks.
#include "score/check/score_measure_items.h"

#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"

namespace {

// Maps 0, negatives and numbers above kMaxVoiceNumber to 1, testing before the narrowing so that
// 257 cannot wrap into range.
std::uint8_t checkedVoice(std::int32_t voice)
{
    return voice >= 1 && voice <= kMaxVoiceNumber ? static_cast<std::uint8_t>(voice) : 1;
}

}  // namespace

void Score_measure_items::clear()
{
    m_items.clear();
    m_marker = 0;
    m_highest = 0;
    // Marker 0 is also a valid argument of collect, so only this flag makes holds(0) false after a
    // clear.
    m_valid = false;
}

void Score_measure_items::collect(Score_part& part, std::uint32_t marker)
{
    // Resets m_highest too, which the loop only raises: voice 3 of an earlier measure would
    // otherwise outlast it.
    clear();
    m_marker = marker;
    // Set before the walk, so a measure without matching packets still counts as held.
    m_valid = true;
    Score_part_filter filter;
    filter.setMarker(marker);
    for (Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        const std::int32_t type = packet.type();
        if (type != PACKET_NOTES && type != PACKET_TIE && type != PACKET_BEAM)
            continue;
        const Core_packet_view view(packet);
        Score_measure_item item;
        item.m_packet = &packet;
        item.m_type = type;
        item.m_marker = cursor.currentMarker();
        std::int32_t voice = 1;
        if (type == PACKET_NOTES) {
            view.getInt(PROP_VOICE, voice);
            // Kept unchecked: a "Voice" of 9 gives 9 here but 1 in m_voice.
            item.m_note_voice = static_cast<std::uint8_t>(voice);
            item.m_position = cursor.positionOfView(view);
            item.m_tie_lists = view.hasProperty(PROP_TIE_OUT_PITCHES) || view.hasProperty(PROP_TIE_IN_PITCHES) ||
                               view.hasProperty(PROP_TIE_OUT_OBJNUMS) || view.hasProperty(PROP_TIE_IN_OBJNUMS);
            item.m_beam_side = view.hasProperty(PROP_BEAM_SIDE);
        } else {
            // Ties and beams keep the default position, flags and note voice 0.
            view.getInt(PROP_ATTACHED_VOICE, voice);
        }
        item.m_voice = checkedVoice(voice);
        if (item.m_voice > m_highest)
            m_highest = item.m_voice;
        m_items.push_back(item);
    }
}
