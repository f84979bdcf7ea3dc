// Glissandi by two clicks from a note and by one click, and slides and jazz
// bends on the note at the pointer: added per pitch in one undo step,
// toggled off by the same kind, replacing the other direction, and found
// before or after the pointer by kind.
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_mark_reads.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "ui/actions/ui_action_gliss.h"
#include "ui/actions/ui_action_slides.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace action_test;

// Measure 1: C4, a C-E-G chord, E4, F4 (quarters); measure 2: voice 1 G4
// half and a half rest, voice 2 two halves; measures 3 and 4 whole rests.
std::vector<std::vector<Core_packet>> glissScore()
{
    // Quarters in measure 1 start at 0/4, 1/4, 2/4 and 3/4, so Score_pos(1, 1, 4, 0) is the chord
    // and Score_pos(1, 3, 4, 0) is F4. The cases below name notes by these positions, so a changed
    // duration here shifts them all.
    return {{chord(1, 4, {u"C4"}), chord(1, 4, {u"C4", u"E4", u"G4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
            {chord(1, 2, {u"G4"}), rest(1, 2), chord(1, 2, {u"B3"}, 2), chord(1, 2, {u"A3"}, 2)},
            {rest(1, 1)},
            {rest(1, 1)}};
}

Score_pos measureEnd(std::uint32_t marker)
{
    // The count slot holds a marker constant instead of a real count, so the position means the
    // end of the measure whatever its length.
    return Score_pos(marker, kMeasureEndCount, 1, 0);
}

// Over a column; next is the column after it (by default the measure's end).
TPoint_info overColumn(const Score_pos& position, const Score_pos& next = Score_pos(0, 0, 1, 0))
{
    // The previous position stays at its default here. A next position with marker 0 counts as not
    // given, since measures start at 1, and is replaced by the end of the column's own measure.
    TPoint_info info;
    info.m_part_id = 1;
    info.m_staff_num = 1;
    info.m_data_staff_num = 1;
    info.m_over_pos = position;
    info.m_next_pos = next.m_marker != 0 ? next : measureEnd(position.m_marker);
    info.m_bound_pos = Score_pos(position.m_marker, 4, 4, 0);
    return info;
}

// Between columns of the measure: prev and next as given (next may be the
// measure's end).
TPoint_info betweenColumns(std::uint32_t marker, const Score_pos& prev, const Score_pos& next)
{
    // The over position stays unset, which is what tells this pointer apart from one that stands
    // on a column.
    TPoint_info info;
    info.m_part_id = 1;
    info.m_staff_num = 1;
    info.m_data_staff_num = 1;
    info.m_prev_pos = prev;
    info.m_next_pos = next;
    info.m_bound_pos = Score_pos(marker, 4, 4, 0);
    return info;
}

// Sends one click straight to the placement routine of the mode and passes on its answer, true
// when something was placed. The mode only picks the routine and is not written to the state, so a
// test that depends on the current mode has to set it itself.
bool clickAt(Window& window, std::uint32_t mode, const TPoint_info& at)
{
    registerActionPlacements();
    // Pointer information counts only together with the found flag, so both are set before the
    // routine runs.
    window.state.pointer().setInfoFound(true);
    window.state.pointer().setPointerInfo(at);
    return placementRoutine(mode)(*window.model, window.layout, window.state);
}

// The first click only remembers a point and the second writes the gliss, so each case makes two
// clicks and expects at most one packet and one undo step.
TEST(UiActionGliss, TwoClicksFromANoteWriteOneGlissAtTheEarlierPoint)
{
    struct Case {
        const char* name;
        TPoint_info first;
        TPoint_info second;
        bool placed;
        std::uint32_t mode_after;
        const char* place;
    };
    // Places are those of the gliss packet. Clicks at 3/4 and then 1/4 still give 1/4, because the
    // earlier point wins whatever the click order. The column at 2/4 reads 1/2 here, while the
    // slides further down expect 2/4 for the same column.
    const Case cases[] = {
        {"first click off a note", overColumn(Score_pos(3, 0, 4, 0)), overColumn(Score_pos(3, 0, 4, 0)), false,
         kModeGlissandoFirst, ""},
        {"left to right", overColumn(Score_pos(1, 1, 4, 0)), overColumn(Score_pos(1, 3, 4, 0)), true,
         kModeGlissandoFirst, "1/4"},
        {"second click left of the first", overColumn(Score_pos(1, 3, 4, 0)), overColumn(Score_pos(1, 1, 4, 0)), true,
         kModeGlissandoFirst, "1/4"},
        // The second click needs no note.
        {"to the rest", overColumn(Score_pos(1, 2, 4, 0)), overColumn(Score_pos(3, 0, 4, 0)), true, kModeGlissandoFirst,
         "1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(glissScore());
        // A full copy taken before the first click, to compare with after the undo.
        const Score_model original = *window.model;
        window.state.entry().setGlissType(ENUM_GLISS_TYPE_PORTAMENTO);
        window.state.setUIMode(kModeGlissandoFirst);
        // Different voices are set before each click, so the two voice properties show which click
        // each of them came from.
        window.state.entry().setVoices({2});
        // The first click answers false even when it lands on a note, as it has not placed
        // anything yet.
        EXPECT_FALSE(clickAt(window, window.state.modes().mode(), c.first));
        window.state.entry().setVoices({1});
        // The mode is read from the state again, because an accepted first click moves on to the
        // mode of the second click. When the first click missed, this one is again a first click
        // and also places nothing.
        EXPECT_EQ(clickAt(window, window.state.modes().mode(), c.second), c.placed);
        EXPECT_EQ(window.state.modes().mode(), c.mode_after);
        const auto lines = mark_reads::packetsOfType(window.part(), PACKET_GLISS);
        // Leaves before lines[0] is read, as the list is empty in this case.
        if (!c.placed) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(mark_reads::placeOf(*lines[0]), c.place);
        // Leaves from the first click's voice, goes to the entry voice of
        // the second.
        EXPECT_EQ(mark_reads::intOf(*lines[0], PROP_ATTACHED_VOICE), 2);
        EXPECT_EQ(mark_reads::intOf(*lines[0], PROP_END_VOICE), 1);
        EXPECT_EQ(mark_reads::enumOf(*lines[0], PROP_GLISS_TYPE), ENUM_GLISS_TYPE_PORTAMENTO);
        // Two clicks make one step, since only the second changes the document.
        EXPECT_EQ(window.model->undoCount(), 1u);
        ASSERT_TRUE(window.model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
    }
}

// The one-click tool is driven through action numbers here, first without and then with a point
// under the pointer.
TEST(UiActionGliss, OneClickGlissNamesOnlyTheVoiceItLeaves)
{
    Window window(glissScore());
    window.perform(1111);
    // Without point information the palette chooses the tool only.
    EXPECT_EQ(window.state.modes().mode(), kModeGlissando);
    EXPECT_EQ(window.model->undoCount(), 0u);
    // Set by hand and not through clickAt, because the action has to find the point in the state
    // and place the gliss itself.
    window.state.pointer().setInfoFound(true);
    window.state.pointer().setPointerInfo(overColumn(Score_pos(1, 1, 4, 0)));
    window.perform(1112);
    const auto lines = mark_reads::packetsOfType(window.part(), PACKET_GLISS);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(mark_reads::placeOf(*lines[0]), "1/4");
    EXPECT_EQ(mark_reads::intOf(*lines[0], PROP_ATTACHED_VOICE), 1);
    // There is no second click to take an end voice from, so the property must be absent and not
    // merely zero.
    EXPECT_FALSE(lines[0]->hasProperty(PROP_END_VOICE));
    EXPECT_EQ(mark_reads::enumOf(*lines[0], PROP_GLISS_TYPE), ENUM_GLISS_TYPE_PORTAMENTO);
}

// The marks of the type on the part: place, kind value, pitch, voice.
std::vector<std::string> attachedMarks(const Score_part& part, std::int32_t type, std::int32_t kind_property)
{
    // Each mark becomes one line of text, such as "1/4 k1 p" followed by the pitch code. The voice
    // is added only if the packet carries one, so a missing voice and a written voice give
    // different texts.
    std::vector<std::string> marks;
    for (const Core_packet* mark : mark_reads::packetsOfType(part, type)) {
        std::string text = mark_reads::placeOf(*mark) + " k" +
                           std::to_string(mark_reads::enumOf(*mark, kind_property)) + " p" +
                           std::to_string(mark_reads::intOf(*mark, PROP_ATTACHED_PITCH));
        if (mark->hasProperty(PROP_ATTACHED_VOICE))
            text += " v" + std::to_string(mark_reads::intOf(*mark, PROP_ATTACHED_VOICE));
        marks.push_back(text);
    }
    // Sorted as text, so the comparison does not depend on the order in which the action stored
    // the packets.
    std::sort(marks.begin(), marks.end());
    return marks;
}

// Builds the expected text in exactly the format of attachedMarks, and the two have to be changed
// together. Voice 0 means that the packet should carry no voice property; voice 2 ends the text in
// " v2".
std::string attachedMark(const char* place, std::int32_t kind, const char16_t* pitch, std::int32_t voice = 0)
{
    std::string text = std::string(place) + " k" + std::to_string(kind) + " p" + std::to_string(pitchCode(pitch));
    if (voice != 0)
        text += " v" + std::to_string(voice);
    return text;
}

// Puts expected marks in the same text order as attachedMarks. Pitch codes are compared as digits
// in a string, so listing the notes from low to high is not enough.
std::vector<std::string> sortedMarks(std::vector<std::string> marks)
{
    std::sort(marks.begin(), marks.end());
    return marks;
}

// Three clicks at one point: up adds, down replaces, down again removes. Each is one undo step
// although it touches three pitches.
TEST(UiActionGliss, SlidesGoOnEveryPitchAndTheSameKindTakesThemOff)
{
    Window window(glissScore());
    const Score_model original = *window.model;
    window.state.entry().setSlidedir(1);
    // Between the chord and E4: the chord before the pointer.
    const TPoint_info at = betweenColumns(1, Score_pos(1, 1, 4, 0), Score_pos(1, 2, 4, 0));
    ASSERT_TRUE(clickAt(window, kModeSlide, at));
    const std::vector<std::string> up =
        sortedMarks({attachedMark("1/4", 1, u"C4"), attachedMark("1/4", 1, u"E4"), attachedMark("1/4", 1, u"G4")});
    // All three pitches of the chord get a slide from a single click, with direction 1.
    EXPECT_EQ(attachedMarks(window.part(), PACKET_SLIDE, PROP_SLIDE_DIRECTION), up);
    for (const Core_packet* slide : mark_reads::packetsOfType(window.part(), PACKET_SLIDE))
        EXPECT_EQ(mark_reads::enumOf(*slide, PROP_INTO_OUTOF), ENUM_INTO_OUTOF_OUTOF);
    EXPECT_EQ(window.model->undoCount(), 1u);

    // Down replaces the up slides slot by slot.
    window.state.entry().setSlidedir(2);
    // Replacing must leave three marks and not six: the old direction goes in the same step in
    // which the new one comes.
    ASSERT_TRUE(clickAt(window, kModeSlide, at));
    EXPECT_EQ(
        attachedMarks(window.part(), PACKET_SLIDE, PROP_SLIDE_DIRECTION),
        sortedMarks({attachedMark("1/4", 2, u"C4"), attachedMark("1/4", 2, u"E4"), attachedMark("1/4", 2, u"G4")}));
    // Down again takes all three off.
    ASSERT_TRUE(clickAt(window, kModeSlide, at));
    EXPECT_TRUE(mark_reads::packetsOfType(window.part(), PACKET_SLIDE).empty());
    // One step each for adding, replacing and removing.
    EXPECT_EQ(window.model->undoCount(), 3u);
    // The body is empty on purpose, as undo answers false once no step is left and that ends the
    // loop.
    while (window.model->undo()) {
    }
    EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
}

// Here the pointer stands on the chord itself and not after it, and undo is checked from the
// removed state backwards.
TEST(UiActionGliss, SlideUpTwiceRemovesTheThreeSlidesItAdded)
{
    Window window(glissScore());
    const Score_model original = *window.model;
    window.state.entry().setSlidedir(1);
    const TPoint_info at = overColumn(Score_pos(1, 1, 4, 0), Score_pos(1, 2, 4, 0));
    ASSERT_TRUE(clickAt(window, kModeSlide, at));
    EXPECT_EQ(mark_reads::packetsOfType(window.part(), PACKET_SLIDE).size(), 3u);
    ASSERT_TRUE(clickAt(window, kModeSlide, at));
    EXPECT_TRUE(mark_reads::packetsOfType(window.part(), PACKET_SLIDE).empty());
    // Takes back the removal only, so all three slides must return together.
    ASSERT_TRUE(window.model->undo());
    EXPECT_EQ(mark_reads::packetsOfType(window.part(), PACKET_SLIDE).size(), 3u);
    // One undo takes all three of one click.
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
}

// Slides and doits belong to the note before the pointer, rips and scoops to the note after it.
// Each case names the one note that should receive the mark.
TEST(UiActionGliss, MarksFindTheirNoteBeforeOrAfterThePointerByKind)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::int32_t kind_property;
        // The slide direction or the jazz bend type, depending on the packet type. The same number
        // is expected back from kind_property.
        std::int32_t value;
        std::uint8_t entry_voice;
        TPoint_info at;
        std::vector<std::string> marks;
    };
    // Lies between E4 at 2/4 and F4 at 3/4, so the place of the mark alone shows which neighbour
    // was chosen.
    const TPoint_info mid = betweenColumns(1, Score_pos(1, 2, 4, 0), Score_pos(1, 3, 4, 0));
    // No column follows in this measure, so a kind that prefers the next note has to fall back to
    // F4.
    const TPoint_info after_last = betweenColumns(1, Score_pos(1, 3, 4, 0), measureEnd(1));
    // An empty list of marks also means that the click must answer false. The last two cases bound
    // the search backwards: from measure 3 it reaches G4 in measure 2, but from measure 4 it finds
    // only the rest in measure 3 and gives up.
    const Case cases[] = {
        {"slide between notes: the one before",
         PACKET_SLIDE,
         PROP_SLIDE_DIRECTION,
         1,
         1,
         mid,
         {attachedMark("2/4", 1, u"E4")}},
        {"rip between notes: the one after",
         PACKET_JAZZ_BEND,
         PROP_JAZZ_BEND_TYPE,
         ENUM_JAZZ_BEND_TYPE_RIP,
         1,
         mid,
         {attachedMark("3/4", ENUM_JAZZ_BEND_TYPE_RIP, u"F4")}},
        {"scoop between notes: the one after",
         PACKET_JAZZ_BEND,
         PROP_JAZZ_BEND_TYPE,
         ENUM_JAZZ_BEND_TYPE_SCOOP,
         1,
         mid,
         {attachedMark("3/4", ENUM_JAZZ_BEND_TYPE_SCOOP, u"F4")}},
        {"doit between notes: the one before",
         PACKET_JAZZ_BEND,
         PROP_JAZZ_BEND_TYPE,
         ENUM_JAZZ_BEND_TYPE_DOIT,
         1,
         mid,
         {attachedMark("2/4", ENUM_JAZZ_BEND_TYPE_DOIT, u"E4")}},
        {"rip after the last note: the one before",
         PACKET_JAZZ_BEND,
         PROP_JAZZ_BEND_TYPE,
         ENUM_JAZZ_BEND_TYPE_RIP,
         1,
         after_last,
         {attachedMark("3/4", ENUM_JAZZ_BEND_TYPE_RIP, u"F4")}},
        {"fall on a voice 2 note",
         PACKET_JAZZ_BEND,
         PROP_JAZZ_BEND_TYPE,
         ENUM_JAZZ_BEND_TYPE_LONG_FALL,
         2,
         overColumn(Score_pos(2, 1, 2, 0)),
         {attachedMark("1/2", ENUM_JAZZ_BEND_TYPE_LONG_FALL, u"A3", 2)}},
        {"slide in the next measure reaches back",
         PACKET_SLIDE,
         PROP_SLIDE_DIRECTION,
         2,
         1,
         overColumn(Score_pos(3, 0, 1, 0)),
         {attachedMark("0/2", 2, u"G4")}},
        {"slide two measures on reaches nothing",
         PACKET_SLIDE,
         PROP_SLIDE_DIRECTION,
         2,
         1,
         overColumn(Score_pos(4, 0, 1, 0)),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(glissScore());
        const Score_model original = *window.model;
        window.state.entry().setVoices({c.entry_voice});
        // Both entry values are set in every case; the mode chosen below decides which of them is
        // used.
        window.state.entry().setSlidedir(c.value);
        window.state.entry().setJazzBendEntry(c.value);
        const std::uint32_t mode = c.type == PACKET_SLIDE ? kModeSlide : kModeJazzBend;
        EXPECT_EQ(clickAt(window, mode, c.at), !c.marks.empty());
        EXPECT_EQ(attachedMarks(window.part(), c.type, c.kind_property), c.marks);
        // Undoes as many steps as there are, which is none in the case that places nothing, so the
        // same check fits all cases.
        while (window.model->undo()) {
        }
        EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
    }
}

}  // namespace
