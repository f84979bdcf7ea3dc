/*
 * Checks how a part resolves a region id that several slurs or guitar techniques share. The region
 * maps are filled by hand with pairs that repeat one id, and packets naming that id are then asked
 * for their voice, which follows from the staff side of the region found. The object number
 * chooses among pairs with equal ids; when it is absent or matches none, the first pair in list
 * order answers.
 */
#include "score/document/score_part.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

TRegion_pair regionPair(std::uint16_t id, std::uint32_t objnum, std::int32_t side)
{
    TRegion_pair pair;
    pair.m_region_id = id;
    pair.m_objnum = objnum;
    // Both side fields get the same value, so the result does not depend on which of them a
    // look-up reads.
    pair.m_staff_side = side;
    pair.m_rendered_staff_side = side;
    return pair;
}

Core_packet regionPacket(std::int32_t type, std::uint16_t id, std::uint32_t objnum)
{
    Core_packet packet(type);
    packet.setFromText(PROP_START_OR_END, u"strt");
    packet.setUInt16(PROP_REGION_ID, id);
    packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    // Object number 0 leaves the property out, which gives the case of a packet that names only an
    // id.
    if (objnum != 0)
        packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

}  // namespace

// A long part gives a slur's or technique's id again once its region has
// ended: the packet's objnum then names which region it belongs to.
TEST(PartMaps, AnIdUsedAgainFindsTheRegionOfThePacketsObjnum)
{
    Score_part part;
    part.maps().slurMap(1).m_pairs = {regionPair(5, 11, ENUM_MEASNUM_STAFF_SIDE_ABOVE),
                                      regionPair(5, 12, ENUM_MEASNUM_STAFF_SIDE_BELOW)};
    // The sides are the reverse of the slurs': voice 1 for object 22 shows that the look-up passed
    // over 21, the first pair, which lies below.
    part.maps().guitartechMap(1).m_pairs = {regionPair(8, 21, ENUM_MEASNUM_STAFF_SIDE_BELOW),
                                            regionPair(8, 22, ENUM_MEASNUM_STAFF_SIDE_ABOVE)};
    struct Case {
        const char* what;
        Core_packet packet;
        std::uint8_t voice;
    };
    const Case cases[] = {
        {"first slur of the id", regionPacket(PACKET_SLUR, 5, 11), 1},
        {"second slur of the id", regionPacket(PACKET_SLUR, 5, 12), 2},
        {"no objnum: the first of the id", regionPacket(PACKET_SLUR, 5, 0), 1},
        {"an objnum no region holds: the first of the id", regionPacket(PACKET_SLUR, 5, 99), 1},
        {"an id no region holds", regionPacket(PACKET_SLUR, 6, 12), 0},
        {"second technique of the id", regionPacket(PACKET_GUITAR_TECHNIQUE, 8, 22), 1},
    };
    // Voice 0 means that no region has the id, even if the object number exists under another id,
    // as 12 does for slur id 6.
    for (const Case& c : cases)
        EXPECT_EQ(part.attachmentVoice(c.packet), c.voice) << c.what;
    TRegion_pair found;
    ASSERT_TRUE(part.maps().findSlurRegion(5, found, 12));
    EXPECT_EQ(found.m_objnum, 12u);
    // Without an object number the look-up returns the first pair of the id, here 21.
    ASSERT_TRUE(part.maps().findGuitartechRegion(8, found));
    EXPECT_EQ(found.m_objnum, 21u);
}
