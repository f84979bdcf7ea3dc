#pragma once
// Score_document: one open score in memory, grouped as the score file groups
// it: the wrapper packets, the header packets (document settings, layouts,
// styles, rules, pickles, channels, instruments ...), the metapart (id 0,
// one "Marker point" per measure and the measure-wide items) and the parts
// in document order. Beside them: the id and number counters, the settings
// of the "Document" packet and a scratch part (id -3) that no file holds.
//
// The tables derived from the packets (tempo and time maps, instruments,
// channels) are built by their own modules beside these members.
// A document and everything reached through it belong to one thread.

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "score/document/score_edit_log.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_time_maps.h"
#include "score/document/score_track_tables.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

// Codes of the "Storage format" enumeration.
inline constexpr std::uint32_t kStorageFormatCodeXml = ENUM_STORAGE_FORMAT_XML;
inline constexpr std::uint32_t kStorageFormatCodeBinary = ENUM_STORAGE_FORMAT_BINARY;

// The settings of the "Document" packet as the document keeps them.
struct Score_document_fields {
    std::uint32_t m_file_creation = 0;
    std::uint32_t m_file_version = 1;
    std::uint32_t m_debugging_flags = 0;
    std::uint32_t m_storage_format = kStorageFormatCodeBinary;
    bool m_mute_hidden_parts = false;
    bool m_is_template = false;
};

class Score_document {
public:
    Score_document();
    // Deep copies: every list, part and cache.
    Score_document(const Score_document& other) = default;
    Score_document& operator=(const Score_document& other) = default;
    Score_document(Score_document&& other) noexcept = default;
    Score_document& operator=(Score_document&& other) noexcept = default;
    virtual ~Score_document() = default;

    // Back to a new document: counters and settings to their defaults, the
    // lists and parts emptied; the scratch part keeps its packets.
    void reset();

    // ---- parts
    std::size_t partCount() const { return m_parts.size(); }
    // Null when index >= partCount().
    Score_part* partAt(std::size_t index);
    const Score_part* partAt(std::size_t index) const;
    std::vector<Score_part>& partsVector() { return m_parts; }
    const std::vector<Score_part>& partsVector() const { return m_parts; }
    Score_part& metapart() { return m_metapart; }
    const Score_part& metapart() const { return m_metapart; }
    Score_part& scratchPart() { return m_scratch_part; }
    // 0: the metapart; -3: the scratch part; else the first part with that id.
    Score_part* findPart(std::int32_t part_id);
    const Score_part* findPart(std::int32_t part_id) const;
    Score_part* findPartOf(const Score_part& part) { return findPart(static_cast<std::int32_t>(part.partId())); }
    // As findPart, but -3 is searched among the parts like any id.
    Score_part* findPartExceptScratch(std::int32_t part_id);
    // Appends an empty part. Id 0 takes the next free part id (which then
    // grows by one); another id is used as it is, and the counter becomes at
    // least id + 1. Duplicates are not checked. The returned pointer, like
    // every part pointer, stays valid until the parts vector changes size.
    Score_part* addPart(std::uint32_t part_id);
    // Part ids in vector order or, with apply_part_order, stably sorted by
    // their place in the "Part order" of the n-th "Layout control" header
    // packet (ids it does not name first).
    std::vector<std::uint32_t> partIdsInOrder(std::size_t layout_index, bool apply_part_order) const;

    // True when the staff is a sequence staff of an existing part and one of
    // the part's timeline notes or events meets the system's time range
    // (System::overlapsRtime). The system is a Score_system of score/layout,
    // a higher target than this one, so it comes in as a template argument.
    template <typename System>
    bool staffHasTimelineItems(const System& system, const Score_sys_staff& staff) const
    {
        const Score_part* part = findPart(staff.m_part_id);
        if (part == nullptr || !staff.m_is_sequence)
            return false;
        return std::any_of(part->seqItems().begin(), part->seqItems().end(), [&system](const Score_seq_item& item) {
            return (item.m_item_type == kSeqItemNote || item.m_item_type == kSeqItemMidi) &&
                   system.overlapsRtime(item.m_start_rtime, item.m_stop_rtime);
        });
    }

    // ---- counters: each returns its value, then increments it
    std::uint32_t nextPartId() { return m_next_part_id++; }
    std::uint32_t nextScoreObjnum() { return m_next_objnum++; }
    std::uint32_t nextTrackReference() { return m_next_track_ref++; }
    // The packet's "Score objnum"; a packet without one is given the next.
    std::uint32_t objnumOf(Core_packet& packet);
    std::uint32_t partIdCounter() const { return m_next_part_id; }
    std::uint32_t objnumCounter() const { return m_next_objnum; }
    std::uint32_t trackReferenceCounter() const { return m_next_track_ref; }
    // Numbering starts again from 1 (the check strips every objnum first).
    void resetObjnumCounter() { m_next_objnum = 1; }
    // A score pickle's counter; the caller vouches that no packet holds a number at or above it.
    void setObjnumCounter(std::uint32_t next) { m_next_objnum = next; }
    // The instrument table keeps the counter past every reference it reads.
    void raiseTrackReferenceCounter(std::uint32_t next) { m_next_track_ref = std::max(m_next_track_ref, next); }
    // The first of 300..395 that no "Channel" header packet uses as its
    // "Track reference"; 0 when all are taken.
    std::uint32_t nextAuxChannelRef() const;

    // ---- packet lists
    Core_packet_list& wrapperPackets() { return m_wrapper_packets; }
    const Core_packet_list& wrapperPackets() const { return m_wrapper_packets; }
    Core_packet_list& headerPackets() { return m_header_packets; }
    const Core_packet_list& headerPackets() const { return m_header_packets; }
    Score_part_cursor documentPacketCursor() { return documentPacketCursorFiltered(Score_part_filter()); }
    Score_part_cursor documentPacketCursorFiltered(const Score_part_filter& filter);

    // ---- header and document settings
    // The n-th "Layout control" header packet (from 0); null when fewer.
    const Core_packet* layoutControlPacket(std::size_t n) const;
    Core_packet* layoutControlPacket(std::size_t n);
    // Writes "Storage format" into the "Document" packet when there is one
    // (a code outside the enumeration raises the packet error), then keeps
    // the code in any case.
    void setStorageFormat(std::uint32_t format);
    std::uint32_t storageFormat() const { return m_storage_format; }
    // Sets "Is template" in the "Document" packet, or removes it for false.
    void setIsTemplate(bool is_template);
    bool isTemplate() const { return m_is_template; }
    bool forceRecount() const { return m_force_recount; }
    std::uint32_t fileCreation() const { return m_file_creation; }
    std::uint32_t fileVersion() const { return m_file_version; }
    std::uint32_t debuggingFlags() const { return m_debugging_flags; }
    bool muteHiddenParts() const { return m_mute_hidden_parts; }
    // Sets the six fields above and leaves the packets alone.
    void setDocumentFields(const Score_document_fields& fields);

    // ---- derived tables (score_instruments.h, score_time.h)
    Score_track_tables& trackTables() { return m_track_tables; }
    const Score_track_tables& trackTables() const { return m_track_tables; }
    Score_time_maps& timeMaps() { return m_time_maps; }
    const Score_time_maps& timeMaps() const { return m_time_maps; }

    // ---- what edits changed, for caches kept across them
    Score_edit_log& editLog() { return m_edit_log; }
    const Score_edit_log& editLog() const { return m_edit_log; }

private:
    Core_packet* documentPacket();

    std::uint32_t m_next_part_id = 1;
    std::uint32_t m_next_objnum = 1;
    std::uint32_t m_next_track_ref = 10000;
    std::uint32_t m_file_creation = 0;
    std::uint32_t m_file_version = 1;
    std::uint32_t m_debugging_flags = 0;
    std::uint32_t m_storage_format = kStorageFormatCodeBinary;
    bool m_mute_hidden_parts = false;
    bool m_is_template = false;
    bool m_force_recount = true;
    Score_part m_scratch_part;
    Core_packet_list m_wrapper_packets;
    Core_packet_list m_header_packets;
    Score_part m_metapart;
    std::vector<Score_part> m_parts;
    Score_track_tables m_track_tables;
    Score_time_maps m_time_maps;
    Score_edit_log m_edit_log;

    // Part id to its index in m_parts, as last seen: every hit is checked
    // against the vector, which anyone may change, and a stale one rebuilds it.
    // Readers on several threads share it under its lock; a copy starts empty.
    struct Part_index {
        std::mutex lock;
        std::unordered_map<std::uint32_t, std::size_t> slots;
        std::size_t size = 0;
        Part_index() = default;
        Part_index(const Part_index&) {}
        Part_index& operator=(const Part_index&)
        {
            const std::lock_guard guard(lock);
            slots.clear();
            size = 0;
            return *this;
        }
    };
    const Score_part* findListedPart(std::uint32_t part_id) const;
    mutable Part_index m_part_index;
};
