#pragma once
// Score_meta_lists: the header list grouped the way layout and paste-up code
// reads it: the "Document" packet, the score-wide text styles, each layout
// with its page texts, staff titles and text styles, rules, pickles, the
// "Video control", hitpoints, each channel and instrument with its plug-in
// settings, the other kinds by type, and the system and staff formatting.
// Written back, the groups give the header its fixed order.
//
// Nothing read is left out: page texts and staff titles that stand before
// the first layout, and plug-in settings whose track is missing, are kept
// apart and written back where they were. Document thread.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"

#include <cstdint>
#include <vector>

struct Score_meta_layout {
    Core_packet m_layout_control;
    Core_packet_list m_page_texts;
    Core_packet_list m_staff_titles;
    Core_packet_list m_text_styles;
};

// A "Channel" or "Instrument" with the "Plugin setting" packets of its
// "Track reference".
struct Score_meta_track {
    Core_packet m_packet;
    Core_packet_list m_plugins;
};

struct Score_meta_group {
    std::int32_t m_packet_type = 0;
    Core_packet_list m_packets;
};

class Score_meta_lists {
public:
    // Replaces the record with the groups of the document's header list.
    void readMetaPacketLists(const Score_document& document);
    // Empties out, then writes the groups in the header's order.
    void writeMetaPacketLists(Core_packet_list& out) const;

    // Null when n is negative or not below the number of layouts.
    const Score_meta_layout* getLayoutControl(std::int32_t n) const;
    // The group of other packets of the type; null when none.
    const Core_packet_list* findGroup(std::int32_t packet_type) const;
    // The first formatting packet of the layout, system and part (and staff).
    const Core_packet* findSystemFormatting(std::uint32_t layout_id, std::uint32_t system_index,
                                            std::uint32_t part_id) const;
    const Core_packet* findStaffFormatting(std::uint32_t layout_id, std::uint32_t system_index, std::uint32_t part_id,
                                           std::uint8_t staff) const;

    // Type 0 when the header has none.
    Core_packet m_document;
    Core_packet_list m_text_styles;
    Core_packet_list m_rules;
    Core_packet_list m_pickles;
    Core_packet m_video_control;
    Core_packet_list m_hitpoints;
    Core_packet_list m_system_formatting;
    Core_packet_list m_staff_formatting;
    std::vector<Score_meta_layout> m_layouts;
    std::vector<Score_meta_track> m_channels;
    std::vector<Score_meta_track> m_instruments;
    std::vector<Score_meta_group> m_other_groups;
    // Page texts and staff titles before the first layout, in list order.
    Core_packet_list m_texts_before_layouts;
    // Plug-in settings whose "Track reference" names no channel or instrument.
    Core_packet_list m_unplaced_plugins;
};
