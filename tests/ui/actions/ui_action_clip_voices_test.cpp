// Select Voice and the other special selections, and Fill With Rests,
// through the dispatcher.
#include "tests/ui/actions/ui_action_clip_support.h"

using namespace clip_test;

namespace {

// Keeps the order of the selection's records, so a test that compares the result with a vector
// checks order and count as well as membership.
std::vector<std::uint32_t> selectedObjnums(const UI_state& state)
{
    std::vector<std::uint32_t> out;
    for (const Score_selection& record : state.selection().objects())
        out.push_back(record.m_packet_objnum);
    return out;
}

// Works on its own copy of the packet, so it can wrap a chord right inside a measure's initializer
// list.
Core_packet onStaff(Core_packet packet, std::uint8_t staff)
{
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// n counts from 0 among the part's packets of that type: 1 names the second note, whatever other
// packets lie between. The objnum starts at 0 in case the packet yields none.
std::uint32_t objnumOf(const Score_part& part, std::int32_t type, std::uint32_t n)
{
    std::uint32_t objnum = 0;
    packetOf(part, type, n).getUInt32(PROP_SCORE_OBJNUM, objnum);
    return objnum;
}

}  // namespace

// The asked voice is counted within each staff. With four voices to a staff, voice 2 means 2 on
// staff 1 and 6 on staff 2, so the expected notes are number 1 (E4) and number 3 (G2). The command
// only changes the selection, hence the false result and the empty undo history.
TEST(UIActionClip, SelectVoiceTakesTheVoiceOnEachStaffOfAPiano)
{
    constexpr std::uint32_t kSelectVoice = 70;
    Core_packet low = chord(1, 1, {u"C3"}, 5);
    low.setUInt8(PROP_STAFF, 2);
    Core_packet lower_second = chord(1, 1, {u"G2"}, 6);
    lower_second.setUInt8(PROP_STAFF, 2);
    Window window({});
    window.model = openScore({{chord(1, 1, {u"C5"}, 1), chord(1, 1, {u"E4"}, 2), low, lower_second}}, 0, 2);
    showPart(window, 1);
    window.selectRange(1, 1);
    // Adds the lower staff to the range; voice 6 can only be found if staff 2 belongs to the
    // selection.
    window.state.selection().addSelectedStaff(1, 2);
    window.state.selection().setSelectSpecialVoice(2);
    EXPECT_FALSE(window.perform(kSelectVoice));
    EXPECT_EQ(selectedObjnums(window.state), (std::vector<std::uint32_t>{objnumOf(window.part(), PACKET_NOTES, 1),
                                                                         objnumOf(window.part(), PACKET_NOTES, 3)}));
    EXPECT_EQ(window.model->undoCount(), 0u);
}

// A slur goes with the voice it attaches to: its "Apply to voice", else the
// side the layout last drew it on (above: the staff's first voice, below:
// its second).
TEST(UIActionClip, SelectVoiceTakesASlurByItsAttachmentVoice)
{
    constexpr std::uint32_t kSelectVoice = 70;
    struct Case {
        const char* what;
        std::uint16_t apply_to;  // 0: absent
        // Stands for what a layout pass would have recorded; the test writes it into the slur map
        // itself.
        std::int32_t drawn_side;
        std::uint8_t staff;
        // Counted within the staff, so 1 on staff 2 asks for voice 5.
        std::uint8_t select_voice;
        bool slur_selected;
    };
    // The second case sets the two sources against each other: the slur is applied to voice 1 but
    // drawn below, which alone would mean voice 2. Asking for voice 2 must leave it out, so the
    // property wins over the drawn side. With neither source the slur belongs to no voice and even
    // voice 1 does not take it.
    const Case cases[] = {
        {"applied to voice 1, Select Voice 1", ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, kStaffSideNone, 1, 1, true},
        {"applied to voice 1, drawn below, Select Voice 2", ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, kStaffSideBelow, 1, 2,
         false},
        {"drawn above, Select Voice 1", 0, kStaffSideAbove, 1, 1, true},
        {"drawn above, Select Voice 2", 0, kStaffSideAbove, 1, 2, false},
        {"drawn below, Select Voice 2", 0, kStaffSideBelow, 1, 2, true},
        {"drawn below, Select Voice 1", 0, kStaffSideBelow, 1, 1, false},
        {"never drawn: no voice", 0, kStaffSideNone, 1, 1, false},
        {"lower staff drawn above: voice 5", 0, kStaffSideAbove, 2, 1, true},
        {"lower staff drawn below: voice 6", 0, kStaffSideBelow, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ends share the number 7 and get the same staff and voice below, so that they form
        // the single pair asserted further down.
        std::vector<Core_packet> slur = {regionEnd(PACKET_SLUR, true, 7, 0, 1), regionEnd(PACKET_SLUR, false, 7, 1, 2)};
        for (Core_packet& end : slur) {
            end.setUInt8(PROP_STAFF, c.staff);
            // The property is left off entirely for 0, so that the drawn side gets to decide.
            if (c.apply_to != 0)
                end.setEnumCode(PROP_APPLY_TO_VOICE, c.apply_to);
        }
        Window window({});
        // Five notes in all: two halves in voice 1, then one whole note each in voices 2, 5 and 6.
        // The note count at the end of the loop relies on this.
        window.model =
            openScore({{chord(1, 2, {u"C5"}, 1), slur[0], chord(1, 2, {u"D5"}, 1), slur[1], chord(1, 1, {u"A4"}, 2),
                        onStaff(chord(1, 1, {u"C3"}, 5), 2), onStaff(chord(1, 1, {u"E3"}, 6), 2)}},
                      0, 2);
        showPart(window, 1);
        // Must be a reference: the side has to land in the part's own map, where the command can
        // see it, and before the command runs. The size check keeps front() off an empty list.
        auto& pairs = window.part().maps().slurMap(c.staff).m_pairs;
        ASSERT_EQ(pairs.size(), 1u);
        pairs.front().m_rendered_staff_side = c.drawn_side;
        // From the start of measure 1 to the start of measure 2, which covers the whole of measure
        // 1 and with it both slur ends.
        window.state.selection().setStart(Score_pos(1, 0, 1, 1));
        window.state.selection().setEnd(Score_pos(2, 0, 1, 1));
        window.state.selection().addSelectedStaff(1, c.staff);
        window.state.selection().setSelectSpecialVoice(c.select_voice);
        EXPECT_FALSE(window.perform(kSelectVoice));
        const std::set<std::uint32_t> slur_ends = {objnumOf(window.part(), PACKET_SLUR, 0),
                                                   objnumOf(window.part(), PACKET_SLUR, 1)};
        std::size_t ends = 0;
        std::size_t notes = 0;
        // Sorts the selected objects into slur ends and notes. Counting the ends separately shows
        // that a slur is taken whole or not at all: a count of 1 would fail either way.
        for (const std::uint32_t objnum : selectedObjnums(window.state)) {
            ends += slur_ends.count(objnum);
            for (std::uint32_t n = 0; n < 5; ++n)
                notes += objnumOf(window.part(), PACKET_NOTES, n) == objnum ? 1 : 0;
        }
        EXPECT_EQ(ends, c.slur_selected ? 2u : 0u);
        // Voice 1 holds two notes on staff 1; every other voice asked for one.
        EXPECT_EQ(notes, c.staff == 1 && c.select_voice == 1 ? 2u : 1u);
    }
}

// count/divis is the position in the measure. The verse is fixed at 1, so lyrics made here differ
// only in place and text.
Core_packet lyricAt(std::uint32_t count, std::uint32_t divis, const char16_t* text)
{
    Core_packet packet = placed(PACKET_LYRIC, count, divis);
    packet.setString(PROP_LYRIC_TEXT, ustring(text));
    packet.setUInt32(PROP_LYRIC_VERSE_NUM, 1);
    return packet;
}

TEST(UIActionClip, SelectLyricsKeepsTheLyricsInsideTheRangeOnly)
{
    constexpr std::uint32_t kSelectLyrics = 73;
    Window window({{chord(1, 2, {u"C4"}), lyricAt(0, 1, u"la"), chord(1, 2, {u"D4"}), lyricAt(1, 2, u"lo")},
                   {chord(1, 1, {u"E4"})}});
    window.state.selection().setStart(Score_pos(1, 0, 1, 1));
    // The range stops at 1/2 of measure 1. "lo" sits exactly there and stays out, while "la" at
    // 0/1 is in.
    window.state.selection().setEnd(Score_pos(1, 1, 2, 0));
    window.state.selection().addSelectedStaff(1, 1);
    EXPECT_FALSE(window.perform(kSelectLyrics));
    EXPECT_EQ(selectedObjnums(window.state), (std::vector<std::uint32_t>{objnumOf(window.part(), PACKET_LYRIC, 0)}));

    // Now without a range: three notes are selected as objects. The command does not look for the
    // lyrics beside them; it drops whatever is no lyric, which leaves nothing.
    window.state.clearSelection();
    window.selectObject(PACKET_NOTES, 0);
    window.selectObject(PACKET_NOTES, 1);
    window.selectObject(PACKET_NOTES, 2);
    EXPECT_FALSE(window.perform(kSelectLyrics));
    EXPECT_TRUE(window.state.selection().objects().empty());
}

namespace {

constexpr std::uint32_t kFillWithRests = 950;

// Three of these fill a quarter: an eighth shortened by 2/3 is 1/12, and 3 x 1/12 = 1/4, the group
// length set below.
Core_packet triplet(const char16_t* pitch)
{
    Core_packet notes = chord(1, 12, {pitch});
    notes.setUInt32(PROP_TUPLET_FITS, 3);
    notes.setUInt32(PROP_TUPLET_INTO, 2);
    notes.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    notes.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    return notes;
}

}  // namespace

TEST(UIActionClip, FillWithRestsCompletesTheVoices)
{
    Core_packet dotted = chord(3, 8, {u"C4"});
    struct Case {
        const char* what;
        std::vector<Core_packet> measure;
        std::vector<std::string> rests;
    };
    // The measure is 4/4 and lengths are not reduced. After 3/8 there are 5/8 left: 1/8 reaches
    // the half, then 4/8 fills the second half. Three triplet eighths take 1/4, leaving 1/4 and
    // 2/4. An empty voice gets a measure rest only if a higher voice of the staff is in use, so
    // voice 2 is filled below voice 3 and voice 4 is not.
    const Case cases[] = {
        {"a half note: a half rest (in the measure's 1/LCM)", {chord(1, 2, {u"C4"})}, {"2/4 v1 s1"}},
        {"a dotted quarter: an eighth, then a half", {dotted}, {"1/8 v1 s1", "4/8 v1 s1"}},
        {"three triplet eighths: a quarter, then a half",
         {triplet(u"C4"), triplet(u"D4"), triplet(u"E4")},
         {"1/4 v1 s1", "2/4 v1 s1"}},
        {"voices 1 and 3: voice 4 skipped, voice 2 a measure rest",
         {chord(1, 1, {u"C5"}, 1), chord(1, 1, {u"C4"}, 3)},
         {"4/4 v2 s1"}},
    };
    for (const Case& c : cases) {
        Window window({});
        window.model = inFourFour({c.measure});
        showPart(window, 1);
        window.selectRange(1, 1);
        performAndUndo(window, kFillWithRests, true, [&] { EXPECT_EQ(restsOf(window.part()), c.rests) << c.what; });
    }
}

TEST(UIActionClip, FillWithRestsIsAnUndoStepOfItsOwn)
{
    Window window({});
    window.model = inFourFour({{chord(1, 2, {u"C4"})}, {chord(1, 2, {u"D4"})}});
    showPart(window, 2);
    // An earlier edit, one undo step of its own.
    window.selectRange(2, 2);
    ASSERT_TRUE(window.perform(kClearSelection));
    // Copies the document alone, without the undo history, as the state that undoing the fill has
    // to bring back: measure 2 still cleared.
    const Score_document after_edit = *window.model;
    window.selectRange(1, 2);
    // Makes sure the fill really adds rests; otherwise the comparison after the undo would prove
    // little.
    const std::size_t rests_before = restsOf(window.part()).size();
    ASSERT_TRUE(window.perform(950));
    EXPECT_GT(restsOf(window.part()).size(), rests_before);
    // One step for the clearing and one for the fill. Had the fill joined the earlier step, the
    // single undo would also bring back the D4.
    ASSERT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(after_edit, *window.model)) << describeDifference(after_edit, *window.model);
}

TEST(UIActionClip, FillWithRestsWithoutARangeFillsTheSelectedNotesOrTheCursorsMeasure)
{
    struct Case {
        const char* what;
        // The notes selected (0-based among the part's), or none for the cursor.
        std::vector<std::uint32_t> notes;
        // Measure number of the cursor; 0 leaves the selection without a position.
        std::uint32_t cursor_marker;
        std::vector<std::string> items;
    };
    // An item reads kind (N note, R rest), measure:position, length, voice, staff. "R 2:1/2 2/4 v1
    // s1" is a rest in measure 2 that starts at 1/2 and lasts 2/4.
    const std::string m1 = "N 1:0/1 1/2 v1 s1", m2 = "N 2:0/1 1/2 v1 s1", m3 = "N 3:0/1 1/2 v1 s1";
    // Selecting notes 0 and 2 fills measures 1 and 3 but not 2: selected notes count one by one
    // and do not span a range.
    const Case cases[] = {
        {"the second measure's note", {1}, 0, {m1, m2, "R 2:1/2 2/4 v1 s1", m3}},
        {"the first and third measures' notes", {0, 2}, 0, {m1, "R 1:1/2 2/4 v1 s1", m2, m3, "R 3:1/2 2/4 v1 s1"}},
        {"the cursor in the third measure", {}, 3, {m1, m2, m3, "R 3:1/2 2/4 v1 s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        window.model = inFourFour({{chord(1, 2, {u"C4"})}, {chord(1, 2, {u"D4"})}, {chord(1, 2, {u"E4"})}});
        showPart(window, 3);
        for (const std::uint32_t note : c.notes)
            window.selectObject(PACKET_NOTES, note);
        // In the cursor case no object is selected, so part and staff are named here.
        window.state.selection().setPartId(1);
        window.state.selection().setStaffNum(1);
        if (c.cursor_marker != 0) {
            // Start and end are equal, so this is a point and not a range. It lies at 1/4, yet the
            // rest expected is at 1/2: the cursor picks the measure, not the place to fill from.
            window.state.selection().setStart(Score_pos(c.cursor_marker, 1, 4, 0));
            window.state.selection().setEnd(Score_pos(c.cursor_marker, 1, 4, 0));
        }
        performAndUndo(window, kFillWithRests, true, [&] { EXPECT_EQ(voiceItemsOf(window.part()), c.items); });
    }
}

// Each case fills the measures first..last of one staff and lists the part's
// notes and rests after the fill.
TEST(UIActionClip, FillWithRestsPlacesEachRestInItsVoiceAndMeasure)
{
    Core_packet one(PACKET_MEASURE_REPEAT);
    one.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
    Core_packet two(PACKET_MEASURE_REPEAT);
    two.setEnumCode(PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
    struct Case {
        const char* what;
        std::vector<std::vector<Core_packet>> measures;
        std::uint8_t staves;
        // Type given to the first measure; the pickup case sets it, the others pass 0.
        std::uint32_t first_type;
        // A measure whose "Marker point" the part loses first (0: none).
        std::uint32_t missing;
        std::uint8_t staff;
        std::uint32_t first;
        std::uint32_t last;
        std::vector<std::string> items;
    };
    // Items stand in the part's order, not sorted by time: measure rests for empty voices come
    // before the notes, and a completing rest directly follows its voice's last note. In the
    // pickup the bound is 1/4, the length of voice 1. Voices 2 and 4 hold 1/8, so a 1/8 rest goes
    // first and their notes move from 0/1 to 1/8; empty voice 3 gets 2/8. Among the repeats,
    // measure 2 repeats itself and measure 4 covers 4 and 5, which leaves 3 and 6 to fill.
    const Case cases[] = {
        {"staff 2: voice 8 skipped, 7 full, 6 a measure rest, 5 completed, all on staff 2",
         {{chord(1, 1, {u"C5"}, 1), onStaff(chord(1, 2, {u"C3"}, 5), 2), onStaff(chord(1, 1, {u"E3"}, 7), 2)}},
         2,
         0,
         0,
         2,
         1,
         1,
         {"R 1:0/1 4/4 v6 s2", "N 1:0/1 1/1 v1 s1", "N 1:0/1 1/2 v5 s2", "R 1:1/2 2/4 v5 s2", "N 1:0/1 1/1 v7 s2"}},
        {"the rest of a short voice follows its note after an empty voice was filled",
         {{chord(1, 2, {u"C5"}, 1), chord(1, 1, {u"C4"}, 3)}},
         1,
         0,
         0,
         1,
         1,
         1,
         {"R 1:0/1 4/4 v2 s1", "N 1:0/1 1/2 v1 s1", "R 1:1/2 2/4 v1 s1", "N 1:0/1 1/1 v3 s1"}},
        {"a pickup: the rests go in front and fill to its bound, an empty voice gets the bound",
         {{chord(1, 4, {u"C5"}, 1), chord(1, 8, {u"C4"}, 2), chord(1, 8, {u"E4"}, 4)}, {chord(1, 1, {u"D5"})}},
         1,
         ENUM_MARKER_TYPE_PICKUP,
         0,
         1,
         1,
         1,
         {"R 1:0/1 1/8 v2 s1", "R 1:0/1 2/8 v3 s1", "R 1:0/1 1/8 v4 s1", "N 1:0/1 1/4 v1 s1", "N 1:1/8 1/8 v2 s1",
          "N 1:1/8 1/8 v4 s1", "N 2:0/1 1/1 v1 s1"}},
        {"measure repeats: their measures and the one a two-measure repeat covers stay empty",
         {{chord(1, 1, {u"C5"})}, {one}, {}, {two}, {}, {}},
         1,
         0,
         0,
         1,
         1,
         6,
         {"N 1:0/1 1/1 v1 s1", "R 3:0/1 4/4 v1 s1", "R 6:0/1 4/4 v1 s1"}},
        {"a measure the part lacks: its point and a measure rest",
         {{chord(1, 1, {u"C5"})}, {}, {chord(1, 1, {u"D5"})}},
         2,
         0,
         2,
         1,
         2,
         2,
         {"N 1:0/1 1/1 v1 s1", "R 2:0/1 4/4 v1 s1", "N 3:0/1 1/1 v1 s1"}},
        {"a measure the part lacks, on staff 2: the rest in voice 5",
         {{chord(1, 1, {u"C5"})}, {}, {chord(1, 1, {u"D5"})}},
         2,
         0,
         2,
         2,
         2,
         2,
         {"N 1:0/1 1/1 v1 s1", "R 2:0/1 4/4 v5 s2", "N 3:0/1 1/1 v1 s1"}},
        {"the last measure lacking: it goes before the part's end",
         {{chord(1, 1, {u"C5"})}, {chord(1, 1, {u"D5"})}, {}},
         1,
         0,
         3,
         1,
         3,
         3,
         {"N 1:0/1 1/1 v1 s1", "N 2:0/1 1/1 v1 s1", "R 3:0/1 4/4 v1 s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({});
        window.model = inFourFour(c.measures, c.staves, c.first_type);
        showPart(window, static_cast<std::uint32_t>(c.measures.size()));
        // Takes the marker out by a delta applied straight to the model: enter part 1, move to the
        // marker's index, delete one packet. This belongs to the starting state, so it does not go
        // through the command being tested.
        if (c.missing != 0) {
            std::size_t index = 0;
            ASSERT_TRUE(indexOfMarker(window.part(), c.missing, index));
            Core_packet_list removal;
            removal.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, 1));
            removal.pushBack(delta_test::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
            removal.pushBack(delta_test::control(PROP_DELTA_DELETE, 1));
            Core_packet_list unused;
            window.model->applyDelta(removal, unused, false);
            ASSERT_FALSE(indexOfMarker(window.part(), c.missing, index));
        }
        window.state.selection().setStart(Score_pos(c.first, 0, 1, 1));
        // The end is the start of the measure after the last one. Filling 1 to 6 of six measures
        // therefore ends at 7:0/1, past the score's last measure.
        window.state.selection().setEnd(Score_pos(c.last + 1, 0, 1, 1));
        window.state.selection().addSelectedStaff(1, c.staff);
        performAndUndo(window, kFillWithRests, true, [&] {
            EXPECT_EQ(voiceItemsOf(window.part()), c.items);
            std::size_t index = 0;
            // A removed marker has to be back after the fill, not just the rest.
            EXPECT_TRUE(c.missing == 0 || indexOfMarker(window.part(), c.missing, index));
        });
    }
}
