// Kinds 3, 4 and 5: what the arrow keys do to notes, tablature strings,
// offsets, MIDI values, timeline items, intensities and page texts.
#include "ui/edit/ui_edit_command.h"

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/tracks/score_instruments.h"
#include "score/values/score_pitch.h"
#include "score_obj/score_obj_basic.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace edit_test;

// These constants pick the command's behaviour through its kind. The tests either run a whole
// command through execute or call one handler directly. A direct call skips the preparation that
// execute would do, so such tests fill m_sel_type, m_packet_objsub or the tuning by hand where the
// handler reads them.
constexpr UI_edit_kind kNudgeKind = UI_edit_kind::nudge;
constexpr UI_edit_kind kResizeKind = UI_edit_kind::resize_timeline;
constexpr UI_edit_kind kIntensityKind = UI_edit_kind::nudge_intensity;
// Item code for the articulation handle of a chord. It shares the objsub field with 1 for the
// whole object and 1000 + n for note n, so the same chord packet can be picked in three ways that
// the nudge must tell apart.
constexpr std::uint16_t kArticulation = 900;

enum Arrow { kUp, kDown, kLeft, kRight };

// Sets exactly one of the four direction flags, since each compares key with a different
// enumerator. A test that needs two directions at once has to set the second flag afterwards.
UI_edit_command arrow(Arrow key, bool shift = false, bool ctrl = false, UI_edit_kind kind = kNudgeKind)
{
    UI_edit_command command(kind);
    command.m_nudge_up = key == kUp;
    command.m_nudge_down = key == kDown;
    command.m_nudge_left = key == kLeft;
    command.m_nudge_right = key == kRight;
    command.m_key_shift = shift;
    command.m_key_ctrl = ctrl;
    return command;
}

// Declared ahead because pickedIn calls it before its definition. The default for objsub stands
// here, so the definition further down must not repeat it: C++ rejects a default argument given
// twice in one scope.
Score_selection picked(std::uint32_t objnum, std::uint16_t objsub = 1);

// The n-th packet of the type in the first part, picked by the number the
// document check gave it.
Score_selection pickedIn(Score_model& model, std::int32_t type, std::uint32_t n, std::uint16_t objsub = 1)
{
    // Starts at 0, which the check below treats as no number. EXPECT_NE reports that but doesn't
    // stop the helper, so a selection with number 0 is still returned and the calling test goes
    // on.
    std::uint32_t objnum = 0;
    packetOf(firstPart(model), type, n).getUInt32(PROP_SCORE_OBJNUM, objnum);
    EXPECT_NE(objnum, 0u);
    return picked(objnum, objsub);
}

Score_selection picked(std::uint32_t objnum, std::uint16_t objsub)
{
    // The positions stay at their defaults, as the object is addressed by number. Tests whose
    // handler needs the place in the measure set m_from_pos themselves.
    Score_selection target;
    target.m_sel_type = 1;
    target.m_part_id = 1;
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    target.m_packet_objnum = objnum;
    target.m_packet_objsub = objsub;
    return target;
}

bool runNudge(UI_edit_command& command, Score_model& model, const std::vector<Score_selection>& targets)
{
    // The layout is new and holds no systems, so a run through this helper can't draw on placed
    // objects. Tests that depend on the layout or the selection call execute or the handler
    // themselves.
    Score_layout layout;
    UI_state state;
    return command.execute(model, layout, state, targets);
}

// The single propset of a handler's step pair.
Core_packet changeOf(const Core_packet_list& steps)
{
    // A handler appends two packets for one change, and the one at index 1 carries the changed
    // properties. With another count the test is marked failed and an empty packet is returned, so
    // packetAt(1) is never asked for a packet that isn't there.
    EXPECT_EQ(steps.count(), 2u);
    return steps.count() == 2 ? steps.packetAt(1) : Core_packet();
}

std::int32_t intIn(const Core_packet& packet, std::int32_t property)
{
    // No expected value in these tests is -1, so a property that was never written can't pass for
    // a correct one.
    std::int32_t value = -1;
    packet.getInt(property, value);
    return value;
}

float floatIn(const Core_packet& packet, std::int32_t property)
{
    // NaN compares unequal to everything, itself included, so both EXPECT_FLOAT_EQ and EXPECT_NEAR
    // fail if the getter leaves the value unwritten. A start value of 0 would hide a missing
    // property in the rows that expect 0.
    float value = NAN;
    packet.getFloat(property, value);
    return value;
}

double doubleIn(const Core_packet& packet, std::int32_t property)
{
    double value = NAN;
    packet.getDouble(property, value);
    return value;
}

// Plain arrows move along the scale steps, shift by a semitone, and ctrl, with or without shift,
// by an octave. Where two chords are given the second is nudged, so the first can supply an
// accidental that is still in force in the measure.
TEST(Nudge, NotesMoveByStepSemitoneOrOctaveInTheMeasuresSpelling)
{
    struct Case {
        const char* name;
        std::vector<std::vector<const char16_t*>> chords;
        Arrow key;
        bool shift;
        bool ctrl;
        std::uint16_t objsub;
        std::vector<const char16_t*> after;  // the last chord
    };
    // A step takes the spelling in force on the line it reaches. After Eb4, D4 goes up to Eb4 and
    // not to E4, while E4 goes up to F4, since a flat on the line it leaves has no say. Code 1001
    // addresses note 1 counted from 0, so in C4 E4 it is the E4 that moves.
    const Case cases[] = {
        {"up a scale step", {{u"C4"}}, kUp, false, false, 1, {u"D4"}},
        {"down a scale step", {{u"C4"}}, kDown, false, false, 1, {u"B3"}},
        {"an earlier flat on the line left behind", {{u"Eb4"}, {u"E4"}}, kUp, false, false, 1, {u"F4"}},
        {"an earlier flat on the line reached", {{u"Eb4"}, {u"D4"}}, kUp, false, false, 1, {u"Eb4"}},
        {"the natural restored on the line reached", {{u"F#4"}, {u"G4"}}, kDown, false, false, 1, {u"F#4"}},
        {"a semitone up from B", {{u"B4"}}, kUp, true, false, 1, {u"C5"}},
        {"a semitone down from C", {{u"C4"}}, kDown, true, false, 1, {u"B3"}},
        {"a semitone down from F sharp", {{u"F#4"}}, kDown, true, false, 1, {u"F4"}},
        {"a semitone up from E flat", {{u"Eb4"}}, kUp, true, false, 1, {u"E4"}},
        {"an octave up", {{u"C4", u"G4"}}, kUp, true, true, 1, {u"C5", u"G5"}},
        {"ctrl alone is an octave too", {{u"C4"}}, kUp, false, true, 1, {u"C5"}},
        {"ctrl down an octave", {{u"E4"}}, kDown, false, true, 1, {u"E3"}},
        {"only the picked note of a chord", {{u"C4", u"E4"}}, kUp, false, false, 1001, {u"C4", u"F4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Core_packet> measure;
        for (const auto& names : c.chords)
            measure.push_back(chord(1, 4, names));
        // All chords go into one measure. In separate measures the earlier accidental would no
        // longer apply and the spelling rows would test nothing.
        auto model = openScore({measure});
        UI_edit_command command = arrow(c.key, c.shift, c.ctrl);
        ASSERT_TRUE(
            runNudge(command, *model,
                     {pickedIn(*model, PACKET_NOTES, static_cast<std::uint32_t>(c.chords.size() - 1), c.objsub)}));
        EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, c.chords.size() - 1)), codesOf(c.after));
        // The chord that supplies the accidental must keep its pitches. This catches a nudge that
        // edits the wrong packet or respells its neighbour.
        if (c.chords.size() > 1) {
            EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, 0)), codesOf(c.chords[0]));
        }
    }
}

// A chord moves as a whole or not at all. C4 alone could go up an octave, but the second note
// can't, so both stay, execute answers false and no undo step is left behind.
TEST(Nudge, ANoteLeavingTheRangeRefusesTheWholeChord)
{
    Core_packet high = chord(1, 4, {u"C4"});
    // The pitches are written as codes over those from chord(), which takes names, because the
    // upper note is built from a Score_pitch.
    high.setUInt16Vector(PROP_PITCHES, {pitchCode(u"C4"), Score_pitch(45, 0).toCode()});
    auto model = openScore({{high}});
    const Core_packet before = packetOf(firstPart(*model), PACKET_NOTES);
    UI_edit_command octave = arrow(kUp, true, true);
    EXPECT_FALSE(runNudge(octave, *model, {pickedIn(*model, PACKET_NOTES, 0)}));
    EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES)), pitchesOf(before));
    EXPECT_FALSE(model->undoCount() != 0);

    // A double sharp cannot move a semitone further.
    Core_packet sharp = chord(1, 4, {u"C4"});
    // Adding 20 to the code of F4 gives the F double sharp used below. It sounds like G, so a
    // semitone up is expected as G#4, with the spelling simplified instead of a third sharp added.
    sharp.setUInt16Vector(PROP_PITCHES, {static_cast<std::uint16_t>(pitchCode(u"F4") + 20)});
    UI_edit_command semitone = arrow(kUp, true);
    Core_packet_list steps;
    std::vector<std::uint16_t> from;
    std::vector<std::uint16_t> to;
    // nudgePitches is called without execute, so the command itself must say that a single object
    // is picked and that code 1 means the whole chord.
    semitone.m_sel_type = 1;
    semitone.m_packet_objsub = 1;
    // F double sharp simplified up is G sharp: in range, so it moves.
    EXPECT_TRUE(semitone.nudgePitches(sharp, steps, from, to));
    EXPECT_EQ(to, codesOf({u"G#4"}));
}

// The tie names its note by pitch, not by index. If E4 moved to F4 and the tie kept E4, it would
// point to a note the chord no longer has, so both must change in the same run.
TEST(Nudge, AttachmentsFollowTheNoteButNotTheArticulation)
{
    Core_packet tie = onPitch(PACKET_TIE, 0, 1, u"E4");
    auto model = openScore({{chord(1, 4, {u"C4", u"E4"}), tie}, {chord(1, 4, {u"E4"})}});
    UI_edit_command up = arrow(kUp);
    ASSERT_TRUE(runNudge(up, *model, {pickedIn(*model, PACKET_NOTES, 0, 1001)}));
    EXPECT_EQ(intIn(packetOf(firstPart(*model), PACKET_TIE), PROP_ATTACHED_PITCH), pitchCode(u"F4"));

    // The articulation handle of the same chord: only its offsets change.
    UI_edit_command artic_up = arrow(kUp, true);
    // This runs on the model already nudged, so the pitches to keep are C4 and F4, not the
    // original C4 and E4. Shift gives the fine step of 0.1, while the plain arrow further down
    // gives 0.5.
    ASSERT_TRUE(runNudge(artic_up, *model, {pickedIn(*model, PACKET_NOTES, 0, kArticulation)}));
    const Core_packet& notes = packetOf(firstPart(*model), PACKET_NOTES);
    EXPECT_EQ(pitchesOf(notes), codesOf({u"C4", u"F4"}));
    EXPECT_FLOAT_EQ(floatIn(notes, PROP_ARTIC_VERTICAL_OFFSET), 0.1f);
    EXPECT_EQ(intIn(packetOf(firstPart(*model), PACKET_TIE), PROP_ATTACHED_PITCH), pitchCode(u"F4"));

    UI_edit_command artic_left = arrow(kLeft);
    ASSERT_TRUE(runNudge(artic_left, *model, {pickedIn(*model, PACKET_NOTES, 0, kArticulation)}));
    EXPECT_FLOAT_EQ(floatIn(packetOf(firstPart(*model), PACKET_NOTES), PROP_ARTIC_HORIZONTAL_OFFSET), -0.5f);
    // The second nudge writes the horizontal offset and must leave the vertical 0.1 from the first
    // one alone.
    EXPECT_FLOAT_EQ(floatIn(packetOf(firstPart(*model), PACKET_NOTES), PROP_ARTIC_VERTICAL_OFFSET), 0.1f);
}

// String numbers grow downwards, so up from strings 3 and 5 gives 2 and 4 with the pitches
// unchanged. With shift it is the other way round: the strings stay and the pitches rise a
// semitone. If one note would leave the strings of the tuning, the whole packet is refused.
TEST(Nudge, TablatureNotesChangeStringOrSemitone)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> strings;
        Arrow key;
        bool shift;
        bool changes;
        std::vector<std::uint8_t> strings_after;
        std::vector<const char16_t*> pitches_after;
    };
    // The row with the single string 4 has two notes. Going down gives 5 and 2, so the note
    // without an entry is treated as if it had been on string 1 before the move.
    const Case cases[] = {
        {"up to the higher string", {3, 5}, kUp, false, true, {2, 4}, {u"C4", u"E4"}},
        {"up on the first string stays", {1, 1}, kUp, false, false, {}, {}},
        {"down on the last string stays", {6, 6}, kDown, false, false, {}, {}},
        {"a short string list is completed", {4}, kDown, false, true, {5, 2}, {u"C4", u"E4"}},
        {"a semitone up keeps the strings", {3, 5}, kUp, true, true, {3, 5}, {u"Db4", u"F4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core_packet packet = chord(1, 4, {u"C4", u"E4"});
        packet.setUInt8Vector(PROP_TAB_STRINGS, c.strings);
        UI_edit_command command = arrow(c.key, c.shift);
        command.m_sel_type = 1;
        command.m_packet_objsub = 1;
        // The tuning sets how many strings there are, and with it why 6 can't go further down.
        // Nothing else supplies one here, as the handler is called without a document.
        command.m_tab_tuning.setStandardGuitarTuning();
        Core_packet_list steps;
        std::vector<std::uint16_t> from;
        std::vector<std::uint16_t> to;
        ASSERT_EQ(command.nudgeTabString(packet, steps, from, to), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        const Core_packet change = changeOf(steps);
        std::vector<std::uint8_t> strings;
        change.getUInt8Vector(PROP_TAB_STRINGS, strings);
        EXPECT_EQ(strings, c.strings_after);
        EXPECT_EQ(pitchesOf(change), codesOf(c.pitches_after));
        // The handler also reports the old and new pitches. When just the strings change the two
        // lists are equal, but they must still be filled.
        EXPECT_EQ(from, codesOf({u"C4", u"E4"}));
        EXPECT_EQ(to, codesOf(c.pitches_after));
    }
}

// The two properties treat their limits differently. A distance that would pass 40 is refused:
// 39.8 + 0.5 is 40.3, while 39.8 + 0.1 is accepted. A MIDI value is cut to its range: 5 - 10
// becomes 0 and counts as a change, but 127 going up changes nothing and answers false.
TEST(Nudge, StaffDistanceAndMidiValuesStayInTheirRanges)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::int32_t property;
        float value;
        Arrow key;
        bool shift;
        bool timeline;
        bool changes;
        // Not read in the rows that expect no change, so its 0 there is only a filler.
        float after;
    };
    const Case cases[] = {
        {"distance up by half a space", PACKET_EXPRESSION, PROP_STAFF_DISTANCE, 2.0f, kUp, false, false, true, 2.5f},
        {"distance beyond 40 refused", PACKET_EXPRESSION, PROP_STAFF_DISTANCE, 39.8f, kUp, false, false, false, 0},
        {"distance by a tenth with shift", PACKET_EXPRESSION, PROP_STAFF_DISTANCE, 39.8f, kUp, true, false, true,
         39.9f},
        {"distance down wins", PACKET_EXPRESSION, PROP_STAFF_DISTANCE, -39.0f, kDown, false, false, true, -39.5f},
        {"MIDI value at 127 stays", PACKET_SEQUENCE_MIDI, PROP_MIDI_VALUE, 127, kUp, false, true, false, 0},
        {"MIDI value by ten, limited at 0", PACKET_SEQUENCE_MIDI, PROP_MIDI_VALUE, 5, kDown, true, true, true, 0},
        {"MIDI value up by one", PACKET_SEQUENCE_MIDI, PROP_MIDI_VALUE, 64, kUp, false, true, true, 65},
        {"MIDI value outside a timeline part", PACKET_SEQUENCE_MIDI, PROP_MIDI_VALUE, 64, kUp, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core_packet packet(c.type);
        // The table keeps all values as float, but the MIDI value is stored as an unsigned 16-bit
        // integer, so it needs the other setter and a cast.
        if (c.property == PROP_MIDI_VALUE)
            packet.setUInt16(PROP_MIDI_VALUE, static_cast<std::uint16_t>(c.value));
        else
            packet.setFloat(c.property, c.value);
        // The model is here because nudgePacket takes one. The packet under test is never stored
        // in it, so the result is read from the steps alone.
        auto model = openScore({{chord(1, 1, {u"C4"})}});
        Score_layout layout;
        UI_edit_command command = arrow(c.key, c.shift);
        command.m_sel_type = 1;
        command.m_part_tm = c.timeline;
        if (c.key == kDown)
            command.m_nudge_up = true;  // both set: down wins
        Core_packet_list steps;
        UI_packet_change change;
        change.m_steps = &steps;
        ASSERT_EQ(command.nudgePacket(*model, layout, picked(1), packet, change), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        const Core_packet written = changeOf(steps);
        if (c.property == PROP_MIDI_VALUE) {
            EXPECT_EQ(intIn(written, PROP_MIDI_VALUE), static_cast<std::int32_t>(c.after));
        } else {
            EXPECT_FLOAT_EQ(floatIn(written, c.property), c.after);
        }
    }
}

// Two measures of 4/4, a whole note in each.
std::unique_ptr<Score_model> inFourFour()
{
    // The meter stands in the first measure and the second is added without one. Each part measure
    // holds one whole note, so the measures begin at times 0 and 1 and the part ends at 2.
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    builder.measure();
    builder.addPart(u"Part", {{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"C4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    // The builder yields a plain Score_document, and the cast assigns it to the base part of the
    // model. The refresh comes after this, because before it the model would still be empty.
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

// Times are in whole notes. The exact step is left open and only its upper bound is checked, so it
// is measured from the first move to the right and then used to check the resize.
TEST(Nudge, TimelineItemsMoveAndResizeByAFineStep)
{
    auto model = inFourFour();
    auto item = [](double start, double stop) {
        Core_packet packet(PACKET_SEQUENCE_NOTE);
        packet.setDouble(PROP_START_RTIME, start);
        packet.setDouble(PROP_STOP_RTIME, stop);
        return packet;
    };
    UI_edit_command left = arrow(kLeft);
    UI_edit_command right = arrow(kRight);
    Core_packet_list steps;

    // Near 0, moved left: starts at 0 and keeps its length.
    ASSERT_TRUE(left.moveTimelineItem(*model, item(0.01, 0.26), steps));
    Core_packet moved = changeOf(steps);
    EXPECT_DOUBLE_EQ(doubleIn(moved, PROP_START_RTIME), 0.0);
    EXPECT_NEAR(doubleIn(moved, PROP_STOP_RTIME), 0.25, 1e-6);

    // In 4/4 the step is at most a sixty-fourth.
    steps.clear();
    // The list is emptied before each further call because handlers append to it, and changeOf
    // accepts exactly one pair.
    ASSERT_TRUE(right.moveTimelineItem(*model, item(0.5, 0.75), steps));
    moved = changeOf(steps);
    const double step = doubleIn(moved, PROP_START_RTIME) - 0.5;
    EXPECT_GT(step, 0.0);
    EXPECT_LE(step, 1.0 / 64 + 1e-12);
    EXPECT_NEAR(doubleIn(moved, PROP_STOP_RTIME) - doubleIn(moved, PROP_START_RTIME), 0.25, 1e-6);

    // Resizing keeps the start and changes only the stop.
    steps.clear();
    ASSERT_TRUE(right.resizeTimelineItem(*model, item(0.5, 0.75), steps));
    Core_packet resized = changeOf(steps);
    // The absent start is the point: a resize that wrote the start as well, even unchanged, would
    // fail here.
    EXPECT_FALSE(resized.hasProperty(PROP_START_RTIME));
    EXPECT_NEAR(doubleIn(resized, PROP_STOP_RTIME), 0.75 + step, 1e-9);

    // A very short item shrunk to the left stays 0.01 long.
    steps.clear();
    // The item already has the least length, so the stop is kept at 1.01 instead of falling
    // towards or before the start at 1.0. The handler still answers true and writes a step, unlike
    // a direction it doesn't handle.
    ASSERT_TRUE(left.resizeTimelineItem(*model, item(1.0, 1.01), steps));
    EXPECT_NEAR(doubleIn(changeOf(steps), PROP_STOP_RTIME), 1.01, 1e-9);

    // Up and down are not the timeline's directions.
    steps.clear();
    UI_edit_command up = arrow(kUp);
    EXPECT_FALSE(up.moveTimelineItem(*model, item(0.5, 0.75), steps));
    EXPECT_FALSE(up.resizeTimelineItem(*model, item(0.5, 0.75), steps));
    EXPECT_TRUE(steps.empty());
}

// The same range is run twice and differs only in m_part_tm. Without that flag the command must
// answer false and leave the item in the timeline list as it was.
TEST(Nudge, ResizingNeedsATimelineTarget)
{
    Core_packet item(PACKET_SEQUENCE_NOTE);
    // The item is added after the model was built and refreshed, so it gets its object number by
    // hand.
    item.setUInt32(PROP_SCORE_OBJNUM, 20);
    item.setDouble(PROP_START_RTIME, 0.5);
    item.setDouble(PROP_STOP_RTIME, 0.75);
    for (const bool timeline : {false, true}) {
        SCOPED_TRACE(timeline ? "timeline target" : "notation target");
        auto model = inFourFour();
        firstPart(*model).timelineList().pushBack(item);
        Score_selection range;
        range.m_part_id = static_cast<std::int32_t>(firstPart(*model).partId());
        range.m_staff_num = 1;
        range.m_data_staff_num = 1;
        range.m_from_pos = {1, 0, 1};
        // The end of the range is the start of the measure after the last one: measure 3 at count
        // 0 closes measure 2, just as time 2.0 closes two whole notes.
        range.m_to_pos = {3, 0, 1};
        range.m_from_rtime = 0.0;
        range.m_to_rtime = 2.0;
        range.m_part_tm = timeline;
        UI_edit_command command = arrow(kRight, false, false, kResizeKind);
        EXPECT_EQ(runNudge(command, *model, {range}), timeline);
        double stop = 0.0;
        firstPart(*model).timelineList().packetAt(0).getDouble(PROP_STOP_RTIME, stop);
        // Both sides are booleans: the stop grows in the timeline run and must not grow in the
        // other. The upper bound below holds for both, as an unchanged 0.75 meets it too.
        EXPECT_EQ(stop > 0.75, timeline);
        EXPECT_LE(stop, 0.75 + 1.0 / 64 + 1e-12);
    }
}

// One system over measure 1 (whole notes 0..1, counted in quarters, the
// quarters 10 units apart from x 4) with a space of 10 units.
void oneMeasureSystem(Score_layout& layout)
{
    layout.m_space_height = 10.0f;
    Score_frame frame;
    frame.m_marker = 1;
    frame.m_is_measure = true;
    frame.m_x = 0.0f;
    frame.m_width = 44.0f;
    frame.m_natural_width = 44.0f;
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_start_rtime = 0.0;
    frame.m_stop_rtime = 1.0;
    // The keys count quarters because m_rhythmic_lcm is 4. Count n lies at x = 4 + 10 n, so count
    // 4, the end of the measure, is at 44, equal to the frame's width.
    frame.m_xmap = {{0, 4.0f}, {1, 14.0f}, {2, 24.0f}, {3, 34.0f}, {4, 44.0f}, {0xFFFFFFFEu, 44.0f}};
    Score_system system;
    // This stores a copy, so the frame must be complete by now, and later changes have to go
    // through system.m_frames. The range updates follow once the frame is in the system.
    system.m_frames.push_back(frame);
    system.m_bounds.left = 0.0f;
    system.m_bounds.right = 44.0f;
    system.updateMeasureRange();
    system.updateRtimeRange();
    layout.m_systems.push_back(std::move(system));
}

// The offset is counted in spaces of 10 units and a plain arrow adds half a space, or 5 units. The
// resulting x is tied to the nearest count, and the rest becomes the new offset. Going left from
// count 2: 24 - 3 - 5 = 16, which is nearest to count 1 at 14 and leaves 2 units, or 0.2.
TEST(Nudge, HorizontalOffsetsReanchorOnTheNearestCount)
{
    struct Case {
        const char* name;
        std::uint32_t count;  // of 4
        float offset;
        Arrow key;
        bool changes;
        std::uint32_t count_after;
        float offset_after;
    };
    const Case cases[] = {
        // x 14 + 7 + 5 = 26: nearer the third quarter (24) than the second.
        {"onto the next count", 1, 0.7f, kRight, true, 2, 0.2f},
        // x 14 + 5 = 19: as near one as the other; the first stays.
        {"a tie keeps the anchor", 1, 0.0f, kRight, true, 1, 0.5f},
        {"back onto the earlier count", 2, -0.3f, kLeft, true, 1, 0.2f},
        // x 34 + 6 + 5 = 45: past the measure's last time.
        {"out of the measure", 3, 0.6f, kRight, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = inFourFour();
        Score_layout layout;
        oneMeasureSystem(layout);
        Core_packet mark = placed(PACKET_EXPRESSION, c.count, 4);
        ASSERT_TRUE(mark.canHaveProperty(PROP_HORIZONTAL_OFFSET));
        mark.setFloat(PROP_HORIZONTAL_OFFSET, c.offset);
        Score_selection target = picked(1);
        // The position in the target must agree with the count in the packet, since the two
        // describe the same anchor.
        target.m_from_pos = {1, c.count, 4};
        UI_edit_command command = arrow(c.key);
        command.m_sel_type = 1;
        Core_packet_list steps;
        ASSERT_EQ(command.nudgeHorizontalOffset(*model, layout, target, mark, steps), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        const Core_packet change = changeOf(steps);
        EXPECT_NEAR(floatIn(change, PROP_HORIZONTAL_OFFSET), c.offset_after, 1e-5);
        // If the anchor stays, the step must leave the count out and carry the offset alone. If it
        // moves, count and divisor are written with the offset, because the new offset is measured
        // from the new count.
        if (c.count_after == c.count) {
            EXPECT_FALSE(change.hasProperty(PROP_SPECIFIC_COUNT));
        } else {
            std::uint32_t count = 0;
            std::uint32_t divis = 0;
            change.getUInt32(PROP_SPECIFIC_COUNT, count);
            change.getUInt32(PROP_SPECIFIC_DIVIS, divis);
            EXPECT_EQ(count, c.count_after);
            EXPECT_EQ(divis, 4u);
        }
    }
    // Without a system for the measure nothing moves.
    auto model = inFourFour();
    // A layout without systems has no x positions to measure from, so the handler refuses even
    // though the packet has an offset.
    Score_layout empty;
    Core_packet mark = placed(PACKET_EXPRESSION, 1, 4);
    mark.setFloat(PROP_HORIZONTAL_OFFSET, 0.0f);
    UI_edit_command right = arrow(kRight);
    Core_packet_list steps;
    EXPECT_FALSE(right.nudgeHorizontalOffset(*model, empty, picked(1), mark, steps));
}

// A mark the layout placed: the measure of oneMeasureSystem on one staff of
// part 1 (space 10), the object numbered 5 at count 1, with the stacking's
// moves.
void placeObject(Score_layout& layout, std::unique_ptr<Score_object> object)
{
    oneMeasureSystem(layout);
    Score_system& system = layout.m_systems.front();
    Score_sys_staff staff;
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = 10.0f;
    system.appendStaff(staff);
    // Taken by reference, because the frame in the system must receive the box and the object. A
    // copy would be lost at the end of the function.
    Score_frame& frame = system.m_frames.front();
    frame.resizeBoxes(1);
    // This number is the link to the target, whose m_screen_objnum is also 5. It must be set
    // before the object is moved into the box, as the pointer is null afterwards.
    object->m_score_objnum = 5;
    object->m_rh_count = 1;
    frame.m_boxes.front().m_objects.push_back(std::move(object));
}

// Without the property in the packet, a move starts from where the layout
// put the object.
TEST(Nudge, APacketWithoutItsOffsetStartsFromThePlacedObject)
{
    const auto mark = [] {
        // The values mix two units: m_staff_dis and m_horizontal_offset are in spaces, m_y_offset
        // and m_x_shift in layout units. With a space of 10 the start is 2.5 spaces for the
        // distance and 0.5 for the offset.
        auto basic = std::make_unique<Score_obj_basic>();
        basic->m_staff_dis = 2.0f;
        basic->m_y_offset = 5.0f;
        basic->m_horizontal_offset = 0.2f;
        basic->m_x_shift = 3.0f;
        return basic;
    };
    struct Case {
        const char* name;
        bool laid_out;
        // When false a plain Score_object is placed, which has no distance to start from, so the
        // nudge must refuse instead of assuming 0.
        bool placed_by_distance;
        Arrow key;
        bool changes;
        std::int32_t property;
        float after;
    };
    const Case cases[] = {
        // (2 x 10 + 5) / 10 = 2.5 spaces, up by half a space.
        {"distance with the stacking's offset", true, true, kUp, true, PROP_STAFF_DISTANCE, 3.0f},
        // (0.2 x 10 + 3) / 10 = 0.5 spaces, right by half: x 14 + 10 is
        // count 2 itself, which takes the mark with no offset left.
        {"offset with the stacking's shift", true, true, kRight, true, PROP_HORIZONTAL_OFFSET, 0.0f},
        {"an object placed without a distance", true, false, kUp, false, 0, 0.0f},
        {"not laid out", false, true, kUp, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = inFourFour();
        Score_layout layout;
        if (c.laid_out)
            placeObject(layout, c.placed_by_distance ? std::unique_ptr<Score_object>(mark())
                                                     : std::make_unique<Score_object>());
        Core_packet packet = placed(PACKET_EXPRESSION, 1, 4);
        // The test relies on both properties being absent. If placed() ever set one, the nudge
        // could start from the packet and the layout's values would go untested.
        ASSERT_FALSE(packet.hasProperty(PROP_STAFF_DISTANCE));
        ASSERT_FALSE(packet.hasProperty(PROP_HORIZONTAL_OFFSET));
        Score_selection target = picked(5);
        target.m_screen_objnum = 5;
        target.m_from_pos = {1, 1, 4};
        UI_edit_command command = arrow(c.key);
        command.m_sel_type = 1;
        Core_packet_list steps;
        UI_packet_change change;
        change.m_steps = &steps;
        ASSERT_EQ(command.nudgePacket(*model, layout, target, packet, change), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        const Core_packet written = changeOf(steps);
        EXPECT_NEAR(floatIn(written, c.property), c.after, 1e-5);
        if (c.property == PROP_HORIZONTAL_OFFSET) {
            std::uint32_t count = 0;
            written.getUInt32(PROP_SPECIFIC_COUNT, count);
            EXPECT_EQ(count, 2u);
        }
    }
}

TEST(Nudge, IntensitiesOfTheAddressedNotes)
{
    // An empty argument leaves the property out altogether, which is a different case from a list
    // that is too short.
    auto notes = [](std::vector<float> intensities) {
        Core_packet packet = chord(1, 4, {u"C4", u"E4", u"G4"});
        if (!intensities.empty())
            packet.setFloatVector(PROP_INTENSITIES, intensities);
        return packet;
    };
    const float step = 10.0f / 127.0f;
    struct Case {
        const char* name;
        Core_packet packet;
        Arrow key;
        bool shift;
        std::uint16_t objsub;
        std::vector<float> after;
    };
    const Case cases[] = {
        {"limited at 1", notes({0.95f, 0.5f, 0.5f}), kUp, false, 1, {1.0f, 0.5f + step, 0.5f + step}},
        {"missing: 0.8 for each, the picked one moved", notes({}), kDown, false, 1001, {0.8f, 0.8f - step, 0.8f}},
        {"too short: replaced", notes({0.2f}), kUp, true, 1002, {0.8f, 0.8f, 0.8f + 1.0f / 127.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_edit_command command = arrow(c.key, c.shift, false, kIntensityKind);
        command.m_sel_type = 1;
        command.m_packet_objsub = c.objsub;
        Core_packet_list steps;
        ASSERT_TRUE(command.nudgeIntensities(c.packet, steps));
        std::vector<float> values;
        changeOf(steps).getFloatVector(PROP_INTENSITIES, values);
        ASSERT_EQ(values.size(), c.after.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.after[i], 1e-6) << i;
    }
}

TEST(Nudge, IntensitiesOnlyWhereTheSequenceIsShown)
{
    for (const bool sequenced : {false, true}) {
        SCOPED_TRACE(sequenced ? "notation plus sequence" : "notation");
        auto model = openScore({{chord(1, 4, {u"C4"})}});
        Score_layout layout;
        layout.m_notation_mode = sequenced ? 3 : 1;
        UI_state state;
        UI_edit_command command = arrow(kUp, false, false, kIntensityKind);
        EXPECT_EQ(command.execute(*model, layout, state, {pickedIn(*model, PACKET_NOTES, 0)}), sequenced);
        std::vector<float> values;
        packetOf(firstPart(*model), PACKET_NOTES).getFloatVector(PROP_INTENSITIES, values);
        // In the refused run the list must stay empty: the default intensities may not be written
        // when nothing is moved.
        EXPECT_EQ(values.size(), sequenced ? 1u : 0u);
    }
}

// Padding is the distance from the anchored edge, so the same arrow can raise or lower it: down
// adds for a top anchor, up for a bottom one. The plain step is 6 and with shift 1. Results are
// cut to 0..10000, so 9998 + 6 gives 10000, and a value that already sits at its limit answers
// false.
TEST(Nudge, PageTextsMoveByTheirPadding)
{
    struct Case {
        const char* name;
        std::uint16_t vertical;
        std::uint16_t horizontal;
        std::int32_t property;
        float padding;
        Arrow key;
        bool shift;
        bool changes;
        float after;
    };
    const Case cases[] = {
        {"top anchored, up lowers the padding to 0", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_VERTICAL,
         0.5f, kUp, true, true, 0.0f},
        {"top anchored, down adds", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_VERTICAL, 0.5f, kDown,
         false, true, 6.5f},
        {"bottom anchored, up adds", ENUM_VERT_ANCHOR_BOTTOM, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_VERTICAL, 0.0f, kUp,
         false, true, 6.0f},
        {"left anchored, right adds", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_HORIZONTAL, 2.0f,
         kRight, true, true, 3.0f},
        {"right anchored, right lowers", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_RIGHT, PROP_PADDING_HORIZONTAL, 8.0f,
         kRight, false, true, 2.0f},
        {"centred, a move below 0 stops at 0", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_CENTER, PROP_PADDING_VERTICAL,
         0.5f, kUp, true, true, 0.0f},
        {"centred, left of the centre stops there", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_CENTER,
         PROP_PADDING_HORIZONTAL, 4.0f, kLeft, false, true, 0.0f},
        {"centred, already at 0", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_CENTER, PROP_PADDING_HORIZONTAL, 0.0f, kLeft,
         false, false, 0.0f},
        {"a move past 10000 stops there", ENUM_VERT_ANCHOR_BOTTOM, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_VERTICAL,
         9998.0f, kUp, false, true, 10000.0f},
        {"centred, a move within the range", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_CENTER, PROP_PADDING_VERTICAL, 3.0f,
         kUp, true, true, 2.0f},
        {"already 0 at the edge", ENUM_VERT_ANCHOR_TOP, ENUM_HORZ_ANCHOR_LEFT, PROP_PADDING_VERTICAL, 0.0f, kUp, false,
         false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core_packet text(PACKET_PAGE_TEXT);
        text.setEnumCode(PROP_VERT_ANCHOR, c.vertical);
        text.setEnumCode(PROP_HORZ_ANCHOR, c.horizontal);
        // The property under test is the only padding set. The table moves along one axis per row,
        // so the other padding isn't needed.
        text.setFloat(c.property, c.padding);
        UI_edit_command command = arrow(c.key, c.shift);
        Core_packet_list steps;
        ASSERT_EQ(command.movePageText(text, steps), c.changes);
        if (c.changes)
            EXPECT_FLOAT_EQ(floatIn(changeOf(steps), c.property), c.after);
        else
            EXPECT_TRUE(steps.empty());
    }
    // Without both anchors nothing moves.
    Core_packet loose(PACKET_PAGE_TEXT);
    // The horizontal anchor is missing while the arrow points down, so a move is refused even when
    // the anchor of its own axis is known.
    loose.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_TOP);
    Core_packet_list steps;
    UI_edit_command down = arrow(kDown);
    EXPECT_FALSE(down.movePageText(loose, steps));
}

// The part with the silent instrument is skipped, not refused: the run still answers true and goes
// on to the next target. The tempo part comes first on purpose of the check, so a skip that ended
// the run, or carried over to later parts, would leave the piano at C4.
TEST(Nudge, ATempoPartsNotesStayButNotThoseOfTheNextPart)
{
    // The reference ties the two packets together: the instrument in the header carries it and the
    // part's use packet names it. With different numbers the part would not be linked to the
    // silent instrument.
    constexpr std::uint32_t kSilentRef = 5;
    Score_packets_builder builder(nullptr);
    builder.measure();
    Core_packet silent(PACKET_INSTRUMENT);
    silent.setUInt32(PROP_TRACK_REFERENCE, kSilentRef);
    silent.setUInt32(PROP_INSTRUMENT_ID, kSilentInstrumentBaseId);
    builder.m_document.headerPackets().pushBack(silent);
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {kSilentRef});
    builder.addPart(u"Tempo", {{use, chord(1, 1, {u"C4"})}}, 1, {});
    builder.addPart(u"Piano", {{chord(1, 1, {u"C4"})}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    std::vector<Score_selection> targets;
    for (std::size_t i = 0; i < 2; ++i) {
        Score_selection range;
        range.m_part_id = static_cast<std::int32_t>(model->partAt(i)->partId());
        range.m_staff_num = 1;
        range.m_data_staff_num = 1;
        range.m_from_pos = {1, 0, 1};
        range.m_to_pos = {2, 0, 1};
        targets.push_back(range);
    }
    UI_edit_command up = arrow(kUp);
    ASSERT_TRUE(runNudge(up, *model, targets));
    EXPECT_EQ(pitchesOf(packetOf(*model->partAt(0), PACKET_NOTES)), codesOf({u"C4"}));
    EXPECT_EQ(pitchesOf(packetOf(*model->partAt(1), PACKET_NOTES)), codesOf({u"D4"}));
}

// Here execute gets no target list and must fall back on the selection in the state. The second
// chord is selected, so E4 goes to F4 while C4 stays, which rules out a fallback to the whole
// part, and the run leaves a single undo step.
TEST(Nudge, ARunWithoutTargetsTakesTheSelectedObjects)
{
    auto model = openScore({{chord(1, 4, {u"C4"}), chord(1, 4, {u"E4"})}});
    Score_layout layout;
    UI_state state;
    state.selection().setObjects({pickedIn(*model, PACKET_NOTES, 1)});
    UI_edit_command up = arrow(kUp);
    ASSERT_TRUE(up.execute(*model, layout, state));
    EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, 0)), codesOf({u"C4"}));
    EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, 1)), codesOf({u"F4"}));
    EXPECT_EQ(model->undoCount(), 1u);
}

}  // namespace
