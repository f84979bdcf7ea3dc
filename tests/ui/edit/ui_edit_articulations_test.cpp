// Kinds 7 to 11, 17 and 48: articulations set, combined, toggled and
// removed, their side, the note marking, and dynamics stepped.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "tests/ui/edit/ui_edit_kind_table.h"

#include <gtest/gtest.h>

namespace articulations_kinds_test {

using namespace edit_test;

constexpr UI_edit_kind kSetKind = UI_edit_kind::set_articulation;
constexpr UI_edit_kind kRemoveKind = UI_edit_kind::remove_articulation;
constexpr UI_edit_kind kAddKind = UI_edit_kind::add_articulation;
constexpr UI_edit_kind kToggleKind = UI_edit_kind::toggle_articulation;
constexpr UI_edit_kind kMarkingKind = UI_edit_kind::note_marking;
constexpr UI_edit_kind kSideKind = UI_edit_kind::articulation_side;
constexpr UI_edit_kind kDynamicKind = UI_edit_kind::step_dynamic;

// The plain starting note of the rows: no articulation, side or marking is set, so a row that
// expects a property to appear starts from its absence.
Core_packet note()
{
    return chord(1, 4, {u"C4"});
}

Core_packet articulated(std::uint16_t code)
{
    return withEnum(note(), PROP_ARTICULATION, code);
}

// A dynamic at the start of the measure, without a tweak; rows that need one add it with
// withFloat.
Core_packet dynamic(std::uint16_t level)
{
    return withEnum(placed(PACKET_DYNAMIC, 0, 1), PROP_DYNAMIC, level);
}

// Fills in the command's articulation and leaves its other fields at their defaults. The code is
// captured by value, because the row calls the function after this one has returned.
std::function<void(UI_edit_command&)> articulation(std::int32_t code)
{
    return [code](UI_edit_command& c) { c.m_articulation = code; };
}

// Shown with the code: what kinds 7, 9 and 10 store.
std::function<void(Core_packet&)> shown(std::uint16_t code)
{
    // Hiding is expected as a stored false, not as a missing property. A note that never had the
    // property therefore gains it, and a hidden one becomes visible.
    return [code](Core_packet& p) {
        p.setEnumCode(PROP_ARTICULATION, code);
        p.setBool(PROP_HIDE_ARTICULATION, false);
    };
}

// Describes the expected packet by what is missing from it; properties not listed have to stay as
// they were.
std::function<void(Core_packet&)> without(std::initializer_list<std::int32_t> properties)
{
    // Copied into a vector because the array behind an initializer_list is gone by the time the
    // returned function runs.
    std::vector<std::int32_t> removed(properties);
    return [removed](Core_packet& p) {
        for (const std::int32_t property : removed)
            p.removeProperty(property);
    };
}

// The first seven rows are the pairs that have a combined code: dash and staccato, then dash,
// staccato and staccatissimo with each of the two accents. The last four have none: a code with
// itself, a code with a combination that already contains it, one that takes part in no pair, and
// None. NONE here means "no combination", which the add kind below answers by replacing.
TEST(ArticulationCombination, EveryPairEitherWayRoundAndNoneWithout)
{
    struct Case {
        std::int32_t one;
        std::int32_t other;
        std::int32_t combined;
    };
    const Case cases[] = {
        {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_MEZZO_STACCATO},
        {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_LEGATO_ACCENT},
        {ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO_ACCENT},
        {ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCIS_ACCENT},
        {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_LEGATO_ACCENT2},
        {ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATO_ACCENT2},
        {ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCIS_ACCENT2},
        {ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_NONE},
        {ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO_ACCENT, ENUM_ARTICULATION_NONE},
        {ENUM_ARTICULATION_SOFT_START, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_NONE},
        {ENUM_ARTICULATION_NONE, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_NONE},
    };
    // Each pair is tried in both orders, since the result must not depend on which articulation
    // the note had first. The message names the codes in the order tried.
    for (const Case& c : cases) {
        EXPECT_EQ(combineArticulations(c.one, c.other), c.combined) << c.one << " + " << c.other;
        EXPECT_EQ(combineArticulations(c.other, c.one), c.combined) << c.other << " + " << c.one;
    }
}

// Adding looks for a combination first and otherwise stores the new code alone. Staccato plus
// accent becomes staccato-accent; staccato-accent plus accent has no combination, so the plain
// accent replaces it. That is also why adding an accent to an accent leaves an accent and doesn't
// remove it, as toggling would. A row with no `.after` expects its packet unchanged, as for the
// rest.
TEST(ArticulationKinds, AddCombinesOrReplaces)
{
    runKindTable(kAddKind,
                 {
                     {.name = "accent onto staccato",
                      .measure = {articulated(ENUM_ARTICULATION_STACCATO)},
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .after = shown(ENUM_ARTICULATION_STACCATO_ACCENT),
                      .changed = true},
                     {.name = "staccato onto accent",
                      .measure = {articulated(ENUM_ARTICULATION_ACCENT)},
                      .parameters = articulation(ENUM_ARTICULATION_STACCATO),
                      .after = shown(ENUM_ARTICULATION_STACCATO_ACCENT),
                      .changed = true},
                     {.name = "accent onto staccato-accent gives plain accent",
                      .measure = {articulated(ENUM_ARTICULATION_STACCATO_ACCENT)},
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .after = shown(ENUM_ARTICULATION_ACCENT),
                      .changed = true},
                     {.name = "onto a note without one",
                      .measure = {note()},
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .after = shown(ENUM_ARTICULATION_ACCENT),
                      .changed = true},
                     {.name = "the same again is still a change and shows a hidden one",
                      .measure = {withBool(articulated(ENUM_ARTICULATION_ACCENT), PROP_HIDE_ARTICULATION, true)},
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .after = shown(ENUM_ARTICULATION_ACCENT),
                      .changed = true},
                     {.name = "dash and accent",
                      .measure = {articulated(ENUM_ARTICULATION_DASH)},
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .after = shown(ENUM_ARTICULATION_LEGATO_ACCENT),
                      .changed = true},
                     {.name = "a rest carries none",
                      .measure = {rest(1, 4)},
                      .type = PACKET_REST,
                      .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                      .changed = false},
                 });
}

TEST(ArticulationKinds, ToggleRemovesTheSameOrSetsAnother)
{
    // Carries everything that belongs to an articulation: the code, the hiding and both offsets.
    // The toggle row can then show that all four go together.
    Core_packet offsets = withBool(articulated(ENUM_ARTICULATION_STACCATO), PROP_HIDE_ARTICULATION, true);
    offsets = withFloat(withFloat(offsets, PROP_ARTIC_VERTICAL_OFFSET, 1.5f), PROP_ARTIC_HORIZONTAL_OFFSET, -0.5f);
    // Toggling compares the note's code with the given one: equal removes it, anything else stores
    // the new code. It never combines, so staccato onto an accent gives staccato, where the add
    // kind gives staccato-accent.
    runKindTable(kToggleKind, {
                                  {.name = "staccato off, with its hiding and both offsets",
                                   .measure = {offsets},
                                   .parameters = articulation(ENUM_ARTICULATION_STACCATO),
                                   .after = without({PROP_ARTICULATION, PROP_HIDE_ARTICULATION,
                                                     PROP_ARTIC_VERTICAL_OFFSET, PROP_ARTIC_HORIZONTAL_OFFSET}),
                                   .changed = true},
                                  {.name = "staccato replaces an accent",
                                   .measure = {articulated(ENUM_ARTICULATION_ACCENT)},
                                   .parameters = articulation(ENUM_ARTICULATION_STACCATO),
                                   .after = shown(ENUM_ARTICULATION_STACCATO),
                                   .changed = true},
                                  {.name = "staccato onto a plain note",
                                   .measure = {note()},
                                   .parameters = articulation(ENUM_ARTICULATION_STACCATO),
                                   .after = shown(ENUM_ARTICULATION_STACCATO),
                                   .changed = true},
                              });
}

// Removing takes the code and whichever offsets are present, but keeps the hide property, unlike
// toggling an articulation off. In the last row a hidden dash with a vertical offset of -3 loses
// the dash and the offset and stays marked as hidden. The rows give no parameters because the kind
// removes whatever articulation it finds. A note without one counts as unchanged.
TEST(ArticulationKinds, RemoveTakesTheOffsetsAndLeavesTheHiding)
{
    runKindTable(kRemoveKind,
                 {
                     {.name = "a note without an articulation", .measure = {note()}, .changed = false},
                     {.name = "only the horizontal offset goes with it",
                      .measure = {withFloat(articulated(ENUM_ARTICULATION_ACCENT), PROP_ARTIC_HORIZONTAL_OFFSET, 2.0f)},
                      .after = without({PROP_ARTICULATION, PROP_ARTIC_HORIZONTAL_OFFSET}),
                      .changed = true},
                     {.name = "hiding stays",
                      .measure = {withFloat(withBool(articulated(ENUM_ARTICULATION_DASH), PROP_HIDE_ARTICULATION, true),
                                            PROP_ARTIC_VERTICAL_OFFSET, -3.0f)},
                      .after = without({PROP_ARTICULATION, PROP_ARTIC_VERTICAL_OFFSET}),
                      .changed = true},
                 });
}

// Setting neither compares nor combines. The same code again still counts as a change, and an
// accent set on a staccato note leaves a plain accent, where adding would give staccato-accent.
TEST(ArticulationKinds, SetAlwaysStoresAndShows)
{
    runKindTable(kSetKind, {
                               {.name = "the same code again",
                                .measure = {articulated(ENUM_ARTICULATION_STACCATO)},
                                .parameters = articulation(ENUM_ARTICULATION_STACCATO),
                                .after = shown(ENUM_ARTICULATION_STACCATO),
                                .changed = true},
                               {.name = "no combining",
                                .measure = {articulated(ENUM_ARTICULATION_STACCATO)},
                                .parameters = articulation(ENUM_ARTICULATION_ACCENT),
                                .after = shown(ENUM_ARTICULATION_ACCENT),
                                .changed = true},
                           });
}

// The default side is never written: choosing it removes the property, and where there is none
// nothing changes. Choosing the side a note already has is no change either, in contrast to
// setting the same articulation again. A caller can therefore rely on `changed` here to tell
// whether the note was touched.
TEST(ArticulationKinds, SideDefaultIsStoredAsAbsence)
{
    // A function that makes the row's parameter function, like articulation() above but for the
    // side field. The inner one copies the code, so it stays valid after the outer call ends.
    auto side = [](std::int32_t code) { return [code](UI_edit_command& c) { c.m_articulation_side = code; }; };
    runKindTable(
        kSideKind,
        {
            {.name = "default on a note without the property",
             .measure = {note()},
             .parameters = side(ENUM_ARTICULATION_SIDE_DEFAULT),
             .changed = false},
            {.name = "default on a note placed above removes it",
             .measure = {withEnum(note(), PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_ABOVE)},
             .parameters = side(ENUM_ARTICULATION_SIDE_DEFAULT),
             .after = without({PROP_ARTICULATION_SIDE}),
             .changed = true},
            {.name = "below",
             .measure = {note()},
             .parameters = side(ENUM_ARTICULATION_SIDE_BELOW),
             .after = [](Core_packet& p) { p.setEnumCode(PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_BELOW); },
             .changed = true},
            {.name = "above where it already is",
             .measure = {withEnum(note(), PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_ABOVE)},
             .parameters = side(ENUM_ARTICULATION_SIDE_ABOVE),
             .changed = false},
            {.name = "a rest has no side",
             .measure = {rest(1, 4)},
             .type = PACKET_REST,
             .parameters = side(ENUM_ARTICULATION_SIDE_BELOW),
             .changed = false},
        });
}

TEST(ArticulationKinds, NoteMarkingOnlyNone)
{
    runKindRow(kMarkingKind, {.name = "None",
                              .measure = {note()},
                              .parameters =
                                  [](UI_edit_command& c) {
                                      // 0x70001 without its high half is 1, and the row expects
                                      // that to be stored as None. If the high bits were kept, the
                                      // value would not fit the 16-bit code.
                                      c.m_note_marking = 0x70001;  // only the low 16 bits count
                                  },
                              .after = [](Core_packet& p) { p.setEnumCode(PROP_NOTE_MARKING, ENUM_NOTE_MARKING_NONE); },
                              .changed = true});

    // The second half covers a code that is refused. The command is executed directly, not through
    // runKindRow, because the exception itself is what is expected.
    auto model = openScore({{note()}});
    const Score_document before = *model;
    UI_edit_command command(kMarkingKind);
    command.m_note_marking = 2;
    Score_layout layout;
    UI_state state;
    // The row is used just to find the note to target; its name and measure match the score opened
    // above.
    Kind_row row{.name = "code 2", .measure = {note()}};
    EXPECT_THROW(command.execute(*model, layout, state, {targetFor(*model, row)}), Core_packet_error);
    // A refused code must leave nothing behind: no undo step that would undo nothing, and no
    // partly changed note.
    EXPECT_EQ(model->undoCount(), 0u);
    EXPECT_TRUE(delta_test::documentsEqual(before, *model));
}

// The step is added to the level and its tweak, one unit per level; the sum goes to the nearest
// level and the rest is stored as the tweak. P plus 1.75 is nearest to MF, two levels up, so the
// tweak is -0.25. At the ends the level stops and the rest is kept: FFF plus 2 is FFFF with 1 left
// over.
TEST(DynamicKind, StepsWithinPppptoFfffAndKeepsTheRestAsTweak)
{
    auto by = [](float step) { return [step](UI_edit_command& c) { c.m_dynamic_tweak = step; }; };
    // A tweak of 0 is expected as a missing property, not as a stored 0. MF with tweak 0.5 stepped
    // by -0.5 comes out even, so the property must be gone.
    auto becomes = [](std::uint16_t level, float tweak) {
        return [level, tweak](Core_packet& p) {
            p.setEnumCode(PROP_DYNAMIC, level);
            if (tweak != 0.0f)
                p.setFloat(PROP_DYNAMIC_TWEAK, tweak);
            else
                p.removeProperty(PROP_DYNAMIC_TWEAK);
        };
    };
    // The steps and tweaks are multiples of a quarter, which floats hold exactly, so the sums
    // carry no rounding error. The halfway row fixes the tie: P plus 0.5 stays P with tweak 0.5
    // and doesn't become MP with -0.5. None has no place on the scale, so stepping it changes
    // nothing and stores no tweak.
    runKindTable(kDynamicKind, {
                                   {.name = "FFF two louder: FFFF and tweak 1",
                                    .measure = {dynamic(ENUM_DYNAMIC_FFF)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(2.0f),
                                    .after = becomes(ENUM_DYNAMIC_FFFF, 1.0f),
                                    .changed = true},
                                   {.name = "PPPP half softer: PPPP and tweak -0.5",
                                    .measure = {dynamic(ENUM_DYNAMIC_PPPP)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(-0.5f),
                                    .after = becomes(ENUM_DYNAMIC_PPPP, -0.5f),
                                    .changed = true},
                                   {.name = "MF with tweak 0.5 half softer: MF, tweak gone",
                                    .measure = {withFloat(dynamic(ENUM_DYNAMIC_MF), PROP_DYNAMIC_TWEAK, 0.5f)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(-0.5f),
                                    .after = becomes(ENUM_DYNAMIC_MF, 0.0f),
                                    .changed = true},
                                   {.name = "a half up stays with the level nearer zero",
                                    .measure = {dynamic(ENUM_DYNAMIC_P)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(0.5f),
                                    .after = becomes(ENUM_DYNAMIC_P, 0.5f),
                                    .changed = true},
                                   {.name = "P one and three quarters louder: MF less a quarter",
                                    .measure = {dynamic(ENUM_DYNAMIC_P)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(1.75f),
                                    .after = becomes(ENUM_DYNAMIC_MF, -0.25f),
                                    .changed = true},
                                   {.name = "None is never stepped",
                                    .measure = {dynamic(ENUM_DYNAMIC_NONE)},
                                    .type = PACKET_DYNAMIC,
                                    .parameters = by(1.0f),
                                    .changed = false},
                               });
}

}  // namespace articulations_kinds_test
