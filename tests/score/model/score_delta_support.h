#pragma once
// Documents, delta builders and a random delta generator for the delta,
// undo and recovery tests and the delta benchmark.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "tests/support/packet_list_of.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace delta_test {

inline Core_packet control(std::int32_t property_id, std::uint32_t value = 1)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    if (property_id == PROP_DELTA_EDIT_WRAPPER || property_id == PROP_DELTA_EDIT_HEADER ||
        property_id == PROP_DELTA_EDIT_METAPART)
        packet.setBool(property_id, true);
    else
        packet.setUInt32(property_id, value);
    return packet;
}

// A "Text" packet told apart by its objnum.
inline Core_packet item(std::uint32_t objnum, std::int32_t type = PACKET_TEXT)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// Objnums from here on are working numbers that a refresh hands out: the
// random packets and the fixtures use smaller ones.
inline constexpr std::uint32_t kWorkingObjnums = 2000;

inline bool isWorkingObjnum(const Core_packet& packet)
{
    std::uint32_t objnum = 0;
    return packet.canHaveProperty(PROP_SCORE_OBJNUM) && packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk &&
           objnum >= kWorkingObjnums;
}

// The same properties with the same stored values. A removal leaves the
// flag header as long as it was, so two such packets need not be equal
// byte for byte. With working, two working objnums are alike.
inline bool packetsAlike(const Core_packet& a, const Core_packet& b, bool working)
{
    if (a.type() != b.type())
        return false;
    std::vector<const Core_relation_info*> rows_a;
    std::vector<const Core_relation_info*> rows_b;
    a.listPropertyRows(kListPresentRows, rows_a);
    b.listPropertyRows(kListPresentRows, rows_b);
    if (rows_a != rows_b)
        return false;
    for (const Core_relation_info* row : rows_a) {
        const std::int32_t id = row->m_property_id;
        if (working && id == PROP_SCORE_OBJNUM && isWorkingObjnum(a) && isWorkingObjnum(b))
            continue;
        if (!a.propertyEquals(b, id))
            return false;
    }
    return true;
}

inline bool listsAlike(const Core_packet_list& a, const Core_packet_list& b, bool working)
{
    const Core_packet_node* x = a.firstNode();
    const Core_packet_node* y = b.firstNode();
    for (; x != a.endNode() && y != b.endNode(); x = x->m_next, y = y->m_next)
        if (!packetsAlike(x->m_packet, y->m_packet, working))
            return false;
    return x == a.endNode() && y == b.endNode();
}

inline bool partsAlike(const Score_part& a, const Score_part& b, bool working)
{
    return a.partId() == b.partId() && listsAlike(a.packetList(), b.packetList(), working) &&
           listsAlike(a.timelineList(), b.timelineList(), working);
}

// Every list of both documents, packet by packet alike, and the parts in the
// same order; with working, two working objnums are alike.
inline bool documentsEqual(const Score_document& a, const Score_document& b, bool working = false)
{
    if (!listsAlike(a.wrapperPackets(), b.wrapperPackets(), working) ||
        !listsAlike(a.headerPackets(), b.headerPackets(), working) ||
        !partsAlike(a.metapart(), b.metapart(), working) || a.partCount() != b.partCount())
        return false;
    for (std::size_t i = 0; i < a.partCount(); ++i)
        if (!partsAlike(*a.partAt(i), *b.partAt(i), working))
            return false;
    return true;
}

// documentsEqual with the refresh's working objnums alike.
inline bool documentsAlike(const Score_document& a, const Score_document& b)
{
    return documentsEqual(a, b, true);
}

// The uint32 scalar properties a packet type carries.
inline std::vector<std::int32_t> uint32Properties(std::int32_t type)
{
    Core_packet probe(type);
    std::vector<const Core_relation_info*> rows;
    probe.listPropertyRows(kListAllRows, rows);
    std::vector<std::int32_t> ids;
    for (const Core_relation_info* row : rows)
        if (row->m_data_type == kDataTypeUInt32 && row->m_list_flag == 0 && row->m_property_id != PROP_MARKER)
            ids.push_back(row->m_property_id);
    return ids;
}

inline constexpr std::int32_t kRandomTypes[] = {PACKET_TEXT, PACKET_NOTES, PACKET_REST, PACKET_CLEF};

inline Core_packet randomPacket(std::mt19937& rng, std::int32_t type)
{
    Core_packet packet(type);
    const std::vector<std::int32_t> ids = uint32Properties(type);
    const int count = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < count && !ids.empty(); ++i)
        packet.setUInt32(ids[rng() % ids.size()], rng() % 1000);
    // Builders number packets that lack an objnum, which a replayed copy
    // would not repeat.
    if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.hasProperty(PROP_SCORE_OBJNUM))
        packet.setUInt32(PROP_SCORE_OBJNUM, 1 + rng() % 1000);
    return packet;
}

inline Core_packet randomPacket(std::mt19937& rng)
{
    return randomPacket(rng, kRandomTypes[rng() % std::size(kRandomTypes)]);
}

// Besides kRandomTypes, packets whose values the refresh writes back or
// reads for them: ties, beams, meters, ends of the measures, grace notes.
inline Core_packet writerPacket(std::mt19937& rng)
{
    static constexpr std::int32_t kTypes[] = {PACKET_TIE, PACKET_BEAM, PACKET_TIME_SIGNATURE, PACKET_END_MARKER};
    const unsigned choice = rng() % 8;
    if (choice < std::size(kTypes))
        return randomPacket(rng, kTypes[choice]);
    Core_packet packet = randomPacket(rng);
    if (packet.type() == PACKET_NOTES && rng() % 2 == 0)
        packet.setBool(PROP_IS_GRACE_NOTE, true);
    return packet;
}

// Metapart with measures 1..measures, and parts with ids 1..part_count,
// each with items per measure and a few timeline packets.
inline void fillDocument(Score_document& document, std::uint32_t part_count, std::uint32_t measures,
                         std::uint32_t items_per_measure, std::mt19937& rng)
{
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    for (std::uint32_t m = 1; m <= measures; ++m) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        document.metapart().packetList().pushBack(marker);
    }
    for (std::uint32_t p = 1; p <= part_count; ++p) {
        Score_part* part = document.addPart(p);
        for (std::uint32_t m = 1; m <= measures; ++m) {
            Core_packet marker(PACKET_MARKER_POINT);
            marker.setUInt32(PROP_MARKER, m);
            part->packetList().pushBack(marker);
            for (std::uint32_t i = 0; i < items_per_measure; ++i)
                part->packetList().pushBack(randomPacket(rng));
        }
        part->timelineList().pushBack(randomPacket(rng, PACKET_SEQUENCE_NOTE));
        part->rebuildMarkerCache();
    }
    document.metapart().rebuildMarkerCache();
}

// Every derived structure rebuilt, as after the check that follows a load.
inline void refreshEverything(Score_model& model)
{
    Score_change_set all;
    Score_model::markPartForAllMaps(0, all);
    for (const Score_part& part : model.partsVector())
        Score_model::markPartForAllMaps(part.partId(), all);
    all.m_instruments = true;
    all.m_tempo_maps = true;
    all.m_time_maps = true;
    model.refreshAfterDelta(all);
}

// The document as opening leaves it: the full check (the full recount and
// every map), then the objnum counter moved to the working numbers.
inline void settleDocument(Score_model& model)
{
    repairQuietly(model, false);
    while (model.objnumCounter() < kWorkingObjnums)
        model.nextScoreObjnum();
}

// A random delta that is valid on model: selections of any list, moves,
// inserts, deletes, property sets and removals on the packet at the
// position, and now and then a part added or deleted.
inline Core_packet_list randomDelta(const Score_model& model, std::mt19937& rng,
                                    Core_packet (*inserted)(std::mt19937&) = nullptr)
{
    Core_packet_list delta;
    std::vector<std::uint32_t> ids;
    for (const Score_part& part : model.partsVector())
        ids.push_back(part.partId());
    std::uint32_t next_id = 1;
    for (const std::uint32_t id : ids)
        next_id = std::max(next_id, id + 1);
    // Each list is selected at most once, so the types below stay true.
    std::vector<const Core_packet_list*> selected;
    const int selections = 1 + static_cast<int>(rng() % 3);
    for (int s = 0; s < selections; ++s) {
        const Core_packet_list* list = nullptr;
        std::size_t count = 0;
        const unsigned choice = rng() % 10;
        if (choice == 0 && !ids.empty()) {
            const std::size_t at = rng() % ids.size();
            delta.pushBack(control(PROP_DELTA_DELETE_PART, ids[at]));
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        if (choice == 1) {
            delta.pushBack(control(PROP_DELTA_ADD_PART, next_id));
            ids.push_back(next_id++);
            // Inserts into the new, empty list.
            static const Core_packet_list empty;
            list = &empty;
        } else if (choice <= 3) {
            delta.pushBack(control(choice == 2 ? PROP_DELTA_EDIT_METAPART : PROP_DELTA_EDIT_HEADER));
            list = choice == 2 ? &model.metapart().packetList() : &model.headerPackets();
        } else if (model.partCount() != 0) {
            // Parts as they stand before this delta; parts added or deleted
            // above are not edited through these selections.
            const Score_part* part = model.partAt(rng() % model.partCount());
            if (std::find(ids.begin(), ids.end(), part->partId()) == ids.end())
                continue;
            const bool timeline = choice == 4;
            delta.pushBack(control(timeline ? PROP_DELTA_EDIT_PART_TM : PROP_DELTA_EDIT_PART, part->partId()));
            list = timeline ? &part->timelineList() : &part->packetList();
        } else {
            continue;
        }
        if (std::find(selected.begin(), selected.end(), list) != selected.end()) {
            delta.pushBack(control(PROP_DELTA_DELETE_PART, 0xFFFFFFF0u));  // selects nothing
            continue;
        }
        selected.push_back(list);
        // The position's packet types, kept up to date as the steps go.
        std::vector<std::int32_t> types;
        for (const Core_packet_node* n = list->firstNode(); n != list->endNode(); n = n->m_next)
            types.push_back(n->m_packet.type());
        count = types.size();
        std::size_t position = 0;
        const int steps = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < steps; ++i) {
            switch (rng() % 5) {
            case 0: {
                const std::uint32_t n = rng() % (static_cast<std::uint32_t>(count - position) + 2);
                delta.pushBack(control(PROP_DELTA_MOVE, n));
                position = std::min(count, position + n);
                break;
            }
            case 1: {
                const Core_packet packet = inserted != nullptr ? inserted(rng) : randomPacket(rng);
                delta.pushBack(packet);
                types.insert(types.begin() + static_cast<std::ptrdiff_t>(position), packet.type());
                ++position;
                ++count;
                break;
            }
            case 2: {
                const std::uint32_t n = 1 + rng() % 2;
                delta.pushBack(control(PROP_DELTA_DELETE, n));
                const std::size_t gone = std::min<std::size_t>(n, count - position);
                types.erase(types.begin() + static_cast<std::ptrdiff_t>(position),
                            types.begin() + static_cast<std::ptrdiff_t>(position + gone));
                count -= gone;
                break;
            }
            default: {
                if (position == count)
                    break;
                const bool set = rng() % 2 == 0;
                delta.pushBack(control(set ? PROP_DELTA_PROPSET : PROP_DELTA_PROPDEL, 1));
                delta.pushBack(randomPacket(rng, types[position]));
                break;
            }
            }
        }
    }
    return delta;
}

}  // namespace delta_test
