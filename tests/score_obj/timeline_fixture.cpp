/*
 * Makes sequence items for notes and MIDI events, and a two-system bench to place them on. The
 * constructor works in a fixed order: marker packets and their time maps, then the part and its
 * maps, then the systems with their frames, and last the context, which points into the finished
 * layout and document. xAtTime repeats the geometry of the frames as a formula, so the two must
 * change together.
 */
#include "tests/score_obj/timeline_fixture.h"

#include "score/document/score_part.h"
#include "score/maps/score_time.h"
#include "tests/score/score_test_packets.h"

#include <utility>

namespace timeline_test {

namespace {

constexpr std::uint32_t kMeasures = 4;
constexpr std::uint32_t kMeasuresPerSystem = 2;

}  // namespace

float xAtTime(double time)
{
    // Takes off the whole systems before the time, two whole notes each: 3.25 loses 2 and gives x
    // 135. A time on a system break belongs to the later system, so 2.0 gives x 10, not 210.
    const double in_system = time - 2.0 * static_cast<double>(static_cast<std::int32_t>(time / 2.0));
    return 10.0f + static_cast<float>(in_system * 100.0);
}

Score_seq_item noteItem(double start, double stop, Score_pitch pitch, float intensity)
{
    Score_seq_item item;
    item.m_item_type = kSeqItemNote;
    item.m_start_rtime = start;
    item.m_stop_rtime = stop;
    item.m_score_objnum = 500;
    item.m_pitch = pitch;
    item.m_velocity = intensity;
    return item;
}

Score_seq_item midiItem(double time, std::int32_t opcode, std::uint8_t controller, std::uint16_t value)
{
    Score_seq_item item;
    item.m_item_type = kSeqItemMidi;
    item.m_start_rtime = time;
    // A MIDI event has no length, so it stops where it starts.
    item.m_stop_rtime = time;
    item.m_score_objnum = 600;
    item.m_midi_opcode = opcode;
    item.m_midi_cc = controller;
    item.m_midi_value = value;
    return item;
}

Timeline_bench::Timeline_bench()
{
    Core_packet_list& list = document.metapart().packetList();
    for (std::uint32_t marker = 1; marker <= kMeasures; ++marker)
        list.pushBack(score_test::markerPoint(marker, 4, 4));
    score_test::addEnd(list);
    // The markers went straight into the packet list, so the cache and the time maps are built
    // once the list is complete.
    document.metapart().rebuildMarkerCache();
    buildMarkerTimeMaps(document);
    part = document.addPart(kPart);
    // Done before setKey can reach the key map of staff 1.
    part->maps().sizeForStaffs(1);

    layout.m_space_height = kSpace;
    for (std::uint32_t s = 0; s < kMeasures / kMeasuresPerSystem; ++s) {
        Score_system system;
        Score_sys_staff staff;
        staff.reset();
        staff.setLineCount(5);
        staff.m_part_id = kPart;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        staff.m_is_sequence = true;
        staff.m_spc = kSpace;
        staff.m_line_spc = kSpace;
        staff.m_center = s == 0 ? 0.0f : kSecondCenter;
        system.appendStaff(staff);
        // The bounds reach 40 to each side of the centre: 40 to -40 for the first system, -60 to
        // -140 for the second.
        const float top = staff.m_center + 40.0f;
        system.m_bounds = Score_rect_bounds{10.0f, 210.0f, top, top - 80.0f};
        for (std::uint32_t m = 0; m < kMeasuresPerSystem; ++m) {
            // Numbering runs on across systems: s 1 and m 0 give measure 3, while the frame's x
            // starts again at 10.
            const std::uint32_t marker = s * kMeasuresPerSystem + m + 1;
            Score_frame frame;
            frame.m_x = 10.0f + 100.0f * static_cast<float>(m);
            frame.m_width = 100.0f;
            frame.m_natural_width = 100.0f;
            frame.m_rhythmic_lcm = 4;
            frame.m_rhythmic_bound = 4;
            frame.m_marker = static_cast<std::int32_t>(marker);
            frame.m_is_measure = true;
            // Each measure lasts one whole note, so measure 3 covers score time 2 to 3.
            frame.m_start_rtime = static_cast<double>(marker - 1);
            frame.m_stop_rtime = static_cast<double>(marker);
            for (std::uint32_t count = 0; count <= 4; ++count)
                frame.m_xmap[count] = 25.0f * static_cast<float>(count);
            frame.resizeBoxes(1);
            system.m_frames.push_back(std::move(frame));
        }
        // Both ranges are updated after the frames are in, before the system is moved into the
        // layout.
        system.updateMeasureRange();
        system.updateRtimeRange();
        layout.m_systems.push_back(std::move(system));
    }
    ctx.m_layout = &layout;
    // Set after the loop, because adding a system may move the earlier ones and leave a pointer to
    // them dangling.
    ctx.m_system = &layout.m_systems[0];
    ctx.m_part = part;
}

void Timeline_bench::setKey(std::uint32_t marker, std::int32_t tonic)
{
    TKeysig_info key;
    key.m_tonic = tonic;
    // The key starts at count 0 of its measure, on the part's only staff.
    part->maps().keysigMap(1).setValue(Score_pos(marker, 0, 1, 0), key);
}

}  // namespace timeline_test
