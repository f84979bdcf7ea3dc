/*
 * Follows language packs from files on disk to translated text. Fixtures write a German pack as a
 * folder or as one package file; the tests then collect it, open it, mount it under its ID and let
 * a locale manager load its tables. A memory-backed manager stands in for stored settings, so a
 * test can preset a pack location and see what a start makes of it. Framework tests also register
 * a French locale list with the host module and must pair each start with a stop. The last tests
 * cover time conversion, pack scans, the packs folder and region iterators.
 */
#include "../system/pack_fixtures.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/system_information.h"
#include "cloud/base/translated_string.h"
#include "cloud/class_registrations.h"
#include "cloud/io/file.h"
#include "cloud/io/file_type.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/url.h"
#include "cloud/system/framework_start.h"
#include "cloud/system/geographic_regions.h"
#include "cloud/system/language_pack.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/system_information.h"
#include "cloud/system/virtual_file_system.h"
#include "platform/module_resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace locale_packs_test {

using namespace Zyn;
namespace fs = std::filesystem;
using pack_fixtures::moCatalogue;
using pack_fixtures::packageFile;
using pack_fixtures::writeFile;

// The result is a std::string of its own because the CString holding the converted bytes ends with
// this call. It stops at the first zero byte, since it is built from a plain character pointer.
std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

// The placeholders are numbered by meaning, not by position: 1 is the year, 2 the month, 3 the
// day, 4 the month's name and 5 the weekday's. For 5 March 2024 the friendly format gives
// "Dienstag, 5. März 2024". Only "Tue" and "Mar" have German names here, so a test that expects
// German words needs a Tuesday in March.
const char* const kGermanInfo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<LocaleInfo language=\"de\" title=\"Deutsch\">\n"
                                "\t<Attributes x:id=\"dateFormat\" text=\"%(3).%(2).%(1)\"/>\n"
                                "\t<Attributes x:id=\"friendlyDateFormat\" text=\"%(5), %(3). %(4) %(1)\"/>\n"
                                "\t<Attributes x:id=\"timeFormat\" text=\"%(1):%(2)\"/>\n"
                                "\t<Attributes x:id=\"weekdays\">\n"
                                "\t\t<Association key=\"Tue\" value=\"Dienstag\"/>\n"
                                "\t</Attributes>\n"
                                "\t<Attributes x:id=\"months\">\n"
                                "\t\t<Association key=\"Mar\" value=\"März\"/>\n"
                                "\t</Attributes>\n"
                                "</LocaleInfo>\n";

// The ID is pasted into the attribute as it is, so it must not hold quotes, ampersands or angle
// brackets. The revision becomes text here and is read back as a number by getRevision().
std::string metaInfo(const char* id, int revision)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"") + id +
           "\" LanguagePack:Revision=\"" + std::to_string(revision) + "\"/>\n";
}

// A German folder pack: two tables (one mapped, one by its own name), a
// mapped resource, an unlisted one and a table map entry that leaves the pack.
void writeGermanPack(const fs::path& folder, const char* id)
{
    // Revision 3 marks the folder pack; the package file made below carries 5, so a test can tell
    // which of the two it read.
    writeFile(folder / "metainfo.xml", metaInfo(id, 3));
    writeFile(folder / "localeinfo.xml", kGermanInfo);
    writeFile(folder / "tables.properties", "app = apptexts\nescape=../../outside\n");
    writeFile(folder / "resources.properties", "logo = img/logo.png\n");
    // The three keys cover three forms: a plain one, one whose bracketed prefix is a scope
    // ("[menu]Close" is asked for as scope "menu", text "Close"), and one with a bracket that
    // never closes, which has to stay a whole key.
    writeFile(folder / "tables" / "zynsystem" / "system.mo",
              moCatalogue({{"Open", "Öffnen"}, {"[menu]Close", "Schließen"}, {"[Broken", "Kaputt"}}));
    writeFile(folder / "tables" / "apptexts" / "app.mo", moCatalogue({{"Score", "Partitur"}}));
    writeFile(folder / "resources" / "img" / "logo.png", "png");
    writeFile(folder / "resources" / "unlisted.txt", "text");
}

// The German pack as one package file: its tables mapped and by name, a
// mapped resource and an unlisted one.
std::string germanLangpack(const char* id, std::uint32_t version)
{
    // Some literals are split right after a hex escape because the next letter, f or e, is itself
    // a hex digit: "\x96ffnen" in one piece would be read as one overlong escape. The version
    // picks the package format that packageFile writes.
    return packageFile({{"metainfo.xml", metaInfo(id, 5)},
                        {"localeinfo.xml", kGermanInfo},
                        {"tables.properties", "app = apptexts\n"},
                        {"resources.properties", "logo = img/logo.png\n"},
                        {"tables/zynsystem/system.mo", moCatalogue({{"Open", "\xC3\x96"
                                                                             "ffnen"},
                                                                    {"[menu]Close", "Schlie\xC3\x9F"
                                                                                    "en"}})},
                        {"tables/apptexts/app.mo", moCatalogue({{"Score", "Partitur"}})},
                        {"resources/img/logo.png", "png bytes"},
                        {"resources/unlisted.txt", "text"}},
                       version);
}

// Reads to the end in steps of 256 bytes. The loop stops at a count of zero or below, so a failed
// read ends it as the end of the data does. A stream that can't be opened gives a marker text
// instead of an empty string, which keeps it apart from an empty file in a failed comparison.
std::string readAll(const IUrl& url)
{
    IStream* stream = VirtualFileSystem::instance().openStream(url, kOpenRead | kOpenShareRead, nullptr);
    if (stream == nullptr)
        return "(no stream)";
    std::string bytes;
    char buffer[256];
    for (std::int32_t got; (got = stream->read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    stream->release();
    return bytes;
}

// The folder type is stated by the caller and not looked up, so a path that doesn't exist can be
// turned into a URL too; one test relies on this for its "nothing" folder.
Url folderUrl(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFolder);
    return url;
}

// Replaces the four storage hooks of the locale manager with two members. A test presets
// storedLocation before a start to choose a pack, or reads it after selectLanguagePack() to see
// what was kept. Each manager begins with both empty, so no test sees another's choice or the
// machine's settings.
class MemoryLocaleManager final : public LocaleManager {
public:
    CString storedLanguage;
    String storedLocation;

protected:
    bool loadLanguage(CString& language) override
    {
        language = storedLanguage;
        // An empty value means that nothing was stored, and false tells the caller so. The
        // location hook below follows the same rule.
        return !language.isEmpty();
    }
    void storeLanguage(const CString& language) override { storedLanguage = language; }
    void storeLanguagePackLocation(const String& location) override { storedLocation = location; }
    bool loadLanguagePackLocation(String& location) override
    {
        location = storedLocation;
        return !location.isEmpty();
    }
};

class LocalePacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Class registration has to come before the tests read stored objects or open packs. It
        // runs again for each test, which is fine because a repeated load registers nothing twice.
        Korvanta::loadCloudLibrary();
        // The process ID keeps test processes that run at the same time out of each other's
        // folders. The folder is also cleared first, since an aborted run may have left one behind
        // under a reused ID.
        root = fs::path(::testing::TempDir()) / ("locale_packs_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        writeGermanPack(root / "packs" / "Deutsch", "test.pack.de");
        writeFile(root / "outside" / "secret.mo", moCatalogue({{"Open", "Geheim"}}));
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(LocalePacks, StoredDescriptionsReadFromXml)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    stream->write(kGermanInfo, static_cast<std::int32_t>(std::strlen(kGermanInfo)));
    // Writing leaves the position at the end of the stream, so without this seek the reader would
    // start behind the data and find nothing.
    stream->seek(0, 0);
    LocaleInfo info;
    ASSERT_TRUE(info.loadFrom(*stream.get()));
    DateTime date;
    // Only year, month and day are set. The weekday in the expected text therefore has to be
    // worked out from the date: 5 March 2024 is a Tuesday, which the "Tue" entry turns into
    // "Dienstag".
    date.year = 2024;
    date.month = 3;
    date.day = 5;
    String text;
    info.formatDate(text, date, kLocaleDateFriendly);
    EXPECT_EQ(utf8(text), "Dienstag, 5. März 2024");

    // An XML declaration may stand only at the start of a document. The first line of the German
    // text is therefore skipped, one character past its newline, and the remaining element is
    // nested in a new <Locales> root.
    const std::string list = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Locales>\n") +
                             (std::strchr(kGermanInfo, '\n') + 1) + "</Locales>\n";
    AutoPtr<MemoryStream> listStream(new MemoryStream);
    listStream->write(list.data(), static_cast<std::int32_t>(list.size()));
    listStream->seek(0, 0);
    // The stream alone decides which class is built, so the result comes back as a plain Object
    // and the cast below checks that <Locales> became a LocaleInfoList. The caller owns the object
    // and releases it at the end.
    Object* read = readStoredObject(*listStream.get(), nullptr);
    ASSERT_NE(read, nullptr);
    auto* locales = dynamic_cast<LocaleInfoList*>(read);
    ASSERT_NE(locales, nullptr);
    EXPECT_EQ(locales->list().count(), 1);
    EXPECT_NE(locales->find("de"), nullptr);
    read->release();
}

TEST_F(LocalePacks, AnOpenPackMapsTablesAndResourcesInsideItself)
{
    LanguagePack pack(folderUrl(root / "packs" / "Deutsch"));
    Url url;
    // The URL and the files are already there, yet a pack answers no lookups before it has been
    // opened.
    EXPECT_FALSE(pack.getTableUrl(url, String("zynsystem")));
    ASSERT_TRUE(pack.open(0));
    EXPECT_STREQ(pack.getLanguage().chars(), "de");
    EXPECT_EQ(utf8(pack.getTitle()), "Deutsch");
    EXPECT_EQ(pack.getRevision(), 3);
    EXPECT_EQ(utf8(pack.packageId()), "test.pack.de");

    struct Case {
        const char* name;
        bool table;
        bool found;
        const char* ends;
    };
    // "zynsystem" has no line in the table map and is found through its folder name, while "APP"
    // goes through the map to "apptexts" and shows that case is ignored. "unlisted.txt" does exist
    // in the resources folder but is still refused: resources, unlike tables, have to be listed.
    // The last column is compared only for names that are found.
    const Case cases[] = {
        {"zynsystem", true, true, "tables/zynsystem/"},
        {"APP", true, true, "tables/apptexts/"},
        {"missing", true, false, ""},
        {"escape", true, false, ""},
        {"logo", false, true, "resources/img/logo.png"},
        {"unlisted.txt", false, false, ""},
    };
    for (const Case& c : cases) {
        Url found;
        const bool answer =
            c.table ? pack.getTableUrl(found, String(c.name)) : pack.getResourceUrl(found, String(c.name));
        EXPECT_EQ(answer, c.found) << c.name;
        if (c.found) {
            String text;
            found.getUrl(text, false);
            EXPECT_TRUE(text.endsWith(String(c.ends), true)) << c.name << ": " << utf8(text);
        }
    }
    pack.close();
    EXPECT_FALSE(pack.isOpen());
}

TEST_F(LocalePacks, ASecondPackOfTheSameIdDoesNotOpen)
{
    writeGermanPack(root / "packs" / "Copy", "test.pack.de");
    LanguagePack first(folderUrl(root / "packs" / "Deutsch"));
    LanguagePack second(folderUrl(root / "packs" / "Copy"));
    ASSERT_TRUE(first.open(0));
    // Open packs are reachable, hidden, under their ID.
    EXPECT_TRUE(VirtualFileSystem::instance().fileExists(Url(String("package://test.pack.de/localeinfo.xml"))));
    // The sink is a plain function pointer, so its lambda can't capture a local variable; a static
    // one is reachable without a capture. It outlives the test, hence the clear() for repeated
    // runs in one process.
    static std::vector<std::string> warnings;
    warnings.clear();
    PackageHandler::setWarningSink([](const char* text) { warnings.emplace_back(text); });
    EXPECT_FALSE(second.open(0));
    // The sink is global state. Resetting it here keeps warnings from later tests out of this
    // list.
    PackageHandler::setWarningSink(nullptr);
    EXPECT_EQ(warnings, std::vector<std::string>{"A package with the same ID already exists: test.pack.de\n"});
    first.close();
    EXPECT_FALSE(VirtualFileSystem::instance().fileExists(Url(String("package://test.pack.de/localeinfo.xml"))));
    // The refusal was not final: once the first pack is closed its ID is free, and the same object
    // opens.
    EXPECT_TRUE(second.open(0));
    second.close();
}

TEST_F(LocalePacks, APackIsAFileResourceMountedFromTheFirstOpenToTheLastClose)
{
    const Url localeInfo(String("package://test.pack.de/localeinfo.xml"));
    auto* pack = new LanguagePack(folderUrl(root / "packs" / "Deutsch"));
    EXPECT_STREQ(pack->getMetaClass().parent->className, "FileResource");
    IFileResource* resource = nullptr;
    ASSERT_EQ(pack->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)), kResultOk);
    // The reference from queryInterface() is given back at once, and the pointer stays usable
    // because the one from new is still held. It must not be used after pack->release() at the
    // end.
    resource->release();
    EXPECT_EQ(resource->getRootFileSystem(), nullptr);
    EXPECT_TRUE(resource->exists());
    ASSERT_TRUE(resource->open(0));
    // Opens are counted. After two of them the first close() leaves the package mounted and its
    // files reachable, and the second unmounts it. In between, the URL can't be changed, since the
    // mounted files belong to the old one.
    ASSERT_TRUE(resource->open(0));
    EXPECT_NE(resource->getRootFileSystem(), nullptr);
    EXPECT_FALSE(resource->setUrl(folderUrl(root / "packs" / "Copy")));
    EXPECT_FALSE(resource->create(0));
    EXPECT_TRUE(resource->close());
    EXPECT_TRUE(VirtualFileSystem::instance().fileExists(localeInfo));
    EXPECT_TRUE(resource->close());
    EXPECT_FALSE(resource->isOpen());
    EXPECT_FALSE(VirtualFileSystem::instance().fileExists(localeInfo));
    EXPECT_TRUE(utf8(pack->packageId()).empty());
    // A pack is only read, never made.
    EXPECT_FALSE(resource->create(0));
    pack->release();
}

TEST_F(LocalePacks, CollectingTwiceAddsEachPackOnce)
{
    // Two folders that must not be collected: one is empty, the other has an ID but no locale
    // description and so no language.
    fs::create_directories(root / "packs" / "bare");
    writeFile(root / "packs" / "nolanguage" / "metainfo.xml", metaInfo("test.pack.none", 1));
    ObjectList packs;
    packs.setOwnsObjects(true);
    EXPECT_EQ(LanguagePackList::collect(packs, folderUrl(root / "packs"), nullptr), 1);
    // The return value counts the packs added, not the packs found, so a second pass over the same
    // folder gives 0 and the list keeps its single entry.
    EXPECT_EQ(LanguagePackList::collect(packs, folderUrl(root / "packs"), nullptr), 0);
    ASSERT_EQ(packs.count(), 1);
    auto* pack = static_cast<LanguagePack*>(packs.at(0));
    EXPECT_STREQ(pack->getLanguage().chars(), "de");
    EXPECT_FALSE(pack->isOpen());
    // Collecting keeps the language but not the ID, which a pack has only while it is open. Were a
    // collected pack left open, its ID would stay taken and the manager could not open that pack
    // itself.
    EXPECT_TRUE(pack->packageId().isEmpty());
}

TEST_F(LocalePacks, TheStoredPackGivesTheLanguageAndItsTables)
{
    MemoryLocaleManager manager;
    Url packFolder = folderUrl(root / "packs" / "Deutsch");
    {
        // The pack lives only in this block. What initialize() does afterwards has to start from
        // the stored location, as it would in a new process.
        LanguagePack chosen(packFolder);
        manager.selectLanguagePack(&chosen);
    }
    // The trailing slash is what marks the stored location as a folder; a package file is stored
    // without one.
    EXPECT_TRUE(manager.storedLocation.endsWith(String("/"), true)) << utf8(manager.storedLocation);
    manager.initialize();
    ASSERT_STREQ(manager.getLanguage().chars(), "de");
    ASSERT_NE(manager.getActiveLanguagePack(), nullptr);
    EXPECT_EQ(manager.getCurrentLocaleInfo(), static_cast<IUnknown*>(manager.getLocaleInfo("de")));
    EXPECT_EQ(utf8(manager.getLocaleInfo("de")->getTitle()), "Deutsch");

    // The pack's own table folder wins over the base folder's.
    writeFile(root / "app" / "translations" / "de" / "base.mo", moCatalogue({{"Save", "Sichern"}}));
    ITranslationTable* table = nullptr;
    EXPECT_EQ(manager.loadStrings(table, folderUrl(root / "app"), "zynsystem", nullptr), kResultOk);
    EXPECT_EQ(utf8(manager.translate("", "Open")), "Öffnen");
    EXPECT_EQ(utf8(manager.translate("menu", "Close")), "Schließen");
    EXPECT_EQ(utf8(manager.translate("", "[Broken")), "Kaputt");
    // The base folder does have a text for "Save", written just above. Getting the key back
    // unchanged shows that the pack's table was used alone and the two were not merged.
    EXPECT_EQ(utf8(manager.translate("", "Save")), "Save");

    // A table the pack lacks comes from the base folder's "de" folder.
    EXPECT_EQ(manager.loadStrings(table, folderUrl(root / "app"), "other", nullptr), kResultOk);
    EXPECT_EQ(utf8(manager.translate("", "Save")), "Sichern");
    // Nothing at all to open in German is reported.
    EXPECT_EQ(manager.loadStrings(table, folderUrl(root / "nothing"), "other", nullptr), kResultFalse);

    manager.setLanguage("fr");
    EXPECT_STREQ(manager.getLanguage().chars(), "de");

    const FileType* packs = manager.getLanguagePackFileType();
    ASSERT_NE(packs, nullptr);
    EXPECT_EQ(utf8(packs->extension), "langpack");
    EXPECT_EQ(utf8(packs->mimeType), "application/x-korvanta-languagepack");
}

// The literal is split after the hex escapes because the "a" of "ais" would otherwise be taken as
// another hex digit.
const std::string kFrenchList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Locales>\n"
                                "<LocaleInfo language=\"fr\" title=\"Fran\xC3\xA7"
                                "ais\">\n"
                                "<Attributes x:id=\"dateFormat\" text=\"%(3)/%(2)/%(1)\"/>\n"
                                "<Attributes x:id=\"friendlyDateFormat\" text=\"%(3) %(4)\"/>\n"
                                "<Attributes x:id=\"timeFormat\" text=\"%(1)h%(2)\"/>\n"
                                "<Attributes x:id=\"weekdays\"/>\n<Attributes x:id=\"months\"/>\n"
                                "</LocaleInfo>\n</Locales>\n";
// The entry points into kFrenchList and copies nothing. The string must therefore be defined above
// this array, so that it is initialized first, and must stay unchanged while the resources are
// registered.
const platform::ModuleResource kHostResources[] = {
    {"localeinfo.xml", kFrenchList.data(), kFrenchList.size()},
};

// Adds to the pack folders a localeinfo.xml in the host module's resources, which is where the
// framework start gets its list of known locales. The registration is global, so it is taken back
// in TearDown(), before the folders go.
class FrameworkStart : public LocalePacks {
protected:
    void SetUp() override
    {
        LocalePacks::SetUp();
        platform::registerModuleResources(platform::hostModuleHandle(), kHostResources);
    }
    void TearDown() override
    {
        platform::unregisterModuleResources(platform::hostModuleHandle());
        LocalePacks::TearDown();
    }
};

TEST_F(FrameworkStart, APacksFrameworkTableWinsAndEachStartLoadsItAgain)
{
    MemoryLocaleManager manager;
    // The location is written straight into the manager, so the start sees a stored choice without
    // selectLanguagePack() having run.
    folderUrl(root / "packs" / "Deutsch").getUrl(manager.storedLocation, false);
    ASSERT_TRUE(initializeFramework(true, manager));
    EXPECT_STREQ(manager.getLanguage().chars(), "de");
    ASSERT_NE(getFrameworkTranslationTable(), nullptr);
    EXPECT_EQ(getFrameworkTranslationTable(), manager.getTable());
    EXPECT_EQ(utf8(manager.translate("", "Open")), "Öffnen");
    // French comes from the host module's list and not from the pack, which shows that both
    // sources are known side by side.
    ILocaleInfo* french = manager.getLocaleInfo("fr");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(utf8(french->getTitle()), "Français");

    // A stop drops the framework's table but leaves the manager's stored location, so the next
    // start with the same manager finds the pack and loads its texts anew.
    ASSERT_TRUE(initializeFramework(false, manager));
    EXPECT_EQ(getFrameworkTranslationTable(), nullptr);
    ASSERT_TRUE(initializeFramework(true, manager));
    EXPECT_NE(getFrameworkTranslationTable(), nullptr);
    EXPECT_STREQ(manager.getLanguage().chars(), "de");
    EXPECT_EQ(utf8(manager.translate("", "Open")), "Öffnen");
    initializeFramework(false, manager);
}

// A ".langpack" file read as the library reads one: found by the scan,
// activated at the framework start, its tables and resources read from
// inside the mounted package.
TEST_F(FrameworkStart, ALangpackFileIsCollectedActivatedAndTranslates)
{
    // Both package format versions have to behave alike. Each gets its own folder, so a scan finds
    // exactly one pack, and the trace names the version when a check fails.
    for (const std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        const fs::path folder = root / ("files" + std::to_string(version));
        writeFile(folder / "Deutsch.langpack", germanLangpack("test.langpack.de", version));
        writeFile(folder / "notes.txt", "not a pack");

        ObjectList found;
        found.setOwnsObjects(true);
        ASSERT_EQ(LanguagePackList::collect(found, folderUrl(folder), nullptr), 1);
        EXPECT_STREQ(static_cast<LanguagePack*>(found.at(0))->getLanguage().chars(), "de");

        MemoryLocaleManager manager;
        Url file;
        // The pack is a single file here, so the URL is of the file type; the folder type would
        // add a trailing slash and name something else.
        file.fromPosixPath((folder / "Deutsch.langpack").c_str(), kUrlFile);
        file.getUrl(manager.storedLocation, false);
        ASSERT_TRUE(initializeFramework(true, manager));
        EXPECT_STREQ(manager.getLanguage().chars(), "de");
        ILanguagePack* active = manager.getActiveLanguagePack();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(utf8(active->getTitle()), "Deutsch");
        EXPECT_EQ(active->getRevision(), 5);
        EXPECT_EQ(utf8(manager.translate("", "Open")), "\xC3\x96"
                                                       "ffnen");
        EXPECT_EQ(utf8(manager.translate("menu", "Close")), "Schlie\xC3\x9F"
                                                            "en");

        ITranslationTable* table = nullptr;
        // The "app" folder is not created in this test. Success therefore means that the table
        // came out of the package, through its map entry from "app" to "apptexts".
        EXPECT_EQ(manager.loadStrings(table, folderUrl(root / "app"), "app", nullptr), kResultOk);
        EXPECT_EQ(utf8(manager.translate("", "Score")), "Partitur");

        Url logo;
        ASSERT_TRUE(active->getResourceUrl(logo, String("LOGO")));
        EXPECT_EQ(readAll(logo), "png bytes");
        EXPECT_FALSE(active->getResourceUrl(logo, String("unlisted.txt")));
        // The open pack's files are the mounted package file's, and its streams count there.
        auto* pack = dynamic_cast<LanguagePack*>(active);
        ASSERT_NE(pack, nullptr);
        EXPECT_NE(pack->getRootFileSystem(), nullptr);
        // The stream that readAll() used is already released, so the count starts from 0, goes to
        // 1 with this stream and falls back when it is released.
        IStream* open = VirtualFileSystem::instance().openStream(logo, kOpenRead | kOpenShareRead, nullptr);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(pack->countOpenStreams(), 1);
        open->release();
        EXPECT_EQ(pack->countOpenStreams(), 0);
        // The stop has to come while the manager still exists, and before the next round, because
        // both versions use the same package ID and a pack left mounted would block the second.
        initializeFramework(false, manager);
    }
}

// With no stored pack or language the manager settles on "en". The framework table still exists
// but has no texts, so a lookup gives back its key.
TEST_F(FrameworkStart, EnglishWithoutTextsLoadsNothing)
{
    MemoryLocaleManager manager;
    ASSERT_TRUE(initializeFramework(true, manager));
    EXPECT_STREQ(manager.getLanguage().chars(), "en");
    ASSERT_NE(getFrameworkTranslationTable(), nullptr);
    EXPECT_EQ(utf8(manager.translate("", "Open")), "Open");
    EXPECT_EQ(manager.getActiveLanguagePack(), nullptr);
    initializeFramework(false, manager);
    EXPECT_EQ(getFrameworkTranslationTable(), nullptr);
}

TEST(UnixTimeInTheLibrary, ConvertsBothWaysOverTheWholeRange)
{
    Korvanta::loadCloudLibrary();
    const DateTime epoch = DateTime::fromUnixTime(0);
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    // Runs from 1901 to 2242, past both ends of a signed 32-bit time. The step of 6,388,469
    // seconds, about 74 days, is no whole number of days, so the time of day shifts as well. The
    // last step falls short of the upper end by 4,790,320 seconds, which is why that value is
    // checked separately below.
    for (std::int64_t t = -(std::int64_t{1} << 31); t <= (std::int64_t{1} << 33); t += 104729 * 61)
        ASSERT_EQ(DateTime::toUnixTime(DateTime::fromUnixTime(t)), t);
    EXPECT_EQ(DateTime::toUnixTime(DateTime::fromUnixTime(std::int64_t{1} << 33)), std::int64_t{1} << 33);
}

}  // namespace locale_packs_test

namespace locale_packs_test {

// Writes the least that counts as a pack: an ID and a language with a title, without tables or
// resources. Language and title go into the XML unescaped.
void writeBarePack(const fs::path& folder, const char* id, const char* language, const char* title)
{
    writeFile(folder / "metainfo.xml", metaInfo(id, 1));
    writeFile(folder / "localeinfo.xml",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocaleInfo language=\"") + language +
                  "\" title=\"" + title + "\"/>\n");
}

// The titles of the packs the iterator walks, each reached as a language pack.
std::vector<std::string> titlesOf(IUnknownIterator* packs)
{
    // The walk uses up the iterator and releases it at the end, so a caller can pass a new one
    // straight in. A null iterator gives an empty list. An item that isn't a language pack
    // replaces the whole result with a marker, which no expected list matches.
    std::vector<std::string> titles;
    while (packs != nullptr && !packs->done()) {
        // Only the reference from queryInterface() is released below; the one from nextUnknown()
        // is borrowed.
        IUnknown* item = packs->nextUnknown();
        ILanguagePack* pack = nullptr;
        if (item == nullptr || item->queryInterface(kIidLanguagePack, reinterpret_cast<void**>(&pack)) != kResultOk)
            return {"(no pack)"};
        titles.push_back(utf8(pack->getTitle()));
        pack->release();
    }
    if (packs != nullptr)
        packs->release();
    return titles;
}

TEST_F(LocalePacks, TheManagersInterfaceScansFilteredPacksAndWalksThemByTitle)
{
    writeBarePack(root / "packs" / "Francais", "test.pack.fr", "fr", "Francais");
    writeBarePack(root / "packs" / "Castellano", "test.pack.es", "es", "Castellano");
    writeFile(root / "packs" / "notes.txt", "not a pack");
    MemoryLocaleManager manager;
    ILocaleManager* locales = nullptr;
    ASSERT_EQ(manager.queryInterface(kIidLocaleManager, reinterpret_cast<void**>(&locales)), kResultOk);
    EXPECT_EQ(locales, static_cast<ILocaleManager*>(&manager));

    const Url packs = folderUrl(root / "packs");
    // "eut" occurs in "Deutsch" but not in "Francais", "Castellano" or "notes.txt", so the
    // filtered scan adds one pack of three.
    UrlFilter* onlyGerman = UrlFilter::create(packs, String("eut"));
    ASSERT_NE(onlyGerman, nullptr);
    EXPECT_EQ(locales->scanLanguagePacks(packs, onlyGerman), 1);
    onlyGerman->release();
    // Taken between the two scans on purpose: the next one adds two packs, and this iterator still
    // has to show one.
    IUnknownIterator* before = locales->newLanguagePackIterator();
    EXPECT_EQ(locales->scanLanguagePacks(packs, nullptr), 2);
    EXPECT_EQ(locales->scanLanguagePacks(packs, nullptr), 0);
    // A walk begun before a scan sees the packs as they were.
    EXPECT_EQ(titlesOf(before), std::vector<std::string>{"Deutsch"});
    EXPECT_EQ(titlesOf(locales->newLanguagePackIterator()),
              (std::vector<std::string>{"Castellano", "Deutsch", "Francais"}));
    ASSERT_NE(locales->getLocaleInfo("es"), nullptr);
    EXPECT_EQ(utf8(locales->getLocaleInfo("es")->getTitle()), "Castellano");
    EXPECT_EQ(locales->getLocaleInfo("xx"), nullptr);
    // Scanned packs are only read: none is active or mounted.
    EXPECT_EQ(locales->getActiveLanguagePack(), nullptr);
    EXPECT_FALSE(VirtualFileSystem::instance().fileExists(Url(String("package://test.pack.es/localeinfo.xml"))));
    // Gives back the reference from queryInterface(). The manager is a local object, so this has
    // to happen before the test returns.
    locales->release();
}

TEST_F(LocalePacks, PacksFolderIsTheSupportFolderWithLanguages)
{
    MemoryLocaleManager manager;
    ILocaleManager& locales = manager;
    Url folder;
    ASSERT_TRUE(locales.getLanguagePacksFolder(folder));
    EXPECT_EQ(folder.getType(), kUrlFolder);
    Url support;
    ASSERT_TRUE(getSystemInformation()->getLocation(support, Location::appSupport));
    String supportText;
    support.getUrl(supportText, false);
    String text;
    folder.getUrl(text, false);
    EXPECT_TRUE(text.endsWith(String("/Languages/"), true)) << utf8(text);
    // Searching backwards from position 0 can match only at the start, so 0 means that the
    // folder's text begins with the support folder's.
    EXPECT_EQ(utf8(text).rfind(utf8(supportText), 0), 0u) << utf8(text);
    // Going up one level removes "Languages" and has to leave exactly the support folder, so
    // nothing else may lie between the two.
    folder.ascend();
    EXPECT_TRUE(folder.isEqualUrl(support, true)) << utf8(text);
}

TEST_F(LocalePacks, RegionIteratorsWalkWhatTheManagerCollects)
{
    // This manager collects no regions, yet its iterator is not null but simply done at once, so
    // callers can walk it without a special case.
    MemoryLocaleManager plain;
    IUnknownIterator* none = static_cast<ILocaleManager&>(plain).newGeographicRegionIterator();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->done());
    none->release();

    auto* expected = new ObjectArray;
    expected->setOwnsObjects(true);
    // The expected number comes from the same collector that the stored manager should draw on, so
    // the test holds no fixed count of countries.
    collectGeographicRegions(*expected);
    StoredLocaleManager system;
    IUnknownIterator* regions = static_cast<ILocaleManager&>(system).newGeographicRegionIterator();
    ASSERT_NE(regions, nullptr);
    std::int32_t count = 0;
    bool germany = false;
    while (!regions->done()) {
        IGeographicRegion* region = nullptr;
        IUnknown* item = regions->nextUnknown();
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->queryInterface(kIidGeographicRegion, reinterpret_cast<void**>(&region)), kResultOk);
        // Once "DE" has been seen the flag stays set; the loop still goes on to the end because
        // the count needs every region.
        germany = germany || region->getCode().compare(String("DE")) == 0;
        region->release();
        ++count;
    }
    regions->release();
    // Every country is listed, whatever locales the machine has.
    EXPECT_TRUE(germany);
    EXPECT_EQ(count, expected->count());
    expected->release();
}

}  // namespace locale_packs_test
