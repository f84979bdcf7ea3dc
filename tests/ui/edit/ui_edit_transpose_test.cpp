// Kind 6: transposition of notes, chord symbols, key signatures and attached
// pitches, and of the key signatures before the first measure.
#include "ui/edit/ui_edit_command.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/tracks/score_instruments.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_transposition.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace edit_test;

constexpr UI_edit_kind kTransposeKind = UI_edit_kind::transpose;

// Takes pitch codes instead of names, so a test can pass a computed code such as a double sharp.
// The C4 is only a filler that the next line replaces.
Core_packet chordOf(const std::vector<std::uint16_t>& codes)
{
    Core_packet packet = chord(1, 1, {u"C4"});
    packet.setUInt16Vector(PROP_PITCHES, codes);
    return packet;
}

// Sets only the two tonics and the direction. Octaves, diatonic movement and key signatures keep
// the command's defaults unless the test changes them.
UI_edit_command transposition(std::int32_t from, std::int32_t to, std::int32_t direction = kTransposeUp)
{
    UI_edit_command command(kTransposeKind);
    command.m_from_tonic = from;
    command.m_to_tonic = to;
    command.m_direction = direction;
    return command;
}

// A target on staff 1 of one part. The end position is exclusive, so a whole measure 1 is written
// as {1, 0, 1} to {2, 0, 1}.
Score_selection rangeOf(std::int32_t part_id, Score_pos from, Score_pos to)
{
    Score_selection target;
    target.m_part_id = part_id;
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    target.m_from_pos = from;
    target.m_to_pos = to;
    return target;
}

// Uses the overload that is given its targets, so the empty state and layout have no part in
// choosing what moves. The test of the metapart uses the other overload, which reads the selection
// from the state.
bool run(UI_edit_command& command, Score_model& model, const std::vector<Score_selection>& targets)
{
    Score_layout layout;
    UI_state state;
    return command.execute(model, layout, state, targets);
}

// Gives the index of a spelling without its octave, as chord roots and tonics are stored. The
// result of the parse is not checked, so callers must pass a valid name.
std::int32_t spelled(const char16_t* name)
{
    Score_pitch pitch;
    pitch.parsePitchClass(name);
    return pitch.spelledIndex();
}

// C to D is a major second. Moved exactly, E4 becomes F#4 and B4 becomes C#5; moved diatonically
// in C major, they become F4 and C5. The triple sharp case works out as E double sharp, which
// sounds as F#, plus two semitones, giving G#4. With equal tonics the interval is nothing and only
// m_octaves moves the notes.
TEST(Transposition, NotesFromOneKeyToAnother)
{
    const std::vector<std::uint16_t> scale = codesOf({u"C4", u"D4", u"E4", u"F4", u"G4", u"A4", u"B4", u"C5"});
    struct Case {
        const char* name;
        std::vector<std::uint16_t> before;
        std::int32_t from;
        std::int32_t to;
        std::int32_t direction;
        std::int32_t octaves;
        bool diatonic;
        std::vector<std::uint16_t> after;
    };
    const Case cases[] = {
        {"C major up a major second", scale, ENUM_TONIC_C, ENUM_TONIC_D, kTransposeUp, 0, false,
         codesOf({u"D4", u"E4", u"F#4", u"G4", u"A4", u"B4", u"C#5", u"D5"})},
        {"the same, diatonic in C major", scale, ENUM_TONIC_C, ENUM_TONIC_D, kTransposeUp, 0, true,
         codesOf({u"D4", u"E4", u"F4", u"G4", u"A4", u"B4", u"C5", u"D5"})},
        // E double sharp up C to D would be F triple sharp.
        {"a triple sharp respelled",
         {static_cast<std::uint16_t>(pitchCode(u"E4") + 20)},
         ENUM_TONIC_C,
         ENUM_TONIC_D,
         kTransposeUp,
         0,
         false,
         codesOf({u"G#4"})},
        {"an octave down", codesOf({u"C4", u"F#4", u"Bb4"}), ENUM_TONIC_C, ENUM_TONIC_C, kTransposeDown, 1, false,
         codesOf({u"C3", u"F#3", u"Bb3"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore({{chordOf(c.before)}});
        UI_edit_command command = transposition(c.from, c.to, c.direction);
        command.m_octaves = c.octaves;
        command.m_diatonic = c.diatonic;
        ASSERT_TRUE(run(command, *model, {rangeOf(1, {1, 0, 1}, {2, 0, 1})}));
        // Compares codes and not just sounding heights, so a note that comes out with another
        // spelling fails too.
        EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES)), c.after);
    }
}

// Calls transposePacket directly and looks at the steps it writes, without applying them to a
// model. C to E flat is a minor third, so the root C becomes Eb and the bass E becomes G.
TEST(Transposition, ChordSymbolsAndAttachedPitches)
{
    Core_packet symbol(PACKET_CHORD_SYMBOL);
    symbol.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(spelled(u"C")));
    symbol.setEnumCode(PROP_CHORD_OVER, static_cast<std::uint16_t>(spelled(u"E")));
    UI_edit_command command = transposition(ENUM_TONIC_C, ENUM_TONIC_E_FLAT);
    Core_packet_list steps;
    ASSERT_TRUE(command.transposePacket(symbol, steps));
    const std::vector<std::string> written = describeSteps(steps);
    // Two steps are written for each changed property, with the new value in the second. The root
    // is therefore at index 1 and the bass at index 3, and the count is asserted before either is
    // read.
    ASSERT_EQ(written.size(), 4u);
    Core_packet root = steps.packetAt(1);
    Core_packet over = steps.packetAt(3);
    std::uint16_t code = 0;
    root.getEnumCode(PROP_CHORD_ROOT, code);
    EXPECT_EQ(code, spelled(u"Eb"));
    over.getEnumCode(PROP_CHORD_OVER, code);
    EXPECT_EQ(code, spelled(u"G"));

    // A root that comes out spelled as before writes nothing for it.
    UI_edit_command octave = transposition(ENUM_TONIC_C, ENUM_TONIC_C);
    octave.m_octaves = 1;
    steps.clear();
    EXPECT_FALSE(octave.transposePacket(symbol, steps));
    EXPECT_TRUE(steps.empty());

    // A tie's pitch is written also when it stays.
    steps.clear();
    // An attached pitch does include its octave, so the command that left the chord symbol alone
    // takes this tie from E4 to E5.
    EXPECT_TRUE(octave.transposePacket(onPitch(PACKET_TIE, 0, 1, u"E4"), steps));
    std::uint16_t tie = 0;
    steps.packetAt(1).getRaw(PROP_ATTACHED_PITCH, &tie);
    EXPECT_EQ(tie, pitchCode(u"E5"));
    steps.clear();
    // Back to the minor third: a bend holds several attached pitches, and each of them moves, C4
    // to Eb4 and E4 to G4.
    EXPECT_TRUE(command.transposePacket(bend(0, 1, {u"C4", u"E4"}), steps));
    EXPECT_EQ(pitchesOf(steps.packetAt(1), PROP_ATTACHED_PITCHES), codesOf({u"Eb4", u"G4"}));
}

// The part's own key signature before its first measure, a second one in
// measure 2 and a chord in each measure.
std::unique_ptr<Score_model> keyedScore()
{
    auto model = std::make_unique<Score_model>();
    // The metapart gets the same two measures as the part, so that both lists agree on where each
    // measure begins.
    for (const std::uint32_t marker : {1u, 2u}) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        point.setUInt32(PROP_RHYTHMIC_LCM, 1);
        model->metapart().packetList().pushBack(point);
    }
    // The marker points were pushed straight into the list, so the cache built from them has to be
    // renewed before positions are looked up. The part needs the same below.
    model->metapart().rebuildMarkerCache();
    Core_packet_list& list = model->addPart(1)->packetList();
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, ENUM_TONIC_C);
    // Placed ahead of the first marker point, which is what makes it the initial key signature and
    // not one of measure 1.
    list.pushBack(key);
    for (const std::uint32_t marker : {1u, 2u}) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        point.setUInt32(PROP_RHYTHMIC_LCM, 1);
        list.pushBack(point);
        if (marker == 2)
            list.pushBack(key);
        list.pushBack(chordOf(codesOf({u"C4"})));
    }
    model->findPart(1)->rebuildMarkerCache();
    // What the refresh after a delta writes back is there already.
    delta_test::settleDocument(*model);
    return model;
}

// Counts key signatures in list order: in the keyed score 0 is the initial one and 1 is the one in
// measure 2.
std::uint16_t tonicOf(const Score_part& part, std::uint32_t n)
{
    std::uint16_t code = 0;
    packetOf(part, PACKET_KEY_SIGNATURE, n).getEnumCode(PROP_TONIC, code);
    return code;
}

// The initial key signature lies before every measure, so no range position can cover it. It moves
// only when key signatures are asked for and the range begins at the start of measure 1. A range
// from measure 2 turns that measure's key into D and leaves the initial one on C.
TEST(Transposition, KeySignaturesOnlyWhenAskedAndTheInitialOneFromTheStart)
{
    struct Case {
        const char* name;
        bool keysigs;
        Score_pos from;
        std::uint16_t initial;
        std::uint16_t in_range;
        std::size_t undo_steps;
    };
    const Case cases[] = {
        {"not asked", false, {1, 0, 1}, ENUM_TONIC_C, ENUM_TONIC_C, 1},
        {"asked, from the start", true, {1, 0, 1}, ENUM_TONIC_D, ENUM_TONIC_D, 1},
        {"asked, from measure 2", true, {2, 0, 1}, ENUM_TONIC_C, ENUM_TONIC_D, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = keyedScore();
        // Copies only the document part of the model, without the undo history, which is enough
        // for the comparison after the undo.
        const Score_document before = *model;
        UI_edit_command command = transposition(ENUM_TONIC_C, ENUM_TONIC_D);
        command.m_transpose_keysigs = c.keysigs;
        ASSERT_TRUE(run(command, *model, {rangeOf(1, c.from, {3, 0, 1})}));
        EXPECT_EQ(tonicOf(firstPart(*model), 0), c.initial);
        EXPECT_EQ(tonicOf(firstPart(*model), 1), c.in_range);
        // Moving the initial key signature must not add a step of its own: the single undo below
        // has to restore it together with the notes and the other key.
        EXPECT_EQ(model->undoCount(), c.undo_steps);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    }
}

// The silent part is the first target on purpose. If the command gave up there instead of passing
// on, the Piano part would keep its C4 and the last check would fail.
TEST(Transposition, ATempoPartIsLeftAloneButNotThePartsAfterIt)
{
    // The number itself does not matter; it only has to be the same in the header's instrument and
    // in the packet that uses it, since that is how the two are joined.
    constexpr std::uint32_t kSilentRef = 5;
    Score_packets_builder builder(nullptr);
    builder.measure();
    Core_packet silent(PACKET_INSTRUMENT);
    silent.setUInt32(PROP_TRACK_REFERENCE, kSilentRef);
    silent.setUInt32(PROP_INSTRUMENT_ID, kSilentInstrumentBaseId);
    builder.m_document.headerPackets().pushBack(silent);
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {kSilentRef});
    builder.addPart(u"Tempo", {{use, chordOf(codesOf({u"C4"}))}}, 1, {});
    builder.addPart(u"Piano", {{chordOf(codesOf({u"C4"}))}}, 1, {});
    auto model = std::make_unique<Score_model>();
    // The builder yields a document, so it is assigned to the model's Score_document base. The
    // lines after it work on the refreshed model.
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    const std::int32_t tempo_part = static_cast<std::int32_t>(model->partAt(0)->partId());
    const std::int32_t piano_part = static_cast<std::int32_t>(model->partAt(1)->partId());
    // Confirms the premise first. If the part were not recognised as silent, its C4 would be
    // transposed, and the failure would look like a fault of the command.
    ASSERT_TRUE(partIsSilent(*model, static_cast<std::uint32_t>(tempo_part)));
    UI_edit_command command = transposition(ENUM_TONIC_C, ENUM_TONIC_D);
    ASSERT_TRUE(
        run(command, *model, {rangeOf(tempo_part, {1, 0, 1}, {2, 0, 1}), rangeOf(piano_part, {1, 0, 1}, {2, 0, 1})}));
    EXPECT_EQ(pitchesOf(packetOf(*model->partAt(0), PACKET_NOTES)), codesOf({u"C4"}));
    EXPECT_EQ(pitchesOf(packetOf(*model->partAt(1), PACKET_NOTES)), codesOf({u"D4"}));
}

// The selection names only staff 1 of the part, yet the key signature in the metapart must go from
// C to D as well. It is not among the selected staves, so the command itself has to bring the
// metapart in.
TEST(Transposition, ARangeSelectionTakesTheMetapartAlong)
{
    // A key signature of the metapart inside measure 1, a note in the part.
    Score_packets_builder builder(nullptr);
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, static_cast<std::uint16_t>(spelled(u"C")));
    builder.measure({key});
    builder.measure();
    builder.addPart(u"Piano", {{chordOf(codesOf({u"C4"}))}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    Score_layout layout;
    UI_state state;
    state.selection().setStart(Score_pos(1, 0, 1));
    state.selection().setEnd(Score_pos(2, 0, 1));
    state.selection().setStaffs({TStaff_ident(static_cast<std::int32_t>(model->partAt(0)->partId()), 1)});
    UI_edit_command command = transposition(ENUM_TONIC_C, ENUM_TONIC_D);
    command.m_transpose_keysigs = true;
    // This overload takes no targets and derives them from the selection set above.
    ASSERT_TRUE(command.execute(*model, layout, state));
    EXPECT_EQ(pitchesOf(packetOf(*model->partAt(0), PACKET_NOTES)), codesOf({u"D4"}));
    std::uint16_t tonic = 0;
    packetOf(model->metapart(), PACKET_KEY_SIGNATURE).getEnumCode(PROP_TONIC, tonic);
    EXPECT_EQ(tonic, spelled(u"D"));
    // The part and the metapart are changed together, so one undo covers both.
    EXPECT_EQ(model->undoCount(), 1u);
}

}  // namespace

// The chord symbol has neither staff nor voice, so the targets of both staves match it. It must
// still move once: G up a major second is A, while a second pass would give B. The lower chord is
// in voice 5 and belongs to staff 2, so it checks that the second target is not skipped.
TEST(Transposition, BothStavesOfAPartMoveOnceEach)
{
    Core_packet symbol(PACKET_CHORD_SYMBOL);
    symbol.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(spelled(u"G")));
    auto model = openScore({{symbol, chord(1, 1, {u"C5"}), chord(1, 1, {u"G3", u"B3", u"D4"}, 5)}}, 0, 2);
    UI_edit_command command = transposition(ENUM_TONIC_C, ENUM_TONIC_D);
    Score_selection lower = rangeOf(1, {1, 0, 1}, {2, 0, 1});
    lower.m_staff_num = 2;
    lower.m_data_staff_num = 2;
    ASSERT_TRUE(run(command, *model, {rangeOf(1, {1, 0, 1}, {2, 0, 1}), lower}));
    const Score_part& part = firstPart(*model);
    EXPECT_EQ(pitchesOf(packetOf(part, PACKET_NOTES, 0)), codesOf({u"D5"}));
    EXPECT_EQ(pitchesOf(packetOf(part, PACKET_NOTES, 1)), codesOf({u"A3", u"C#4", u"E4"}));
    std::uint16_t root = 0;
    packetOf(part, PACKET_CHORD_SYMBOL).getEnumCode(PROP_CHORD_ROOT, root);
    EXPECT_EQ(root, spelled(u"A")) << "G up a major second";
}

namespace {

// A pitch as a musician names it: letter, accidentals, octave (C4 middle C).
std::string spelledName(std::uint16_t code)
{
    Score_pitch pitch;
    pitch.fromCode(code);
    const int diatone = pitch.m_diatone;
    // The remainder of a negative number is negative in C++, so 7 is added before the second
    // remainder. For B3 the diatone is -1: -1 % 7 is -1, plus 7 gives 6, the letter B, and the
    // octave is 4 + (-1 - 6) / 7 = 3.
    const int letter = (diatone % 7 + 7) % 7;
    const int octave = 4 + (diatone - letter) / 7;
    // Indexed by chromat + 2, so -2 gives the first entry and 0 the empty one. Values outside -2
    // to 2 are caught before the lookup and shown as a question mark.
    static const char* const kAccidentals[] = {"bb", "b", "", "#", "##"};
    const int chromat = pitch.m_chromat;
    return std::string(1, "CDEFGAB"[letter]) + (chromat >= -2 && chromat <= 2 ? kAccidentals[chromat + 2] : "?") +
           std::to_string(octave);
}

}  // namespace

// Moving down mirrors the interval, so the accidentals turn round: quality 4 on degree 4 gives F#4
// upwards and Gb3 downwards. On degrees 4, 5 and 8 the qualities 1, 2 and 3 all lead to the same
// note.
TEST(Transposition, EveryIntervalOfTheDialogMovesCByItsSize)
{
    // The dialog's interval as its table turns it into a pair of names (an
    // octave one octave more), the command moving by that pair: C4 up and
    // down, spelled as the interval is (a diminished second above C is D
    // double flat, not C).
    const struct {
        std::int32_t quality, degree;
        const char* up;
        const char* down;
    } intervals[] = {
        {4, 1, "C#4", "Cb4"},
        {3, 2, "Db4", "B3"},
        {2, 2, "D4", "Bb3"},
        {4, 2, "D#4", "Bbb3"},
        {5, 2, "Dbb4", "B#3"},
        {3, 3, "Eb4", "A3"},
        {2, 3, "E4", "Ab3"},
        {5, 3, "Ebb4", "A#3"},
        {1, 4, "F4", "G3"},
        {2, 4, "F4", "G3"},
        {3, 4, "F4", "G3"},
        {4, 4, "F#4", "Gb3"},
        {5, 4, "Fb4", "G#3"},
        {1, 5, "G4", "F3"},
        {2, 5, "G4", "F3"},
        {3, 5, "G4", "F3"},
        {4, 5, "G#4", "Fb3"},
        {5, 5, "Gb4", "F#3"},
        {3, 6, "Ab4", "E3"},
        {2, 6, "A4", "Eb3"},
        {4, 6, "A#4", "Ebb3"},
        {3, 7, "Bb4", "D3"},
        {2, 7, "B4", "Db3"},
        {5, 7, "Bbb4", "D#3"},
        {1, 8, "C5", "C3"},
        {2, 8, "C5", "C3"},
        {3, 8, "C5", "C3"},
        {5, 8, "Cb5", "C#3"},
        // Diatonic (no quality): the letters move, the key's alterations stay.
        {0, 2, "D4", "B3"},
        {0, 3, "E4", "A3"},
        {0, 4, "F4", "G3"},
        {0, 5, "G4", "F3"},
        {0, 6, "A4", "E3"},
        {0, 7, "B4", "D3"},
        {0, 8, "C5", "C3"},
    };
    for (const auto& interval : intervals) {
        for (const std::int32_t direction : {kTransposeUp, kTransposeDown}) {
            SCOPED_TRACE(testing::Message() << "quality " << interval.quality << ", degree " << interval.degree
                                            << (direction == kTransposeUp ? " up" : " down"));
            std::int32_t from = 0;
            std::int32_t to = 0;
            // Fills in the pair of tonics through from and to. It also takes the direction, so the
            // pair has to be worked out anew for each of the two.
            ASSERT_TRUE(intervalToNotePair(interval.quality, interval.degree, direction, from, to));
            // A fresh score for each direction, so that every move starts from C4 and not from the
            // previous result.
            auto model = openScore({{chord(1, 1, {u"C4"})}});
            UI_edit_command command(kTransposeKind);
            // A pair of note names cannot tell an octave from a unison, so degree 8 passes one
            // extra octave. With quality 5 on degree 8 that gives Cb5 upwards, a semitone short of
            // C5.
            command.setTransposeInterval(from, to, direction, interval.degree == 8 ? 1 : 0);
            command.m_diatonic = interval.quality == 0;
            ASSERT_TRUE(run(command, *model, {rangeOf(1, {1, 0, 1}, {2, 0, 1})}));
            const std::vector<std::uint16_t> codes = pitchesOf(packetOf(firstPart(*model), PACKET_NOTES));
            // Stops before codes[0] is read if the chord has lost its only pitch.
            ASSERT_EQ(codes.size(), 1u);
            EXPECT_EQ(spelledName(codes[0]), direction == kTransposeUp ? interval.up : interval.down);
        }
    }
}
