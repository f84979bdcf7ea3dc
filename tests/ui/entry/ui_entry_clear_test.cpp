// The clearing engine: the kind filter, ranges on one staff, single notes of
// chords and bend segments; each change undoes once to the original.
#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "score/document/score_seq_items.h"
#include "tests/ui/entry/ui_entry_targets.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <vector>

using entry_reads::numberOr;
using namespace edit_test;

namespace {

using entry_test::noteOf;
using entry_test::rangeOf;

// Matches are gathered in list order. The pointers lead into the part's own list, so they must not
// be kept across a change; the checks call this again after each clear.
std::vector<const Core_packet*> ofType(const Score_part& part, std::int32_t type)
{
    std::vector<const Core_packet*> out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == type)
            out.push_back(&node->m_packet);
    return out;
}

// Runs the clear with one undo step, checks, then undoes it back.
template <typename Clear, typename Check>
void clearAndUndo(Score_model& model, UI_clipboard_set& set, Clear clear, Check check)
{
    // Copying into a Score_document keeps the content but not the model's undo history, so the
    // final comparison is about the document alone.
    const Score_document before = model;
    const std::size_t undo_before = model.undoCount();
    // The step is opened before clear() runs, so that everything the clear changes can be gathered
    // in a single step.
    set.beginUndoStep();
    EXPECT_TRUE(clear());
    check();
    // One clear must add exactly one step. If it were split in two, the single undo below would
    // bring back just part of the document. check() has to run before this, while the cleared
    // state still exists.
    ASSERT_EQ(model.undoCount(), undo_before + 1);
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, model)) << describeDifference(before, model);
}

// Builds a filter with one kind switched on. The loop first switches off the kinds it lists,
// whatever their defaults; a kind added to UI_target_types has to be added here as well, or it
// keeps its default in every such filter. Flags outside the list, such as m_upper_voice, also keep
// their defaults.
UI_target_types only(bool UI_target_types::*flag)
{
    UI_target_types types;
    for (bool* each :
         {&types.m_accidentals,   &types.m_articulations,  &types.m_notes,           &types.m_rests,
          &types.m_double_bars,   &types.m_dynamics,       &types.m_endings_repeats, &types.m_intensities,
          &types.m_pauses,        &types.m_rehearsals,     &types.m_slurs,           &types.m_tempo_marks,
          &types.m_tempo_changes, &types.m_tempo_overdubs, &types.m_text_boxes,      &types.m_instrument_changes,
          &types.m_bar_rests,     &types.m_lyrics,         &types.m_chord_symbols,   &types.m_pedal_markings,
          &types.m_expressions,   &types.m_clefs,          &types.m_timesigs,        &types.m_keysigs,
          &types.m_basic})
        *each = false;
    // A null member pointer must not be applied to the object; it gives a filter with every listed
    // kind off.
    if (flag != nullptr)
        types.*flag = true;
    return types;
}

TEST(UIClearEngine, AccidentalsOnlyMakesEveryPitchNatural)
{
    Core_packet notes = chord(1, 1, {u"F#4", u"Bb4"});
    // The F sharp carries a cautionary flag, so the test can tell that the flags are dropped
    // together with the accidentals.
    notes.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, {1, 0});
    auto model = openScore({{notes}});
    Score_part& part = firstPart(*model);
    UI_clipboard_set set;
    set.setFilter(only(&UI_target_types::m_accidentals));
    clearAndUndo(
        *model, set,
        [&] {
            // The range ends at the start of measure 2, which takes in the whole of measure 1. The
            // last argument is false, so the measures themselves are kept; the removal tests
            // further down pass true.
            return set.clearStaffRange(*model, rangeOf(part, {1, 0, 1}, {2, 0, 1}, 1), false);
        },
        [&] {
            const auto chords = ofType(firstPart(*model), PACKET_NOTES);
            ASSERT_EQ(chords.size(), 1u);
            // The step and octave stay while the alteration goes: F#4 falls to F4 and Bb4 rises to
            // B4.
            EXPECT_EQ(pitchesOf(*chords[0]), codesOf({u"F4", u"B4"}));
            EXPECT_FALSE(chords[0]->hasProperty(PROP_CAUTIONARY_ACCIDENTALS));
        });
}

TEST(UIClearEngine, VoiceAndRestFilters)
{
    struct Case {
        const char* what;
        UI_target_types filter;
        std::vector<std::uint32_t> kept_voices;  // of the notes and rests left, in order
    };
    // The other flags keep their defaults here, unlike in the filters made by only(), so notes and
    // rests of the other voices can still be cleared.
    UI_target_types no_upper;
    no_upper.m_upper_voice = false;
    UI_target_types bar_rests = only(&UI_target_types::m_bar_rests);
    const Case cases[] = {
        // voice 1 stays (its note and the whole rest), voices 2 and 3 go
        {"upper voice off", no_upper, {1, 1}},
        {"bar rests only: the whole-measure rest goes, the half rests stay", bar_rests, {1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        // Measure 1 holds three voices, the second as two half rests that together fill the
        // measure; measure 2 is a single whole rest. With the bar-rest filter only that whole rest
        // goes, which leaves voices 1, 2, 2 and 3 of measure 1.
        auto model = openScore(
            {{chord(1, 1, {u"C5"}, 1), rest(1, 2, 2), rest(1, 2, 2), chord(1, 1, {u"C4"}, 3)}, {rest(1, 1, 1)}});
        UI_clipboard_set set;
        set.setFilter(c.filter);
        Score_part& part = firstPart(*model);
        set.beginUndoStep();
        set.clearStaffRange(*model, rangeOf(part, {1, 0, 1}, {3, 0, 1}, 1), false);
        std::vector<std::uint32_t> voices;
        for (const Core_packet_node* node = firstPart(*model).packetList().firstNode();
             node != firstPart(*model).packetList().endNode(); node = node->m_next)
            if (node->m_packet.type() == PACKET_NOTES || node->m_packet.type() == PACKET_REST)
                voices.push_back(numberOr(node->m_packet, PROP_VOICE, 1));
        EXPECT_EQ(voices, c.kept_voices) << c.what;
    }
}

TEST(UIClearEngine, ARegionGoesOnlyWithBothEnds)
{
    Core_packet start = regionEnd(PACKET_SLUR, true, 4, 0, 1);
    start.setUInt8(PROP_STAFF, 1);
    Core_packet end = regionEnd(PACKET_SLUR, false, 4, 0, 1);
    end.setUInt8(PROP_STAFF, 1);
    // Starting from measure 2, the range holds the slur's end but not its start in measure 1, so
    // both packets stay. Starting from measure 1 it holds both, and none is left.
    for (const std::uint32_t from : {2u, 1u}) {
        auto model = openScore({{chord(1, 1, {u"C4"}), start},
                                {chord(1, 1, {u"D4"})},
                                {chord(1, 1, {u"E4"}), end},
                                {chord(1, 1, {u"F4"})}});
        UI_clipboard_set set;
        set.clearStaffRange(*model, rangeOf(firstPart(*model), {from, 0, 1}, {5, 0, 1}, 1), false);
        EXPECT_EQ(ofType(firstPart(*model), PACKET_SLUR).size(), from == 2 ? 2u : 0u) << from;
    }
}

TEST(UIClearEngine, OneNoteOfAChordAndTheOnlyNoteWithItsTie)
{
    Core_packet three = chord(1, 1, {u"C4", u"E4", u"G4"});
    // The strings run parallel to the pitches, so taking out E4 must also take out the 4. If the
    // list kept its old length, G4 would be paired with the wrong string.
    three.setUInt8Vector(PROP_TAB_STRINGS, {5, 4, 3});
    auto model = openScore({{three}});
    Score_part& part = firstPart(*model);
    UI_clipboard_set set;
    // Target 1001 takes out the middle note of C4, E4, G4; the chord itself stays with the other
    // two.
    clearAndUndo(
        *model, set, [&] { return set.clearObjectTarget(*model, 0, noteOf(part, packetOf(part, PACKET_NOTES), 1001)); },
        [&] {
            const Core_packet& left = packetOf(firstPart(*model), PACKET_NOTES);
            EXPECT_EQ(pitchesOf(left), codesOf({u"C4", u"G4"}));
            std::vector<std::uint8_t> strings;
            left.getUInt8Vector(PROP_TAB_STRINGS, strings);
            EXPECT_EQ(strings, (std::vector<std::uint8_t>{5, 3}));
        });

    // Both measures hold the same C4, and the tie belongs to the first.
    auto single = openScore({{chord(1, 1, {u"C4"}), onPitch(PACKET_TIE, 0, 1, u"C4")}, {chord(1, 1, {u"C4"})}});
    Score_part& one = firstPart(*single);
    UI_clipboard_set other;
    clearAndUndo(
        *single, other,
        [&] { return other.clearObjectTarget(*single, 0, noteOf(one, packetOf(one, PACKET_NOTES), 1000)); },
        [&] {
            // The chord that remains is the one in measure 2. The first had no other note, so its
            // whole packet goes, and the tie must go with it because its starting note no longer
            // exists.
            EXPECT_EQ(ofType(firstPart(*single), PACKET_NOTES).size(), 1u);
            EXPECT_TRUE(ofType(firstPart(*single), PACKET_TIE).empty());
        });
}

// An earlier note on the same step in the measure decides the new spelling; without one the key
// signature does. Later notes of the same spelling follow, until a differently spelled note of
// that step comes between. In the last case F#4, F4, F#4 becomes F4, F4, F#4: the F4 in the middle
// stops the change before it reaches the third chord.
TEST(UIClearEngine, RemovingAnAccidentalFollowsTheMeasureOrTheKey)
{
    struct Case {
        const char* what;
        std::uint16_t tonic;
        std::vector<std::vector<const char16_t*>> chords;  // quarter notes
        // Left empty, the property is not set at all. In the one case with a flag, the first clear
        // takes the flag and leaves the sharp in place.
        std::vector<std::uint8_t> cautionary;  // flags of the target chord
        std::size_t target;  // chord; its first note
        std::vector<const char16_t*> after;  // first pitch of every chord
        bool flags_left;
    };
    const Case cases[] = {
        {"an earlier F natural: F natural, and the F sharp after it too",
         ENUM_TONIC_C,
         {{u"F4"}, {u"F#4"}, {u"F#4"}},
         {},
         1,
         {u"F4", u"F4", u"F4"},
         false},
        {"no earlier F: the key's F", ENUM_TONIC_G, {{u"C4"}, {u"Fb4"}}, {}, 1, {u"C4", u"F#4"}, false},
        {"the key's B flat for a B natural", ENUM_TONIC_F, {{u"B4"}}, {}, 0, {u"Bb4"}, false},
        {"a cautionary sharp only loses its flag", ENUM_TONIC_C, {{u"F#4"}}, {1}, 0, {u"F#4"}, false},
        {"another F on the way stops the re-spelling",
         ENUM_TONIC_C,
         {{u"F#4"}, {u"F4"}, {u"F#4"}},
         {},
         0,
         {u"F4", u"F4", u"F#4"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The score is built by hand because each case needs its own key signature, which goes
        // with the measure and not with the part's music.
        Score_packets_builder builder(nullptr);
        Core_packet key(PACKET_KEY_SIGNATURE);
        key.setEnumCode(PROP_TONIC, c.tonic);
        builder.measure({key});
        std::vector<Core_packet> measure;
        for (std::size_t i = 0; i < c.chords.size(); ++i) {
            measure.push_back(chord(1, 4, c.chords[i]));
            // The flags belong to the target chord alone, so a flag found after the clear can be
            // traced to it.
            if (i == c.target && !c.cautionary.empty())
                measure.back().setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, c.cautionary);
        }
        builder.addPart(u"Part", {measure}, 1, {});
        auto model = std::make_unique<Score_model>();
        // The cast assigns just the document base of the model and leaves the rest as it was
        // constructed, so the undo history starts without the building of the score.
        static_cast<Score_document&>(*model) = builder.finish();
        Score_part& part = firstPart(*model);
        UI_clipboard_set set;
        clearAndUndo(
            *model, set,
            [&] { return set.clearObjectTarget(*model, 0, noteOf(part, *ofType(part, PACKET_NOTES)[c.target], 1250)); },
            [&] {
                std::vector<std::uint16_t> firsts;
                bool flags = false;
                for (const Core_packet* notes : ofType(firstPart(*model), PACKET_NOTES)) {
                    firsts.push_back(pitchesOf(*notes).front());
                    std::vector<std::uint8_t> values;
                    notes->getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, values);
                    // An absent list and a list of zeros both count as having no flags, so the
                    // check does not depend on which form the clear leaves behind.
                    for (const std::uint8_t value : values)
                        flags = flags || value != 0;
                }
                EXPECT_EQ(firsts, codesOf(c.after));
                EXPECT_EQ(flags, c.flags_left);
            });
    }
}

TEST(UIClearEngine, BendSegments)
{
    // A bend describes its segments in parallel lists with one entry per segment, here two entries
    // in each; the other bend has one.
    Core_packet two = bend(0, 1, {u"G4"});
    two.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, {1, 2});
    two.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, {2, 0});
    two.setDoubleVector(PROP_BEND_WTIMES, {0.5, 1.0});
    Core_packet one = bend(0, 1, {u"G4"});
    one.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, {1});
    one.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, {2});
    one.setDoubleVector(PROP_BEND_WTIMES, {1.0});
    // With two segments the target takes the first and the bend stays with {2}. With one segment
    // nothing would be left to describe, so the whole packet goes.
    for (const bool segments_two : {true, false}) {
        auto model = openScore({{chord(1, 1, {u"G4"}), segments_two ? two : one}});
        Score_part& part = firstPart(*model);
        UI_clipboard_set set;
        clearAndUndo(
            *model, set,
            [&] { return set.clearObjectTarget(*model, 0, noteOf(part, packetOf(part, PACKET_BEND), 3000)); },
            [&] {
                const auto bends = ofType(firstPart(*model), PACKET_BEND);
                // This is an assertion because bends[0] is read below and must exist.
                ASSERT_EQ(bends.size(), segments_two ? 1u : 0u);
                if (segments_two) {
                    std::vector<std::uint8_t> left;
                    bends[0]->getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, left);
                    EXPECT_EQ(left, (std::vector<std::uint8_t>{2}));
                }
            });
    }
}

// The filter is asked directly, without a score. The dynamics flag covers hairpins as well as
// dynamics, while text, slurs and clefs fall outside it.
TEST(UIClearEngine, TheFilterByKind)
{
    UI_clipboard_set set;
    set.setFilter(only(&UI_target_types::m_dynamics));
    struct Case {
        std::int32_t type;
        bool cleared;
    };
    const Case cases[] = {{PACKET_DYNAMIC, true},
                          {PACKET_HAIRPIN, true},
                          {PACKET_TEXT, false},
                          {PACKET_SLUR, false},
                          {PACKET_CLEF, false}};
    for (const Case& c : cases)
        EXPECT_EQ(set.matchesFilter(Core_packet(c.type), {1, 1}, 1), c.cleared) << c.type;
    // A set that was given no filter accepts each of the same kinds, so the refusals above come
    // from the filter and not from the packets.
    UI_clipboard_set all;
    for (const Case& c : cases)
        EXPECT_TRUE(all.matchesFilter(Core_packet(c.type), {1, 1}, 1)) << c.type;
}

}  // namespace

namespace {

TEST(UIClearEngine, TheTempoAtTheScoreStartSurvivesAClearOfEverything)
{
    // The two tempos stand at the very start of measure 1 and halfway through it. Both lie inside
    // the cleared range, so what spares the first is its place at the start of the score.
    Core_packet opening = placed(PACKET_TEMPO, 0, 1);
    Core_packet later = placed(PACKET_TEMPO, 1, 2);
    Score_packets_builder builder(nullptr);
    builder.measure({opening, later});
    builder.measure();
    builder.addPart(u"Part", {{chord(1, 1, {u"C4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    UI_clipboard_set set;
    set.clearRangeAllStaves(*model, {1, 0, 1, 0}, {3, 0, 1, 0}, false);
    std::size_t tempos = 0;
    // Packets passed to builder.measure() end up in the metapart, so the tempos are counted there
    // and not in the part.
    for (const Core_packet_node* node = model->metapart().packetList().firstNode();
         node != model->metapart().packetList().endNode(); node = node->m_next)
        tempos += node->m_packet.type() == PACKET_TEMPO ? 1 : 0;
    // One tempo is left of two, while the part's notes are all gone: the clear did run over the
    // whole range.
    EXPECT_EQ(tempos, 1u);
    EXPECT_TRUE(ofType(firstPart(*model), PACKET_NOTES).empty());
}

}  // namespace

namespace {

// The clef before the first measure stays even when the range starts at the
// score's initial position (marker 0), where the walk reaches it; a clef
// change inside the range goes.
TEST(UIClearEngine, TheClefBeforeTheFirstMeasureSurvivesAClearOfEverything)
{
    for (const Score_pos& from : {Score_pos(0, 0, 1, 0), Score_pos(1, 0, 1, 1)}) {
        SCOPED_TRACE(from.m_marker);
        // The opening clef is passed as the last argument of addPart, which puts it before the
        // first measure. It is given a different type from the later clef, so the check can tell
        // which of the two survived.
        Core_packet opening(PACKET_CLEF);
        opening.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
        Core_packet change = placed(PACKET_CLEF, 0, 1);
        change.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE_8VB);
        Score_packets_builder builder(nullptr);
        builder.measure();
        builder.measure();
        builder.addPart(u"Part", {{chord(1, 1, {u"C4"})}, {change, chord(1, 1, {u"D4"})}}, 1, {opening});
        auto model = std::make_unique<Score_model>();
        static_cast<Score_document&>(*model) = builder.finish();
        // This guards the setup: if a clef were missing from the start, finding one clef
        // afterwards would prove nothing.
        ASSERT_EQ(ofType(firstPart(*model), PACKET_CLEF).size(), 2u);
        UI_clipboard_set set;
        clearAndUndo(
            *model, set,
            [&] {
                // The result of this call is not used; the lambda returns true because
                // clearAndUndo expects success, and the checks judge the outcome.
                set.clearRangeAllStaves(*model, from, {3, 0, 1, 0}, false);
                return true;
            },
            [&] {
                EXPECT_TRUE(ofType(firstPart(*model), PACKET_NOTES).empty());
                // The cursor stops at clefs only. The first step must reach the opening clef,
                // which has no measure marker, and the second must fail, which shows that the
                // change in measure 2 is gone.
                Score_part_cursor cursor = firstPart(*model).cursorFiltered(Score_part_filter::ofType(PACKET_CLEF));
                ASSERT_TRUE(cursor.stepForward());
                EXPECT_EQ(cursor.position().m_marker, kNoMarker);
                EXPECT_EQ(readPacketEnumCode(*cursor.packet(), PROP_CLEF_TYPE), ENUM_CLEF_TYPE_TREBLE);
                EXPECT_FALSE(cursor.stepForward());
            });
    }
}

TEST(UIClearEngine, AnInstrumentChangeNoOtherUsesTakesItsDefinitionAlong)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    builder.measure();
    builder.measure();
    // Instrument definitions live in the document's header packets and are tied to the music by
    // their track reference; the parts hold only the packets that use them.
    for (const std::uint32_t ref : {5u, 6u}) {
        Core_packet instrument(PACKET_INSTRUMENT);
        instrument.setUInt32(PROP_TRACK_REFERENCE, ref);
        instrument.setUInt32(PROP_INSTRUMENT_ID, ref == 5 ? 2100 : 2200);
        builder.m_document.headerPackets().pushBack(instrument);
    }
    auto use = [](std::uint32_t ref) {
        Core_packet packet(PACKET_USE_INSTRUMENT);
        packet.setUInt32Vector(PROP_TRACK_REFS, {ref});
        return packet;
    };
    builder.addPart(u"Part", {{use(5), chord(1, 1, {u"C4"})}, {use(6), chord(1, 1, {u"D4"})}, {use(5)}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    // The refs are read from the model at each call, so the same lambda serves after every clear.
    auto instrumentRefs = [&] {
        std::vector<std::uint32_t> refs;
        for (const Core_packet_node* node = model->headerPackets().firstNode();
             node != model->headerPackets().endNode(); node = node->m_next)
            if (node->m_packet.type() == PACKET_INSTRUMENT)
                refs.push_back(numberOr(node->m_packet, PROP_TRACK_REFERENCE, 0));
        return refs;
    };
    struct Case {
        std::uint32_t measure;
        std::vector<std::uint32_t> refs_left;
    };
    // Track 6 is used only in measure 2; track 5 is used again in measure 3.
    const Case cases[] = {{2, {5}}, {1, {5, 6}}};
    // Both cases run on the same model, which works because clearAndUndo puts the document back
    // after the first.
    for (const Case& c : cases) {
        UI_clipboard_set set;
        clearAndUndo(
            *model, set,
            [&] {
                // Clearing measure 2 removes the sole use of track 6, so its definition goes and
                // {5} is left. Clearing measure 1 removes one use of track 5, but measure 3 still
                // needs it, so {5, 6} stays.
                return set.clearStaffRange(
                    *model, rangeOf(firstPart(*model), {c.measure, 0, 1}, {c.measure + 1, 0, 1}, 1), false);
            },
            [&] { EXPECT_EQ(instrumentRefs(), c.refs_left) << c.measure; });
    }
}

}  // namespace

namespace {

TEST(UIClearEngine, UpperVoiceOffOnTheSecondStaffKeepsVoiceFive)
{
    // The part has two staves. Voice 1 is on the first, voices 5, 6 and 7 on the second, where
    // voice 5 takes the place of the upper voice.
    auto model = openScore(
        {{chord(1, 1, {u"C5"}, 1), chord(1, 1, {u"C3"}, 5), chord(1, 1, {u"E3"}, 6), chord(1, 1, {u"G3"}, 7)}}, 0, 2);
    UI_clipboard_set set;
    UI_target_types filter;
    filter.m_upper_voice = false;
    set.setFilter(filter);
    clearAndUndo(
        *model, set,
        [&] {
            // The range names staff 2, so voice 1 would survive whatever the filter says. Voice 5
            // is the one the filter protects; 6 and 7 go.
            return set.clearStaffRange(*model, rangeOf(firstPart(*model), {1, 0, 1}, {2, 0, 1}, 2), false);
        },
        [&] {
            std::vector<std::uint32_t> voices;
            for (const Core_packet* notes : ofType(firstPart(*model), PACKET_NOTES))
                voices.push_back(numberOr(*notes, PROP_VOICE, 1));
            EXPECT_EQ(voices, (std::vector<std::uint32_t>{1, 5}));  // staff 1 untouched
        });
}

}  // namespace

namespace {

// Markers keep their numbers when a measure is removed, so a gap in this list shows which one
// went: 1, 3, 4 means that measure 2 is gone.
std::vector<std::uint32_t> markerNumbers(const Score_part& part)
{
    std::vector<std::uint32_t> out;
    for (const Core_packet* point : ofType(part, PACKET_MARKER_POINT))
        out.push_back(numberOr(*point, PROP_MARKER, 0));
    return out;
}

// Chords are flattened into one list in score order, so a comparison covers both which notes are
// left and their sequence.
std::vector<std::uint16_t> pitchesInPart(const Score_part& part)
{
    std::vector<std::uint16_t> out;
    for (const Core_packet* notes : ofType(part, PACKET_NOTES))
        for (const std::uint16_t code : pitchesOf(*notes))
            out.push_back(code);
    return out;
}

TEST(UIClearEngine, RemovingAMeasureTakesItsMarkerEverywhereAndPutsBackACutSlurEnd)
{
    Core_packet start = regionEnd(PACKET_SLUR, true, 4, 0, 1);
    start.setUInt8(PROP_STAFF, 1);
    Core_packet end = regionEnd(PACKET_SLUR, false, 4, 0, 1);
    end.setUInt8(PROP_STAFF, 1);
    auto model = openScore(
        {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"}), start}, {chord(1, 1, {u"E4"})}, {chord(1, 1, {u"F4"}), end}});
    UI_clipboard_set set;
    clearAndUndo(
        *model, set,
        [&] {
            // The end count kMeasureEndCount places the end inside measure 2, at its close,
            // instead of at the start of measure 3. With true as the last argument, the measure is
            // removed and not just emptied.
            set.clearRangeAllStaves(*model, {2, 0, 1, 0}, {2, kMeasureEndCount, 1, 0}, true);
            return set.undoStepOpen();
        },
        [&] {
            const Score_part& part = firstPart(*model);
            // The metapart and each part hold their own marker points. Both lists have to lose the
            // same one, or the part would no longer line up with the score's measures.
            EXPECT_EQ(markerNumbers(model->metapart()), (std::vector<std::uint32_t>{1, 3, 4}));
            EXPECT_EQ(markerNumbers(part), (std::vector<std::uint32_t>{1, 3, 4}));
            EXPECT_EQ(pitchesInPart(part), codesOf({u"C4", u"E4", u"F4"}));
            // The slur's start comes back at the start of the measure after
            // the removed one; its end stays.
            const auto slurs = ofType(part, PACKET_SLUR);
            ASSERT_EQ(slurs.size(), 2u);
            // The fallback 9 differs from the expected 0, so a missing count cannot pass for the
            // start of the measure.
            EXPECT_EQ(numberOr(*slurs[0], PROP_SPECIFIC_COUNT, 9), 0u);
            // The indexes count from 0, so after the removal marker point 1 is measure 3 and
            // marker point 2 is measure 4. The slur's start must lie between them.
            EXPECT_LT(indexOf(part, PACKET_MARKER_POINT, 1), indexOf(part, PACKET_SLUR, 0));
            EXPECT_GT(indexOf(part, PACKET_MARKER_POINT, 2), indexOf(part, PACKET_SLUR, 0));
        });
}

TEST(UIClearEngine, OnTheSecondStaffTheMeasureGoesOnlyWhenTheFirstHoldsNoMusic)
{
    struct Case {
        const char* what;
        // This stands between two measures with notes on the first staff; voice 5 puts its rest on
        // the second staff.
        std::vector<Core_packet> measure2;
        std::vector<std::uint32_t> markers;
    };
    const Case cases[] = {
        {"the first staff still plays", {chord(1, 1, {u"C4"}), rest(1, 1, 5)}, {1, 2, 3}},
        {"the first staff is empty", {rest(1, 1, 5)}, {1, 3}},
    };
    for (const Case& c : cases) {
        auto model = openScore({{chord(1, 1, {u"C4"})}, c.measure2, {chord(1, 1, {u"E4"})}}, 0, 2);
        Score_selection second = rangeOf(firstPart(*model), {2, 0, 1, 0}, {2, kMeasureEndCount, 1, 0}, 2);
        UI_clipboard_set set;
        // The request is the same in both cases: remove measure 2, asked for on staff 2. A measure
        // is shared by all staves, so C4 on staff 1 keeps it, and only without that note does
        // marker 2 disappear.
        set.clearStaffRange(*model, second, true);
        EXPECT_EQ(markerNumbers(firstPart(*model)), c.markers) << c.what;
    }
}

TEST(UIClearEngine, RemovedMeasuresTakeTheirTimeOutOfTheTimeline)
{
    Score_packets_builder builder(nullptr);
    // The meter fixes the length of a measure, which the timeline needs: at 4/4 each measure takes
    // 1.0 in the times below.
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    builder.measure();
    builder.measure();
    builder.addPart(u"Part", {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"})}, {chord(1, 1, {u"E4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    Score_part& part = firstPart(*model);
    // One timeline note falls in the middle of each measure.
    for (const double start : {0.5, 1.5, 2.5}) {
        Core_packet item(PACKET_SEQUENCE_NOTE);
        item.setUInt16Vector(PROP_PITCHES, {pitchCode(u"C4")});
        item.setDouble(PROP_START_RTIME, start);
        item.setDouble(PROP_STOP_RTIME, start + 0.25);
        part.timelineList().pushBack(item);
    }
    // The timeline was filled directly, so the items are rebuilt here. This has to come before
    // clearAndUndo takes its copy, or the comparison after the undo would start from another
    // state.
    rebuildSeqItems(*model, part);
    UI_clipboard_set set;
    clearAndUndo(
        *model, set,
        [&] {
            set.clearRangeAllStaves(*model, {2, 0, 1, 0}, {2, kMeasureEndCount, 1, 0}, true);
            return set.undoStepOpen();
        },
        [&] {
            EXPECT_EQ(markerNumbers(model->metapart()), (std::vector<std::uint32_t>{1, 3}));
            // Only what starts after the removed measure moves, by its length.
            std::vector<double> timeline;
            const Core_packet_list& list = firstPart(*model).timelineList();
            for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
                double start = 0.0;
                node->m_packet.getDouble(PROP_START_RTIME, start);
                timeline.push_back(start);
            }
            // The note at 2.5 moves back by the removed length, 2.5 - 1.0 = 1.5. The one that was
            // already at 1.5 keeps its time, which is why the value appears twice.
            EXPECT_EQ(timeline, (std::vector<double>{0.5, 1.5, 1.5}));
        });
}

TEST(UIClearEngine, ClearingWithoutRemovingKeepsTheMeasuresAndTheCutSlur)
{
    Core_packet start = regionEnd(PACKET_SLUR, true, 4, 0, 1);
    start.setUInt8(PROP_STAFF, 1);
    Core_packet end = regionEnd(PACKET_SLUR, false, 4, 0, 1);
    end.setUInt8(PROP_STAFF, 1);
    auto model = openScore({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"D4"}), start}, {chord(1, 1, {u"E4"}), end}});
    UI_clipboard_set set;
    // The range is measure 2 again, but false as the last argument keeps the measure, so D4 goes
    // and markers 1, 2 and 3 stay. The slur's end in measure 3 is outside the range, so neither
    // end is taken.
    set.clearRangeAllStaves(*model, {2, 0, 1, 0}, {2, kMeasureEndCount, 1, 0}, false);
    EXPECT_EQ(markerNumbers(firstPart(*model)), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(pitchesInPart(firstPart(*model)), codesOf({u"C4", u"E4"}));
    EXPECT_EQ(ofType(firstPart(*model), PACKET_SLUR).size(), 2u);
}

TEST(UIClearEngine, ItemsAfterClearedNotesMoveBackWithTheMusic)
{
    // The dynamic stands at 1/2, where the half note E4 begins after the two quarters.
    Core_packet dynamic = placed(PACKET_DYNAMIC, 1, 2);
    dynamic.setUInt8(PROP_STAFF, 1);
    auto model = openScore({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), dynamic, chord(1, 2, {u"E4"})}});
    UI_clipboard_set set;
    clearAndUndo(
        *model, set,
        [&] {
            // The cleared range is the first quarter. The music behind it closes the gap, so E4
            // now starts at 1/4, and the dynamic must follow it: 1/2 - 1/4 = 1/4.
            return set.clearStaffRange(*model, rangeOf(firstPart(*model), {1, 0, 1}, {1, 1, 4}), false);
        },
        [&] {
            EXPECT_EQ(pitchesInPart(firstPart(*model)), codesOf({u"D4", u"E4"}));
            const Core_packet& moved = packetOf(firstPart(*model), PACKET_DYNAMIC);
            // The fallbacks give 0/1, so a dynamic that lost its position would not match 1/4.
            EXPECT_TRUE(entry_reads::sameDur(
                Score_dur(numberOr(moved, PROP_SPECIFIC_COUNT, 0), numberOr(moved, PROP_SPECIFIC_DIVIS, 1)), {1, 4}));
        });
}

}  // namespace
