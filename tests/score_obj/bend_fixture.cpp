#include "tests/score_obj/bend_fixture.h"

#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/values/score_pitch.h"
#include "tests/score_obj/tie_fixture.h"

#include <gtest/gtest.h>

namespace bend_test {

float lineY(float n)
{
    return kCenter + kLine * 2.5f - (n - 1.0f) * kLine;
}

// Markers start at 1 and a count is 25 wide, so marker 2, count 1 is at 10 + 100 + 25 = 135. Count
// 4 of one measure meets count 0 of the next.
float xAt(std::uint32_t marker, float count)
{
    return 10.0f + 100.0f * static_cast<float>(marker - 1) + 25.0f * count;
}

Bend_chord::Bend_chord(std::int32_t objnum, std::int32_t count, std::int32_t kind) : m_kind(kind)
{
    m_score_objnum = objnum;
    m_rh_count = count;
}

// The x is relative to the frame, without the offset that xAt adds. An objsub that matches no head
// still gets an x, with y 0.
void Bend_chord::attachPoint(Score_pasteup_ctx&, const Score_attach_request& request, float& x, float& y)
{
    x = 25.0f * static_cast<float>(m_rh_count) + m_head_x;
    y = 0.0f;
    for (const auto& [objsub, height] : m_heads)
        if (objsub == request.m_objsub)
            y = height;
}

// A name that can't be parsed fails the test but doesn't stop it; the code of a default pitch is
// then returned.
std::uint16_t pitchCode(const char16_t* name)
{
    Score_pitch pitch;
    EXPECT_TRUE(pitch.parseName(name));
    return pitch.toCode();
}

// An argument of nullopt leaves its property out of the packet, whereas an empty vector is still
// set, so tests can tell absent from empty.
Core_packet bendPacket(std::optional<std::vector<double>> wtimes, std::optional<std::vector<std::uint8_t>> kinds,
                       std::optional<std::vector<std::int8_t>> amounts)
{
    Core_packet packet(PACKET_BEND);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, 90), kPacketOk);
    if (wtimes) {
        EXPECT_EQ(packet.setDoubleVector(PROP_BEND_WTIMES, *wtimes), kPacketOk);
    }
    if (kinds) {
        EXPECT_EQ(packet.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, *kinds), kPacketOk);
    }
    if (amounts) {
        EXPECT_EQ(packet.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, *amounts), kPacketOk);
    }
    return packet;
}

// The system member refers to the element just added to layout, so layout has to be initialised
// before it.
Bend_bench::Bend_bench() : system(layout.m_systems.emplace_back())
{
    layout.m_space_height = kLine;
    layout.m_glyphset.m_bend_thickness = kThickness;

    Score_sys_staff staff;
    staff.reset();
    staff.m_staff_type = kStaffTypeTablature;
    staff.setLineCount(6);
    staff.m_part_id = kPart;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = kLine;
    staff.m_line_spc = kLine;
    staff.m_tab_spc = kLine;
    staff.m_scaling = 1.0f;
    staff.m_center = kCenter;
    system.appendStaff(staff);
    system.m_bounds = Score_rect_bounds{10.0f, 310.0f, 80.0f, 0.0f};
    // Frame x, start time and marker advance together: marker 2 starts at x 110 and time 1.0. The
    // x map runs through count 4 so that the measure's right edge, 100, can be looked up too.
    for (std::uint32_t marker = 1; marker <= 3; ++marker) {
        Score_frame frame;
        frame.m_x = xAt(marker, 0.0f);
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        frame.m_rhythmic_lcm = 4;
        frame.m_rhythmic_bound = 4;
        frame.m_marker = static_cast<std::int32_t>(marker);
        frame.m_is_measure = true;
        frame.m_start_rtime = static_cast<double>(marker - 1);
        frame.m_stop_rtime = static_cast<double>(marker);
        for (std::uint32_t count = 0; count <= 4; ++count)
            frame.m_xmap[count] = 25.0f * static_cast<float>(count);
        frame.resizeBoxes(1);
        system.m_frames.push_back(std::move(frame));
    }
    system.m_first_marker = 1;
    system.m_last_marker = 3;
    system.m_sys_start_rtime = 0.0;
    system.m_sys_stop_rtime = 3.0;

    tie_test::fillWholeNoteMeasures(document, 4);
    part = document.addPart(kPart);

    // The context points at the bench's own layout and system, so it is usable only while this
    // bench lives.
    ctx.m_layout = &layout;
    ctx.m_system = &system;
}

// Items are appended in call order to the single table of their measure, which is created on first
// use.
void Bend_bench::addItem(std::uint32_t marker, std::uint32_t count, std::uint32_t objnum, std::vector<Bend_note> notes)
{
    Score_rhythm_item item;
    item.m_objnum = objnum;
    item.m_start = Score_pos(marker, count, 4);
    item.m_voice = 1;
    for (const Bend_note& n : notes) {
        Score_rhythm_note note;
        note.m_written_pitch.fromCode(pitchCode(n.pitch));
        note.m_tab_string = n.string;
        note.m_staff_pos = n.degree;
        // The size before the push numbers the notes 1000, 1001 and so on, the same ids placeChord
        // gives its heads. The nth note here must therefore describe the nth head there.
        note.m_note_id = static_cast<std::int16_t>(1000 + item.m_notes.size());
        item.m_notes.push_back(note);
    }
    Score_rhythm_measure* measure = nullptr;
    for (Score_rhythm_measure& m : index.m_measures)
        if (m.m_marker == marker)
            measure = &m;
    if (measure == nullptr) {
        index.m_measures.emplace_back();
        // The pointer is taken after the list has grown, as growth may move the measures.
        measure = &index.m_measures.back();
        measure->m_marker = marker;
        Score_rhythm_table table;
        table.m_part_id = kPart;
        table.m_staff_num = 1;
        measure->m_tables.push_back(table);
    }
    measure->m_tables.front().m_items.push_back(item);
}

// The marker must be 1 to 3, the frames the constructor made: the expectation only records a
// failure, and the frame is used right after it.
Bend_chord& Bend_bench::placeChord(std::uint32_t marker, std::int32_t count, std::int32_t objnum,
                                   std::vector<float> heads, std::int32_t kind)
{
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    EXPECT_NE(frame, nullptr);
    auto chord = std::make_unique<Bend_chord>(objnum, count, kind);
    for (std::size_t i = 0; i < heads.size(); ++i)
        chord->m_heads.emplace_back(static_cast<std::int16_t>(1000 + i), heads[i]);
    // Taken before the move; the chord stays where it is on the heap, so the reference holds while
    // the box owns it.
    Bend_chord& result = *chord;
    frame->m_boxes[0].m_objects.push_back(std::move(chord));
    return result;
}

// The index is passed as it stands, so items the bend should find are added beforehand. The object
// number 90 is the one bendPacket writes.
std::unique_ptr<Score_con_bend> Bend_bench::create(const Core_packet& packet, const Score_pos& start,
                                                   const Score_pos& end)
{
    TRegion_pair entry;
    entry.m_start_pos = start;
    entry.m_end_pos = end;
    entry.m_next_pos = end;
    entry.m_objnum = 90;
    entry.m_staff = 1;
    entry.m_start_pkt = packet;
    return Score_con_bend::create(document, *part, system, kStaffKey, entry, index);
}

}  // namespace bend_test
