/*
 * Sets up a single measure on one five-line staff, with hand-made glyphs, and places chords in it.
 * A chord exists twice here: as an item in the rhythm table, which the context reaches through the
 * measure record, and as a notes packet handed to the object. The chord call writes both from the
 * same note list and then processes the object; addItem, notesPacket and process can also be
 * called apart, for instance to fill the table with several items before one is placed. findItem
 * and drawTestStaff help with the result, by looking up a placed item and drawing a staff beneath
 * it.
 */
#include "tests/score_obj/notes_fixture.h"

#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_output.h"
#include "score/records/pitch_list_packets.h"

#include <gtest/gtest.h>

namespace notes_test {

namespace {

// Extents are given as positive distances on either side of the origin: the opening parenthesis,
// with left 2 and right 0, lies wholly to the left of it.
Canvas_glyph_define glyph(std::int32_t id, const char16_t* text, float left, float right, float above, float below,
                          float to_right, float to_center, float y_to_stem = 0.0f)
{
    Canvas_glyph_define g;
    g.m_glyph_id = id;
    g.m_glyph_text = text;
    g.m_font.m_font_family = u"Test Music";
    g.m_font.m_font_size = 20.0f;
    g.m_left_extent = left;
    g.m_right_extent = right;
    g.m_above_extent = above;
    g.m_below_extent = below;
    g.m_x_to_right = to_right;
    g.m_x_to_center = to_center;
    g.m_y_to_stem = y_to_stem;
    return g;
}

}  // namespace

void fillTestGlyphset(Canvas_glyphset& set, float f)
{
    // Earlier glyphs are dropped first, so after a refill the set holds just the ones added below.
    set.m_glyphs.clear();
    // Scales the metrics but not the font size, which stays at 20 for both sets. With a factor of
    // 0.6 a head 6 wide becomes 3.6 wide.
    const auto add = [&](Canvas_glyph_define g) {
        g.m_left_extent *= f;
        g.m_right_extent *= f;
        g.m_above_extent *= f;
        g.m_below_extent *= f;
        g.m_x_to_right *= f;
        g.m_x_to_center *= f;
        g.m_y_to_stem *= f;
        set.m_glyphs[g.m_glyph_id] = g;
    };
    add(glyph(2, u"?", 0, 3, 3, 3, 3, 1.5f));
    // This head reaches 1 beyond both ends of its nominal width: its extents run from -1 to 9
    // while its x to right is 8, so the two measures can be told apart in a result.
    add(glyph(23, u"B", 1, 9, 2.5f, 2.5f, 8, 4));
    add(glyph(24, u"W", 0, 8, 2.5f, 2.5f, 8, 4));
    add(glyph(25, u"h", 0, 6, 2.5f, 2.5f, 6, 3, 0.5f));
    add(glyph(26, u"q", 0, 6, 2.5f, 2.5f, 6, 3, 0.5f));
    add(glyph(27, u"w", 0, 8, 2.5f, 2.5f, 8, 4));
    add(glyph(28, u"f", 0, 6, 2.5f, 2.5f, 6, 3));
    // The whole range of ids shares one shape, so a result here does not depend on which of these
    // heads was chosen; the same goes for the ranges below.
    for (std::int32_t id = 29; id <= 38; ++id)
        add(glyph(id, u"x", 0, 6, 2.5f, 2.5f, 6, 3, 0.5f));
    for (std::int32_t id = 48; id <= 72; ++id)
        add(glyph(id, u"#", 0, 4, 7, 5, 4, 2));
    // Unlike the heads, these glyphs hang mostly below their origin, 9 down against 1 up.
    for (std::int32_t id = 73; id <= 78; ++id)
        add(glyph(id, u"~", 0, 5, 1, 9, 5, 2.5f));
    for (std::int32_t id = 115; id <= 140; ++id)
        add(glyph(id, u".", 0, 4, 1.5f, 1.5f, 4, 2));
    add(glyph(167, u"(", 2, 0, 3, 3, 0, 0));
    add(glyph(168, u")", 0, 2, 3, 3, 2, 1));
    for (std::int32_t id = 179; id <= 181; ++id)
        add(glyph(id, u"/", 0, 8, 5, 5, 8, 4, 0.5f));
    // Arpeggio pieces are horizontal wiggles one space long, drawn upright.
    for (std::int32_t id = 182; id <= 184; ++id)
        add(glyph(id, u"s", 0, 5, 2, 0, 5, 2.5f));
    set.m_meas_start_space = 5.0f * f;
    set.m_minimum_tab_width = 2.0f;
    set.m_staffline_thickness = 0.5f * f;
    set.m_stem_thickness = 0.5f * f;
    set.m_ledger_line_left = 1.5f * f;
    set.m_ledger_line_right = 1.5f * f;
    set.m_dot_x_from_note = 1.5f * f;
    set.m_dot_x_from_dot = 2.0f * f;
    set.m_dot_y_from_space = 0.0f;
    set.m_dot_diameter = 1.0f * f;
    set.m_beam_thickness = 2.5f * f;
    set.m_flag_extension = 3.75f * f;
}

Chord_bench::Chord_bench()
{
    fillTestGlyphset(layout.m_glyphset, 1.0f);
    fillTestGlyphset(layout.m_small_glyphset, 0.6f);
    layout.m_space_height = kSpace;
    layout.m_notation_mode = ENUM_NOTATION_MODE_NOTATION;
    layout.m_tab_number_height = 4.0f;

    Score_sys_staff staff;
    staff.reset();
    staff.setLineCount(5);
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = kSpace;
    staff.m_line_spc = kSpace;
    staff.m_scaling = 1.0f;
    system.appendStaff(staff);
    system.m_bounds = Score_rect_bounds{0.0f, 200.0f, 50.0f, -50.0f};

    Score_frame frame;
    frame.m_x = kFrameX;
    frame.m_width = 100.0f;
    frame.m_natural_width = 100.0f;
    frame.m_rhythmic_lcm = static_cast<std::int32_t>(kLcm);
    frame.m_marker = kMarker;
    frame.m_is_measure = true;
    frame.m_rhythmic_bound = static_cast<std::int32_t>(kLcm);
    frame.m_start_rtime = 0.0;
    // The frame lasts from time 0 to 1, and the system is given the same span below.
    frame.m_stop_rtime = 1.0;
    // The end of the measure is mapped too, hence the inclusive bound. Counts stand 5 apart, so
    // count 4 is at x 20 within the frame.
    for (std::uint32_t count = 0; count <= kLcm; ++count)
        frame.m_xmap[count] = 5.0f * static_cast<float>(count);
    frame.resizeBoxes(1);
    system.m_frames.push_back(std::move(frame));
    system.m_first_marker = static_cast<std::int32_t>(kMarker);
    system.m_last_marker = static_cast<std::int32_t>(kMarker);
    system.m_sys_start_rtime = 0.0;
    system.m_sys_stop_rtime = 1.0;

    table.m_staff_num = 1;
    // The record holds the table's address, so items added to the table after construction are
    // seen through the context as well.
    record.m_rhythm_table = &table;
    record.m_clef.m_clef_offset = kTrebleOffset;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    // These pointers are set after the frame has been moved into the system, as they must point at
    // the stored frame and its box and not at the local one.
    ctx.m_frame = &system.m_frames.front();
    ctx.m_box = &system.m_frames.front().m_boxes.front();
    ctx.m_staff_idx = 0;
    ctx.m_staff_num = 1;
    ctx.m_measure = &record;
    position.m_divis = static_cast<std::int32_t>(kLcm);
}

Score_rhythm_item& Chord_bench::addItem(std::uint32_t count, std::uint32_t grace, std::uint8_t voice,
                                        std::uint32_t dur_count, std::uint32_t dur_divis,
                                        std::initializer_list<Note> notes)
{
    Score_rhythm_item item;
    // Numbers follow the table's size: the first item is 100, the next 101.
    item.m_objnum = static_cast<std::uint32_t>(table.m_items.size() + 100);
    item.m_start = Score_pos(kMarker, count, kLcm, grace);
    item.m_dur_count = dur_count;
    item.m_dur_divis = dur_divis;
    item.m_ndur_count = dur_count;
    item.m_ndur_divis = dur_divis;
    item.m_voice = voice;
    item.m_clef_offset = kTrebleOffset;
    item.m_grace = grace > 0;
    // The group total equals this item's own grace number, so an item with grace 2 counts as one
    // of a group of 2.
    item.m_grace_group_total = grace;
    std::int16_t index = 0;
    for (const Note& n : notes) {
        Score_rhythm_note note;
        // The pitch is the degree measured from the clef offset, while the staff position below
        // keeps the degree itself. notesPacket uses the same subtraction, which keeps packet and
        // table item in agreement.
        note.m_display_pitch = Score_pitch(static_cast<std::int8_t>(n.degree - kTrebleOffset), n.alteration);
        note.m_written_pitch = note.m_display_pitch;
        note.m_staff_pos = static_cast<std::int8_t>(n.degree);
        note.m_accidental_glyph = n.accidental_glyph;
        // Glyph 1 stands for no accidental; any other value makes the note show one.
        note.m_show_accidental = n.accidental_glyph != 1;
        note.m_accidental_offset = n.accidental_offset;
        // Ids rise from 1000 in the order the notes are listed, so that order decides which id a
        // note gets.
        note.m_note_id = static_cast<std::int16_t>(1000 + index++);
        note.m_intensity = 0.5f;
        item.m_notes.push_back(note);
    }
    table.m_items.push_back(item);
    // Refers to the stored copy, so a case can change further fields of the item through it before
    // placing the chord.
    return table.m_items.back();
}

Core_packet Chord_bench::notesPacket(std::uint32_t count, std::uint32_t grace, std::uint8_t voice,
                                     std::uint32_t dur_count, std::uint32_t dur_divis,
                                     std::initializer_list<Note> notes) const
{
    Core_packet packet(PACKET_NOTES);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_DURATION_COUNT, dur_count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_DURATION_DIVIS, dur_divis), kPacketOk);
    EXPECT_EQ(packet.setUInt8(PROP_VOICE, voice), kPacketOk);
    // The grace number is written just when there is one, so an ordinary chord's packet lacks the
    // property instead of holding a zero.
    if (grace > 0) {
        EXPECT_EQ(packet.setUInt32(PROP_GRACE_NUMBER, grace), kPacketOk);
    }
    std::vector<Score_pitch> pitches;
    for (const Note& n : notes)
        pitches.emplace_back(static_cast<std::int8_t>(n.degree - kTrebleOffset), n.alteration);
    EXPECT_EQ(writePitchList(pitches, packet, PROP_PITCHES), kPacketOk);
    return packet;
}

std::unique_ptr<Score_obj_notes> Chord_bench::process(const Core_packet& packet, std::uint32_t count,
                                                      std::uint32_t grace)
{
    auto notes = std::make_unique<Score_obj_notes>();
    // Count and grace number are set on the object before processing and must match the ones in
    // the packet; nothing here checks that they do.
    notes->m_rh_count = static_cast<std::int32_t>(count);
    notes->m_grace_num = static_cast<std::int32_t>(grace);
    // Starts from a fresh position, so nothing carries over when one bench places several chords.
    position = TPosition_info{};
    position.m_divis = static_cast<std::int32_t>(kLcm);
    notes->process(ctx, packet, position);
    return notes;
}

std::unique_ptr<Score_obj_notes> Chord_bench::chord(std::uint32_t count, std::uint32_t dur_count,
                                                    std::uint32_t dur_divis, std::initializer_list<Note> notes,
                                                    std::uint32_t grace)
{
    // The item has to be in the table before the object is processed, since process takes just the
    // packet and finds the rest through the context. Both are written for voice 1.
    addItem(count, grace, 1, dur_count, dur_divis, notes);
    return process(notesPacket(count, grace, 1, dur_count, dur_divis, notes), count, grace);
}

// Returns the first match, or null when no item has this objsub. The pointer leads into the notes
// object and must not outlive it.
const TNoteobj_item* findItem(const Score_obj_notes& notes, std::uint16_t objsub)
{
    for (const TNoteobj_item& item : notes.m_items)
        if (item.objsub == objsub)
            return &item;
    return nullptr;
}

void drawTestStaff(Canvas_output& surface, const Score_layout& layout, float width, float height)
{
    surface.setElementColor(kElementPageBackground);
    // The background is filled before the origin moves, so that it covers the surface from its
    // corner.
    surface.fillRect(0, 0, width, height);
    // The shift is still in force on return, so what the caller draws next is measured from the
    // frame's left edge and the staff's centre line.
    surface.translateOrigin(kFrameX, height / 2);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(layout.m_glyphset.m_staffline_thickness);
    // Steps from -2 to 2 give five lines, evenly placed about the origin.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(-5, line * kSpace);
        surface.lineTo(width - 15, line * kSpace);
        surface.stroke();
    }
}

}  // namespace notes_test
