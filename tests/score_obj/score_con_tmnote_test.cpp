// Timeline notes: which items make a bar in a system and where it stands,
// how the bar, its ledger lines and glyphs are drawn, and the time, pitch
// and string drags.
#include "score_obj/score_con_tmnote.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score/records/pitch_list_packets.h"
#include "score_tools/score_tables.h"
#include "tests/score_obj/timeline_fixture.h"
#include "tests/score_obj/timeline_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace timeline_test;

// Pitches count scale steps from C4, with the alteration second. E4 is step 2, which in the treble
// clef is degree 2 - 6 = -4.
constexpr Score_pitch kE4{2, 0};

// Makes the piece of the item that belongs to one system, or null where the item has none there.
// The staff must come from the same system, so one index picks both.
std::unique_ptr<Score_con_tmnote> made(Timeline_bench& bench, std::size_t system, const Score_seq_item& item)
{
    return Score_con_tmnote::create(bench.document, *bench.part, bench.layout, bench.system(system),
                                    bench.staff(system), item);
}

TEST(TmnoteCreate, MadeOnlyWhereTheItemMeetsTheSystem)
{
    // Times count measures from 0: the first system runs from 0 to 2 and the second from 2 to 4.
    // An item whose stop equals its start is a note still being recorded. The system's stop time
    // is not part of it, so a recording at 2.0 makes nothing in system 0.
    struct Case {
        const char* what;
        double start;
        double stop;
        std::size_t system;
        bool made;
        bool midway;
        bool recording;
    };
    const Case cases[] = {
        {"inside the first system", 0.25, 0.75, 0, true, false, false},
        {"across the break, first piece", 1.5, 2.5, 0, true, false, false},
        {"across the break, second piece starts midway", 1.5, 2.5, 1, true, true, false},
        {"after the system", 2.5, 3.0, 0, false, false, false},
        {"being recorded, inside", 1.0, 1.0, 0, true, false, true},
        {"being recorded at the system's stop time", 2.0, 2.0, 0, false, false, false},
        {"stop past the score's end has no position", 3.5, 4.5, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const auto note = made(bench, c.system, noteItem(c.start, c.stop, kE4, 0.25f));
        // Compared before any field is read, because the cases that expect no note leave a null
        // pointer here.
        ASSERT_EQ(note != nullptr, c.made);
        if (!c.made)
            continue;
        EXPECT_EQ(note->m_part_id, timeline_test::kPart);
        EXPECT_EQ(note->m_staff_num, 1);
        EXPECT_EQ(note->m_score_objnum, 500);
        EXPECT_FLOAT_EQ(note->m_intensity, 0.25f);
        EXPECT_EQ(note->m_is_midway, c.midway);
        EXPECT_EQ(note->m_recording_note, c.recording);
        EXPECT_FALSE(note->m_in_tab);
        // Time to position: measures count from 1, quarters from 0, so 1.5 becomes measure 2,
        // count 2 of 4. The cast drops fractions, so start times here must be multiples of 0.25.
        // The midway piece is held to the same rule: it keeps the note's own start in measure 2,
        // although it belongs to the second system.
        const Score_pos start(static_cast<std::uint32_t>(c.start) + 1,
                              static_cast<std::uint32_t>((c.start - static_cast<std::uint32_t>(c.start)) * 4), 4, 0);
        EXPECT_TRUE(positionsEqual(note->m_start_tween.m_pos1, start));
    }
}

TEST(TmnoteCreate, DegreeAccidentalAndLedgersFromThePitch)
{
    // The outer staff lines are degrees 4 and -4 and the spaces next to them 5 and -5, so ledger
    // lines begin at 6 and -6. C6 is step 14, degree 14 - 6 = 8.
    struct Case {
        const char* what;
        Score_pitch pitch;
        std::int8_t degree;
        bool ledgers;
        bool accidental;
    };
    // Treble clef: C4 stands at degree -6.
    const Case cases[] = {
        {"C6, two lines above", Score_pitch(14, 0), 8, true, false},
        {"A5, one line above", Score_pitch(12, 0), 6, true, false},
        {"G5, the space above the staff", Score_pitch(11, 0), 5, false, false},
        {"D4, the space below", Score_pitch(1, 0), -5, false, false},
        {"C#4, the first line below", Score_pitch(0, 1), -6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const auto note = made(bench, 0, noteItem(0.0, 0.5, c.pitch));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->m_staff_deg, c.degree);
        EXPECT_EQ(note->m_has_ledgers, c.ledgers);
        // accidentalGlyph(0, 0) stands for no accidental, so any other value means that one is
        // shown.
        EXPECT_EQ(note->m_accid_glyph != accidentalGlyph(0, 0), c.accidental);
        EXPECT_EQ(note->m_artic_glyph, kGlyphNone);
    }
}

// The y of every line drawn after the ledger lines' butt caps are set.
std::vector<float> ledgerYs(const std::string& dump)
{
    std::vector<float> ys;
    // The bar sets opt=2 for its caps, so the first opt=0 marks where the ledger lines begin, and
    // each moveTo after it starts one of them. No such option means no ledger lines and an empty
    // result.
    const std::size_t from = dump.find("setOption (opt=0)");
    if (from == std::string::npos)
        return ys;
    std::istringstream lines(dump.substr(from));
    std::string line;
    while (std::getline(lines, line)) {
        float x = 0.0f;
        float y = 0.0f;
        // The leading blank in the format skips any indentation. Both numbers must be read, so
        // lineTo and other lines do not match and each ledger line is counted once.
        if (std::sscanf(line.c_str(), " moveTo (x=%g,y=%g)", &x, &y) == 2)
            ys.push_back(y);
    }
    return ys;
}

// From measure 1 count 1 to count 3 (x 35 to 85).
std::unique_ptr<Score_con_tmnote> barAt(std::int8_t degree, bool ledgers)
{
    // Built by hand instead of through create, so that degree and ledger flag can be chosen
    // without finding a pitch for them. Tests set whatever else they need on the result.
    auto note = std::make_unique<Score_con_tmnote>();
    note->m_part_id = timeline_test::kPart;
    note->m_staff_num = 1;
    // A quarter is 25 wide and measure 1 starts at x 10, so count 1 stands at 35 and count 3 at
    // 85.
    note->m_start_tween.m_pos1 = Score_pos(1, 1, 4, 0);
    note->m_stop_tween.m_pos1 = Score_pos(1, 3, 4, 0);
    note->m_staff_deg = degree;
    note->m_has_ledgers = ledgers;
    return note;
}

TEST(TmnoteDraw, LedgerLinesOnEveryLineBeyondTheStaff)
{
    // One degree is half a line spacing, 2.5, measured from the staff's centre at 0. Degree 8 is y
    // 20 and crosses the lines at 15 and 20; degree 5 is y 12.5, short of the first ledger line at
    // 15. The lines are expected from the staff outwards.
    struct Case {
        const char* what;
        std::int8_t degree;
        bool ledgers;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {"degree 8: 3 and 4 line spacings up", 8, true, {15.0f, 20.0f}},
        {"degree 6: 3 up", 6, true, {15.0f}},
        {"degree 5: none", 5, false, {}},
        {"degree -8: 3 and 4 down", -8, true, {-15.0f, -20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const auto bar = barAt(c.degree, c.ledgers);
        Score_con_tmnote& note = *bar;
        const Drawn drawn = drawOn(bench.ctx, note, Surface::Print);
        EXPECT_EQ(ledgerYs(drawn.dump), c.ys) << drawn.dump;
        if (!c.ys.empty()) {
            // From 2 before the start to 2 after the stop.
            char from[48];
            char to[48];
            // The bar runs from x 35 to 85, so its ledger lines run from 33 to 87. The first line
            // is checked as a sample, and the enclosing test makes sure that it exists.
            std::snprintf(from, sizeof from, "moveTo (x=33,y=%g)", double{c.ys[0]});
            std::snprintf(to, sizeof to, "lineTo (x=87,y=%g)", double{c.ys[0]});
            EXPECT_TRUE(has(drawn.dump, from)) << drawn.dump;
            EXPECT_TRUE(has(drawn.dump, to)) << drawn.dump;
        }
    }
}

// The bar is 0.4375 line spacings thick, 2.1875, and twice that on tablature or when picking. Its
// round caps reach out by half the thickness, so the line is shortened by as much at both ends: 35
// + 1.09375 and 85 - 1.09375, which the dump prints as 36.0938 and 83.9062. Red is the intensity
// and blue is 1 minus the intensity.
TEST(TmnoteDraw, BarThicknessLengthAndColour)
{
    struct Case {
        const char* what;
        bool recording;
        bool tablature;
        Surface surface;
        float intensity;
        const char* width;
        const char* start;
        const char* end;
        // The picking case gives "moveTo" here, which the start check has already found, so its
        // colour is not tested.
        const char* colour;
    };
    // Start x 35, stop x 85, line spacing 5.
    const Case cases[] = {
        {"plain bar, full intensity red", false, false, Surface::Screen, 1.0f, "setLineWidth (w=2.1875)",
         " moveTo (x=36.0938,y=0)", "  lineTo (x=83.9062,y=0)", "setStrokeColor (r=1,g=0,b=0,a=0.6)"},
        {"intensity 0 blue", false, false, Surface::Screen, 0.0f, "setLineWidth (w=2.1875)", " moveTo (x=36.0938,y=0)",
         "  lineTo (x=83.9062,y=0)", "setStrokeColor (r=0,g=0,b=1,a=0.6)"},
        {"tablature staff", false, true, Surface::Print, 0.5f, "setLineWidth (w=4.375)", " moveTo (x=37.1875,y=0)",
         "  lineTo (x=82.8125,y=0)", "setStrokeColor (r=0.5,g=0,b=0.5,a=0.6)"},
        {"doubled when picking", false, false, Surface::Pick, 0.5f, "setLineWidth (w=4.375)", " moveTo (x=37.1875,y=0)",
         "  lineTo (x=82.8125,y=0)", "moveTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        // The thickness follows the type of the staff in the system; the note's own m_in_tab is
        // left alone.
        if (c.tablature)
            bench.system(0).m_staves[0].m_staff_type = kStaffTypeTablature;
        const auto bar = barAt(0, false);
        Score_con_tmnote& note = *bar;
        note.m_recording_note = c.recording;
        note.m_intensity = c.intensity;
        const Drawn drawn = drawOn(bench.ctx, note, c.surface);
        EXPECT_TRUE(has(drawn.dump, c.width)) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, "setOption (opt=2)")) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, c.start)) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, c.end)) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, c.colour)) << drawn.dump;
    }
}

TEST(TmnoteDraw, NoteBeingRecordedIsThickAndKeepsItsLength)
{
    Timeline_bench bench;
    const auto bar = barAt(0, false);
    Score_con_tmnote& note = *bar;
    // Start and stop are equal, as for a note still sounding. Shortening both ends for the caps
    // would put the stop left of the start, 32.1875 against 37.8125, so the bar gets a small fixed
    // length instead.
    note.m_stop_tween = note.m_start_tween;
    note.m_recording_note = true;
    const Drawn drawn = drawOn(bench.ctx, note, Surface::Print);
    // 1.125 line spacings thick, 0.01 long between its round caps.
    EXPECT_TRUE(has(drawn.dump, "setLineWidth (w=5.625)")) << drawn.dump;
    EXPECT_TRUE(has(drawn.dump, " moveTo (x=37.8125,y=0)")) << drawn.dump;
    EXPECT_TRUE(has(drawn.dump, "  lineTo (x=37.8225,y=0)")) << drawn.dump;
}

TEST(TmnoteDraw, SelectedUsesTheSelectionColourAndOutlineCoversTheBar)
{
    Timeline_bench bench;
    const auto bar = barAt(2, false);
    Score_con_tmnote& note = *bar;
    const Drawn drawn = drawOn(bench.ctx, note, Surface::Screen, true);
    // The whole list is compared, so the selection colour must be the one element colour set
    // during the draw.
    EXPECT_EQ(drawn.elements, std::vector<std::int32_t>{kElementSelectItem});

    Score_draw_opts outline;
    outline.m_outline_only = true;
    note.draw(bench.ctx, outline);
    ASSERT_EQ(outline.m_outline.size(), 4u);
    // Points 0 and 2 are opposite corners. Degree 2 is y 5, and the outline reaches 2.5 to either
    // side of it. On the right it ends at 92.5, one and a half line spacings past the stop at 85.
    EXPECT_FLOAT_EQ(outline.m_outline[0].x, 35.0f);
    EXPECT_FLOAT_EQ(outline.m_outline[0].y, 2.5f);
    EXPECT_FLOAT_EQ(outline.m_outline[2].x, 92.5f);
    EXPECT_FLOAT_EQ(outline.m_outline[2].y, 7.5f);
}

TEST(TmnoteDraw, GlyphsOnlyWhereTheNoteStarts)
{
    struct Case {
        const char* what;
        bool midway;
        bool shown;
    };
    const Case cases[] = {{"starts in the system", false, true}, {"started in an earlier system", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const auto bar = barAt(0, false);
        Score_con_tmnote& note = *bar;
        // Both glyphs are set in both cases. No text at all in the midway case therefore means
        // that neither of them was drawn.
        note.m_accid_glyph = accidentalGlyph(1, 0);
        note.m_artic_glyph = articulationGlyph(ENUM_ARTICULATION_STACCATO, true);
        note.m_is_midway = c.midway;
        const Drawn drawn = drawOn(bench.ctx, note, Surface::Print);
        EXPECT_EQ(has(drawn.dump, "textPos"), c.shown) << drawn.dump;
    }
}

Core_packet sequenceNote(double start, double stop, Score_pitch pitch)
{
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    packet.setDouble(PROP_START_RTIME, start);
    packet.setDouble(PROP_STOP_RTIME, stop);
    // A sequence note keeps its pitch as a list, here with one entry, and the drag tests read it
    // back the same way.
    writePitchList({pitch}, packet, PROP_PITCHES);
    return packet;
}

// Describes a drag in progress: x and y are where the pointer is now, dx and dy how far it has
// come since it was pressed. Both packets start out equal, so a drag that changes nothing leaves
// the original values to be read back.
Score_drag_info dragOf(const Core_packet& packet, float x, float y, float dx, float dy, std::int32_t id = 1)
{
    Score_drag_info drag;
    drag.m_drag_point = id;
    drag.m_x = x;
    drag.m_y = y;
    drag.m_dx = dx;
    drag.m_dy = dy;
    drag.m_initial_packet = packet;
    drag.m_edited_packet = packet;
    return drag;
}

TEST(TmnoteDrag, SidewaysMovesTimeUpAndDownMovesPitch)
{
    struct Case {
        const char* what;
        // 10 across against 3 up starts a time drag. The start stays at 0.25 because this first
        // move just fixes the grab offset, yet the drag already reports a change.
        float dx;
        // Divided by 2.5 a degree and rounded: 13 is 5.2, so 5 steps up to step 7; -6.25 is -2.5,
        // so 3 steps down to step -1; 1.2 is 0.48, which rounds to no step.
        float dy;
        // The picked drag point. With 0 the same sideways move changes neither time nor pitch.
        std::int32_t id;
        // Makes the drag chromatic: the alteration changes and the step stays. Moving 5 up would
        // be 2 alterations and is held at 1, so the note keeps degree -4.
        bool modifier;
        bool changed;
        // Whether the move was taken as a time drag, which the note remembers in m_note_drag.
        bool timed;
        double start;
        double stop;
        Score_pitch pitch;
        std::int8_t degree;
    };
    // E4 (degree -4) from 0.25 to 0.75 at x 35; a line spacing of 5.
    const Case cases[] = {
        {"10 across with a jitter of 3: time only", 10.0f, 3.0f, 1, false, true, true, 0.25, 0.75, kE4, -4},
        {"picked nothing: no time drag", 10.0f, 3.0f, 0, false, false, false, 0.25, 0.75, kE4, -4},
        {"2.6 line spacings up: 5 degrees", 0.0f, 13.0f, 1, false, true, false, 0.25, 0.75, Score_pitch(7, 0), 1},
        {"half a degree down rounds away from zero", 0.0f, -6.25f, 1, false, true, false, 0.25, 0.75,
         Score_pitch(-1, 0), -7},
        {"too small a move changes nothing", 1.0f, 1.2f, 1, false, false, false, 0.25, 0.75, kE4, -4},
        {"chromatic drag clamps the alteration", 0.0f, 5.0f, 1, true, true, false, 0.25, 0.75, Score_pitch(2, 1), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        // The note and the packet are built separately and must describe the same times and pitch,
        // as the drag edits the packet and updates the note.
        auto note = made(bench, 0, noteItem(0.25, 0.75, kE4));
        ASSERT_NE(note, nullptr);
        Score_drag_info drag = dragOf(sequenceNote(0.25, 0.75, kE4), 35.0f + c.dx, -10.0f + c.dy, c.dx, c.dy, c.id);
        drag.m_modifier = c.modifier;
        note->dragpointDrag(bench.ctx, drag);
        EXPECT_EQ(drag.m_changed, c.changed);
        EXPECT_EQ(note->m_note_drag, c.timed);
        double start = 0.0;
        double stop = 0.0;
        // Read back in every case: a pitch drag must leave the times alone, and a time drag the
        // pitch.
        drag.m_edited_packet.getDouble(PROP_START_RTIME, start);
        drag.m_edited_packet.getDouble(PROP_STOP_RTIME, stop);
        EXPECT_DOUBLE_EQ(start, c.start);
        EXPECT_DOUBLE_EQ(stop, c.stop);
        std::vector<Score_pitch> pitches;
        readPitchList(pitches, drag.m_edited_packet, PROP_PITCHES);
        ASSERT_EQ(pitches.size(), 1u);
        EXPECT_EQ(pitches[0], c.pitch);
        EXPECT_EQ(note->m_staff_deg, c.degree);
    }
}

// The first sideways move fixes the grab offset; later ones move the start
// by as much as the pointer moved since.
TEST(TmnoteDrag, TimeDragFollowsThePointerAndOffTheLayoutKeepsThePacket)
{
    Timeline_bench bench;
    auto note = made(bench, 0, noteItem(0.25, 0.75, kE4));
    ASSERT_NE(note, nullptr);
    Score_drag_info drag = dragOf(sequenceNote(0.25, 0.75, kE4), 40.0f, 0.0f, 5.0f, 0.0f);
    // Fixes the grab offset with the pointer at 40, so the times do not move yet.
    note->dragpointDrag(bench.ctx, drag);
    drag.m_x = 65.0f;
    drag.m_dx = 30.0f;
    // The pointer went from 40 to 65. That is 25 of a measure 100 wide, so the start moves by 0.25
    // to 0.5. The stop moves by as much and the length of 0.5 is kept.
    note->dragpointDrag(bench.ctx, drag);
    EXPECT_TRUE(note->m_note_drag);
    EXPECT_FLOAT_EQ(note->m_drag_pt.x, 65.0f);
    double start = 0.0;
    double stop = 0.0;
    drag.m_edited_packet.getDouble(PROP_START_RTIME, start);
    drag.m_edited_packet.getDouble(PROP_STOP_RTIME, stop);
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(stop, 1.0);

    Score_drag_info off = dragOf(sequenceNote(0.25, 0.75, kE4), 36.0f, 0.0f, 1.0f, 0.0f);
    note->dragpointDrag(bench.ctx, off);
    // Far to the right of the systems, where no time can be found for the pointer. m_dx is kept in
    // step: 600 - 35 = 565.
    off.m_x = 600.0f;
    off.m_dx = 565.0f;
    // Cleared because the first move may have set it; a true value below then comes from the
    // second call.
    off.m_changed = false;
    note->dragpointDrag(bench.ctx, off);
    EXPECT_TRUE(off.m_changed);
    off.m_edited_packet.getDouble(PROP_START_RTIME, start);
    // The start stays at the packet's own 0.25, although the drag counts as a change.
    EXPECT_DOUBLE_EQ(start, 0.25);
}

// The key changes to D major in measure 2: a note of measure 1 is spelled
// in C, one of measure 2 in D, whatever key ends the score.
TEST(TmnoteDrag, PitchDragSpellsInTheKeyAtTheNote)
{
    struct Case {
        const char* what;
        // Both notes lie in the first system: 0.25 is in measure 1 and 1.25 in measure 2. What
        // differs between the cases is the key in force at the start.
        double start;
        std::int8_t alteration;
    };
    const Case cases[] = {{"before the change: F natural", 0.25, 0}, {"after the change: F sharp", 1.25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        bench.setKey(1, ENUM_TONIC_C);
        bench.setKey(2, ENUM_TONIC_D);
        auto note = made(bench, 0, noteItem(c.start, c.start + 0.25, kE4));
        ASSERT_NE(note, nullptr);
        // 2.5 up is one degree, from E to F, step 3. D major sharpens F, so the second case
        // expects an alteration of 1.
        Score_drag_info drag = dragOf(sequenceNote(c.start, c.start + 0.25, kE4), 0.0f, 0.0f, 0.0f, 2.5f);
        note->dragpointDrag(bench.ctx, drag);
        std::vector<Score_pitch> pitches;
        readPitchList(pitches, drag.m_edited_packet, PROP_PITCHES);
        ASSERT_EQ(pitches.size(), 1u);
        EXPECT_EQ(pitches[0], Score_pitch(3, c.alteration));
    }
}

TEST(TmnoteDrag, StringDragTakesTheStringUnderThePointerOrTheNextThatPlays)
{
    // E4 lies 9 semitones above the open third string, G3, which gives the digits 9. C4 is lower
    // than the open first string, E4, so the search goes on to B3, where it is fret 1. Step -14 is
    // C2, lower than the lowest string E2, so the last string is taken and marked with a question
    // mark.
    struct Case {
        const char* what;
        Score_pitch pitch;
        // Line spacings from the top line down to the pointer; 0 is string 1 and 2 is string 3.
        float lines_down;
        std::uint8_t string;
        const char16_t* digits;
    };
    // Standard guitar tuning (E4 B3 G3 D3 A2 E2), six-line staff.
    const Case cases[] = {
        {"E4 on string 3", kE4, 2.0f, 3, u"9"},
        {"C4 is below string 1: string 2", Score_pitch(0, 0), 0.0f, 2, u"1"},
        {"below every string: the last with ?", Score_pitch(-14, 0), 0.0f, 6, u"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        Score_sys_staff& staff = bench.system(0).m_staves[0];
        staff.m_staff_type = kStaffTypeTablature;
        // Must come before barlineTopY is read below, so that the pointer is placed on the
        // six-line staff.
        staff.setLineCount(6);
        const auto bar = barAt(0, false);
        Score_con_tmnote& note = *bar;
        note.m_in_tab = true;
        const float y = staff.barlineTopY() - c.lines_down * staff.m_line_spc;
        // Drag point 1000, not the 1 of the time and pitch drags. The pointer's height picks the
        // string; the small dy of -1 is less than half a degree.
        Score_drag_info drag = dragOf(sequenceNote(0.25, 0.75, c.pitch), 35.0f, y, 0.0f, -1.0f, 1000);
        // barAt gives the note no pitch, so the fret digits have to come from the pitch in the
        // packet.
        note.dragpointDrag(bench.ctx, drag);
        std::vector<std::uint8_t> strings;
        drag.m_edited_packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
        ASSERT_EQ(strings.size(), 1u);
        EXPECT_EQ(strings[0], c.string);
        EXPECT_TRUE(drag.m_changed);
        EXPECT_EQ(note.m_tab_digits, c.digits);
        // String 1 is the top line and neighbouring lines are two degrees apart: string 3 stands 4
        // degrees below the top line.
        EXPECT_EQ(note.m_staff_deg, staff.topStafflineDegree() - 2 * c.string + 2);
    }
}

}  // namespace
