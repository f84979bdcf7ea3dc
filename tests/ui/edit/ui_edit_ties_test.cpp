// Entering into an open tuplet, and carrying a new pitch along a chain of
// ties.
#include "ui/edit/ui_edit_ties.h"

#include "score/layout/score_layout.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace edit_test;

// An eighth in a triplet lasts 1/8 * 2/3 = 1/12, which is the duration stored here. The group
// length is 1/4, so three such packets fill the group.
Core_packet tripletEighth(const char16_t* name)
{
    Core_packet packet = chord(1, 12, {name});
    packet.setUInt32(PROP_TUPLET_FITS, 3);
    packet.setUInt32(PROP_TUPLET_INTO, 2);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, 1);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, 4);
    return packet;
}

// A plain item in voice 1, without pitches or tuplet properties. Whatever tuplet values it holds
// after joinOpenTuplet must have been written by that call.
Core_packet entered(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, 1);
    return packet;
}

std::uint32_t valueOf(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

// Two triplet eighths end at 2/12 = 1/6, the position passed in, with one third of the group still
// open. An entered eighth becomes 1/8 * 2/3 = 1/12 and a quarter becomes 1/4 * 2/3 = 1/6. The
// quarter is not cut down, although only 1/12 of the group is left.
TEST(OpenTuplet, AnItemAfterTwoTripletEighthsJoinsTheTriplet)
{
    struct Case {
        const char* name;
        Score_dur duration;
        // Chooses which duration is scaled. When false, the packet's own 1/8 counts and the 0/1
        // passed beside it has no effect; when true, the given 1/4 replaces the packet's.
        bool use_duration;
        std::uint32_t count;
        std::uint32_t divis;
    };
    const Case cases[] = {
        {"the packet's eighth", {0, 1}, false, 1, 12},
        {"a given quarter", {1, 4}, true, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore({{tripletEighth(u"C4"), tripletEighth(u"D4"), rest(3, 4)}});
        Core_packet packet = entered(1, 8);
        joinOpenTuplet(firstPart(*model), {1, 1, 6}, packet, c.duration, c.use_duration);
        EXPECT_EQ(valueOf(packet, PROP_DURATION_COUNT), c.count);
        EXPECT_EQ(valueOf(packet, PROP_DURATION_DIVIS), c.divis);
        EXPECT_EQ(valueOf(packet, PROP_TUPLET_FITS), 3u);
        EXPECT_EQ(valueOf(packet, PROP_TUPLET_INTO), 2u);
        EXPECT_EQ(valueOf(packet, PROP_TUPLETGRP_COUNT), 1u);
        EXPECT_EQ(valueOf(packet, PROP_TUPLETGRP_DIVIS), 4u);
    }
}

// All three cases enter at 1/4. Three triplet eighths end exactly there (3/12), so the group is
// closed; two plain eighths form no group; in the last case the triplet only begins there, so the
// position is not inside it.
TEST(OpenTuplet, AFinishedTripletOrNoneLeavesTheItem)
{
    struct Case {
        const char* name;
        std::vector<Core_packet> measure;
        Score_pos at;
    };
    const Case cases[] = {
        {"after a finished triplet",
         {tripletEighth(u"C4"), tripletEighth(u"D4"), tripletEighth(u"E4"), rest(3, 4)},
         {1, 1, 4}},
        {"plain eighths", {chord(1, 8, {u"C4"}), chord(1, 8, {u"D4"}), rest(3, 4)}, {1, 1, 4}},
        {"before the triplet starts", {chord(1, 4, {u"C4"}), tripletEighth(u"D4"), rest(1, 2)}, {1, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore({c.measure});
        Core_packet packet = entered(1, 8);
        const Core_packet before = packet;
        joinOpenTuplet(firstPart(*model), c.at, packet, {0, 1}, false);
        // Compares the whole packet, so a changed duration or any added tuplet property fails the
        // test.
        EXPECT_EQ(packet, before);
    }
}

Core_packet tie(const char16_t* name, std::uint32_t count, std::uint32_t divis)
{
    return onPitch(PACKET_TIE, count, divis, name);
}

// The list runs parallel to the pitches of the chord, so index 1 of C E G is the tie leaving E. An
// index beyond the list gives 0, which the callers treat as no tie.
std::uint32_t tieOut(const Core_packet& packet, std::size_t index)
{
    std::vector<std::uint32_t> objnums;
    packet.getUInt32Vector(PROP_TIE_OUT_OBJNUMS, objnums);
    return index < objnums.size() ? objnums[index] : 0;
}

struct Chain_rig {
    Score_layout layout;
    UI_state state;
};

// Notes packets 1, 2 and 3 are the E4 notes of the chain, and packet 0 is the untied C4. The call
// starts at note 1 and hands over its outgoing tie. Notes 2 and 3 must become F4, and so must the
// tie leaving note 2 and the slide on note 3, since both are attached to the old pitch.
TEST(TieChain, ANewPitchFollowsTheTiesOverTwoBarlines)
{
    // C4 then E4 tied into a whole E4 tied into the next measure's E4, which
    // carries a slide on E4.
    auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 2, {u"E4"}), tie(u"E4", 1, 2)},
                            {chord(1, 1, {u"E4"}), tie(u"E4", 0, 1)},
                            {chord(1, 1, {u"E4"}), onPitch(PACKET_SLIDE, 0, 1, u"E4")}});
    Score_part& part = firstPart(*model);
    const Core_packet& first = packetOf(part, PACKET_NOTES, 1);
    // The chords are built without any tie objnums, so the link has to be there once the score is
    // open. Without it the chain could not be followed and the later checks would say little.
    ASSERT_NE(tieOut(first, 0), 0u) << "the check links the tie";
    Chain_rig rig;
    Core_packet_list delta;
    repitchTieChain(*model, rig.layout, rig.state, part, {1, 1, 2}, tieOut(first, 0), 1, pitchCode(u"E4"),
                    pitchCode(u"F4"), delta);
    applyAndUndo(*model, delta, [&] {
        // The part is looked up again within the callback instead of using the reference taken
        // before the delta.
        const Score_part& changed = firstPart(*model);
        EXPECT_EQ(pitchesOf(packetOf(changed, PACKET_NOTES, 1)), std::vector<std::uint16_t>{pitchCode(u"E4")})
            << "the starting note is the caller's";
        EXPECT_EQ(pitchesOf(packetOf(changed, PACKET_NOTES, 2)), std::vector<std::uint16_t>{pitchCode(u"F4")});
        EXPECT_EQ(pitchesOf(packetOf(changed, PACKET_NOTES, 3)), std::vector<std::uint16_t>{pitchCode(u"F4")});
        std::uint16_t slide = 0;
        packetOf(changed, PACKET_SLIDE).getRaw(PROP_ATTACHED_PITCH, &slide);
        EXPECT_EQ(slide, pitchCode(u"F4"));
        std::uint16_t second_tie = 0;
        packetOf(changed, PACKET_TIE, 1).getRaw(PROP_ATTACHED_PITCH, &second_tie);
        EXPECT_EQ(second_tie, pitchCode(u"F4"));
    });
}

// Only slot 1, the E, is re-pitched. The chain runs from the first chord to the second by the E
// tie at 0, then over the barline by the E tie at 1/2. C and G have ties at the same places, so a
// chain that followed or changed a wrong slot would show up in the full chord comparison.
TEST(TieChain, InAChordOnlyTheOldPitchChangesAndItsTieIsFollowed)
{
    // Two chords C E G tied on every note into a third chord; re-pitching E
    // changes the E of the chords the E tie reaches.
    auto model = openScore({{chord(1, 2, {u"C4", u"E4", u"G4"}), tie(u"C4", 0, 1), tie(u"E4", 0, 1), tie(u"G4", 0, 1),
                             chord(1, 2, {u"C4", u"E4", u"G4"}), tie(u"C4", 1, 2), tie(u"E4", 1, 2), tie(u"G4", 1, 2)},
                            {chord(1, 1, {u"C4", u"E4", u"G4"})}});
    Score_part& part = firstPart(*model);
    const Core_packet& first = packetOf(part, PACKET_NOTES, 0);
    ASSERT_NE(tieOut(first, 1), 0u);
    Chain_rig rig;
    Core_packet_list delta;
    repitchTieChain(*model, rig.layout, rig.state, part, {1, 0, 1}, tieOut(first, 1), 1, pitchCode(u"E4"),
                    pitchCode(u"E4") + 30, delta);
    // The order matters, because the new code has to stay in the middle slot. The cast is needed
    // since adding an int to a 16-bit code gives an int, which a braced list would not narrow.
    const std::vector<std::uint16_t> respelled = {pitchCode(u"C4"), static_cast<std::uint16_t>(pitchCode(u"E4") + 30),
                                                  pitchCode(u"G4")};
    applyAndUndo(*model, delta, [&] {
        EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, 1)), respelled);
        EXPECT_EQ(pitchesOf(packetOf(firstPart(*model), PACKET_NOTES, 2)), respelled);
    });
}

// Two ways for a chain to end at once. In measure 2 there is no following measure to look in; in
// measure 1 there is one, but its note does not take in objnum 12345. Neither call may leave even
// a positioning step in the delta.
TEST(TieChain, StopsWithoutANextMeasureOrATakingNote)
{
    // The last measure's tie leads nowhere; a tie objnum no note takes in
    // writes nothing either.
    auto model = openScore({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"E4"}), tie(u"E4", 0, 1)}});
    Score_part& part = firstPart(*model);
    Chain_rig rig;
    Core_packet_list delta;
    repitchTieChain(*model, rig.layout, rig.state, part, {2, 0, 1}, tieOut(packetOf(part, PACKET_NOTES, 1), 0), 1,
                    pitchCode(u"E4"), pitchCode(u"F4"), delta);
    EXPECT_TRUE(delta.empty());
    repitchTieChain(*model, rig.layout, rig.state, part, {1, 0, 1}, 12345, 1, pitchCode(u"C4"), pitchCode(u"D4"),
                    delta);
    EXPECT_TRUE(delta.empty());
}

}  // namespace

namespace {

// Used to tell whether a tie is the same packet as before or a new one, which its pitch and
// position alone cannot show.
std::uint32_t objnumOf(const Core_packet& packet)
{
    std::uint32_t objnum = 0;
    packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    return objnum;
}

// Collects the ties of the whole part in list order, whatever their voice or measure. Callers sort
// the result where the order of the ties is not part of the check.
std::vector<std::uint16_t> tiedPitches(const Score_part& part)
{
    std::vector<std::uint16_t> codes;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_TIE) {
            std::int32_t code = 0;
            node->m_packet.getInt(PROP_ATTACHED_PITCH, code);
            codes.push_back(static_cast<std::uint16_t>(code));
        }
    return codes;
}

}  // namespace

// The E4 tie already present must be replaced rather than doubled, so three ties remain and not
// four. Adding and replacing form a single undo step, and undoing it brings the old tie back.
TEST(TiesAt, AddsOneTiePerCodeInOneStepReplacingTheTieInTheSameSlot)
{
    const Core_packet old_tie = onPitch(PACKET_TIE, 0, 1, u"E4");
    auto model = openScore({{chord(1, 1, {u"C4", u"E4", u"G4"}), old_tie}, {chord(1, 1, {u"C4", u"E4", u"G4"})}});
    const Score_model original = *model;
    Score_part& part = firstPart(*model);
    // Read before the change, because the packet it comes from is the one about to be replaced.
    const std::uint32_t old_objnum = objnumOf(packetOf(part, PACKET_TIE));

    ASSERT_TRUE(addTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, codesOf({u"C4", u"E4", u"G4"}), false));
    EXPECT_EQ(model->undoCount(), 1u);
    std::vector<std::uint16_t> tied = tiedPitches(part);
    // Sorted on both sides: the test fixes which pitches are tied, not the order in which the new
    // packets stand.
    std::sort(tied.begin(), tied.end());
    std::vector<std::uint16_t> expected = codesOf({u"C4", u"E4", u"G4"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tied, expected);
    // Every tie is checked, not only the one on E4, so the old packet cannot survive anywhere in
    // the part.
    for (std::uint32_t n = 0; n < 3; ++n)
        EXPECT_NE(objnumOf(packetOf(part, PACKET_TIE, n)), old_objnum);

    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
}

// An empty code list returns false and makes no undo step. The last argument decides whether an
// addition opens a step or joins the previous one: two successful calls leave a count of 1. The C4
// tie stays when E4 is added at the same position, so a different pitch is a different slot.
TEST(TiesAt, MergeFlagJoinsTheLastStepAndAnEmptyListDoesNothing)
{
    auto model = openScore({{chord(1, 1, {u"C4", u"E4"})}, {chord(1, 1, {u"C4", u"E4"})}});
    Score_part& part = firstPart(*model);
    EXPECT_FALSE(addTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, {}, false));
    EXPECT_EQ(model->undoCount(), 0u);
    ASSERT_TRUE(addTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, codesOf({u"C4"}), false));
    ASSERT_TRUE(addTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, codesOf({u"E4"}), true));
    EXPECT_EQ(model->undoCount(), 1u);
    EXPECT_EQ(tiedPitches(part).size(), 2u);
}

// There are two ties on C4, one in voice 1 and one in voice 2. Removing C4 in voice 1 must leave
// the other one, along with the E4 tie of voice 1.
TEST(TiesAt, RemovesOnlyTheTiesOnTheCodesInTheVoice)
{
    auto model = openScore({{chord(1, 1, {u"C4", u"E4"}), onPitch(PACKET_TIE, 0, 1, u"C4"),
                             onPitch(PACKET_TIE, 0, 1, u"E4"), onPitch(PACKET_TIE, 0, 1, u"C4", 2)},
                            {chord(1, 1, {u"C4", u"E4"})}});
    const Score_model original = *model;
    Score_part& part = firstPart(*model);
    EXPECT_TRUE(removeTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, codesOf({u"C4"})));
    EXPECT_EQ(model->undoCount(), 1u);
    // Compared in list order: E4 comes first, and the C4 after it is the tie of voice 2.
    EXPECT_EQ(tiedPitches(part), codesOf({u"E4", u"C4"}));
    // Nothing to remove: no change and no step.
    EXPECT_TRUE(removeTiesAt(*model, part, Score_pos(1, 0, 1, 0), 1, codesOf({u"G4"})));
    EXPECT_EQ(model->undoCount(), 1u);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
}
