/*
 * Turns the text bench's staff into guitar tablature and makes tablature notes from short chord
 * descriptions. A chord takes two steps: addChord puts a rhythm item with its notes into the
 * table, and process writes the matching packet and runs a new Score_obj_tabnote on it. Item and
 * packet must agree, so packetOf reads its values back from the item. Pitches come from the
 * bench's tuning, the same one the part's tuning map receives.
 */
#include "tests/score_obj/tabnote_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/records/pitch_list_packets.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabnote_test {

Tab_bench::Tab_bench()
{
    // Changes the staff the base bench has already set up, so fields not named here keep their
    // values.
    Score_sys_staff& tab = staff();
    tab.m_staff_type = kStaffTypeTablature;
    tab.setLineCount(6);
    tab.m_tab_spc = kTabSpace;
    tab.m_line_spc = kTabSpace;
    tab.m_tab_stems = kTabStemsBelow;
    tab.m_num_tab_strings = 6;
    table.m_tab_staff = true;
    part = document.addPart(1);
    tuning.setStandardGuitarTuning();
    // Entered at the start of the bench's measure, so the tuning covers every count in it.
    part->maps().guitartuning_maps.setValue(Score_pos(notes_test::kMarker, 0, 1, 0), tuning);
    ctx.m_part = part;
}

// Note ids restart at 1000 for each item, so they tell notes apart within a chord but not between
// chords.
Score_rhythm_item& Tab_bench::addChord(std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis,
                                       std::initializer_list<Tab_note> notes, std::uint32_t grace)
{
    Score_rhythm_item& item = addItem(count, grace, 1, dur_count, dur_divis, {});
    std::int16_t index = 0;
    for (const Tab_note& n : notes) {
        Score_rhythm_note note;
        note.m_note_id = static_cast<std::int16_t>(1000 + index++);
        note.m_tab_string = n.string;
        note.m_note_symbol = n.symbol;
        // The stored fret is unsigned, so one below 0 becomes 0 while the pitch below still uses
        // the real number: fret -2 is stored as 0 with the pitch for -2.
        note.m_fret = static_cast<std::uint8_t>(n.fret < 0 ? 0 : n.fret);
        note.m_fret_pitch = tuning.fretPitch(n.fret, n.string, n.symbol, false, ENUM_TONIC_C, ENUM_TONIC_MODE_MAJOR);
        // Written and displayed pitch both equal the fretted one, so no transposition comes into
        // play.
        note.m_written_pitch = note.m_fret_pitch;
        note.m_display_pitch = note.m_fret_pitch;
        note.m_tied_in = n.tied_in;
        note.m_bend_attached = n.bend;
        note.m_slide_attached = n.slide;
        note.m_ghost = n.ghost;
        item.m_notes.push_back(note);
        // One tied note is enough to mark the whole item as tied in.
        item.m_has_tie_in = item.m_has_tie_in || n.tied_in;
    }
    return item;
}

Core_packet Tab_bench::packetOf(const Score_rhythm_item& item) const
{
    Core_packet packet(PACKET_NOTES);
    EXPECT_EQ(packet.setUInt32(PROP_SCORE_OBJNUM, item.m_objnum), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_COUNT, item.m_start.m_count), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_RHYTHMIC_DIVIS, notes_test::kLcm), kPacketOk);
    EXPECT_EQ(packet.setUInt8(PROP_VOICE, item.m_voice), kPacketOk);
    // Left out for an ordinary note, so the packet has no grace property instead of a zero.
    if (item.m_start.m_grace_num > 0) {
        EXPECT_EQ(packet.setUInt32(PROP_GRACE_NUMBER, item.m_start.m_grace_num), kPacketOk);
    }
    std::vector<Score_pitch> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::uint8_t> symbols;
    // The three lists run in parallel: entry i of each describes note i of the item. Frets aren't
    // written; the packet carries pitch and string.
    for (const Score_rhythm_note& note : item.m_notes) {
        pitches.push_back(note.m_written_pitch);
        strings.push_back(note.m_tab_string);
        symbols.push_back(note.m_note_symbol);
    }
    EXPECT_EQ(writePitchList(pitches, packet, PROP_PITCHES), kPacketOk);
    EXPECT_EQ(packet.setUInt8Vector(PROP_TAB_STRINGS, strings), kPacketOk);
    EXPECT_EQ(packet.setUInt8Vector(PROP_NOTE_SYMBOLS, symbols), kPacketOk);
    return packet;
}

std::unique_ptr<Score_obj_tabnote> Tab_bench::process(const Score_rhythm_item& item)
{
    auto tabnote = std::make_unique<Score_obj_tabnote>();
    // The count is set on the object before process runs, and the position record starts clean for
    // each note.
    tabnote->m_rh_count = static_cast<std::int32_t>(item.m_start.m_count);
    position = TPosition_info{};
    position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    tabnote->process(ctx, packetOf(item), position);
    return tabnote;
}

std::unique_ptr<Score_obj_tabnote> Tab_bench::chord(std::uint32_t count, std::uint32_t dur_count,
                                                    std::uint32_t dur_divis, std::initializer_list<Tab_note> notes,
                                                    std::uint32_t grace)
{
    return process(addChord(count, dur_count, dur_divis, notes, grace));
}

}  // namespace tabnote_test
