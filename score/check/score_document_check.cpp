// The document check and the maintenance operations around it.
#include "score/check/score_document_check.h"

#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_recount.h"
#include "score/check/score_repair.h"
#include "score/document/score_staff_setup.h"
#include "score/maps/score_map_builders.h"
#include "score/maps/score_map_kinds.h"
#include "score/maps/score_metapart_measures.h"
#include "score/maps/score_range_maps.h"
#include "score/tracks/score_instruments.h"
#include "util/log.h"

#include <ctime>
#include <optional>
#include <set>

namespace {

std::uint32_t secondsSince1970()
{
    // Narrowed to the 32 bits that the "File creation" property holds, enough for seconds up to
    // early 2106.
    return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

// Works in two stages: the metapart is walked first to check its own order and to collect its
// markers in valid, then each part is checked for order and against that set. Nothing stops at the
// first problem, so one call logs them all. A marker packet without the property is logged and
// passed over, and does not by itself make the result false.
bool validateMarkers(Score_document& document)
{
    bool result = true;
    // Starting from 0 means that a marker of 0 is reported too, in keeping with 0 standing for
    // "every measure" in the bookkeeping calls.
    std::uint32_t previous = 0;
    bool after_end = false;
    std::set<std::uint32_t> valid;
    const Core_packet_list& meta = document.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_END_MARKER)
            after_end = true;
        if (packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t marker = 0;
        if (packet.getUInt32(PROP_MARKER, marker) != kPacketOk) {
            logMessage(kLogErrors, u"Marker packet in metapart has no marker property");
            continue;
        }
        // A marker behind the end packet stays out of valid and leaves previous alone, so a part
        // that uses the same marker is reported as well.
        if (after_end) {
            logMessage(kLogErrors, u"Marker sequence: %u after end marker", marker);
            result = false;
            continue;
        }
        if (marker <= previous) {
            logMessage(kLogErrors, u"Marker sequence: %u after %u", marker, previous);
            result = false;
        }
        // Moves on even after a marker out of order, so one step back is told once: with 1, 5, 3,
        // 4 the 3 is logged as "3 after 5", and the 4 passes because it is compared with 3. The 3
        // still counts as a metapart marker for the parts.
        previous = marker;
        valid.insert(marker);
    }
    for (const Score_part& part : document.partsVector()) {
        // Each part has its own sequence, so the comparison starts again from 0.
        previous = 0;
        const Core_packet_list& list = part.packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            if (packet.type() != PACKET_MARKER_POINT)
                continue;
            std::uint32_t marker = 0;
            if (packet.getUInt32(PROP_MARKER, marker) != kPacketOk) {
                logMessage(kLogErrors, u"Marker packet in part %u has no marker property", part.partId());
                continue;
            }
            if (marker <= previous) {
                logMessage(kLogErrors, u"Marker sequence: part %u, %u after %u", part.partId(), marker, previous);
                result = false;
            }
            // The test goes one way only: a part marker must exist in the metapart, but a metapart
            // marker that a part lacks is not reported here.
            if (valid.count(marker) == 0) {
                logMessage(kLogErrors, u"Marker %u in part %u is not valid", marker, part.partId());
                result = false;
            }
            previous = marker;
        }
    }
    return result;
}

void stampFileCreation(Score_document& document)
{
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_DOCUMENT)
            continue;
        // Starting at 0 lets an absent property and a stored 0 take the same branch below.
        std::uint32_t created = 0;
        packet.getUInt32(PROP_FILE_CREATION, created);
        if (created == 0)
            packet.setUInt32(PROP_FILE_CREATION, secondsSince1970());
        // Leaves after the first "Document" packet whether or not it was stamped; later ones are
        // not touched.
        return;
    }
}

void readDocumentPacket(Score_document& document)
{
    // Filled from defaults and not from the document's current settings, so a property that is
    // absent now does not keep the value of an earlier read.
    Score_document_fields fields;
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_DOCUMENT)
            continue;
        packet.getUInt32(PROP_FILE_CREATION, fields.m_file_creation);
        packet.getUInt32(PROP_FILE_VERSION, fields.m_file_version);
        packet.getUInt32(PROP_DEBUGGING_FLAGS, fields.m_debugging_flags);
        std::uint16_t format = 0;
        // The code goes through a local and is taken over only when the read succeeds; otherwise
        // the default format stands.
        if (packet.getEnumCode(PROP_STORAGE_FORMAT, format) == kPacketOk)
            fields.m_storage_format = format;
        packet.getBool(PROP_MUTE_HIDDEN_PARTS, fields.m_mute_hidden_parts);
        packet.getBool(PROP_IS_TEMPLATE, fields.m_is_template);
        break;
    }
    // Reached without a "Document" packet too, in which case the defaults replace the document's
    // settings.
    document.setDocumentFields(fields);
}

void stripObjnums(Score_document& document)
{
    // The counter restarts together with the removal of all numbers. Restarting it while old
    // numbers remained could give a number twice, since assignObjnums fills only the packets that
    // lack one.
    document.resetObjnumCounter();
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.canHaveProperty(PROP_SCORE_OBJNUM))
            node->m_packet.removeProperty(PROP_SCORE_OBJNUM);
    }
    stripObjnums(document.metapart());
    for (Score_part& part : document.partsVector())
        stripObjnums(part);
}

// The packets themselves stay in the header, only emptied of these two properties, so the walk
// never loses its node.
void dropPickles(Score_document& document)
{
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_PICKLE)
            continue;
        node->m_packet.removeProperty(PROP_PICKLE_VERSION);
        node->m_packet.removeProperty(PROP_PICKLE_DATA);
    }
}

void readStaffSetupsOfParts(Score_document& document)
{
    for (Score_part& part : document.partsVector())
        readStaffSetup(part);
}

void rebuildMarkerCaches(Score_document& document)
{
    document.metapart().rebuildMarkerCache();
    for (Score_part& part : document.partsVector())
        part.rebuildMarkerCache();
}

namespace {

// What the check reads of the metapart once for every part of a pass: the
// meters and keys each part takes from it, and its measure sequence.
struct Shared_metapart {
    std::vector<Score_metapart_packet> m_timesigs;
    std::vector<Score_metapart_packet> m_keysigs;
    // Empty until a pass reads the measures; rebuildPartRow then falls back to rebuildMapKind for
    // the rows that would use them.
    std::optional<Score_metapart_measures> m_measures;
};

// rebuildMapKind for a part (never the metapart), with the rows that would
// step through the metapart for every part reading the shared copy instead.
void rebuildPartRow(const Score_map_kind_row& row, Score_document& document, Score_part& part,
                    const Shared_metapart& shared)
{
    switch (row.m_kind) {
    case Score_map_kind::Timesigs:
        // Emptied once for both builders: clearing again between them would lose what the shared
        // metapart packets gave.
        row.m_clear(part.maps());
        buildTimesigMapsFrom(document, part, shared.m_timesigs);
        buildTimesigMaps(document, part, nullptr);
        return;
    case Score_map_kind::Keysigs:
        row.m_clear(part.maps());
        buildKeysigMapsFrom(document, part, shared.m_keysigs);
        buildKeysigMaps(document, part, nullptr);
        return;
    case Score_map_kind::Resting:
        // Without a shared reading the row is left to rebuildMapKind at the end, which gets the
        // document and finds the metapart itself.
        if (shared.m_measures) {
            row.m_clear(part.maps());
            buildRestingMap(part, *shared.m_measures);
            return;
        }
        break;
    case Score_map_kind::Mbar_rests:
        if (shared.m_measures) {
            row.m_clear(part.maps());
            buildMbarRestMap(part, *shared.m_measures);
            return;
        }
        break;
    default:
        break;
    }
    rebuildMapKind(row, document, part);
}

}  // namespace

void rebuildMapPass(Score_document& document, Score_check_pass pass)
{
    Score_part& metapart = document.metapart();
    // Lives for one pass only, so the next pass reads the metapart afresh, with whatever was
    // changed in between.
    Shared_metapart shared;
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        if (row.m_check_pass != pass)
            continue;
        if (row.m_scope == Score_map_scope::Parts) {
            // Read at the first row that needs it and kept for the later rows of the pass.
            if (!shared.m_measures &&
                (row.m_kind == Score_map_kind::Resting || row.m_kind == Score_map_kind::Mbar_rests))
                shared.m_measures.emplace(metapart);
            for (Score_part& part : document.partsVector())
                rebuildPartRow(row, document, part, shared);
            continue;
        }
        rebuildMapKind(row, document, metapart);
        if (row.m_scope != Score_map_scope::Metapart_and_parts)
            continue;
        // After the metapart's own run, which numbers and completes its packets.
        if (row.m_kind == Score_map_kind::Timesigs)
            shared.m_timesigs = collectMetapartPackets(metapart, PACKET_TIME_SIGNATURE);
        else if (row.m_kind == Score_map_kind::Keysigs)
            shared.m_keysigs = collectMetapartPackets(metapart, PACKET_KEY_SIGNATURE);
        // Runs before the next row of the table is taken, so every part has this row's map when a
        // later row starts. rebuildPartMaps nests the loops the other way round.
        for (Score_part& part : document.partsVector())
            rebuildPartRow(row, document, part, shared);
    }
}

void rebuildPartMaps(Score_document& document)
{
    // No row of this pass edits the metapart's measures, so one reading serves every part.
    Shared_metapart shared;
    // Only the measures are filled. m_timesigs and m_keysigs stay empty, so a Timesigs or Keysigs
    // row moved into the Parts pass would get nothing from the metapart here.
    shared.m_measures.emplace(document.metapart());
    for (Score_part& part : document.partsVector())
        for (const Score_map_kind_row& row : scoreMapKinds())
            if (row.m_check_pass == Score_check_pass::Parts)
                rebuildPartRow(row, document, part, shared);
}

// The order of the steps matters: caches, numbers and repair come first, then the tables and
// settings read from the repaired packets, then the maps with the recount between them. Messages
// are appended to the caller's list, which is not cleared.
std::size_t checkDocument(Score_document& document, bool quick, std::vector<ustring>& messages, bool keep_part_maps)
{
    // Cursors at markers read the caches, so they are made current first.
    rebuildMarkerCaches(document);
    // Wrong markers give a message but do not end the check; the remaining steps run on the
    // document as it is.
    if (!validateMarkers(document))
        messages.emplace_back(kIncorrectMarkersMessage);
    if (!quick) {
        // All old numbers go before new ones are given, header first and then the parts, where 0
        // stands for every measure. Quick mode keeps the existing numbers.
        stripObjnums(document);
        numberHeaderPackets(document);
        assignObjnumsInParts(document, 0);
    }
    // The repair is not idempotent (it drops the first opening clef of
    // each part), so it runs with the full check that follows a load or an
    // import, never with the quick check after an edit.
    std::size_t removed = 0;
    if (!quick)
        removed = upgradeLoadedDocument(document, messages);
    rebuildInstrumentTable(document);
    rebuildChannelTable(document);
    stampFileCreation(document);
    // Follows stampFileCreation so that the document's settings pick up a creation time written
    // just now.
    readDocumentPacket(document);
    readStaffSetupsOfParts(document);
    rebuildMapPass(document, Score_check_pass::Meters);
    // Sits before the later passes because a recount can rewrite the "Rhythmic count" and
    // "Rhythmic divis" by which maps key their marks; maps built earlier would hold the old
    // values.
    if (document.forceRecount() || !quick)
        fullRecount(document);
    rebuildMapPass(document, Score_check_pass::Times_and_keys);
    rebuildMapPass(document, Score_check_pass::Tempo_and_ranges);
    // In quick mode removed is still 0 here, as the repair did not run.
    if (quick || keep_part_maps)
        return removed;
    rebuildPartMaps(document);
    return removed;
}

void repairQuietly(Score_document& document, bool quick)
{
    // Only the returned messages are dropped; what the steps write to the log still appears there.
    std::vector<ustring> messages;
    checkDocument(document, quick, messages);
}

void rebuildAll(Score_document& document)
{
    dropPickles(document);
    stripObjnums(document);
    // The recount relies on current marker caches, and checkDocument refreshes them only later, so
    // they are rebuilt here first.
    rebuildMarkerCaches(document);
    fullRecount(document);
    std::vector<ustring> messages;
    // Run with quick false, so objnums are numbered again from the start, the repair runs, and the
    // part maps are rebuilt as well.
    checkDocument(document, false, messages);
}
