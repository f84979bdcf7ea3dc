#pragma once
// Score_part: one part of the score: its packets in score order, its
// timeline list ("Sequence note", "Sequence MIDI", "Sequence OSC"), the
// part-control settings read from its header packets, and a cache from
// measure marker to the list node of that measure's "Marker point". The
// metapart (id 0) carries the measures themselves; the scratch part has
// id -3.
//
// Shape of the main list: header packets first ("Part control", one "Staff
// control" per staff, other set-up packets), then per measure its "Marker
// point" and its items, then the "End marker" and a final "Section break".
//
// The staff layout records, timeline items and score maps of a part are
// derived data that their own builders add beside these members.
// A part belongs to its document and is used on the document's thread.

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_seq_items.h"
#include "score/document/score_seq_links.h"
#include "score/document/score_sys_staff.h"
#include "score/values/score_dur.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <vector>

inline constexpr std::uint32_t kMetapartId = 0;
inline constexpr std::uint32_t kScratchPartId = static_cast<std::uint32_t>(-3);

// Codes of the "Part type" enumeration.
inline constexpr std::uint32_t kPartTypeNone = ENUM_PART_TYPE_NONE;
inline constexpr std::uint32_t kPartTypeNotation = ENUM_PART_TYPE_NOTATION;
inline constexpr std::uint32_t kPartTypeSequence = ENUM_PART_TYPE_SEQUENCE;

// The voice of an item on a staff side: none 0, above 1 (5 below the first
// staff), below or any other side 2 (6).
std::uint8_t voiceForStaffSide(std::uint8_t staff, std::int32_t staff_side);

class Score_part {
public:
    Score_part() = default;
    // Deep copies; the copy's marker cache points into its own list.
    Score_part(const Score_part& other);
    Score_part& operator=(const Score_part& other);
    Score_part(Score_part&& other) noexcept = default;
    Score_part& operator=(Score_part&& other) noexcept = default;

    std::uint32_t partId() const { return m_part_id; }
    void setPartId(std::uint32_t id) { m_part_id = id; }
    bool isMetapart() const { return m_is_metapart; }
    void setMetapart(bool metapart) { m_is_metapart = metapart; }
    // Part id -3 and a single staff.
    void makeScratch();

    Core_packet_list& packetList() { return m_packets; }
    const Core_packet_list& packetList() const { return m_packets; }
    Core_packet_list& timelineList() { return m_timeline; }
    const Core_packet_list& timelineList() const { return m_timeline; }

    // Re-reads "Part type", "Part name", "Part abbr" and "Number of staffs"
    // from the "Part control" packets among the first 101 packets; without
    // one the part is a one-staff notation part.
    void readPartControl();
    std::uint32_t partType() const { return m_part_type; }
    std::uint8_t staffCount() const { return m_staff_count; }
    // Staff number of the tablature staff, 0 when none.
    std::uint32_t tabStaff() const { return m_tab_staff; }
    const std::vector<std::uint8_t>& staffNumbers() const { return m_staff_numbers; }
    const ustring& partName() const { return m_part_name; }
    const ustring& partAbbreviation() const { return m_part_abbr; }
    std::uint8_t maxVoiceSeen() const { return m_max_voice_seen; }
    void setMaxVoiceSeen(std::uint8_t voice) { m_max_voice_seen = voice; }

    // Marker cache: marker -> node of the measure's "Marker point"; a later
    // duplicate marker replaces an earlier one. Rebuild after erasing packets.
    void rebuildMarkerCache();
    void clearMarkerCache() { m_marker_cache.clear(); }
    // Node of the measure's "Marker point" in the cache; null when absent.
    Core_packet_node* cachedMarkerNode(std::uint32_t marker) const;
    // Marker of the first / last cached measure; 0 when none.
    std::uint32_t firstMarker() const;
    std::uint32_t lastMarker() const;
    bool hasMarker(std::uint32_t marker) const { return m_marker_cache.count(marker) != 0; }
    // At the last cache rebuild every "Marker point" had a "Marker" and the
    // markers rose strictly, so each measure's packets follow its cached
    // node. False until the cache is first built.
    bool measuresInOrder() const { return m_measures_in_order; }
    const std::map<std::uint32_t, Core_packet_node*>& markerCache() const { return m_marker_cache; }
    // The position before_by whole notes before position, walking back over
    // the cached measures ("Rhythmic bound" over "Rhythmic LCM" each); the
    // start of the first measure when it reaches past it, position itself
    // when the part has no measures or position's marker is not cached. A
    // measure with an LCM of 0 counts as empty. Grace number 0.
    Score_pos positionBefore(const Score_pos& position, Score_dur before_by) const;

    // The tuning in force; the standard guitar tuning where none (or one
    // without strings) is.
    Score_tab_tuning tabTuningAt(const Score_pos& position) const;
    // For a "Notes" packet: strings for its pitches on the tablature tuning
    // in force at the position (standard guitar tuning when the part's map
    // has none), the better of two hand shapes around the lowest note; the
    // sorted "Pitches" and the "Tab strings" go into target, which may be
    // source. Nothing for other packets.
    void reassignTabStrings(const Core_packet& source, Core_packet& target, const Score_pos& position) const;

    // ---- edits (score_part_edit.cpp)
    // Appends "Delta edit part" and the steps that insert a "Marker point"
    // for each marker of markers (ascending) that the list lacks, in order;
    // true when one was inserted.
    bool appendMissingMarkerPoints(const std::vector<std::uint32_t>& markers, Core_packet_list& delta) const;
    // The voice (1..8) an attached packet hangs on, 0 for none: "Voice",
    // "Attached voice", "Apply to voice", then the staff side of a slur (as
    // last drawn), of a guitar technique or of an expression.
    std::uint8_t attachmentVoice(const Core_packet& packet) const;

    // Staff layout records, index staff - 1, and the tablature staff: set by
    // the staff set-up scan (score_staff_setup.h).
    std::vector<Score_sys_staff>& staves() { return m_staves; }
    const std::vector<Score_sys_staff>& staves() const { return m_staves; }
    void setTabStaff(std::uint32_t staff) { m_tab_staff = staff; }
    // Timeline items to score objects (score_marker_queries.h).
    Score_seq_link_map& seqLinks() { return m_seq_links; }
    const Score_seq_link_map& seqLinks() const { return m_seq_links; }
    // Timeline items, rebuilt by rebuildSeqItems (score_seq_items.h).
    std::vector<Score_seq_item>& seqItems() { return m_seq_items; }
    const std::vector<Score_seq_item>& seqItems() const { return m_seq_items; }
    // Items recorded since the layouts last showed them; the recording fills
    // the list, the layouts empty it once they have added the new notes.
    std::vector<Score_seq_item>& recordedItems() { return m_recorded_items; }
    const std::vector<Score_seq_item>& recordedItems() const { return m_recorded_items; }
    void clearRecordedItems() { m_recorded_items.clear(); }
    // The score maps and region lists (score_part_maps.h).
    Score_part_maps& maps() { return m_maps; }
    const Score_part_maps& maps() const { return m_maps; }

    // Cursors over the main list, from its first packet or from a measure's
    // "Marker point" (marker 0: the first packet; kEndMarker: the "End
    // marker"); a marker that is not in the list gives a cursor at its end.
    Score_part_cursor cursor() { return cursorFiltered(Score_part_filter()); }
    Score_part_cursor cursorFiltered(const Score_part_filter& filter);
    Score_part_cursor cursorAtMarker(std::uint32_t marker)
    {
        return cursorAtMarkerFiltered(marker, Score_part_filter());
    }
    Score_part_cursor cursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter);
    // Backward from the last packet, or from the packet before a measure's
    // "Marker point", to the first packet.
    Score_part_cursor reverseCursor() { return reverseCursorFiltered(Score_part_filter()); }
    Score_part_cursor reverseCursorFiltered(const Score_part_filter& filter);
    Score_part_cursor reverseCursorAtMarker(std::uint32_t marker)
    {
        return reverseCursorAtMarkerFiltered(marker, Score_part_filter());
    }
    Score_part_cursor reverseCursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter);
    Score_part_cursor tmCursor() { return tmCursorFiltered(Score_part_filter()); }
    Score_part_cursor tmCursorFiltered(const Score_part_filter& filter);

private:
    // The node a walk from marker starts at (the list's end when none).
    Core_packet_node* markerStartNode(std::uint32_t marker);

    std::uint32_t m_part_id = 0;
    bool m_is_metapart = false;
    std::uint32_t m_part_type = kPartTypeNotation;
    std::uint8_t m_staff_count = 1;
    std::uint32_t m_tab_staff = 0;
    std::vector<std::uint8_t> m_staff_numbers{1};
    std::uint8_t m_max_voice_seen = 1;
    std::map<std::uint32_t, Core_packet_node*> m_marker_cache;
    bool m_measures_in_order = false;
    ustring m_part_name;
    ustring m_part_abbr;
    Core_packet_list m_packets;
    Core_packet_list m_timeline;
    std::vector<Score_sys_staff> m_staves = std::vector<Score_sys_staff>(1);
    std::vector<Score_seq_item> m_seq_items;
    std::vector<Score_seq_item> m_recorded_items;
    Score_seq_link_map m_seq_links;
    Score_part_maps m_maps;
};
