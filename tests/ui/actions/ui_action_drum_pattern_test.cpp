// The drum pad's pattern placed in mode 'drli': at the start of the clicked
// measure, on the clicked staff, only on a drum kit, one undo step.
#include "score/document/score_part_cursor.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_place.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace action_test;

// Builds a flute-and-kit score and a separate library score, fills a UI_state as if a pattern had
// been picked and a staff pointed at, and checks what the placement writes. Drum_window ties these
// together: its constructor stores the pattern and the range to copy, and pointAt supplies the
// target, which has to be set before placing. Results are read back as position strings, and the
// undo count shows whether an edit was recorded.
constexpr std::uint32_t kKitRef = 7;
constexpr std::uint32_t kFluteRef = 8;

Core_packet instrument(std::uint32_t ref, std::uint32_t base_id)
{
    Core_packet packet(PACKET_INSTRUMENT);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    packet.setUInt32(PROP_INSTRUMENT_ID, base_id);
    return packet;
}

// The reference, not the order, joins a part to its instrument: the headers list the kit first
// although it is part 2.
Core_packet useInstrument(std::uint32_t ref)
{
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {ref});
    return use;
}

std::unique_ptr<Score_model> finished(Score_packets_builder& builder)
{
    auto model = std::make_unique<Score_model>();
    // Assigns only the Score_document base of the new model, so the refresh has to come after it
    // to work on the built content.
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

// Parts 1 (a flute) and 2 (a two-staff drum kit) over three measures.
std::unique_ptr<Score_model> score()
{
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 3; ++m)
        builder.measure();
    builder.m_document.headerPackets().pushBack(instrument(kKitRef, 680));
    builder.m_document.headerPackets().pushBack(instrument(kFluteRef, 73));
    // Neither part holds a note, so whatever notesOf finds later was placed by the code under
    // test.
    builder.addPart(u"Flute", {{useInstrument(kFluteRef)}}, 1, {});
    builder.addPart(u"Kit", {{useInstrument(kKitRef)}}, 2, {});
    return finished(builder);
}

// A one-measure library score: the pattern, four quarters, lies on staff 2
// of its part.
std::shared_ptr<Score_model> library()
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    // Voice 5 belongs to staff 2, staff 1 having voices 1 to 4, so a placement on staff 1 has to
    // renumber the voices.
    Core_packet on_two = chord(1, 4, {u"D4"}, 5);
    builder.addPart(u"Pattern", {{on_two, chord(1, 4, {u"D4"}, 5), chord(1, 4, {u"F4"}, 5), chord(1, 4, {u"D4"}, 5)}},
                    2, {});
    std::unique_ptr<Score_model> model = finished(builder);
    return std::shared_ptr<Score_model>(std::move(model));
}

// Notes of the part as "marker:count/divis" in list order.
std::vector<std::string> notesOf(Score_part& part)
{
    std::vector<std::string> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        if (cursor.isType(PACKET_NOTES))
            out.push_back(text(cursor.position()));
    return out;
}

struct Drum_window {
    Drum_window() : model(score())
    {
        state.modes().setScoreEmpty(false);
        state.setUIMode(kModeDrumLibrary);
        state.entry().setDrumPatternDocument(library());
        Score_selection& pattern = state.entry().mutableDrumPatternSelection();
        pattern.m_sel_type = 0;
        pattern.m_part_id = 1;
        pattern.m_staff_num = 2;
        pattern.m_data_staff_num = 2;
        // The range ends at the start of measure 2 and so covers the whole of measure 1, though
        // the library has no second measure.
        pattern.m_from_pos = Score_pos(1, 0, 1, 1);
        pattern.m_to_pos = Score_pos(2, 0, 1, 1);
    }

    // A click over the middle of measure marker on the staff.
    void pointAt(std::uint32_t part, std::uint8_t staff, std::uint32_t marker)
    {
        // The ids are stored without a lookup, which lets a test point at part 9, a part the score
        // does not have.
        state.pointer().pointerInfoForUpdate().m_part_id = part;
        state.pointer().pointerInfoForUpdate().m_staff_num = staff;
        state.pointer().pointerInfoForUpdate().m_data_staff_num = staff;
        state.pointer().pointerInfoForUpdate().m_bound_pos = Score_pos(marker, 4, 4, 0);
        // Half-way into the measure, so a first note at 0/4 shows that the placement went back to
        // the measure start.
        state.pointer().pointerInfoForUpdate().m_over_pos = Score_pos(marker, 2, 4, 0);
    }

    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

TEST(DrumPattern, LandsAtTheMeasureStartOnTheClickedStaff)
{
    Drum_window w;
    w.pointAt(2, 1, 2);
    const Score_document before = *w.model;
    ASSERT_TRUE(placeDrumPattern(*w.model, w.layout, w.state));
    Score_part& kit = *w.model->findPart(2);
    EXPECT_EQ(notesOf(kit), (std::vector<std::string>{"2:0/4g0", "2:1/4g0", "2:2/4g0", "2:3/4g0"}));
    // The clicked staff is staff 1: its voices, not the library's staff 2.
    Score_part_cursor cursor = kit.cursor();
    while (cursor.stepForward()) {
        if (cursor.isType(PACKET_NOTES)) {
            EXPECT_LE(cursor.noteVoice(), 4);
        }
    }
    EXPECT_TRUE(notesOf(*w.model->findPart(1)).empty());
    ASSERT_EQ(w.model->undoCount(), 1u);
    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *w.model)) << describeDifference(before, *w.model);
}

TEST(DrumPattern, NoPatternOrNoDrumKitDoesNothing)
{
    const struct {
        const char* what;
        bool pattern;
        std::uint32_t part;
    } cases[] = {
        {"no pattern chosen", false, 2},
        {"a flute", true, 1},
        {"no part", true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drum_window w;
        if (!c.pattern)
            w.state.entry().clearDrumPatternDocument();
        w.pointAt(c.part, 1, 1);
        // A refusal must leave not even an empty undo step, hence the count of 0.
        EXPECT_FALSE(placeDrumPattern(*w.model, w.layout, w.state));
        EXPECT_EQ(w.model->undoCount(), 0u);
        EXPECT_TRUE(notesOf(*w.model->findPart(2)).empty());
    }
}

TEST(DrumPattern, TheModeDispatcherPlacesIt)
{
    Drum_window w;
    registerPlacementActions();
    w.pointAt(2, 2, 3);
    // The mode set by Drum_window leads action 3 to the placement, once the placement actions are
    // registered. Measure 3 is the last one, and all four quarters still fit.
    EXPECT_TRUE(performAction(*w.model, &w.layout, w.state, nullptr, 3));
    EXPECT_EQ(notesOf(*w.model->findPart(2)).size(), 4u);
}

}  // namespace
