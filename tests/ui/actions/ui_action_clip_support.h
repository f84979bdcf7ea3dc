#pragma once
// What the clipboard action tests share: the action numbers, readings of a
// part, a system that shows it, a 4/4 score, and performing an action then
// undoing it back to the original.
#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "tests/ui/actions/ui_action_support.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace clip_test {

using namespace action_test;

inline constexpr std::uint32_t kClearSelection = 58;
inline constexpr std::uint32_t kClearArticulations = 59;
inline constexpr std::uint32_t kClearDynamics = 60;
inline constexpr std::uint32_t kClearSpecial = 61;
inline constexpr std::uint32_t kDelete = 64;
inline constexpr std::uint32_t kCut = 65;
inline constexpr std::uint32_t kCopy = 66;
inline constexpr std::uint32_t kPaste = 67;
inline constexpr std::uint32_t kPasteInsert = 68;
inline constexpr std::uint32_t kDuplicate = 75;

inline std::size_t countOf(const Score_part& part, std::int32_t type)
{
    std::size_t n = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        n += node->m_packet.type() == type ? 1 : 0;
    return n;
}

inline std::vector<std::uint32_t> markersOf(const Score_part& metapart)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t m = metapart.firstMarker(); m != kNoMarker; m = findNextMarker(metapart, m))
        out.push_back(m);
    return out;
}

// Performs the action, checks, then undoes it back to the original.
template <typename Check>
inline void performAndUndo(Window& window, std::uint32_t action, bool expected, Check check)
{
    const Score_document before = *window.model;
    EXPECT_EQ(window.perform(action), expected) << action;
    check();
    if (window.model->undoCount() == 0)
        return;
    ASSERT_EQ(window.model->undoCount(), 1u) << action;
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

// One system over every measure, showing the part's one staff.
inline void showPart(Window& window, std::uint32_t last)
{
    Score_system system;
    system.m_first_marker = 1;
    system.m_last_marker = last;
    Score_sys_staff staff;
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    system.appendStaff(staff);
    window.layout.m_systems.push_back(system);
}

// The part's list as "|" per measure, "K" per clef and the pitch letter of
// each note.
inline std::string listOf(const Score_part& part)
{
    std::string out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            out += "|";
        else if (packet.type() == PACKET_CLEF)
            out += "K";
        else if (packet.type() == PACKET_NOTES)
            for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
                if (pitchesOf(packet) == codesOf({pitch}))
                    out += static_cast<char>(pitch[0]);
    }
    return out;
}

// Every "Notes" and "Rest" of the part in list order, as "R" or "N", its
// measure, its offset reduced, its duration, voice and staff:
// "R 1:1/2 2/4 v5 s2".
inline std::vector<std::string> voiceItemsOf(Score_part& part)
{
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_REST && packet.type() != PACKET_NOTES)
            continue;
        const Score_pos at = cursor.position();
        const std::uint32_t g = std::max(1u, std::gcd(at.m_count, at.m_divis));
        out.push_back(std::string(packet.type() == PACKET_REST ? "R " : "N ") + std::to_string(at.m_marker) + ":" +
                      std::to_string(at.m_count / g) + "/" + std::to_string(at.m_divis / g) + " " +
                      std::to_string(entry_reads::numberOr(packet, PROP_DURATION_COUNT, 0)) + "/" +
                      std::to_string(entry_reads::numberOr(packet, PROP_DURATION_DIVIS, 0)) + " v" +
                      std::to_string(entry_reads::numberOr(packet, PROP_VOICE, 1)) + " s" +
                      std::to_string(entry_reads::numberOr(packet, PROP_STAFF, 1)));
    }
    return out;
}

// The rests of the part as "count/divis vVoice sStaff", in list order.
inline std::vector<std::string> restsOf(const Score_part& part)
{
    std::vector<std::string> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_REST)
            continue;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        packet.getUInt32(PROP_DURATION_COUNT, count);
        packet.getUInt32(PROP_DURATION_DIVIS, divis);
        out.push_back(std::to_string(count) + "/" + std::to_string(divis) + " v" +
                      std::to_string(entry_reads::numberOr(packet, PROP_VOICE, 1)) + " s" +
                      std::to_string(entry_reads::numberOr(packet, PROP_STAFF, 1)));
    }
    return out;
}

// Measures in 4/4 for one part of the given staves; the first measure of
// the given "Marker type" (0: a plain measure).
inline std::unique_ptr<Score_model> inFourFour(const std::vector<std::vector<Core_packet>>& measures,
                                               std::uint8_t staves = 1, std::uint32_t first_type = 0)
{
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    Score_packets_builder builder(nullptr);
    for (std::size_t m = 0; m < measures.size(); ++m)
        builder.measure(m == 0 ? std::vector<Core_packet>{meter} : std::vector<Core_packet>{}, m == 0 ? first_type : 0);
    builder.addPart(u"Part", measures, staves, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

}  // namespace clip_test
