/*
 * Checks how pitch lists are stored in packets as 16-bit codes and read back. The status is 0 for
 * success, 1 for an absent list and 2 for a retired property, while other schema errors are
 * thrown. Reading replaces the caller's vector, and writing an empty list removes the property.
 */
#include "score/records/pitch_list_packets.h"

#include "core/core_property_ids.h"
#include "score/values/pitch_list.h"

#include <gtest/gtest.h>

namespace {

const std::int32_t kRetiredProperty = 582;  // retired: no packet type carries it

TEST(PitchListPackets, WritesCodesAndReadsThemBack)
{
    Core_packet notes(PACKET_NOTES);
    const std::vector<Score_pitch> written = {Score_pitch(0, 0), Score_pitch(0, 1), Score_pitch(-1, -1),
                                              Score_pitch(3, 0, 1)};
    ASSERT_EQ(writePitchList(written, notes, PROP_PITCHES), 0);

    std::vector<std::uint16_t> codes;
    ASSERT_EQ(notes.getUInt16Vector(PROP_PITCHES, codes), 0);
    // The hundreds hold the step plus 50, the tens the alteration (1 sharp, 3 flat) and the units
    // the third pitch value. Step -1 with a flat is thus 49, 3, 0: 4930.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{5000, 5010, 4930, 5301}));

    std::vector<Score_pitch> read = {Score_pitch(9, 9)};
    ASSERT_EQ(readPitchList(read, notes, PROP_PITCHES), 0);
    EXPECT_EQ(read, written);
}

TEST(PitchListPackets, AbsentListReadsEmptyAndEmptyWriteRemoves)
{
    Core_packet notes(PACKET_NOTES);
    std::vector<Score_pitch> read = {Score_pitch(1, 0)};
    EXPECT_EQ(readPitchList(read, notes, PROP_TIE_IN_PITCHES), 1);
    EXPECT_TRUE(read.empty());

    ASSERT_EQ(writePitchList({Score_pitch(2, 0)}, notes, PROP_TIE_IN_PITCHES), 0);
    EXPECT_TRUE(notes.hasProperty(PROP_TIE_IN_PITCHES));
    EXPECT_EQ(writePitchList({}, notes, PROP_TIE_IN_PITCHES), 0);
    EXPECT_FALSE(notes.hasProperty(PROP_TIE_IN_PITCHES));
}

TEST(PitchListPackets, OutOfRangeDigitsReadAsDefaults)
{
    Core_packet notes(PACKET_NOTES);
    // Raw codes are stored directly, since writePitchList would not produce them.
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, {0, 65535, 5059}), 0);
    std::vector<Score_pitch> read;
    ASSERT_EQ(readPitchList(read, notes, PROP_PITCHES), 0);
    ASSERT_EQ(read.size(), 3u);
    // Code 0 would be step -50 and 65535 step 605; both are limited to the range -49 to 49.
    EXPECT_EQ(read[0], Score_pitch(-49, 0));
    EXPECT_EQ(read[1], Score_pitch(49, -1));  // tens digit 3 flat, units 5 leaves the quarter 0
    EXPECT_EQ(read[2], Score_pitch(0, 0, 0));  // tens 5 and units 9 leave the defaults
}

TEST(PitchListPackets, SchemaErrorsAreRaisedOrPassedBack)
{
    Core_packet notes(PACKET_NOTES);
    std::vector<Score_pitch> read = {Score_pitch(1, 0)};
    // Another data type: the vector is emptied, then the packet error is raised.
    EXPECT_THROW(readPitchList(read, notes, PROP_DURATION_COUNT), Core_packet_error);
    EXPECT_TRUE(read.empty());
    EXPECT_THROW(readPitchList(read, notes, 9999), Core_packet_error);
    EXPECT_THROW(writePitchList({Score_pitch()}, notes, PROP_DURATION_COUNT), Core_packet_error);
    // A retired property is passed back as status 2, nothing read or written.
    EXPECT_EQ(readPitchList(read, notes, kRetiredProperty), 2);
    EXPECT_EQ(writePitchList({Score_pitch()}, notes, kRetiredProperty), 2);
}

}  // namespace
