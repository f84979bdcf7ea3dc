// The audition keys: the selected notes, the notes at the selection start
// and the palette chord, against a recording control interface.
#include "ui/actions/ui_action_audition.h"

#include "core/core_enum_codes.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_tab_tuning.h"
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_recording_control.h"

#include <string>
#include <vector>

using namespace action_test;

namespace {

using Calls = std::vector<std::string>;

// Measure 1: the chord C4 E4 G4 on the first beat, then E4 on the second;
// measure 2 a whole rest.
std::vector<std::vector<Core_packet>> chordMeasures(const std::vector<Core_packet>& extra = {})
{
    // The extra packets go ahead of the notes, so a tuning or an octave line comes before the
    // first chord. The rest completes the measure: 1/4 + 1/4 + 1/2.
    std::vector<Core_packet> first = extra;
    first.push_back(chord(1, 4, {u"C4", u"E4", u"G4"}));
    first.push_back(chord(1, 4, {u"E4"}));
    first.push_back(rest(1, 2));
    return {first, {rest(1, 1)}};
}

struct Audition_window : Window {
    explicit Audition_window(const std::vector<Core_packet>& extra = {}) : Window(chordMeasures(extra)) {}
    // The n-th notes object of measure 1, item objsub, at its position.
    void select(std::uint32_t n, std::uint16_t objsub)
    {
        // An objsub of 1 takes the whole chord, while 1000 plus an index takes one note: 1000 is
        // C4, 1001 is E4 and 1002 is G4. Calls add up until the selection is cleared.
        selectObject(PACKET_NOTES, n, objsub);
        Score_selection target = state.selection().objects().back();
        // The position counts n in quarters, which holds only because the notes objects in measure
        // 1 are quarters from its start. Both ends are set alike, and the changed copy must be
        // written back to take effect.
        target.m_from_pos = Score_pos(1, n, 4, 0);
        target.m_to_pos = target.m_from_pos;
        state.selection().replaceObject(state.selection().objects().size() - 1, target);
    }
    Calls started(const Recording_control& control) const { return control.callsStartingWith("startPitch"); }
};

// Builds the text expected for one started note. The default position is the first beat of measure
// 1; "1/1/4/0" is the second.
std::string started(int key, int delay, const char* at = "1/0/4/0")
{
    return "startPitch " + std::to_string(key) + " part 1 voice 1 delay " + std::to_string(delay) + " at " + at;
}

TEST(AuditionStart, OneNoteOfAChordOrTheWholeChordAtOnce)
{
    Recording_control control;
    Audition_window window;
    window.select(0, 1001);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_EQ(window.started(control), Calls{started(64, 0)}) << "only E4, the chord's second note";
    EXPECT_EQ(window.state.entry().auditionNotes().size(), 1u);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDB));
    EXPECT_EQ(control.calls.back(), "stopPitch 1");
    EXPECT_TRUE(window.state.entry().auditionNotes().empty());

    // Clearing the recorded calls does not restart the pitch ids. The single note above took 1, so
    // the chord's three notes get 2, 3 and 4.
    control.calls.clear();
    window.state.clearSelection();
    window.select(0, 1);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_UFAS));
    EXPECT_EQ(window.started(control), (Calls{started(60, 0), started(64, 0), started(67, 0)}));
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_UIPR));
    EXPECT_EQ(control.callsStartingWith("stopPitch"), (Calls{"stopPitch 2", "stopPitch 3", "stopPitch 4"}));
}

TEST(AuditionStart, SelectedNotesSoundOnlyWhenTheyShareAPosition)
{
    Recording_control control;
    Audition_window window;
    // These two objects lie at 0/4 and 1/4 of the measure. The second half of the test picks two
    // notes of one chord instead, which share a position and sound together without the E4 between
    // them.
    window.select(0, 1);
    window.select(1, 1);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_TRUE(window.started(control).empty()) << "two positions: nothing";
    EXPECT_TRUE(window.state.entry().auditionNotes().empty());

    window.state.clearSelection();
    window.select(0, 1000);
    window.select(0, 1002);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_EQ(window.started(control), (Calls{started(60, 0), started(67, 0)}));
}

TEST(AuditionStart, AtTheSelectionStartAChordSoundsNoteAfterNote)
{
    Recording_control control;
    Audition_window window;
    // Start and end coincide and no object is selected, so the chord is found by position. Its
    // notes then start 40 apart (0, 40, 80), whereas selected notes all have delay 0.
    window.state.selection().setStart(Score_pos(1, 0, 4, 0));
    window.state.selection().setEnd(window.state.selection().start());
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_EQ(window.started(control), (Calls{started(60, 0), started(64, 40), started(67, 80)}));
    EXPECT_EQ(window.state.entry().auditionNotes().size(), 3u);
    // Another voice's caret sounds nothing.
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDB));
    control.calls.clear();
    // The notes are in voice 1, so with only voice 2 active the same position has nothing to
    // start.
    window.state.entry().setVoices({2});
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_TRUE(window.started(control).empty());
}

TEST(AuditionStart, CapoAndOctaveLineMoveWhatSounds)
{
    Core_packet capo(PACKET_GUITAR_TUNING);
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    writePitchList(tuning.stringPitches(), capo, PROP_TAB_TUNING);
    capo.setUInt8(PROP_TAB_CAPO, 2);
    {
        Recording_control control;
        Audition_window window({capo});
        window.select(0, 1001);
        EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
        // Stops the test here if no note was started, since the lines below index the first event.
        ASSERT_EQ(control.events.size(), 1u);
        EXPECT_EQ(control.events[0].pitch.midiKey(), 66) << "E4 two semitones up";
        // Key 66 could equally be spelled G flat, so the key number alone does not settle the
        // note; the codes are compared as well.
        Score_pitch spelled;
        spelled.spellInKey(66, 2, 1, false);
        EXPECT_EQ(control.events[0].pitch.toCode(), spelled.toCode()) << "F#4 as C major spells it";
    }
    {
        Recording_control control;
        // The line runs from 0/4 to 1/2 of measure 1, so the E4 at 1/4 lies under it and sounds an
        // octave higher: 64 + 12 = 76.
        Core_packet start = regionEnd(PACKET_OCTAVE, true, 1, 0, 4);
        start.setEnumCode(PROP_OCTAVE_TYPE, ENUM_OCTAVE_TYPE_8VA);
        Audition_window window({start, regionEnd(PACKET_OCTAVE, false, 1, 1, 2)});
        window.select(1, 1);
        EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
        EXPECT_EQ(window.started(control), Calls{started(76, 0, "1/1/4/0")}) << "E4 under 8va sounds E5";
    }
}

TEST(AuditionStart, WithoutAPlaybackLinkNothingIsKept)
{
    Recording_control control;
    // With the id at 0 all three chord notes are still tried, but none is remembered, so the later
    // stop command has nothing to stop.
    control.next_pitch_id = 0;
    Audition_window window;
    window.select(0, 1);
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_EQ(window.started(control).size(), 3u);
    EXPECT_TRUE(window.state.entry().auditionNotes().empty());
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDB));
    EXPECT_TRUE(control.callsStartingWith("stopPitch").empty());
}

TEST(AuditionStart, ThePaletteChordGoesFirstOnTheCurrentPart)
{
    Recording_control control;
    Audition_window window;
    window.select(1, 1);
    Score_pitch low;
    low.spellInKey(62, 2, 1, false);
    Score_pitch high;
    high.spellInKey(69, 2, 1, false);
    // Entered high note first to show that the order comes from pitch: 62 starts at 0 and 69 at
    // 40. The selected E4 (64) lends only its position and is not heard.
    window.state.entry().setPaletteChord({{high, 0}, {low, 0}});
    EXPECT_FALSE(window.perform(ENUM_UI_COMMAND_AUDA));
    EXPECT_EQ(window.started(control), (Calls{started(62, 0, "1/1/4/0"), started(69, 40, "1/1/4/0")}))
        << "lowest first, on the selected object's position";
}

}  // namespace
