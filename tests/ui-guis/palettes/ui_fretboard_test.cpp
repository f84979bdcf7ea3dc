// The fretboard: the mode a tuning starts in, the marks of shown notes (finger,
// open and muted, the capo's shift), clicks turned into string and fret (the
// capo taken off the written fret), the release command, and MIDI-held notes
// given strings.
#include "ui-guis/palettes/ui_fretboard.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture's frame starts at y = -kHeight and ends at 0, so points on the neck have negative y
// and a lower row has a smaller y.
constexpr float kHeight = 400;
constexpr float kWidth = 130;

void addNeckImages(Ui_test_canvas& canvas)
{
    canvas.addImage(u"Fretboard/fretboard_wood.png", kWidth, kHeight);
    canvas.addImage(u"Fretboard/fretboard_eclipse.png", 14, 14);
    canvas.addImage(u"Fretboard/fretboard_X.png", 10, 10);
    canvas.addImage(u"Fretboard/fretboard_O.png", 10, 10);
    canvas.addImage(u"Fretboard/fretboard_capo.png", 120, 8);
    for (const char16_t* name : {u"Fretboard/fretboard_nut.png", u"Fretboard/fretboard_fret_upper4.png",
                                 u"Fretboard/fretboard_fret_middle5.png", u"Fretboard/fretboard_fret_lower12.png"})
        canvas.addImage(name, kWidth, 4);
    canvas.addImage(u"Fretboard/fretboard_circle.png", 8, 8);
    for (const char16_t* name : {u"Fretboard/fretboard_string2.png", u"Fretboard/fretboard_string3.png",
                                 u"Fretboard/fretboard_string4.png", u"Fretboard/fretboard_string5.png"})
        canvas.addImage(name, 4, 20);
    for (const char16_t* name :
         {u"Fretboard/fretboard_melody_off.png", u"Fretboard/fretboard_melody_on.png",
          u"Fretboard/fretboard_chord_off.png", u"Fretboard/fretboard_chord_on.png", u"Fretboard/edit_mode_off.png",
          u"Fretboard/edit_mode_on.png", u"Fretboard/audition_mode_off.png", u"Fretboard/audition_mode_on.png"})
        canvas.addImage(name, 30, 24);
}

// The pitches just set are handed back unchanged, so two guitars from this helper differ in their
// capo alone.
Score_tab_tuning guitar(std::uint8_t capo)
{
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    tuning.setTuning(tuning.stringPitches(), capo);
    return tuning;
}

// Lets the tests name notes by MIDI key: 60 is middle C, so 67 is G4 and 55 is G3.
Score_pitch pitchOf(std::uint8_t key)
{
    Score_pitch pitch;
    pitch.spellInKey(key, 2, 1, false);
    return pitch;
}

// A "Notes" packet of (MIDI key, string) pairs.
Core_packet notesPacket(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> notes)
{
    Score_note_items items;
    for (const auto& [key, string] : notes) {
        Score_note_item item;
        item.m_pitch = pitchOf(key);
        item.m_tab_string = string;
        items.push_back(item);
    }
    // The items write themselves into the packet, so the tests need not know its inner layout.
    Core_packet packet(PACKET_NOTES);
    items.writeToPacket(packet);
    return packet;
}

// A fretboard ready to draw and click. The order of the steps matters: images and frame come
// before rebuild, the tuning is in the part before updateFromPart reads it, and layout runs last,
// when the number of strings is known. The tuning is stored at the same position that
// updateFromPart is asked about.
struct Fretboard_fixture {
    explicit Fretboard_fixture(const Score_tab_tuning& tuning)
    {
        addNeckImages(canvas);
        fretboard.setFrame(0, -kHeight, kWidth, kHeight);
        fretboard.rebuild(nullptr, &canvas);
        part.maps().guitartuning_maps.entries()[Score_pos(1, 0, 1, 0)] = tuning;
        fretboard.updateFromPart(&canvas, &part, Score_pos(1, 0, 1, 0));
        fretboard.layout(&canvas);
    }

    // Draws the whole frame and returns the marks of that pass. The two helpers below call it
    // themselves, so they report the fretboard's present state and need no draw beforehand.
    std::vector<UI_fretboard::Drawn_mark> draw()
    {
        fretboard.draw(&canvas, {0, -kHeight, kWidth, kHeight}, false);
        return fretboard.drawnMarks();
    }

    // The strings that carry a mark of the kind.
    std::vector<std::int32_t> stringsWith(std::int32_t kind)
    {
        std::vector<std::int32_t> out;
        for (const auto& mark : draw())
            if (mark.kind == kind)
                out.push_back(mark.string);
        // Sorting frees the expected lists from the order in which marks are drawn.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Gives -1 when the string has no finger mark, which no expected row equals, so a missing mark
    // fails the comparison.
    std::int32_t rowOfFingerMark(std::int32_t string)
    {
        for (const auto& mark : draw())
            if (mark.kind == UI_fretboard::kFingerMark && mark.string == string)
                return mark.row;
        return -1;
    }

    // One press and release at the same point. Old requests are cleared first, and the press's
    // command is copied before the release, because the release puts its own command in the same
    // field.
    void click(float x, float y)
    {
        fretboard.clearRequests();
        fretboard.onPointerDown(x, y, 1, 0);
        downCommand = fretboard.m_requested_command;
        fretboard.onPointerUp(x, y, 1);
    }

    // Declared ahead of the fretboard, which is given its address, so the canvas is built first
    // and destroyed after it.
    Ui_test_canvas canvas;
    UI_fretboard fretboard;
    Score_part part;
    std::int32_t downCommand = kCommandNone;
};

TEST(UiFretboard, SixStringsStartInChordModeFourInMelodyMode)
{
    Score_tab_tuning bass;
    // G2, D2, A1 and E1, from string 1 (the highest) to string 4.
    bass.setTuning({pitchOf(43), pitchOf(38), pitchOf(33), pitchOf(28)}, 0);
    struct Case {
        Score_tab_tuning tuning;
        bool melody;
        std::size_t columns;
    };
    for (const Case& c : {Case{guitar(0), false, 6}, Case{bass, true, 4}}) {
        Fretboard_fixture f(c.tuning);
        EXPECT_EQ(f.fretboard.m_melody_mode, c.melody) << c.columns;
        EXPECT_EQ(f.fretboard.m_melody_area->isSelected(), c.melody) << c.columns;
        EXPECT_EQ(f.fretboard.m_chord_area->isSelected(), !c.melody) << c.columns;
        // Row 0 is the open string, followed by frets 1 to 22. The check is fatal because the
        // lines below index into these rows.
        ASSERT_EQ(f.fretboard.m_cell_points.size(), 23u);
        EXPECT_EQ(f.fretboard.m_cell_points[0].size(), c.columns);
        // String 1 is the rightmost column; rows run down the neck.
        EXPECT_GT(f.fretboard.m_cell_points[3][0].first, f.fretboard.m_cell_points[3][1].first);
        // y grows upward, so row 5 lying further down the neck than row 4 means a smaller y.
        EXPECT_FLOAT_EQ(f.fretboard.m_cell_points[0][0].second, -82);
        EXPECT_LT(f.fretboard.m_cell_points[5][0].second, f.fretboard.m_cell_points[4][0].second);
    }
}

TEST(UiFretboard, ShownNotesMarkTheirStringsAndMuteTheOthers)
{
    Fretboard_fixture f(guitar(0));
    // With no notes shown there are no muted marks either; strings are muted only beside a shown
    // note.
    EXPECT_TRUE(f.draw().empty());

    // G4 on string 1 (fret 3), A3 on string 3 (fret 2).
    f.fretboard.showNotesPacket(notesPacket({{67, 1}, {57, 3}}));
    EXPECT_EQ(f.stringsWith(UI_fretboard::kFingerMark), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(f.stringsWith(UI_fretboard::kMutedMark), (std::vector<std::int32_t>{2, 4, 5, 6}));
    // The row is the key less the open string's key: 67 - 64 = 3 on string 1 and 57 - 55 = 2 on
    // string 3.
    EXPECT_EQ(f.rowOfFingerMark(1), 3);
    EXPECT_EQ(f.rowOfFingerMark(3), 2);
    EXPECT_FALSE(f.fretboard.capoDrawn());

    f.fretboard.clearNotes();
    EXPECT_TRUE(f.draw().empty());
}

TEST(UiFretboard, AnOpenStringShowsTheOpenMark)
{
    Fretboard_fixture f(guitar(0));
    // 64 is string 1's own pitch, so the fret is 64 - 64 = 0 and the string gets the open mark
    // instead of a finger.
    f.fretboard.showNotesPacket(notesPacket({{64, 1}}));
    EXPECT_EQ(f.stringsWith(UI_fretboard::kOpenMark), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(f.stringsWith(UI_fretboard::kFingerMark).empty());
}

TEST(UiFretboard, ACapoMovesEveryMarkAlongTheNeckAndIsDrawnAtItsFret)
{
    Fretboard_fixture f(guitar(2));
    f.fretboard.showNotesPacket(notesPacket({{67, 1}, {64, 2}}));
    // Fret 67 - 64 = 3, moved by the capo's 2 to row 5. For string 2 below it is 64 - 59 = 5,
    // moved to row 7.
    EXPECT_EQ(f.rowOfFingerMark(1), 5);
    // E4 on the B string sounds at fret 5 without a capo; written, it is
    // raised by the capo.
    EXPECT_EQ(f.rowOfFingerMark(2), 7);
    EXPECT_TRUE(f.fretboard.capoDrawn());
    const Canvas_image_record* capo = f.fretboard.m_capo_image;
    // Each helper call above drew the neck again and the canvas keeps its records, so the search
    // runs from the back to find the latest capo.
    const auto drawn = std::find_if(f.canvas.m_images.rbegin(), f.canvas.m_images.rend(),
                                    [capo](const Drawn_image& d) { return d.image == capo; });
    ASSERT_NE(drawn, f.canvas.m_images.rend());
    EXPECT_FLOAT_EQ(drawn->y, f.fretboard.m_cell_points[2][0].second - 8);

    // The open string written under the capo sits at the capo.
    f.fretboard.showNotesPacket(notesPacket({{64, 1}}));
    // Fret 0 plus the capo's 2 gives a finger mark in row 2, where the same note without a capo
    // shows the open mark.
    EXPECT_EQ(f.rowOfFingerMark(1), 2);
}

TEST(UiFretboard, AClickStoresStringAndWrittenFretAndTheSoundingKey)
{
    // Row 5 sounds 55 + 5 = 60 with either capo. The fretboard keeps the neck row, 5, and the
    // written fret appears in applyToState: 5 - 0 = 5, or 5 - 2 = 3.
    struct Case {
        std::uint8_t capo;
        std::uint32_t writtenFret;
        std::int32_t key;
    };
    // String 3 (G3, MIDI 55) at row 5.
    for (const Case c : {Case{0, 5, 60}, Case{2, 3, 60}}) {
        Fretboard_fixture f(guitar(c.capo));
        // Rows are indexed from 0 with the open string, columns from string 1, so [5][2] is fret 5
        // on string 3.
        const auto [x, y] = f.fretboard.m_cell_points[5][2];
        f.click(x, y + 2);
        EXPECT_EQ(f.downCommand, ENUM_UI_COMMAND_UIFC) << int(c.capo);
        EXPECT_EQ(f.fretboard.m_clicked_string, 3) << int(c.capo);
        EXPECT_EQ(f.fretboard.m_clicked_fret, 5u) << int(c.capo);
        UI_state state;
        f.fretboard.applyToState(&state, nullptr);
        EXPECT_EQ(state.entry().fretboardClickedString(), 3) << int(c.capo);
        EXPECT_EQ(state.entry().fretboardClickedFret(), c.writtenFret) << int(c.capo);
        EXPECT_EQ(state.entry().instrumentClickKey(), c.key) << int(c.capo);
    }
}

TEST(UiFretboard, EveryReleaseRequestsAuditionStopAndAMissRequestsNothing)
{
    Fretboard_fixture f(guitar(0));
    // x = 170 lies beyond the 130 wide neck while y is within it, so the press misses sideways.
    // String 0 means that none was hit.
    f.click(kWidth + 40, -200);
    EXPECT_EQ(f.downCommand, kCommandNone);
    EXPECT_EQ(f.fretboard.m_clicked_string, 0);
    EXPECT_EQ(f.fretboard.m_requested_command, ENUM_UI_COMMAND_UFAP);

    // The buttons are clicked at their centres. Even a click on the audition button must not leave
    // it selected after the release.
    for (const auto& area : {f.fretboard.m_audition_area, f.fretboard.m_edit_area, f.fretboard.m_melody_area}) {
        UI_rect r;
        area->getBounds(r);
        f.click(r.x + r.width / 2, r.y + r.height / 2);
        EXPECT_EQ(f.fretboard.m_requested_command, ENUM_UI_COMMAND_UFAP) << area->m_uicmd;
        EXPECT_FALSE(f.fretboard.m_audition_area->isSelected());
    }
}

TEST(UiFretboard, MelodyModeClearsTheMarksOnRelease)
{
    Fretboard_fixture f(guitar(0));
    // Needed because a six-string tuning starts in chord mode.
    f.fretboard.setMelodyMode(true);
    f.fretboard.showNotesPacket(notesPacket({{67, 1}}));
    const auto [x, y] = f.fretboard.m_cell_points[5][2];
    f.click(x, y + 2);
    EXPECT_FALSE(f.fretboard.m_shown_notes.hasItems());
    EXPECT_TRUE(f.draw().empty());
}

TEST(UiFretboard, MidiHeldNotesAreGivenStrings)
{
    Fretboard_fixture f(guitar(0));
    UI_state state;
    // C3, E3 and G3 as held keys, which carry no string of their own.
    for (std::uint8_t key : {48, 52, 55}) {
        UI_held_note note;
        note.m_pitch = pitchOf(key);
        state.entry().addHeldNote(note);
    }
    f.fretboard.syncFromState(&state, true);
    ASSERT_EQ(f.fretboard.m_shown_notes.size(), 3u);
    std::vector<std::int32_t> strings;
    for (const Score_note_item& item : f.fretboard.m_shown_notes) {
        EXPECT_GE(item.m_tab_string, 1);
        EXPECT_GE(f.fretboard.markRow(item), 0);
        strings.push_back(item.m_tab_string);
    }
    std::sort(strings.begin(), strings.end());
    // On a sorted list std::unique returns the end only when no two neighbours are equal, so this
    // says that no string was given two notes.
    EXPECT_EQ(std::unique(strings.begin(), strings.end()), strings.end());
    // Three notes on three of the six strings leave three to mute.
    EXPECT_EQ(f.stringsWith(UI_fretboard::kMutedMark).size(), 3u);

    // Another source without a selection clears them.
    state.entry().setInstrumentClickSource(1);
    f.fretboard.syncFromState(&state, false);
    EXPECT_FALSE(f.fretboard.m_shown_notes.hasItems());
}

}  // namespace
