// Barline clicks and whole-measure rests at the pointer.
#include "platform/crash_log.h"
#include "tests/ui/actions/ui_action_place_support.h"
#include "tests/ui/ui_geometry_fixture.h"

#include "score/document/score_part_cursor.h"
#include "score/queries/score_marker_queries.h"
#include "score/values/score_dur.h"
#include "tests/platform/crash_log_test_access.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace place_test;

namespace {

// Checks barline clicks, whole-measure rests and measure splits on small scores built from a
// Score_plan. A test sets the pointer, mode and entry state of a Place_window first, then runs the
// action in a lambda handed to expectPlacedAndUndone. Assertions about the changed document sit
// inside that lambda, because the change is taken back afterwards. For splits, measuresOf turns
// the part into one string, so a whole layout of measures can be compared at once.
Core_packet repeat(std::uint16_t type)
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnumCode(PROP_REPEAT_TYPE, type);
    return packet;
}

}  // namespace

TEST(BarlineClick, RemovesTheSpecialBarlinesThenFindsNothingLeft)
{
    Score_plan plan;
    Core_packet double_bar(PACKET_SECTION_BREAK);
    double_bar.setBool(PROP_DOUBLE_BAR, true);
    // Both special barlines go in the second list, measure 2, so one click there has two packets
    // of different types to remove.
    plan.metapart = {{}, {repeat(2), double_bar}, {}};
    // The part gets one empty list per metapart measure, which keeps the two measure counts equal.
    plan.part = {{}, {}, {}};
    Place_window window(plan);
    const auto layout = geometry_fixture::makeLayout();
    // The barline-only frame before measure 2.
    window.state.pointer().setPointerX(105.0f);
    window.state.pointer().setPointerY(-20.0f);
    window.state.modes().setMode(kModeBarline);
    // Counted before the click, so the later check is a difference of two and does not depend on
    // how many such packets the window starts with.
    const std::size_t special = window.count(PACKET_SECTION_REPEAT) + window.count(PACKET_SECTION_BREAK);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeBarlineAtPointer(*window.model, *layout, window.state));
        EXPECT_EQ(window.count(PACKET_SECTION_REPEAT) + window.count(PACKET_SECTION_BREAK), special - 2)
            << "the repeat and the double bar of measure 2 are gone";
        // This second click runs on the already changed document, inside the same lambda. Its
        // false result is asserted here, and the lambda returns true for the first click.
        EXPECT_FALSE(placeBarlineAtPointer(*window.model, *layout, window.state));
        return true;
    });
}

// Measures are numbered from 1 here: 0 is no measure, and 2 exists but has no special barline, so
// both report false. Measure 1 holds the repeat and is the one call expected to change the
// document.
TEST(BarlineClick, ClearSpecialBarlinesOfAMeasure)
{
    Score_plan plan;
    plan.metapart = {{repeat(3)}, {}};
    plan.part = {{}, {}};
    Place_window window(plan);
    EXPECT_FALSE(clearSpecialBarlines(*window.model, 0));
    EXPECT_FALSE(clearSpecialBarlines(*window.model, 2));
    window.expectPlacedAndUndone(true, [&] { return clearSpecialBarlines(*window.model, 1); });
}

TEST(MeasureRest, OnlyInTheEmptyEntryVoiceAndAsLongAsTheMeter)
{
    // The quarter and the half fill the 3/4 measure in voice 1 (1/4 + 1/2 = 3/4), which leaves
    // voice 2 as the empty one.
    Score_plan plan = twoMeasures({chord(1, 4, {u"C4"}), chord(1, 2, {u"D4"})}, 3);
    Place_window window(plan);
    const auto layout = geometry_fixture::makeLayout();
    window.pointAt(1, Score_pos(), Score_pos());
    window.state.modes().setMode(kModeMeasureRest);
    // Both voices are chosen for entry although voice 1 is full, so the single rest found below
    // must have gone to voice 2.
    window.state.entry().setVoices({1, 2});
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(enterMeasureRestAtPointer(*window.model, *layout, window.state));
        EXPECT_EQ(window.count(PACKET_REST), 1u);
        const Core_packet& rest = packetOf(window.part(), PACKET_REST);
        std::int32_t voice = 0;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        bool both = false;
        rest.getInt(PROP_VOICE, voice);
        rest.getUInt32(PROP_DURATION_COUNT, count);
        rest.getUInt32(PROP_DURATION_DIVIS, divis);
        rest.getBool(PROP_INSERTED_VOICE_1_2, both);
        EXPECT_EQ(voice, 2);
        // Cross-multiplied so that the fraction need not be reduced: 3/4 gives 12 = 12, and 6/8
        // would pass too with 24 = 24.
        EXPECT_EQ(count * 4, divis * 3) << count << "/" << divis;
        // The flag is expected even though one rest was inserted, since voices 1 and 2 were both
        // chosen.
        EXPECT_TRUE(both);
        return true;
    });
}

namespace {

// The part measure by measure of the metapart: "|", then its clefs ("K")
// and notes (pitch letter) in order with their offsets ("E@1/2").
std::string measuresOf(Score_model& model, Score_part& part)
{
    std::string out;
    Score_part& metapart = model.metapart();
    // Measures come from the metapart, so a marker that exists in the part alone is left out of
    // the string. A first marker of 0 ends the loop at once and gives an empty string.
    for (std::uint32_t marker = metapart.firstMarker(); marker != 0; marker = findNextMarker(metapart, marker)) {
        std::vector<std::pair<Score_dur, std::string>> found;
        // Offsets summed along each voice: the stored counts of packets a
        // delta moved are not recounted here.
        std::map<std::int32_t, Score_dur> running;
        // A new cursor walks the whole part for each measure, and isInMarker picks out the packets
        // that belong to it.
        Score_part_cursor cursor = part.cursor();
        while (cursor.stepForward()) {
            const Core_packet& packet = *cursor.packet();
            if (!cursor.isInMarker(marker))
                continue;
            // A clef has no length to sum, so its stored offset is used. Packets other than clefs
            // and notes are passed over, and a measure without either prints as a bare "|".
            if (packet.type() == PACKET_CLEF) {
                Score_dur at;
                packet.getUInt32(PROP_SPECIFIC_COUNT, at.m_count);
                packet.getUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
                found.push_back({at, "K"});
            } else if (packet.type() == PACKET_NOTES) {
                std::int32_t voice = 1;
                packet.getInt(PROP_VOICE, voice);
                // try_emplace starts a voice at 0/1 the first time and leaves a running sum alone
                // after that. The reference lets the addition below advance the stored sum: after
                // a quarter C at 0/1, D is found at 1/4.
                Score_dur& at = running.try_emplace(voice, Score_dur(0, 1)).first->second;
                // The full pitch list is compared, so a chord of several notes matches none of
                // these. Such a chord still advances the offset, but is not printed.
                for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4"})
                    if (pitchesOf(packet) == codesOf({pitch}))
                        found.push_back({at, std::string(1, static_cast<char>(pitch[0]))});
                Score_dur length;
                packet.getUInt32(PROP_DURATION_COUNT, length.m_count);
                packet.getUInt32(PROP_DURATION_DIVIS, length.m_divis);
                at = addDurations(at, length);
            }
        }
        // Summed offsets may be unreduced, such as 2/4, while the expected strings hold lowest
        // terms, such as 1/2.
        for (auto& [at, what] : found)
            reduceDuration(at);
        // Fractions are compared by cross products: for 1/4 against 1/2 that is 2 < 4. The 64-bit
        // type holds the product of two 32-bit values without overflow. At equal offsets a clef
        // goes before a note, and other ties keep their order in the part.
        std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
            const std::uint64_t a = std::uint64_t(x.first.m_count) * y.first.m_divis;
            const std::uint64_t b = std::uint64_t(y.first.m_count) * x.first.m_divis;
            return a < b || (a == b && x.second == "K" && y.second != "K");
        });
        out += "|";
        for (const auto& [at, what] : found)
            out += what + "@" + text(at) + " ";
    }
    return out;
}

// The clef type is the same for all callers, because measuresOf prints a plain "K" and the tests
// follow the position alone.
Core_packet clefAt(std::uint32_t count, std::uint32_t divis)
{
    Core_packet clef = placed(PACKET_CLEF, count, divis);
    clef.setEnumCode(PROP_CLEF_TYPE, 3);
    return clef;
}

}  // namespace

TEST(BarlineClick, SplitsTheMeasureAtThePointerAsOneUndoStep)
{
    struct Case {
        const char* name;
        Score_pos over;
        std::uint32_t barlines;
        std::string expected;
    };
    // In the beat 2 case the music after the pointer moves 1/4 earlier: the clef and E go from 1/2
    // to 1/4 and F from 3/4 to 1/2. The clef moves along with E there, as it does not open the new
    // measure.
    const Case cases[] = {
        // Beats 3 and 4 open a new measure; the clef that would open it
        // closes the shortened one.
        {"at beat 3", Score_pos(1, 2, 4, 0), 1, "|C@0/1 D@1/4 K@1/1 |E@0/1 F@1/4 |G@0/1 "},
        {"at beat 2", Score_pos(1, 1, 4, 0), 1, "|C@0/1 |D@0/1 K@1/4 E@1/4 F@1/2 |G@0/1 "},
        // Past the last note: an empty measure after it.
        {"at the end", Score_pos(), 1, "|C@0/1 D@1/4 K@1/2 E@1/2 F@3/4 ||G@0/1 "},
        // The parts' music moves past every new measure.
        {"two barlines", Score_pos(1, 2, 4, 0), 2, "|C@0/1 D@1/4 K@1/1 ||E@0/1 F@1/4 |G@0/1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Score_plan plan;
        plan.metapart = {{meter(4, 4)}, {}};
        // The clef's stored 1/2 has to agree with the two quarters before it, since measuresOf
        // reads clefs by stored offset and notes by summed length.
        plan.part = {
            {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), clefAt(1, 2), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
            {chord(1, 1, {u"G4"})}};
        Place_window window(plan);
        window.pointAt(1, c.over, Score_pos());
        // The number of barlines reaches splitMeasureAt through the entry state, not as an
        // argument. With 2, an empty measure comes between the halves, printed as "||".
        window.state.entry().setNumBarlinesToInsert(c.barlines);
        window.expectPlacedAndUndone(true, [&] {
            const bool split =
                splitMeasureAt(*window.model, window.layout, window.state, window.state.pointer().pointerInfo());
            // Read while the split is in place; the result is returned only after this check.
            EXPECT_EQ(measuresOf(*window.model, window.part()), c.expected);
            return split;
        });
    }
}

TEST(BarlineClick, ASplitOutsideTheScoreChangesNothing)
{
    Place_window window(twoMeasures({chord(1, 4, {u"C4"})}));
    // The score has two measures, so a pointer in measure 7 has nothing to split.
    window.pointAt(7, Score_pos(7, 1, 4, 0), Score_pos());
    window.expectPlacedAndUndone(false, [&] {
        return splitMeasureAt(*window.model, window.layout, window.state, window.state.pointer().pointerInfo());
    });
}

TEST(BarlineClick, ASplitWhosePasteFailsPutsTheMusicBack)
{
    // A damaged part (a measure 9 the metapart does not have): the paste
    // into the new measure fails, and the cleared beats come back.
    Score_plan plan;
    plan.metapart = {{meter(4, 4)}, {}};
    plan.part = {{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
                 {chord(1, 1, {u"G4"})}};
    Place_window window(plan);
    // The delta is an ordered list: it chooses the part, moves to the index of an end marker, then
    // brings the marker point for measure 9.
    Core_packet_list damage;
    damage.pushBack(delta_test::control(PROP_DELTA_EDIT_PART, window.part().partId()));
    damage.pushBack(delta_test::control(PROP_DELTA_MOVE, edit_test::indexOf(window.part(), PACKET_END_MARKER)));
    Core_packet nine(PACKET_MARKER_POINT);
    nine.setUInt32(PROP_MARKER, 9);
    damage.pushBack(nine);
    Core_packet_list unused;
    // Applied before expectPlacedAndUndone starts, so the damage belongs to the state that the
    // failed split must restore.
    window.model->applyDelta(damage, unused, false);
    window.pointAt(1, Score_pos(1, 2, 4, 0), Score_pos());
    // Emptied first, so that an entry found below comes from this split and not from an earlier
    // test.
    platform::CrashLog_test_access::clear();
    window.expectPlacedAndUndone(false, [&] {
        return splitMeasureAt(*window.model, window.layout, window.state, window.state.pointer().pointerInfo());
    });
    const auto entries = platform::CrashLog::instance().entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text.find(u"marker sequence made invalid") != std::u16string::npos;
    }));
    // The abandoned split must not be left behind as a step that redo could bring back.
    EXPECT_EQ(window.model->redoCount(), 0u);
    // The four quarters stand at their old offsets. Measure 9 does not show, because measuresOf
    // follows the metapart.
    EXPECT_EQ(measuresOf(*window.model, window.part()), "|C@0/1 D@1/4 E@1/2 F@3/4 |G@0/1 ");
}
