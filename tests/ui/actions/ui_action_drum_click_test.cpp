// A drum pad click while a part without drums is edited is meant for the
// score's drum set, whose drums the pads then offer: step entry moves to the
// drum set at the entry position, and outside step entry the selection goes
// there, leaving a selected flute note its pitch.
#include "core/core_enum_codes.h"
#include "score/document/score_part_cursor.h"
#include "tests/ui/actions/ui_action_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drum_click_test {
namespace {

using namespace action_test;

constexpr std::uint32_t kFluteRef = 8;
constexpr std::uint32_t kKitRef = 7;
constexpr std::uint32_t kFlute = 73;
constexpr std::uint32_t kDrumSet = 2690;
constexpr std::int32_t kKick = 65;

Core_packet instrument(std::uint32_t ref, std::uint32_t id)
{
    Core_packet packet(PACKET_INSTRUMENT);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    packet.setUInt32(PROP_INSTRUMENT_ID, id);
    return packet;
}

Core_packet useInstrument(std::uint32_t ref)
{
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {ref});
    return use;
}

// Part 1 a flute with C5 in each measure, part 2 the drum set (or a second
// flute) with a kick, then a rest; two measures.
std::unique_ptr<Score_model> score(bool withDrums)
{
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 2; ++m)
        builder.measure();
    builder.m_document.headerPackets().pushBack(instrument(kFluteRef, kFlute));
    builder.m_document.headerPackets().pushBack(instrument(kKitRef, withDrums ? kDrumSet : kFlute));
    builder.addPart(u"Flute", {{useInstrument(kFluteRef), chord(1, 1, {u"C5"})}, {chord(1, 1, {u"C5"})}}, 1, {});
    builder.addPart(u"Kit", {{useInstrument(kKitRef), chord(1, 1, {u"F4"})}, {rest(1, 1)}}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    return model;
}

// The pitches of each notes packet of the part, in order.
std::vector<std::vector<std::uint16_t>> notesOf(Score_part& part)
{
    std::vector<std::vector<std::uint16_t>> out;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward())
        if (cursor.isType(PACKET_NOTES))
            out.push_back(pitchesOf(*cursor.packet()));
    return out;
}

// Step entry on the flute at its second measure.
class Flute_step_entry : public Step_entry_double {
public:
    std::int32_t entryPartId() const override { return 1; }
};

struct Drum_click_window {
    explicit Drum_click_window(bool withDrums) : model(score(withDrums))
    {
        state.modes().setScoreEmpty(false);
        state.selection().setPartId(1);
        state.selection().setStaffNum(1);
        state.modes().setPlayPos(Score_pos(1, 0, 1, 1));
        state.selection().setStart(state.modes().playPos());
        state.selection().setEnd(state.modes().playPos());
        state.entry().setInstrumentClickKey(kKick);
    }

    // The first note of the part, selected.
    void selectNote(std::int32_t part)
    {
        const Core_packet& packet = packetOf(*model->findPart(part), PACKET_NOTES, 0);
        Score_selection target;
        target.m_sel_type = 1;
        target.m_part_id = part;
        target.m_staff_num = 1;
        target.m_data_staff_num = 1;
        target.m_score_obj_type = 2;
        packet.getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
        target.m_packet_objsub = 1;
        state.addSelectedObject(target);
    }

    void click() { performAction(*model, &layout, state, nullptr, ENUM_UI_COMMAND_UIDC); }

    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

TEST(DrumClick, ASelectedFluteNoteKeepsItsPitchAndTheSelectionGoesToTheDrumSet)
{
    Drum_click_window w(true);
    w.selectNote(1);
    const auto before = notesOf(*w.model->findPart(1));
    w.click();
    EXPECT_EQ(notesOf(*w.model->findPart(1)), before) << "the flute note keeps its pitch";
    EXPECT_EQ(w.state.selection().partId(), 2);
    EXPECT_FALSE(w.state.selection().hasSelectedObjects());
}

TEST(DrumClick, StepEntryMovesToTheDrumSetAtTheEntryPosition)
{
    Drum_click_window w(true);
    auto step = std::make_unique<Flute_step_entry>();
    Flute_step_entry& entry = *step;
    entry.m_position = Score_pos(2, 0, 1, 1);
    w.state.modes().setMidiInput(std::move(step));
    w.state.setUIMode(kModeStep);
    w.click();
    EXPECT_EQ(entry.m_starts, 1);
    EXPECT_EQ(entry.m_part_id, 2);
    EXPECT_EQ(entry.m_staff_num, 1);
    EXPECT_EQ(text(entry.m_position), text(Score_pos(2, 0, 1, 1)));
}

// The edited part's selected note stays selected for the pad to give it its
// pitch, as on any part.
TEST(DrumClick, NoDrumSetOrTheDrumSetEditedStaysOnThePart)
{
    struct Case {
        const char* what;
        bool withDrums;
        std::int32_t edited;
    } cases[] = {{"a score without drums", false, 1}, {"the drum set edited", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drum_click_window w(c.withDrums);
        w.state.selection().setPartId(c.edited);
        w.selectNote(c.edited);
        w.click();
        EXPECT_EQ(w.state.selection().partId(), c.edited);
        EXPECT_TRUE(w.state.selection().hasSelectedObjects());
    }
}

}  // namespace
}  // namespace drum_click_test
