// Chord symbols in the in-place box: root, label or built suffix and bass
// shown, typed names stored, and the transposed view of a transposing
// instrument shown and read back to the same stored pitches.
#include "ui/entry/ui_chord_symbol_text.h"

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_layout.h"
#include "tests/ui/ui_edit_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// The fixture supplies one part with a whole-note C4 in measure 1 and a default layout that a test
// may change. The chord packet is not part of the score: each test builds its own and passes it
// in, so the model only provides the place and the instrument.
struct Chord_score {
    Chord_score() : model(openScore({{chord(1, 1, {u"C4"})}})) {}

    // This is a caret, not a range: both ends lie on the start of measure 1. The part id has to
    // exist in the model, since a selection naming part 7 is refused further down.
    Score_selection selection() const
    {
        Score_selection s;
        s.m_sel_type = 1;
        s.m_part_id = 1;
        s.m_staff_num = 1;
        s.m_data_staff_num = 1;
        s.m_from_pos = s.m_to_pos = Score_pos(1, 0, 1);
        return s;
    }

    // A B flat instrument whose chords the layout shows transposed.
    void transposeForClarinet()
    {
        // The layout's two settings and the instrument's own chord setting are all switched to
        // transposed here. With a sounding pitch of B flat, a stored C is then shown as D.
        layout.m_score_transposition = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
        layout.m_chord_transposition = ENUM_CHORD_TRANSPOSITION_TRANSPOSED;
        Score_instrument clarinet;
        clarinet.m_track_ref = 10000;
        clarinet.m_sounding_pitch = ENUM_TONIC_B_FLAT;
        clarinet.m_chord_transposition = ENUM_CHORD_TRANSPOSITION_TRANSPOSED;
        // The instrument goes straight into the part's map at the position selection() returns, so
        // it applies to the chord under the caret without any instrument packet in the score.
        firstPart(*model).maps().instrumentMap(1).setValue(Score_pos(1, 0, 1), clarinet);
    }

    ustring shown(const Core_packet& packet) const
    {
        ustring out;
        chordSymbolText(*model, layout, selection(), packet, out);
        return out;
    }

    std::unique_ptr<Score_model> model;
    Score_layout layout;
};

// The value starts at 0, which none of the expected codes equals, so a property that leaves it
// unfilled fails the comparison.
std::uint16_t code(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t value = 0;
    packet.getEnumCode(property, value);
    return value;
}

TEST(ChordSymbolText, ShowsRootLabelOrBuiltSuffixAndBass)
{
    Chord_score score;
    Core_packet packet(PACKET_CHORD_SYMBOL);
    EXPECT_EQ(score.shown(packet), u"") << "no root";
    packet.setEnumCode(PROP_CHORD_ROOT, 19);
    packet.setEnumCode(PROP_CHORD_FLAVOR, 3);
    packet.setEnumCode(PROP_CHORD_DISPLAY_OPTIONS, 4);
    packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, {7});
    packet.setEnumCode(PROP_CHORD_OVER, 12);
    const ustring built = score.shown(packet);
    EXPECT_EQ(built.substr(0, 2), u"Bb");
    EXPECT_EQ(built.substr(built.size() - 3), u"/F#");
    // "Bb" and "/F#" take 2 + 3 = 5 characters, so a longer text must have something between them.
    // The exact suffix is left open.
    EXPECT_GT(built.size(), 5u) << "the built suffix stands between";
    // Flavor, display options and extensions are still in the packet, so this shows that a label
    // replaces the built suffix instead of being added to it, while root and bass stay.
    packet.setString(PROP_CHORD_LABEL, u"mi7");
    EXPECT_EQ(score.shown(packet), u"Bbmi7/F#") << "the label wins";
}

TEST(ChordSymbolText, TypedNamesAreStoredThroughTheValidatingSetter)
{
    Chord_score score;
    Core_packet packet(PACKET_CHORD_SYMBOL);
    ASSERT_TRUE(applyChordSymbolText(*score.model, score.layout, score.selection(), packet, u"Bbmaj7#11/D"));
    EXPECT_EQ(code(packet, PROP_CHORD_ROOT), 19);
    EXPECT_EQ(code(packet, PROP_CHORD_FLAVOR), 2);
    EXPECT_EQ(code(packet, PROP_CHORD_DISPLAY_OPTIONS), 1);
    EXPECT_EQ(code(packet, PROP_CHORD_OVER), 5);
    std::vector<std::uint8_t> extensions;
    packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
    EXPECT_EQ(extensions, (std::vector<std::uint8_t>{71, 111}));
    // The round trip ties parsing and display together: the text rebuilt from the stored codes has
    // to match what was typed.
    EXPECT_EQ(score.shown(packet), u"Bbmaj7#11/D");

    // A name without a bass or extensions removes them.
    ASSERT_TRUE(applyChordSymbolText(*score.model, score.layout, score.selection(), packet, u"C"));
    // The packet is the one filled by the previous name, so a bass and extensions were really
    // there to be removed.
    EXPECT_FALSE(packet.hasProperty(PROP_CHORD_OVER));
    EXPECT_FALSE(packet.hasProperty(PROP_CHORD_EXTENSIONS));
    // A full copy lets the comparison cover the whole packet, not just the root.
    const Core_packet before = packet;
    EXPECT_FALSE(applyChordSymbolText(*score.model, score.layout, score.selection(), packet, u"H7"));
    EXPECT_TRUE(packet == before) << "no root: refused, nothing stored";
    // The name D is valid in itself; it is the unknown part that makes this call fail.
    Score_selection elsewhere = score.selection();
    elsewhere.m_part_id = 7;
    EXPECT_FALSE(applyChordSymbolText(*score.model, score.layout, elsewhere, packet, u"D"));
}

TEST(ChordSymbolText, ATransposingInstrumentShowsTransposedAndReadsBack)
{
    Chord_score score;
    score.transposeForClarinet();
    Core_packet packet(PACKET_CHORD_SYMBOL);
    packet.setEnumCode(PROP_CHORD_ROOT, 2);  // C
    packet.setEnumCode(PROP_CHORD_OVER, 8);  // E
    packet.setString(PROP_CHORD_LABEL, u"7");
    const ustring shown = score.shown(packet);
    EXPECT_EQ(shown, u"D7/F#") << "a B flat instrument reads a tone higher";
    // A fresh packet makes sure that the codes read below come from parsing the shown text: D and
    // F# typed in the transposed view must return to the codes of C and E.
    Core_packet typed(PACKET_CHORD_SYMBOL);
    ASSERT_TRUE(applyChordSymbolText(*score.model, score.layout, score.selection(), typed, shown));
    EXPECT_EQ(code(typed, PROP_CHORD_ROOT), 2);
    EXPECT_EQ(code(typed, PROP_CHORD_OVER), 8);

    // In concert pitch the stored names are shown.
    score.layout.m_chord_transposition = ENUM_CHORD_TRANSPOSITION_CONCERT;
    // The instrument in the map still asks for transposed chords, so this also shows that the
    // layout's concert setting overrides it.
    EXPECT_EQ(score.shown(packet), u"C7/E");
}

}  // namespace
