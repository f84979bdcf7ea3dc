// The demo files in resources/demo/ and the score-file fuzz seeds in
// tests/fuzz/corpus/score_file/ are what make-demo writes today.
#include "core/core_schema.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes the demo files into a temporary folder and compares them byte for byte, so the shipped
// ones are not touched. Any change to the writers or the demo score fails here until the files are
// made again.
TEST(DemoFiles, RebuildGivesTheShippedBytes)
{
    Temp_folder folder;
    ustring error;
    ASSERT_TRUE(writeDemoFiles(folder.wide(), error)) << std::string(error.begin(), error.end());
    for (const char* name :
         {kDemoXmlFile, kDemoBinaryFile, kDemoHeaderFile, kDemoMusicXmlFile, kEnsembleXmlFile, kEnsembleBinaryFile}) {
        const std::string shipped = Temp_folder::readBytes(std::filesystem::path(SCRIVO_DEMO_FOLDER) / name);
        // Checked on its own, since an empty shipped file would equal an empty rebuilt one.
        EXPECT_FALSE(shipped.empty()) << name;
        EXPECT_EQ(folder.read(name), shipped) << name << ": run make-demo resources/demo to refresh it";
    }
}

TEST(DemoFiles, RebuildGivesTheShippedNewScoreTemplate)
{
    Temp_folder folder;
    ustring error;
    ASSERT_TRUE(writeNewScoreTemplate(folder.wide(), error)) << std::string(error.begin(), error.end());
    const std::string shipped =
        Temp_folder::readBytes(std::filesystem::path(SCRIVO_NEW_FOLDER) / kNewScoreTemplateFile);
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(folder.read(kNewScoreTemplateFile), shipped) << "run make-demo --template resources/New to refresh it";
}

TEST(DemoFiles, RebuildGivesTheShippedFuzzSeeds)
{
    Temp_folder folder;
    ustring error;
    ASSERT_TRUE(writeFuzzSeeds(folder.wide(), error)) << std::string(error.begin(), error.end());
    for (const char* name : {kEveryTypeXmlFile, kEveryTypeBinaryFile}) {
        const std::string shipped = Temp_folder::readBytes(std::filesystem::path(SCRIVO_FUZZ_SEED_FOLDER) / name);
        EXPECT_FALSE(shipped.empty()) << name;
        EXPECT_EQ(folder.read(name), shipped)
            << name << ": run make-demo resources/demo tests/fuzz/corpus/score_file to refresh it";
    }
}

// Packets per type in every list of the document, and how many of them carry
// a property.
void countTypes(const Score_document& document, std::map<std::int32_t, int>& packets,
                std::map<std::int32_t, int>& with_properties)
{
    // Holds pointers to the document's own lists, so the document must stay unchanged during the
    // count. A document with two parts gives seven lists: three of its own and two for each part.
    std::vector<const Core_packet_list*> lists = {&document.wrapperPackets(), &document.headerPackets(),
                                                  &document.metapart().packetList()};
    for (const Score_part& part : document.partsVector()) {
        lists.push_back(&part.packetList());
        lists.push_back(&part.timelineList());
    }
    for (const Core_packet_list* list : lists) {
        for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            ++packets[node->m_packet.type()];
            std::vector<std::int32_t> ids;
            node->m_packet.listPropertyIds(kListPresentRows, ids);
            // Counts packets, not properties: one packet with three properties set adds 1.
            with_properties[node->m_packet.type()] += ids.empty() ? 0 : 1;
        }
    }
}

// Loads the shipped seeds rather than fresh ones, in both the XML and the binary form, and fails
// on any load warning. A packet type added to the schema fails here until the seeds contain it.
TEST(DemoFiles, FuzzSeedsHoldEveryPacketTypeWithProperties)
{
    for (const char* name : {kEveryTypeXmlFile, kEveryTypeBinaryFile}) {
        SCOPED_TRACE(name);
        Core_storage context;
        Score_document document;
        const std::filesystem::path path = std::filesystem::path(SCRIVO_FUZZ_SEED_FOLDER) / name;
        ASSERT_TRUE(loadScoreFile(context, Temp_folder::widePath(path), document));
        EXPECT_TRUE(context.warnings().empty());
        std::map<std::int32_t, int> packets;
        std::map<std::int32_t, int> with_properties;
        countTypes(document, packets, with_properties);
        for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
            // Numbers without type information are gaps in the range and need no packet.
            if (packetTypeInfo(type) == nullptr)
                continue;
            // A type that was not found reads as 0 from the map and fails, as does one found
            // twice.
            EXPECT_EQ(packets[type], 1) << "type " << type;
            std::vector<const Core_relation_info*> stored;
            // A new packet of the type is asked which properties the type can store. Where there
            // are none, the seed's packet cannot carry one, so only its presence is required.
            Core_packet(type).listPropertyRows(kListStoredRows, stored);
            if (!stored.empty()) {
                EXPECT_EQ(with_properties[type], 1) << "type " << type;
            }
        }
    }
}

}  // namespace
