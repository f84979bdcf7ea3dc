// The drum pad: the drum set's pads and their pitches, the cymbal note head
// and going back from it, melody and chord mode holding pads, and the drum
// library: patterns from rehearsal marks, their columns, and library files
// that cannot be read.
#include "ui-guis/palettes/ui_drumpad.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score/storage/score_storage.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui-guis/palettes/ui_drumpad_test_access.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "tests/ui/setup/ui_folder_services.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr std::int32_t kDrumSet = 2690;

// The two backgrounds have the 970 by 160 that build gives the frame.
void addDrumImages(Ui_test_canvas& canvas)
{
    canvas.addImage(u"Drumpad/drumpad_frame_background.png", 970, 160);
    canvas.addImage(u"Drumpad/drumpad_bkg.png", 970, 160);
    canvas.addImage(u"Drumpad/drumpad_padcontainer.png", 300, 140);
    canvas.addImage(u"Drumpad/drumpad_controlcontainer.png", 160, 140);
    canvas.addImage(u"Drumpad/drumpad_librarycontainer.png", 300, 140);
    canvas.addImage(u"Drumpad/drumpad_off.png", 52, 52);
    canvas.addImage(u"Drumpad/drumpad_on.png", 52, 52);
    for (const char16_t* name :
         {u"Drumpad/drumpad_voicebtn_off.png", u"Drumpad/drumpad_voicebtn_on.png", u"Drumpad/drumpad_pencil_off.png",
          u"Drumpad/drumpad_pencil_on.png", u"Drumpad/drumpad_melody_off.png", u"Drumpad/drumpad_melody_on.png",
          u"Drumpad/drumpad_chord_off.png", u"Drumpad/drumpad_chord_on.png"})
        canvas.addImage(name, 30, 20);
    canvas.addImage(u"Drumpad/drumpad_categoryoff.png", 100, 18);
    canvas.addImage(u"Drumpad/drumpad_categoryon.png", 100, 18);
}

Core_packet rehearsal(const char16_t* text)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    packet.setString(PROP_SCORE_TEXT, text);
    packet.setUInt8(PROP_REHEARSAL_LEVEL, 2);
    return packet;
}

// The pad is made in each test and is not a member, because UI_drumpad reads the drum library
// while it is constructed. Library files must be on disk before that line.
class UiDrumpad : public setup_test::Folder_fixture {
protected:
    std::filesystem::path library() const { return support() / "DrumLibrary"; }

    // A score of `measures` measures with a sub-mark at each measure listed.
    void writeLibraryScore(const char* file, std::uint32_t measures, const std::vector<std::uint32_t>& marked)
    {
        std::filesystem::create_directories(library());
        Score_packets_builder builder(u"Grooves");
        // Marks are lettered in the order they come, not by measure: marks at 1 and 5 are named A
        // and B.
        char16_t name = u'A';
        for (std::uint32_t m = 1; m <= measures; ++m) {
            std::vector<Core_packet> packets;
            // A measure not listed still goes to the builder with no packets, so the score keeps
            // its full length. Measures count from 1.
            if (std::find(marked.begin(), marked.end(), m) != marked.end())
                packets.push_back(rehearsal(ustring(1, name++).c_str()));
            builder.measure(packets);
        }
        builder.addPart(u"Drums", {}, 1, {});
        Core_storage storage;
        ASSERT_TRUE(writeScoreFile(storage, wide(library() / file), 2, builder.finish()))
            << toUtf8(storage.errorText());
    }

    // The images come before rebuild, which measures them. The second layout is needed because
    // syncFromState changes what the pads show, and the requests raised on the way are cleared so
    // that tests start from none.
    void build(UI_drumpad& pad)
    {
        addDrumImages(canvas);
        pad.rebuild(nullptr, &canvas);
        pad.setFrame(0, -160, 970, 160);
        pad.layout(&canvas);
        state.selection().setInstrumentId(kDrumSet);
        pad.syncFromState(&state);
        pad.layout(&canvas);
        pad.clearRequests();
    }

    // Applies the state between the pointer's press and release, while the pad is still down,
    // because what gets applied depends on the pressed pad. The command is read once after each
    // half; since requests are cleared only at the start, an upCommand of none means that the
    // press's command did not outlast the click.
    void press(UI_drumpad& pad, const UI_interface_area& area)
    {
        UI_rect r;
        area.getBounds(r);
        pad.clearRequests();
        pad.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
        downCommand = pad.m_requested_command;
        pad.applyToState(&state, nullptr);
        pad.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
        upCommand = pad.m_requested_command;
    }

    Ui_test_canvas canvas;
    UI_state state;
    std::int32_t downCommand = kCommandNone, upCommand = kCommandNone;
};

TEST_F(UiDrumpad, TheDrumSetsPadsCarryTheirDrumsAndPitches)
{
    UI_drumpad pad;
    build(pad);
    // Item 1 of a pad is its text. The cast is unchecked, so the helper holds only while the items
    // keep that order.
    const auto label = [&](std::int32_t index) {
        return std::static_pointer_cast<UI_item_text>(pad.m_pad_items[index][1])->m_text;
    };
    EXPECT_EQ(label(1), u"Kick");
    EXPECT_EQ(pad.m_pad_index_areas[1]->m_uicmd, ENUM_UI_COMMAND_UIDC);
    EXPECT_EQ(pad.m_pad_index_areas[1]->m_uicmd_value, 65);
    // Pads are numbered from 1 but this list starts at 0: pad 1 plays 65, pad 2 plays 72 and pad 9
    // plays 67.
    EXPECT_EQ(pad.m_assigned_pitches, (std::vector<std::int32_t>{65, 72, 79, 77, 81, 76, 74, 69, 67, 83}));
    state.entry().setUiInstrumentSingleNoteEntry(false);
    // Chord mode, where a release sends no command of its own; in melody mode the release would
    // send one.
    pad.setMelodyMode(false);
    press(pad, *pad.m_pad_index_areas[1]);
    EXPECT_EQ(downCommand, ENUM_UI_COMMAND_UIDC);
    EXPECT_EQ(state.entry().instrumentClickKey(), 65);
    EXPECT_EQ(upCommand, kCommandNone);
}

TEST_F(UiDrumpad, ACymbalSetsTheXNoteHeadUntilAnotherPadOrNoPad)
{
    UI_drumpad pad;
    build(pad);
    pad.setMelodyMode(true);
    // Starts from the standard head, which is what must come back once the cymbal is left.
    state.entry().setNoteSymbol(0);
    press(pad, *pad.m_pad_index_areas[4]);
    EXPECT_EQ(state.entry().noteSymbol(), 1);
    press(pad, *pad.m_pad_index_areas[1]);
    EXPECT_EQ(state.entry().noteSymbol(), 0);

    // Two cymbal presses, then an apply with no pad pressed: the standard
    // note head comes back, not the x note head.
    press(pad, *pad.m_pad_index_areas[4]);
    // The second cymbal is pressed while the x head is already set. If that head were remembered
    // as the one to go back to, the apply below would leave 1.
    press(pad, *pad.m_pad_index_areas[5]);
    EXPECT_EQ(state.entry().noteSymbol(), 1);
    pad.applyToState(&state, nullptr);
    EXPECT_EQ(state.entry().noteSymbol(), 0);
}

TEST_F(UiDrumpad, MelodyModeHoldsAPadWhilePressedChordModeToggles)
{
    UI_drumpad pad;
    build(pad);
    pad.setMelodyMode(true);
    UI_rect r;
    // The press is written out by hand because the checks, and a layout, have to come between
    // pointer down and pointer up.
    pad.m_pad_index_areas[2]->getBounds(r);
    pad.onPointerDown(r.x + r.width / 2, r.y + r.height / 2, 1, 0);
    EXPECT_EQ(pad.m_requested_command, ENUM_UI_COMMAND_UIDC);
    EXPECT_EQ(pad.m_held_pitches, (std::set<std::int32_t>{72}));
    // Pad images are found by pitch, not by pad number, so pad 2 is looked up as 72.
    EXPECT_TRUE(pad.m_pad_images[72]->m_highlighted);
    // The note the press entered makes the host lay the panels out before
    // the release comes.
    pad.layout(&canvas);
    pad.onPointerUp(r.x + r.width / 2, r.y + r.height / 2, 1);
    EXPECT_EQ(pad.m_requested_command, ENUM_UI_COMMAND_UIDR);
    EXPECT_TRUE(pad.m_held_pitches.empty());
    EXPECT_FALSE(pad.m_pad_images[72]->m_highlighted);

    // In chord mode a press adds the pad and a second press takes it out: pads 1 and 2 give 65 and
    // 72, and pad 1 again leaves 72.
    pad.setMelodyMode(false);
    press(pad, *pad.m_pad_index_areas[1]);
    press(pad, *pad.m_pad_index_areas[2]);
    EXPECT_EQ(pad.m_held_pitches, (std::set<std::int32_t>{65, 72}));
    press(pad, *pad.m_pad_index_areas[1]);
    EXPECT_EQ(pad.m_held_pitches, (std::set<std::int32_t>{72}));
    // Going back to melody mode must let go of the pads that chord mode still holds, along with
    // their highlight.
    press(pad, *pad.m_melody_button);
    EXPECT_TRUE(pad.m_melody_mode);
    EXPECT_TRUE(pad.m_held_pitches.empty());
    EXPECT_FALSE(pad.m_pad_images[72]->m_highlighted);

    // Holds a pad directly, without the pointer, so that releaseAllPads is tested apart from the
    // change of mode.
    pad.holdPad(67);
    pad.releaseAllPads();
    EXPECT_TRUE(pad.m_held_pitches.empty());
}

// The edited instrument and the score's first drums decide what the pads
// offer: the edited drums, else the score's, else blank pads under the hint.
TEST_F(UiDrumpad, PadsOfferTheScoresDrumsWhileTheEditedPartHasNone)
{
    constexpr std::int32_t kFlute = 73;
    constexpr std::int32_t kNoDrums = 0;
    // Both the edited instrument and the score's drums vary; the first and last pad and the hint
    // stand for the whole outcome.
    struct Case {
        const char* what;
        std::int32_t edited, scoreDrums;
        const char16_t* firstLabel;
        std::int32_t firstCommand;
        bool hint;
    } cases[] = {
        {"the edited drum set", kDrumSet, kNoDrums, u"Kick", ENUM_UI_COMMAND_UIDC, false},
        {"a flute in a score with a drum set", kFlute, kDrumSet, u"Kick", ENUM_UI_COMMAND_UIDC, false},
        {"a flute in a score without drums", kFlute, kNoDrums, u"", kCommandNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UI_drumpad pad;
        build(pad);
        // Set after build, which selects the drum set itself. The sync that follows makes the pad
        // take in both this and the score's drums.
        state.selection().setInstrumentId(std::uint32_t(c.edited));
        pad.setScoreDrums(c.scoreDrums);
        pad.syncFromState(&state);
        const std::vector<UI_drumpad_shown_pad> pads = UI_drumpad_test_access::shownPads(pad);
        // Ten pads are there even when they have nothing to offer; they then carry an empty label
        // and no command.
        ASSERT_EQ(pads.size(), 10u);
        EXPECT_EQ(pads[0].label, c.firstLabel);
        EXPECT_EQ(pads[0].command, c.firstCommand);
        EXPECT_EQ(pads[9].label, c.hint ? u"" : u"Crash 2");
        EXPECT_EQ(UI_drumpad_test_access::hintShown(pad), c.hint);
        EXPECT_EQ(UI_drumpad_test_access::shownHint(pad).size(), c.hint ? 2u : 0u);
    }

    // A drum set added to the score takes the hint away; pads held down in
    // chord mode stay held while the flute stays edited.
    UI_drumpad pad;
    build(pad);
    state.selection().setInstrumentId(kFlute);
    pad.setScoreDrums(kNoDrums);
    pad.syncFromState(&state);
    ASSERT_TRUE(UI_drumpad_test_access::hintShown(pad));
    ASSERT_FALSE(UI_drumpad_test_access::shownHint(pad).empty());
    EXPECT_EQ(UI_drumpad_test_access::shownHint(pad).front(), u"The pads enter notes on a percussion staff.");
    // The new drums show after the next sync, although the state's instrument is still the flute.
    pad.setScoreDrums(kDrumSet);
    pad.syncFromState(&state);
    EXPECT_FALSE(UI_drumpad_test_access::hintShown(pad));
    EXPECT_EQ(pad.m_instrument_id, kDrumSet) << "the cymbals are the drum set's";
    state.entry().setUiInstrumentSingleNoteEntry(false);
    pad.setMelodyMode(false);
    press(pad, *pad.m_pad_index_areas[1]);
    EXPECT_EQ(state.entry().instrumentClickKey(), 65);
    // A sync that changes nothing must not release the pads, or a chord could not be built up
    // across updates.
    pad.syncFromState(&state);
    EXPECT_EQ(pad.m_held_pitches, (std::set<std::int32_t>{65}));
}

TEST_F(UiDrumpad, RehearsalMarksMakePatternsUpToTheNextMark)
{
    writeLibraryScore("Rock.scrivo", 8, {1, 5});
    UI_drumpad pad;
    // Checked before build is called: the patterns are already there once the pad is constructed.
    ASSERT_EQ(pad.m_library_patterns.count(u"Rock"), 1u);
    EXPECT_EQ(pad.m_library_patterns[u"Rock"], (std::vector<ustring>{u"A", u"B"}));
    const Score_selection& first = pad.m_pattern_ranges.at({u"Rock", u"A"});
    const Score_selection& second = pad.m_pattern_ranges.at({u"Rock", u"B"});
    EXPECT_EQ(first.m_from_pos.m_marker, 1u);
    // A pattern ends where the next mark stands, so A runs from measure 1 to the start of 5. B has
    // no mark after it, and its end stays at marker 0 although the score has 8 measures.
    EXPECT_EQ(first.m_to_pos.m_marker, 5u);
    EXPECT_EQ(second.m_from_pos.m_marker, 5u);
    EXPECT_EQ(second.m_to_pos.m_marker, 0u);

    // Choosing a pattern hands the score and its range to the state.
    build(pad);
    ASSERT_EQ(pad.m_pattern_areas.count(u"B"), 1u);
    press(pad, *pad.m_pattern_areas[u"B"]);
    EXPECT_EQ(downCommand, 330);
    EXPECT_EQ(pad.m_current_pattern, u"B");
    ASSERT_NE(state.entry().drumPatternDocument(), nullptr);
    EXPECT_EQ(state.entry().drumPatternSelection().m_from_pos.m_marker, 5u);
    // Leaving for select mode gives up the chosen pattern at the next sync.
    state.modes().setMode(kModeSelect);
    pad.syncFromState(&state);
    EXPECT_TRUE(pad.m_current_pattern.empty());
}

TEST_F(UiDrumpad, TwelvePatternsFillAColumnOfSevenAndOneOfFive)
{
    // One mark in each of 12 measures gives the patterns A to L: A to G fill the first column and
    // H to L the second.
    std::vector<std::uint32_t> marks;
    for (std::uint32_t m = 1; m <= 12; ++m)
        marks.push_back(m);
    writeLibraryScore("Fills.scrivo", 12, marks);
    UI_drumpad pad;
    build(pad);
    ASSERT_EQ(pad.m_pattern_areas.size(), 12u);
    std::map<float, int> columns;
    float widestFirst = 0;
    for (const auto& [name, area] : pad.m_pattern_areas) {
        UI_rect r = area->outerBounds(false);
        // Columns are told apart by their x. The map sorts by it, so begin is the left column and
        // rbegin the right one.
        ++columns[area->m_bounds.x];
        if (name <= u"G")
            widestFirst = std::max(widestFirst, r.width);
    }
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->second, 7);
    EXPECT_EQ(columns.rbegin()->second, 5);
    // The second column starts past the widest name of the first plus a gap of 10, with 1 allowed
    // for rounding: a widest name of 40 needs at least 49 between them.
    EXPECT_GE(columns.rbegin()->first - columns.begin()->first, widestFirst + 10 - 1);
}

TEST_F(UiDrumpad, UnreadableLibraryFilesAreLeftOutWithAWarning)
{
    writeLibraryScore("Good.scrivo", 4, {1});
    std::ifstream source(library() / "Good.scrivo", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 40u);
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before the pad reads the folder. Half the bytes leave a file that begins like a score and
    // breaks off.
    std::ofstream(library() / "Cut.scrivo", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // Opening the stream creates the file, and nothing is written to it.
    std::ofstream(library() / "Empty.scrivo", std::ios::binary).flush();

    // The log is shared by the whole process, so warnings from earlier tests are cleared before
    // the pad's constructor reads the library.
    platform::CrashLog_test_access::clear();
    UI_drumpad pad;
    EXPECT_EQ(pad.m_library_scores.size(), 1u);
    EXPECT_EQ(pad.m_library_scores.count(u"Good"), 1u);
    std::size_t warnings = 0;
    // An entry counts only if it speaks of the drum library and names one of the two bad files, so
    // other messages do not matter. One warning for each file makes 2.
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        if (entry.text.find(u"drum library") != ustring::npos &&
            (entry.text.find(u"Cut.scrivo") != ustring::npos || entry.text.find(u"Empty.scrivo") != ustring::npos))
            ++warnings;
    EXPECT_EQ(warnings, 2u);
    build(pad);
    // The unreadable files leave no empty category behind, and the one that remains becomes the
    // current one.
    EXPECT_EQ(pad.m_category_areas.size(), 1u);
    EXPECT_EQ(pad.m_current_category, u"Good");
}

}  // namespace
