// One note of a chord in the in-place box: its velocity, and its fret on a
// tablature staff under the octave line in force.
#include "ui/entry/ui_note_texts.h"

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "tests/ui/ui_edit_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// Out starts empty, so the result shows what velocityText wrote for this one note.
ustring shownVelocity(const Core_packet& packet, std::int32_t note)
{
    ustring out;
    velocityText(packet, note, out);
    return out;
}

TEST(VelocityText, ShowsAndReadsTheNotesOwnVelocity)
{
    Core_packet notes = chord(1, 4, {u"C4", u"E4", u"G4"});
    // Velocities are stored as shares of 127. 0.5 gives 63.5, which is shown rounded as 64, while
    // -1 marks a note with no velocity of its own and shows as empty text.
    notes.setFloatVector(PROP_INTENSITIES, {0.5f, -1.0f, 1.0f});
    EXPECT_EQ(shownVelocity(notes, 0), u"64");
    EXPECT_EQ(shownVelocity(notes, 1), u"");
    EXPECT_EQ(shownVelocity(notes, 2), u"127");

    const struct {
        const char16_t* typed;
        bool read;
        // Expected value after the call: a refused text has to leave the first note's 0.5 as it
        // was, while empty text is accepted and stores -1.
        float stored;
    } cases[] = {
        {u"127", true, 1.0f},
        {u"128", false, 0.5f},
        {u"0", true, 0.0f},
        {u"", true, -1.0f},
        {u"  64 ", true, 64.0f / 127.0f},
        {u"1000", false, 0.5f},
        {u"-5", false, 0.5f},
    };
    for (const auto& c : cases) {
        // Each case edits its own copy, so an accepted text can't leak into the next row.
        Core_packet packet = notes;
        EXPECT_EQ(parseVelocityText(packet, 0, c.typed), c.read) << toUtf8(c.typed);
        // 9 is a value no case expects, so the comparison also fails if the getter writes nothing.
        float v = 9.0f;
        packet.getFloatListElement(PROP_INTENSITIES, v, 0);
        EXPECT_FLOAT_EQ(v, c.stored) << toUtf8(c.typed);
    }
    EXPECT_FALSE(parseVelocityText(notes, 3, u"10")) << "no such note";
    EXPECT_EQ(shownVelocity(notes, 3), u"");
}

TEST(VelocityText, OneIntensityGrowsToOnePerNote)
{
    Core_packet notes = chord(1, 4, {u"C4", u"E4", u"G4"});
    notes.setFloatVector(PROP_INTENSITIES, {0.25f});
    ASSERT_TRUE(parseVelocityText(notes, 2, u"127"));
    std::vector<float> intensities;
    notes.getFloatVector(PROP_INTENSITIES, intensities);
    // The single value stays with the first note and is not copied to the second, which gets -1.
    // Only the edited note gets the typed value.
    EXPECT_EQ(intensities, (std::vector<float>{0.25f, -1.0f, 1.0f}));
}

// The two lists run in parallel: strings[i] is the tablature string of names[i].
Core_packet onStrings(const std::vector<const char16_t*>& names, const std::vector<std::uint8_t>& strings)
{
    Core_packet packet = chord(1, 4, names);
    packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
    return packet;
}

Core_packet octaveLine(bool start, std::uint32_t count, std::uint32_t divis)
{
    Core_packet line = regionEnd(PACKET_OCTAVE, start, 1, count, divis);
    // Only the opening packet carries the octave type; the closing one marks just where the line
    // ends.
    if (start)
        line.setEnumCode(PROP_OCTAVE_TYPE, ENUM_OCTAVE_TYPE_8VA);
    return line;
}

struct Tab_score {
    // Measure 1 plain, measure 2 under an 8va line; both hold C5 on string 1
    // (E4 open) and C4 on string 1, which it cannot reach.
    Tab_score()
        : model(openScore(
              {{onStrings({u"C5", u"C4"}, {1, 1}), rest(3, 4)},
               {octaveLine(true, 0, 1), onStrings({u"C5", u"C4"}, {1, 1}), rest(3, 4), octaveLine(false, 3, 4)}}))
    {
        firstPart(*model).setTabStaff(2);
    }

    // From and to are the same position at the start of the measure, so the selection covers one
    // place. The measure decides whether the octave line applies, and objsub picks the note and
    // which of its texts is meant.
    Score_selection noteOf(std::uint32_t measure, std::uint16_t objsub) const
    {
        Score_selection s;
        s.m_sel_type = 1;
        s.m_part_id = 1;
        s.m_staff_num = 1;
        s.m_data_staff_num = 1;
        s.m_from_pos = s.m_to_pos = Score_pos(measure, 0, 1);
        s.m_packet_objsub = objsub;
        return s;
    }

    // The packet is passed apart from the selection, so a test can show one that is not stored in
    // the model.
    ustring shown(std::uint32_t measure, std::uint16_t objsub, const Core_packet& packet) const
    {
        ustring out;
        fretText(*model, noteOf(measure, objsub), packet, out);
        return out;
    }

    std::unique_ptr<Score_model> model;
};

TEST(FretText, ShowsFretsFromTheNutAndReadsThemBack)
{
    Tab_score score;
    const Core_packet& plain = packetOf(firstPart(*score.model), PACKET_NOTES, 0);
    // C5 lies 8 semitones above the open E4, hence fret 8. C4 lies 4 below it and has no fret,
    // hence the question mark further down.
    EXPECT_EQ(score.shown(1, 1000, plain), u"8");
    EXPECT_EQ(score.shown(1, 2000, plain), u"8") << "every fret range names the note";
    EXPECT_EQ(score.shown(1, 1001, plain), u"?") << "below the open string";
    EXPECT_EQ(score.shown(1, 1005, plain), u"?") << "no such note";

    const struct {
        const char16_t* typed;
        bool read;
        // Written pitch of the first note afterwards. Fret 3 on E4 gives G4 and fret 12 gives E5;
        // refused texts leave C5.
        const char16_t* pitch;
    } cases[] = {
        {u"3", true, u"G4"}, {u" 12 ", true, u"E5"}, {u"100", false, u"C5"}, {u"", false, u"C5"}, {u"x", false, u"C5"},
    };
    for (const auto& c : cases) {
        Core_packet packet = plain;
        // 1750 names the fret of the first note just as 1000 and 2000 do, but 1500 below belongs
        // to its velocity.
        EXPECT_EQ(parseFretText(*score.model, score.noteOf(1, 1750), packet, c.typed), c.read) << toUtf8(c.typed);
        EXPECT_EQ(pitchesOf(packet).front(), pitchCode(c.pitch)) << toUtf8(c.typed);
    }
    Core_packet packet = plain;
    EXPECT_FALSE(parseFretText(*score.model, score.noteOf(1, 1500), packet, u"3")) << "a velocity is no fret";
}

TEST(FretText, UnderAnOctaveLineTheShownFretTypedBackChangesNothing)
{
    Tab_score score;
    const Core_packet& under = packetOf(firstPart(*score.model), PACKET_NOTES, 1);
    const ustring shown = score.shown(2, 1000, under);
    // The written C5 sounds an octave higher under the line: 8 + 12 = 20.
    EXPECT_EQ(shown, u"20") << "C6 is played";
    Core_packet packet = under;
    ASSERT_TRUE(parseFretText(*score.model, score.noteOf(2, 1000), packet, shown));
    // Reading has to take the octave off again: fret 20 is C6, written as C5. If only one
    // direction counted the line, confirming the box unchanged would move the note.
    EXPECT_TRUE(packet == under);
    ASSERT_TRUE(parseFretText(*score.model, score.noteOf(2, 1000), packet, u"15"));
    EXPECT_EQ(pitchesOf(packet).front(), pitchCode(u"G4")) << "G5 played, G4 written";
}

TEST(FretText, AnEnharmonicKeepsTheSpelling)
{
    Tab_score score;
    Core_packet packet = onStrings({u"B#4"}, {1});
    ASSERT_TRUE(parseFretText(*score.model, score.noteOf(1, 1000), packet, u"8"));
    // Fret 8 sounds C5, the same pitch as B#4, so the written spelling must survive instead of
    // being replaced by C5.
    EXPECT_EQ(pitchesOf(packet).front(), pitchCode(u"B#4"));
}

TEST(FretText, APartWithoutTablatureShowsAndReadsNoFret)
{
    Tab_score score;
    firstPart(*score.model).setTabStaff(0);
    Core_packet packet = packetOf(firstPart(*score.model), PACKET_NOTES, 0);
    // Without a tablature staff the text is empty, unlike the question mark for a note that the
    // string can't reach.
    EXPECT_EQ(score.shown(1, 1000, packet), u"");
    EXPECT_FALSE(parseFretText(*score.model, score.noteOf(1, 1000), packet, u"3"));
}

}  // namespace
