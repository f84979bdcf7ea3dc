/*
 * Assembles a score from packets queued by part and measure, lays it out as one system and pastes
 * up its boxes. add() stores packets in m_parts; finish() copies them into the document, builds
 * the maps and makes one frame per measure with one box per staff; pasteupAllBoxes() fills the
 * boxes, and dump() prints the objects found there. The calls have to come in that order, with
 * addPart() before the first add() for a part. The free functions make and adjust packets for the
 * cases.
 */
#include "tests/score/pasteup/pasteup_fixture.h"

#include "core/core_property_ids.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_object.h"
#include "score/maps/score_map_builders.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_box.h"
#include "score/records/pitch_list_packets.h"
#include "tests/score/score_test_packets.h"
#include "tests/score_obj/notes_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pasteup_test {

namespace {

constexpr float kSpace = 5.0f;

Score_sys_staff makeStaff(std::int32_t part_id, std::uint8_t staff_num)
{
    Score_sys_staff staff;
    staff.reset();
    staff.m_part_id = part_id;
    staff.m_staff_num = staff_num;
    staff.m_data_staff_num = staff_num;
    staff.m_spc = kSpace;
    staff.m_tab_spc = kSpace;
    staff.m_line_spc = kSpace;
    return staff;
}

}  // namespace

// The canvas takes the sink's file, so the sink has to be initialized first.
Score_bench::Score_bench(std::uint32_t measures)
    : sink{std::fopen("/dev/null", "w")}, canvas(&resources, sink.file), m_measures(measures)
{
    notes_test::fillTestGlyphset(layout.m_glyphset, 1.0f);
    notes_test::fillTestGlyphset(layout.m_small_glyphset, 0.6f);
    layout.m_space_height = kSpace;
    layout.m_tab_space_height = kSpace;
    layout.m_measure_numbering = ENUM_MEASURE_NUMBERING_EACH_MEASURE;
    layout.m_page_mode = kPageModeDown;
    canvas.setScreenMode(false);
    for (std::uint32_t m = 1; m <= measures; ++m) {
        Core_packet point = score_test::markerPoint(m, kLcm, kLcm);
        // Only the metapart's marker points carry a measure number text; those of the parts are
        // made without it in finishDocument().
        EXPECT_EQ(point.setString(PROP_MEASNUM_TEXT, utf8StringToWide(std::to_string(m))), kPacketOk);
        m_meta_points.push_back(point);
    }
    // Id 0 stands for the metapart, which is thus first in m_parts and filled first.
    m_parts.push_back(Part_items{0, 1, std::vector<std::vector<Core_packet>>(measures)});
}

Score_bench::~Score_bench() = default;

void Score_bench::addPart(std::uint32_t part_id, std::uint8_t staff_count)
{
    m_parts.push_back(Part_items{part_id, staff_count, std::vector<std::vector<Core_packet>>(m_measures)});
}

// Markers count from 1, so marker 3 goes to index 2; marker 0 or one past the last measure makes
// at() throw. An unknown part id fails the test without stopping it.
void Score_bench::add(std::uint32_t part_id, std::uint32_t marker, const Core_packet& packet)
{
    for (Part_items& part : m_parts)
        if (part.id == part_id) {
            part.measures.at(marker - 1).push_back(packet);
            return;
        }
    ADD_FAILURE() << "no part " << part_id;
}

void Score_bench::finishDocument()
{
    for (const Part_items& items : m_parts) {
        Score_part* part = items.id == 0 ? &document.metapart() : document.addPart(items.id);
        Core_packet_list& list = part->packetList();
        if (items.id != 0) {
            Core_packet control(PACKET_PART_CONTROL);
            EXPECT_EQ(control.setUInt8(PROP_NUMBER_OF_STAFFS, items.staves), kPacketOk);
            list.pushBack(control);
            // Reads the staff count from the part control packet just pushed, so that packet has
            // to be in the list already.
            readStaffSetup(*part);
            part->maps().sizeForStaffs(items.staves);
        }
        for (std::uint32_t m = 1; m <= m_measures; ++m) {
            list.pushBack(items.id == 0 ? m_meta_points[m - 1] : score_test::markerPoint(m, kLcm, kLcm));
            for (const Core_packet& packet : items.measures[m - 1])
                list.pushBack(packet);
        }
        score_test::addEnd(list);
        part->rebuildMarkerCache();
    }
    buildMarkerTimeMaps(document);
    buildTempoMap(document);
    buildRealTimeMaps(document);
    for (Score_part& part : document.partsVector()) {
        buildClefMaps(document, part);
        // Cleared once, before both passes: clearing again between them would drop what the
        // metapart pass put in.
        part.maps().clearKeysigMaps();
        part.maps().clearTimesigMaps();
        buildKeysigMaps(document, part, &document.metapart());
        buildKeysigMaps(document, part, nullptr);
        buildTimesigMaps(document, part, &document.metapart());
        buildTimesigMaps(document, part, nullptr);
    }
}

void Score_bench::finish(std::uint32_t first, std::uint32_t last, bool video_staff)
{
    finishDocument();

    for (const Score_part& part : document.partsVector())
        for (std::uint8_t s = 1; s <= part.staffCount(); ++s)
            system.appendStaff(makeStaff(static_cast<std::int32_t>(part.partId()), s));
    if (video_staff) {
        // No part is meant to have id -3, so pasteupAllBoxes() runs just the metapart pass on this
        // staff.
        Score_sys_staff staff = makeStaff(-3, 1);
        staff.m_is_video_staff = true;
        system.appendStaff(staff);
    }
    system.m_first_marker = static_cast<std::int32_t>(first);
    system.m_last_marker = static_cast<std::int32_t>(last);
    // Both ends are included: 2 and 4 give frames for measures 2, 3 and 4.
    for (std::uint32_t m = first; m <= last; ++m) {
        Score_frame frame;
        frame.m_is_measure = true;
        frame.m_marker = static_cast<std::int32_t>(m);
        frame.m_rhythmic_lcm = static_cast<std::int32_t>(kLcm);
        frame.m_rhythmic_bound = static_cast<std::int32_t>(kLcm);
        frame.m_start_rtime = scoreTimeAtPos(document, Score_pos(m, 0, 1));
        // A fixed length of 1.0, whatever the tempo map holds.
        frame.m_stop_rtime = frame.m_start_rtime + 1.0;
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        // The staves are complete by now, and box i belongs to staff i.
        frame.resizeBoxes(system.m_staves.size());
        system.m_frames.push_back(std::move(frame));
    }
    system.updateMeasureRange();
    system.updateRtimeRange();
    system.layoutFrames(0.0f);
}

void Score_bench::pasteupAllBoxes()
{
    for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
        Score_frame& frame = system.m_frames[f];
        // Shared by all the passes over one frame and started afresh for the next.
        std::vector<TPosition_info> positions;
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
            const Score_sys_staff& staff = system.m_staves[i];
            // The metapart goes first on every staff and passes staff number 1 throughout, while i
            // picks the box; the part then passes its own staff number.
            pasteupBox(params, document, &canvas, layout, system, frame, document.metapart(), 1, marker, i, nullptr,
                       positions, f == 0);
            if (Score_part* part = document.findPart(staff.m_part_id); part != nullptr && !part->isMetapart())
                pasteupBox(params, document, &canvas, layout, system, frame, *part, staff.m_staff_num, marker, i,
                           nullptr, positions, f == 0);
        }
        frame.m_positions = positions;
    }
}

Score_frame& Score_bench::frameOf(std::uint32_t marker)
{
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    EXPECT_NE(frame, nullptr) << marker;
    // A missing marker fails the test but still yields a valid reference, provided that the system
    // has a frame.
    return frame != nullptr ? *frame : system.m_frames.front();
}

std::string Score_bench::dump() const
{
    std::ostringstream out;
    for (const Score_frame& frame : system.m_frames)
        for (std::size_t s = 0; s < frame.m_boxes.size(); ++s)
            for (const auto& object : frame.m_boxes[s].m_objects) {
                // Staves are numbered from 0 through the whole system: with two parts of two
                // staves, the first staff of the second part prints as staff 2.
                out << "frame " << frame.m_marker << " staff " << s << ": " << object->typeName() << "@"
                    << object->m_rh_count;
                if (!object->m_object_visible)
                    out << " hidden";
                out << "\n";
            }
    return out.str();
}

Core_packet item(std::int32_t type, std::uint32_t count)
{
    Core_packet packet(type);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    return packet;
}

// Taking the packet by value leaves the caller's copy alone and lets the helpers nest, as in
// withStaff(hidden(packet), 2).
Core_packet withShowOn(Core_packet packet, std::uint16_t code)
{
    EXPECT_EQ(packet.setEnumCode(PROP_SHOW_ON_STAFFS, code), kPacketOk);
    return packet;
}

Core_packet withStaff(Core_packet packet, std::uint8_t staff)
{
    EXPECT_EQ(packet.setUInt8(PROP_STAFF, staff), kPacketOk);
    return packet;
}

Core_packet hidden(Core_packet packet)
{
    EXPECT_EQ(packet.setBool(PROP_HIDDEN, true), kPacketOk);
    return packet;
}

Core_packet notesAt(std::uint32_t count, std::uint8_t staff)
{
    // One note a quarter long.
    Core_packet packet = score_test::rhythmic(PACKET_NOTES, count, 1, 4);
    EXPECT_EQ(writePitchList({Score_pitch(6, 0)}, packet, PROP_PITCHES), kPacketOk);
    return withStaff(packet, staff);
}

// Copies every packet, the metapart's first, so that two results can be compared across a call.
std::vector<Core_packet> scorePackets(const Score_document& document)
{
    std::vector<Core_packet> out;
    const auto append = [&out](const Core_packet_list& list) {
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            out.push_back(node->m_packet);
    };
    append(document.metapart().packetList());
    for (const Score_part& part : document.partsVector())
        append(part.packetList());
    return out;
}

}  // namespace pasteup_test
