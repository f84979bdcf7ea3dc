// Kinds 13, 22 to 29, 36, 37 and 56: durations inside tuplets, tuplets
// made and removed, bracket and side, grace notes and tremolo slashes.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "tests/ui/edit/ui_edit_kind_table.h"

#include <gtest/gtest.h>

namespace durations_kinds_test {

using namespace edit_test;

constexpr UI_edit_kind kDurationKind = UI_edit_kind::duration;
constexpr UI_edit_kind kMakeTupletKind = UI_edit_kind::make_tuplet;
constexpr UI_edit_kind kRemoveTupletKind = UI_edit_kind::remove_tuplet;
constexpr UI_edit_kind kBracketAutoKind = UI_edit_kind::tuplet_bracket_auto;
constexpr UI_edit_kind kBracketShowKind = UI_edit_kind::tuplet_bracket_on;
constexpr UI_edit_kind kSideDefaultKind = UI_edit_kind::tuplet_side_default;
constexpr UI_edit_kind kSideBelowKind = UI_edit_kind::tuplet_side_below;
constexpr UI_edit_kind kGraceOnKind = UI_edit_kind::grace_on;
constexpr UI_edit_kind kGraceOffKind = UI_edit_kind::grace_off;
constexpr UI_edit_kind kTremoloKind = UI_edit_kind::tremolo_slashes;

// The length given is the sounding one, already scaled by the ratio. A triplet quarter is 2/12: a
// quarter times 2/3 is 1/6, kept here unreduced.
Core_packet inTuplet(std::uint32_t count, std::uint32_t divis, std::uint32_t fits, std::uint32_t into)
{
    Core_packet packet = chord(count, divis, {u"C4"});
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    return packet;
}

// D4, where the other helpers use C4, so that a grace note and the note after it can be told
// apart.
Core_packet grace(std::uint32_t count, std::uint32_t divis)
{
    return withBool(chord(count, divis, {u"D4"}), PROP_IS_GRACE_NOTE, true);
}

Core_packet tremolo(std::uint16_t type, std::uint8_t number)
{
    Core_packet packet = chord(1, 4, {u"C4"});
    packet.setEnumCode(PROP_TREMOLO_TYPE, type);
    packet.setUInt8(PROP_TREMOLO_NUMBER, number);
    return packet;
}

std::function<void(UI_edit_command&)> length(std::uint32_t count, std::uint32_t divis)
{
    // Count and divisor are captured by value because the function is called later by the table
    // runner, when these arguments are gone.
    return [count, divis](UI_edit_command& c) {
        c.m_duration_count = count;
        c.m_duration_divis = divis;
    };
}

// Besides the ratio this sets values unlike a fresh command's: a bracket that is shown, a hidden
// ratio and a group of one quarter. asTuplet expects the same fixed values in the packet, so the
// two have to be changed together.
std::function<void(UI_edit_command&)> tuplet(std::int32_t fits, std::int32_t into)
{
    return [fits, into](UI_edit_command& c) {
        c.m_tuplet_fits = fits;
        c.m_tuplet_into = into;
        c.m_bracketing_type = ENUM_BRACKETING_TYPE_ON;
        c.m_show_tuplet_ratio = false;
        c.m_tuplet_group_count = 1;
        c.m_tuplet_group_divis = 4;
    };
}

// Count and divisor are written exactly as given, without reducing them, so an expected 2/24 is
// not the same as 1/12.
std::function<void(Core_packet&)> stored(std::uint32_t count, std::uint32_t divis)
{
    return [count, divis](Core_packet& p) {
        p.setUInt32(PROP_DURATION_COUNT, count);
        p.setUInt32(PROP_DURATION_DIVIS, divis);
    };
}

std::function<void(Core_packet&)> asTuplet(std::uint32_t count, std::uint32_t divis, std::uint32_t fits,
                                           std::uint32_t into)
{
    return [=](Core_packet& p) {
        // Takes the length after scaling: the caller works it out, for example 1/12 for an eighth
        // in a triplet, and the ratio is not applied here.
        stored(count, divis)(p);
        p.setUInt32(PROP_TUPLET_FITS, fits);
        p.setUInt32(PROP_TUPLET_INTO, into);
        p.setEnumCode(PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_ON);
        p.setBool(PROP_SHOW_TUPLET_RATIO, false);
        p.setUInt32(PROP_TUPLETGRP_COUNT, 1);
        p.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    };
}

std::function<void(Core_packet&)> code(std::int32_t property, std::uint16_t value)
{
    return [property, value](Core_packet& p) { p.setEnumCode(property, value); };
}

// The flag, with the grace numbering the part stream keeps for a single
// grace note.
std::function<void(Core_packet&)> graceFlag(bool on)
{
    // A single grace note is number 1 in a group of 1. Turning the flag off removes all three
    // properties, since a note that is no grace note does not store false or keep a number.
    return [on](Core_packet& p) {
        if (on) {
            p.setBool(PROP_IS_GRACE_NOTE, true);
            p.setUInt32(PROP_GRACE_NUMBER, 1);
            p.setUInt32(PROP_GRACE_GROUP_TOTAL, 1);
        } else {
            for (const std::int32_t property : {PROP_IS_GRACE_NOTE, PROP_GRACE_NUMBER, PROP_GRACE_GROUP_TOTAL})
                p.removeProperty(property);
        }
    };
}

std::function<void(Core_packet&)> tremoloOf(std::uint16_t type, std::uint8_t number)
{
    // Type and number are written as a pair, also for no tremolo, where the packet is expected to
    // hold type none and 0 instead of losing both properties.
    return [type, number](Core_packet& p) {
        p.setEnumCode(PROP_TREMOLO_TYPE, type);
        p.setUInt8(PROP_TREMOLO_NUMBER, number);
    };
}

// The fewest and the most slashes found in the selection. The command needs both to tell a uniform
// selection from a mixed one.
std::function<void(UI_edit_command&)> slashes(std::int32_t fewest, std::int32_t most)
{
    return [fewest, most](UI_edit_command& c) {
        c.m_slashes_min = fewest;
        c.m_slashes_max = most;
    };
}

// The rhythm the part stream keeps follows a changed length.
std::function<void(Core_packet&)> both(std::function<void(Core_packet&)> first,
                                       std::function<void(Core_packet&)> second)
{
    // Runs in the order given, so where both functions touch the same property the second one
    // decides.
    return [first, second](Core_packet& p) {
        first(p);
        second(p);
    };
}

TEST(DurationKind, InsideTupletsKeepsTheRatioAndGraceNotesStayShortAndUndotted)
{
    // In the first row the new eighth is scaled by the ratio the note already has: 1/8 times 2/3
    // is 2/24, stored unreduced, while the plain note takes 3/8 as it is. Grace notes accept an
    // eighth and a sixteenth but refuse a half and the dotted 3/16. Rows without an expected
    // change must leave the packet alone, among them the divisor of 0, which can form no length.
    runKindTable(kDurationKind,
                 {
                     {.name = "a triplet quarter set to an eighth",
                      .measure = {inTuplet(2, 12, 3, 2)},
                      .parameters = length(1, 8),
                      .after = stored(2, 24),
                      .changed = true},
                     {.name = "a plain note",
                      .measure = {chord(1, 4, {u"C4"})},
                      .parameters = length(3, 8),
                      .after = stored(3, 8),
                      .changed = true},
                     {.name = "a grace note to a half", .measure = {grace(1, 8)}, .parameters = length(1, 2)},
                     {.name = "a grace note to a dotted eighth", .measure = {grace(1, 8)}, .parameters = length(3, 16)},
                     {.name = "a grace note to a sixteenth",
                      .measure = {grace(1, 8)},
                      .parameters = length(1, 16),
                      .after = stored(1, 16),
                      .changed = true},
                     {.name = "a grace note to an eighth",
                      .measure = {grace(1, 16)},
                      .parameters = length(1, 8),
                      .after = stored(1, 8),
                      .changed = true},
                     {.name = "a divisor of 0", .measure = {chord(1, 4, {u"C4"})}, .parameters = length(1, 0)},
                 });
}

TEST(DurationKind, TheChangeRecordRunsFromTheRhythmicLengthToTheStoredOne)
{
    struct Case {
        const char* name;
        Core_packet packet;
        UI_edit_kind kind;
        std::function<void(UI_edit_command&)> parameters;
        bool shorter;
        Score_dur difference;
    };
    Core_packet triplet_quarter = inTuplet(2, 12, 3, 2);
    // Set by hand because these packets go straight to the command's methods, without a part
    // stream to derive the rhythmic length.
    triplet_quarter.setUInt32(PROP_RHYTHMIC_DURATION, 2);
    triplet_quarter.setUInt32(PROP_RHYTHMIC_DIVIS, 12);
    Core_packet eighth = chord(1, 8, {u"C4"});
    // An eighth written as 3/24. The command has to compare lengths with different divisors, not
    // just subtract counts.
    eighth.setUInt32(PROP_RHYTHMIC_DURATION, 3);
    eighth.setUInt32(PROP_RHYTHMIC_DIVIS, 24);
    // The triplet quarter goes from 1/6 to 1/12, which is 1/12 less. The eighth goes from 1/8 to
    // 1/12, which is 1/24 less. Taken out of its triplet, the quarter grows from 1/6 to 1/4, which
    // is 1/12 more. The difference carries no sign; m_shorter gives the direction.
    const Case cases[] = {
        {"triplet quarter to eighth: a twelfth shorter", triplet_quarter, kDurationKind, length(1, 8), true, {1, 12}},
        {"an eighth made a triplet: a twenty-fourth shorter", eighth, kMakeTupletKind, tuplet(3, 2), true, {1, 24}},
        {"a triplet taken back: a twelfth longer", triplet_quarter, kRemoveTupletKind, nullptr, false, {1, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_edit_command command(c.kind);
        // Removing a tuplet takes no parameters, so its row holds an empty function, and calling
        // that would throw.
        if (c.parameters)
            c.parameters(command);
        Core_packet_list steps;
        UI_duration_change change;
        // The three methods share one signature and are called directly, so the change record is
        // seen before the runner uses it to move other items.
        const bool changed = c.kind == kDurationKind     ? command.setDuration(c.packet, steps, change)
                             : c.kind == kMakeTupletKind ? command.makeTuplet(c.packet, steps, change)
                                                         : command.removeTuplet(c.packet, steps, change);
        ASSERT_TRUE(changed);
        EXPECT_EQ(change.m_shorter, c.shorter);
        // Reduced on a copy, because the record may hold the difference over any divisor and 2/24
        // has to count as 1/12.
        Score_dur difference = change.m_difference;
        reduceDuration(difference);
        EXPECT_EQ(difference.m_count, c.difference.m_count);
        EXPECT_EQ(difference.m_divis, c.difference.m_divis);
    }
}

TEST(DurationKinds, TheRunnerMovesTheItemsAfterALengthThatChanged)
{
    // The dynamic stands at 1/4, the onset of the second note, so any change in the first note's
    // time can move it. The rows compare this packet and not the edited note.
    Core_packet dynamic = placed(PACKET_DYNAMIC, 1, 4);
    dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_F);
    const std::vector<Core_packet> measure = {chord(1, 4, {u"C4"}), chord(1, 4, {u"E4"}), dynamic};
    // The expected position of the dynamic after the run, as a distance from the start of the
    // measure.
    const auto at = [](std::uint32_t count, std::uint32_t divis) {
        return [count, divis](Core_packet& p) {
            p.setUInt32(PROP_SPECIFIC_COUNT, count);
            p.setUInt32(PROP_SPECIFIC_DIVIS, divis);
        };
    };
    // Shortened, a note leaves a rest of the rest of its time: what follows
    // keeps its place.
    runKindRow(kDurationKind, {.name = "a quarter made an eighth",
                               .measure = measure,
                               .parameters = length(1, 8),
                               .after = at(1, 4),
                               .changed = true,
                               .compared_type = PACKET_DYNAMIC});
    // The first note takes a quarter more time, so the dynamic goes from 1/4 to 1/2 along with the
    // note it stands at.
    runKindRow(kDurationKind, {.name = "a quarter made a half",
                               .measure = measure,
                               .parameters = length(1, 2),
                               .after = at(1, 2),
                               .changed = true,
                               .compared_type = PACKET_DYNAMIC});
    // A quarter in a triplet lasts 1/4 times 2/3, which is 1/6. Unlike a note shortened by a new
    // duration, it leaves no rest, so the dynamic moves forward to 1/6.
    runKindRow(kMakeTupletKind, {.name = "a quarter made a triplet quarter",
                                 .measure = measure,
                                 .parameters = tuplet(3, 2),
                                 .after = at(1, 6),
                                 .changed = true,
                                 .compared_type = PACKET_DYNAMIC});
    // The whole quarter is given up, so the second note and its dynamic arrive at the start of the
    // measure, written as 0/1.
    runKindRow(kGraceOnKind, {.name = "a quarter made a grace note takes no time",
                              .measure = measure,
                              .after = at(0, 1),
                              .changed = true,
                              .compared_type = PACKET_DYNAMIC});
    // Each half leaves a quarter rest: the dynamic at 3/4 stays there.
    Core_packet late = placed(PACKET_DYNAMIC, 3, 4);
    late.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_F);
    // The measure becomes note, rest, note, rest, a quarter each, and 3/4 is where the last rest
    // begins. Closing the gaps instead would have pulled the dynamic two quarters forward, to 1/4.
    runKindRow(kDurationKind, {.name = "two halves made quarters",
                               .measure = {chord(1, 2, {u"C4"}), chord(1, 2, {u"E4"}), late},
                               .parameters = length(1, 4),
                               .after = at(3, 4),
                               .changed = true,
                               .range = true,
                               .compared_type = PACKET_DYNAMIC});
    // The grace note took no time, so the C began at 0. As a real eighth it pushes the C to 1/8
    // and the dynamic from 1/4 to 3/8.
    runKindRow(kGraceOffKind, {.name = "a grace eighth back to a note takes its eighth",
                               .measure = {grace(1, 8), chord(1, 4, {u"C4"}), dynamic},
                               .after = at(3, 8),
                               .changed = true,
                               .compared_type = PACKET_DYNAMIC});
}

TEST(TupletKinds, MakeFromTheWrittenLengthAndRemove)
{
    // Carries all six properties that no_tuplet removes, so a removal that forgot one of them
    // would leave it behind and fail.
    Core_packet grouped = inTuplet(2, 12, 3, 2);
    grouped.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    grouped.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    grouped.setEnumCode(PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_OFF);
    grouped.setBool(PROP_SHOW_TUPLET_RATIO, true);
    // Half a ratio: the number it goes into is there, the number that fits is not. Removing has to
    // cope with that and still clean up.
    Core_packet into_only = chord(1, 8, {u"C4"});
    into_only.setUInt32(PROP_TUPLET_INTO, 2);
    const auto no_tuplet = [](Core_packet& p) {
        for (const std::int32_t property : {PROP_TUPLET_FITS, PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT,
                                            PROP_TUPLETGRP_DIVIS, PROP_BRACKETING_TYPE, PROP_SHOW_TUPLET_RATIO})
            p.removeProperty(property);
    };
    // The ratio applies to the written length, not to the stored one. A triplet eighth of 1/12 is
    // first taken back to 1/8 and then scaled by 4/5 to 1/10; scaling 1/12 directly would give
    // 1/15. The results are stored reduced: a quarter rest becomes 1/6 and not 2/12. A ratio with
    // 0 in it is refused.
    runKindTable(kMakeTupletKind,
                 {
                     {.name = "a triplet of a plain eighth",
                      .measure = {chord(1, 8, {u"C4"})},
                      .parameters = tuplet(3, 2),
                      .after = asTuplet(1, 12, 3, 2),
                      .changed = true},
                     {.name = "a quintuplet of a triplet eighth starts from the eighth",
                      .measure = {inTuplet(1, 12, 3, 2)},
                      .parameters = tuplet(5, 4),
                      .after = asTuplet(1, 10, 5, 4),
                      .changed = true},
                     {.name = "a rest",
                      .measure = {rest(1, 4)},
                      .type = PACKET_REST,
                      .parameters = tuplet(3, 2),
                      .after = asTuplet(1, 6, 3, 2),
                      .changed = true},
                     {.name = "no ratio", .measure = {chord(1, 8, {u"C4"})}, .parameters = tuplet(0, 2)},
                 });
    // Removing scales the other way: 2/12 times 3/2 is 1/4. Where the fits value is absent it
    // counts as 1, so 1/8 with an into of 2 becomes 1/16. A note outside any tuplet is left
    // untouched.
    runKindTable(kRemoveTupletKind, {
                                        {.name = "a triplet quarter with its group",
                                         .measure = {grouped},
                                         .after = both(stored(1, 4), no_tuplet),
                                         .changed = true},
                                        {.name = "into without fits",
                                         .measure = {into_only},
                                         .after = both(stored(1, 16), no_tuplet),
                                         .changed = true},
                                        {.name = "not in a tuplet", .measure = {chord(1, 8, {u"C4"})}},
                                    });
}

TEST(TupletKinds, BracketAndSideStoreEvenTheirDefaultsButNotAgain)
{
    // No bracket or side property at all, which the command has to read as auto and as default.
    Core_packet triplet = inTuplet(1, 12, 3, 2);
    // Absence already means auto, so the first row changes nothing. Coming from a shown bracket,
    // auto is stored as a value and the property is not removed, unlike the flags, which are
    // deleted when turned off.
    runKindTable(kBracketAutoKind, {
                                       {.name = "auto on a tuplet without the property", .measure = {triplet}},
                                       {.name = "auto on a shown bracket",
                                        .measure = {withEnum(triplet, PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_ON)},
                                        .after = code(PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_AUTO),
                                        .changed = true},
                                   });
    runKindTable(kBracketShowKind, {
                                       {.name = "shown",
                                        .measure = {triplet},
                                        .after = code(PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_ON),
                                        .changed = true},
                                   });
    // The same rule for the side: default is written over below, but it is not added to a tuplet
    // that has no side yet.
    runKindTable(kSideDefaultKind, {
                                       {.name = "default on a tuplet without the property", .measure = {triplet}},
                                       {.name = "default from below is stored",
                                        .measure = {withEnum(triplet, PROP_TUPLET_SIDE, ENUM_TUPLET_SIDE_BELOW)},
                                        .after = code(PROP_TUPLET_SIDE, ENUM_TUPLET_SIDE_DEFAULT),
                                        .changed = true},
                                   });
    runKindTable(kSideBelowKind, {
                                     {.name = "below",
                                      .measure = {triplet},
                                      .after = code(PROP_TUPLET_SIDE, ENUM_TUPLET_SIDE_BELOW),
                                      .changed = true},
                                 });
}

TEST(GraceKinds, OnlyShortPlainNotesBecomeGraceNotes)
{
    // A quarter is still short enough and a half is not. Notes in a tuplet, notes shown as rhythm
    // slashes, rests and notes that are grace notes already are refused too. The quarter keeps its
    // stored length: just the flag and the grace numbering are added.
    runKindTable(
        kGraceOnKind,
        {
            {.name = "a quarter", .measure = {chord(1, 4, {u"C4"})}, .after = graceFlag(true), .changed = true},
            {.name = "a half", .measure = {chord(1, 2, {u"C4"})}},
            {.name = "in a tuplet", .measure = {inTuplet(1, 12, 3, 2)}},
            {.name = "a rhythm slash", .measure = {withBool(chord(1, 8, {u"C4"}), PROP_SHOW_AS_RHYTHM, true)}},
            {.name = "already one", .measure = {grace(1, 8)}},
            {.name = "a rest", .measure = {rest(1, 8)}, .type = PACKET_REST},
        });
    // The grace numbering has to go together with the flag, or the note would still claim a place
    // in a grace group.
    runKindTable(kGraceOffKind, {
                                    {.name = "back to a note",
                                     .measure = {grace(1, 8), chord(1, 4, {u"C4"})},
                                     .after = graceFlag(false),
                                     .changed = true},
                                    {.name = "not a grace note", .measure = {chord(1, 8, {u"C4"})}},
                                });
}

TEST(TremoloKind, SlashesCycleUpAndBeamsStay)
{
    // With fewest and most equal, the whole selection steps on: from 0 to one slash, and from 3
    // back to none. With 1 and 2 the selection is mixed, so the note with fewer is raised to 2 and
    // the one already there stays, which makes the selection uniform for the next run. A beam
    // tremolo keeps its count in the same number property, so the type has to be checked before
    // the number is touched.
    runKindTable(kTremoloKind, {
                                   {.name = "three slashes come off",
                                    .measure = {tremolo(ENUM_TREMOLO_TYPE_SLASHES, 3)},
                                    .parameters = slashes(3, 3),
                                    .after = tremoloOf(ENUM_TREMOLO_TYPE_NONE, 0),
                                    .changed = true},
                                   {.name = "one of a mixed selection goes to its most",
                                    .measure = {tremolo(ENUM_TREMOLO_TYPE_SLASHES, 1)},
                                    .parameters = slashes(1, 2),
                                    .after = tremoloOf(ENUM_TREMOLO_TYPE_SLASHES, 2),
                                    .changed = true},
                                   {.name = "the one with the most stays",
                                    .measure = {tremolo(ENUM_TREMOLO_TYPE_SLASHES, 2)},
                                    .parameters = slashes(1, 2)},
                                   {.name = "none gets one",
                                    .measure = {chord(1, 4, {u"C4"})},
                                    .parameters = slashes(0, 0),
                                    .after = tremoloOf(ENUM_TREMOLO_TYPE_SLASHES, 1),
                                    .changed = true},
                                   {.name = "a beam tremolo is left alone",
                                    .measure = {tremolo(ENUM_TREMOLO_TYPE_BEAMS, 2)},
                                    .parameters = slashes(2, 2)},
                               });
}

}  // namespace durations_kinds_test
