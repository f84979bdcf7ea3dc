// Swap Voices over a range: the voices of the selected measures traded in
// one undo step that takes them back.
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_routines.h"

#include <string>

using namespace action_test;

namespace {

constexpr std::uint32_t kSwitchVoice = 83;

Core_packet onStaff(Core_packet packet, std::uint8_t staff)
{
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// Each note as its pitch letter and voice: "C1 D1 G2 | E1".
std::string voicesOf(const Score_part& part)
{
    std::string out;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT && !out.empty())
            out += "| ";
        if (packet.type() != PACKET_NOTES)
            continue;
        std::int32_t voice = 1;
        packet.getInt(PROP_VOICE, voice);
        for (const char16_t* pitch : {u"C4", u"D4", u"E4", u"F4", u"G4", u"A4"})
            if (pitchesOf(packet) == codesOf({pitch}))
                out += static_cast<char>(pitch[0]) + std::to_string(voice) + " ";
    }
    return out;
}

}  // namespace

TEST(SwitchVoices, TradesTheVoicesOfTheRangeInOneUndoStep)
{
    Window window(
        {{chord(1, 2, {u"C4"}, 1), chord(1, 2, {u"D4"}, 1), chord(1, 1, {u"G4"}, 2)}, {chord(1, 1, {u"E4"}, 1)}});
    window.selectRange(1, 1);
    const Score_document before = *window.model;
    EXPECT_TRUE(window.perform(kSwitchVoice));
    const std::string swapped = voicesOf(window.part());
    EXPECT_NE(swapped.find("C2 D2 "), std::string::npos) << swapped;
    EXPECT_NE(swapped.find("G1 "), std::string::npos) << swapped;
    EXPECT_NE(swapped.find("| E1 "), std::string::npos) << swapped << ": the next measure stays";
    ASSERT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *window.model)) << describeDifference(before, *window.model);
}

TEST(SwitchVoices, AFirstStaffWithNothingToSwapStartsAStepOfItsOwn)
{
    // The lower staff holds voices 5 and 6; the upper one is empty. An
    // earlier edit's step must stay as it was.
    Window window({{onStaff(chord(1, 1, {u"C4"}, 5), 2), onStaff(chord(1, 1, {u"A4"}, 6), 2)}, {}}, 0, 2);
    window.selectRange(1, 1);
    window.state.selection().addSelectedStaff(1, 2);
    // An earlier command's step, empty so that any merge into it shows.
    window.model->pushUndo(Core_packet_list());
    const Score_document after_earlier = *window.model;

    EXPECT_TRUE(window.perform(kSwitchVoice));
    const std::string swapped = voicesOf(window.part());
    EXPECT_NE(swapped.find("C6 "), std::string::npos) << swapped;
    EXPECT_NE(swapped.find("A5 "), std::string::npos) << swapped;
    ASSERT_EQ(window.model->undoCount(), 2u);
    EXPECT_TRUE(window.model->undoStack().front().empty());
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(after_earlier, *window.model))
        << describeDifference(after_earlier, *window.model);
}

TEST(SwitchVoices, NothingSelectedChangesNothing)
{
    Window window({{chord(1, 1, {u"C4"}, 1)}});
    window.state.clearSelection();
    EXPECT_FALSE(switchVoices(*window.model, window.layout, window.state));
    EXPECT_EQ(window.model->undoCount(), 0u);
}
