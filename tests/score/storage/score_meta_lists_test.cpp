// Meta lists: the grouped header, its order when written back, the look-ups,
// and packets a plain grouping would lose surviving a load-save cycle.
#include "score/document/score_meta_lists.h"

#include "core/core_property_ids.h"
#include "score/storage/score_storage.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A track is known by its reference alone. Plug-in settings point to it with the same property,
// which is how they find their track.
Core_packet track(std::int32_t type, std::uint32_t reference)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_TRACK_REFERENCE, reference);
    return packet;
}

Core_packet plugin(std::uint32_t reference, std::uint32_t slot)
{
    Core_packet packet = track(PACKET_PLUGIN_SETTING, reference);
    packet.setUInt32(PROP_PLUGIN_SLOT, slot);
    return packet;
}

Core_packet style(std::uint16_t style_id)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    packet.setEnumCode(PROP_STYLE_ID, style_id);
    return packet;
}

// The property depends on the type: page texts keep their words under another id than titles do.
Core_packet named(std::int32_t type, const char16_t* text)
{
    Core_packet packet(type);
    packet.setString(type == PACKET_PAGE_TEXT ? PROP_PAGE_TEXT : PROP_TITLE_TEXT, text);
    return packet;
}

std::vector<std::int32_t> typesOf(const Core_packet_list& list)
{
    std::vector<std::int32_t> types;
    // The list ends at its end node, not at null, so the walk has to compare with endNode().
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        types.push_back(node->m_packet.type());
    return types;
}

// Compares whole packets and not just types, so a packet that lost or changed a property counts as
// missing.
std::size_t countOf(const Core_packet_list& list, const Core_packet& wanted)
{
    std::size_t count = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        count += node->m_packet == wanted ? 1 : 0;
    return count;
}

// A header out of order, with a page text and a staff title before the
// first layout and plug-in settings for a missing track, for a track that
// comes later, and for a reference both a channel and an instrument use.
Score_document unorderedDocument()
{
    Score_document document;
    Core_packet_list& header = document.headerPackets();
    header.pushBack(Core_packet(PACKET_STAFF_FORMATTING));
    header.pushBack(named(PACKET_PAGE_TEXT, u"early page text"));
    header.pushBack(named(PACKET_STAFF_TITLE, u"early title"));
    // This style stands before the first layout and belongs to the document; style 3 comes after
    // the layout control and belongs to that layout.
    header.pushBack(style(2));
    header.pushBack(plugin(10002, 1));  // its instrument comes later
    header.pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
    header.pushBack(named(PACKET_PAGE_TEXT, u"layout page text"));
    header.pushBack(style(3));
    header.pushBack(Core_packet(PACKET_DOCUMENT));
    header.pushBack(track(PACKET_CHANNEL, 300));
    header.pushBack(track(PACKET_INSTRUMENT, 300));
    header.pushBack(plugin(300, 2));  // both use 300: kept once
    header.pushBack(plugin(10001, 3));  // no such track
    header.pushBack(track(PACKET_INSTRUMENT, 10002));
    header.pushBack(Core_packet(PACKET_KEYBOARD_MAPPING));
    header.pushBack(Core_packet(PACKET_RULES));
    return document;
}

TEST(MetaLists, GroupsTheHeaderAndWritesItInOrder)
{
    Score_meta_lists lists;
    // The document is a temporary that is gone after this line, so the lists must hold their own
    // copies of the packets.
    lists.readMetaPacketLists(unorderedDocument());
    EXPECT_EQ(lists.m_document.type(), PACKET_DOCUMENT);
    EXPECT_EQ(lists.m_text_styles.count(), 1u);
    ASSERT_EQ(lists.m_layouts.size(), 1u);
    EXPECT_EQ(lists.m_layouts[0].m_page_texts.count(), 1u);
    EXPECT_EQ(lists.m_layouts[0].m_text_styles.count(), 1u);
    ASSERT_EQ(lists.m_instruments.size(), 2u);
    // Reference 300 fits a channel and an instrument; the instrument gets the setting and the
    // channel none, since a setting placed twice would also be written twice.
    EXPECT_EQ(lists.m_instruments[0].m_plugins.count(), 1u);  // 300
    EXPECT_EQ(lists.m_instruments[1].m_plugins.count(), 1u);  // 10002, met before its instrument
    EXPECT_EQ(lists.m_channels[0].m_plugins.count(), 0u);
    // The setting for 10001 has no track. It is held apart instead of being dropped, so that it
    // can be written back.
    EXPECT_EQ(lists.m_unplaced_plugins.count(), 1u);
    // The page text and the staff title that came before any layout; the style in the same place
    // is grouped with the document's styles.
    EXPECT_EQ(lists.m_texts_before_layouts.count(), 2u);
    ASSERT_NE(lists.findGroup(PACKET_KEYBOARD_MAPPING), nullptr);
    EXPECT_EQ(lists.findGroup(PACKET_HITPOINT), nullptr);
    EXPECT_NE(lists.getLayoutControl(0), nullptr);
    EXPECT_EQ(lists.getLayoutControl(1), nullptr);
    EXPECT_EQ(lists.getLayoutControl(-1), nullptr);

    Core_packet_list out;
    // The list already holds a packet that must not turn up in the result.
    out.pushBack(Core_packet(PACKET_TEST));  // emptied first
    lists.writeMetaPacketLists(out);
    // Sixteen packets go in and sixteen come out. Each plug-in setting follows its instrument, the
    // one without a track comes after the last instrument, and the early texts stand before the
    // layout control, so reading the result again groups them the same way.
    EXPECT_EQ(typesOf(out),
              (std::vector<std::int32_t>{PACKET_DOCUMENT, PACKET_TEXT_STYLE, PACKET_PAGE_TEXT, PACKET_STAFF_TITLE,
                                         PACKET_LAYOUT_CONTROL, PACKET_PAGE_TEXT, PACKET_TEXT_STYLE, PACKET_RULES,
                                         PACKET_CHANNEL, PACKET_INSTRUMENT, PACKET_PLUGIN_SETTING, PACKET_INSTRUMENT,
                                         PACKET_PLUGIN_SETTING, PACKET_PLUGIN_SETTING, PACKET_KEYBOARD_MAPPING,
                                         PACKET_STAFF_FORMATTING}));
    // Every packet read is written exactly once.
    const Score_document original = unorderedDocument();
    for (const Core_packet_node* node = original.headerPackets().firstNode();
         node != original.headerPackets().endNode(); node = node->m_next)
        EXPECT_EQ(countOf(out, node->m_packet), countOf(original.headerPackets(), node->m_packet));
}

// The two systems differ in their index alone, so a look-up that left out the system would find
// the first packet for both.
TEST(MetaLists, FormattingLookUps)
{
    Score_document document;
    for (const std::uint32_t system : {1u, 2u}) {
        Core_packet formatting(PACKET_SYSTEM_FORMATTING);
        formatting.setUInt32(PROP_LAYOUT_ID, 4);
        formatting.setUInt32(PROP_SYSTEM_INDEX, system);
        document.headerPackets().pushBack(formatting);
        Core_packet staff(PACKET_STAFF_FORMATTING);
        staff.setUInt32(PROP_LAYOUT_ID, 4);
        staff.setUInt32(PROP_SYSTEM_INDEX, system);
        staff.setUInt32(PROP_PART_ID, 2);
        staff.setUInt8(PROP_STAFF, 1);
        document.headerPackets().pushBack(staff);
    }
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    const Core_packet* system = lists.findSystemFormatting(4, 2, 0);
    ASSERT_NE(system, nullptr);
    // Starts at 0, which no packet here has, so the 2 must have been read from the packet found.
    std::uint32_t index = 0;
    system->getUInt32(PROP_SYSTEM_INDEX, index);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(lists.findSystemFormatting(4, 3, 0), nullptr);
    EXPECT_NE(lists.findStaffFormatting(4, 1, 2, 1), nullptr);
    // Staff 2 and, below, part 3 have no packet: one differing key is enough for a miss, and there
    // is no fallback to a near match.
    EXPECT_EQ(lists.findStaffFormatting(4, 1, 2, 2), nullptr);
    EXPECT_EQ(lists.findStaffFormatting(4, 1, 3, 1), nullptr);
}

class MetaListsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters in place, so it needs a string that
        // can be changed. The folder is stored only after it was made; a failure leaves m_folder
        // empty for TearDown.
        std::string pattern = (fs::temp_directory_path() / "meta-lists-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Copies the path one char at a time into the wider string, which gives the right text for
    // ASCII paths.
    ustring path(const char* name) const
    {
        const std::string text = (m_folder / name).string();
        return ustring(text.begin(), text.end());
    }

    fs::path m_folder;
};

TEST_F(MetaListsFiles, LoadSaveCycleKeepsEveryHeaderPacket)
{
    // What the fix-ups after loading do: group the header and write it back,
    // then save; twice, in both forms.
    for (const int format : {kStorageFormatCodeBinary, kStorageFormatCodeXml}) {
        Score_document document = unorderedDocument();
        // One measure and the end packets give the document a body to save along with its header.
        document.metapart().packetList().pushBack(score_test::markerPoint(1, 4, 4));
        score_test::addEnd(document.metapart().packetList());
        // A copy made before the first cycle, since the header itself is emptied and written anew
        // in each one.
        const Core_packet_list original = document.headerPackets();
        // The second cycle starts from what the first one wrote and loaded, so a packet that
        // survives being grouped once but not twice is noticed.
        for (int cycle = 0; cycle < 2; ++cycle) {
            Score_meta_lists lists;
            lists.readMetaPacketLists(document);
            // Writes into the header the lists were read from. This works because the lists keep
            // copies; references into the header would be lost when it is emptied.
            lists.writeMetaPacketLists(document.headerPackets());
            Core_storage context;
            ASSERT_TRUE(writeScoreFile(context, path("cycle.scrivo"), format, document));
            Score_document loaded;
            ASSERT_TRUE(loadScoreFile(context, path("cycle.scrivo"), loaded));
            // The loaded document replaces the one in memory, so the next cycle and the checks
            // work on what was really in the file.
            document = loaded;
        }
        const Core_packet_list& header = document.headerPackets();
        // The "Document" packet records the form it was saved in.
        EXPECT_EQ(header.count(), original.count()) << "format " << format;
        // The packets of the test header all differ from one another, so each must be found
        // exactly once: 0 means lost and 2 means written twice.
        for (const Core_packet_node* node = original.firstNode(); node != original.endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_DOCUMENT)
                continue;
            EXPECT_EQ(countOf(header, node->m_packet), 1u) << "format " << format << " type " << node->m_packet.type();
        }
        // The packets without a place in the grouping are named again here: a setting without a
        // track and the two texts before the first layout.
        EXPECT_EQ(countOf(header, plugin(10001, 3)), 1u);
        EXPECT_EQ(countOf(header, named(PACKET_PAGE_TEXT, u"early page text")), 1u);
        EXPECT_EQ(countOf(header, named(PACKET_STAFF_TITLE, u"early title")), 1u);
    }
}

}  // namespace
