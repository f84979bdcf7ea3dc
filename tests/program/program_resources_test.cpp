// The program's resource table, compiled into this test as into the
// program, read the way the cloud library's framework start reads it.
#include "cloud/base/attributes.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/class_registrations.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/url.h"
#include "cloud/system/framework_start.h"
#include "cloud/system/locale_info.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/virtual_file_system.h"
#include "platform/module_resources.h"
#include "tests/cloud/system/pack_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace program_resources_test {

using namespace Zyn;
namespace fs = std::filesystem;

// The text as UTF-8 bytes in a std::string, so that a failed comparison prints readably and "März"
// is compared byte for byte. The result is a copy, since the CString behind chars() ends with this
// function.
std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

Url folderUrl(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFolder);
    return url;
}

// The language-pack choice kept in memory instead of the settings.
class MemoryLocaleManager final : public LocaleManager {
public:
    // Empty stands for "no pack chosen": loadLanguagePackLocation then returns false. A test that
    // wants a pack fills this in before it starts the framework.
    String storedLocation;

protected:
    // No language is ever reported as stored, so the one a test reads back comes from the start
    // itself: "en" without a pack, "de" with the German one.
    bool loadLanguage(CString&) override { return false; }
    void storeLanguage(const CString&) override {}
    void storeLanguagePackLocation(const String& location) override { storedLocation = location; }
    bool loadLanguagePackLocation(String& location) override
    {
        location = storedLocation;
        return !location.isEmpty();
    }
};

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override { Korvanta::loadCloudLibrary(); }
    void TearDown() override
    {
        // Only the German pack test writes below root. For the others the folder does not exist,
        // which remove_all takes as nothing to remove; the error code keeps a failed removal from
        // throwing out of the teardown.
        std::error_code error;
        fs::remove_all(root, error);
    }
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::path(::testing::TempDir()) / ("program_resources_" + std::to_string(getpid()));
};

TEST_F(ProgramResources, TheTableNamesTheThreeResourcesOfTheHost)
{
    for (const char* name : {"localeinfo.xml", "languagepacks.xml", "translations/de/zynsystem.mo"}) {
        SCOPED_TRACE(name);
        const platform::ModuleResource* resource = platform::findModuleResource(0, name);
        ASSERT_NE(resource, nullptr);
        EXPECT_GT(resource->size, 0u);
        EXPECT_TRUE(
            VirtualFileSystem::instance().fileExists(Url(String((std::string("resource:///") + name).c_str()))));
    }
}

TEST_F(ProgramResources, TheFrameworkStartReadsTheLocaleDescriptions)
{
    MemoryLocaleManager manager;
    ASSERT_TRUE(initializeFramework(true, manager));
    EXPECT_STREQ(manager.getLanguage().chars(), "en");
    ILocaleInfo* english = manager.getLocaleInfo("en");
    ILocaleInfo* german = manager.getLocaleInfo("de");
    ASSERT_NE(english, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(utf8(english->getTitle()), "English");
    EXPECT_EQ(utf8(german->getTitle()), "Deutsch");
    // Weekday 2 is Tuesday and month 3 is March, so Monday is 1 and January is 1: neither list
    // starts at zero with its first name.
    EXPECT_EQ(utf8(german->getWeekdayName(2)), "Dienstag");
    EXPECT_EQ(utf8(german->getMonthName(3)), "März");
    // Pairs with the start above, and has to run while the manager, a local of this test, still
    // exists.
    initializeFramework(false, manager);
}

TEST_F(ProgramResources, TheLanguagePackDirectoryReadsAsAStringDictionary)
{
    IStream* stream =
        VirtualFileSystem::instance().openStream(Url(String("resource:///languagepacks.xml")), kOpenRead, nullptr);
    ASSERT_NE(stream, nullptr);
    XmlArchive archive(*stream, 0);
    Attributes stored;
    ASSERT_TRUE(archive.loadAttributes("StringDictionary", stored));
    // The archive reads through a reference to this stream, so it is released only once the
    // attributes are loaded; from there on the dictionary is filled from `stored` alone.
    stream->release();
    StringDictionary directory;
    Storage storage(stored);
    directory.load(storage);
    EXPECT_EQ(utf8(directory.lookup(String("de"))), "Scrivo Deutsch.langpack");
    // A language without an entry gives an empty string.
    EXPECT_TRUE(directory.lookup(String("en")).isEmpty());
}

// A German pack without the framework's table: its texts come from the
// program's "translations/de" folder.
TEST_F(ProgramResources, AGermanPackWithoutFrameworkTextsTakesTheProgramsCatalogue)
{
    const fs::path pack = root / "Deutsch";
    pack_fixtures::writeFile(pack / "metainfo.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"test.de\" "
                             "LanguagePack:Revision=\"1\"/>\n");
    // The weekday and month lists are left empty, as this test asks for no names. With these two
    // files the pack is complete: it holds no catalogue of its own.
    pack_fixtures::writeFile(
        pack / "localeinfo.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocaleInfo language=\"de\" title=\"Deutsch\">\n"
        "<Attributes x:id=\"dateFormat\" text=\"%(3).%(2).%(1)\"/>\n"
        "<Attributes x:id=\"friendlyDateFormat\" text=\"%(3). %(4)\"/>\n"
        "<Attributes x:id=\"timeFormat\" text=\"%(1):%(2)\"/>\n"
        "<Attributes x:id=\"weekdays\"/>\n<Attributes x:id=\"months\"/>\n</LocaleInfo>\n");
    MemoryLocaleManager manager;
    // Set before the start, which asks the manager for the pack's location and takes the language
    // "de" from there.
    folderUrl(pack).getUrl(manager.storedLocation, false);
    ASSERT_TRUE(initializeFramework(true, manager));
    ASSERT_STREQ(manager.getLanguage().chars(), "de");
    EXPECT_EQ(utf8(manager.translate("Locales", "Today")), "Heute");
    EXPECT_EQ(utf8(manager.translate("FileType", "Language Pack")), "Sprachpaket");
    // A text the catalogue lacks comes back as its own key, so "Tomorrow" stays English while
    // "Today" from the same "Locales" scope is translated.
    EXPECT_EQ(utf8(manager.translate("Locales", "Tomorrow")), "Tomorrow");
    initializeFramework(false, manager);
}

}  // namespace program_resources_test
