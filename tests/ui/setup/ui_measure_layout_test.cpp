// The measure layout commands: what each changes for the view's layout (and
// part), what leaves the document alone, and the undo of each change.
#include "ui/setup/ui_measure_layout.h"

#include "core/core_enum_codes.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "tests/ui/setup/ui_setup_support.h"
#include "ui/state/ui_state.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Part 0 stands for no part: PROP_PART_ID is then left out of the packet rather than written as
// zero. layoutEntry(PACKET_MARKER_WIDTH, 0) therefore carries the layout id alone, which is how
// the tests write entries for the full score.
Core_packet layoutEntry(std::int32_t type, std::uint32_t layout, std::uint32_t part = 0)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_LAYOUT_ID, layout);
    if (part != 0)
        packet.setUInt32(PROP_PART_ID, part);
    return packet;
}

// Built on layoutEntry, so a break names its layout and part by the same properties as a link or a
// width does; the break code then goes into PROP_FORCE_BREAK.
Core_packet systemBreak(std::int32_t code, std::uint32_t layout, std::uint32_t part = 0)
{
    Core_packet packet = layoutEntry(PACKET_SYSTEM_BREAK, layout, part);
    packet.setEnumCode(PROP_FORCE_BREAK, static_cast<std::uint16_t>(code));
    return packet;
}

// Three measures; the first holds the packets given after its point.
std::unique_ptr<Score_model> scoreWithMeasures(const std::vector<Core_packet>& first = {})
{
    Score_packets_builder builder(nullptr);
    builder.measure(first);
    builder.measure();
    builder.measure();
    // One part is enough here, but it is needed: partLayout takes its part id from partAt(0).
    builder.addPart(u"Flute", {}, 1, {});
    auto model = std::make_unique<Score_model>();
    // Assigning through the base reference replaces just the document half of the model. What
    // Score_model adds to it stays as constructed, so the undo count still starts at 0, as the
    // tests on refused commands expect.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

// An editing state whose context point stands in the measure (or outside
// every measure).
struct Context_state {
    // The two arguments give the two ways of having no measure: found = false keeps a usable
    // marker but says the pointer met no context, while marker 0 with found = true has a context
    // without a measure.
    explicit Context_state(std::uint32_t marker, bool found = true)
    {
        m_state.pointer().setContextFound(found);
        m_state.pointer().contextInfoForUpdate().m_bound_pos.m_marker = marker;
    }
    // Lets a Context_state be passed straight to commands that take a const UI_state&. The
    // reference points into this object, so it must outlive the call.
    operator const UI_state&() const { return m_state; }
    UI_state m_state;
};

// The default view is the full score. It matches packets written with layout 0 and no part, such
// as systemBreak(kForceBreakSystem, 0).
Score_layout_view fullScore()
{
    return Score_layout_view{};
}

// A part's view needs the layout index, the part flag and the part id together. The model must
// hold at least one part, because partAt(0) is dereferenced.
Score_layout_view partLayout(const Score_model& model)
{
    Score_layout_view view;
    view.m_layout_index = 1;
    view.m_part_layout = true;
    view.m_part_id = model.partAt(0)->partId();
    return view;
}

// The filter narrows by type and marker but not by layout or part, so entries of all views in the
// measure are counted together. A part's break and a full-score break in one measure give 2.
std::size_t countInMeasure(Score_model& model, std::uint32_t marker, std::int32_t type)
{
    std::size_t count = 0;
    Score_part_filter filter = Score_part_filter::ofType(type);
    filter.setMarker(marker);
    for (Score_part_cursor cursor = model.metapart().cursorAtMarkerFiltered(marker, filter); cursor.stepForward();)
        ++count;
    return count;
}

std::int32_t markerPointEnum(Score_model& model, std::uint32_t marker, std::int32_t property)
{
    std::size_t index = 0;
    // EXPECT is used because ASSERT needs a function that returns void, and this one returns the
    // code it read.
    EXPECT_TRUE(indexOfMarker(model.metapart(), marker, index));
    // Starts at 1, the code that the settings tests also pass as the default for measure numbers
    // and system titles.
    std::uint16_t code = 1;
    model.metapart().packetList().packetAt(index).getEnumCode(property, code);
    return code;
}

// Runs the command, expects it to change the score as one undo step and the
// undo to give the document back byte for byte.
void expectOneUndoStep(Score_model& model, const std::function<bool()>& command, const std::function<void()>& check)
{
    // Copying into a Score_document keeps the document lists without the undo history; this is the
    // state the undo has to reproduce.
    const Score_document before = model;
    // The count is compared with its value on entry, not with a fixed number, so the helper can
    // run several times on one model.
    const std::size_t undo = model.undoCount();
    // A failed ASSERT leaves this helper but not the test that called it, so later calls in the
    // same test still run.
    ASSERT_TRUE(command());
    EXPECT_EQ(model.undoCount(), undo + 1);
    check();
    // The check has to run before this line, while the change is still in place. As the undo
    // belongs to the helper, each call hands the model back as it got it, and successive calls in
    // a test don't build on each other.
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(setup_test::documentsIdentical(before, model)) << edit_test::describeDifference(before, model);
}

TEST(MeasureLayout, PageBreakReplacesTheSystemBreakInPlace)
{
    auto model = scoreWithMeasures({systemBreak(kForceBreakSystem, 0)});
    const Context_state state(1);
    expectOneUndoStep(
        *model, [&] { return setForcedBreak(*model, fullScore(), state, kForceBreakPage); },
        [&] {
            // A count of 1 tells a replacement from an addition: a second packet beside the old
            // system break would give 2.
            EXPECT_EQ(countInMeasure(*model, 1, PACKET_SYSTEM_BREAK), 1u);
            EXPECT_EQ(forcedBreakAt(model->metapart(), 1, fullScore()), kForceBreakPage);
        });
    // The page break was undone above, so this command meets the original system break again.
    // Setting no break removes the packet instead of storing a "none" code, hence the count of 0.
    expectOneUndoStep(
        *model, [&] { return setForcedBreak(*model, fullScore(), state, kForceBreakNone); },
        [&] { EXPECT_EQ(countInMeasure(*model, 1, PACKET_SYSTEM_BREAK), 0u); });
}

TEST(MeasureLayout, UnchangedSettingsChangeNothing)
{
    // The link belongs to layout 0. Turning it on in the full score is therefore no change, and
    // neither is turning it off in the part layout, which has no link of its own.
    auto model = scoreWithMeasures({layoutEntry(PACKET_LINK_TO_NEXT_MEASURE, 0)});
    const Context_state state(1);
    const Score_layout_view view = fullScore();
    // The commands are stored and run later, in the loop, on one shared model. Their order doesn't
    // matter as long as each leaves the document alone, which is checked after each run.
    struct Case {
        const char* what;
        std::function<bool()> command;
    };
    const Case cases[] = {
        {"no break on a measure without one", [&] { return setForcedBreak(*model, view, state, kForceBreakNone); }},
        {"link that is there", [&] { return setLinkToNextMeasure(*model, view, state, true); }},
        {"link off in the part layout", [&] { return setLinkToNextMeasure(*model, partLayout(*model), state, false); }},
        {"default measure number", [&] { return setShowMeasureNumber(*model, view, state, 1); }},
        {"no system title", [&] { return setSystemTitleAtMeasure(*model, view, state, 1); }},
        {"width without a fixed one", [&] { return resetMeasureWidth(*model, view, state); }},
        {"numbering as it is",
         [&] {
             // The present mode is read back and passed in again, so the case holds whatever mode
             // the builder writes for layout 0.
             std::uint16_t mode = 0;
             model->layoutControlPacket(0)->getEnumCode(PROP_MEASURE_NUMBERING, mode);
             return setMeasureNumbering(*model, view, mode);
         }},
    };
    const Score_document before = *model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.command());
        EXPECT_EQ(model->undoCount(), 0u);
        EXPECT_TRUE(setup_test::documentsIdentical(before, *model));
    }
}

TEST(MeasureLayout, OutsideAMeasureEveryMeasureCommandIsRefused)
{
    auto model = scoreWithMeasures();
    const Score_layout_view view = fullScore();
    // Marker 1 exists in the score, so a refusal here comes from the missing context and not from
    // an unknown measure.
    const Context_state outside(1, false);
    const Context_state no_marker(0);
    // Pointers let both states share one loop without being copied into the braced list.
    for (const UI_state* state_of : {&outside.m_state, &no_marker.m_state}) {
        const UI_state& state = *state_of;
        EXPECT_FALSE(setMarkerType(*model, view, state, kMarkerTypePickup));
        // The page break, the link, number 2 and title 3 are values that do change a measure in
        // the other tests, so here the context is what stops them.
        EXPECT_FALSE(setForcedBreak(*model, view, state, kForceBreakPage));
        EXPECT_FALSE(setLinkToNextMeasure(*model, view, state, true));
        EXPECT_FALSE(setShowMeasureNumber(*model, view, state, 2));
        EXPECT_FALSE(setSystemTitleAtMeasure(*model, view, state, 3));
        EXPECT_FALSE(resetMeasureWidth(*model, view, state));
    }
    EXPECT_EQ(model->undoCount(), 0u);
}

// The two views take turns on measure 2: the part gets a system break, the full score a page
// break, then the part's break is removed. The packet count goes from 1 to 2 and back to 1, and
// each view reads its own value at each stage.
TEST(MeasureLayout, PartLayoutAndFullScoreKeepTheirOwnBreaks)
{
    auto model = scoreWithMeasures();
    const Context_state state(2);
    const Score_layout_view part = partLayout(*model);
    ASSERT_TRUE(setForcedBreak(*model, part, state, kForceBreakSystem));
    EXPECT_EQ(forcedBreakAt(model->metapart(), 2, part), kForceBreakSystem);
    EXPECT_EQ(forcedBreakAt(model->metapart(), 2, fullScore()), kForceBreakNone);
    ASSERT_TRUE(setForcedBreak(*model, fullScore(), state, kForceBreakPage));
    EXPECT_EQ(forcedBreakAt(model->metapart(), 2, part), kForceBreakSystem);
    EXPECT_EQ(countInMeasure(*model, 2, PACKET_SYSTEM_BREAK), 2u);
    ASSERT_TRUE(setForcedBreak(*model, part, state, kForceBreakNone));
    EXPECT_EQ(forcedBreakAt(model->metapart(), 2, fullScore()), kForceBreakPage);
    // 2 - 1 = 1: the packet left over is the full score's page break.
    EXPECT_EQ(countInMeasure(*model, 2, PACKET_SYSTEM_BREAK), 1u);
    // The new break stands in its own measure.
    EXPECT_EQ(countInMeasure(*model, 1, PACKET_SYSTEM_BREAK), 0u);
    EXPECT_EQ(countInMeasure(*model, 3, PACKET_SYSTEM_BREAK), 0u);
}

TEST(MeasureLayout, MarkerPointSettings)
{
    auto model = scoreWithMeasures();
    const Context_state state(3);
    const Score_layout_view view = fullScore();
    // The type is written even when the measure has it.
    expectOneUndoStep(
        *model, [&] { return setMarkerType(*model, view, state, kMarkerTypeMeasure); },
        [&] { EXPECT_EQ(markerPointEnum(*model, 3, PROP_MARKER_TYPE), kMarkerTypeMeasure); });
    expectOneUndoStep(
        *model, [&] { return setShowMeasureNumber(*model, view, state, 2); },
        [&] { EXPECT_EQ(markerPointEnum(*model, 3, PROP_SHOW_MEASURE_NUM), 2); });
    expectOneUndoStep(
        *model, [&] { return setSystemTitleAtMeasure(*model, view, state, 3); },
        [&] {
            EXPECT_EQ(markerPointEnum(*model, 3, PROP_SYSTITLE_MEASURE), 3);
            // The neighbouring measure still reads 1, so the title went to the marker point of
            // measure 3 alone.
            EXPECT_EQ(markerPointEnum(*model, 2, PROP_SYSTITLE_MEASURE), 1);
        });
    // Unlike 2 above, 9 is not an accepted code for the measure number, and the command returns
    // false.
    EXPECT_FALSE(setShowMeasureNumber(*model, view, state, 9));
}

TEST(MeasureLayout, LinkWidthAndNumbering)
{
    // The packet holds a layout but no width value; its presence for the view's layout is enough
    // for the reset to have something to remove.
    Core_packet width = layoutEntry(PACKET_MARKER_WIDTH, 0);
    auto model = scoreWithMeasures({width});
    const Context_state state(1);
    const Score_layout_view view = fullScore();
    expectOneUndoStep(
        *model, [&] { return setLinkToNextMeasure(*model, view, state, true); },
        [&] {
            EXPECT_TRUE(isLinkedToNext(model->metapart(), 1, view));
            EXPECT_FALSE(isLinkedToNext(model->metapart(), 1, partLayout(*model)));
        });
    expectOneUndoStep(
        *model, [&] { return resetMeasureWidth(*model, view, state); },
        [&] { EXPECT_EQ(countInMeasure(*model, 1, PACKET_MARKER_WIDTH), 0u); });
    // The undo has brought the width packet back, but it belongs to layout 0, so the part layout
    // finds nothing to reset.
    EXPECT_FALSE(resetMeasureWidth(*model, partLayout(*model), state));
    // Numbering is a setting of a whole layout, so the command takes no context state. The mode of
    // layout 1 is noted first, to show that a change for layout 0 does not spill over.
    std::uint16_t other_before = 0;
    model->layoutControlPacket(1)->getEnumCode(PROP_MEASURE_NUMBERING, other_before);
    expectOneUndoStep(
        *model, [&] { return setMeasureNumbering(*model, view, 2); },
        [&] {
            std::uint16_t mode = 0;
            model->layoutControlPacket(0)->getEnumCode(PROP_MEASURE_NUMBERING, mode);
            EXPECT_EQ(mode, 2);
            std::uint16_t other = 0;
            model->layoutControlPacket(1)->getEnumCode(PROP_MEASURE_NUMBERING, other);
            EXPECT_EQ(other, other_before);
        });
}

}  // namespace
