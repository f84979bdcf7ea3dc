// Processing a chord: head choice, stems and head shifts, dots, the
// articulation, slash notation, the spacing record and the bad cases.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score_tools/score_glyph_ids.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using notes_test::Chord_bench;
using notes_test::findItem;
using notes_test::Note;

// Each case puts one note on the middle line with the same duration in table and packet, then
// checks what the chord made of it: head glyph, dots, flags and stem.
TEST(NotesProcess, HeadDotsAndFlagsFromTheDuration)
{
    struct Case {
        const char* what;
        // The beam mode changes the head as well: a quarter in a two-note tremolo is shown with a
        // half's head, while an ordinary beam leaves it alone.
        std::uint32_t count, divis, beam_mode;
        std::int32_t glyph;
        std::uint8_t dots, flags;
        bool stem;
    };
    // Dots come from the count once the fraction is reduced: 3 is one dot, 7 two and 31 four, as
    // 31/32 = 1/2 + 1/4 + 1/8 + 1/16 + 1/32. 6/32 reduces to 3/16, a dotted eighth. Flags start at
    // 1/8 with one and grow by one per halving: 512 is 2 to the 9th, so 1/512 has 9 - 2 = 7. Eight
    // is the most; 1/2048 would need nine and gets the fall-back glyph with no flags.
    const Case cases[] = {
        {"dotted half", 3, 4, kBeamNone, kGlyphHalfNotehead, 1, 0, true},
        {"double-dotted quarter", 7, 16, kBeamNone, kGlyphQuarterNotehead, 2, 0, true},
        {"whole", 1, 1, kBeamNone, kGlyphWholeNotehead, 0, 0, false},
        {"breve", 2, 1, kBeamNone, kGlyphDblWholeNotehead, 0, 0, false},
        {"a long has the breve's head and a stem", 4, 1, kBeamNone, kGlyphDblWholeNotehead, 0, 0, true},
        {"a dotted long too", 6, 1, kBeamNone, kGlyphDblWholeNotehead, 1, 0, true},
        {"and a maxima", 8, 1, kBeamNone, kGlyphDblWholeNotehead, 0, 0, true},
        {"dotted eighth, reduced first", 6, 32, kBeamNone, kGlyphQuarterNotehead, 1, 1, true},
        {"1/512 has seven flags", 1, 512, kBeamNone, kGlyphQuarterNotehead, 0, 7, true},
        {"1/1024 has eight", 1, 1024, kBeamNone, kGlyphQuarterNotehead, 0, 8, true},
        {"nine flags fall back", 1, 2048, kBeamNone, kGlyphFallback, 0, 0, true},
        {"quadruple-dotted half", 31, 32, kBeamNone, kGlyphHalfNotehead, 4, 0, true},
        {"two-note tremolo quarters show halves", 1, 4, kBeamTremoloBegin, kGlyphHalfNotehead, 0, 0, true},
        {"two-note tremolo end too", 1, 4, kBeamTremoloEnd, kGlyphHalfNotehead, 0, 0, true},
        {"an ordinary beamed quarter stays one", 1, 4, kBeamBegin, kGlyphQuarterNotehead, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        // addItem returns the stored item, so the beam mode is set in the table itself before the
        // chord is processed.
        bench.addItem(0, 0, 1, c.count, c.divis, {{0}}).m_beam_mode = c.beam_mode;
        const auto notes = bench.process(bench.notesPacket(0, 0, 1, c.count, c.divis, {{0}}), 0);
        const TNoteobj_item* head = findItem(*notes, 1000);
        // findItem gives null when no item has that id, so the pointer is checked before it is
        // used.
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->glyph_id, c.glyph);
        EXPECT_EQ(notes->m_info.dots, c.dots);
        EXPECT_EQ(notes->flagCount(), c.flags);
        // Whole and breve are the cases without a stem. A long shares the breve's head glyph, so
        // the stem is what tells the two apart.
        EXPECT_EQ(notes->hasStem(), c.stem);
    }
}

TEST(NotesProcess, TupletNotesShowTheirNotatedValue)
{
    // The item sounds its duration; the head, dots and flags are the
    // notated value (the duration times the tuplet ratio).
    struct Case {
        const char* what;
        // For the triplet inside a triplet the ratio applies twice: 1/18 * 3/2 * 3/2 = 1/8. For
        // four in the time of three, 3/32 * 4/3 = 1/8.
        std::uint32_t sounding_count, sounding_divis, notated_count, notated_divis;
        std::uint8_t dots, flags;
    };
    const Case cases[] = {
        {"a quarter of four in the time of two", 1, 8, 1, 4, 0, 0},
        {"an eighth of four in the time of three", 3, 32, 1, 8, 0, 1},
        {"a dotted quarter of a triplet", 1, 4, 3, 8, 1, 0},
        {"an eighth of a triplet in a triplet", 1, 18, 1, 8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        Score_rhythm_item& item = bench.addItem(0, 0, 1, c.sounding_count, c.sounding_divis, {{0}});
        // The notated value is set on the item alone; the packet below still carries the sounding
        // one. An answer taken from the sounding duration would fail, since 1/8 has a flag where
        // the first case expects none.
        item.m_ndur_count = c.notated_count;
        item.m_ndur_divis = c.notated_divis;
        const auto notes = bench.process(bench.notesPacket(0, 0, 1, c.sounding_count, c.sounding_divis, {{0}}), 0);
        const TNoteobj_item* head = findItem(*notes, 1000);
        ASSERT_NE(head, nullptr);
        // One glyph serves all cases, because eighths and dotted quarters use the quarter's filled
        // head.
        EXPECT_EQ(head->glyph_id, kGlyphQuarterNotehead);
        EXPECT_EQ(notes->m_info.dots, c.dots);
        EXPECT_EQ(notes->flagCount(), c.flags);
    }
}

// The head farthest from the middle line sets the direction, and the direction then decides which
// head of a second moves to the other side of the stem.
TEST(NotesProcess, StemDirectionAndHeadShifts)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> degrees;
        // The staff's preference is tested where the distances do not decide: outer heads equally
        // far apart, or a single note on the middle line.
        std::int32_t center_line_stem;
        bool up;
        std::set<std::uint16_t> shifted;
    };
    // In {-1, 5} the upper head is 5 away and the lower 1, so the stem goes down. Without a
    // preference a tie such as {-2, 2} goes up, but a lone note at 0 goes down. In a second the
    // upper head moves on an up stem and the lower one on a down stem.
    const Case cases[] = {
        {"second below the middle: up, upper head shifted", {-3, -2}, kCenterLineStemNone, true, {1001}},
        {"second above the middle: down, lower head shifted", {3, 4}, kCenterLineStemNone, false, {1000}},
        {"cluster of three: the middle head goes across", {-4, -3, -2}, kCenterLineStemNone, true, {1001}},
        {"outer heads equally far: up", {-2, 2}, kCenterLineStemNone, true, {}},
        {"outer heads equally far, staff prefers down", {-2, 2}, kCenterLineStemDown, false, {}},
        {"single note on the middle line: down", {0}, kCenterLineStemNone, false, {}},
        {"single note on the middle line, staff prefers up", {0}, kCenterLineStemUp, true, {}},
        {"the far head decides", {-1, 5}, kCenterLineStemNone, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        bench.staff().m_center_line_stem = c.center_line_stem;
        // The item starts without notes and gets them below, because the number of notes varies
        // from case to case.
        auto& item = bench.addItem(0, 0, 1, 1, 4, {});
        for (std::size_t i = 0; i < c.degrees.size(); ++i) {
            Score_rhythm_note note;
            // Adding 6 turns a staff degree into the pitch step: the middle line, degree 0, is
            // step 6, and degree -6 is C4, step 0.
            note.m_display_pitch = Score_pitch(static_cast<std::int8_t>(c.degrees[i] + 6), 0);
            // The id becomes the head's objsub, which is how the expected set names the shifted
            // heads.
            note.m_note_id = static_cast<std::int16_t>(1000 + i);
            item.m_notes.push_back(note);
        }
        // The packet has no notes at all. With a rhythm table present the chord takes them from
        // the item there.
        Core_packet packet = bench.notesPacket(0, 0, 1, 1, 4, {});
        const auto notes = bench.process(packet, 0);
        EXPECT_EQ(notes->isStemUp(), c.up);
        std::set<std::uint16_t> shifted;
        // Heads are filtered by type because m_items holds other parts too, such as accidentals
        // and articulations.
        for (const TNoteobj_item& head : notes->m_items)
            if (head.item_type == kNoteItemHead && head.is_headshift)
                shifted.insert(head.objsub);
        EXPECT_EQ(shifted, c.shifted);
    }
}

// A dot belongs in a space, an odd degree, and two heads must not put theirs in the same one.
TEST(NotesProcess, DotsNeverShareADegree)
{
    struct Case {
        const char* what;
        std::uint32_t count, divis;
        std::vector<std::int32_t> degrees;
        std::vector<std::int32_t> dot_degrees;  // in item order (ascending)
    };
    // In {0, 1, 2} the space note keeps 1, so the line notes move apart to -1 and 3. In {-2, -1}
    // the upper head holds -1 and the lower goes down to -3. 3/16 is a dotted eighth: with its
    // flag on an up stem, the dot goes below the line instead of above.
    const Case cases[] = {
        {"a line note dots the space above", 3, 8, {0}, {1}},
        {"a space note keeps its space", 3, 8, {1}, {1}},
        {"a flagged up-stem line note dots the space below", 3, 16, {-2}, {-3}},
        {"two heads a second apart", 3, 8, {-2, -1}, {-3, -1}},
        {"three heads on a line, a space and a line", 3, 8, {0, 1, 2}, {-1, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        auto& item = bench.addItem(0, 0, 1, c.count, c.divis, {});
        for (std::size_t i = 0; i < c.degrees.size(); ++i) {
            // No note id is set here, because the dots are compared by position and not by id.
            Score_rhythm_note note;
            note.m_display_pitch = Score_pitch(static_cast<std::int8_t>(c.degrees[i] + 6), 0);
            item.m_notes.push_back(note);
        }
        const auto notes = bench.process(bench.notesPacket(0, 0, 1, c.count, c.divis, {}), 0);
        std::vector<std::int32_t> dots;
        for (const TNoteobj_item& head : notes->m_items)
            if (head.item_type == kNoteItemHead)
                dots.push_back(head.dotdeg);
        // Vectors rather than sets, so a dot given to the wrong head fails even if the same
        // degrees are used.
        EXPECT_EQ(dots, c.dot_degrees);
    }
}

// The mark goes on the side away from the stem, two degrees from the head, and the place then
// decides whether it may stay on a staff line.
TEST(NotesProcess, ArticulationPlaces)
{
    struct Case {
        const char* what;
        std::int32_t degree;
        std::uint16_t kind, place;  // place 0: the packet carries none
        std::int32_t glyph, artic_degree;
    };
    // From -2 the first position below is -4, the bottom line: in staff keeps it, in spaces moves
    // on to -5. From 2 the first position above is 4, the top line: in spaces gives 5, and the
    // accent, which defaults to outside the staff, gives 6. Staccato uses glyph 118 below and 117
    // above.
    const Case cases[] = {
        // Second line from the bottom, stem up: the staccato goes below.
        {"staccato in spaces leaves the bottom line", -2, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_PLACE_IN_SPACES,
         118, -5},
        {"staccato in staff sits on the bottom line", -2, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_PLACE_IN_STAFF,
         118, -4},
        {"staccato defaults to in spaces", -2, ENUM_ARTICULATION_STACCATO, 0, 118, -5},
        {"staccatissimo defaults to in staff", -2, ENUM_ARTICULATION_STACCATISSIMO, 0, 120, -4},
        // Middle line + 2, stem down: above.
        {"in spaces above moves off a line", 2, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_PLACE_IN_SPACES, 117, 5},
        {"accent outside the staff clears the top line", 2, ENUM_ARTICULATION_ACCENT, 0, 123, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        bench.addItem(0, 0, 1, 1, 4, {{c.degree}});
        Core_packet packet = bench.notesPacket(0, 0, 1, 1, 4, {{c.degree}});
        // The status is checked so that a property the packet refused is not mistaken for a wrong
        // placement.
        ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, c.kind), kPacketOk);
        // Leaving the property out is what brings the default for each kind into play.
        if (c.place != 0) {
            ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION_PLACE, c.place), kPacketOk);
        }
        const auto notes = bench.process(packet, 0);
        const TNoteobj_item* artic = findItem(*notes, 900);
        ASSERT_NE(artic, nullptr);
        EXPECT_EQ(artic->glyph_id, c.glyph);
        EXPECT_EQ(artic->staffdeg, c.artic_degree);
    }
}

// For a beamed chord the articulation is placed in two steps: process() places it from the head,
// and placeArticulationsForBeam() moves it once the stem end is known.
TEST(NotesProcess, TheBeamMovesTheArticulationClearOfTheStemEnd)
{
    Chord_bench bench;
    auto& item = bench.addItem(0, 0, 1, 1, 8, {{-2}});
    item.m_beam_mode = kBeamBegin;
    item.m_beam_stem_up = true;
    Core_packet packet = bench.notesPacket(0, 0, 1, 1, 8, {{-2}});
    ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_STACCATO), kPacketOk);
    // The side is forced above, where the stem goes, because on the head's side the stem end would
    // not be in the way.
    ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_ABOVE), kPacketOk);
    const auto notes = bench.process(packet, 0);
    ASSERT_NE(findItem(*notes, 900), nullptr);
    // Two degrees above the head at -2 is the middle line, 0, and a staccato defaults to in
    // spaces, so it moves on to 1.
    EXPECT_EQ(findItem(*notes, 900)->staffdeg, 1) << "beamed: placed from the head alone";
    // Must follow process(), since it moves an item that process() created. The result 8 is two
    // degrees past the stem end; that is outside the staff, where there is no staff line to avoid.
    notes->placeArticulationsForBeam(bench.ctx, bench.staff(), 3.0f);
    EXPECT_EQ(findItem(*notes, 900)->staffdeg, 8) << "above the stem end at degree 6";
}

// A hidden articulation produces no item at all unless the layout reveals hidden things, and then
// the chord also carries a flag saying so.
TEST(NotesProcess, HiddenArticulationOnlyWhenRevealed)
{
    for (const bool reveal : {false, true}) {
        SCOPED_TRACE(reveal ? "revealed" : "hidden");
        Chord_bench bench;
        // Set before processing, because that is when the item is created or left out.
        bench.layout.m_reveal_hidden = reveal;
        bench.addItem(0, 0, 1, 1, 4, {{0}});
        Core_packet packet = bench.notesPacket(0, 0, 1, 1, 4, {{0}});
        ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_ACCENT), kPacketOk);
        ASSERT_EQ(packet.setBool(PROP_HIDE_ARTICULATION, true), kPacketOk);
        const auto notes = bench.process(packet, 0);
        EXPECT_EQ(findItem(*notes, 900) != nullptr, reveal);
        EXPECT_EQ(notes->m_info.has(Notes_flag::RevealedArtic), reveal);
    }
}

TEST(NotesProcess, AccidentalsStandLeftOfTheirHeads)
{
    Chord_bench bench;
    // The fields of a note are its degree, its alteration, the accidental's glyph and the
    // accidental's side shift. The sharp's 5 comes back unchanged below.
    const auto notes = bench.chord(0, 1, 4, {{-1, 1, kGlyphSharp, 5}, {1, -1, kGlyphFlat, 0}});
    // An accidental's id is its head's id plus 250, so 1250 goes with head 1000 and 1251 with
    // 1001.
    const TNoteobj_item* sharp = findItem(*notes, 1250);
    const TNoteobj_item* flat = findItem(*notes, 1251);
    ASSERT_NE(sharp, nullptr);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(sharp->glyph_id, kGlyphSharp);
    EXPECT_EQ(sharp->staffdeg, -1);
    // The table has accidental columns here: each shift grows by nothing
    // more (no pushed flag, no shifted head), and the arpeggio clears them.
    EXPECT_EQ(sharp->sideshift, 5);
    EXPECT_EQ(flat->sideshift, 0);
    // The total is 13, and both side shifts, 5 and 0, are part of it.
    EXPECT_EQ(notes->m_info.arpeggio_shift, 5 + 0 + 4 + 4);
}

TEST(NotesProcess, SlashNotationHasOneHead)
{
    Chord_bench bench;
    // The staff type is changed before chord(), so that it is already in force when the chord is
    // processed.
    bench.staff().m_staff_type = kStaffTypeRhythm;
    const auto notes = bench.chord(0, 1, 2, {{-2}, {0}, {2}});
    // Three notes give one item, and the size is asserted before the items are indexed.
    ASSERT_EQ(notes->m_items.size(), 1u);
    // The slash stands for the whole chord, so its id is 1 and not a note id from 1000 up.
    EXPECT_EQ(notes->m_items[0].objsub, 1);
    EXPECT_EQ(notes->m_items[0].glyph_id, 180);
    EXPECT_EQ(notes->m_items[0].staffdeg, 0);
}

// Compares each chord's vector capacity with its size, which must be equal after processing.
TEST(NotesProcess, AChordKeepsRoomForItsOwnItemsOnly)
{
    // The layout holds every chord's items while it stands.
    using Make = std::unique_ptr<Score_obj_notes> (*)(Chord_bench&);
    // The lambdas capture nothing and so convert to the plain function pointer.
    struct Case {
        const char* what;
        Make make;
    };
    const Case cases[] = {
        {"one head", [](Chord_bench& bench) { return bench.chord(0, 1, 4, {{0}}); }},
        {"heads and accidentals",
         [](Chord_bench& bench) {
             return bench.chord(0, 1, 4, {{-1, 1, kGlyphSharp, 5}, {1, -1, kGlyphFlat, 0}});
         }},
        {"three notes as one slash",
         [](Chord_bench& bench) {
             bench.staff().m_staff_type = kStaffTypeRhythm;
             return bench.chord(0, 1, 2, {{-2}, {0}, {2}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = c.make(bench);
        // An empty vector could have capacity and size both 0 and pass without proving anything.
        ASSERT_FALSE(notes->m_items.empty());
        // Fails if the vector grew past the room set aside for it, or if room was kept for notes
        // that gave no item. The slash case covers the second: three notes but one head.
        EXPECT_EQ(notes->m_items.capacity(), notes->m_items.size());
    }
}

TEST(NotesProcess, GraceSpacingAndSlash)
{
    Chord_bench bench;
    bench.layout.m_show_grace_slash = true;
    // The final argument is the grace number, and the suborder checked below is built from it: 1 -
    // 800 = -799.
    const auto notes = bench.chord(0, 1, 8, {{0}}, 1);
    EXPECT_TRUE(notes->isGrace());
    EXPECT_TRUE(notes->hasGraceSlash());
    // An ordinary single note on the middle line stems down, so up here comes from the grace rule
    // and not from the pitch.
    EXPECT_TRUE(notes->isStemUp()) << "grace chords stem up";
    EXPECT_EQ(bench.position.m_suborder, 1 - 800);
    EXPECT_FLOAT_EQ(bench.position.left_frame_min, 5.0f);
}

// Bad input gives an object without items, not a null pointer, and its other methods can still be
// called.
TEST(NotesProcess, BadChordsStayEmpty)
{
    struct Case {
        const char* what;
        // The two switches choose where the chord gets its duration: from the item in the table,
        // or from the packet when there is no table. A zero divisor is tried both ways.
        bool with_item;
        bool with_table;
        std::uint32_t count, divis;
    };
    const Case cases[] = {
        {"no rhythm item", false, true, 1, 4},
        {"duration 0", true, true, 0, 4},
        {"divisor 0 from the table", true, true, 1, 0},
        {"divisor 0 from the packet", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        if (c.with_item)
            bench.addItem(0, 0, 1, c.count, c.divis, {{0}});
        // Clearing the pointer on the record takes the table away from the chord while the bench
        // itself stays as it was.
        if (!c.with_table)
            bench.record.m_rhythm_table = nullptr;
        const auto notes = bench.process(bench.notesPacket(0, 0, 1, c.count, c.divis, {{0}}), 0);
        EXPECT_TRUE(notes->m_items.empty());
        // Four different starting values make a change visible: for an empty chord getBounds must
        // leave what the caller passed in, not reset it to zero.
        TBounds bounds{1.0f, 2.0f, 3.0f, 4.0f};
        notes->getBounds(bench.ctx, bounds, false);
        EXPECT_EQ(bounds.left, 1.0f);
        EXPECT_EQ(bounds.below, 4.0f);
    }
}

// The fall-back path: with no table, heads and duration come from the packet's own notes, and no
// sequence items are made.
TEST(NotesProcess, WithoutATableThePacketIsDrawn)
{
    Chord_bench bench;
    bench.record.m_rhythm_table = nullptr;
    // No addItem here; the degrees and the duration 1/2 can have come from nowhere but the packet.
    const auto notes = bench.process(bench.notesPacket(0, 0, 1, 1, 2, {{-4}, {0}}), 0);
    ASSERT_NE(findItem(*notes, 1000), nullptr);
    EXPECT_EQ(findItem(*notes, 1000)->staffdeg, -4);
    EXPECT_EQ(findItem(*notes, 1001)->glyph_id, kGlyphHalfNotehead);
    EXPECT_TRUE(notes->m_seq_items.empty());
}

TEST(NotesProcess, ACapoShowsStoredPitchesLower)
{
    // Without a rhythm table the chord transposes its own pitches: stored D4
    // under a capo at fret 2 shows as C4, two semitones lower.
    for (const std::uint8_t capo : {0, 2}) {
        // The cast makes the trace print a number; an 8-bit value would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(capo));
        Score_document document;
        // A reference into the document, which therefore has to live as long as the part is used.
        Score_part& part = *document.addPart(1);
        Score_tab_tuning tuning;
        tuning.setStandardGuitarTuning();
        // Sets the same string pitches again, this time with the capo, so the two passes differ in
        // the fret alone.
        tuning.setTuning(tuning.stringPitches(), capo);
        // The tuning is entered at count 0 of the marker, the same count at which the chord
        // stands.
        part.maps().guitartuning_maps.setValue(Score_pos(notes_test::kMarker, 0, 1), tuning);
        Chord_bench bench;
        bench.ctx.m_part = &part;
        bench.record.m_rhythm_table = nullptr;
        const auto notes = bench.process(bench.notesPacket(0, 0, 1, 1, 4, {{-5}}), 0);
        ASSERT_NE(findItem(*notes, 1000), nullptr);
        // Two semitones are one staff degree here, from D4 at -5 to C4 at -6. With capo 0 the
        // pitch stays where it is.
        EXPECT_EQ(findItem(*notes, 1000)->staffdeg, capo == 0 ? -5 : -6);
    }
}

// One chord is processed twice, once for each staff of a pair, and each pass must produce just the
// heads that staff draws.
TEST(NotesProcess, ACrossStaffNoteIsDrawnFromTheStaffItMovedTo)
{
    Chord_bench bench;
    // A copy of the first staff with its own number. Appended to the system it gets index 1, which
    // the pair's index array below refers to.
    Score_sys_staff lower = bench.staff();
    lower.m_staff_num = 2;
    bench.system.appendStaff(lower);
    bench.ctx.m_pair = true;
    bench.ctx.m_pair_staff_idx[0] = 0;
    bench.ctx.m_pair_staff_idx[1] = 1;
    bench.ctx.m_pair_center[0] = 0.0f;
    bench.ctx.m_pair_center[1] = -60.0f;
    // A chord of staff 1 whose second note moved down to staff 2.
    auto& item = bench.addItem(0, 0, 1, 1, 4, {{2}, {-2}});
    // The move is marked on the note and, two lines down, on the item as a whole; both are set
    // before either pass runs.
    item.m_notes[1].m_cross_staff = true;
    item.m_notes[1].m_moved_to_staff2 = true;
    item.m_has_cross_staff = true;
    const Core_packet packet = bench.notesPacket(0, 0, 1, 1, 4, {{2}, {-2}});
    struct Case {
        const char* what;
        // The index counts from 0 and the staff number from 1, so the two differ by one for the
        // same staff.
        std::uint32_t staff_idx;
        std::int16_t staff_num;
        std::vector<std::uint16_t> heads;
        bool up;
    };
    // On its own, a head at degree 2 would stem down. Up on the upper staff therefore comes from
    // the pair rule and not from that head's position.
    const Case cases[] = {
        // Both halves stem up, so that one stem joins them.
        {"the upper staff draws its own note", 0, 1, {1000}, true},
        {"the lower staff draws the moved note", 1, 2, {1001}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike most tests here the bench is shared by the cases: item and packet stay the same,
        // and the context alone says which staff is being drawn.
        bench.ctx.m_staff_idx = c.staff_idx;
        bench.ctx.m_staff_num = c.staff_num;
        const auto notes = bench.process(packet, 0);
        std::vector<std::uint16_t> heads;
        for (const TNoteobj_item& head : notes->m_items)
            if (head.item_type == kNoteItemHead) {
                // The moved note keeps the id from its place in the full chord, 1001, though it is
                // the only head on its staff.
                heads.push_back(head.objsub);
                EXPECT_EQ(head.staffidx, static_cast<std::int32_t>(c.staff_idx));
            }
        EXPECT_EQ(heads, c.heads);
        EXPECT_EQ(notes->isStemUp(), c.up);
    }
}

TEST(NotesProcess, CloneKeepsEverything)
{
    Chord_bench bench;
    const auto notes = bench.chord(4, 3, 8, {{-1, 1, kGlyphSharp, 5}, {3}});
    // The unique_ptr owns the copy, which has to be a separate object from the original.
    const std::unique_ptr<Score_object> copy(notes->clone());
    // The cast gives null if the clone is not a Score_obj_notes, so it checks the type before the
    // fields are compared.
    const auto* chord = dynamic_cast<const Score_obj_notes*>(copy.get());
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->m_info, notes->m_info);
    EXPECT_EQ(chord->m_items, notes->m_items);
    // For the sequence items the number is compared, not their contents.
    EXPECT_EQ(chord->m_seq_items.size(), notes->m_seq_items.size());
    EXPECT_EQ(chord->m_rh_count, 4);
    EXPECT_STREQ(chord->typeName(), "notes");
}

TEST(NotesProcess, SequenceBarsSpanTheSoundingDuration)
{
    Chord_bench bench;
    const auto notes = bench.chord(4, 3, 8, {{0}, {2}});
    // The bars are made during processing, one for each note, and the second is indexed next, so
    // the size is asserted first.
    ASSERT_EQ(notes->m_seq_items.size(), 2u);
    const TNoteseq_item& bar = notes->m_seq_items[1];
    // A bar has the same id and degree as the head it belongs to.
    EXPECT_EQ(bar.objsub, 1001);
    EXPECT_EQ(bar.staffdeg, 2);
    EXPECT_EQ(bar.start_pos.m_count, 4u);
    // 4/16 + 3/8 = 10/16.
    EXPECT_EQ(bar.stop_pos.m_count * 16, 10u * bar.stop_pos.m_divis);
}

}  // namespace
