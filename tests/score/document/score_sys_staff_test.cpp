// Staff record: defaults, line geometry, reading a "Staff control" packet and
// the staff queries.
#include "score/document/score_sys_staff.h"

#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_tab_tuning.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks the staff record in three steps: the values it starts with, the line geometry that
// setLineCount derives, and what readStaffPacket takes from a packet or leaves as it was. The two
// helpers build the packets, and each test makes its own staff, so no state passes between tests.
// Lengths are counted in staff spaces from the centre, up positive, until a query multiplies them
// by a spacing field. The numbers are exact in binary, which is why floats are compared with plain
// equality.
Core_packet sysStaffControl(std::uint16_t staff_type)
{
    Core_packet packet(PACKET_STAFF_CONTROL);
    packet.setEnumCode(PROP_STAFF_TYPE, staff_type);
    return packet;
}

// A tuning of the first `strings` strings of a standard guitar (repeated
// beyond six).
void setTuning(Core_packet& packet, std::size_t strings)
{
    // With no strings the packet gets no tuning property at all, rather than an empty list; the
    // rows without tablature rely on that and expect a string count of 0.
    if (strings == 0)
        return;
    Score_tab_tuning guitar;
    guitar.setStandardGuitarTuning();
    const std::vector<Score_pitch> six = guitar.stringPitches();
    std::vector<Score_pitch> pitches;
    for (std::size_t i = 0; i < strings; ++i)
        pitches.push_back(six[i % six.size()]);
    // A failed ASSERT leaves only this helper, which must return void for it to compile; the
    // calling test is marked as failed but runs on.
    ASSERT_EQ(writePitchList(pitches, packet, PROP_TAB_TUNING), kPacketOk);
}

TEST(SysStaff, NewRecordHasTheDefaultsOfNoLines)
{
    const Score_sys_staff staff;
    EXPECT_EQ(staff.m_part_id, 0);
    EXPECT_EQ(staff.m_staff_num, 0);
    EXPECT_EQ(staff.m_staff_type, 0);
    EXPECT_EQ(staff.m_staffline_count, 0);
    EXPECT_EQ(staff.m_staff_count, 0);
    EXPECT_EQ(staff.m_scaling, 1.0f);
    EXPECT_EQ(staff.m_voice_stem_mode, ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE);
    EXPECT_EQ(staff.m_center_line_stem, kCenterLineStemNone);
    EXPECT_EQ(staff.m_tab_stems, kTabStemsNone);
    EXPECT_EQ(staff.m_top_staffline, 0.0f);
    EXPECT_EQ(staff.m_barline_below, 0.0f);
    EXPECT_EQ(staff.m_min_spaces_above, 3.0f);
    EXPECT_EQ(staff.m_min_spaces_below, 3.0f);
    EXPECT_FALSE(staff.m_is_hidden);

    // The set-up's reset starts from a standard staff; nothing else differs.
    Score_sys_staff reset;
    reset.m_part_id = 9;
    reset.m_center = 12.0f;
    reset.setLineCount(5);
    reset.reset();
    EXPECT_EQ(reset.m_staff_type, kStaffTypeStandard);
    EXPECT_EQ(reset.m_part_id, 0);
    EXPECT_EQ(reset.m_center, 0.0f);
    EXPECT_EQ(reset.m_staffline_count, 0);
}

TEST(SysStaff, LineCountSetsTheGeometry)
{
    // One row: the two inputs, then the expected geometry. With at least one line, the outer lines
    // lie (count - 1) / 2 from the centre, so five lines give 2.0 and -2.0. The room above is the
    // top line plus 2.5 but at least 3.0: 2.0 + 2.5 = 4.5 for five lines, and 0.0 + 2.5 raised to
    // 3.0 for one.
    struct Case {
        std::int32_t lines;
        std::int32_t tab_strings;
        std::int32_t count;
        float top, bottom, barline_above, barline_below, min_above, min_below;
    };
    const Case cases[] = {
        {0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f},
        {-4, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f},
        // One and two lines: barlines one space beyond the outer lines.
        {1, 0, 1, 0.0f, 0.0f, 1.0f, -1.0f, 3.0f, 3.0f},
        {2, 0, 2, 0.5f, -0.5f, 1.5f, -1.5f, 3.0f, 3.0f},
        {3, 0, 3, 1.0f, -1.0f, 1.0f, -1.0f, 3.5f, 3.5f},
        {5, 0, 5, 2.0f, -2.0f, 2.0f, -2.0f, 4.5f, 4.5f},
        // Six strings or more: two more spaces below.
        {6, 6, 6, 2.5f, -2.5f, 2.5f, -2.5f, 5.0f, 7.0f},
        {4, 5, 4, 1.5f, -1.5f, 1.5f, -1.5f, 4.0f, 4.0f},
        {4, 7, 4, 1.5f, -1.5f, 1.5f, -1.5f, 4.0f, 6.0f},
    };
    for (const Case& c : cases) {
        Score_sys_staff staff;
        // The string count has to be in place before setLineCount, which reads it to work out the
        // room below; set afterwards, it would leave six strings at 5.0 instead of 7.0.
        staff.m_num_tab_strings = c.tab_strings;
        staff.setLineCount(c.lines);
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.tab_strings << " strings");
        EXPECT_EQ(staff.m_staffline_count, c.count);
        EXPECT_EQ(staff.m_top_staffline, c.top);
        EXPECT_EQ(staff.m_bottom_staffline, c.bottom);
        EXPECT_EQ(staff.m_barline_above, c.barline_above);
        EXPECT_EQ(staff.m_barline_below, c.barline_below);
        EXPECT_EQ(staff.m_min_spaces_above, c.min_above);
        EXPECT_EQ(staff.m_min_spaces_below, c.min_below);
    }
}

TEST(SysStaff, StaffPacketSetsLinesByStaffType)
{
    struct Case {
        const char* name;
        std::uint16_t staff_type;
        std::size_t tuning_strings;
        // An empty optional leaves the property out of the packet, which is a different input from
        // a stored 0; on a percussion staff both end at one line.
        std::optional<std::uint8_t> number_of_lines;
        std::int32_t lines;
        // The packet names no stem direction here, so this is the one derived from the lines: up
        // for a single line, down for the rows with more.
        std::int32_t center_line_stem;
        // The packet says staff 2 in each row; the data staff number of a tablature staff comes
        // out one lower, 1, while the other types keep 2.
        std::uint8_t data_staff;
    };
    // The line count has three sources: a tablature staff has one line per tuning string, so six
    // strings outweigh a stated 5; a percussion staff takes the stated number with a minimum of 1;
    // the others have five lines whatever is stated.
    const Case cases[] = {
        // "Number of staff lines" counts only on a percussion staff.
        {"standard", kStaffTypeStandard, 0, 3, 5, kCenterLineStemDown, 2},
        {"rhythm", kStaffTypeRhythm, 0, std::nullopt, 5, kCenterLineStemDown, 2},
        {"drum set", kStaffTypeDrumSet, 0, 1, 5, kCenterLineStemDown, 2},
        {"tablature", kStaffTypeTablature, 6, 5, 6, kCenterLineStemDown, 1},
        {"four-string tablature", kStaffTypeTablature, 4, std::nullopt, 4, kCenterLineStemDown, 1},
        {"percussion", kStaffTypePercussion, 0, 3, 3, kCenterLineStemDown, 2},
        {"one-line percussion", kStaffTypePercussion, 0, std::nullopt, 1, kCenterLineStemUp, 2},
        {"zero-line percussion", kStaffTypePercussion, 0, 0, 1, kCenterLineStemUp, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core_packet packet = sysStaffControl(c.staff_type);
        packet.setUInt8(PROP_STAFF, 2);
        setTuning(packet, c.tuning_strings);
        if (c.number_of_lines)
            packet.setUInt8(PROP_NUMBER_OF_STAFF_LINES, *c.number_of_lines);
        Score_sys_staff staff;
        staff.readStaffPacket(packet);
        EXPECT_EQ(staff.m_staff_type, c.staff_type);
        EXPECT_EQ(staff.m_num_tab_strings, static_cast<std::int32_t>(c.tuning_strings));
        EXPECT_EQ(staff.m_staffline_count, c.lines);
        EXPECT_EQ(staff.m_top_staffline, (c.lines - 1) / 2.0f);
        EXPECT_EQ(staff.m_center_line_stem, c.center_line_stem);
        EXPECT_EQ(staff.m_staff_num, 2);
        EXPECT_EQ(staff.m_data_staff_num, c.data_staff);
    }
}

TEST(SysStaff, StaffPacketReadsItsSettings)
{
    Core_packet packet = sysStaffControl(kStaffTypeStandard);
    packet.setEnumCode(PROP_CENTER_LINE_STEM, kCenterLineStemUp);
    packet.setFloat(PROP_STAFF_SCALING, 0.75f);
    packet.setEnumCode(PROP_VOICE_STEM_MODE, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN);
    packet.setBool(PROP_NO_BEAMING, true);
    packet.setUInt16(PROP_BRACE_GROUP, 3);
    packet.setUInt16(PROP_BRACKET_GROUP, 4);
    packet.setUInt16(PROP_BARLINE_GROUP, 5);
    packet.setUInt16(PROP_TEMPO_GROUP, 6);
    packet.setUInt16(PROP_MENSURSTRICH_GROUP, 8);
    packet.setFloat(PROP_MIN_SPACES_ABOVE, 7.5f);
    packet.setEnumCode(PROP_TAB_STEMS, kTabStemsBelow);
    packet.setBool(PROP_SHOW_CIRCLES_IN_TAB, true);

    Score_sys_staff staff;
    staff.m_staff_num = 3;
    staff.readStaffPacket(packet);
    // Without "Staff" the number stays, and so does the data staff.
    EXPECT_EQ(staff.m_staff_num, 3);
    EXPECT_EQ(staff.m_data_staff_num, 3);
    EXPECT_EQ(staff.m_center_line_stem, kCenterLineStemUp);
    EXPECT_EQ(staff.m_scaling, 0.75f);
    EXPECT_EQ(staff.m_voice_stem_mode, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN);
    EXPECT_TRUE(staff.m_no_beaming);
    EXPECT_EQ(staff.m_brace_group, 3);
    EXPECT_EQ(staff.m_bracket_group, 4);
    EXPECT_EQ(staff.m_barline_group, 5);
    EXPECT_EQ(staff.m_tempo_group, 6);
    EXPECT_EQ(staff.m_mensurstrich_group, 8);
    // The packet's room replaces the line geometry's; the absent one keeps it.
    EXPECT_EQ(staff.m_min_spaces_above, 7.5f);
    EXPECT_EQ(staff.m_min_spaces_below, 4.5f);
    // The setting is stored on a standard staff too; it is hasTabStems and its two companions that
    // also ask for the tablature type.
    EXPECT_EQ(staff.m_tab_stems, kTabStemsBelow);
    EXPECT_TRUE(staff.m_show_circles_in_tab);
}

TEST(SysStaff, StaffPacketWithoutSettingsKeepsTheRecord)
{
    Score_sys_staff staff;
    staff.m_scaling = 0.5f;
    staff.m_voice_stem_mode = ENUM_VOICE_STEM_MODE_JOINED_STEMS;
    staff.m_brace_group = 10001;
    staff.m_no_beaming = true;
    // The packet has the right type but no properties. The staff type does not stay as it was:
    // absent, it reads as standard, and five lines follow from that.
    staff.readStaffPacket(Core_packet(PACKET_STAFF_CONTROL));
    EXPECT_EQ(staff.m_staff_type, kStaffTypeStandard);
    EXPECT_EQ(staff.m_staffline_count, 5);
    EXPECT_EQ(staff.m_scaling, 0.5f);
    EXPECT_EQ(staff.m_voice_stem_mode, ENUM_VOICE_STEM_MODE_JOINED_STEMS);
    EXPECT_EQ(staff.m_brace_group, 10001);
    EXPECT_TRUE(staff.m_no_beaming);

    // A packet of another type carries none of the properties: nothing is
    // read and nothing raises.
    Score_sys_staff other;
    other.m_staff_num = 4;
    EXPECT_NO_THROW(other.readStaffPacket(Core_packet(PACKET_TEXT)));
    EXPECT_EQ(other.m_staff_num, 4);
    EXPECT_EQ(other.m_staffline_count, 5);
}

TEST(SysStaff, TabLineUnderY)
{
    Score_sys_staff staff;
    staff.setLineCount(6);
    staff.m_center = 100.0f;
    staff.m_tab_spc = 4.0f;
    struct Case {
        float y;
        std::uint8_t line;
    };
    const Case cases[] = {
        {110.0f, 1},  // the top line
        {100.0f, 4},  // the centre: 2.5 rounds away from zero to 3
        {90.0f, 6},  // the bottom line
        {101.0f, 3},  // 2.25 rounds to 2
        {98.0f, 4},  // 3.0
        {114.0f, 0},  // one line above the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(staff.tabLineAtY(c.y), c.line) << "y " << c.y;

    // Without a line space every y is the centre line; without lines, line 1.
    Score_sys_staff flat = staff;
    // A space of 0 would mean a division by zero, so the distance from the centre counts as none,
    // and even y 500 gives 2.5, rounded to 3, plus 1.
    flat.m_tab_spc = 0.0f;
    EXPECT_EQ(flat.tabLineAtY(500.0f), 4);
    Score_sys_staff empty;
    empty.m_tab_spc = 4.0f;
    EXPECT_EQ(empty.tabLineAtY(0.0f), 1);
}

TEST(SysStaff, TablatureBarlinesReachTheOuterLines)
{
    // A six-line tablature staff whose lines stand wider apart than the staff space.
    Score_sys_staff staff;
    staff.m_staff_type = kStaffTypeTablature;
    staff.m_num_tab_strings = 6;
    staff.setLineCount(6);
    // Only with unequal spacings can the test tell which one the barline uses: 2.5 * 6.0 reaches
    // 15 from the centre, to -85, while the staff space of 4.0 would stop at -90.
    staff.m_spc = 4.0f;
    staff.m_tab_spc = staff.m_line_spc = 6.0f;
    staff.m_center = -100.0f;
    EXPECT_EQ(staff.barlineTopY(), staff.m_center + staff.m_top_staffline * staff.m_line_spc);
    EXPECT_EQ(staff.barlineBottomY(), staff.m_center + staff.m_bottom_staffline * staff.m_line_spc);
    EXPECT_EQ(staff.barlineTopY(), -85.0f);
    EXPECT_EQ(staff.barlineBottomY(), -115.0f);
}

TEST(SysStaff, Queries)
{
    Score_sys_staff staff;
    staff.m_part_id = 7;
    staff.m_staff_num = 1;
    staff.setLineCount(2);
    staff.m_spc = staff.m_line_spc = 4.0f;
    staff.m_center = -20.0f;
    // A degree is half a staff space, so the outer lines of a two-line staff, at 0.5 and -0.5,
    // give 1 and -1.
    EXPECT_EQ(staff.topStafflineDegree(), 1);
    EXPECT_EQ(staff.bottomStafflineDegree(), -1);
    EXPECT_EQ(staff.barlineAboveDistance(), 6.0f);
    EXPECT_EQ(staff.barlineBelowDistance(), -6.0f);
    EXPECT_EQ(staff.barlineTopY(), -14.0f);
    EXPECT_EQ(staff.barlineBottomY(), -26.0f);
    EXPECT_TRUE(staff.isStaff(7, 1));
    // Only the low byte of the staff number is compared: 257 is 256 + 1 and matches staff 1.
    EXPECT_TRUE(staff.isStaff(7, 257));
    EXPECT_FALSE(staff.isStaff(7, 2));
    EXPECT_FALSE(staff.isStaff(8, 1));
    EXPECT_EQ(staff.getStaffId(), (std::pair<std::int32_t, std::uint8_t>(7, 1)));

    struct Lines {
        std::int32_t count;
        bool even;
    };
    // No lines do not count as even, although 0 is divisible by 2, so a plain remainder test would
    // fail the first row.
    for (const Lines& c : {Lines{0, false}, Lines{1, false}, Lines{2, true}, Lines{5, false}, Lines{6, true}}) {
        staff.setLineCount(c.count);
        EXPECT_EQ(staff.hasEvenLines(), c.even) << c.count;
    }

    struct Stems {
        std::int32_t staff_type;
        std::int32_t tab_stems;
        bool any, above, below;
    };
    const Stems stems[] = {
        {kStaffTypeTablature, kTabStemsNone, false, false, false},
        {kStaffTypeTablature, kTabStemsAbove, true, true, false},
        {kStaffTypeTablature, kTabStemsBelow, true, false, true},
        {kStaffTypeStandard, kTabStemsAbove, false, false, false},
    };
    for (const Stems& c : stems) {
        staff.m_staff_type = c.staff_type;
        staff.m_tab_stems = c.tab_stems;
        EXPECT_EQ(staff.hasTabStems(), c.any) << c.staff_type << "/" << c.tab_stems;
        EXPECT_EQ(staff.hasTabStemsAbove(), c.above) << c.staff_type << "/" << c.tab_stems;
        EXPECT_EQ(staff.hasTabStemsBelow(), c.below) << c.staff_type << "/" << c.tab_stems;
    }
}

}  // namespace
