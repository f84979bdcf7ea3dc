// Kinds 12, 19, 20, 38, 39, 53, 55, 61 and 62: noteheads, ghost and
// cross-staff notes, a note at an interval, enharmonic respelling,
// humanising, and the removal of recorded intensities and timing.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score_tools/score_scale.h"
#include "tests/ui/edit/ui_edit_kind_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace chord_notes_kinds_test {

using namespace edit_test;

constexpr UI_edit_kind kNoteSymbolKind = UI_edit_kind::note_symbol;
constexpr UI_edit_kind kRemoveTimingKind = UI_edit_kind::remove_sequence_timing;
constexpr UI_edit_kind kRemoveIntensitiesKind = UI_edit_kind::remove_intensities;
constexpr UI_edit_kind kCrossStaffOnKind = UI_edit_kind::cross_staff_on;
constexpr UI_edit_kind kCrossStaffOffKind = UI_edit_kind::cross_staff_off;
constexpr UI_edit_kind kIntervalKind = UI_edit_kind::add_interval;
constexpr UI_edit_kind kGhostKind = UI_edit_kind::toggle_ghost_notes;
constexpr UI_edit_kind kHumanizeKind = UI_edit_kind::humanize;
constexpr UI_edit_kind kRespellKind = UI_edit_kind::respell_enharmonic;
// A row picks a single note by adding its index, so kNote0 + 1 is E4 in the triad. Rows that leave
// objsub out act on the whole chord.
constexpr std::uint16_t kNote0 = 1000;

Core_packet triad()
{
    return chord(1, 4, {u"C4", u"E4", u"G4"});
}

// The values are captured by copy because the returned function is called after the caller's
// argument list is gone. Entry i belongs to note i of the chord.
std::function<void(Core_packet&)> bytes(std::int32_t property, std::vector<std::uint8_t> values)
{
    return [property, values](Core_packet& p) { p.setUInt8Vector(property, values); };
}

// An absent property and a list of zeros are different packets, so rows that expect a list to be
// dropped use this and not bytes with zeros.
std::function<void(Core_packet&)> without(std::int32_t property)
{
    return [property](Core_packet& p) { p.removeProperty(property); };
}

// Copying the pointers is enough, since the names passed in are string literals and live as long
// as the program.
std::function<void(Core_packet&)> pitches(std::vector<const char16_t*> names)
{
    return [names](Core_packet& p) { p.setUInt16Vector(PROP_PITCHES, codesOf(names)); };
}

std::function<void(UI_edit_command&)> symbol(std::uint8_t value)
{
    return [value](UI_edit_command& c) { c.m_note_symbol = value; };
}

// The interval counts scale steps from the base note: 2 is a third up, -7 an octave down, and 0 is
// no interval.
std::function<void(UI_edit_command&)> steps(std::int32_t interval)
{
    return [interval](UI_edit_command& c) { c.m_interval = interval; };
}

Core_packet keyOf(std::uint16_t tonic)
{
    return withEnum(Core_packet(PACKET_KEY_SIGNATURE), PROP_TONIC, tonic);
}

// The name carries no octave. The code keeps the spelling, so C sharp and D flat give different
// codes, which the respelling tests need.
std::int32_t noteCode(const char16_t* name)
{
    Score_pitch pitch;
    pitch.parsePitchClass(name);
    return pitch.spelledIndex();
}

// A null bass leaves PROP_CHORD_OVER out instead of writing some neutral value, so a row can check
// that respelling the root adds no bass.
Core_packet chordSymbol(const char16_t* root, const char16_t* bass)
{
    Core_packet packet = placed(PACKET_CHORD_SYMBOL, 0, 1);
    packet.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(noteCode(root)));
    if (bass != nullptr)
        packet.setEnumCode(PROP_CHORD_OVER, static_cast<std::uint16_t>(noteCode(bass)));
    return packet;
}

// Draws handed out in order, then 0.
class Scripted_random : public UI_edit_random {
public:
    explicit Scripted_random(std::vector<std::int32_t> values) : m_values(std::move(values)) {}
    // Once the list is used up the index stays where it is, so used() counts the values handed out
    // and not the calls made.
    std::int32_t next() override { return m_next < m_values.size() ? m_values[m_next++] : 0; }
    std::size_t used() const { return m_next; }

private:
    std::vector<std::int32_t> m_values;
    std::size_t m_next = 0;
};

// The standard fixes the sequence of minstd_rand, so a given seed yields the same draws on every
// platform and a failure can be repeated.
class Seeded_random : public UI_edit_random {
public:
    explicit Seeded_random(std::uint32_t seed) : m_engine(seed) {}
    // The remainder keeps draws in 0..32767, the range the humanising kind uses without clamping.
    std::int32_t next() override { return static_cast<std::int32_t>(m_engine() % 32768u); }

private:
    std::minstd_rand m_engine;
};

TEST(ChordNoteKinds, NoteSymbolsByNoteAndTheListDroppedWhenPlain)
{
    // A list holds one entry per note, with 0 for the standard head, and is dropped once every
    // entry is 0. Setting note 0 of {1, 3, 0} to 0 gives {0, 3, 0}, which stays because of the 3.
    // A chord with no list is read as zeros, so symbol 2 on note 1 gives {0, 2, 0}. With a range
    // the picked note is ignored and every entry becomes 5.
    runKindTable(
        kNoteSymbolKind,
        {
            {.name = "every head back to standard drops the list",
             .measure = {withBytes(triad(), PROP_NOTE_SYMBOLS, {1, 0, 4})},
             .parameters = symbol(0),
             .after = without(PROP_NOTE_SYMBOLS),
             .changed = true},
            {.name = "one notehead",
             .measure = {triad()},
             .parameters = symbol(2),
             .after = bytes(PROP_NOTE_SYMBOLS, {0, 2, 0}),
             .changed = true,
             .objsub = kNote0 + 1},
            {.name = "one notehead back keeps the others",
             .measure = {withBytes(triad(), PROP_NOTE_SYMBOLS, {1, 3, 0})},
             .parameters = symbol(0),
             .after = bytes(PROP_NOTE_SYMBOLS, {0, 3, 0}),
             .changed = true,
             .objsub = kNote0},
            {.name = "a range changes every note",
             .measure = {triad()},
             .parameters = symbol(5),
             .after = bytes(PROP_NOTE_SYMBOLS, {5, 5, 5}),
             .changed = true,
             .objsub = kNote0,
             .range = true},
            {.name = "a rest has no notes", .measure = {rest(1, 4)}, .type = PACKET_REST, .parameters = symbol(2)},
        });
}

TEST(ChordNoteKinds, GhostAndCrossStaffListsDroppedWhenEmpty)
{
    // Each toggle flips the entry it finds. Flipping note 2 of {0, 0, 1} leaves only zeros, so the
    // list goes; with no note picked, {0, 1, 0} turns into {1, 0, 1}.
    runKindTable(kGhostKind, {
                                 {.name = "the last ghost off drops the list",
                                  .measure = {withBytes(triad(), PROP_GHOST_NOTES, {0, 0, 1})},
                                  .after = without(PROP_GHOST_NOTES),
                                  .changed = true,
                                  .objsub = kNote0 + 2},
                                 {.name = "every note flips",
                                  .measure = {withBytes(triad(), PROP_GHOST_NOTES, {0, 1, 0})},
                                  .after = bytes(PROP_GHOST_NOTES, {1, 0, 1}),
                                  .changed = true},
                             });
    // The triad starts without a list, so switching on one note has to create a full one with
    // zeros for the other two.
    runKindTable(kCrossStaffOnKind, {
                                        {.name = "one note across",
                                         .measure = {triad()},
                                         .after = bytes(PROP_CROSS_STAFF_NOTES, {1, 0, 0}),
                                         .changed = true,
                                         .objsub = kNote0},
                                    });
    // Switching off clears entries instead of flipping them: taking note 1 out of {1, 1, 0} gives
    // {1, 0, 0}, and taking out the only entry of {0, 1, 0} removes the list.
    runKindTable(kCrossStaffOffKind, {
                                         {.name = "the last one back drops the list",
                                          .measure = {withBytes(triad(), PROP_CROSS_STAFF_NOTES, {0, 1, 0})},
                                          .after = without(PROP_CROSS_STAFF_NOTES),
                                          .changed = true},
                                         {.name = "one of two back",
                                          .measure = {withBytes(triad(), PROP_CROSS_STAFF_NOTES, {1, 1, 0})},
                                          .after = bytes(PROP_CROSS_STAFF_NOTES, {1, 0, 0}),
                                          .changed = true,
                                          .objsub = kNote0 + 1},
                                         // The removal names nothing the chord lacks; the kind still answers true.
                                         {.name = "a chord that has none", .measure = {triad()}, .changed = true},
                                     });
}

TEST(ChordNoteKinds, AnIntervalBeyondTheHighestOrBelowTheLowest)
{
    // Two notes with unequal values, so that the mean differs from both: intensity (0.5 + 0.7) / 2
    // = 0.6 and start (0.01 + 0.03) / 2 = 0.02.
    Core_packet timed = chord(1, 4, {u"C4", u"E4"});
    timed.setFloatVector(PROP_INTENSITIES, {0.5f, 0.7f});
    timed.setDoubleVector(PROP_SEQ_STARTS, {0.01, 0.03});
    // A positive interval counts from the highest note and a negative one from the lowest. G4 up
    // two steps is B4; in D major A4 up two steps is C, which the key makes C#5. An octave below
    // F#4 keeps the sharp though no key is set. C4 down two steps is A3, even when C4 was listed
    // after G4. An interval of 0, or one that leads past the pitch range, changes nothing.
    runKindTable(
        kIntervalKind,
        {
            {.name = "a third above C E G in C major",
             .measure = {triad()},
             .parameters = steps(2),
             .after = pitches({u"C4", u"E4", u"G4", u"B4"}),
             .changed = true},
            {.name = "a third above D F# A in D major",
             .measure = {keyOf(ENUM_TONIC_D), chord(1, 4, {u"D4", u"F#4", u"A4"})},
             .parameters = steps(2),
             .after = pitches({u"D4", u"F#4", u"A4", u"C#5"}),
             .changed = true},
            {.name = "an octave below keeps the lowest note's sharp",
             .measure = {chord(1, 4, {u"F#4", u"A4"})},
             .parameters = steps(-7),
             .after = pitches({u"F#3", u"F#4", u"A4"}),
             .changed = true},
            {.name = "sorted first, so the base is the lowest whatever the order",
             .measure = {chord(1, 4, {u"G4", u"C4"})},
             .parameters = steps(-2),
             .after = pitches({u"A3", u"C4", u"G4"}),
             .changed = true},
            {.name = "the mean intensity and timing",
             .measure = {timed},
             .parameters = steps(2),
             .after =
                 [](Core_packet& p) {
                     // The new G4 is the highest note and so comes last, and its intensity and
                     // start must sit at the same index 2. If the lists fell out of step with the
                     // pitches, each note would play with the values of another.
                     p.setUInt16Vector(PROP_PITCHES, codesOf({u"C4", u"E4", u"G4"}));
                     p.setFloatVector(PROP_INTENSITIES, {0.5f, 0.7f, 0.6f});
                     p.setDoubleVector(PROP_SEQ_STARTS, {0.01, 0.03, 0.02});
                 },
             .changed = true},
            {.name = "no interval", .measure = {triad()}, .parameters = steps(0)},
            {.name = "past the highest pitch there is", .measure = {chord(1, 4, {u"C10"})}, .parameters = steps(8)},
        });
}

TEST(ChordNoteKinds, EnharmonicRespellingOfNotesAndChordSymbols)
{
    // With no note picked the whole chord is respelled. Picking index 1 of C#4 F#4 changes only
    // F#4 to Gb4, and index 5 in a chord of one note matches nothing, so the chord stays as it is.
    runKindTable(
        kRespellKind,
        {
            {.name = "C sharp to D flat",
             .measure = {chord(1, 4, {u"C#4"})},
             .after = pitches({u"Db4"}),
             .changed = true},
            {.name = "and back", .measure = {chord(1, 4, {u"Db4"})}, .after = pitches({u"C#4"}), .changed = true},
            {.name = "only the note picked",
             .measure = {chord(1, 4, {u"C#4", u"F#4"})},
             .after = pitches({u"C#4", u"Gb4"}),
             .changed = true,
             .objsub = kNote0 + 1},
            {.name = "a code that names no note", .measure = {chord(1, 4, {u"C#4"})}, .objsub = kNote0 + 5},
        });
    // Root and bass are stored as separate properties and both are respelled in one go. The second
    // row has no bass, and its expected packet must not gain one.
    runKindTable(kRespellKind, {
                                   {.name = "root C sharp, bass G sharp",
                                    .measure = {chordSymbol(u"C#", u"G#")},
                                    .type = PACKET_CHORD_SYMBOL,
                                    .after =
                                        [](Core_packet& p) {
                                            p.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(noteCode(u"Db")));
                                            p.setEnumCode(PROP_CHORD_OVER, static_cast<std::uint16_t>(noteCode(u"Ab")));
                                        },
                                    .changed = true},
                                   {.name = "a root without a bass",
                                    .measure = {chordSymbol(u"Bb", nullptr)},
                                    .type = PACKET_CHORD_SYMBOL,
                                    .after =
                                        [](Core_packet& p) {
                                            p.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(noteCode(u"A#")));
                                        },
                                    .changed = true},
                               });
}

// The tie finds its note by pitch, so respelling the chord alone would leave the tie naming a C
// sharp that is no longer there.
TEST(ChordNoteKinds, RespellingMovesTheTieOnTheNote)
{
    auto model =
        openScore({{chord(1, 4, {u"C#4", u"E4"}), onPitch(PACKET_TIE, 0, 1, u"C#4")}, {chord(1, 4, {u"C#4"})}});
    // The copy is taken before the command runs, as it is what the undone model is compared with.
    const Score_document before = *model;
    UI_edit_command command(kRespellKind);
    // The score is already open, so the row's measure stays empty; the row serves only to build
    // the target.
    Kind_row row{.name = "tie", .measure = {}};
    Score_layout layout;
    UI_state state;
    ASSERT_TRUE(command.execute(*model, layout, state, {targetFor(*model, row)}));
    std::int32_t attached = 0;
    packetOf(firstPart(*model), PACKET_TIE).getInt(PROP_ATTACHED_PITCH, attached);
    EXPECT_EQ(attached, pitchCode(u"Db4"));
    // Chord and tie change in a single undo step. Two steps would let one undo bring back the old
    // chord while the tie kept its new pitch.
    EXPECT_EQ(model->undoCount(), 1u);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

TEST(EnharmonicNoteCodes, EveryNameAndItsAlternative)
{
    // The pairs cross the natural notes too: B turns into C flat and F into E sharp. D has no
    // alternative in this scheme and comes back as itself.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"C#", u"Db"}, {u"Db", u"C#"}, {u"G#", u"Ab"}, {u"B", u"Cb"},  {u"Cb", u"B"},
        {u"E#", u"F"},  {u"F", u"E#"},  {u"D", u"D"},   {u"Bb", u"A#"},
    };
    // Two characters are always copied for the message. For a one-letter name the second is the
    // terminating zero, which still lies within the literal; a longer name would be cut short.
    for (const auto& [name, alternative] : cases)
        EXPECT_EQ(enharmonicNoteCode(noteCode(name)), noteCode(alternative)) << std::string(name, name + 2);
    // Codes 0 and 22 are handed back unchanged, so a caller gets its own value back for them.
    EXPECT_EQ(enharmonicNoteCode(0), 0);
    EXPECT_EQ(enharmonicNoteCode(22), 22);
}

// Each kind removes only its own data. The recorded chord has both intensities and starts, so its
// rows also show that removing one leaves the other in place. For timing either list is enough,
// starts or stops, and a chord with nothing to remove is left unchanged.
TEST(ChordNoteKinds, RemovingRecordedIntensitiesAndTiming)
{
    Core_packet recorded = triad();
    recorded.setFloatVector(PROP_INTENSITIES, {0.2f, 0.4f, 0.6f});
    recorded.setDoubleVector(PROP_SEQ_STARTS, {0.01, 0.0, -0.01});
    Core_packet stops_only = triad();
    stops_only.setDoubleVector(PROP_SEQ_STOPS, {0.0, 0.02, 0.0});
    runKindTable(kRemoveIntensitiesKind,
                 {
                     {.name = "recorded", .measure = {recorded}, .after = without(PROP_INTENSITIES), .changed = true},
                     {.name = "none there", .measure = {stops_only}},
                 });
    runKindTable(kRemoveTimingKind,
                 {
                     {.name = "starts", .measure = {recorded}, .after = without(PROP_SEQ_STARTS), .changed = true},
                     {.name = "stops", .measure = {stops_only}, .after = without(PROP_SEQ_STOPS), .changed = true},
                     {.name = "none there", .measure = {triad()}},
                 });
}

TEST(HumanizeKind, DrawsInOrderIntensitiesFirstThenStartAndEndPerNote)
{
    // Two intensities; then for each note the start's fraction and sign and
    // the end's fraction and sign. Draws beyond 0..32767 are clamped; a sign
    // is + when the draw modulo 10 is below 5.
    Scripted_random draws({32767, 16383, 40000, 3, -5, 12, 16383, 7, 32767, 9});
    // This is slightly less than 0.5, because the draw is divided by 32767; writing 0.5 would not
    // match the computed value exactly.
    const float half = 16383.0f / 32767.0f;
    // The largest offset, reached at 100 percent with a full draw.
    const float span = 1.0f / 32.0f;
    runKindRow(
        kHumanizeKind,
        {.name = "scripted draws",
         .measure = {chord(1, 4, {u"C4", u"E4"})},
         .parameters =
             [&draws](UI_edit_command& c) {
                 // The kind gets a pointer to the local generator, which must therefore outlive
                 // the run; the count of used draws is read from it afterwards.
                 c.m_random = &draws;
                 c.m_humanize_intensity = true;
                 c.m_intensity_low = 27;
                 c.m_intensity_high = 127;
                 c.m_humanize_start = true;
                 c.m_start_percent = 100;
                 c.m_humanize_end = true;
                 c.m_end_percent = 50;
             },
         .after =
             [&](Core_packet& p) {
                 // The intensity is low + (high - low) * fraction, divided by 127. The full draw
                 // gives 127 / 127 = 1.0 and the half draw about 77 / 127 = 0.61.
                 p.setFloatVector(PROP_INTENSITIES, {(27.0f + 100.0f) / 127.0f, (27.0f + 100.0f * half) / 127.0f});
                 p.setDoubleVector(PROP_SEQ_STARTS, {span, -span * half});
                 // The end uses its own 50 percent, so the full draw of the second note gives 1/32
                 // * 0.5 = 1/64, with a minus sign. The first note's end drew 0 and stays in
                 // place.
                 p.setDoubleVector(PROP_SEQ_STOPS, {0.0, -(span * 0.5f)});
             },
         .changed = true});
    EXPECT_EQ(draws.used(), 10u);
}

TEST(HumanizeKind, StartsWithinTheLimitOfThePercentageNeverBeyondA32nd)
{
    struct Case {
        std::int32_t percent;
        double limit;
    };
    // The limit grows with the percentage up to 100: 50 percent allows 1/64, while 400 percent is
    // held at 1/32 and not four times that.
    const Case cases[] = {{100, 1.0 / 32}, {50, 1.0 / 64}, {400, 1.0 / 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // The seed depends on the case, 107 for 100 percent, so the cases use different draws and
        // yet repeat exactly from run to run.
        Seeded_random draws(7u + static_cast<std::uint32_t>(c.percent));
        auto model = openScore({{chord(1, 4, {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4", u"B4", u"C5"})}});
        const Score_document before = *model;
        UI_edit_command command(kHumanizeKind);
        command.m_random = &draws;
        command.m_humanize_start = true;
        // Only the start is humanised. Keeping the length means that the end moves by the same
        // offset, so the stops must equal the starts although no separate end offset was asked
        // for.
        command.m_humanize_keep_length = true;
        command.m_start_percent = c.percent;
        Score_layout layout;
        UI_state state;
        Kind_row row{.name = "range", .measure = {}, .range = true};
        ASSERT_TRUE(command.execute(*model, layout, state, {targetFor(*model, row)}));
        std::vector<double> starts;
        std::vector<double> stops;
        packetOf(firstPart(*model), PACKET_NOTES).getDoubleVector(PROP_SEQ_STARTS, starts);
        packetOf(firstPart(*model), PACKET_NOTES).getDoubleVector(PROP_SEQ_STOPS, stops);
        // An ASSERT, since the loop below would pass its limit check on an empty list without
        // having looked at one note.
        ASSERT_EQ(starts.size(), 8u);
        EXPECT_EQ(stops, starts) << "the length is kept";
        double widest = 0.0;
        // Index 0 records a negative offset and index 1 a zero or positive one. Both must occur
        // among the eight notes, which shows that notes move in both directions.
        bool both_signs[2] = {false, false};
        for (const double start : starts) {
            // The small margin allows for rounding when an offset lands exactly on the limit.
            EXPECT_LE(std::fabs(start), c.limit + 1e-9);
            widest = std::max(widest, std::fabs(start));
            both_signs[start < 0.0 ? 0 : 1] = true;
        }
        // The upper limit alone would also accept offsets of 0. At 100 percent at least one note
        // has to move by more than 1/128.
        EXPECT_GT(widest, c.limit / 4) << "the offsets use the limit";
        EXPECT_TRUE(both_signs[0] && both_signs[1]);
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(before, *model));
    }
}

}  // namespace chord_notes_kinds_test
