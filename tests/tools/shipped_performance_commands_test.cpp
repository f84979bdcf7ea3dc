// The shipped files of the performance-commands panel: its images, at their
// generator's size and pixels, and the default controller actions, which
// list every performance command once with a key of its own.
#include "tools/make-resources/performance_images.h"
#include "tools/make-resources/shipped_resources.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace gfx = platform::gfx;

// Checks the panel's images against a new drawing, and the default controller actions against a
// fixed table of commands and against the packets that make-resources builds. The walk over the
// actions tests each packet and the order of commands as it goes, while the sets it fills are
// compared once it is done.
const std::filesystem::path kShipped(SCRIVO_RESOURCES_FOLDER);

TEST(ShippedPerformanceCommands, ImagesShipAsTheirGeneratorDrawsThem)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writePerformanceImages(folder.path(), error)) << toUtf8(error);
    // The comparison below walks the generator's own list, so it can't notice an entry missing
    // from that list; the fixed number can.
    EXPECT_EQ(performanceImages().size(), 10u);
    shipped_images::expectShippedAsDrawn(kShipped / "PerformanceCommands", folder.path() / "PerformanceCommands",
                                         performanceImages());
}

TEST(ShippedPerformanceCommands, DefaultsListEveryCommandOnceWithItsOwnKey)
{
    Core_packet_list packets;
    Core_storage storage;
    ASSERT_TRUE(storage.readPacketFile(utf8StringToWide((kShipped / "Lists" / "ControllerActions.tpk").string()),
                                       kStorageFormatXml, packets));
    std::set<std::uint16_t> commands;
    std::set<std::int32_t> notes;
    std::uint16_t previous = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        std::uint16_t command = 0;
        std::int32_t note = -1;
        EXPECT_EQ(node->m_packet.type(), PACKET_CONTROLLER_ACTION);
        ASSERT_EQ(node->m_packet.getEnumCode(PROP_UI_COMMAND, command), kPacketOk);
        ASSERT_EQ(node->m_packet.getInt(PROP_CONTROLLER_NOTE, note), kPacketOk);
        // Commands must rise strictly, so a repeat such as 171 after 171 fails here. The set alone
        // would swallow it.
        EXPECT_GT(command, previous);
        previous = command;
        commands.insert(command);
        notes.insert(note);
    }
    const std::set<std::uint16_t> table = {169, 171, 172, 174, 176, 177, 178, 179, 180, 181, 182,
                                           183, 184, 185, 186, 187, 188, 189, 194, 198, 199, 200,
                                           201, 202, 203, 204, 206, 207, 208, 209, 210};
    EXPECT_EQ(commands, table);
    // The table has 31 commands. Two actions sharing a note would leave at most 30 in the set.
    EXPECT_EQ(notes.size(), table.size());
    Core_packet_list built;
    ustring error;
    ASSERT_TRUE(buildControllerActionPackets(built, error)) << toUtf8(error);
    // Compares the number of packets, not their contents.
    EXPECT_EQ(built.count(), packets.count());
}

}  // namespace
