// Score_meta_lists: grouping the header list and writing it back in order.
#include "score/document/score_meta_lists.h"

#include "core/core_property_ids.h"

#include <unordered_map>

namespace {

// A packet without a readable reference gives false, so it is matched to no track instead of to a
// track with reference 0.
bool trackReference(const Core_packet& packet, std::uint32_t& reference)
{
    return packet.getUInt32(PROP_TRACK_REFERENCE, reference) == kPacketOk;
}

// The tracks by reference: the index of the first entry with each, so that
// matching a header's settings to their tracks stays linear in its length.
class Track_index {
public:
    explicit Track_index(std::vector<Score_meta_track>& tracks) : m_tracks(tracks) {}

    // The entry whose packet has the reference; null when none.
    Score_meta_track* find(std::uint32_t reference)
    {
        // Takes in only the entries added since the last call, so each track packet is read once
        // however many settings ask. emplace does not replace: of two tracks with reference 5, the
        // first in the list receives the settings.
        for (; m_indexed < m_tracks.size(); ++m_indexed) {
            std::uint32_t own = 0;
            if (trackReference(m_tracks[m_indexed].m_packet, own))
                m_first.emplace(own, m_indexed);
        }
        const auto found = m_first.find(reference);
        // The pointer holds only until the vector grows again, so callers use it at once and do
        // not store it.
        return found == m_first.end() ? nullptr : &m_tracks[found->second];
    }

private:
    std::vector<Score_meta_track>& m_tracks;
    // Holds indices and not pointers, because the vector is still growing while settings are
    // matched and a push_back may move its elements.
    std::unordered_map<std::uint32_t, std::size_t> m_first;
    std::size_t m_indexed = 0;
};

// An instrument's plug-in first, else a channel's; each setting goes to one
// entry only, so writing never doubles it.
bool attachPlugin(Track_index& instruments, Track_index& channels, const Core_packet& plugin)
{
    std::uint32_t reference = 0;
    // A setting without a reference fails here in both passes and so ends among the unplaced ones.
    if (!trackReference(plugin, reference))
        return false;
    Score_meta_track* track = instruments.find(reference);
    if (track == nullptr)
        track = channels.find(reference);
    if (track == nullptr)
        return false;
    track->m_plugins.pushBack(plugin);
    return true;
}

void writeTracks(const std::vector<Score_meta_track>& tracks, Core_packet_list& out)
{
    for (const Score_meta_track& track : tracks) {
        out.pushBack(track.m_packet);
        out.appendList(track.m_plugins);
    }
}

// The three values start at 0 and the statuses are not looked at, so a property that leaves its
// value untouched compares as 0.
bool sameFormatting(const Core_packet& packet, std::uint32_t layout_id, std::uint32_t system_index,
                    std::uint32_t part_id)
{
    std::uint32_t layout = 0, system = 0, part = 0;
    packet.getUInt32(PROP_LAYOUT_ID, layout);
    packet.getUInt32(PROP_SYSTEM_INDEX, system);
    packet.getUInt32(PROP_PART_ID, part);
    return layout == layout_id && system == system_index && part == part_id;
}

}  // namespace

// Sorts the header in one pass by packet type, then tries the waiting plug-in settings once more.
// A page text, staff title or text style belongs to the last layout met before it.
void Score_meta_lists::readMetaPacketLists(const Score_document& document)
{
    *this = Score_meta_lists();
    // Settings met before their track; matched once every track is known.
    Core_packet_list pending_plugins;
    // Both indexes refer to the member vectors and remember how far they have read, so they are
    // created after the reset and must not outlive a change other than appending.
    Track_index instruments(m_instruments);
    Track_index channels(m_channels);
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        // Fetched again for each packet, since adding a layout may move the earlier ones. It is
        // null until the first layout has been met.
        Score_meta_layout* layout = m_layouts.empty() ? nullptr : &m_layouts.back();
        switch (packet.type()) {
        case PACKET_DOCUMENT:
            m_document = packet;
            break;
        case PACKET_VIDEO_CONTROL:
            m_video_control = packet;
            break;
        case PACKET_RULES:
            m_rules.pushBack(packet);
            break;
        case PACKET_PICKLE:
            m_pickles.pushBack(packet);
            break;
        case PACKET_HITPOINT:
            m_hitpoints.pushBack(packet);
            break;
        case PACKET_SYSTEM_FORMATTING:
            m_system_formatting.pushBack(packet);
            break;
        case PACKET_STAFF_FORMATTING:
            m_staff_formatting.pushBack(packet);
            break;
        case PACKET_LAYOUT_CONTROL:
            m_layouts.push_back(Score_meta_layout{packet, {}, {}, {}});
            break;
        case PACKET_CHANNEL:
            m_channels.push_back(Score_meta_track{packet, {}});
            break;
        case PACKET_INSTRUMENT:
            m_instruments.push_back(Score_meta_track{packet, {}});
            break;
        // Before the first layout, page texts and staff titles share one list, which keeps their
        // order relative to each other.
        case PACKET_PAGE_TEXT:
            (layout != nullptr ? layout->m_page_texts : m_texts_before_layouts).pushBack(packet);
            break;
        case PACKET_STAFF_TITLE:
            (layout != nullptr ? layout->m_staff_titles : m_texts_before_layouts).pushBack(packet);
            break;
        // A style before the first layout is a score-wide one and goes to its own list, not to the
        // texts before the layouts.
        case PACKET_TEXT_STYLE:
            (layout != nullptr ? layout->m_text_styles : m_text_styles).pushBack(packet);
            break;
        case PACKET_PLUGIN_SETTING:
            if (!attachPlugin(instruments, channels, packet))
                pending_plugins.pushBack(packet);
            break;
        default: {
            // A group is made when its type first turns up, so the groups stand in order of first
            // appearance. The pointer is taken after the push_back, which may move the groups.
            Core_packet_list* group = nullptr;
            for (Score_meta_group& each : m_other_groups) {
                if (each.m_packet_type == packet.type())
                    group = &each.m_packets;
            }
            if (group == nullptr) {
                m_other_groups.push_back(Score_meta_group{packet.type(), {}});
                group = &m_other_groups.back().m_packets;
            }
            group->pushBack(packet);
            break;
        }
        }
    }
    // All tracks are in their vectors now. A setting that stood before its track is added here,
    // behind those that followed the track and were attached in the first pass.
    for (const Core_packet_node* node = pending_plugins.firstNode(); node != pending_plugins.endNode();
         node = node->m_next) {
        if (!attachPlugin(instruments, channels, node->m_packet))
            m_unplaced_plugins.pushBack(node->m_packet);
    }
}

void Score_meta_lists::writeMetaPacketLists(Core_packet_list& out) const
{
    // out must not be one of this object's own lists, as it is emptied before the groups are read.
    out.clear();
    // Type 0 means the header had no such packet, and nothing is written for it.
    if (m_document.type() != 0)
        out.pushBack(m_document);
    // These two lists have to precede the first layout: on the next reading, anything of these
    // kinds after a layout would be counted as that layout's.
    out.appendList(m_text_styles);
    out.appendList(m_texts_before_layouts);
    for (const Score_meta_layout& layout : m_layouts) {
        out.pushBack(layout.m_layout_control);
        out.appendList(layout.m_page_texts);
        out.appendList(layout.m_staff_titles);
        out.appendList(layout.m_text_styles);
    }
    out.appendList(m_rules);
    out.appendList(m_pickles);
    if (m_video_control.type() != 0)
        out.pushBack(m_video_control);
    out.appendList(m_hitpoints);
    writeTracks(m_channels, out);
    writeTracks(m_instruments, out);
    out.appendList(m_unplaced_plugins);
    for (const Score_meta_group& group : m_other_groups)
        out.appendList(group.m_packets);
    out.appendList(m_system_formatting);
    out.appendList(m_staff_formatting);
}

// The result points into m_layouts and is good only until the lists are read again.
const Score_meta_layout* Score_meta_lists::getLayoutControl(std::int32_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= m_layouts.size())
        return nullptr;
    return &m_layouts[static_cast<std::size_t>(n)];
}

// Covers only the types without a member of their own: asking for PACKET_RULES gives null even
// when the score has rules.
const Core_packet_list* Score_meta_lists::findGroup(std::int32_t packet_type) const
{
    for (const Score_meta_group& group : m_other_groups) {
        if (group.m_packet_type == packet_type)
            return &group.m_packets;
    }
    return nullptr;
}

const Core_packet* Score_meta_lists::findSystemFormatting(std::uint32_t layout_id, std::uint32_t system_index,
                                                          std::uint32_t part_id) const
{
    // Walks from the front without counting on any order of the packets, so the first match in the
    // list wins.
    for (const Core_packet_node* node = m_system_formatting.firstNode(); node != m_system_formatting.endNode();
         node = node->m_next) {
        if (sameFormatting(node->m_packet, layout_id, system_index, part_id))
            return &node->m_packet;
    }
    return nullptr;
}

const Core_packet* Score_meta_lists::findStaffFormatting(std::uint32_t layout_id, std::uint32_t system_index,
                                                         std::uint32_t part_id, std::uint8_t staff) const
{
    for (const Core_packet_node* node = m_staff_formatting.firstNode(); node != m_staff_formatting.endNode();
         node = node->m_next) {
        // The stored staff is compared as a full integer: a value of 257 does not match staff 1,
        // as it would if narrowed to 8 bits.
        std::int32_t own_staff = 0;
        node->m_packet.getInt(PROP_STAFF, own_staff);
        if (own_staff == staff && sameFormatting(node->m_packet, layout_id, system_index, part_id))
            return &node->m_packet;
    }
    return nullptr;
}
