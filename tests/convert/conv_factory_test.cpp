// The reader factory, the import's refusal of unknown extensions and the
// master-channel settings every reader takes from the new-score template.
#include "convert/conv_import.h"
#include "convert/conv_musicxml_reader.h"
#include "core/core_property_ids.h"
#include "core/core_shipped_part.h"
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Factory_row {
    const char16_t* path;
    bool reader;
};

TEST(ConvFactory, ChoosesTheReaderByTheLowerCasedExtension)
{
    // Only the last extension of the last path component counts: "Song.musicxml.bak" is a .bak
    // file, and "dir.xml/Song" has no extension at all.
    const Factory_row rows[] = {
        {u"Song.xml", true},
        {u"Song.musicxml", true},
        {u"Song.MusicXML", true},
        {u"Song.mxl", true},
        {u"Song.MXL", true},
        {u"dir.x/Song.XML", true},
        {u"Song.musicxml.bak", false},
        {u"Song.gp", false},
        {u"Song.gpx", false},
        {u"Song", false},
        {u"Song.", false},
        {u"..", false},
        {u"dir.xml/Song", false},
    };
    for (const Factory_row& row : rows) {
        // Names the failing row in the output. Narrowing unit by unit is enough because the paths
        // are ASCII.
        SCOPED_TRACE(std::string(row.path, row.path + std::char_traits<char16_t>::length(row.path)));
        EXPECT_EQ(Conv_base_reader::createForPath(row.path) != nullptr, row.reader);
        // canConvert() has to agree with the factory on every row, or a file could be offered for
        // import and then find no reader.
        EXPECT_EQ(canConvert(row.path), row.reader);
    }
    // The table itself compares exactly.
    EXPECT_EQ(Conv_base_reader::createForExtension(u".XML"), nullptr);
    // The table's keys include the dot and are lower case. Lowering is done on the way in from
    // createForPath(), so a direct caller has to do it first.
    EXPECT_NE(Conv_base_reader::createForExtension(u".mxl"), nullptr);
}

TEST(ConvFactory, UnknownExtensionIsRefusedWithItsName)
{
    // The message carries the extension with its dot. Without an extension two spaces are left
    // side by side, and a closing dot counts as an extension of its own.
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"/tmp/Song.bak", u"The file extension .bak can not be imported."},
        {u"/tmp/Song", u"The file extension  can not be imported."},
        {u"/tmp/Song.", u"The file extension . can not be imported."},
    };
    for (const auto& [path, message] : rows) {
        Score_document document;
        Conv_import_result result;
        EXPECT_FALSE(convert(path, document, result));
        EXPECT_EQ(result.m_message, message);
    }
}

TEST(ConvFactory, MusicXmlReaderAnswersItsSlots)
{
    Conv_musicxml_reader reader;
    EXPECT_EQ(reader.formatName(), u"MusicXML");
    // Here the extension comes without its dot and its case is ignored, unlike in
    // createForExtension(). The reader declines "mxl" although the factory does have a reader for
    // it.
    EXPECT_TRUE(reader.acceptsExtension(u"xml"));
    EXPECT_TRUE(reader.acceptsExtension(u"MusicXML"));
    EXPECT_FALSE(reader.acceptsExtension(u"mxl"));
    EXPECT_FALSE(reader.hasImportOptions());
    EXPECT_FALSE(reader.needsTranscription());
}

TEST(ConvFactory, PathStemDropsFolderAndLastExtension)
{
    // Only the last extension goes, so "Song.tar.mxl" keeps its ".tar".
    EXPECT_EQ(pathStem(u"/a/b/Song.musicxml"), u"Song");
    EXPECT_EQ(pathStem(u"Song.tar.mxl"), u"Song.tar");
    EXPECT_EQ(pathStem(u"Song"), u"Song");
}

// Keeps the data folder pointing at a temporary one for a test.
class Data_folder {
public:
    // Members are initialised before the body runs, so the old folder is saved before it is
    // replaced.
    Data_folder() : m_saved(appDataFolder()) { setAppDataFolder(m_folder.wide()); }
    // The body runs before the members are destroyed, so the data folder is switched back while
    // the temporary one still exists.
    ~Data_folder() { setAppDataFolder(m_saved); }
    const Temp_folder& folder() const { return m_folder; }

private:
    Temp_folder m_folder;
    ustring m_saved;
};

// In these tests track reference 100 stands for the master, whose settings are taken, and 101 for
// another track, whose settings are passed over.
Core_packet pluginSetting(std::uint32_t ref, std::uint32_t slot)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    packet.setUInt32(PROP_PLUGIN_SLOT, slot);
    return packet;
}

TEST(ConvFactory, ReaderTakesTheMasterSettingsOfTheTemplateInFileOrder)
{
    Data_folder data;
    // The template is kept in this subfolder, which has to exist before the template can be
    // written.
    std::filesystem::create_directories(data.folder().path() / "New");
    Score_document templ;
    // A packet of another type in front shows that the reader picks out plugin settings and does
    // not take the header as a whole.
    templ.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    templ.headerPackets().pushBack(pluginSetting(100, 3));
    templ.headerPackets().pushBack(pluginSetting(101, 1));
    templ.headerPackets().pushBack(pluginSetting(100, 1));
    Core_storage context;
    ASSERT_TRUE(writeScoreFileDirect(context, newScoreTemplatePath(), kStorageFormatXml, templ));

    Conv_musicxml_reader reader;
    ASSERT_EQ(reader.m_master_plugin_settings.count(), 2u);
    std::vector<std::uint32_t> slots;
    for (const Core_packet_node* node = reader.m_master_plugin_settings.firstNode();
         node != reader.m_master_plugin_settings.endNode(); node = node->m_next) {
        // Set to 0 for each node, so a packet without a slot would show up as 0 and not repeat the
        // slot before it.
        std::uint32_t slot = 0;
        node->m_packet.getUInt32(PROP_PLUGIN_SLOT, slot);
        slots.push_back(slot);
    }
    // Slot 3 stands before slot 1 in the template and must stay there. Sorting by slot would give
    // 1, 3.
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{3, 1}));
}

TEST(ConvFactory, ReaderFollowsTheTemplateWhenItChanges)
{
    Data_folder data;
    std::filesystem::create_directories(data.folder().path() / "New");
    Core_storage context;
    Score_document templ;
    templ.headerPackets().pushBack(pluginSetting(100, 1));
    ASSERT_TRUE(writeScoreFileDirect(context, newScoreTemplatePath(), kStorageFormatXml, templ));
    EXPECT_EQ(Conv_musicxml_reader().m_master_plugin_settings.count(), 1u);
    // A second reader on the unchanged template must see the same single setting, neither lost nor
    // added a second time.
    EXPECT_EQ(Conv_musicxml_reader().m_master_plugin_settings.count(), 1u);
    templ.headerPackets().pushBack(pluginSetting(100, 2));
    ASSERT_TRUE(writeScoreFileDirect(context, newScoreTemplatePath(), kStorageFormatXml, templ));
    EXPECT_EQ(Conv_musicxml_reader().m_master_plugin_settings.count(), 2u);
    // Once the template is gone, new readers get an empty list and not the settings read earlier.
    std::filesystem::remove(data.folder().path() / "New" / "NewFile.scrivo");
    EXPECT_EQ(Conv_musicxml_reader().m_master_plugin_settings.count(), 0u);
}

std::vector<std::uint32_t> slotsOf(const Core_packet_list& settings)
{
    std::vector<std::uint32_t> slots;
    // The list ends at endNode(), not at a null pointer, so loops compare against that node.
    for (const Core_packet_node* node = settings.firstNode(); node != settings.endNode(); node = node->m_next) {
        std::uint32_t slot = 0;
        node->m_packet.getUInt32(PROP_PLUGIN_SLOT, slot);
        slots.push_back(slot);
    }
    return slots;
}

TEST(ConvFactory, TheMasterSettingsComeFromTheirCopyWhileTheTemplateIsWhatItWasMadeFrom)
{
    namespace fs = std::filesystem;
    Data_folder data;
    fs::create_directories(data.folder().path() / "New");
    Score_document templ;
    templ.headerPackets().pushBack(pluginSetting(100, 3));
    templ.headerPackets().pushBack(pluginSetting(101, 1));
    templ.headerPackets().pushBack(pluginSetting(100, 1));
    Core_storage context;
    const ustring path = newScoreTemplatePath();
    const fs::path file(toUtf8(path));
    ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatXml, templ));
    ustring error;
    // Has to follow the writing of the template, since the copy is tied to the file it was made
    // from.
    ASSERT_TRUE(writeTemplateSettingsCopy(path, error)) << toUtf8(error);
    Core_packet_list copy;
    ASSERT_TRUE(readTemplateSettingsCopy(path, copy));
    EXPECT_EQ(slotsOf(copy), (std::vector<std::uint32_t>{3, 1}));

    // The reader takes the copy: a template of the same size and time is not
    // read at all.
    const fs::file_time_type time = fs::last_write_time(file);
    // Both time and size are noted before the file is overwritten, so they can be reproduced
    // below.
    const std::uintmax_t size = fs::file_size(file);
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // The filler is as long as the template but is no score, so settings that still arrive can
        // only come from the copy.
        const std::string filler(size, 'x');
        std::fwrite(filler.data(), 1, filler.size(), out);
        std::fclose(out);
    }
    // Done after the file is closed, because writing to it changes its time.
    fs::last_write_time(file, time);
    EXPECT_EQ(slotsOf(Conv_musicxml_reader().m_master_plugin_settings), (std::vector<std::uint32_t>{3, 1}));

    // Other bytes at another time, or another size: the copy is not the template's.
    fs::last_write_time(file, time + std::chrono::seconds(5));
    // With a new time the content decides: the filler differs from what the copy was made from, so
    // the copy is refused.
    Core_packet_list none;
    EXPECT_FALSE(readTemplateSettingsCopy(path, none));
    // The filler destroyed the template, so both it and its copy are made anew for the cases
    // below.
    ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatXml, templ));
    ASSERT_TRUE(writeTemplateSettingsCopy(path, error)) << toUtf8(error);
    // Touched, the same bytes: still its copy.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_TRUE(readTemplateSettingsCopy(path, copy));
    // The unnamed stream is closed at the end of this statement, so the longer file is on disk
    // before the next check. One more byte is enough to refuse the copy.
    std::ofstream(file, std::ios::binary | std::ios::app) << "\n";
    EXPECT_FALSE(readTemplateSettingsCopy(path, none));
    EXPECT_EQ(none.count(), 0u);

    // A copy that holds another track's setting is not taken.
    Core_shipped_source source;
    // Describes the template as it is now, added byte included. The part written below therefore
    // matches its source, and only the setting of track 101 can be the reason for refusing it.
    ASSERT_TRUE(shippedSourceOf(file, source));
    Core_packet_list other;
    other.pushBack(pluginSetting(101, 1));
    ASSERT_TRUE(writeShippedPart(file, kTemplateSettingsSuffix, source, other, error)) << toUtf8(error);
    EXPECT_FALSE(readTemplateSettingsCopy(path, none));
    // A refused copy must not leave its packets in the caller's list.
    EXPECT_EQ(none.count(), 0u);

    // No copy of a template that does not read.
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("not a score at all", out);
        std::fclose(out);
    }
    EXPECT_FALSE(writeTemplateSettingsCopy(path, error));
    EXPECT_FALSE(error.empty());
}

TEST(ConvFactory, MissingOrBrokenTemplateLeavesTheListEmpty)
{
    Data_folder data;
    {
        // Here there is no template and not even its folder; the constructor must still give a
        // usable reader.
        Conv_musicxml_reader reader;
        EXPECT_EQ(reader.m_master_plugin_settings.count(), 0u);
    }
    std::filesystem::create_directories(data.folder().path() / "New");
    // Now the file exists but holds no score, which must end in the same empty list.
    std::FILE* file = std::fopen((data.folder().path() / "New" / "NewFile.scrivo").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a score at all, but long enough", file);
    std::fclose(file);
    Conv_musicxml_reader reader;
    EXPECT_EQ(reader.m_master_plugin_settings.count(), 0u);
}

}  // namespace

namespace {

TEST(ConvFactory, ShippedTemplateGivesTheMasterItsEffects)
{
    // Its copy holds what the template holds.
    Core_packet_list copy;
    // There is no Data_folder in this test, so the path leads to the template in the data folder
    // the test program itself uses.
    ASSERT_TRUE(readTemplateSettingsCopy(newScoreTemplatePath(), copy)) << "the build writes the copy";
    Core_storage context;
    Score_document templ;
    ASSERT_TRUE(loadScoreFile(context, std::filesystem::path(toUtf8(newScoreTemplatePath())), templ));
    Core_packet_list whole;
    // Collects the settings from the fully loaded template, giving a second, independent result to
    // hold against the copy.
    masterPluginSettings(templ, whole);
    // The loop below moves through both lists but checks only the end of the first, so unequal
    // counts have to stop the test here.
    ASSERT_EQ(copy.count(), whole.count());
    for (const Core_packet_node *a = copy.firstNode(), *b = whole.firstNode(); a != copy.endNode();
         a = a->m_next, b = b->m_next)
        EXPECT_TRUE(a->m_packet == b->m_packet);

    Conv_musicxml_reader reader;
    // Nine slots, two of them with built-in effects (reverb, limiter).
    EXPECT_EQ(reader.m_master_plugin_settings.count(), 9u);
    // Counts the packets that carry the property at all, whatever its value; the other seven slots
    // are listed without it.
    int effects = 0;
    for (const Core_packet_node* node = reader.m_master_plugin_settings.firstNode();
         node != reader.m_master_plugin_settings.endNode(); node = node->m_next)
        effects += node->m_packet.hasProperty(PROP_BUILTIN_EFFECT) ? 1 : 0;
    EXPECT_EQ(effects, 2);
}

}  // namespace
