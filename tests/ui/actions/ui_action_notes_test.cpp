// Pointer queries and note, rest and grace entry by pointer.
#include "score/records/pitch_list_packets.h"
#include "tests/ui/actions/ui_action_place_support.h"
#include "tests/ui/ui_geometry_fixture.h"
#include "text/text_convert.h"
#include "ui/edit/ui_edit_pointer.h"

using namespace place_test;

namespace {

// Staff indexes of the geometry fixture's system: the two staves of a
// piano-like part and a tablature staff.
constexpr std::int32_t kUpperStaff = 0;
constexpr std::int32_t kLowerStaff = 1;
constexpr std::int32_t kTabStaff = 2;

// Joins two independent things: the score built from the plan and the fixture's ready-made layout,
// which doesn't depend on the plan. A staff index therefore picks a staff of the layout even when
// the planned part has one staff, as the tablature test does. The queries get this view, not the
// layout member of the base.
struct Note_window : Place_window {
    explicit Note_window(const Score_plan& plan) : Place_window(plan), view(geometry_fixture::makeLayout()) {}

    // The pointer at count/4 of measure 1 (over that column when over is
    // set, else between columns before it) on a staff of the fixture.
    void at(std::uint32_t count, bool over, std::int8_t degree, std::int32_t staff_idx = kUpperStaff)
    {
        // pointAt() replaces the whole pointer record with a fresh one, so it must run before the
        // fields below are set. At count 0 the previous position stays default (marker 0), meaning
        // no item before the pointer; at count 2 it is 1:1/4.
        pointAt(1, over ? Score_pos(1, count, 4, 0) : Score_pos(),
                count > 0 ? Score_pos(1, count - 1, 4, 0) : Score_pos());
        TPoint_info& info = state.pointer().pointerInfoForUpdate();
        // Over a column the next position lies one quarter further on; between columns it is the
        // column at count itself. With count 1 that gives 1:2/4 when over and 1:1/4 when not.
        info.m_next_pos = over ? Score_pos(1, count + 1, 4, 0) : Score_pos(1, count, 4, 0);
        info.m_upcoming_pos = Score_pos(1, count, 4, 0);
        info.m_staff_deg = degree;
        info.m_lox.m_staff_idx = staff_idx;
        // Staff numbers count from 1 within the part, while staff_idx counts from 0 within the
        // layout's system. The tablature staff, index 2, is given staff number 1 here and differs
        // from the upper staff by its index and staff type.
        const std::uint8_t staff = staff_idx == kLowerStaff ? 2 : 1;
        info.m_staff_num = staff;
        info.m_data_staff_num = staff;
        info.m_staff_type = staff_idx == kTabStaff ? kStaffTypeTablature : kStaffTypeStandard;
    }

    bool enter() { return enterNoteAtPointer(*model, *view, state); }

    std::unique_ptr<Score_layout> view;
};

std::string nameOf(const Score_pitch& pitch)
{
    std::string out;
    wideToUtf8(pitch.toString(), out);
    return out;
}

Core_packet treble()
{
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
    return clef;
}

// Measure 1 of the part opens with a treble clef on each staff.
Score_plan oneMeasure(const std::vector<Core_packet>& packets, std::uint8_t staves = 1)
{
    Score_plan plan;
    // The metapart and the part both get two measures, the second one empty, so that their measure
    // counts agree. Packets passed in land in measure 1, behind the clefs, so the clefs already
    // apply to them.
    plan.metapart = {{}, {}};
    std::vector<Core_packet> first{treble()};
    if (staves == 2) {
        // The first clef carries no staff property and serves staff 1. The second staff needs its
        // own copy marked with staff 2.
        Core_packet lower = treble();
        lower.setUInt8(PROP_STAFF, 2);
        first.push_back(lower);
    }
    first.insert(first.end(), packets.begin(), packets.end());
    plan.part = {first, {}};
    plan.staves = staves;
    return plan;
}

// Flattens the part into one string for each note or rest packet, in cursor order, so that a test
// can compare voice, position and pitches in one go. A chord of B4 and G4 at the start of measure
// 1 reads "v1 1:0/4g0 B4 G4", a rest on the second quarter "rest v1 1:1/4g0". Clefs, dynamics and
// other packets are skipped.
std::vector<std::string> voicesAndPitches(Score_part& part)
{
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        std::int32_t voice = 1;
        packet.getInt(PROP_VOICE, voice);
        std::string entry =
            (packet.type() == PACKET_REST ? "rest v" : "v") + std::to_string(voice) + " " + text(cursor.position());
        if (packet.type() == PACKET_NOTES)
            for (const std::uint16_t code : pitchesOf(packet)) {
                Score_pitch p;
                p.fromCode(code);
                entry += " " + nameOf(p);
            }
        out.push_back(entry);
    }
    return out;
}

}  // namespace

TEST(PointerQueries, PitchFromDegreeKeyAndCarriedAccidentals)
{
    Core_packet sharp = chord(1, 4, {u"F#4"});
    // Three quarters give columns at 0/4, 1/4 and 2/4: F sharp, G, B flat. A pointer at column 1
    // thus has one altered note before it and one after it.
    Note_window window(oneMeasure({sharp, chord(1, 4, {u"G4"}), chord(1, 4, {u"Bb4"})}));
    Score_pitch pitch;
    std::uint8_t string = 0;
    // Moves the pointer, asks for the pitch and returns its name. Degrees count staff steps from
    // the middle line: 0 is B4 in treble clef and -3, going down past A and G, is F4.
    const auto pitchAt = [&](std::uint32_t count, bool over, std::int8_t degree) {
        window.at(count, over, degree);
        EXPECT_TRUE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1,
                                 pitch, string));
        return nameOf(pitch);
    };
    const std::string middle_line = pitchAt(0, true, 0);
    EXPECT_EQ(middle_line, "B4") << "treble clef";
    EXPECT_EQ(pitchAt(1, true, -3), "F#4") << "carried from the first note";
    EXPECT_EQ(pitchAt(0, true, -3), "F4") << "no item before the pointer: nothing is carried";
    EXPECT_EQ(pitchAt(1, true, 0), "B4") << "the later B flat does not count";
    // The pointer is again behind the F sharp, which would be carried if the entry had no
    // accidental. The flat from the entry state replaces it and is not added to it, otherwise the
    // answer would be a natural.
    window.state.entry().setAccidental(-1);
    EXPECT_EQ(pitchAt(1, true, -3), "Fb4") << "the entry accidental wins";

    // The accidental is cleared and the pointer set up afresh, so that the missing measure, a
    // bound position with marker 0, is the one thing that can make the query fail.
    window.state.entry().setAccidental(0);
    window.at(0, false, 0);
    window.state.pointer().pointerInfoForUpdate().m_bound_pos.m_marker = 0;
    EXPECT_FALSE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1, pitch,
                              string));
}

TEST(PointerQueries, EmptyMeasureAndTablatureRange)
{
    Note_window window(oneMeasure({}));
    // Neither an item under the pointer nor one before it exists here, so the query position has
    // to come from the measure itself and falls on its start, count 0.
    window.at(0, false, 2);
    Score_pitch pitch;
    std::uint8_t string = 0;
    EXPECT_TRUE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1, pitch,
                             string));
    EXPECT_EQ(pointerQueryPosition(window.state.pointer().pointerInfo()).m_count, 0u);

    window.at(0, false, 0, kTabStaff);
    const Score_sys_staff* tab = window.view->staffAt(0, kTabStaff);
    ASSERT_NE(tab, nullptr);
    // On tablature the pointer's height picks the string. The centre of the staff lies between its
    // outer lines and gives a string number of at least 1; layout heights grow upwards, so
    // subtracting 40 below moves the pointer under the staff, where no string answers.
    window.state.pointer().setPointerY(tab->m_center);
    EXPECT_TRUE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1, pitch,
                             string));
    EXPECT_GE(string, 1);
    window.state.pointer().setPointerY(tab->m_center - 40.0f);
    EXPECT_FALSE(
        pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1, pitch, string))
        << "below the sixth line";
}

TEST(PointerQueries, NearestVoiceAndItemsOfAVoice)
{
    Core_packet lower = chord(1, 2, {u"C4"}, 6);
    lower.setUInt8(PROP_STAFF, 2);
    // Both voices of the upper staff hold the same B4 in the same column, so the distance to the
    // note cannot tell them apart. The side decides: degree 2, above the middle line, gives voice
    // 1 and degree -2 gives voice 2.
    Score_plan plan = oneMeasure({chord(1, 4, {u"B4"}, 1), chord(1, 4, {u"B4"}, 2), lower}, 2);
    Note_window window(plan);
    window.at(0, true, 2);
    EXPECT_EQ(nearestVoiceAtPoint(*window.model, *window.view, window.state.pointer().pointerInfo(), 0), 1) << "above";
    window.at(0, true, -2);
    EXPECT_EQ(nearestVoiceAtPoint(*window.model, *window.view, window.state.pointer().pointerInfo(), 0), 2) << "below";
    std::uint8_t voice = 0;
    EXPECT_EQ(nearestVoiceOfPoint(*window.model, *window.view, window.state.pointer().pointerInfo(), 0, voice), 2u);

    // The query takes the voice as counted within its staff, while packets store it counted
    // through the part. Staff 2 starts at voice 5, so voice 2 there is stored voice 6, which
    // exists, and voice 1 is stored voice 5, which does not. Part 9 is not in the score and must
    // give a plain false.
    EXPECT_TRUE(hasItemAtPosition(*window.model, 1, 2, Score_pos(1, 0, 4, 0), 2)) << "voice 2 on staff 2 is 6";
    EXPECT_FALSE(hasItemAtPosition(*window.model, 1, 2, Score_pos(1, 0, 4, 0), 1));
    EXPECT_FALSE(hasItemAtPosition(*window.model, 9, 1, Score_pos(1, 0, 4, 0), 0));
}

TEST(NoteEntry, TwoVoicesOnTheLowerStaffInOneUndoStep)
{
    Note_window window(oneMeasure({}, 2));
    window.state.modes().setMode(kModeNote);
    window.state.entry().setDuration(Score_dur{1, 4});
    window.state.entry().setVoices({1, 2});
    window.at(0, false, 0, kLowerStaff);
    // Both voices have to arrive as a single undo step. The helper copies the changed score into
    // after, undoes it, compares it with the score before, and redoes it, so the model holds the
    // entry again for the checks that follow.
    window.expectPlacedAndUndone(true, [&] { return window.enter(); });
    const std::vector<std::string> notes = voicesAndPitches(*window.after->partAt(0));
    ASSERT_EQ(notes.size(), 2u);
    // Voices 1 and 2 chosen for entry become 5 and 6, because the notes go to the second staff.
    // The first two characters are compared, which leaves position and pitch out of this check.
    EXPECT_EQ(notes[0].substr(0, 2), "v5");
    EXPECT_EQ(notes[1].substr(0, 2), "v6");
    bool both = false;
    window.model->partAt(0)
        ->packetList()
        .packetAt(indexOf(window.part(), PACKET_NOTES))
        .getBool(PROP_INSERTED_VOICE_1_2, both);
    EXPECT_TRUE(both);
}

// A note entered into a longer rest leaves rests for the rest of its time,
// longest first: later items keep their places and the measure its length.
TEST(NoteEntry, ReplacesRestsAndLeavesRestsOfTheTimeLeft)
{
    // In the last case a quarter is taken from a whole rest and 3/4 remain. The half rest comes
    // first, from 1/4 to 3/4, and a quarter rest follows at 3/4, which is where the two rest
    // entries come from.
    const struct {
        const char* name;
        Score_dur rest_length;
        std::vector<std::string> items;
    } cases[] = {
        {"a rest of the same length", {1, 4}, {"v1 1:0/4g0 B4"}},
        {"a quarter into a half rest", {1, 2}, {"v1 1:0/4g0 B4", "rest v1 1:1/4g0"}},
        {"a quarter into a whole rest", {1, 1}, {"v1 1:0/4g0 B4", "rest v1 1:1/4g0", "rest v1 1:3/4g0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dynamic stores its own place, 2/4, and stands behind the rest in the packet list. It
        // shows that replacing the rest by several packets does not shift what comes later.
        Core_packet dynamic = placed(PACKET_DYNAMIC, 2, 4);
        dynamic.setEnumCode(PROP_DYNAMIC, 7);
        Note_window window(oneMeasure({rest(c.rest_length.m_count, c.rest_length.m_divis), dynamic}));
        window.state.modes().setMode(kModeNote);
        window.state.entry().setDuration(Score_dur{1, 4});
        window.at(0, true, 0);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        Score_part& part = *window.after->partAt(0);
        EXPECT_EQ(voicesAndPitches(part), c.items);
        const Core_packet& moved = packetOf(part, PACKET_DYNAMIC);
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        moved.getUInt32(PROP_SPECIFIC_COUNT, count);
        moved.getUInt32(PROP_SPECIFIC_DIVIS, divis);
        EXPECT_EQ(text(Score_pos(1, count, divis, 0)), "1:2/4g0") << "the dynamic keeps its place";
    }
}

// An entry that makes the item in its column shorter leaves rests of the time
// given up: an eighth into a triplet quarter rest leaves a triplet eighth
// rest, a quarter added to a half note's chord a quarter rest after it.
TEST(NoteEntry, AShorterEntryLeavesRestsInItsColumn)
{
    // Marks a packet as part of a triplet: three in the time of two, the group lasting 1/2. Three
    // triplet quarters of 1/6 each fill that half exactly.
    const auto triplet = [](Core_packet packet) {
        packet.setUInt32(PROP_TUPLET_FITS, 3);
        packet.setUInt32(PROP_TUPLET_INTO, 2);
        packet.setUInt32(PROP_TUPLETGRP_COUNT, 1);
        packet.setUInt32(PROP_TUPLETGRP_DIVIS, 2);
        return packet;
    };
    const struct {
        const char* name;
        std::vector<Core_packet> measure;
        Score_dur entered;
        std::int8_t degree;
        std::vector<std::string> items;
        bool triplet_rest;
    } cases[] = {
        {"an eighth into a triplet quarter rest",
         {triplet(rest(1, 6)), triplet(chord(1, 6, {u"B4"})), triplet(chord(1, 6, {u"B4"})), chord(1, 2, {u"B4"})},
         {1, 8},
         0,
         {"v1 1:0/12g0 B4", "rest v1 1:1/12g0", "v1 1:2/12g0 B4", "v1 1:4/12g0 B4", "v1 1:6/12g0 B4"},
         true},
        {"a quarter G4 added to a half B4",
         {chord(1, 2, {u"B4"}), chord(1, 2, {u"B4"})},
         {1, 4},
         -2,
         {"v1 1:0/4g0 B4 G4", "rest v1 1:1/4g0", "v1 1:2/4g0 B4"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the triplet case the entered eighth is scaled by 2/3 to 1/12, and the column lasted
        // 1/6, or 2/12. The other 1/12 becomes a rest at 1/12, and the next notes stay at 2/12 and
        // 4/12. In the chord case one length holds for the whole chord, so B4 shrinks to a quarter
        // along with the new G4.
        Note_window window(oneMeasure(c.measure));
        window.state.modes().setMode(kModeNote);
        window.state.entry().setDuration(c.entered);
        window.at(0, true, c.degree);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        Score_part& part = *window.after->partAt(0);
        EXPECT_EQ(voicesAndPitches(part), c.items);
        // Starts at 0, so a rest without tuplet data counts as an ordinary one. The rest left
        // behind must belong to the triplet in the first case and must not in the second.
        std::uint32_t fits = 0;
        packetOf(part, PACKET_REST).getUInt32(PROP_TUPLET_FITS, fits);
        EXPECT_EQ(fits == 3, c.triplet_rest);
    }
}

TEST(NoteEntry, RestsChordsAndGraceNotes)
{
    {
        SCOPED_TRACE("Shift-click enters a rest over the chord");
        Note_window window(oneMeasure({chord(1, 4, {u"C4"})}));
        window.state.modes().setMode(kModeNote);
        window.state.keys().setShift(true);
        window.state.entry().setDuration(Score_dur{1, 4});
        window.at(0, true, 0);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        EXPECT_EQ(voicesAndPitches(*window.after->partAt(0)), std::vector<std::string>{"rest v1 1:0/4g0"});
    }
    {
        SCOPED_TRACE("a new pitch joins the chord, the same pitch changes nothing");
        Note_window window(oneMeasure({chord(1, 4, {u"B4"})}));
        window.state.modes().setMode(kModeNote);
        window.state.entry().setDuration(Score_dur{1, 4});
        // Degree -2 is two steps below the middle line, G4, a pitch the chord lacks. In the second
        // window degree 0 is the B4 already there, so entry must answer false and add no undo
        // step.
        window.at(0, true, -2);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        EXPECT_EQ(voicesAndPitches(*window.after->partAt(0)), std::vector<std::string>{"v1 1:0/4g0 B4 G4"});
        Note_window same(oneMeasure({chord(1, 4, {u"B4"})}));
        same.state.modes().setMode(kModeNote);
        same.state.entry().setDuration(Score_dur{1, 4});
        same.at(0, true, 0);
        same.expectPlacedAndUndone(false, [&] { return same.enter(); });
    }
    {
        SCOPED_TRACE("a grace note goes before the column, 4/128");
        Note_window window(oneMeasure({chord(1, 4, {u"C4"})}));
        window.state.modes().setMode(kModeGrace);
        window.state.entry().setDuration(Score_dur{1, 8});
        window.at(0, true, 0);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        // The first notes packet is the grace note, as it must stand ahead of the C4 it decorates.
        // Its grace duration of 4/128 is stored in properties of its own, apart from the eighth
        // chosen for entry.
        const Core_packet& first = packetOf(*window.after->partAt(0), PACKET_NOTES);
        bool is_grace = false;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        first.getBool(PROP_IS_GRACE_NOTE, is_grace);
        first.getUInt32(PROP_GRACE_DUR_COUNT, count);
        first.getUInt32(PROP_GRACE_DUR_DIVIS, divis);
        EXPECT_TRUE(is_grace);
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(divis, 128u);
    }
}

// The acciaccatura (an eighth grace) is entered slashed, the appoggiatura
// (a quarter) unslashed whatever the layout shows; shorter graces follow
// the layout.
TEST(NoteEntry, GraceValueDecidesTheSlash)
{
    const struct {
        const char* name;
        std::uint32_t divis;
        bool has_slash;
        bool slash;
    } cases[] = {
        {"acciaccatura", 8, true, true},
        {"appoggiatura", 4, true, false},
        {"16th grace", 16, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Note_window window(oneMeasure({chord(1, 4, {u"C4"})}));
        window.state.modes().setMode(kModeGrace);
        window.state.entry().setDuration(Score_dur{1, c.divis});
        window.at(0, true, 0);
        window.expectPlacedAndUndone(true, [&] { return window.enter(); });
        const Core_packet& grace = packetOf(*window.after->partAt(0), PACKET_NOTES);
        // Presence is checked apart from the value: the appoggiatura stores an explicit false, the
        // 16th grace stores nothing, and both would read as false below.
        ASSERT_EQ(grace.hasProperty(PROP_SHOW_GRACE_SLASH), c.has_slash);
        bool slash = false;
        grace.getBool(PROP_SHOW_GRACE_SLASH, slash);
        EXPECT_EQ(slash, c.slash);
    }
}

TEST(NoteEntry, RefusedWithoutChange)
{
    {
        SCOPED_TRACE("a sequence part");
        Note_window window(oneMeasure({}));
        Core_packet& control = window.part().packetList().packetAt(indexOf(window.part(), PACKET_PART_CONTROL));
        control.setEnumCode(PROP_PART_TYPE, 3);
        // The part keeps values read from its control packet, so after the packet is edited in
        // place they have to be read again before the entry sees the new part type.
        window.part().readPartControl();
        window.state.modes().setMode(kModeNote);
        window.state.entry().setDuration(Score_dur{1, 4});
        window.at(0, false, 0);
        window.expectPlacedAndUndone(false, [&] { return window.enter(); });
    }
    {
        SCOPED_TRACE("tab notes on a standard staff");
        Note_window window(oneMeasure({}));
        window.state.modes().setMode(kModeTabNote);
        window.at(0, false, 0);
        window.expectPlacedAndUndone(false, [&] { return window.enter(); });
    }
    {
        SCOPED_TRACE("a second voice without a pitch leaves the first unwritten");
        Note_window window(oneMeasure({}));
        window.state.modes().setMode(kModeNote);
        window.state.entry().setDuration(Score_dur{1, 4});
        // Voice 1 alone would be accepted. Since the second voice gives no pitch, the whole entry
        // is refused, and the helper checks that the score is unchanged and no undo step was
        // added.
        window.state.entry().setVoices({1, 0});
        window.at(0, false, 0);
        window.expectPlacedAndUndone(false, [&] { return window.enter(); });
    }
}

TEST(NoteEntry, TriggerStaffTakesVoiceOne)
{
    Note_window window(oneMeasure({}));
    window.view->staffAt(0, kUpperStaff)->m_is_trigger_staff = true;
    window.state.modes().setMode(kModeNote);
    window.state.entry().setDuration(Score_dur{1, 4});
    // Voice 2 and degree 5 are chosen so that an ordinary staff would give another result. The
    // trigger staff ignores both and enters B4 in voice 1.
    window.state.entry().setVoices({2});
    window.at(0, false, 5);
    window.expectPlacedAndUndone(true, [&] { return window.enter(); });
    EXPECT_EQ(voicesAndPitches(*window.after->partAt(0)), std::vector<std::string>{"v1 1:0/4g0 B4"});
}

TEST(PointerQueries, KeyAtTheSelectionStart)
{
    Core_packet d_major(PACKET_KEY_SIGNATURE);
    d_major.setEnumCode(PROP_TONIC, 5);
    d_major.setEnumCode(PROP_TONIC_MODE, 1);
    Score_plan plan = oneMeasure({});
    // Index 1 is measure 2, the measure in which the selection start is set below, one quarter
    // after the key signature.
    plan.metapart[1].push_back(d_major);
    Note_window window(plan);
    UI_key_choice key;
    EXPECT_FALSE(keyAtSelectionStart(*window.model, window.state, key)) << "no selection start";
    window.state.selection().setStart(Score_pos(2, 1, 4, 0));
    ASSERT_TRUE(keyAtSelectionStart(*window.model, window.state, key));
    EXPECT_EQ(key.m_tonic, 5);
    EXPECT_EQ(key.m_mode, 1);
}

TEST(PointerQueries, ShownPitchBackThroughTheCapo)
{
    Core_packet capo(PACKET_GUITAR_TUNING);
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    writePitchList(tuning.stringPitches(), capo, PROP_TAB_TUNING);
    // The tuning and the capo travel in one packet. Degree 0 shows B4, key 71, and the capo of 2
    // raises the stored pitch to 73.
    capo.setUInt8(PROP_TAB_CAPO, 2);
    Note_window window(oneMeasure({capo}));
    window.at(0, false, 0);
    Score_pitch pitch;
    std::uint8_t string = 0;
    ASSERT_TRUE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1, pitch,
                             string));
    EXPECT_EQ(pitch.midiKey(), 71 + 2) << "B4 shown under a capo of 2 is stored two semitones higher, "
                                       << nameOf(pitch);
}

// A B-flat instrument is written a tone above what it sounds: in the
// transposed view the line of B4 stores A4; in concert pitch it stores B4.
TEST(PointerQueries, ShownPitchBackFromATransposedView)
{
    struct Case {
        const char* what;
        std::uint32_t view;
        int stored;
    };
    const Case cases[] = {
        {"transposed view", ENUM_SCORE_TRANSPOSITION_TRANSPOSED, 69},
        {"concert view", ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH, 71},
    };
    for (const Case& c : cases) {
        Note_window window(oneMeasure({}));
        Score_instrument clarinet;
        clarinet.m_track_ref = 10000;
        clarinet.m_sounding_pitch = ENUM_TONIC_B_FLAT;
        clarinet.m_sounding_direction = ENUM_SOUNDING_DIRECTION_DOWN;
        // The instrument is put straight into the part's map at the start of measure 1, so it is
        // in force at the pointer's position. The score is the same in both cases; the layout's
        // transposition setting decides whether the shown B4 is stored as 69 or 71.
        window.model->partAt(0)->maps().instrumentMap(1).setValue(Score_pos(1, 0, 1), clarinet);
        window.view->m_score_transposition = c.view;
        window.at(0, false, 0);
        Score_pitch pitch;
        std::uint8_t string = 0;
        ASSERT_TRUE(pitchAtPoint(*window.model, *window.view, window.state, window.state.pointer().pointerInfo(), 1,
                                 pitch, string));
        EXPECT_EQ(pitch.midiKey(), c.stored) << c.what << ": " << nameOf(pitch);
    }
}

TEST(NoteEntry, AnUnchangedLaterVoiceStillReportsTheEarlierEntry)
{
    // Voice 2 already holds the B4 that is entered, voice 1 is empty. The pass for voice 2 comes
    // last and changes nothing, but the answer must still be true because voice 1 gained a note.
    Note_window window(oneMeasure({chord(1, 4, {u"B4"}, 2)}));
    window.state.modes().setMode(kModeNote);
    window.state.entry().setDuration(Score_dur{1, 4});
    window.state.entry().setVoices({1, 2});
    window.at(0, true, 0);
    window.expectPlacedAndUndone(true, [&] { return window.enter(); });
    EXPECT_EQ(voicesAndPitches(*window.after->partAt(0)), (std::vector<std::string>{"v1 1:0/4g0 B4", "v2 1:0/4g0 B4"}));
}

namespace {

// The pointer in an empty stretch of measure 1 after the item at prev (none
// for the measure's start), the next item at the measure's end.
void pointAfter(Note_window& window, const Score_pos& prev, const Score_pos& upcoming)
{
    // Clears the record first, so the fields below must follow it. The next position stays at the
    // measure's end and the staff numbers at 1, as pointAt() sets them.
    window.pointAt(1, Score_pos(), prev);
    TPoint_info& info = window.state.pointer().pointerInfoForUpdate();
    info.m_upcoming_pos = upcoming;
    info.m_staff_deg = 0;
    info.m_lox.m_staff_idx = kUpperStaff;
}

}  // namespace

TEST(NoteEntry, EntryTupletFillsItsGroupThenEntryGoesOnOutsideIt)
{
    // An eighth, the triplet chosen, three clicks; then a quarter.
    Note_window window(oneMeasure({}));
    window.state.setUIMode(kModeNote);
    // The eighth is chosen before the triplet is switched on, since the group takes its size from
    // it: three eighths in the time of two last 1/4. Each note then lasts 1/8 times 2/3, or 1/12,
    // which gives the positions in twelfths below.
    window.state.setEntryDuration(1, 8, true);
    window.state.toggleTuplet(3, 2);
    const Score_pos at[] = {Score_pos(1, 0, 12, 0), Score_pos(1, 1, 12, 0), Score_pos(1, 2, 12, 0),
                            Score_pos(1, 3, 12, 0)};
    for (int note = 0; note < 3; ++note) {
        SCOPED_TRACE(note);
        // Checked before each click, as the entry state carries the open tuplet from one note to
        // the next. It must still be open before the third note and closed once that note
        // completes 3/12.
        EXPECT_EQ(window.state.entry().tupletFits(), 3u) << "the triplet is open";
        pointAfter(window, note == 0 ? Score_pos() : at[note - 1], at[note]);
        ASSERT_TRUE(window.enter());
    }
    EXPECT_EQ(window.state.entry().tupletFits(), 0u) << "three eighths fill the triplet";
    window.state.setEntryDuration(1, 4, true);
    // The quarter goes behind the last triplet note at 2/12, at 3/12, which is the end of the
    // group. It must be written at its full length, with no tuplet data.
    pointAfter(window, at[2], at[3]);
    ASSERT_TRUE(window.enter());

    std::vector<std::string> lengths;
    Score_part_cursor cursor = window.part().cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES)
            continue;
        // All start at 0, so a note without tuplet properties reads "fits 0 group 0/0", as
        // expected of the closing quarter.
        std::uint32_t count = 0, divis = 0, fits = 0, group_count = 0, group_divis = 0;
        packet.getUInt32(PROP_DURATION_COUNT, count);
        packet.getUInt32(PROP_DURATION_DIVIS, divis);
        packet.getUInt32(PROP_TUPLET_FITS, fits);
        packet.getUInt32(PROP_TUPLETGRP_COUNT, group_count);
        packet.getUInt32(PROP_TUPLETGRP_DIVIS, group_divis);
        lengths.push_back(std::to_string(count) + "/" + std::to_string(divis) + " fits " + std::to_string(fits) +
                          " group " + std::to_string(group_count) + "/" + std::to_string(group_divis));
    }
    EXPECT_EQ(lengths, (std::vector<std::string>{"1/12 fits 3 group 1/4", "1/12 fits 3 group 1/4",
                                                 "1/12 fits 3 group 1/4", "1/4 fits 0 group 0/0"}));
}
