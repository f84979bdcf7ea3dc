// The small helpers the edit handlers share: enum-coded properties, the
// note codes of a target, the order of a chord's notes, duration changes
// and the ranges of a selection summary, and the look-ups at a position.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "score/records/score_note_items.h"
#include "score_obj/score_obj_services.h"
#include "ui/edit/ui_edit_changes.h"
#include "ui/edit/ui_edit_lookups.h"
#include "ui/state/ui_state_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace {

// The enum has a fixed underlying type, so a code other than 3 can be held in it without an
// enumerator of its own. The tests below use it to show that a property can be read straight into
// an enum variable as well as into a plain integer.
enum class Side_code : std::int32_t { kDefault = 3 };

TEST(IntegerProperty, AnAbsentPropertyKeepsTheCallersDefault)
{
    // An absent property is an ordinary outcome reported by the status, not an error that raises.
    // The variables start at 3 and 1 and must keep those values, so a caller can set its default
    // first and then read.
    const Core_packet packet(PACKET_DYNAMIC);
    Side_code side = Side_code::kDefault;
    EXPECT_EQ(readIntegerProperty(packet, PROP_STAFF_SIDE, side), kPacketNoValue);
    EXPECT_EQ(side, Side_code::kDefault);
    std::int32_t plain = 1;
    EXPECT_EQ(readIntegerProperty(packet, PROP_STAFF_SIDE, plain), kPacketNoValue);
    EXPECT_EQ(plain, 1);
}

TEST(IntegerProperty, WritesAndReadsStoredCodes)
{
    Core_packet packet(PACKET_DYNAMIC);
    EXPECT_EQ(writeIntegerProperty(packet, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_BELOW), kPacketOk);
    Side_code side = Side_code::kDefault;
    EXPECT_EQ(readIntegerProperty(packet, PROP_STAFF_SIDE, side), kPacketOk);
    EXPECT_EQ(static_cast<std::int32_t>(side), ENUM_MEASNUM_STAFF_SIDE_BELOW);
    // Only the low 16 bits are the code.
    EXPECT_EQ(writeIntegerProperty(packet, PROP_STAFF_SIDE, 0x10000 + ENUM_MEASNUM_STAFF_SIDE_NONE), kPacketOk);
    // Reads the 16-bit code directly from the packet, so the check sees what was stored and not
    // what readIntegerProperty makes of it. The value written was 65536 plus the code, and the
    // 65536 is gone.
    std::uint16_t code = 0;
    packet.getEnumCode(PROP_STAFF_SIDE, code);
    EXPECT_EQ(code, ENUM_MEASNUM_STAFF_SIDE_NONE);
}

TEST(IntegerProperty, CodesOutsideTheTableAndWrongPropertiesRaise)
{
    Core_packet packet(PACKET_DYNAMIC);
    // Both neighbours of the accepted codes are tried: 0 below them and the one just past
    // ENUM_MEASNUM_STAFF_SIDE_BELOW.
    for (const std::int32_t code : {0, ENUM_MEASNUM_STAFF_SIDE_BELOW + 1}) {
        SCOPED_TRACE(code);
        // Caught by hand because the status inside the error matters too, which EXPECT_THROW alone
        // would not look at.
        try {
            writeIntegerProperty(packet, PROP_STAFF_SIDE, code);
            ADD_FAILURE() << "no error";
        } catch (const Core_packet_error& error) {
            EXPECT_EQ(error.status(), kPacketBadIdTranslation);
        }
        // A refused write must leave the packet as it was. The packet is shared by both rounds, so
        // a property left by the first code would show up here.
        EXPECT_FALSE(packet.hasProperty(PROP_STAFF_SIDE));
    }
    std::int32_t value = 0;
    EXPECT_THROW(readIntegerProperty(packet, PROP_STAFF, value), Core_packet_error);  // not an enum
    EXPECT_THROW(writeIntegerProperty(packet, kMaxPropertyId + 1, 1), Core_packet_error);
}

TEST(NoteCodes, EachRangeAddressesItsNotes)
{
    struct Case {
        std::uint16_t code;
        std::int32_t note;
        bool addresses;
        bool single;
    };
    // A note code is a range's base plus the note's index: 1003 means note 3 from base 1000, and
    // 1749 means note 249 from base 1500. Bases 1750 and 2000 follow the same pattern. 1250 is the
    // first code after a range, and it is neither note 250 of that range nor note 0 of another.
    const Case cases[] = {
        {1, 0, false, false},    {1, 1, false, false},    {1003, 3, true, true},     {1003, 2, false, true},
        {1249, 249, true, true}, {1250, 0, false, false}, {1250, 250, false, false}, {1500, 0, true, true},
        {1749, 249, true, true}, {1750, 0, true, true},   {2000, 0, true, true},     {2249, 249, true, true},
        {2250, 0, false, false}, {999, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Score_selection target;
        target.m_packet_objsub = c.code;
        EXPECT_EQ(target.addressesNote(c.note), c.addresses);
        // This answer depends on the code alone. 1003 is a single-note code even when asked about
        // note 2, which it does not address.
        EXPECT_EQ(target.addressesSingleNote(), c.single);
    }
}

// The string comes before the quarter tone in the arguments, since the quarter tone is rarely
// needed. Fields not set here keep the defaults of Score_note_item.
Score_note_item noteItem(std::int8_t diatone, std::int8_t chromat, std::uint8_t string, std::int8_t quarter = 0)
{
    Score_note_item item;
    item.m_pitch.m_diatone = diatone;
    item.m_pitch.m_chromat = chromat;
    item.m_pitch.m_quarter = quarter;
    item.m_tab_string = string;
    return item;
}

TEST(NoteOrder, LetterThenAlterationThenString)
{
    std::list<Score_note_item> chord = {noteItem(2, 1, 0), noteItem(0, 0, 2), noteItem(2, -1, 0),
                                        noteItem(2, 0, 0), noteItem(0, 0, 1), noteItem(-3, 1, 0, 1)};
    // std::list::sort needs a strict weak ordering, so noteItemLess has to answer false for two
    // notes that rank alike.
    chord.sort(noteItemLess);
    std::vector<std::pair<int, int>> order;
    for (const Score_note_item& item : chord)
        order.push_back({item.m_pitch.m_chromat, item.m_tab_string});
    // The pairs hold alteration and string but not the letter. By letter they run -3, 0, 0, 2, 2,
    // 2: the two notes on letter 0 are split by string, the three on letter 2 by alteration.
    const std::vector<std::pair<int, int>> wanted = {{1, 0}, {0, 1}, {0, 2}, {-1, 0}, {0, 0}, {1, 0}};
    EXPECT_EQ(order, wanted);
    // The quarter tone does not count.
    EXPECT_FALSE(noteItemLess(noteItem(1, 0, 0, 1), noteItem(1, 0, 0, 2)));
    // False in both directions makes the two notes equivalent, so a stable sort leaves them in the
    // order they came.
    EXPECT_FALSE(noteItemLess(noteItem(1, 0, 0, 2), noteItem(1, 0, 0, 1)));
}

TEST(DurationChange, ShiftsAPositionByTheDifference)
{
    struct Case {
        const char* name;
        Score_dur old_duration;
        Score_dur new_duration;
        Score_pos position;
        bool shifted;
        Score_dur offset;
    };
    // The difference is old minus new: 1/2 to 1/4 is shorter by 1/4. A position at 1/8 cannot move
    // back that far, so applyTo answers false and leaves it. At 1/4 it lands on 0. Growing from
    // 1/4 to 3/8 moves 2/8 to 3/8. A zero difference still counts as shifted.
    const Case cases[] = {
        {"shorter by 1/4 at 1/8", {1, 2}, {1, 4}, {3, 1, 8, 2}, false, {1, 8}},
        {"shorter by 1/4 at 1/4", {1, 2}, {1, 4}, {3, 1, 4, 2}, true, {0, 4}},
        {"longer by 1/8 at 1/4", {1, 4}, {3, 8}, {3, 2, 8, 0}, true, {3, 8}},
        {"unchanged, 2/8 against 1/4", {2, 8}, {1, 4}, {3, 1, 4, 0}, true, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_duration_change change;
        change.fromDurations(c.old_duration, c.new_duration);
        // applyTo changes its argument in place, so it works on a copy and the case keeps the
        // values to compare with.
        Score_pos position = c.position;
        EXPECT_EQ(change.applyTo(position), c.shifted);
        EXPECT_EQ(position.m_marker, c.position.m_marker);
        EXPECT_EQ(position.m_grace_num, c.position.m_grace_num);
        // Cross-multiplied, so the result may come in other terms: 2/8 passes for 1/4, and 0 over
        // any divisor passes for 0/4. The 64-bit factors keep the products from wrapping.
        EXPECT_EQ(std::uint64_t{position.m_count} * c.offset.m_divis,
                  std::uint64_t{c.offset.m_count} * position.m_divis);
    }
    UI_duration_change change;
    change.fromDurations({1, 2}, {1, 4});
    EXPECT_TRUE(change.m_shorter);
    EXPECT_EQ(std::uint64_t{change.m_difference.m_count} * 4, std::uint64_t{change.m_difference.m_divis});
    change.fromDurations({1, 4}, {2, 8});
    EXPECT_FALSE(change.m_shorter);
    // Only the count is checked, because a zero difference may have any divisor.
    EXPECT_EQ(change.m_difference.m_count, 0u);
}

TEST(SummaryRanges, AddKeepsTheExtremes)
{
    UI_duration_range durations;
    for (const Score_dur d : {Score_dur(1, 4), Score_dur(1, 8), Score_dur(3, 4), Score_dur(2, 8)})
        durations.add(d);
    EXPECT_EQ(durations.m_test_count, 4);
    // One field is enough to know each extreme: 1/8 is the only duration here with divisor 8, and
    // 3/4 the only one with count 3. 2/8 is counted but moves neither end.
    EXPECT_EQ(durations.minimum().m_divis, 8u);
    EXPECT_EQ(durations.maximum().m_count, 3u);

    UI_position_range positions;
    positions.add(Score_pos(2, 1, 4));
    positions.add(Score_pos(1, 3, 4));
    positions.add(Score_pos(3, 0, 1));
    EXPECT_EQ(positions.m_test_count, 3);
    EXPECT_EQ(positions.minimum().m_marker, 1u);
    EXPECT_EQ(positions.maximum().m_marker, 3u);
    // An equal position replaces, and one without a marker replaces both.
    positions.add(Score_pos(1, 6, 8));
    // 6/8 and 3/4 are the same place in measure 1, so only the divisor tells which of the two was
    // kept.
    EXPECT_EQ(positions.minimum().m_divis, 8u);
    positions.add(Score_pos());
    EXPECT_EQ(positions.minimum().m_marker, kNoMarker);
    EXPECT_EQ(positions.maximum().m_marker, kNoMarker);
}

TEST(MapLookups, TheLastKeyAtOrBeforeThePosition)
{
    Score_segment_map<Score_flagset> techniques;
    techniques.setValue({2, 1, 4}, {11});
    techniques.setValue({3, 0, 1}, {12, 13});
    Score_segment_map<TRules_info> rules;
    rules.setValue({2, 1, 4}, {u"Strings", 4});
    struct Case {
        const char* name;
        Score_pos position;
        bool found;
        Score_flagset techniques;
    };
    // The second key starts at measure 3 and has no end, so measure 9 still finds it. A grace
    // position comes before the main position with the same fraction, so 2:1/4 with grace 1 is
    // still ahead of the first key.
    const Case cases[] = {
        {"at the first key", {2, 1, 4}, true, {11}},       {"a grace before the first key", {2, 1, 4, 1}, false, {}},
        {"an earlier measure", {1, 3, 4}, false, {}},      {"between keys", {2, 3, 4}, true, {11}},
        {"after the last key", {9, 0, 1}, true, {12, 13}}, {"no marker", {0, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a failed look-up must leave it empty to match the table.
        Score_flagset found_techniques;
        EXPECT_EQ(techniquesAt(techniques, c.position, found_techniques), c.found);
        EXPECT_EQ(found_techniques, c.techniques);
        TRules_info info;
        EXPECT_EQ(rulesInfoAt(rules, c.position, info), c.found);
        // The rules map has just one key, so each position that finds anything gets id 4, and the
        // others keep the id 0 of a new TRules_info.
        EXPECT_EQ(info.m_rules_id, c.found ? 4u : 0u);
    }
    Score_flagset none;
    EXPECT_FALSE(techniquesAt(Score_segment_map<Score_flagset>(), {1, 0, 1}, none));
}

TRegion_pair region(std::uint8_t staff, Score_pos start, Score_pos end, std::uint16_t id)
{
    TRegion_pair pair;
    pair.m_staff = staff;
    pair.m_start_pos = start;
    pair.m_end_pos = end;
    pair.m_region_id = id;
    // Gives the start packet a recognisable type, so the test can tell that regionAt hands over
    // the packet along with the numbers.
    pair.m_start_pkt = Core_packet(PACKET_SLUR);
    return pair;
}

TEST(RegionAt, BothEndsOnTheStaffBelong)
{
    Score_region_list list;
    list.m_pairs.push_back(region(1, {1, 1, 4}, {2, 1, 2}, 5));
    list.m_pairs.push_back(region(2, {1, 0, 1}, {3, 0, 1}, 6));
    list.m_pairs.push_back(region(1, {2, 0, 1}, {3, 0, 1}, 7));
    struct Case {
        const char* name;
        Score_pos position;
        std::uint8_t staff;
        std::uint16_t id;
    };
    // Regions 5 and 7 on staff 1 overlap from 2:0 to 2:1/2. At 2:2/4 both contain the position,
    // and the answer is 5, which is listed first and starts first. At 2:3/4 only 7 is left. An id
    // of 0 means no region is found.
    const Case cases[] = {
        {"at the start", {1, 1, 4}, 1, 5},    {"at the end", {2, 2, 4}, 1, 5},
        {"past the end", {2, 3, 4}, 1, 7},    {"before the start", {1, 1, 8}, 1, 0},
        {"the other staff", {1, 1, 8}, 2, 6}, {"a staff without regions", {2, 0, 1}, 3, 0},
        {"no marker", {0, 0, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegion_pair found;
        EXPECT_EQ(list.regionAt(c.position, c.staff, found), c.id != 0);
        EXPECT_EQ(found.m_region_id, c.id);
        if (c.id != 0) {
            EXPECT_EQ(found.m_start_pkt.type(), PACKET_SLUR);
        }
    }
}

TEST(KeepEarlier, TakesTheEarlierOrTheEmptyPosition)
{
    struct Case {
        Score_pos first;
        Score_pos second;
        Score_pos wanted;
    };
    // A grace position is earlier than its main position, so 1:1/4 with grace 1 wins. For equal
    // places, 1/4 and 2/8, the position already held stays. An empty second position replaces the
    // first, and an empty first gives way to the second, so the order of calls matters.
    const Case cases[] = {
        {{2, 1, 4}, {1, 3, 4}, {1, 3, 4}},
        {{1, 1, 4}, {1, 3, 4}, {1, 1, 4}},
        {{1, 1, 4}, {1, 1, 4, 1}, {1, 1, 4, 1}},
        {{1, 1, 4}, {1, 2, 8}, {1, 1, 4}},
        {{1, 1, 4}, {}, {}},
        {{}, {1, 1, 4}, {1, 1, 4}},
    };
    for (const Case& c : cases) {
        Score_pos position = c.first;
        position.keepEarlier(c.second);
        EXPECT_EQ(position.m_marker, c.wanted.m_marker);
        EXPECT_EQ(position.m_count, c.wanted.m_count);
        // Compared field by field, not as a fraction, because 1/4 and 2/8 must be told apart here.
        EXPECT_EQ(position.m_divis, c.wanted.m_divis);
        EXPECT_EQ(position.m_grace_num, c.wanted.m_grace_num);
    }
}

TEST(RectLeft, ANegativeWidthReachesLeft)
{
    EXPECT_FLOAT_EQ((TRect{10.0f, 0.0f, 5.0f, 1.0f}.left()), 10.0f);
    // The left edge is x plus the negative width: 10 - 4 = 6. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_FLOAT_EQ((TRect{10.0f, 0.0f, -4.0f, 1.0f}.left()), 6.0f);
    EXPECT_FLOAT_EQ((TRect{10.0f, 0.0f, 0.0f, 1.0f}.left()), 10.0f);
}

}  // namespace
