// Entry values from the palette and clicks on the on-screen instruments:
// note and rest values with and without a selection, accidentals toggled in
// note entry, notes sounded and released, and the clicked note toggled in
// the selected chords.
#include "tests/ui/actions/ui_action_clip_support.h"
#include "tests/ui/actions/ui_action_support.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score_tools/score_channel.h"
#include "tests/playback/quiet_control.h"
#include "ui/actions/ui_action_routines.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Sounds nothing; records the pitches started and stopped.
class Sounding_control : public Quiet_control {
public:
    // The id is the number of pitches started so far, so the first is 1 and the second 2, and id n
    // belongs to m_started[n - 1]. Tests use this to match stops with starts.
    std::int32_t startPitch(const Ply_play_event& event) override
    {
        m_started.push_back(event);
        return static_cast<std::int32_t>(m_started.size());
    }
    void stopPitch(std::int32_t id) override { m_stopped.push_back(id); }

    std::vector<Ply_play_event> m_started;
    std::vector<std::int32_t> m_stopped;
};

// Keeps the recording control registered for the length of a scope. The registration holds the
// address of the member, so the object must not be copied. Tests declare it before their Window,
// which is then destroyed first, while the control still exists.
struct Registered_control {
    Registered_control() { registerDispatcher(&control); }
    ~Registered_control() { registerDispatcher(nullptr); }
    Registered_control(const Registered_control&) = delete;
    Registered_control& operator=(const Registered_control&) = delete;
    Sounding_control control;
};

// Returns count and divisor as the packet stores them, without reducing them.
Score_dur durationOf(const Core_packet& packet)
{
    Score_dur d;
    packet.getUInt32(PROP_DURATION_COUNT, d.m_count);
    packet.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
    return d;
}

TEST(EntryValues, PaletteQuarterNoteSetsTheValueAndTheSelectedNote)
{
    // The rest and grace tools give way to the note tool, while selection and step entry stay as
    // they are.
    const struct {
        std::uint32_t mode;
        std::uint32_t after;
    } cases[] = {{kModeRest, kModeNote}, {kModeGrace, kModeNote}, {kModeSelect, kModeSelect}, {kModeStep, kModeStep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Window window({{chord(1, 2, {u"C4"}), rest(1, 2)}});
        UI_state& state = window.state;
        state.modes().setMode(c.mode);
        // Dots, ghost note, accidental and articulation are all given values first, so that the
        // checks below prove a reset and not just a default.
        state.entry().setDots(2);
        state.entry().setGhostNoteEntry(true);
        state.entry().setAccidental(1);
        state.entry().setArticulation(ENUM_ARTICULATION_ACCENT);
        EXPECT_FALSE(window.perform(1013));
        EXPECT_EQ(text(state.entry().duration()), text(Score_dur(1, 4)));
        EXPECT_EQ(state.entry().dots(), 0);
        EXPECT_FALSE(state.entry().ghostNoteEntry());
        EXPECT_EQ(state.entry().accidental(), 0);
        EXPECT_EQ(state.entry().articulation(), ENUM_ARTICULATION_NONE);
        EXPECT_EQ(state.modes().mode(), c.after);
        // With nothing selected the value goes into the entry state only, and the score gets no
        // undo step.
        EXPECT_EQ(window.model->undoCount(), 0u);
    }
    Window selected({{chord(1, 2, {u"C4"}), rest(1, 2)}});
    selected.selectObject(PACKET_NOTES);
    // The dot must be cleared before the value reaches the note. Were it applied first, the half
    // would become a dotted quarter, 3/8, and not 1/4.
    selected.state.entry().setDots(1);
    EXPECT_FALSE(selected.perform(1013)) << "the result is dropped";
    EXPECT_EQ(text(durationOf(packetOf(selected.part(), PACKET_NOTES))), text(Score_dur(1, 4)))
        << "with the dots, now 0";
}

// A shorter value on a selected note leaves rests for the rest of its old
// time, longest first, so the measure keeps its length and what follows its
// place; one undo step takes note and rests back.
TEST(EntryValues, AShorterValueOnASelectedNoteLeavesRestsOfTheTimeItGaveUp)
{
    // The items list start and length in order. The half gives up 1/4, which becomes a rest at 1/4
    // and leaves E4 at 1/2. The whole gives up 3/4, which is split into a 1/2 rest at 1/4 and a
    // 1/4 rest at 3/4.
    const struct {
        const char* what;
        std::vector<Core_packet> measure;
        std::vector<std::string> items;
    } cases[] = {
        {"a half made a quarter",
         {chord(1, 2, {u"C4"}), chord(1, 2, {u"E4"})},
         {"N 1:0/1 1/4 v1 s1", "R 1:1/4 1/4 v1 s1", "N 1:1/2 1/2 v1 s1"}},
        {"a whole made a quarter",
         {chord(1, 1, {u"C4"})},
         {"N 1:0/1 1/4 v1 s1", "R 1:1/4 1/2 v1 s1", "R 1:3/4 1/4 v1 s1"}},
    };
    for (const auto& c : cases) {
        Window window({c.measure});
        window.selectObject(PACKET_NOTES);
        // Read before the edit, as the undo is checked against this list.
        const std::vector<std::string> before = clip_test::voiceItemsOf(window.part());
        window.perform(1013);
        EXPECT_EQ(clip_test::voiceItemsOf(window.part()), c.items) << c.what;
        EXPECT_EQ(window.model->undoCount(), 1u) << c.what;
        window.model->undo();
        EXPECT_EQ(clip_test::voiceItemsOf(window.part()), before) << c.what;
    }
}

// A triplet quarter made an eighth becomes a triplet eighth: the time it
// gave up comes back as a triplet eighth rest, so the group and the measure
// keep their length.
TEST(EntryValues, AShorterValueOnATripletNoteLeavesARestInTheTriplet)
{
    // Three notes fit into the time of two, so a quarter lasts 1/4 * 2/3 = 1/6. Three of them fill
    // the group length of 1/2, and the plain half F4 completes the measure.
    const auto triplet = [](const char16_t* pitch) {
        Core_packet notes = chord(1, 6, {pitch});
        notes.setUInt32(PROP_TUPLET_FITS, 3);
        notes.setUInt32(PROP_TUPLET_INTO, 2);
        notes.setUInt32(PROP_TUPLETGRP_COUNT, 1);
        notes.setUInt32(PROP_TUPLETGRP_DIVIS, 2);
        return notes;
    };
    Window window({{triplet(u"C4"), triplet(u"D4"), triplet(u"E4"), chord(1, 2, {u"F4"})}});
    window.selectObject(PACKET_NOTES);
    const std::vector<std::string> before = clip_test::voiceItemsOf(window.part());
    window.perform(ENUM_UI_COMMAND_PN8);
    // A triplet eighth lasts 1/8 * 2/3 = 1/12. The note reads 2/24 and the rest 1/12, equal times
    // written differently, and since strings are compared the unreduced form matters. Together
    // they fill the old 1/6, so D4 still starts at 1/6.
    EXPECT_EQ(clip_test::voiceItemsOf(window.part()),
              (std::vector<std::string>{"N 1:0/1 2/24 v1 s1", "R 1:1/12 1/12 v1 s1", "N 1:1/6 1/6 v1 s1",
                                        "N 1:1/3 1/6 v1 s1", "N 1:1/2 1/2 v1 s1"}));
    // The length alone would not make the rest a member of the group; it has to carry the 3 in 2
    // ratio as well.
    const Core_packet& rest = packetOf(window.part(), PACKET_REST);
    EXPECT_EQ(entry_reads::numberOr(rest, PROP_TUPLET_FITS, 0), 3u);
    EXPECT_EQ(entry_reads::numberOr(rest, PROP_TUPLET_INTO, 0), 2u);
    EXPECT_EQ(window.model->undoCount(), 1u);
    window.model->undo();
    EXPECT_EQ(clip_test::voiceItemsOf(window.part()), before);
}

TEST(EntryValues, PaletteQuarterRestChoosesTheToolOrStepsARest)
{
    // In the note tool the rest cell switches to the rest tool and sets the value, and no rest is
    // entered.
    Window in_note({{chord(1, 4, {u"C4"}), rest(3, 4)}});
    in_note.state.modes().setMode(kModeNote);
    EXPECT_FALSE(in_note.perform(1023));
    EXPECT_EQ(in_note.state.modes().mode(), kModeRest);
    EXPECT_EQ(text(in_note.state.entry().duration()), text(Score_dur(1, 4)));

    // Outside note entry with nothing at the cursor: a rest is step-entered
    // there and the tool is given back.
    Window outside({{chord(1, 4, {u"C4"}), rest(3, 4)}});
    // An eighth into the measure, inside the C4 quarter, where no item starts. The step entry must
    // receive this very position.
    outside.state.modes().setPlayPos(Score_pos(1, 1, 8, 0));
    auto input = std::make_unique<Step_entry_double>();
    // The reference is taken before ownership moves to the modes, and stays good while they hold
    // the double.
    Step_entry_double& steps = *input;
    outside.state.modes().setMidiInput(std::move(input));
    // Voice 2 is set here so that the voices handed to step entry can be seen to come from the
    // entry state.
    outside.state.entry().setVoices({2});
    EXPECT_FALSE(outside.perform(1023));
    EXPECT_EQ(steps.m_moves, 1);
    EXPECT_EQ(text(steps.m_position), text(Score_pos(1, 1, 8, 0)));
    EXPECT_EQ(steps.m_part_id, 1);
    EXPECT_EQ(steps.m_voices, std::vector<std::uint8_t>{2});
    ASSERT_EQ(steps.m_rests.size(), 1u);
    EXPECT_EQ(text(steps.m_rests.front()), text(Score_dur(1, 4)));
    // The rest tool is active only while the rest is entered: the double sees kModeRest, and
    // afterwards the mode reads kModeSelect.
    EXPECT_EQ(steps.m_mode_at_rest, kModeRest);
    EXPECT_EQ(outside.state.modes().mode(), kModeSelect);
}

TEST(EntryValues, PaletteAccidentalsToggleInNoteEntryOnly)
{
    Window window({{chord(1, 4, {u"C4"})}});
    UI_state& state = window.state;
    EXPECT_FALSE(window.perform(1002));
    EXPECT_EQ(state.entry().accidental(), 0) << "outside note entry nothing happens";
    state.modes().setMode(kModeNote);
    // In note entry the first click sets the accidental and the same click again clears it, with
    // the note tool kept throughout.
    EXPECT_FALSE(window.perform(1002));
    EXPECT_EQ(state.entry().accidental(), 1);
    EXPECT_EQ(state.modes().mode(), kModeNote);
    EXPECT_FALSE(window.perform(1002));
    EXPECT_EQ(state.entry().accidental(), 0);
    // This cell stores a quarter-tone step, which is kept apart from the accidental: accidental()
    // stays 0 while accdQuarter() becomes 1 and a natural is forced.
    EXPECT_FALSE(window.perform(1004));
    EXPECT_EQ(state.entry().accidental(), 0);
    EXPECT_EQ(state.entry().accdQuarter(), 1);
    EXPECT_TRUE(state.entry().accdForceNatural());
}

TEST(EntryValues, PianoClickSoundsTheKeyAndReleaseEndsIt)
{
    Registered_control dispatcher;
    Window window({{chord(1, 4, {u"C4"})}});
    window.state.entry().setEchoEntry(true);
    window.state.entry().setInstrumentClickKey(64);
    EXPECT_FALSE(window.perform(285));
    EXPECT_EQ(window.state.entry().instrumentClickSource(), 1);
    ASSERT_EQ(dispatcher.control.m_started.size(), 1u);
    // Semitones count from middle C, key 60, so key 64 is stored as 4 and the 60 is added back for
    // the comparison.
    EXPECT_EQ(dispatcher.control.m_started[0].pitch.semitones() + 60, 64);
    EXPECT_EQ(dispatcher.control.m_started[0].part_id, 1u);
    // A second key is clicked without a release in between, so two notes are held at once.
    window.state.entry().setInstrumentClickKey(67);
    window.perform(285);
    EXPECT_EQ(window.state.entry().onscreenNotes().size(), 2u);
    // One release ends all held notes. The ids 1 and 2 are those startPitch gave out, so the stops
    // must pass back what the starts returned.
    EXPECT_FALSE(stopOnScreenInstrumentNotes(window.state));
    EXPECT_EQ(dispatcher.control.m_stopped, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(window.state.entry().onscreenNotes().empty());
}

TEST(EntryValues, FretboardClickSoundsTheStoredPitchWithItsCapo)
{
    // The fretboard hands over the pitch that sounds, capo included; the
    // click adds no second capo.
    Registered_control dispatcher;
    Window window({{chord(1, 4, {u"C4"})}});
    window.state.entry().setEchoEntry(true);
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    // Keeps the standard strings and adds a capo on fret 2.
    tuning.setTuning(tuning.stringPitches(), 2);
    window.part().maps().guitartuning_maps.entries()[Score_pos(1, 0, 1, 0)] = tuning;
    // Makes sure the part really reports the capo; without it the pitch check below would pass
    // while proving nothing.
    ASSERT_EQ(window.part().tabTuningAt(Score_pos(1, 0, 1, 0)).capo(), 2);
    window.state.entry().setInstrumentClickKey(66);
    window.state.entry().setFretboardClickedString(3);
    EXPECT_FALSE(window.perform(280));
    ASSERT_EQ(dispatcher.control.m_started.size(), 1u);
    // The stored 66 must sound as 66. Adding the capo again would give 68.
    EXPECT_EQ(dispatcher.control.m_started[0].pitch.semitones() + 60, 66);
    EXPECT_EQ(dispatcher.control.m_started[0].string_num, 3);
    EXPECT_EQ(window.state.entry().instrumentInsertState(), 2);
}

TEST(EntryValues, InstrumentClickTogglesTheNoteInTheSelectedChords)
{
    // Key 64 is E4. The first chord lacks it and the second has it, so a single click has to add
    // it in one and remove it from the other.
    Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"C4", u"E4"}), rest(1, 2)}});
    window.selectObject(PACKET_NOTES, 0);
    window.selectObject(PACKET_NOTES, 1);
    window.state.entry().setInstrumentClickKey(64);
    EXPECT_TRUE(window.perform(285));
    EXPECT_EQ(pitchesOf(packetOf(window.part(), PACKET_NOTES, 0)), codesOf({u"C4", u"E4"}));
    EXPECT_EQ(pitchesOf(packetOf(window.part(), PACKET_NOTES, 1)), codesOf({u"C4"}));
    // Both chords change in one undo step, and unlike a click with no selection this one answers
    // true.
    EXPECT_EQ(window.model->undoCount(), 1u);
}

TEST(EntryValues, PianoClickWithoutSelectionBuildsThePendingChord)
{
    Window window({{chord(1, 4, {u"C4"})}});
    auto input = std::make_unique<Step_entry_double>();
    Step_entry_double& steps = *input;
    window.state.modes().setMidiInput(std::move(input));
    // With single-note entry off, successive clicks gather into one pending chord.
    window.state.entry().setUiInstrumentSingleNoteEntry(false);
    // The cursor stands at 1/4, after the only chord, and no object is selected, so the clicks go
    // to step entry.
    window.state.modes().setPlayPos(Score_pos(1, 1, 4, 0));
    window.state.entry().setInstrumentClickKey(62);
    EXPECT_FALSE(window.perform(285));
    EXPECT_EQ(pitchesOf(steps.m_pending), codesOf({u"D4"}));
    window.state.entry().setInstrumentClickKey(65);
    window.perform(285);
    EXPECT_EQ(pitchesOf(steps.m_pending), codesOf({u"D4", u"F4"}));
    // Key 65 a second time takes F4 out again, leaving D4 alone.
    window.perform(285);
    EXPECT_EQ(pitchesOf(steps.m_pending), codesOf({u"D4"}));
    EXPECT_TRUE(window.changes.has(UI_change::instrument_panels));
    // The pending chord lives in the step entry, so the score has nothing to undo yet.
    EXPECT_EQ(window.model->undoCount(), 0u);
}

// Records the tracks handed to playback.
class Track_control : public Quiet_control {
public:
    // Keeps only the latest flags. The counter lets a test tell a call that repeats the same
    // values from no call at all.
    void updateTrack(std::int32_t document_id, const Score_track& track) override
    {
        m_document_id = document_id;
        m_mute = track.m_track_mute;
        m_solo = track.m_track_solo;
        ++m_updates;
    }
    std::int32_t m_document_id = -1;
    bool m_mute = false;
    bool m_solo = false;
    int m_updates = 0;
};

TEST(TrackActions, MuteAndSoloOfTheCurrentPartGoToPlaybackAndTheSettings)
{
    Track_control control;
    // The control is a local registered by address, so it has to be unregistered before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // leave early and skip that last step.
    registerDispatcher(&control);
    Window window({{chord(1, 4, {u"C4"})}});
    Score_instrument instrument;
    instrument.m_track_ref = 5;
    // The instrument must be in the part's map before the action runs, as the track handed to
    // playback is found through it.
    window.part().maps().instrumentMap(1).entries()[Score_pos(1, 0, 1, 1)] = instrument;
    EXPECT_FALSE(window.perform(248));
    EXPECT_EQ(control.m_updates, 1);
    EXPECT_EQ(control.m_document_id, window.model->documentId());
    EXPECT_TRUE(control.m_mute);
    EXPECT_TRUE(window.model->settingsChanged());
    EXPECT_FALSE(window.perform(249));
    EXPECT_TRUE(control.m_solo);
    EXPECT_FALSE(control.m_mute) << "the copy comes from the map again";

    // No part has id 9, so the counter stays at 2, one update for the mute and one for the solo.
    window.state.selection().setPartId(9);
    EXPECT_FALSE(window.perform(249));
    EXPECT_EQ(control.m_updates, 2) << "no such part";
    registerDispatcher(nullptr);
}

}  // namespace
