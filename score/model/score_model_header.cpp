// Score_model: helpers over the first header packet of a type.
#include "score/model/score_model.h"

#include "core/core_property_ids.h"

namespace {

// The page text's metadata code when the packet has none.
constexpr std::uint16_t kDefaultMetadataCode = 1;

// The returned pointer reaches into the list's own node, so writes through it change the header,
// and it lasts only as long as that node. When several packets share the type, the first in list
// order wins.
Core_packet* firstOfType(Core_packet_list& header, std::int32_t type)
{
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next)
        if (node->m_packet.type() == type)
            return &node->m_packet;
    return nullptr;
}

}  // namespace

void Score_video_control::reset()
{
    m_has_video = false;
    m_frame_rate_kind = defaultTimecodeRate();
    clearTimecode(m_video_start);
    clearTimecode(m_score_start);
    m_video_volume = 0.0f;
}

void Score_video_control::fillFrom(const Core_packet& packet)
{
    // The rate is read into a local so that a failed read keeps the kind already held, which after
    // reset() is the default timecode rate.
    std::uint16_t rate = 0;
    if (packet.getEnumCode(PROP_FRAMERATE, rate) == kPacketOk)
        m_frame_rate_kind = rate;
    packet.getFloat(PROP_VIDEO_VOLUME, m_video_volume);
    readTimecodeProperty(m_video_start, packet, PROP_VIDEO_START_FRAME);
    readTimecodeProperty(m_score_start, packet, PROP_SCORE_START_FRAME);
    ustring path;
    // A readable but empty path counts as no video.
    m_has_video = packet.valueToText(PROP_FILE_FULL_PATH, path) == kPacketOk && !path.empty();
}

void Score_model::setRecoveredFrom(const ustring& text)
{
    if (Core_packet* packet = firstOfType(headerPackets(), PACKET_DOCUMENT))
        packet->setFromTextOrThrow(PROP_RECOVERED_FROM, text);
}

void Score_model::clearRecoveredFrom()
{
    if (Core_packet* packet = firstOfType(headerPackets(), PACKET_DOCUMENT))
        packet->removeProperty(PROP_RECOVERED_FROM);
}

ustring Score_model::recoveredFrom()
{
    ustring text;
    if (const Core_packet* packet = firstOfType(headerPackets(), PACKET_DOCUMENT))
        packet->valueToText(PROP_RECOVERED_FROM, text);
    return text;
}

bool Score_model::hasRecoveredFrom()
{
    // Asks for the read status where recoveredFrom() gives the text, because an empty text there
    // can mean either a missing property or an empty one.
    ustring text;
    const Core_packet* packet = firstOfType(headerPackets(), PACKET_DOCUMENT);
    return packet != nullptr && packet->valueToText(PROP_RECOVERED_FROM, text) == kPacketOk;
}

void Score_model::videoControl(Score_video_control& out)
{
    // The reset comes first so that a reused object does not keep an earlier score's values when
    // the header has no video control packet.
    out.reset();
    if (const Core_packet* packet = firstOfType(headerPackets(), PACKET_VIDEO_CONTROL))
        out.fillFrom(*packet);
}

void Score_model::setVideoVolume(float volume)
{
    // No packet is created here: without a video control packet the volume is dropped.
    if (Core_packet* packet = firstOfType(headerPackets(), PACKET_VIDEO_CONTROL))
        packet->setFloat(PROP_VIDEO_VOLUME, volume);
}

unit_vector Score_model::pageTextByMetadataId(std::uint16_t code)
{
    const Core_packet_list& header = headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PAGE_TEXT)
            continue;
        std::uint16_t metadata = kDefaultMetadataCode;
        // A packet without a readable code is filed under 1, so a request for code 1 finds it.
        // Setting the default again keeps the result independent of what a failed read left in the
        // variable.
        if (packet.getEnumCode(PROP_METADATA_ID, metadata) != kPacketOk)
            metadata = kDefaultMetadataCode;
        if (metadata != code)
            continue;
        unit_vector text;
        // A matching packet with empty or unreadable text does not end the search; a later one
        // with the same code can still answer.
        if (packet.getStringUnits(PROP_PAGE_TEXT, text) == kPacketOk && !text.empty())
            return text;
    }
    return {};
}

bool Score_model::setDebuggingFlags(std::uint32_t flags)
{
    // Counts the packets ahead of the document packet, which is the distance the delta has to
    // move. With the document packet third in the header, index is 2.
    std::uint32_t index = 0;
    const Core_packet_list& header = headerPackets();
    const Core_packet_node* node = header.firstNode();
    for (; node != header.endNode() && node->m_packet.type() != PACKET_DOCUMENT; node = node->m_next)
        ++index;
    if (node == header.endNode())
        return false;
    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setBool(PROP_DELTA_EDIT_HEADER, true);
    delta.pushBack(control);
    control.restartAs(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_MOVE, index);
    delta.pushBack(control);
    control.restartAs(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_PROPSET, 1);
    delta.pushBack(control);
    Core_packet change(PACKET_DOCUMENT);
    change.setUInt32(PROP_DEBUGGING_FLAGS, flags);
    delta.pushBack(change);
    Core_packet_list inverse;
    // The change goes through applyDelta instead of a direct write so that it can be undone. The
    // inverse is empty until that call, so pushUndo has to follow it.
    applyDelta(delta, inverse, true);
    pushUndo(inverse);
    return true;
}
