// Attachments kept in step with their notes: re-pitching maps ties, slides
// and bends to the new pitches, removing a pitch or a voice's note removes
// what hangs on it (a slur only when no other note of the voice is under
// it), and the voice an attached item belongs to.
#include "ui/edit/ui_edit_attachments.h"

#include "score/document/score_region_list.h"
#include "tests/ui/edit/ui_edit_expressions.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// The code starts at 0, so a defined value comes back even when the read writes nothing. This is
// for ties and slides, which hang on one pitch; a bend holds a list and goes through
// attachedPitches.
std::uint16_t attachedPitch(const Core_packet& packet)
{
    std::uint16_t code = 0;
    packet.getRaw(PROP_ATTACHED_PITCH, &code);
    return code;
}

// The lists are compared as whole vectors, so a test that uses this checks the order and the
// number of pitches as well as their values.
std::vector<std::uint16_t> attachedPitches(const Core_packet& packet)
{
    std::vector<std::uint16_t> codes;
    packet.getUInt16Vector(PROP_ATTACHED_PITCHES, codes);
    return codes;
}

// Order is kept: entry i of the result is the code of names[i]. The update tests depend on that,
// because old and new pitches are paired by their place in the two lists.
std::vector<std::uint16_t> codes(const std::vector<const char16_t*>& names)
{
    std::vector<std::uint16_t> out;
    for (const char16_t* name : names)
        out.push_back(pitchCode(name));
    return out;
}

// A chord C E G on beat 1 of voice 1 with a tie on E and on G, a slide on
// E and a bend on E and G; a second chord on beat 2 with its own tie on E.
std::unique_ptr<Score_model> chordWithAttachments()
{
    // The tests find these packets by type and running number, so their order matters: tie 0 is on
    // E and tie 1 on G of the first chord, and tie 2 is on E of the second. The lengths 1/4 + 1/4
    // + 1/2 fill the measure. A tie added earlier in the list would shift the numbers the tests
    // use.
    return openScore({{chord(1, 4, {u"C4", u"E4", u"G4"}), onPitch(PACKET_TIE, 0, 1, u"E4"),
                       onPitch(PACKET_TIE, 0, 1, u"G4"), onPitch(PACKET_SLIDE, 0, 1, u"E4"), bend(0, 1, {u"E4", u"G4"}),
                       chord(1, 4, {u"C4", u"E4"}), onPitch(PACKET_TIE, 1, 4, u"E4"), rest(1, 2)}});
}

// Old and new pitches pair up by index: C to C, E to F, G to G. Whatever hung on E must now name
// F, and whatever hung on G stays as it was.
TEST(PitchAttachments, ARespelledChordMovesTiesAndBends)
{
    auto model = chordWithAttachments();
    Core_packet_list delta;
    ASSERT_TRUE(updatePitchAttachments(*model, 1, 1, {1, 0, 1}, codes({u"C4", u"E4", u"G4"}),
                                       codes({u"C4", u"F4", u"G4"}), delta));
    // The checks sit in the callback because they expect the new pitches, which the model holds
    // only between the apply and the undo.
    applyAndUndo(*model, delta, [&] {
        const Score_part& part = firstPart(*model);
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_TIE, 0)), pitchCode(u"F4"));
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_TIE, 1)), pitchCode(u"G4"));
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_SLIDE)), pitchCode(u"F4"));
        // A bend names several pitches, and each one is mapped by itself: E becomes F while G is
        // kept, in the same order.
        EXPECT_EQ(attachedPitches(packetOf(part, PACKET_BEND)), codes({u"F4", u"G4"}));
        // The tie of the chord on beat 2 stays on its E.
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_TIE, 2)), pitchCode(u"E4"));
    });
}

// The old and new lists are equal here, yet the call answers true and writes a property step for
// the bend. A change that skips equal lists would break this expectation.
TEST(PitchAttachments, AnUnchangedBendStillGetsItsList)
{
    auto model = openScore({{chord(1, 4, {u"C4", u"E4"}), bend(0, 1, {u"C4", u"E4"}), rest(3, 4)}});
    Core_packet_list delta;
    EXPECT_TRUE(updatePitchAttachments(*model, 1, 1, {1, 0, 1}, codes({u"C4", u"E4"}), codes({u"C4", u"E4"}), delta));
    const std::vector<std::string> steps = describeSteps(delta);
    // This has to be an ASSERT, since the lines below index into steps and would read past the end
    // of a shorter list.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], "Delta edit part: 1");
    // The expected index is read from the model before the delta is applied, so it is the bend's
    // place in the unedited part.
    EXPECT_EQ(steps[1], "Delta move: " + std::to_string(indexOf(firstPart(*model), PACKET_BEND)));
    EXPECT_EQ(steps[2], "Delta propset: 1");
    applyAndUndo(*model, delta);
}

// The new list is shorter than the old one. C (index 0) maps to C and E (index 1) to D, while G
// (index 2) has no partner, so a tie on G is removed and a bend that names G only loses that
// entry.
TEST(PitchAttachments, AnOldPitchPastTheNewListLosesWhatHangsOnIt)
{
    auto model = chordWithAttachments();
    Core_packet_list delta;
    ASSERT_TRUE(
        updatePitchAttachments(*model, 1, 1, {1, 0, 1}, codes({u"C4", u"E4", u"G4"}), codes({u"C4", u"D4"}), delta));
    applyAndUndo(*model, delta, [&] {
        const Score_part& part = firstPart(*model);
        // The tie and slide on E follow to D, the tie on G goes, the bend keeps D.
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_TIE, 0)), pitchCode(u"D4"));
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_SLIDE)), pitchCode(u"D4"));
        EXPECT_EQ(attachedPitches(packetOf(part, PACKET_BEND)), codes({u"D4"}));
        // With the tie on G gone, the tie of the second chord moves up from number 2 to number 1,
        // and it still names E.
        EXPECT_EQ(attachedPitch(packetOf(part, PACKET_TIE, 1)), pitchCode(u"E4"));
        // Three ties went in and one must go, which leaves two. The checks by number above do not
        // show whether a further tie follows.
        std::uint32_t ties = 0;
        for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next)
            ties += node->m_packet.type() == PACKET_TIE;
        EXPECT_EQ(ties, 2u);
    });
}

// Deleting a pitch is harsher on bends than re-pitching: the bend on E and G goes completely when
// E is deleted, although G stays in the list it names.
TEST(PitchAttachments, DeletingAPitchRemovesWhatHangsOnIt)
{
    struct Case {
        const char* name;
        // A packet type of 0 takes every kind of attachment; any other value limits the deletion
        // to that type.
        std::int32_t packet_type;
        // The types that remain, in packet order. The part starts as tie, tie, slide, bend, tie.
        // Deleting all on E leaves the tie on G and the second chord's tie; deleting only ties on
        // E removes just the first entry.
        std::vector<std::int32_t> left;
    };
    const Case cases[] = {
        {"every type", 0, {PACKET_TIE, PACKET_TIE}},
        {"ties only", PACKET_TIE, {PACKET_TIE, PACKET_SLIDE, PACKET_BEND, PACKET_TIE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Model and delta are made anew for each case, so that no steps or removed packets carry
        // over from the case before.
        auto model = chordWithAttachments();
        Core_packet_list delta;
        ASSERT_TRUE(deletePitchAttachments(*model, 1, 1, {1, 0, 1}, codes({u"E4"}), c.packet_type, delta));
        applyAndUndo(*model, delta, [&] {
            std::vector<std::int32_t> left;
            const Score_part& part = firstPart(*model);
            for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
                 node = node->m_next) {
                const std::int32_t type = node->m_packet.type();
                // The chords and the rest are left out, so the comparison covers only the
                // attachments.
                if (type == PACKET_TIE || type == PACKET_SLIDE || type == PACKET_BEND)
                    left.push_back(type);
            }
            EXPECT_EQ(left, c.left);
        });
    }
}

// The score has one part, so 9 names none, and 0 is refused as well. One delta is shared by all
// the calls, so the last check shows that none of them wrote a step before answering false.
TEST(PitchAttachments, NothingForPartZeroOrAMissingPart)
{
    auto model = chordWithAttachments();
    Core_packet_list delta;
    EXPECT_TRUE(collectPitchAttachmentIndexes(*model, 0, 1, {1, 0, 1}, codes({u"E4"}), 0).empty());
    EXPECT_FALSE(deletePitchAttachments(*model, 0, 1, {1, 0, 1}, codes({u"E4"}), 0, delta));
    EXPECT_FALSE(deletePitchAttachments(*model, 9, 1, {1, 0, 1}, codes({u"E4"}), 0, delta));
    EXPECT_FALSE(updatePitchAttachments(*model, 9, 1, {1, 0, 1}, codes({u"E4"}), codes({u"F4"}), delta));
    EXPECT_TRUE(delta.empty());
}

// The note at the slur's own end does not hold the slur. In the first case D stands at 1/4, where
// the slur ends, and the slur still goes with C. In the second the slur runs to 1/2, so D lies
// inside it and keeps it.
TEST(VoiceAttachments, ASlurGoesWithTheLastNoteOfItsVoiceUnderIt)
{
    struct Case {
        const char* name;
        Score_dur slur_end;
        bool slur_removed;
    };
    const Case cases[] = {
        {"slur from C to D", {1, 4}, true},
        {"slur from C to E, D inside", {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two ornaments share the position and differ only in voice. Only the one of voice 1 may
        // be collected, which shows that the voice is compared and not just the position.
        Core_packet ornament_voice1 = placed(PACKET_ORNAMENT, 0, 1);
        ornament_voice1.setUInt8(PROP_ATTACHED_VOICE, 1);
        Core_packet ornament_voice2 = placed(PACKET_ORNAMENT, 0, 1);
        ornament_voice2.setUInt8(PROP_ATTACHED_VOICE, 2);
        // Packets in the order of their positions, the slur's end after its note.
        std::vector<Core_packet> measure = {chord(1, 4, {u"C4"}), regionEnd(PACKET_SLUR, true, 3, 0, 1),
                                            ornament_voice1,      ornament_voice2,
                                            chord(1, 4, {u"D4"}), chord(1, 2, {u"E4"}),
                                            rest(1, 1, 2)};
        // An end at 1/4 goes in at index 5, right after the D chord at index 4; an end at 1/2 goes
        // in at index 6, after the E chord. The denominator alone tells the two cases apart, so a
        // case with another slur end needs its own index here.
        const std::size_t after = c.slur_end.m_divis == 4 ? 5 : 6;
        measure.insert(measure.begin() + static_cast<std::ptrdiff_t>(after),
                       regionEnd(PACKET_SLUR, false, 3, c.slur_end.m_count, c.slur_end.m_divis));
        auto model = openScore({measure});
        Score_part& part = firstPart(*model);
        // Ornament 0 is the one of voice 1. Both ends of the slur are wanted together or not at
        // all, since one end without the other would leave half a region.
        std::set<std::uint32_t> wanted = {indexOf(part, PACKET_ORNAMENT, 0)};
        if (c.slur_removed)
            wanted.insert({indexOf(part, PACKET_SLUR, 0), indexOf(part, PACKET_SLUR, 1)});
        EXPECT_EQ(collectVoiceAttachmentIndexes(*model, 1, 1, {1, 0, 1}), wanted);
        Core_packet_list delta;
        ASSERT_TRUE(deleteVoiceAttachments(*model, 1, 1, {1, 0, 1}, delta));
        applyAndUndo(*model, delta);
    }
    auto model = openScore({{chord(1, 1, {u"C4"})}});
    EXPECT_TRUE(collectVoiceAttachmentIndexes(*model, 0, 1, {1, 0, 1}).empty());
}

// A side of 0 leaves the property out, which is not the same as storing
// ENUM_MEASNUM_STAFF_SIDE_NONE: in the table below an absent side gives voice 1 and a stored NONE
// gives voice 0.
Core_packet expression(const char16_t* ident, std::uint8_t staff, std::int32_t side)
{
    Core_packet packet = placed(PACKET_EXPRESSION, 0, 1);
    packet.setString(PROP_EXPRESSION_IDENT, ident);
    packet.setUInt8(PROP_STAFF, staff);
    if (side != 0)
        packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    return packet;
}

// The code names a voice within its staff, so the staff has to be set too. Voice 3 of staff 2
// comes out as 4 + 3 = 7.
Core_packet applyTo(std::int32_t type, std::uint16_t code, std::uint8_t staff)
{
    Core_packet packet = placed(type, 0, 1);
    packet.setEnumCode(PROP_APPLY_TO_VOICE, code);
    packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

// The two answers are independent. A rest has a voice but is no attachment, and a slur whose
// region is not found is an attachment with voice 0.
TEST(VoiceAttachments, WhichPacketsHangOnAVoiceAndWhichVoice)
{
    Core_packet voice3 = chord(1, 4, {u"C4"}, 3);
    Core_packet no_voice = chord(1, 4, {u"C4"});
    // Without the property the notes count as voice 1.
    no_voice.removeProperty(PROP_VOICE);
    struct Case {
        const char* name;
        Core_packet packet;
        bool attachment;
        std::uint8_t voice;
    };
    // For items placed by side, staff 1 gives voice 1 above and 2 below, and staff 2 gives 5 and
    // 6. Staff 3 is treated like staff 2, so below it is voice 6 again.
    const Case cases[] = {
        {"notes, voice 3", voice3, false, 3},
        {"notes without a voice", no_voice, false, 1},
        {"rest", rest(1, 4, 2), false, 2},
        {"tie on voice 6", onPitch(PACKET_TIE, 0, 1, u"C4", 6), true, 6},
        {"moves with voice, above staff 1", expression(u"legv", 1, ENUM_MEASNUM_STAFF_SIDE_ABOVE), true, 1},
        {"moves with voice, below staff 1", expression(u"legv", 1, ENUM_MEASNUM_STAFF_SIDE_BELOW), true, 2},
        {"moves with voice, above staff 2", expression(u"legv", 2, ENUM_MEASNUM_STAFF_SIDE_ABOVE), true, 5},
        {"moves with voice, below staff 3", expression(u"legv", 3, ENUM_MEASNUM_STAFF_SIDE_BELOW), true, 6},
        {"moves with voice, no side", expression(u"legv", 1, ENUM_MEASNUM_STAFF_SIDE_NONE), true, 0},
        {"moves with voice, side absent", expression(u"legv", 1, 0), true, 1},
        {"does not move with voice", expression(u"ornx", 1, ENUM_MEASNUM_STAFF_SIDE_BELOW), false, 2},
        {"unknown expression", expression(u"zzzz", 1, ENUM_MEASNUM_STAFF_SIDE_BELOW), false, 2},
        {"use rules voc3 on staff 2", applyTo(PACKET_USE_RULES, ENUM_APPLY_TO_VOICE_STAFF_VOICE_3, 2), false, 7},
        {"use instrument voc2 on staff 1", applyTo(PACKET_USE_INSTRUMENT, ENUM_APPLY_TO_VOICE_STAFF_VOICE_2, 1), false,
         2},
        {"use instrument for all voices", applyTo(PACKET_USE_INSTRUMENT, ENUM_APPLY_TO_VOICE_ALL, 2), false, 0},
        {"lyric", placed(PACKET_LYRIC, 0, 1), true, 1},
        {"slur without a region", regionEnd(PACKET_SLUR, true, 44, 0, 1), true, 0},
        {"guitar technique", regionEnd(PACKET_GUITAR_TECHNIQUE, true, 44, 0, 1), true, 0},
        {"dynamic", placed(PACKET_DYNAMIC, 0, 1), false, 0},
        {"text", placed(PACKET_TEXT, 0, 1), false, 0},
    };
    // The part is empty on purpose: region 44 has no entry in its maps, which is what makes the
    // slur and guitar technique rows give voice 0.
    const Score_part part;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isVoiceAttachment(c.packet), c.attachment);
        EXPECT_EQ(part.attachmentVoice(c.packet), c.voice);
    }
}

// The two sides of the slur differ so that the test can tell which one counts. The answer 2 is the
// voice below staff 1, so the rendered side decides and not m_staff_side.
TEST(VoiceAttachments, ASlurBelongsToTheSideItWasDrawnOn)
{
    Score_part part;
    TRegion_pair slur;
    slur.m_region_id = 5;
    slur.m_staff_side = ENUM_MEASNUM_STAFF_SIDE_ABOVE;
    slur.m_rendered_staff_side = ENUM_MEASNUM_STAFF_SIDE_BELOW;
    part.maps().slurMap(1).m_pairs.push_back(slur);
    Core_packet packet = regionEnd(PACKET_SLUR, true, 5, 0, 1);
    EXPECT_EQ(part.attachmentVoice(packet), 2);
    // The staff comes from the packet and not from the region: the same region on staff 2 gives 4
    // + 2 = 6, while a packet with no staff set was taken as staff 1.
    packet.setUInt8(PROP_STAFF, 2);
    EXPECT_EQ(part.attachmentVoice(packet), 6);
    EXPECT_EQ(voiceForStaffSide(1, ENUM_MEASNUM_STAFF_SIDE_NONE), 0);
    EXPECT_EQ(voiceForStaffSide(1, ENUM_MEASNUM_STAFF_SIDE_ABOVE), 1);
    EXPECT_EQ(voiceForStaffSide(2, ENUM_MEASNUM_STAFF_SIDE_ABOVE), 5);
    EXPECT_EQ(voiceForStaffSide(1, ENUM_MEASNUM_STAFF_SIDE_BELOW), 2);
    // Neither argument is in the usual range. Staff 4 counts like staff 2, and the unknown side 99
    // like below, hence 6.
    EXPECT_EQ(voiceForStaffSide(4, 99), 6);
}

}  // namespace
