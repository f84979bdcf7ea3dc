// Two-click lines: the pair written over the stretch with one objnum and a
// free region id, refusals that keep the mode, lines replaced as a step of
// their own, and replaced lines looked up on the staff the pair goes to.
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_line_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "ui/actions/ui_action_stretch.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

std::vector<std::vector<Core_packet>> twoMeasures(std::vector<Core_packet> extra = {})
{
    std::vector<Core_packet> first = {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}),
                                      chord(1, 4, {u"F4"})};
    first.insert(first.end(), extra.begin(), extra.end());
    return {first, {rest(1, 1)}};
}

// Two clicks in the mode: at first (staff 1, above) and at second.
bool clickTwice(Score_model& model, Score_layout& layout, UI_state& state, std::uint32_t mode, const TPoint_info& first,
                const TPoint_info& second)
{
    registerStretchPlacements();
    state.setUIMode(mode);
    state.pointer().setInfoFound(true);
    state.pointer().setPointerInfo(first);
    EXPECT_FALSE(placementRoutine(state.modes().mode())(model, layout, state));
    state.pointer().setPointerInfo(second);
    return placementRoutine(state.modes().mode())(model, layout, state);
}

std::vector<const Core_packet*> packetsOfType(const Score_part& part, std::int32_t type)
{
    std::vector<const Core_packet*> found;
    for (const Core_packet_node* n = part.packetList().firstNode(); n != part.packetList().endNode(); n = n->m_next)
        if (n->m_packet.type() == type)
            found.push_back(&n->m_packet);
    return found;
}

std::uint32_t numberOf(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

std::uint32_t enumOf(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

std::int32_t regionIdOf(const Core_packet& packet)
{
    std::int32_t id = 0;
    packet.getInt(PROP_REGION_ID, id);
    return id;
}

TEST(UiActionStretch, SecondClickWritesThePairOverTheStretchLeftToRightOrBack)
{
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "right to left" : "left to right");
        auto model = openScore(twoMeasures({lineEnd(PACKET_HAIRPIN, true, 77, 0, 1, 1, kStaffSideAbove),
                                            lineEnd(PACKET_HAIRPIN, false, 77, 0, 1, 1, kStaffSideAbove)}));
        const Score_model original = *model;
        Score_layout layout;
        UI_state state;
        state.entry().setHairpinDir(2);
        TPoint_info a = linePoint(Score_pos(1, 1, 4, 0), 1, 100);
        TPoint_info b = linePoint(Score_pos(1, 3, 4, 0), 1, 100);
        if (backwards)
            std::swap(a, b);
        ASSERT_TRUE(clickTwice(*model, layout, state, kModeHairpinFirst, a, b));
        EXPECT_EQ(state.modes().mode(), kModeHairpinFirst);
        EXPECT_EQ(model->undoCount(), 1u);
        std::vector<const Core_packet*> pins;
        for (const Core_packet* pin : packetsOfType(firstPart(*model), PACKET_HAIRPIN))
            if (regionIdOf(*pin) != 77)
                pins.push_back(pin);
        ASSERT_EQ(pins.size(), 2u);
        const Core_packet& begin = *pins[0];
        const Core_packet& end = *pins[1];
        EXPECT_EQ(numberOf(begin, PROP_SPECIFIC_COUNT) * 4, numberOf(begin, PROP_SPECIFIC_DIVIS));
        EXPECT_EQ(numberOf(end, PROP_SPECIFIC_COUNT) * 4, 3 * numberOf(end, PROP_SPECIFIC_DIVIS));
        EXPECT_EQ(enumOf(begin, PROP_START_OR_END), ENUM_START_OR_END_START);
        EXPECT_EQ(enumOf(end, PROP_START_OR_END), ENUM_START_OR_END_END);
        EXPECT_EQ(enumOf(begin, PROP_HAIRPIN_DIRECTION), 2u);
        EXPECT_NE(numberOf(begin, PROP_SCORE_OBJNUM), 0u);
        EXPECT_EQ(numberOf(begin, PROP_SCORE_OBJNUM), numberOf(end, PROP_SCORE_OBJNUM));
        EXPECT_EQ(regionIdOf(begin), regionIdOf(end));
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
    }
}

TEST(UiActionStretch, RefusedClicksKeepTheSecondClickMode)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        bool as_text;
        TPoint_info second;
        bool placed;
    };
    const Case cases[] = {
        {"hairpin on another staff", kModeHairpinFirst, false, linePoint(Score_pos(1, 3, 4, 0), 2, 100), false},
        {"graphic hairpin on one note", kModeHairpinFirst, false, linePoint(Score_pos(1, 1, 4, 0), 1, 100), false},
        {"text hairpin on one note", kModeHairpinFirst, true, linePoint(Score_pos(1, 1, 4, 0), 1, 100), true},
        {"octave line on one note", kModeOctaveFirst, false, linePoint(Score_pos(1, 1, 4, 0), 1, 100), true},
        {"guitar technique on another staff", kModeGuitarTechniqueFirst, false,
         linePoint(Score_pos(1, 3, 4, 0), 2, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore(twoMeasures(), 0, 2);
        Score_layout layout;
        UI_state state;
        state.entry().setHairpinDir(1);
        state.entry().setHairpinAsText(c.as_text);
        state.entry().setOctaveType(2);
        state.entry().setGuitartechnique(2);
        EXPECT_EQ(clickTwice(*model, layout, state, c.mode, linePoint(Score_pos(1, 1, 4, 0), 1, 100), c.second),
                  c.placed);
        EXPECT_EQ(model->undoCount(), c.placed ? 1u : 0u);
        // Placed: back to the first-click mode; refused: still the second.
        EXPECT_EQ(state.modes().mode() == c.mode, c.placed);
    }
}

TEST(UiActionStretch, ReplacedLinesAreAStepOfTheirOwnOnTheStaffThePairGoesTo)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::int32_t type;
        std::uint8_t old_staff;
        std::uint8_t pointer_staff;
        bool replaced;
    };
    const Case cases[] = {
        {"hairpin over a hairpin", kModeHairpinFirst, PACKET_HAIRPIN, 1, 1, true},
        // The second click on staff 2: the technique goes to staff 1, so
        // the one on staff 2 stays and the one on staff 1 goes.
        {"technique on staff 2 stays", kModeGuitarTechniqueFirst, PACKET_GUITAR_TECHNIQUE, 2, 2, false},
        {"technique on staff 1 replaced", kModeGuitarTechniqueFirst, PACKET_GUITAR_TECHNIQUE, 1, 2, true},
        {"octave line on staff 2 stays", kModeOctaveFirst, PACKET_OCTAVE, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore(twoMeasures({lineEnd(c.type, true, 5, 0, 1, c.old_staff, kStaffSideAbove),
                                            lineEnd(c.type, false, 5, 3, 4, c.old_staff, kStaffSideAbove)}),
                               0, 2);
        const Score_model original = *model;
        Score_layout layout;
        UI_state state;
        state.entry().setHairpinDir(1);
        state.entry().setOctaveType(2);
        state.entry().setGuitartechnique(3);
        ASSERT_TRUE(clickTwice(*model, layout, state, c.mode, linePoint(Score_pos(1, 1, 4, 0), 1, 100),
                               linePoint(Score_pos(1, 3, 4, 0), c.pointer_staff, 100)));
        EXPECT_EQ(model->undoCount(), c.replaced ? 2u : 1u);
        std::uint32_t old_left = 0;
        for (const Core_packet* line : packetsOfType(firstPart(*model), c.type))
            old_left += regionIdOf(*line) == 5 ? 1 : 0;
        EXPECT_EQ(old_left, c.replaced ? 0u : 2u);
        while (model->undo()) {
        }
        EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
    }
}

TEST(UiActionStretch, GuitarTechniqueCarriesItsTextOnTheBeginAndItsCodeOnBoth)
{
    auto model = openScore(twoMeasures(), 0, 1);
    Score_layout layout;
    UI_state state;
    state.entry().setGuitartechnique(2);
    ASSERT_TRUE(clickTwice(*model, layout, state, kModeGuitarTechniqueFirst, linePoint(Score_pos(1, 3, 4, 0), 1, 0),
                           linePoint(Score_pos(1, 0, 1, 0), 1, 100)));
    const auto lines = packetsOfType(firstPart(*model), PACKET_GUITAR_TECHNIQUE);
    ASSERT_EQ(lines.size(), 2u);
    ustring text;
    lines[0]->getString(PROP_SCORE_TEXT, text);
    EXPECT_EQ(text, u"P.M.");
    EXPECT_EQ(enumOf(*lines[0], PROP_START_OR_END), ENUM_START_OR_END_START);
    // The first click lay low on the staff: below.
    EXPECT_EQ(enumOf(*lines[0], PROP_STAFF_SIDE), static_cast<std::uint32_t>(kStaffSideBelow));
    EXPECT_EQ(enumOf(*lines[1], PROP_GUITAR_TECHNIQUE), 2u);
}

TEST(UiActionStretch, StartUpRegistersTheLineTremoloAndBendModes)
{
    registerActionPlacements();
    for (const std::uint32_t mode : {kModeHairpinFirst, kModeHairpinSecond, kModeOctaveFirst, kModeOctaveSecond,
                                     kModeGuitarTechniqueFirst, kModeGuitarTechniqueSecond, kModeTremolo, kModeBend})
        EXPECT_NE(placementRoutine(mode), nullptr) << mode;
}

TEST(UiActionStretch, SelectionLineActionsSetTheToolsValuesAndMode)
{
    struct Case {
        std::uint32_t action;
        std::uint32_t mode;
        std::int32_t technique;
        std::int32_t hairpin_dir;
        bool as_text;
        std::int32_t octave_type;
    };
    const Case cases[] = {
        {44, kModeGuitarTechniqueSecond, 2, 0, false, 0}, {46, kModeGuitarTechniqueSecond, 4, 0, false, 0},
        {1095, kModeHairpinFirst, 0, 1, false, 0},        {1096, kModeHairpinFirst, 0, 2, false, 0},
        {1097, kModeHairpinFirst, 0, 1, true, 0},         {1098, kModeHairpinFirst, 0, 2, true, 0},
        {1099, kModeOctaveFirst, 0, 0, false, 2},         {1102, kModeOctaveFirst, 0, 0, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Window window(twoMeasures());
        window.selectRange(1, 1);
        // The empty view lays no stretch: values and mode only.
        EXPECT_FALSE(window.perform(c.action));
        EXPECT_EQ(window.state.modes().mode(), c.mode);
        EXPECT_EQ(window.state.entry().guitartechnique(), c.technique);
        EXPECT_EQ(window.state.entry().hairpinDir(), c.hairpin_dir);
        EXPECT_EQ(window.state.entry().hairpinAsText(), c.as_text);
        EXPECT_EQ(window.state.entry().octaveType(), c.octave_type);
        EXPECT_EQ(window.model->undoCount(), 0u);
    }
}

TEST(UiActionStretch, AMeasureWithoutItsMarkerPointInThePartGetsOne)
{
    auto model = openScore({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 2, {u"E4"})}}, 2);
    // The part drops measure 2's "Marker point" (nothing else stands there).
    Score_part& part = firstPart(*model);
    Core_packet_list drop;
    drop.pushBack(control(PROP_DELTA_EDIT_PART, 1));
    drop.pushBack(control(PROP_DELTA_MOVE, indexOf(part, PACKET_MARKER_POINT, 1)));
    drop.pushBack(control(PROP_DELTA_DELETE, 1));
    Core_packet_list ignored;
    model->applyDelta(drop, ignored, true);
    ASSERT_EQ(packetsOfType(part, PACKET_MARKER_POINT).size(), 1u);
    const Score_model original = *model;

    Score_layout layout;
    UI_state state;
    state.entry().setOctaveType(2);
    ASSERT_TRUE(clickTwice(*model, layout, state, kModeOctaveFirst, linePoint(Score_pos(1, 1, 4, 0), 1, 100),
                           linePoint(Score_pos(2, 0, 4, 0), 1, 100)));
    // The point goes in just before the end packet.
    const std::uint32_t point = indexOf(part, PACKET_MARKER_POINT, 1);
    EXPECT_EQ(indexOf(part, PACKET_OCTAVE, 1), point + 1);
    EXPECT_EQ(numberOf(packetOf(part, PACKET_MARKER_POINT, 1), PROP_MARKER), 2u);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
}

}  // namespace
