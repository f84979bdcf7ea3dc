// Score_document: lifecycle, part look-ups, counters and the header settings
// kept in the "Document" packet.
#include "score/document/score_document.h"

#include <utility>

#include "core/core_property_ids.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

constexpr std::uint32_t kFirstAuxChannelRef = 300;
constexpr std::uint32_t kLastAuxChannelRef = 395;

}  // namespace

// The metapart flag is set once, here, because reset() clears the metapart's packets and marker
// cache but does not set the flag again.
Score_document::Score_document()
{
    m_metapart.setMetapart(true);
    reset();
}

// Empties the object in place, so the metapart and scratch part stay at the same address while
// pointers to listed parts become invalid. The part index needs no clearing: findListedPart()
// checks each slot against the vector, so a slot left from before is rejected and rebuilt on
// demand.
void Score_document::reset()
{
    m_next_part_id = 1;
    m_next_objnum = 1;
    // Starts above 300..395, the range nextAuxChannelRef() picks from, so the two sources of track
    // references begin apart.
    m_next_track_ref = 10000;
    m_file_creation = 0;
    m_file_version = 1;
    m_debugging_flags = 0;
    m_storage_format = kStorageFormatCodeBinary;
    m_is_template = false;
    m_force_recount = true;
    m_wrapper_packets.clear();
    m_header_packets.clear();
    m_metapart.packetList().clear();
    m_metapart.clearMarkerCache();
    m_parts.clear();
    m_track_tables.clear();
    m_time_maps.clear();
    m_scratch_part.makeScratch();
    // The new identity tells caches that hold stamps of the former contents to forget them;
    // whether edits are recorded stays as it was.
    m_edit_log.restart();
}

Score_part* Score_document::partAt(std::size_t index)
{
    return index < m_parts.size() ? &m_parts[index] : nullptr;
}

const Score_part* Score_document::partAt(std::size_t index) const
{
    return index < m_parts.size() ? &m_parts[index] : nullptr;
}

const Score_part* Score_document::findPart(std::int32_t part_id) const
{
    if (part_id == static_cast<std::int32_t>(kMetapartId))
        return &m_metapart;
    if (part_id == static_cast<std::int32_t>(kScratchPartId))
        return &m_scratch_part;
    return findListedPart(static_cast<std::uint32_t>(part_id));
}

// Tries the index first, then either scans the vector or rebuilds the index. With ids 5 and 7 in
// slots 0 and 1, removing part 5 leaves 7 pointing at slot 1, now out of range; the lookup
// rebuilds the index and finds 7 in slot 0.
const Score_part* Score_document::findListedPart(std::uint32_t part_id) const
{
    // A const lookup can rewrite the mutable index, so even readers need the lock. It covers the
    // index only: the returned pointer outlives it, and changes to the parts vector are not
    // guarded by it.
    const std::lock_guard guard(m_part_index.lock);
    std::unordered_map<std::uint32_t, std::size_t>& slots = m_part_index.slots;
    const auto indexed = [this, part_id, &slots]() -> const Score_part* {
        const auto found = slots.find(part_id);
        if (found == slots.end() || found->second >= m_parts.size() || m_parts[found->second].partId() != part_id)
            return nullptr;
        return &m_parts[found->second];
    };
    if (const Score_part* part = indexed())
        return part;
    // An unknown id with an unchanged part count is scanned for, so repeated questions about an
    // absent part do not rebuild the map each time. The scan is still needed, since a part may
    // have been replaced or renumbered without changing the count.
    if (!slots.contains(part_id) && m_part_index.size == m_parts.size()) {
        // Most likely no such part: the vector is searched, the index kept.
        for (const Score_part& part : m_parts) {
            if (part.partId() == part_id)
                return &part;
        }
        return nullptr;
    }
    slots.clear();
    // emplace keeps the first slot of a duplicate id, so the rebuilt index agrees with the scan
    // above, which also returns the earliest part.
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        slots.emplace(m_parts[i].partId(), i);
    m_part_index.size = m_parts.size();
    return indexed();
}

Score_part* Score_document::findPart(std::int32_t part_id)
{
    // The cast to const selects the const overload; without it this function would call itself
    // forever. Dropping const from the result is sound because this document is not const.
    return const_cast<Score_part*>(static_cast<const Score_document*>(this)->findPart(part_id));
}

Score_part* Score_document::findPartExceptScratch(std::int32_t part_id)
{
    if (part_id == static_cast<std::int32_t>(kMetapartId))
        return &m_metapart;
    // The cast turns -3 into 4294967293, which matches only a listed part that carries that very
    // id.
    return const_cast<Score_part*>(findListedPart(static_cast<std::uint32_t>(part_id)));
}

Score_part* Score_document::addPart(std::uint32_t part_id)
{
    Score_part part;
    if (part_id == 0) {
        part.setPartId(m_next_part_id++);
    } else {
        part.setPartId(part_id);
        // With the counter at 4, id 9 moves it to 10 and id 2 leaves it at 4. UINT32_MAX is
        // excluded because adding one would wrap to 0, the metapart's id.
        if (part_id >= m_next_part_id && part_id != UINT32_MAX)
            m_next_part_id = part_id + 1;
    }
    m_parts.push_back(std::move(part));
    return &m_parts.back();
}

std::vector<std::uint32_t> Score_document::partIdsInOrder(std::size_t layout_index, bool apply_part_order) const
{
    std::vector<std::uint32_t> ids;
    for (const Score_part& part : m_parts)
        ids.push_back(part.partId());
    const Core_packet* layout = apply_part_order ? layoutControlPacket(layout_index) : nullptr;
    if (layout == nullptr)
        return ids;
    std::vector<std::uint32_t> order;
    layout->getUInt32Vector(PROP_PART_ORDER, order);
    std::unordered_map<std::uint32_t, std::size_t> place;
    // Places count from 1 so that 0 can stand for an id the order does not name. For parts 1, 2,
    // 3, 4 and the order 3, 1 the result is 2, 4, 3, 1: the unnamed ones first, in vector order. A
    // repeated id keeps its first place.
    for (std::size_t i = 0; i < order.size(); ++i)
        place.emplace(order[i], i + 1);
    const auto placeOf = [&place](std::uint32_t id) {
        const auto found = place.find(id);
        return found != place.end() ? found->second : 0;
    };
    std::stable_sort(ids.begin(), ids.end(),
                     [&placeOf](std::uint32_t a, std::uint32_t b) { return placeOf(a) < placeOf(b); });
    return ids;
}

std::uint32_t Score_document::objnumOf(Core_packet& packet)
{
    std::uint32_t objnum = 0;
    // Any status but success, not only a missing property, leads to a new number, so this lookup
    // can modify the packet.
    if (packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk) {
        objnum = nextScoreObjnum();
        packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    }
    return objnum;
}

std::uint32_t Score_document::nextAuxChannelRef() const
{
    // Collecting the numbers first makes the order of the channels irrelevant: 303, 300 and 301 in
    // use give 302. Nothing is reserved, so a second call returns the same number until a channel
    // packet with it is in the header list.
    std::set<std::uint32_t> used;
    for (const Core_packet_node* node = m_header_packets.firstNode(); node != m_header_packets.endNode();
         node = node->m_next) {
        std::uint32_t reference = 0;
        if (node->m_packet.type() == PACKET_CHANNEL &&
            node->m_packet.getUInt32(PROP_TRACK_REFERENCE, reference) == kPacketOk)
            used.insert(reference);
    }
    for (std::uint32_t reference = kFirstAuxChannelRef; reference <= kLastAuxChannelRef; ++reference) {
        if (used.count(reference) == 0)
            return reference;
    }
    return 0;
}

Score_part_cursor Score_document::documentPacketCursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, m_header_packets.firstNode(), m_header_packets.endNode());
}

const Core_packet* Score_document::layoutControlPacket(std::size_t n) const
{
    for (const Core_packet_node* node = m_header_packets.firstNode(); node != m_header_packets.endNode();
         node = node->m_next) {
        if (node->m_packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        // Tested before the decrement, so the unsigned n never wraps below zero.
        if (n == 0)
            return &node->m_packet;
        --n;
    }
    return nullptr;
}

Core_packet* Score_document::layoutControlPacket(std::size_t n)
{
    return const_cast<Core_packet*>(std::as_const(*this).layoutControlPacket(n));
}

Core_packet* Score_document::documentPacket()
{
    for (Core_packet_node* node = m_header_packets.firstNode(); node != m_header_packets.endNode();
         node = node->m_next) {
        if (node->m_packet.type() == PACKET_DOCUMENT)
            return &node->m_packet;
    }
    return nullptr;
}

void Score_document::setStorageFormat(std::uint32_t format)
{
    // The packet stores a 16-bit code. A larger one would be cut to its low bits, 65537 to 1 for
    // example, and pass for another format, so 0 is written instead, while the member keeps the
    // full value.
    if (Core_packet* document = documentPacket())
        document->setEnumCode(PROP_STORAGE_FORMAT, static_cast<std::uint16_t>(format <= 0xFFFF ? format : 0));
    m_storage_format = format;
}

void Score_document::setDocumentFields(const Score_document_fields& fields)
{
    m_file_creation = fields.m_file_creation;
    m_file_version = fields.m_file_version;
    m_debugging_flags = fields.m_debugging_flags;
    m_storage_format = fields.m_storage_format;
    m_mute_hidden_parts = fields.m_mute_hidden_parts;
    m_is_template = fields.m_is_template;
}

void Score_document::setIsTemplate(bool is_template)
{
    if (Core_packet* document = documentPacket()) {
        if (is_template)
            document->setBool(PROP_IS_TEMPLATE, true);
        else
            document->removeProperty(PROP_IS_TEMPLATE);
    }
    m_is_template = is_template;
}
