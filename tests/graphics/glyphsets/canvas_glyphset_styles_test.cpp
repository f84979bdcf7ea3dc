// The text styles of a glyph set kept apart: read while the set's file is
// what they were made from, and loadGlyphset hands out the same packets
// either way.
#include "graphics/glyphsets/canvas_glyphset_styles.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_fonts.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks that the text styles copied out of a glyph set file are used while the set's bytes are
// unchanged, and that the set itself is read otherwise. The fixture writes a small set into a
// temporary application data folder. The tests then write a copy, alter the set or the copy, and
// compare three readings: the copy, the set file filtered for styles, and what loadGlyphset
// returns. Loaded sets are cached for the process, so the cache is emptied before a load and again
// in TearDown.
Core_packet styleSheet(std::uint16_t id, const char16_t* family)
{
    Core_packet packet(PACKET_TEXT_STYLE);
    EXPECT_EQ(packet.setEnumCode(PROP_STYLE_ID, id), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_FONT_FAMILY, family), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_FONT_SIZE, 12), kPacketOk);
    return packet;
}

// Copies the packets into a vector, which can be compared with == and outlives the list. endNode
// marks the end of the walk and holds no packet to read.
std::vector<Core_packet> packetsOf(const Core_packet_list& list)
{
    std::vector<Core_packet> packets;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        packets.push_back(node->m_packet);
    return packets;
}

// Reads the set directly, without the copy or loadGlyphset, and so supplies the expected value for
// both. The fixture's four packets yield two styles.
std::vector<Core_packet> stylesOfSetFile(const fs::path& file)
{
    Core_storage storage;
    Core_packet_list list;
    EXPECT_TRUE(storage.readPacketFile(utf8StringToWide(file.string()), kStorageFormatXml, list));
    std::vector<Core_packet> styles;
    for (const Core_packet& packet : packetsOf(list)) {
        if (packet.type() == PACKET_TEXT_STYLE)
            styles.push_back(packet);
    }
    return styles;
}

std::vector<Core_packet> loadedStyles()
{
    // Without this a second call could return the styles of an earlier load and hide a change to
    // the file.
    clearLoadedGlyphsets();
    Core_packet_list out;
    EXPECT_TRUE(loadGlyphset(kGlyphsetDidod, out));
    return packetsOf(out);
}

// Rewrites the file with the first letter of word changed, keeping its
// size; a later time.
void changeFirstLetter(const fs::path& file, const std::string& word, char to)
{
    std::string text;
    {
        // The inner block closes the reader before the same file is truncated for writing.
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = text.find(word);
    ASSERT_NE(at, std::string::npos);
    text[at] = to;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    // The temporary stream above is closed at the end of its statement, so the new time is set
    // after the last write and is not overwritten by it.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
}

class Glyphset_styles_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = appDataFolder();
        m_folder = fs::temp_directory_path() / ("scrivo-glyphset-styles-" + std::to_string(getpid()));
        fs::create_directories(m_folder / kGlyphsetsFolderName);
        setAppDataFolder(utf8StringToWide(m_folder.string()));
        m_set = m_folder / kGlyphsetsFolderName / "QelDidod.tpk";
        // A glyph definition stands between the two styles, so a copy must pick packets by type
        // and keep their order rather than take one run of the file.
        Core_packet_list list;
        list.pushBack(Core_packet(PACKET_GLYPHSET_CONTROL));
        list.pushBack(styleSheet(2, u"Times New Roman"));
        Core_packet define(PACKET_GLYPH_DEFINE);
        EXPECT_EQ(define.setEnumCode(PROP_GLYPH_ID, 3), kPacketOk);
        EXPECT_EQ(define.setString(PROP_GLYPH_TEXT, u"\ue050"), kPacketOk);
        list.pushBack(define);
        list.pushBack(styleSheet(3, u"Bravura"));
        Core_storage storage;
        ASSERT_TRUE(storage.writePacketFile(utf8StringToWide(m_set.string()), kStorageFormatXml, list));
    }
    void TearDown() override
    {
        clearLoadedGlyphsets();
        setAppDataFolder(m_saved);
        fs::remove_all(m_folder);
    }

    ustring m_saved;
    fs::path m_folder;
    fs::path m_set;
};

}  // namespace

TEST_F(Glyphset_styles_files, ACopyHoldsTheSetsStylesWhileTheSetKeepsItsBytes)
{
    ustring error;
    ASSERT_TRUE(writeGlyphsetStylesCopy(m_set, error)) << toUtf8(error);
    const std::vector<Core_packet> expected = stylesOfSetFile(m_set);
    ASSERT_EQ(expected.size(), 2u);
    Core_packet_list copy;
    ASSERT_TRUE(readGlyphsetStylesCopy(m_set, copy));
    EXPECT_EQ(packetsOf(copy), expected);
    EXPECT_EQ(loadedStyles(), expected);

    // The same bytes at a later time (a copy, a checkout): still the set's.
    fs::last_write_time(m_set, fs::last_write_time(m_set) + std::chrono::seconds(5));
    Core_packet_list touched;
    EXPECT_TRUE(readGlyphsetStylesCopy(m_set, touched));

    // An edit of the set: the copy is not read, and loadGlyphset reads the set.
    changeFirstLetter(m_set, "Bravura", 'C');
    // The edit turns "Bravura" into "Cravura" and keeps the size, so the change has to be noticed
    // from the content.
    Core_packet_list stale;
    EXPECT_FALSE(readGlyphsetStylesCopy(m_set, stale));
    // A refused read leaves the list empty, so a caller can go on to fill it from the set.
    EXPECT_EQ(stale.count(), 0u);
    const std::vector<Core_packet> edited = stylesOfSetFile(m_set);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_NE(edited, expected);
    EXPECT_EQ(loadedStyles(), edited);

    std::ofstream(m_set, std::ios::binary | std::ios::app) << "\n";
    EXPECT_FALSE(readGlyphsetStylesCopy(m_set, stale)) << "another size";
}

TEST_F(Glyphset_styles_files, WithoutACopyOrWithADamagedOneTheSetIsRead)
{
    const std::vector<Core_packet> expected = stylesOfSetFile(m_set);
    Core_packet_list none;
    EXPECT_FALSE(readGlyphsetStylesCopy(m_set, none));
    EXPECT_EQ(loadedStyles(), expected);

    ustring error;
    ASSERT_TRUE(writeGlyphsetStylesCopy(m_set, error)) << toUtf8(error);
    // The suffix is added to the full file name, after ".tpk", and does not replace the extension.
    const fs::path stamp = m_set.string() + kGlyphsetStylesSourceSuffix;
    // Half a stamp no longer vouches for the set, even though the set is unchanged. The read is
    // refused and loading falls back to the set.
    fs::resize_file(stamp, fs::file_size(stamp) / 2);
    EXPECT_FALSE(readGlyphsetStylesCopy(m_set, none));
    EXPECT_EQ(loadedStyles(), expected);

    EXPECT_FALSE(writeGlyphsetStylesCopy(m_folder / "missing.tpk", error));
    EXPECT_FALSE(error.empty());
}

TEST(BuiltinGlyphsets, StylesCopiesHoldTheTextStylesOfTheirSets)
{
    for (const char* name : {"QelDidod.tpk", "QelJazz.tpk"}) {
        const fs::path set = graphicsDataFolder() / kGlyphsetsFolderName / name;
        // The skip ends the whole test, so one set without its stamp file also leaves the sets
        // after it unchecked.
        if (!fs::exists(set.string() + kGlyphsetStylesSourceSuffix))
            GTEST_SKIP() << "the build writes the copies with the shipped lists";
        Core_packet_list copy;
        ASSERT_TRUE(readGlyphsetStylesCopy(set, copy)) << name;
        EXPECT_EQ(packetsOf(copy), stylesOfSetFile(set)) << name;
    }
}
