// Strings for the notes of a chord on a tablature tuning, as a pitch drag of
// a fretted instrument's chord rewrites them: the two hand shapes, the
// choice between them, and the lists that follow the sorted pitches.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_drag_info.h"
#include "score/records/pitch_list_packets.h"
#include "tests/score_obj/notes_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<Score_pitch> pitchesOf(const std::string& names)
{
    std::vector<Score_pitch> pitches;
    std::size_t at = 0;
    while (at < names.size()) {
        std::size_t end = names.find(' ', at);
        if (end == std::string::npos)
            end = names.size();
        Score_pitch pitch;
        EXPECT_TRUE(pitch.parseName(utf8StringToWide(names.substr(at, end - at)))) << names;
        pitches.push_back(pitch);
        at = end + 1;
    }
    return pitches;
}

std::string namesOf(const Core_packet& packet)
{
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, packet, PROP_PITCHES);
    std::string text;
    for (const Score_pitch& pitch : pitches)
        text += (text.empty() ? "" : " ") + toUtf8(pitch.toString());
    return text;
}

Core_packet notesOf(const std::string& names)
{
    Core_packet packet(PACKET_NOTES);
    EXPECT_EQ(writePitchList(pitchesOf(names), packet, PROP_PITCHES), kPacketOk);
    return packet;
}

std::vector<std::uint8_t> stringsOf(const Core_packet& packet)
{
    std::vector<std::uint8_t> strings;
    packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
    return strings;
}

enum class Tuning { None, Standard, ShortFifth, Capo2, Ukulele };

void setTuning(Score_part& part, Tuning kind)
{
    if (kind == Tuning::None)
        return;
    Score_tab_tuning tuning;
    if (kind == Tuning::Ukulele) {
        tuning.setStandardUkuleleTuning();
    } else {
        Score_tab_tuning standard;
        standard.setStandardGuitarTuning();
        const std::uint8_t capo = kind == Tuning::Capo2 ? 2 : 0;
        std::vector<std::uint8_t> shortening(6, 0);
        if (kind == Tuning::ShortFifth)
            shortening[4] = 3;
        tuning.setTuning(standard.stringPitches(), capo, shortening);
    }
    part.maps().guitartuning_maps.setValue(Score_pos(1, 0, 1, 0), tuning);
}

}  // namespace

TEST(TabStrings, ChordsGetTheBetterHandShape)
{
    struct Case {
        const char* what;
        Tuning tuning;
        const char* pitches;
        const char* sorted;
        std::vector<std::uint8_t> strings;
    };
    const Case cases[] = {
        {"the shape below reaches negative frets: the one above", Tuning::Standard, "E2 B2 E3", "E2 B2 E3", {6, 5, 4}},
        {"pitches come back sorted, with their strings", Tuning::Standard, "E3 E2 B2", "E2 B2 E3", {6, 5, 4}},
        {"no tuning in the part: standard guitar", Tuning::None, "E2 B2 E3", "E2 B2 E3", {6, 5, 4}},
        {"a single note: the first string from 1 up without a negative fret", Tuning::Standard, "G3", "G3", {3}},
        {"a shortened string is never chosen", Tuning::ShortFifth, "A2", "A2", {6}},
        {"the capo counts: A2 no longer lies on the A string", Tuning::Capo2, "A2", "A2", {6}},
        {"only the shape below is valid", Tuning::Standard, "G2 B2", "G2 B2", {6, 5}},
        {"as many notes as strings: the lowest on the highest string",
         Tuning::Ukulele,
         "A4 C4 G4 E4",
         "C4 E4 G4 A4",
         {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_document document;
        Score_part& part = *document.addPart(1);
        setTuning(part, c.tuning);
        const Core_packet source = notesOf(c.pitches);
        Core_packet target = source;
        part.reassignTabStrings(source, target, Score_pos(1, 0, 1, 0));
        EXPECT_EQ(namesOf(target), c.sorted);
        EXPECT_EQ(stringsOf(target), c.strings);
        EXPECT_EQ(namesOf(source), c.pitches) << "the source stays";
    }
}

TEST(TabStrings, PerNoteListsFollowTheirPitches)
{
    Score_document document;
    Score_part& part = *document.addPart(1);
    Core_packet packet = notesOf("E3 E2 B2");
    ASSERT_EQ(packet.setUInt8Vector(PROP_NOTE_SYMBOLS, {1, 2, 3}), kPacketOk);
    ASSERT_EQ(packet.setFloatVector(PROP_INTENSITIES, {0.25f, 0.5f, 0.75f}), kPacketOk);
    ASSERT_EQ(packet.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, {9, 0}), kPacketOk);
    part.reassignTabStrings(packet, packet, Score_pos(1, 0, 1, 0));
    EXPECT_EQ(namesOf(packet), "E2 B2 E3");
    std::vector<std::uint8_t> symbols;
    ASSERT_EQ(packet.getUInt8Vector(PROP_NOTE_SYMBOLS, symbols), kPacketOk);
    EXPECT_EQ(symbols, (std::vector<std::uint8_t>{2, 3, 1}));
    std::vector<float> intensities;
    ASSERT_EQ(packet.getFloatVector(PROP_INTENSITIES, intensities), kPacketOk);
    EXPECT_EQ(intensities, (std::vector<float>{0.5f, 0.75f, 0.25f}));
    std::vector<std::uint8_t> cautionary;
    ASSERT_EQ(packet.getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, cautionary), kPacketOk);
    EXPECT_EQ(cautionary, (std::vector<std::uint8_t>{9, 0})) << "a list of another length is left alone";
}

TEST(TabStrings, OtherPacketsAreLeftAlone)
{
    Score_document document;
    Score_part& part = *document.addPart(1);
    Core_packet rest(PACKET_REST);
    Core_packet target = rest;
    part.reassignTabStrings(rest, target, Score_pos(1, 0, 1, 0));
    EXPECT_FALSE(target.hasProperty(PROP_TAB_STRINGS));
}

TEST(TabStrings, PitchDragOfAFrettedInstrumentGivesStrings)
{
    struct Case {
        const char* what;
        std::uint32_t base_id;
        bool strings;
    };
    const Case cases[] = {
        {"a guitar", 800, true},
        {"a legacy guitar id", 2850, true},
        {"a flute", 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_document document;
        Score_part& part = *document.addPart(1);
        Score_instrument instrument;
        instrument.setBaseId(c.base_id);
        part.maps().instrumentMap(1).setValue(Score_pos(notes_test::kMarker, 0, 1), instrument);
        notes_test::Chord_bench bench;
        bench.ctx.m_part = &part;
        const auto chord = bench.chord(4, 1, 4, {{-2}});
        Score_drag_info drag;
        drag.m_drag_point = 1;
        drag.m_initial_packet = bench.notesPacket(4, 0, 1, 1, 4, {{-2}});
        drag.m_edited_packet = drag.m_initial_packet;
        drag.m_dy = 2.5f;
        chord->dragpointDrag(bench.ctx, drag);
        ASSERT_TRUE(drag.m_changed);
        EXPECT_EQ(drag.m_edited_packet.hasProperty(PROP_TAB_STRINGS), c.strings);
        if (c.strings) {
            // G4 moved to A4: string 1 (E4) plays it at fret 5.
            EXPECT_EQ(namesOf(drag.m_edited_packet), "A4");
            EXPECT_EQ(stringsOf(drag.m_edited_packet), (std::vector<std::uint8_t>{1}));
        }
    }
}
