// Shifting the items after an edit point: which items move with the music
// of one voice, by how much, and which stay because another item of their
// kind takes their new place.
#include "ui/edit/ui_edit_shift.h"

#include "tests/ui/edit/ui_edit_expressions.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

namespace {

using namespace edit_test;

// Shifts the attachments of a measure and compares their offsets with the wanted ones. The helpers
// build a measure of four quarters with extra items and a shift request for voice 1; offsetsAfter
// then lets shiftAttachments write a delta, reads the offsets while that delta is applied, and
// undoes it. The last test leaves scores aside and asks occupiesSameSlot which pairs of packets
// count as the same kind in the same place, the question behind an item staying put when its new
// place is taken. Offsets are fractions of a whole note, so beat 3 is 1/2.
Score_dur specificOffset(const Core_packet& packet)
{
    Score_dur offset(0, 1);
    packet.getUInt32(PROP_SPECIFIC_COUNT, offset.m_count);
    packet.getUInt32(PROP_SPECIFIC_DIVIS, offset.m_divis);
    return offset;
}

bool sameOffset(Score_dur a, Score_dur b)
{
    // Cross products compare the values and not the fields, so 2/4 equals 1/2. They are taken in
    // 64 bits because two 32-bit factors can overflow 32 bits.
    return std::uint64_t{a.m_count} * b.m_divis == std::uint64_t{b.m_count} * a.m_divis;
}

// The side is written even when it is the default of this helper, because a dynamic without one
// counts as standing above.
Core_packet dynamic(std::uint32_t count, std::uint32_t divis, std::int32_t side = ENUM_MEASNUM_STAFF_SIDE_BELOW)
{
    Core_packet packet = placed(PACKET_DYNAMIC, count, divis);
    packet.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    return packet;
}

// The chords start at 0, 1/4, 1/2 and 3/4, so an extra item on a beat has a note of the voice
// beside it.
std::vector<Core_packet> fourQuarters(std::vector<Core_packet> extra, std::uint8_t voice = 1)
{
    std::vector<Core_packet> measure = {chord(1, 4, {u"C4"}, voice), chord(1, 4, {u"D4"}, voice),
                                        chord(1, 4, {u"E4"}, voice), chord(1, 4, {u"F4"}, voice)};
    measure.insert(measure.end(), extra.begin(), extra.end());
    return measure;
}

// Voice 1 is the voice edited and the one shifted. in_measure lists the voices that hold music
// there; with a second voice in it, items that belong to no voice have to stay.
Attachment_shift request(Score_pos at, Score_dur amount, bool backwards = false,
                         std::set<std::uint8_t> in_measure = {1})
{
    Attachment_shift shift;
    shift.m_part_id = 1;
    shift.m_voice = 1;
    shift.m_shifted_voices = {1};
    shift.m_measure_voices = in_measure;
    shift.m_position = at;
    shift.m_amount = amount;
    shift.m_backwards = backwards;
    return shift;
}

// The offsets, after the shift, of the first n packets of the type.
std::vector<Score_dur> offsetsAfter(Score_model& model, const Attachment_shift& shift, std::int32_t type,
                                    std::uint32_t n, bool& moved)
{
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_MOVE, 99));  // emptied first
    // The shift only reads the model and fills the delta; the items have their new offsets once
    // the delta is applied.
    moved = shiftAttachments(model, shift, delta);
    std::vector<Score_dur> offsets;
    // The offsets are read inside the callback, while the delta is in force. After the call the
    // model is back as it was.
    applyAndUndo(model, delta, [&] {
        for (std::uint32_t i = 0; i < n; ++i)
            offsets.push_back(specificOffset(packetOf(firstPart(model), type, i)));
    });
    // The return value and the delta have to agree: true exactly when there are steps to apply.
    EXPECT_EQ(moved, !delta.empty());
    return offsets;
}

TEST(ShiftAttachments, WhatMovesAndByHowMuch)
{
    // The two ties differ only in their voice, so the rows that use them show the voice alone
    // deciding which one moves.
    Core_packet tie_voice2 = onPitch(PACKET_TIE, 1, 2, u"E4", 2);
    Core_packet tie_voice1 = onPitch(PACKET_TIE, 1, 2, u"E4", 1);
    struct Case {
        const char* name;
        std::vector<Core_packet> extra;
        Attachment_shift shift;
        std::int32_t type;
        std::vector<Score_dur> wanted;
    };
    Attachment_shift at_edit_point = request({1, 1, 4}, {1, 4});
    // The edit point itself is normally left out. With the flag a dynamic at 1/4 moves by 1/4 to
    // 1/2; without it the dynamic stays.
    at_edit_point.m_include_at_edit_point = true;
    // Backwards by 1/2 from the start of the measure. An item at 1/4 has no room to go that far
    // back and keeps its offset.
    Attachment_shift earlier = request({1, 0, 1}, {1, 2}, true);
    earlier.m_include_at_edit_point = true;
    Attachment_shift nothing_shifted = request({1, 1, 4}, {1, 4});
    // With no shifted voice even the tie of voice 1 has no music to follow, although the edit
    // point and amount are as in the other rows.
    nothing_shifted.m_shifted_voices.clear();
    // A forward shift adds the amount to the offset: 1/2 + 1/4 = 3/4. The last row gives 3/4 + 1/2
    // = 5/4, so an item pushed past the end keeps its measure and gets an offset longer than it;
    // it is not carried over to the next one.
    const Case cases[] = {
        {"a dynamic on beat 3 moves to beat 4", {dynamic(1, 2)}, request({1, 1, 4}, {1, 4}), PACKET_DYNAMIC, {{3, 4}}},
        {"not while another voice holds music",
         {dynamic(1, 2)},
         request({1, 1, 4}, {1, 4}, false, {1, 2}),
         PACKET_DYNAMIC,
         {{1, 2}}},
        {"a tie of voice 1 moves", {tie_voice1}, request({1, 1, 4}, {1, 4}, false, {1, 2}), PACKET_TIE, {{3, 4}}},
        {"a tie of voice 2 stays", {tie_voice2}, request({1, 1, 4}, {1, 4}, false, {1, 2}), PACKET_TIE, {{1, 2}}},
        {"nothing when no voice was shifted", {tie_voice1}, nothing_shifted, PACKET_TIE, {{1, 2}}},
        {"at the edit point only with the flag", {dynamic(1, 4)}, request({1, 1, 4}, {1, 4}), PACKET_DYNAMIC, {{1, 4}}},
        {"at the edit point with the flag", {dynamic(1, 4)}, at_edit_point, PACKET_DYNAMIC, {{1, 2}}},
        {"earlier by a half",
         {dynamic(0, 1), dynamic(1, 4, ENUM_MEASNUM_STAFF_SIDE_ABOVE), placed(PACKET_TEXT, 3, 4),
          onPitch(PACKET_SLIDE, 3, 4, u"F4")},
         earlier,
         PACKET_DYNAMIC,
         {{0, 1}, {1, 4}}},
        {"later past the measure end", {dynamic(3, 4)}, request({1, 1, 4}, {1, 2}), PACKET_DYNAMIC, {{5, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore({fourQuarters(c.extra)});
        bool moved = false;
        // The number of wanted offsets sets how many packets of the type are read, so each row has
        // to list them in score order.
        const std::vector<Score_dur> offsets =
            offsetsAfter(*model, c.shift, c.type, static_cast<std::uint32_t>(c.wanted.size()), moved);
        // Stops the row here if the sizes differ, since the loop indexes both lists.
        ASSERT_EQ(offsets.size(), c.wanted.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_TRUE(sameOffset(offsets[i], c.wanted[i]))
                << i << ": " << offsets[i].m_count << "/" << offsets[i].m_divis;
    }
}

TEST(ShiftAttachments, EarlierWritesAStepEvenForAnItemThatKeepsItsOffset)
{
    auto model =
        openScore({fourQuarters({dynamic(0, 1), onPitch(PACKET_SLIDE, 1, 4, u"D4"), placed(PACKET_TEXT, 1, 4)})});
    // Half a whole note back is more than the 1/4 where the slide and the text stand, so neither
    // of them has room to move.
    Attachment_shift shift = request({1, 0, 1}, {1, 2}, true);
    shift.m_include_at_edit_point = true;
    Core_packet_list delta;
    ASSERT_TRUE(shiftAttachments(*model, shift, delta));
    const std::vector<std::string> steps = describeSteps(delta);
    // Has to hold before steps 1 and 3 are looked at by index.
    ASSERT_EQ(steps.size(), 4u);
    // The slide is addressed by its place in the packet list, looked up here so that the test does
    // not depend on how openScore orders the items.
    EXPECT_EQ(steps[1], "Delta move: " + std::to_string(indexOf(firstPart(*model), PACKET_SLIDE)));
    // The offset written is the 1/4 the slide already had. A shift backwards can therefore return
    // true and fill the delta without moving anything.
    EXPECT_EQ(steps[3], "Slide packet Specific count: 1 Specific divis: 4");
}

Core_packet clef(std::uint16_t type, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet = placed(PACKET_CLEF, count, divis);
    packet.setEnumCode(PROP_CLEF_TYPE, type);
    return packet;
}

TEST(ShiftAttachments, ClefsMoveOnlyFromInsideTheMeasure)
{
    // The first measure's opening clef would be the staff's initial one.
    auto model =
        openScore({fourQuarters({}), fourQuarters({clef(ENUM_CLEF_TYPE_BASS, 0, 1), clef(ENUM_CLEF_TYPE_ALTO, 1, 2),
                                                   clef(ENUM_CLEF_TYPE_TREBLE, 1, 1)})});
    bool moved = false;
    // From 1/4 on by 1/8, in the second measure. The clef at 0 lies before the edit point, the one
    // at 1/2 goes to 5/8, and the one at 1/1 stays although it comes after the edit point, because
    // it stands on the measure's end and not inside it.
    const std::vector<Score_dur> offsets = offsetsAfter(*model, request({2, 1, 4}, {1, 8}), PACKET_CLEF, 3, moved);
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_TRUE(sameOffset(offsets[0], {0, 1}));
    EXPECT_TRUE(sameOffset(offsets[1], {5, 8}));
    EXPECT_TRUE(sameOffset(offsets[2], {1, 1}));
}

TEST(ShiftAttachments, AnItemStaysWhereItsKindAlreadyStands)
{
    struct Case {
        const char* name;
        std::int32_t blocking_side;
        Score_dur wanted;
    };
    // The first dynamic would go from 1/2 to 3/4. A dynamic below at 3/4 holds it at 1/2 even
    // though that one moves away in the same shift; one above the staff is in another slot and
    // does not block it.
    const Case cases[] = {
        {"same staff and side", ENUM_MEASNUM_STAFF_SIDE_BELOW, {1, 2}},
        {"the other side", ENUM_MEASNUM_STAFF_SIDE_ABOVE, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blocking dynamic stands at beat 4 and is itself on the edge of
        // the measure: it moves past the end.
        auto model = openScore({fourQuarters({dynamic(1, 2), dynamic(3, 4, c.blocking_side)})});
        bool moved = false;
        // Only the first dynamic is read, the one at 1/2; the blocking one has no wanted offset in
        // this table.
        const std::vector<Score_dur> offsets =
            offsetsAfter(*model, request({1, 1, 4}, {1, 4}), PACKET_DYNAMIC, 1, moved);
        ASSERT_EQ(offsets.size(), 1u);
        EXPECT_TRUE(sameOffset(offsets[0], c.wanted));
    }
}

TEST(ShiftAttachments, AMissingPartWritesNothing)
{
    auto model = openScore({fourQuarters({dynamic(1, 2)})});
    Attachment_shift shift = request({1, 1, 4}, {1, 4});
    shift.m_part_id = 7;
    Core_packet_list delta;
    // A leftover step from before. The refused call must still clear it, or the caller would apply
    // a step that has nothing to do with this shift.
    delta.pushBack(control(PROP_DELTA_MOVE, 1));
    EXPECT_FALSE(shiftAttachments(*model, shift, delta));
    EXPECT_TRUE(delta.empty());
}

// Takes the packet by value and returns the changed copy, so below, voc1 and the other shared
// packets keep their values from row to row.
Core_packet with(Core_packet packet, std::int32_t property, std::uint16_t code)
{
    // The setter has to fit the type of the property. Whatever is not named here is written as an
    // enum code, so a property of another type needs a branch of its own before it is used in a
    // row.
    if (property == PROP_STAFF || property == PROP_ATTACHED_VOICE)
        packet.setUInt8(property, static_cast<std::uint8_t>(code));
    else if (property == PROP_REGION_ID || property == PROP_ATTACHED_PITCH)
        packet.setUInt16(property, code);
    else if (property == PROP_LYRIC_VERSE_NUM)
        packet.setInt(property, code);
    else
        packet.setEnumCode(property, code);
    return packet;
}

Core_packet expression(const char16_t* ident)
{
    Core_packet packet(PACKET_EXPRESSION);
    packet.setString(PROP_EXPRESSION_IDENT, ident);
    return packet;
}

TEST(SameSlot, EachKindHasItsOwnKeys)
{
    // No voice is set, which stands for all voices. It therefore clashes with an instrument for
    // voice 1 even on staff 2, while two instruments that each name a voice must agree in both
    // voice and staff.
    const Core_packet instrument_all(PACKET_USE_INSTRUMENT);
    const Core_packet voc1 =
        with(Core_packet(PACKET_USE_INSTRUMENT), PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1);
    const Core_packet voc2 =
        with(Core_packet(PACKET_USE_INSTRUMENT), PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_STAFF_VOICE_2);
    const Core_packet below = with(Core_packet(PACKET_DYNAMIC), PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW);
    // Left without a side on purpose: it must match a dynamic set to above and differ from one
    // below.
    const Core_packet above = Core_packet(PACKET_DYNAMIC);
    // Start and end share id 4 and the same offset, so the only difference left is which end of
    // the slur they are.
    const Core_packet slur_start = regionEnd(PACKET_SLUR, true, 4, 0, 1);
    const Core_packet slur_end = regionEnd(PACKET_SLUR, false, 4, 0, 1);
    struct Case {
        const char* name;
        Core_packet a;
        Core_packet b;
        bool same;
    };
    // A property that is not set counts with its default: an ornament without a voice matches
    // voice 1, and a lyric without a verse does not match verse 2. Two texts never share a slot,
    // so any number can stand in one place. A slur end needs the same id and the same end, a tie
    // the same pitch and voice, and expressions only have to be in one conflict group.
    const Case cases[] = {
        {"two texts", Core_packet(PACKET_TEXT), Core_packet(PACKET_TEXT), false},
        {"instrument for all against voice 1 on another staff", instrument_all, with(voc1, PROP_STAFF, 2), true},
        {"instruments of one voice on one staff", voc1, voc1, true},
        {"instruments of two voices", voc1, voc2, false},
        {"instruments of one voice on two staves", voc1, with(voc1, PROP_STAFF, 2), false},
        {"dynamics on one side", below, below, true},
        {"dynamics on the default and the other side", above, below, false},
        {"dynamics on the default side", above, with(above, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE), true},
        {"dynamics on two staves", below, with(below, PROP_STAFF, 2), false},
        {"expressions of one conflict group", expression(u"cres"), expression(u"dimi"), true},
        {"expressions without a conflict", expression(u"cres"), expression(u"ornx"), false},
        {"lyrics of one verse", with(Core_packet(PACKET_LYRIC), PROP_LYRIC_VERSE_NUM, 1),
         with(Core_packet(PACKET_LYRIC), PROP_LYRIC_VERSE_NUM, 1), true},
        {"lyrics of two verses", Core_packet(PACKET_LYRIC), with(Core_packet(PACKET_LYRIC), PROP_LYRIC_VERSE_NUM, 2),
         false},
        {"pauses of one type", Core_packet(PACKET_PAUSE), Core_packet(PACKET_PAUSE), true},
        {"a slur's two ends", slur_start, slur_end, false},
        {"two slurs", slur_start, with(slur_start, PROP_REGION_ID, 5), false},
        {"one slur end twice", slur_end, slur_end, true},
        {"ties on one pitch and voice", onPitch(PACKET_TIE, 0, 1, u"C4"), onPitch(PACKET_TIE, 0, 1, u"C4"), true},
        {"ties on two pitches", onPitch(PACKET_TIE, 0, 1, u"C4"), onPitch(PACKET_TIE, 0, 1, u"D4"), false},
        {"ties of two voices", onPitch(PACKET_TIE, 0, 1, u"C4"), onPitch(PACKET_TIE, 0, 1, u"C4", 2), false},
        {"ornaments of one voice", Core_packet(PACKET_ORNAMENT),
         with(Core_packet(PACKET_ORNAMENT), PROP_ATTACHED_VOICE, 1), true},
        {"ornaments of two voices", Core_packet(PACKET_ORNAMENT),
         with(Core_packet(PACKET_ORNAMENT), PROP_ATTACHED_VOICE, 3), false},
        {"two types", Core_packet(PACKET_DYNAMIC), Core_packet(PACKET_PAUSE), false},
        {"a clef", Core_packet(PACKET_CLEF), Core_packet(PACKET_CLEF), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(occupiesSameSlot(c.a, c.b), c.same);
        // Asked in both orders, because the answer must not depend on which packet is the moving
        // one and which already stands there.
        EXPECT_EQ(occupiesSameSlot(c.b, c.a), c.same);
    }
}

}  // namespace
