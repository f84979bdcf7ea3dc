// A time signature placed for all staves re-bars the music it governs: every
// note kept in order, notes that cross a new barline split and tied, the last
// measure filled with rests, the measure count following the music; one undo
// step takes it all back.
#include "score/queries/score_marker_queries.h"
#include "tests/ui/actions/ui_action_place_support.h"
#include "ui/entry/ui_entry_reads.h"

#include <map>
#include <set>
#include <tuple>

using namespace place_test;

namespace {

// The natural notes of one octave, enough for the music in these tests; their first letters are
// all different, which lets one letter stand for a note.
const char16_t* const kPitchNames[] = {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4", u"B4"};

// Matches a chord of exactly one pitch from the table. A chord of two notes, an altered note or
// one from another octave gives "?", so a pitch changed by the re-barring shows up in the compared
// string.
std::string letterOf(const std::vector<std::uint16_t>& codes)
{
    for (const char16_t* name : kPitchNames)
        if (codes == codesOf({name}))
            return std::string(1, static_cast<char>(name[0]));
    return "?";
}

// Writes the fraction as it is stored, without reducing it, so a note kept as 2/4 would not pass
// for 1/2. A missing property reads as 0.
std::string rebarDurationText(const Core_packet& packet)
{
    return std::to_string(entry_reads::numberOr(packet, PROP_DURATION_COUNT, 0)) + "/" +
           std::to_string(entry_reads::numberOr(packet, PROP_DURATION_DIVIS, 0));
}

// The part measure by measure in metapart order, "|" between measures: "C1/4"
// per note ("~" when tied on), "r1/4" per rest.
std::string barsOf(Score_model& model)
{
    Score_part& part = *model.partAt(0);
    // A tie is known by measure, position and pitch. All ties are collected in a first pass
    // because a tie packet can stand after the note it belongs to, as in the test data below.
    std::set<std::tuple<std::uint32_t, std::string, std::uint16_t>> ties;
    std::map<std::uint32_t, std::string> measures;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        if (cursor.packet()->type() == PACKET_TIE)
            ties.insert({cursor.currentMarker(), text(cursor.position()),
                         static_cast<std::uint16_t>(entry_reads::numberOr(*cursor.packet(), PROP_ATTACHED_PITCH, 0))});
    cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        std::string item;
        if (packet.type() == PACKET_REST) {
            item = "r" + rebarDurationText(packet);
        } else if (packet.type() == PACKET_NOTES) {
            const std::vector<std::uint16_t> codes = pitchesOf(packet);
            item = letterOf(codes) + rebarDurationText(packet);
            // Looking up the first pitch is enough, since letterOf only names single notes; the
            // check for an empty list protects front().
            if (!codes.empty() && ties.count({cursor.currentMarker(), text(cursor.position()), codes.front()}) != 0)
                item += "~";
        } else {
            continue;
        }
        // Items are appended in the order of the part, so two voices come one after the other
        // within a measure: "C1/2 D1/4~ E3/4~" is voice 1 followed by voice 2.
        std::string& measure = measures[cursor.currentMarker()];
        measure += (measure.empty() ? "" : " ") + item;
    }
    std::string out;
    Score_part& meta = model.metapart();
    // The measures are taken from the metapart and not from the map, so one without notes or rests
    // still counts. In "r3/4|r3/4|" the last bar sign stands before such an empty measure.
    for (std::uint32_t m = meta.firstMarker(); m != 0 && m != kNoMarker; m = findNextMarker(meta, m))
        out += (out.empty() ? "" : "|") + measures[m];
    return out;
}

// Each pair is a pitch and a divisor, and the count is always 1: {u"C4", 2} is a half note.
std::vector<Core_packet> notes(const std::vector<std::pair<const char16_t*, std::uint32_t>>& items)
{
    std::vector<Core_packet> out;
    for (const auto& [name, divis] : items)
        out.push_back(chord(1, divis, {name}));
    return out;
}

// A triplet eighth: a twelfth of the whole, its group a quarter long.
Core_packet tripletEighth(const char16_t* name)
{
    Core_packet packet = chord(1, 12, {name});
    // Three notes in the time of two: an eighth times 2/3 is 1/12, and three of them fill the
    // group length of 1/4 set below.
    packet.setUInt32(PROP_TUPLET_FITS, 3);
    packet.setUInt32(PROP_TUPLET_INTO, 2);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    return packet;
}

}  // namespace

TEST(Rebar, NewMeterRelaysTheMusicItGoverns)
{
    using Bars = std::vector<std::vector<Core_packet>>;
    const std::vector<Core_packet> kQuarters = notes({{u"C4", 4}, {u"D4", 4}, {u"E4", 4}, {u"F4", 4}});
    struct Case {
        const char* what;
        Bars bars;
        // A 4/4 restated at the start of this measure (0: none).
        std::uint32_t restated;
        // The measure that the pointer is in, where the new signature goes; the music before it
        // must stay as it was.
        std::uint32_t marker;
        std::uint32_t count;
        std::uint32_t divisor;
        std::string expected;
    };
    // Two cases traced. Four half notes are eight quarters; in 3/4 the second is cut after one
    // quarter and tied, and the third measure holds two quarters and a quarter rest. In 5/8 two
    // quarters leave one eighth free, too little for a triplet group of 2/8, so a rest fills it
    // and the group opens the next measure with the A and another eighth rest after it.
    const Case cases[] = {
        {"quarters from measure 2 into 3/4: one measure more, the last filled with a rest",
         {kQuarters, notes({{u"G4", 4}, {u"A4", 4}, {u"B4", 4}, {u"C4", 4}}), kQuarters},
         0,
         2,
         3,
         4,
         "C1/4 D1/4 E1/4 F1/4|G1/4 A1/4 B1/4|C1/4 C1/4 D1/4|E1/4 F1/4 r1/4"},
        {"half notes across the new barlines are cut and tied",
         {notes({{u"C4", 2}, {u"D4", 2}}), notes({{u"E4", 2}, {u"F4", 2}})},
         0,
         1,
         3,
         4,
         "C1/2 D1/4~|D1/4 E1/2|F1/2 r1/4"},
        {"whole notes into 2/4 become tied halves",
         {notes({{u"C4", 1}}), notes({{u"D4", 1}})},
         0,
         1,
         2,
         4,
         "C1/2~|C1/2|D1/2~|D1/2"},
        {"a longer meter takes fewer measures",
         {kQuarters, kQuarters, kQuarters, kQuarters},
         0,
         1,
         6,
         4,
         "C1/4 D1/4 E1/4 F1/4 C1/4 D1/4|E1/4 F1/4 C1/4 D1/4 E1/4 F1/4|C1/4 D1/4 E1/4 F1/4 r1/2"},
        {"a tie the score held leaves the last piece of its note",
         {{chord(1, 1, {u"C4"}), edit_test::onPitch(PACKET_TIE, 0, 1, u"C4")}, notes({{u"C4", 1}})},
         0,
         1,
         2,
         4,
         "C1/2~|C1/2~|C1/2~|C1/2"},
        {"measures of rests that close the music stay measures, each one rest of the new length",
         {notes({{u"C4", 1}}), {rest(1, 1)}, {rest(1, 1)}, {}},
         0,
         1,
         3,
         4,
         "C3/4~|C1/4 r1/2|r3/4|r3/4|"},
        {"each voice is cut and filled on its own",
         {{chord(1, 2, {u"C4"}), chord(1, 2, {u"D4"}), chord(1, 1, {u"E4"}, 2)}},
         0,
         1,
         3,
         4,
         "C1/2 D1/4~ E3/4~|D1/4 r1/2 E1/4 r1/2"},
        {"a triplet that a new barline would cut starts the next measure, rests before it, the music after moved on",
         {{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), tripletEighth(u"E4"), tripletEighth(u"F4"), tripletEighth(u"G4"),
           chord(1, 4, {u"A4"})}},
         0,
         1,
         5,
         8,
         "C1/4 D1/4 r1/8|E1/12 F1/12 G1/12 A1/4 r1/8"},
        {"a triplet inside a new measure stays where it stands",
         {{chord(1, 4, {u"C4"}), tripletEighth(u"E4"), tripletEighth(u"F4"), tripletEighth(u"G4"),
           chord(1, 2, {u"D4"})}},
         0,
         1,
         3,
         4,
         "C1/4 E1/12 F1/12 G1/12 D1/4~|D1/4 r1/2"},
        {"a later signature bounds the re-barred music",
         {notes({{u"C4", 1}}), notes({{u"D4", 1}}), notes({{u"E4", 1}})},
         3,
         1,
         3,
         4,
         "C3/4~|C1/4 D1/2~|D1/2 r1/4|E1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_plan plan;
        // One metapart list per measure of the part, so that both have the same number of
        // measures.
        plan.metapart.assign(c.bars.size(), {});
        plan.metapart[0].push_back(meter(4, 4));
        // Measures count from 1 and the lists from 0. With the 4/4 restated in measure 3,
        // re-barring stops there and the whole note E stays uncut.
        if (c.restated != 0)
            plan.metapart[c.restated - 1].push_back(meter(4, 4));
        plan.part = c.bars;
        Place_window window(plan);
        // The pointer is put in the measure of the case at offset 1/4, with the measure start as
        // the column before it.
        window.pointAt(c.marker, Score_pos(c.marker, 1, 4, 0), Score_pos(c.marker, 0, 4, 0));
        window.state.modes().setMode(kModeTimeSignature);
        window.state.entry().setMeterCounts({c.count});
        window.state.entry().setMeterDivisors({c.divisor});
        window.state.entry().setMeterAllStaffs(true);
        window.expectPlacedAndUndone(true, [&] {
            EXPECT_TRUE(placeTimeSignatureAtPointer(*window.model, window.layout, window.state));
            // Read within the callback, while the re-barred music is still in place and before the
            // undo check.
            EXPECT_EQ(barsOf(*window.model), c.expected);
            return true;
        });
    }
}

// The opening meter set from the menu re-bars the score from its first
// measure, in the same undo step.
TEST(Rebar, OpeningMeterRelaysTheScoreFromItsStart)
{
    Score_plan plan;
    // The meter is held in the opening and the metapart lists stay empty, so no signature inside a
    // measure plays a part here.
    plan.opening = {meter(4, 4)};
    plan.metapart.assign(2, {});
    plan.part = {notes({{u"C4", 1}}), notes({{u"D4", 1}})};
    Place_window window(plan);
    // No pointer is set: the command works on the opening, wherever the pointer is.
    window.state.entry().setMeterCounts({3});
    window.state.entry().setMeterDivisors({4});
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(setOpeningTimeSignature(*window.model, window.layout, window.state));
        // Two whole notes are eight quarters, so two measures become three, and the ninth quarter
        // is a rest.
        EXPECT_EQ(barsOf(*window.model), "C3/4~|C1/4 D1/2~|D1/2 r1/4");
        return true;
    });
}
