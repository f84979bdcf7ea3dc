// The window services of the editing state: the playing status from the
// dispatcher, held MIDI keys, the chord symbols used in a score, the ink.
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_display.h"
#include "tests/support/score_packets_builder.h"

#include <gtest/gtest.h>

namespace {

// The first argument is a MIDI status byte: the high half is the message (9 for note-on, 8 for
// note-off) and the low half the channel. The second is the key and the third the velocity.
TEST(UiStateServices, HeldKeysFollowNoteOnAndOff)
{
    UI_state state;
    state.trackHeldNote(0x90, 60, 100);
    state.trackHeldNote(0x93, 60, 90);
    state.trackHeldNote(0x90, 64, 100);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::held_notes));
    // Key 60 was pressed on two channels and is kept as two records, which with key 64 makes
    // three.
    EXPECT_EQ(state.entry().heldNotes().size(), 3u);
    // Two presses of one key, one release: both records go.
    state.trackHeldNote(0x80, 60, 0);
    // The release came on the first channel only but removed the record of the other channel too,
    // so records are matched by key alone.
    ASSERT_EQ(state.entry().heldNotes().size(), 1u);
    EXPECT_EQ(state.entry().heldNotes().begin()->m_key, 64);
    // MIDI key 64 is E4, counting middle C, key 60, as C4. The pitch is stored together with the
    // key number.
    Score_pitch e4;
    e4.parseName(u"E4");
    EXPECT_EQ(state.entry().heldNotes().begin()->m_pitch, e4);
    // A note-on of velocity 0 releases.
    state.trackHeldNote(0x91, 64, 0);
    // The release arrived on a different channel from the press and still counts.
    EXPECT_TRUE(state.entry().heldNotes().empty());
    // Other messages change nothing and raise no flag.
    state.clearChange(UI_change::held_notes);
    // 0xB0 is a control change and 0xA0 is key pressure. Both carry 64 as their second byte, so
    // only the status byte keeps them from being taken for a key.
    state.trackHeldNote(0xB0, 64, 127);
    state.trackHeldNote(0xA0, 64, 127);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::held_notes));
    EXPECT_TRUE(state.entry().heldNotes().empty());
    // Releasing a key not held still counts as a note message.
    state.trackHeldNote(0x80, 70, 0);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::held_notes));
}

// Gives the dispatcher a destination that needs no audio device. For other types the result is
// null.
std::unique_ptr<Ply_destination> nullDestinations(int type)
{
    return type == kDestinationNull ? std::make_unique<Ply_null_destination>() : nullptr;
}

// Playing and stopped displays are taken from a real dispatcher and applied to two states, one
// with a range selected and one without.
TEST(UiStateServices, PlayingStatusComesFromTheDispatcher)
{
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.setDestinationFactory(&nullDestinations);
    ASSERT_TRUE(dispatcher.openDestination(kDestinationNull, u"null", nullptr));
    // The state is written directly, without starting playback. refreshDisplay has to follow, so
    // that the copied display carries the new values.
    dispatcher.state().playing = true;
    dispatcher.state().current = Score_pos(3, 1, 4);
    dispatcher.refreshDisplay();
    Ply_display playing;
    ASSERT_TRUE(dispatcher.copyDisplay(playing));

    UI_state state;
    // A range from measure 2 to 4 is selected, yet while playing the play position follows the
    // dispatcher to measure 3. The range matters only on stopping.
    state.selection().setStart(Score_pos(2, 0, 1));
    state.selection().setEnd(Score_pos(4, 0, 1));
    state.applyPlaybackStatus(playing);
    EXPECT_TRUE(state.modes().isPlaying());
    EXPECT_TRUE(positionsEqual(state.modes().playPos(), Score_pos(3, 1, 4)));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::mode));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::toolbar));

    // No refreshDisplay is called after this, so stopNow itself must bring the display up to date,
    // including the stop position.
    dispatcher.stopNow();
    Ply_display stopped;
    ASSERT_TRUE(dispatcher.copyDisplay(stopped));
    EXPECT_FALSE(stopped.playing);
    EXPECT_TRUE(positionsEqual(stopped.stop_position, Score_pos(3, 1, 4)));

    // With a range selected the play position goes back to its start.
    state.clearChange(UI_change::mode);
    state.applyPlaybackStatus(stopped);
    EXPECT_FALSE(state.modes().isPlaying());
    EXPECT_TRUE(state.pendingChanges().has(UI_change::mode));
    EXPECT_TRUE(positionsEqual(state.modes().playPos(), Score_pos(2, 0, 1)));
    // Without one it stays where playback stopped.
    UI_state other;
    // Starts out as playing, so that the stopped status is a real change. Start and end are equal,
    // which makes no range.
    other.modes().setPlaying(true);
    other.selection().setStart(Score_pos(2, 0, 1));
    other.selection().setEnd(Score_pos(2, 0, 1));
    other.applyPlaybackStatus(stopped);
    EXPECT_TRUE(positionsEqual(other.modes().playPos(), Score_pos(3, 1, 4)));
    // Nothing changed: no mode flag.
    other.clearChange(UI_change::mode);
    other.applyPlaybackStatus(stopped);
    EXPECT_FALSE(other.pendingChanges().has(UI_change::mode));
}

// Each row sets at most one field of the display and expects the matching flag alone. A looping
// vamp and a pending hold both end up as vamping.
TEST(UiStateServices, RunFlagsAreTakenOver)
{
    const struct {
        const char* what;
        void (*set)(Ply_display&);
        bool triggering;
        bool vamping;
        bool waiting;
        bool caesura;
    } cases[] = {
        {"nothing", [](Ply_display&) {}, false, false, false, false},
        {"triggering", [](Ply_display& d) { d.trigger_mode = true; }, true, false, false, false},
        {"a vamp repeating", [](Ply_display& d) { d.vamp_looping = true; }, false, true, false, false},
        {"a sudden vamp waiting", [](Ply_display& d) { d.hold_pending = true; }, false, true, false, false},
        {"waiting for the first trigger", [](Ply_display& d) { d.waiting_for_first_trigger = true; }, false, false,
         true, false},
        {"at a pause", [](Ply_display& d) { d.in_pause = true; }, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ply_display status;
        status.playing = true;
        status.display_position = Score_pos(5, 1, 2);
        status.playing_time = 12.5;
        c.set(status);
        UI_state state;
        // Each setter is fed by the getter of the one before, so all four flags start out true.
        // The false columns then prove that a status clears old flags as well as setting new ones.
        state.modes().setPlayCaesura(true);
        state.modes().setPlayWaiting(state.modes().playCaesura());
        state.modes().setVamping(state.modes().playWaiting());
        state.modes().setTriggering(state.modes().isVamping());
        state.applyPlaybackStatus(status);
        EXPECT_EQ(state.modes().isTriggering(), c.triggering);
        EXPECT_EQ(state.modes().isVamping(), c.vamping);
        EXPECT_EQ(state.modes().isPlayWaiting(), c.waiting);
        EXPECT_EQ(state.modes().isPlayCaesura(), c.caesura);
        EXPECT_DOUBLE_EQ(state.modes().playTime(), 12.5);
    }
}

// Equal arguments give equal chords, which the test below needs for its repeated chord.
Core_packet chordSymbol(std::int32_t root, std::int32_t flavor)
{
    TChord_diagram chord;
    chord.m_root = root;
    chord.m_flavor = flavor;
    chord.m_label.clear();
    Core_packet packet;
    writeChordSymbolPacket(packet, chord);
    return packet;
}

// The same major chord occurs in both parts with a minor chord between them, so the collected list
// shows both which number is kept and in what order.
TEST(UiStateServices, EqualChordsAreUsedOnceWithTheLaterNumber)
{
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 3; ++m)
        builder.measure();
    // The inner lists are one per measure: the guitar has chords in measures 1 and 2, the piano
    // only in measure 3.
    builder.addPart(u"Guitar", {{chordSymbol(2, kChordFlavorMaj)}, {chordSymbol(9, kChordFlavorMin)}}, 1, {});
    builder.addPart(u"Piano", {{}, {}, {chordSymbol(2, kChordFlavorMaj)}}, 1, {});
    Score_document& document = builder.finish();
    std::vector<std::uint32_t> objnums;
    for (std::size_t i = 0; i < 2; ++i) {
        // The object numbers are read back from the finished score, in part order and then score
        // order: guitar major, guitar minor, piano major.
        Score_part_cursor cursor = document.partAt(i)->cursorFiltered(Score_part_filter::ofType(PACKET_CHORD_SYMBOL));
        while (cursor.stepForward()) {
            std::uint32_t objnum = 0;
            cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, objnum);
            objnums.push_back(objnum);
        }
    }
    ASSERT_EQ(objnums.size(), 3u);

    UI_state state;
    state.entry().collectUsedChords(document);
    ASSERT_EQ(state.entry().usedChords().size(), 2u);
    // The later major chord takes the place of the earlier one and goes to the end. That leaves
    // the minor chord, objnums[1], first and the piano's major chord, objnums[2], second.
    EXPECT_EQ(state.entry().usedChords()[0].m_objnum, objnums[1]);
    EXPECT_EQ(state.entry().usedChords()[0].m_chord.m_root, 9);
    EXPECT_EQ(state.entry().usedChords()[1].m_objnum, objnums[2]);
    EXPECT_EQ(state.entry().usedChords()[1].m_chord.m_flavor, kChordFlavorMaj);
    // Collecting again replaces each entry by its own number.
    state.entry().collectUsedChords(document);
    EXPECT_EQ(state.entry().usedChords().size(), 2u);
}

// Points collect in a current stroke, which becomes part of the ink only when it is finished.
TEST(UiStateServices, InkKeepsStrokesAndTheStrokeBeingDrawn)
{
    UI_state state;
    EXPECT_FALSE(state.pointer().hasInkStrokes());
    state.pointer().addInkPoint(1, 2, 0.5f);
    state.pointer().addInkPoint(3, 4, 0.7f);
    EXPECT_TRUE(state.pointer().hasInkStroke());
    EXPECT_EQ(state.pointer().finishInkStroke(), 1u);
    // Clearing the current stroke does not touch the finished one: its two points are still found
    // at index 0 further down.
    state.pointer().clearInkStroke();
    EXPECT_FALSE(state.pointer().hasInkStroke());
    // A complete stroke can be added directly, without passing through the current one.
    state.pointer().addInkStroke({{5, 6, 0}});
    ASSERT_EQ(state.pointer().ink().strokes().size(), 2u);
    EXPECT_EQ(state.pointer().ink().strokes()[0], (UI_stroke{{1, 2, 0.5f}, {3, 4, 0.7f}}));
    state.pointer().removeLastInkStroke();
    EXPECT_EQ(state.pointer().ink().strokes().size(), 1u);
    state.pointer().clearInk();
    EXPECT_FALSE(state.pointer().hasInkStrokes());
    // The ink is already empty here, so removing a stroke must simply do nothing.
    state.pointer().removeLastInkStroke();

    state.entry().addScratchPacket(Core_packet(PACKET_NOTES));
    state.entry().clearScratchPackets();
    EXPECT_TRUE(state.entry().scratchPackets().empty());
}

}  // namespace
