// Kinds 14 to 16, 18, 21, 30 to 35, 40 to 42, 44 to 47, 49 to 52, 57 to 60
// and 63 to 69: stems, voice, placement, slashes, cues, staff side, hiding,
// tacet, rests, alignment, courtesy signatures, tempo marks, slur shape.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "tests/ui/edit/ui_edit_kind_table.h"

#include <gtest/gtest.h>

namespace flags_kinds_test {

using namespace edit_test;

// Base packet for the note rows: a single C4. The rows add their starting state on top with
// withBool or withEnum, so a property that a row doesn't name is one this helper never sets
// itself.
Core_packet note()
{
    return chord(1, 4, {u"C4"});
}

// A text packet with its words as the one property set here. Staff side, distance, alignment and
// the hidden flag are left to the rows, which is what lets a row such as "none where there is
// none" start from an unset property.
Core_packet text()
{
    Core_packet packet = placed(PACKET_TEXT, 0, 1);
    packet.setString(PROP_SCORE_TEXT, u"dolce");
    return packet;
}

Core_packet tempo(bool abbreviated)
{
    Core_packet packet = placed(PACKET_TEMPO, 0, 1);
    // For false the property is left out rather than stored as false. The tempo rows depend on
    // that: unabbreviating expects the property to be gone, which is not the same packet as one
    // holding false.
    if (abbreviated)
        packet.setBool(PROP_SHOW_TEMPO_ABBR, true);
    return packet;
}

// Builds an .after step that writes the flag, false included. Use it where the edit must leave an
// explicit false behind, and without() where the property must disappear. Swapping the two changes
// what a row demands. The lambda captures by value because it runs after this call has returned.
std::function<void(Core_packet&)> set(std::int32_t property, bool value)
{
    return [property, value](Core_packet& p) { p.setBool(property, value); };
}

// The same for enum properties: the step stores the given code, so a row can demand that even a
// default-looking value such as left alignment is written out.
std::function<void(Core_packet&)> code(std::int32_t property, std::uint16_t value)
{
    return [property, value](Core_packet& p) { p.setEnumCode(property, value); };
}

// Builds an .after step for edits that go back to the default by dropping the property instead of
// storing a value.
std::function<void(Core_packet&)> without(std::int32_t property)
{
    return [property](Core_packet& p) { p.removeProperty(property); };
}

// Fills in the command's stem direction. In the table below 1 means none, 2 up and 3 down.
std::function<void(UI_edit_command&)> stem(std::int32_t direction)
{
    return [direction](UI_edit_command& c) { c.m_stem_direction = direction; };
}

TEST(FlagKinds, StemsAndVoice)
{
    // None is expressed by the absence of the property: direction 1 on a down stem removes
    // PROP_FORCED_STEM, and on a note without one it changes nothing. Direction 2 stores the up
    // code. Direction 3 on a stored code 3 is no change, so the down direction and its stored code
    // share a number.
    runKindTable(UI_edit_kind::forced_stem,
                 {
                     {.name = "none on a note without one", .measure = {note()}, .parameters = stem(1)},
                     {.name = "up",
                      .measure = {note()},
                      .parameters = stem(2),
                      .after = code(PROP_FORCED_STEM, ENUM_FORCED_STEM_STEM_UP),
                      .changed = true},
                     {.name = "none on a down stem removes it",
                      .measure = {withEnum(note(), PROP_FORCED_STEM, ENUM_FORCED_STEM_STEM_DOWN)},
                      .parameters = stem(1),
                      .after = without(PROP_FORCED_STEM),
                      .changed = true},
                     {.name = "down again", .measure = {withEnum(note(), PROP_FORCED_STEM, 3)}, .parameters = stem(3)},
                 });
    runKindTable(UI_edit_kind::hide_stem,
                 {{.name = "hide", .measure = {note()}, .after = set(PROP_HIDE_STEM, true), .changed = true}});
    // Showing a stem writes false instead of removing the flag. A note that never had
    // PROP_HIDE_STEM therefore gains a stored false, and the edit counts as a change although the
    // stem was visible before.
    runKindTable(UI_edit_kind::show_stem, {{.name = "unhide stores false",
                                            .measure = {withBool(note(), PROP_HIDE_STEM, true)},
                                            .after = set(PROP_HIDE_STEM, false),
                                            .changed = true},
                                           {.name = "unhide a shown stem is still a change",
                                            .measure = {note()},
                                            .after = set(PROP_HIDE_STEM, false),
                                            .changed = true}});
    // The number is stored as an 8-bit value. The second row passes no parameters, so the command
    // keeps its default voice, and the note must come through unchanged.
    runKindTable(UI_edit_kind::voice, {{.name = "voice 2",
                                        .measure = {note()},
                                        .parameters = [](UI_edit_command& c) { c.m_voice = 2; },
                                        .after = [](Core_packet& p) { p.setUInt8(PROP_VOICE, 2); },
                                        .changed = true},
                                       {.name = "voice 0 is refused", .measure = {note()}}});
}

TEST(FlagKinds, RhythmSlashesWithAndWithoutStems)
{
    // Slashes with no PROP_HIDE_STEM at all, which the stem rows below treat as slashes with
    // visible stems.
    const Core_packet slashed = withBool(note(), PROP_SHOW_AS_RHYTHM, true);
    runKindTable(UI_edit_kind::rhythm_slash_on,
                 {{.name = "on", .measure = {note()}, .after = set(PROP_SHOW_AS_RHYTHM, true), .changed = true},
                  {.name = "already on", .measure = {slashed}}});
    // Unlike show_stem, turning slashes off removes the flag, so a note without it is already off
    // and reports no change.
    runKindTable(UI_edit_kind::rhythm_slash_off,
                 {{.name = "off removes", .measure = {slashed}, .after = without(PROP_SHOW_AS_RHYTHM), .changed = true},
                  {.name = "already off", .measure = {note()}}});
    // The outcome depends on both flags. Slashes with no hide flag already match and stay
    // untouched. Slashes with hide set to true get it overwritten with false. A plain note gets
    // both flags written.
    runKindTable(UI_edit_kind::rhythm_slash_with_stem,
                 {
                     {.name = "with stems on slashes with visible stems", .measure = {slashed}},
                     {.name = "with stems on slashes without",
                      .measure = {withBool(slashed, PROP_HIDE_STEM, true)},
                      .after = set(PROP_HIDE_STEM, false),
                      .changed = true},
                     {.name = "with stems on a plain note",
                      .measure = {note()},
                      .after =
                          [](Core_packet& p) {
                              p.setBool(PROP_SHOW_AS_RHYTHM, true);
                              // The false is expected even though the plain note had no hide flag.
                              // Slashes that lack the flag are left without it in the first row,
                              // so an absent flag is treated differently depending on whether the
                              // note is already a slash.
                              p.setBool(PROP_HIDE_STEM, false);
                          },
                      .changed = true},
                 });
    // Here an absent hide flag means there is work to do: it becomes true. Running the edit again
    // on that result is no change.
    runKindTable(UI_edit_kind::rhythm_slash_no_stem,
                 {{.name = "without stems on slashes with visible stems",
                   .measure = {slashed},
                   .after = set(PROP_HIDE_STEM, true),
                   .changed = true},
                  {.name = "without stems again", .measure = {withBool(slashed, PROP_HIDE_STEM, true)}}});
}

TEST(FlagKinds, CuesTacetAndRests)
{
    // Cue marking takes rests as well as notes. The text row names its own type, so the edit does
    // reach for the text and must still leave it alone.
    runKindTable(UI_edit_kind::cues_on,
                 {{.name = "cue rest",
                   .measure = {rest(1, 4)},
                   .type = PACKET_REST,
                   .after = set(PROP_IS_CUES, true),
                   .changed = true},
                  {.name = "a text is neither note nor rest", .measure = {text()}, .type = PACKET_TEXT}});
    runKindTable(UI_edit_kind::cues_off, {{.name = "not a cue", .measure = {note()}}});
    runKindTable(UI_edit_kind::tacet_on,
                 {{.name = "tacet", .measure = {note()}, .after = set(PROP_IS_TACET, true), .changed = true}});
    // Tacet goes back by removal, in contrast to the rest flags below, which go back by storing
    // false.
    runKindTable(UI_edit_kind::tacet_off, {{.name = "no longer tacet",
                                            .measure = {withBool(note(), PROP_IS_TACET, true)},
                                            .after = without(PROP_IS_TACET),
                                            .changed = true}});
    // The note row checks that the edit is tied to rests: a note must not pick up
    // PROP_HIDDEN_REST.
    runKindTable(UI_edit_kind::hide_rest, {{.name = "hidden rest",
                                            .measure = {rest(1, 4)},
                                            .type = PACKET_REST,
                                            .after = set(PROP_HIDDEN_REST, true),
                                            .changed = true},
                                           {.name = "a note is no rest", .measure = {note()}}});
    runKindTable(UI_edit_kind::show_rest, {{.name = "unhiding a rest stores false",
                                            .measure = {withBool(rest(1, 4), PROP_HIDDEN_REST, true)},
                                            .type = PACKET_REST,
                                            .after = set(PROP_HIDDEN_REST, false),
                                            .changed = true}});
    runKindTable(UI_edit_kind::split_rest_on, {{.name = "split",
                                                .measure = {rest(1, 4)},
                                                .type = PACKET_REST,
                                                .after = set(PROP_IS_SPLIT_REST, true),
                                                .changed = true}});
    // The rest starts without the split flag, yet merging still writes false and counts as a
    // change. An early exit for an absent flag would break this row.
    runKindTable(UI_edit_kind::split_rest_off, {{.name = "merged stores false",
                                                 .measure = {rest(1, 4)},
                                                 .type = PACKET_REST,
                                                 .after = set(PROP_IS_SPLIT_REST, false),
                                                 .changed = true}});
}

TEST(FlagKinds, PlacementSideAndAlignment)
{
    // Shared start for the side rows: a text that already has a side, so that clearing, repeating
    // and switching it can each be checked.
    const Core_packet above = withEnum(text(), PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    // No side is stored as no property. Clearing an existing side removes it, and clearing one
    // that isn't there is no change.
    runKindTable(UI_edit_kind::staff_side_none,
                 {{.name = "none is never stored",
                   .measure = {above},
                   .type = PACKET_TEXT,
                   .after = without(PROP_STAFF_SIDE),
                   .changed = true},
                  {.name = "none where there is none", .measure = {text()}, .type = PACKET_TEXT}});
    runKindTable(UI_edit_kind::staff_side_above, {{.name = "above again", .measure = {above}, .type = PACKET_TEXT}});
    runKindTable(UI_edit_kind::staff_side_below, {{.name = "below",
                                                   .measure = {above},
                                                   .type = PACKET_TEXT,
                                                   .after = code(PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW),
                                                   .changed = true}});
    // The second row expects a change without an .after step: the text stays as it was, but the
    // reset is still reported as done. Most other kinds here report no change when there is
    // nothing to remove.
    runKindTable(
        UI_edit_kind::reset_staff_distance,
        {{.name = "placement reset",
          .measure = {withFloat(text(), PROP_STAFF_DISTANCE, 4.0f)},
          .type = PACKET_TEXT,
          .after = without(PROP_STAFF_DISTANCE),
          .changed = true},
         {.name = "nothing to reset still counts", .measure = {text()}, .type = PACKET_TEXT, .changed = true}});
    // A text without PROP_ALIGNMENT already counts as left, so nothing is written and no change is
    // reported.
    runKindTable(UI_edit_kind::align_left,
                 {{.name = "left where it is by default", .measure = {text()}, .type = PACKET_TEXT}});
    runKindTable(UI_edit_kind::align_center, {{.name = "center",
                                               .measure = {text()},
                                               .type = PACKET_TEXT,
                                               .after = code(PROP_ALIGNMENT, ENUM_ALIGNMENT_CENTER),
                                               .changed = true}});
    // Tucked has its own code, distinct from the plain left one, and is stored even on a text that
    // has no alignment yet.
    runKindTable(UI_edit_kind::align_tucked, {{.name = "align left is tucked",
                                               .measure = {text()},
                                               .type = PACKET_TEXT,
                                               .after = code(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED),
                                               .changed = true}});
    // The other half of the left rule: once another alignment is stored, left replaces it as an
    // explicit code. Right to left ends with ENUM_ALIGNMENT_LEFT in the packet, not with the
    // property removed.
    runKindTable(UI_edit_kind::align_left, {{.name = "left is stored, not removed",
                                             .measure = {withEnum(text(), PROP_ALIGNMENT, ENUM_ALIGNMENT_RIGHT)},
                                             .type = PACKET_TEXT,
                                             .after = code(PROP_ALIGNMENT, ENUM_ALIGNMENT_LEFT),
                                             .changed = true}});
}

TEST(FlagKinds, HidingByTheTypesOwnFlag)
{
    // One kind writes a different flag depending on the packet type: PROP_HIDDEN for a text,
    // PROP_HIDE_ARTICULATION for a note. The last row shows that hiding twice is no change.
    runKindTable(UI_edit_kind::hide,
                 {{.name = "a text hides itself",
                   .measure = {text()},
                   .type = PACKET_TEXT,
                   .after = set(PROP_HIDDEN, true),
                   .changed = true},
                  {.name = "a note hides its articulation",
                   .measure = {note()},
                   .after = set(PROP_HIDE_ARTICULATION, true),
                   .changed = true},
                  {.name = "already hidden", .measure = {withBool(text(), PROP_HIDDEN, true)}, .type = PACKET_TEXT}});
    // Unhiding a text removes PROP_HIDDEN, whereas unhiding a stem or a rest stores false.
    runKindTable(UI_edit_kind::unhide, {{.name = "unhide removes",
                                         .measure = {withBool(text(), PROP_HIDDEN, true)},
                                         .type = PACKET_TEXT,
                                         .after = without(PROP_HIDDEN),
                                         .changed = true}});
}

TEST(FlagKinds, CourtesyTempoMarksAndSlurs)
{
    // The key comes before a note in the measure, and .type picks the key as the packet under
    // test.
    const Core_packet key = withEnum(Core_packet(PACKET_KEY_SIGNATURE), PROP_TONIC, ENUM_TONIC_G);
    runKindTable(UI_edit_kind::hide_courtesy, {{.name = "hide the courtesy key",
                                                .measure = {key, note()},
                                                .type = PACKET_KEY_SIGNATURE,
                                                .after = set(PROP_HIDE_END_OF_SYSTEM_COURTESY, true),
                                                .changed = true}});
    // The key has no courtesy flag to begin with, but showing still stores false and counts as a
    // change, as with show_stem.
    runKindTable(UI_edit_kind::show_courtesy, {{.name = "show it stores false",
                                                .measure = {key, note()},
                                                .type = PACKET_KEY_SIGNATURE,
                                                .after = set(PROP_HIDE_END_OF_SYSTEM_COURTESY, false),
                                                .changed = true}});
    // The abbreviation flag decides whether the edit applies. A mark carrying PROP_SHOW_TEMPO_ABBR
    // gets PROP_HIDDEN and keeps its abbreviation; a mark without it is left as it is.
    runKindTable(UI_edit_kind::hide_abbreviated_tempo,
                 {{.name = "an abbreviated tempo mark",
                   .measure = {tempo(true)},
                   .type = PACKET_TEMPO,
                   .after = set(PROP_HIDDEN, true),
                   .changed = true},
                  {.name = "a full tempo mark is not touched", .measure = {tempo(false)}, .type = PACKET_TEMPO}});
    runKindTable(UI_edit_kind::abbreviate_tempo, {{.name = "abbreviated",
                                                   .measure = {tempo(false)},
                                                   .type = PACKET_TEMPO,
                                                   .after = set(PROP_SHOW_TEMPO_ABBR, true),
                                                   .changed = true}});
    // Removal brings the mark back to the state tempo(false) builds, with no false left in the
    // packet.
    runKindTable(UI_edit_kind::unabbreviate_tempo, {{.name = "no longer",
                                                     .measure = {tempo(true)},
                                                     .type = PACKET_TEMPO,
                                                     .after = without(PROP_SHOW_TEMPO_ABBR),
                                                     .changed = true}});

    Core_packet slur = regionEnd(PACKET_SLUR, true, 1, 0, 1);
    slur.setFloatVector(PROP_SLUR_START_POINTS, {1.0f, 2.0f});
    slur.setFloatVector(PROP_SLUR_CONTROL_POINTS_1, {3.0f, 4.0f});
    // Present so the reset has something it must not touch. Without this list the row could not
    // tell a selective reset from one that wipes every slur list.
    slur.setFloatVector(PROP_SLUR_POINTS, {5.0f});
    Core_packet end = regionEnd(PACKET_SLUR, false, 1, 1, 4);
    runKindTable(UI_edit_kind::reset_slur_shape, {{.name = "the shape lists go, the points stay",
                                                   .measure = {slur, note(), note(), end},
                                                   .type = PACKET_SLUR,
                                                   .after =
                                                       [](Core_packet& p) {
                                                           // Just these two lists go. The start points {1, 2}
                                                           // and first control points {3, 4} disappear, while
                                                           // PROP_SLUR_POINTS must still hold {5}.
                                                           p.removeProperty(PROP_SLUR_START_POINTS);
                                                           p.removeProperty(PROP_SLUR_CONTROL_POINTS_1);
                                                       },
                                                   .changed = true}});
}

}  // namespace flags_kinds_test
