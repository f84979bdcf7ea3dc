// Single-click marks and rehearsal marks: the templates, the toggles after
// placing, and the automatic rehearsal text.
#include "tests/ui/actions/ui_action_place_support.h"

#include "score_tools/score_expression.h"
#include "text/text_convert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace place_test;

namespace {

// A level of 0 leaves the level property off the packet altogether, so the default call builds a
// mark without one rather than a mark that stores 0.
Core_packet rehearsal(const char16_t* text, std::int32_t level = 0)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setString(PROP_SCORE_TEXT, text);
    if (level != 0)
        packet.setUInt8(PROP_REHEARSAL_LEVEL, static_cast<std::uint8_t>(level));
    return packet;
}

}  // namespace

TEST(NextRehearsalText, RunsOnFromTheMarksBeforeTheMeasure)
{
    // The last countable mark before the click decides, whatever came earlier: A then 7 gives 8,
    // and 7 then A gives B. Letters are repeated rather than counted like digits, so Z gives AA,
    // AA gives BB and ZZ gives AAA, while ZZZ starts again at AAA because three letters is the
    // limit. Digits after a letter are dropped (B12 gives C), 999 wraps to 1, and lower case is
    // kept. Texts such as Coda or AB are no part of a series and are passed over, so the mark
    // before them counts.
    const struct {
        std::vector<const char16_t*> earlier;
        const char16_t* expected;
    } cases[] = {
        {{}, u"A"},           {{u"A", u"B"}, u"C"}, {{u"Z"}, u"AA"},         {{u"AA"}, u"BB"},      {{u"ZZ"}, u"AAA"},
        {{u"ZZZ"}, u"AAA"},   {{u"B1"}, u"C"},      {{u"B12"}, u"C"},        {{u"12"}, u"13"},      {{u"999"}, u"1"},
        {{u"A", u"7"}, u"8"}, {{u"7", u"A"}, u"B"}, {{u"A", u"Coda"}, u"B"}, {{u"B", u"AB"}, u"C"}, {{u"b"}, u"c"},
    };
    for (const auto& c : cases) {
        Score_plan plan;
        for (const char16_t* text : c.earlier)
            plan.metapart.push_back({rehearsal(text)});
        // The clicked measure is an extra empty one after the marks. Markers count from 1, so with
        // two earlier marks it is measure 3, which is the size plus one.
        plan.metapart.push_back({});
        plan.part = {{}};
        auto model = openPlan(plan);
        const auto click = static_cast<std::uint32_t>(c.earlier.size() + 1);
        EXPECT_EQ(nextRehearsalText(*model, click), ustring(c.expected)) << "after " << c.earlier.size() << " marks";
    }
}

TEST(NextRehearsalText, LeavesOutLevelOneAndLaterMarks)
{
    Score_plan plan;
    // A click in measure 3 ignores F there, passes over Intro in measure 2 and runs on from C to
    // D. A click in measure 4 ignores K and runs on from F to G.
    plan.metapart = {{rehearsal(u"C")}, {rehearsal(u"Intro", 1)}, {rehearsal(u"F")}, {rehearsal(u"K")}};
    plan.part = {{}};
    auto model = openPlan(plan);
    EXPECT_EQ(nextRehearsalText(*model, 3), u"D") << "the mark in the clicked measure does not count";
    EXPECT_EQ(nextRehearsalText(*model, 4), u"G");
}

TEST(PlaceRehearsal, PlacesTheNextTextInTheMetapart)
{
    Score_plan plan = twoMeasures();
    // The mark A in measure 1 is what makes the click in measure 2 produce B; without it the
    // series would start at A.
    plan.metapart[0].push_back(rehearsal(u"A"));
    Place_window window(plan);
    window.pointAt(2, Score_pos(2, 1, 4, 0), Score_pos(2, 0, 4, 0));
    window.state.modes().setMode(kModeRehearsal);
    // This has to stop the test on failure, because the lambda below calls through the returned
    // routine.
    ASSERT_NE(placementRoutine(kModeRehearsal), nullptr);
    window.expectPlacedAndUndone(
        true, [&] { return placementRoutine(kModeRehearsal)(*window.model, window.layout, window.state); });
    EXPECT_EQ(window.state.entry().range().m_part_id, 0);
    ustring text;
    window.placedPacket().getString(PROP_SCORE_TEXT, text);
    EXPECT_EQ(text, u"B");
    // Starting from 0 keeps the check meaningful: if the read leaves the variable alone, the
    // comparison with 2 fails. The other enum reads in these tests start from 0 for the same
    // reason.
    std::uint16_t border = 0;
    window.placedPacket().getEnumCode(PROP_TEXT_BORDER, border);
    EXPECT_EQ(border, 2);
}

TEST(SingleClickMarks, CutMarksAlternateOnlyWhenPlaced)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeFlow);
    window.state.entry().setFlowDir(11);
    std::vector<std::uint16_t> placed_kinds;
    // The three placements pile up in one score and are not undone between clicks, since the
    // toggle lives in the entry state and has to carry over from one click to the next.
    for (int click = 0; click < 3; ++click) {
        // Each click goes to its own count (0, 1, 2), so no mark lands on the position of an
        // earlier one.
        window.pointAt(1, Score_pos(1, static_cast<std::uint32_t>(click), 4, 0), Score_pos());
        ASSERT_TRUE(placeFlow(*window.model, window.layout, window.state));
        std::uint16_t kind = 0;
        window.placedPacket().getEnumCode(PROP_FLOW_DIRECTION, kind);
        placed_kinds.push_back(kind);
    }
    // The kind set beforehand is placed first and the toggle follows the placement, so starting
    // from 11 the clicks give 11, 12, 11 and leave 12 waiting.
    EXPECT_EQ(placed_kinds, (std::vector<std::uint16_t>{11, 12, 11}));
    EXPECT_EQ(window.state.modes().mode(), kModeFlow);

    // With the pointer information marked invalid the click is refused. The waiting kind must
    // still be the 12 left by the third click, otherwise the next valid click would place the
    // wrong half of the pair.
    window.state.pointer().setPointerInfoInvalid(true);
    EXPECT_FALSE(placeFlow(*window.model, window.layout, window.state));
    EXPECT_EQ(window.state.entry().flowDir(), 12) << "a refused click does not toggle";
}

TEST(SingleClickMarks, SidesOfExpressionsAndPauses)
{
    // Side code 2 is above and 3 is below. A positive degree puts the pointer above the staff's
    // centre, so degree -3 gives side 3 for sffz and for pause 2. Pause 5 ignores the pointer and
    // gives side 2 at the same degree.
    const struct {
        const char* name;
        std::uint32_t mode;
        std::int32_t pause;
        std::int8_t degree;
        std::uint16_t side;
    } cases[] = {
        {"sffz above the staff stays above", kModeExpression, 0, 3, 2},
        {"sffz below the staff goes below", kModeExpression, 0, -3, 3},
        {"fermata takes the pointer's side", kModePause, 2, -3, 3},
        {"no pause takes the pointer's side", kModePause, 1, 3, 2},
        {"breath mark is always above", kModePause, 5, -3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place_window window(twoMeasures({chord(1, 4, {u"C4"})}));
        window.pointAt(1, Score_pos(1, 0, 4, 0), Score_pos());
        // The degree is written after pointAt, so nothing that call sets up can replace the row's
        // value.
        window.state.pointer().pointerInfoForUpdate().m_staff_deg = c.degree;
        window.state.modes().setMode(c.mode);
        // Pause and expression are both set for every row, and the mode picks the routine that
        // runs. The 0 in the expression rows is therefore just a filler.
        window.state.entry().setPause(c.pause);
        window.state.entry().mutableExpression().m_ident_str = u"sffz";
        window.expectPlacedAndUndone(
            true, [&] { return placementRoutine(c.mode)(*window.model, window.layout, window.state); });
        std::uint16_t side = 0;
        window.placedPacket().getEnumCode(PROP_STAFF_SIDE, side);
        EXPECT_EQ(side, c.side);
    }
}

TEST(SingleClickMarks, ReservedExpressionsOnlyOnTheTempoPart)
{
    Place_window window(twoMeasures());
    window.pointAt(1, Score_pos(1, 1, 4, 0), Score_pos(1, 0, 4, 0));
    window.state.modes().setMode(kModeExpression);
    window.state.entry().mutableExpression().m_ident_str = u"RN  ";
    window.state.entry().mutableExpression().m_ui_command = 704;
    // The same click position would do for an ordinary expression; here the identifier and command
    // chosen above make the routine refuse.
    window.expectPlacedAndUndone(false, [&] { return placeExpression(*window.model, window.layout, window.state); });
    // The last argument lifts the restriction for an expression packet, and a dynamic passes even
    // when it is false, so the rule depends on the packet type as well as on the entry state.
    EXPECT_TRUE(mayPlaceExpression(Core_packet(PACKET_EXPRESSION), window.state, true));
    EXPECT_TRUE(mayPlaceExpression(Core_packet(PACKET_DYNAMIC), window.state, false));
}

TEST(SingleClickMarks, TuningBoxAtTheMeasureStart)
{
    Place_window window(twoMeasures());
    window.pointAt(2, Score_pos(2, 3, 4, 0), Score_pos(2, 2, 4, 0));
    window.state.modes().setMode(kModeTabTuning);
    window.state.entry().mutableTabTuning().setStandardGuitarTuning();
    window.expectPlacedAndUndone(true, [&] { return placeTabTuning(*window.model, window.layout, window.state); });
    // The pointer was at count 3, yet the range starts at count 0 of measure 2: the box belongs to
    // the whole measure and not to the clicked beat.
    EXPECT_EQ(text(window.state.entry().range().m_from_pos), "2:0/4g0");
    std::vector<std::uint16_t> strings;
    window.placedPacket().getUInt16Vector(PROP_TAB_TUNING, strings);
    // Standard guitar tuning has six strings, with one entry for each.
    EXPECT_EQ(strings.size(), 6u);
}

TEST(SingleClickMarks, MeasureRepeatReplacesTheOneInItsSlot)
{
    Core_packet one(PACKET_MEASURE_REPEAT);
    // The existing repeat has code 2 and the click asks for 3, so the two differ and the click is
    // a real change.
    one.setEnumCode(PROP_MEASURE_REPEAT, 2);
    Place_window window(twoMeasures({one}));
    window.pointAt(1, Score_pos(1, 2, 4, 0), Score_pos(1, 1, 4, 0));
    window.state.modes().setMode(kModeMeasureRepeat);
    window.state.entry().setMeasureRepeat(3);
    window.expectPlacedAndUndone(true, [&] {
        EXPECT_TRUE(placeMeasureRepeat(*window.model, window.layout, window.state));
        // The count is taken inside the callable, right after placing and before the helper gets
        // control back. One repeat means the old one gave way; two would mean the new one was
        // added beside it.
        EXPECT_EQ(window.count(PACKET_MEASURE_REPEAT), 1u);
        return true;
    });
}

TEST(SingleClickMarks, PresetExpressionWritesTheChosenTechnique)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "scrivo-presets-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, so it needs the string's
    // own buffer, and root may be built from pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "kit" / "Instruments");
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before load reads it.
    std::ofstream(root / "kit" / "Preset.xml") << "<preset><identifier>kit</identifier><name>Kit</name>"
                                                  "<user-techniques><technique number=\"12\">choke</technique>"
                                                  "</user-techniques></preset>";
    Place_window window(twoMeasures({chord(1, 4, {u"C4"})}));
    window.pointAt(1, Score_pos(1, 0, 4, 0), Score_pos());
    window.state.modes().setMode(kModePresetExpression);
    window.state.modes().mutablePresetList().setRoots({utf8StringToWide(root.string())});
    window.state.modes().mutablePresetList().load();
    // The folder can go as soon as load has run, which shows that the placements below work from
    // the loaded list and not from the disk. Removing it here also leaves nothing behind if a
    // later check fails.
    fs::remove_all(root);
    window.state.modes().setChosenPresetGroup(u"kit");
    // The preset defines technique 12 alone, so 11 finds nothing and the placement is refused.
    // Choosing 12 in the same window then succeeds.
    window.state.modes().setChosenPreset(11);
    window.expectPlacedAndUndone(
        false, [&] { return placementRoutine(kModePresetExpression)(*window.model, window.layout, window.state); });
    window.state.modes().setChosenPreset(12);
    window.expectPlacedAndUndone(
        true, [&] { return placementRoutine(kModePresetExpression)(*window.model, window.layout, window.state); });
    const Core_packet& placed = window.placedPacket();
    EXPECT_EQ(placed.type(), PACKET_USER_TECHNIQUE);
    ustring text;
    std::uint32_t number = 0;
    std::uint16_t side = 0;
    std::uint16_t alignment = 0;
    placed.getString(PROP_SCORE_TEXT, text);
    placed.getUInt32(PROP_USER_TECHNUM, number);
    placed.getEnumCode(PROP_STAFF_SIDE, side);
    placed.getEnumCode(PROP_ALIGNMENT, alignment);
    EXPECT_TRUE(text == u"choke");
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(side, 2u) << "above";
    EXPECT_EQ(alignment, ENUM_ALIGNMENT_TUCKED);
}
