// Staff set-up scan: staff records from "Part control" and "Staff control",
// the brace of two-staff parts, tablature staves and the look-ups.
#include "score/document/score_staff_setup.h"

#include "core/core_property_ids.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

namespace {

Core_packet partControl(std::uint8_t staffs, std::uint16_t part_type = kPartTypeNotation)
{
    Core_packet packet(PACKET_PART_CONTROL);
    packet.setUInt8(PROP_NUMBER_OF_STAFFS, staffs);
    packet.setEnumCode(PROP_PART_TYPE, part_type);
    return packet;
}

// Brace group 0 leaves the property out, as in a file that names no group.
Core_packet staffControl(std::uint8_t staff, std::uint16_t staff_type = kStaffTypeStandard,
                         std::uint16_t brace_group = 0)
{
    Core_packet packet(PACKET_STAFF_CONTROL);
    packet.setUInt8(PROP_STAFF, staff);
    packet.setEnumCode(PROP_STAFF_TYPE, staff_type);
    if (brace_group != 0)
        packet.setUInt16(PROP_BRACE_GROUP, brace_group);
    return packet;
}

TEST(StaffSetup, TwoStaffPartIsBracedWithItsOwnGroup)
{
    struct Case {
        std::uint32_t part_id;
        std::uint16_t group_in_file;
        std::uint16_t expected;
    };
    // Whatever group the file names, the two staves share part id + 10000.
    const Case cases[] = {{1, 0, 10001}, {7, 3, 10007}, {65535, 0, 9999}};
    for (const Case& c : cases) {
        Score_part part;
        part.setPartId(c.part_id);
        part.packetList().pushBack(partControl(2));
        part.packetList().pushBack(staffControl(1, kStaffTypeStandard, c.group_in_file));
        part.packetList().pushBack(staffControl(2, kStaffTypeStandard, c.group_in_file));
        // Runs after the part id is set and the packets are in place, since the group comes from
        // the id and the staff records from the packets.
        readStaffSetup(part);
        ASSERT_EQ(part.staves().size(), 2u);
        for (std::uint8_t staff = 1; staff <= 2; ++staff) {
            const Score_sys_staff* record = staffInfo(part, staff);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_brace_group, c.expected) << "part " << c.part_id;
            EXPECT_EQ(record->m_data_staff_num, staff);
            EXPECT_EQ(record->m_data_staff_count, 2);
            EXPECT_EQ(record->m_staff_count, 2);
        }
        EXPECT_TRUE(staffInfo(part, 1)->m_is_pair_first);
        EXPECT_TRUE(staffInfo(part, 2)->m_is_pair_second);
        EXPECT_EQ(dataStaffCount(part), 2u);
    }
}

TEST(StaffSetup, OneStaffPartKeepsTheGroupOfItsFile)
{
    Score_part part;
    part.setPartId(4);
    part.packetList().pushBack(partControl(1));
    part.packetList().pushBack(staffControl(1, kStaffTypeStandard, 12));
    readStaffSetup(part);
    // The fixed group is for two-staff parts only: this part keeps 12 and does not get 4 + 10000.
    // Its five staff lines are a default, as no packet states a line count.
    EXPECT_EQ(staffInfo(part, 1)->m_brace_group, 12);
    EXPECT_EQ(staffInfo(part, 1)->m_staffline_count, 5);
    EXPECT_FALSE(staffInfo(part, 1)->m_part_has_pair);
}

TEST(StaffSetup, TablatureStaffShowsTheNotationStaffsData)
{
    Score_part part;
    part.packetList().pushBack(partControl(2));
    part.packetList().pushBack(staffControl(1));
    part.packetList().pushBack(staffControl(2, kStaffTypeTablature));
    readStaffSetup(part);
    EXPECT_EQ(part.tabStaff(), 2u);
    // The tablature staff holds no data of its own. The part shows two staves but counts one data
    // staff, and staff 2 points back to data staff 1. Code that loops over data must use this
    // count, not the number of staves.
    EXPECT_EQ(dataStaffCount(part), 1u);
    const Score_sys_staff* tab = tabStaffInfo(part);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->m_data_staff_num, 1);
    EXPECT_FALSE(tab->m_tab_parallel);
    EXPECT_FALSE(tab->m_staff_tab_only);
    // The parallel flag sits on the notation staff that has a tablature beside it, not on the
    // tablature staff itself.
    EXPECT_TRUE(staffInfo(part, 1)->m_tab_parallel);
    EXPECT_EQ(staffInfo(part, 1)->m_data_staff_count, 1);

    // A one-staff tablature part.
    Score_part solo;
    solo.packetList().pushBack(partControl(1, kPartTypeSequence));
    solo.packetList().pushBack(staffControl(1, kStaffTypeTablature));
    readStaffSetup(solo);
    // With no notation staff to follow, the only staff is marked as tablature only. The sequence
    // flag comes separately, from the part type.
    EXPECT_TRUE(staffInfo(solo, 1)->m_staff_tab_only);
    EXPECT_TRUE(staffInfo(solo, 1)->m_is_sequence);
    // Read again without the tablature staff: the tab staff is gone.
    solo.packetList().clear();
    solo.packetList().pushBack(partControl(1));
    // A second read must reset what the first one stored; otherwise staff 1 would still be taken
    // for the tablature staff after its Staff control is gone.
    readStaffSetup(solo);
    EXPECT_EQ(solo.tabStaff(), 0u);
    EXPECT_EQ(tabStaffInfo(solo), nullptr);
}

TEST(StaffSetup, IgnoresStaffControlsOutsideThePartAndBeyondTheScan)
{
    Score_part part;
    part.packetList().pushBack(partControl(1));
    part.packetList().pushBack(staffControl(2, kStaffTypeTablature));  // no such staff
    // Two packets already stand before these fillers, so the valid Staff control for staff 1 ends
    // up behind the scan limit. It is ignored, and the staff keeps the standard type.
    for (std::uint32_t i = 0; i < kStaffSetupScanLimit; ++i)
        part.packetList().pushBack(Core_packet(PACKET_TEXT));
    part.packetList().pushBack(staffControl(1, kStaffTypeTablature));  // packet 103
    readStaffSetup(part);
    EXPECT_EQ(part.tabStaff(), 0u);
    EXPECT_EQ(staffInfo(part, 1)->m_staff_type, kStaffTypeStandard);
}

TEST(StaffSetup, LookUpsOutsideTheStaves)
{
    Score_part part;
    part.packetList().pushBack(partControl(2));
    Core_packet second = staffControl(2);
    second.setEnumCode(PROP_VOICE_STEM_MODE, 2);
    second.setBool(PROP_NO_BEAMING, true);
    part.packetList().pushBack(second);
    // Only staff 2 has a Staff control packet. Staff 1 still exists because Part control states
    // two staves, and its settings stay at their defaults, hence no beaming ban on it below.
    readStaffSetup(part);
    // Staff numbers start at 1, so 0 and 3 lie just outside the two staves and give null, which
    // callers must check for.
    EXPECT_EQ(staffInfo(part, 0), nullptr);
    EXPECT_EQ(staffInfo(part, 3), nullptr);
    EXPECT_NE(staffAt(part, 2), nullptr);
    EXPECT_EQ(voiceStemMode(part, 2), 2);
    EXPECT_TRUE(noBeaming(part, 2));
    EXPECT_FALSE(noBeaming(part, 1));
}

TEST(StaffSetup, ScratchPartHasAOneLineStaff)
{
    Score_part part;
    // Builds its staff record directly: the part has no packets and readStaffSetup is not called.
    part.makeScratch();
    EXPECT_EQ(part.staves().size(), 1u);
    EXPECT_EQ(part.staves()[0].m_staffline_count, 1);
    EXPECT_EQ(part.staves()[0].m_barline_above, 1.0f);
}

TEST(StaffSetup, VoicesSeenOfEachDataStaff)
{
    Score_part part;
    Core_packet point = score_test::markerPoint(3, 4, 4);
    // One list on the marker point covers both staves: 1 and 2 go to data staff 1, 5 and 7 to data
    // staff 2. The voices keep their numbers and are not counted again from 1 on the second staff.
    point.setUInt8Vector(PROP_VOICES_SEEN, {1, 2, 5, 7});
    part.packetList().pushBack(point);
    score_test::addEnd(part.packetList());
    part.rebuildMarkerCache();
    EXPECT_EQ(voicesSeenInMeasure(part, 1, 3), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(voicesSeenInMeasure(part, 2, 3), (std::vector<std::uint8_t>{5, 7}));
    // Neither marker 0 nor measure 4 has a marker point in this part, and both give an empty list.
    EXPECT_TRUE(voicesSeenInMeasure(part, 1, 0).empty());
    EXPECT_TRUE(voicesSeenInMeasure(part, 1, 4).empty());
}

}  // namespace
