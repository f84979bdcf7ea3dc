/*
 * Checks how a locale manager chooses its language, reads translation catalogues and remembers the
 * choice for the next start. Most tests drive a manager whose stored choices are plain members, so
 * a test can preset them before initialize() and inspect them afterwards. Catalogue files are
 * written into a folder made fresh for each test, loaded into the manager's table, and looked up
 * with translate(). The last test uses the storing manager instead, with the configuration home
 * pointed into that folder, and follows one choice through three managers in a row.
 */
#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/system/locale_manager.h"
#include "pack_fixtures.h"

#include "cloud/base/atom.h"
#include "tests/cloud/cloud_events.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace locale_manager_test {

using namespace Zyn;
namespace fs = std::filesystem;
using pack_fixtures::moCatalogue;
using pack_fixtures::writeFile;

// Keeps just the low byte of each UTF-16 unit, which is exact for ASCII. The expected texts in
// these tests are therefore plain ASCII.
std::string narrow(const String& text)
{
    std::string out;
    for (char16_t unit : text.view())
        out += static_cast<char>(unit);
    return out;
}

// Keeps the stored choices in memory.
class MemoryLocaleManager final : public LocaleManager {
public:
    CString storedLanguage;
    String storedLocation;
    // The flags tell a stored empty value from one that was never stored, which the strings alone
    // cannot show because they start empty.
    bool languageStored = false;
    bool locationStored = false;

protected:
    bool loadLanguage(CString& language) override
    {
        // The output is assigned even when nothing is stored. The return value is what says
        // whether a choice exists, and an empty string counts as none.
        language = storedLanguage;
        return !language.isEmpty();
    }
    void storeLanguage(const CString& language) override
    {
        storedLanguage = language;
        languageStored = true;
    }
    void storeLanguagePackLocation(const String& location) override
    {
        storedLocation = location;
        locationStored = true;
    }
    bool loadLanguagePackLocation(String& location) override
    {
        location = storedLocation;
        return !location.isEmpty();
    }
};

Url folderUrl(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFolder);
    return url;
}

class LocaleManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Removing the folder first clears what an earlier process with the same id may
        // have left.
        root = fs::path(::testing::TempDir()) / ("locale_manager_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(LocaleManagerTest, EnglishWithoutAPackageFileReadsNoFolder)
{
    MemoryLocaleManager manager;
    manager.initialize();
    ASSERT_STREQ(manager.getLanguage().chars(), "en");
    // Both catalogues would turn "Open" into "Offen", so getting "Open" back below proves that
    // neither was read.
    writeFile(root / "translations" / "en" / "texts.mo", moCatalogue({{"Open", "Offen"}}));
    writeFile(root / "translations" / "texts.mo", moCatalogue({{"Open", "Offen"}}));

    // There is no table before the first load. loadStrings() then creates one even though it reads
    // no catalogue, and hands out the manager's own table.
    EXPECT_EQ(manager.getTable(), nullptr);
    ITranslationTable* table = nullptr;
    EXPECT_EQ(manager.loadStrings(table, folderUrl(root), "zynsystem", nullptr), kResultOk);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, manager.getTable());
    // A key without a translation comes back unchanged.
    EXPECT_EQ(narrow(manager.translate("", "Open")), "Open");

    // The folder itself is read when asked for directly.
    Url folder = folderUrl(root / "translations");
    EXPECT_EQ(manager.loadTable(table, folder, "zynsystem", nullptr), kResultOk);
    EXPECT_EQ(narrow(manager.translate("", "Open")), "Offen");
}

// The warning sink is a lambda without captures, so what it collects has to live at namespace
// scope.
std::vector<std::string> gWarnings;

TEST_F(LocaleManagerTest, ABadCatalogueIsSkippedWithAWarningNamingIt)
{
    // The vector outlives the test, so warnings from an earlier run in the same process would
    // spoil the count.
    gWarnings.clear();
    LocaleManager::setWarningSink([](const char* text) { gWarnings.emplace_back(text); });
    MemoryLocaleManager manager;
    manager.initialize();
    writeFile(root / "en" / "a.mo", moCatalogue({{"One", "Eins"}}));
    writeFile(root / "en" / "broken.mo", "not a catalogue at all, just text");
    std::string truncated = moCatalogue({{"Two", "Zwei"}});
    // Dropping the last eight bytes leaves the front of the catalogue intact, so this file fails
    // differently from broken.mo, which is wrong from its first byte.
    truncated.resize(truncated.size() - 8);
    writeFile(root / "en" / "cut.mo", truncated);
    writeFile(root / "en" / "z.mo", moCatalogue({{"Three", "Drei"}}));
    ITranslationTable* table = nullptr;
    EXPECT_EQ(manager.loadTable(table, folderUrl(root), "t", nullptr), kResultOk);
    // The sink is taken out before the checks, so a failing ASSERT cannot leave it installed for
    // later tests.
    LocaleManager::setWarningSink(nullptr);

    // The good catalogues sort before and after the bad ones by name, so a bad file neither stops
    // the load nor undoes what was read.
    EXPECT_EQ(narrow(manager.translate("", "One")), "Eins");
    EXPECT_EQ(narrow(manager.translate("", "Three")), "Drei");
    EXPECT_EQ(narrow(manager.translate("", "Two")), "Two");
    ASSERT_EQ(gWarnings.size(), 2u);
    // The order of the warnings is not part of the check. After the common prefix and folder,
    // "broken.mo" sorts before "cut.mo", which fixes the indexes used below.
    std::sort(gWarnings.begin(), gWarnings.end());
    EXPECT_NE(gWarnings[0].find("broken.mo"), std::string::npos) << gWarnings[0];
    EXPECT_NE(gWarnings[1].find("cut.mo"), std::string::npos) << gWarnings[1];
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(gWarnings[0].rfind("Skipped a translation catalogue that does not read: ", 0), 0u);
}

TEST_F(LocaleManagerTest, VariablesAreSetBeforeTheCataloguesAreRead)
{
    MemoryLocaleManager manager;
    manager.initialize();
    // The name after the dollar sign is looked up in the attributes passed to the load: with APP
    // set to "Scrivo", "About $APP" is kept as "About Scrivo".
    writeFile(root / "en" / "texts.mo", moCatalogue({{"About", "About $APP"}}));
    Attributes variables;
    variables.setString("APP", String("Scrivo"));
    variables.setInt("NUMBER", 3);
    ITranslationTable* table = nullptr;
    EXPECT_EQ(manager.loadTable(table, folderUrl(root), "t", &variables), kResultOk);
    EXPECT_EQ(narrow(manager.translate("", "About")), "About Scrivo");

    // The lambda is called on the spot to build the key as a text variant, because the message
    // takes its argument in the constructor.
    Message getString("getString", [] {
        Variant key;
        key.assignText(String("About"));
        return key;
    }());
    Message getStrings("getStrings");
    Variant result;
    // The same text is reached by messages in two steps: getStrings on the manager yields an
    // object, and getString on that object looks up the key.
    ASSERT_TRUE(manager.invokeMethod(result, getStrings));
    ASSERT_EQ(result.kind(), Variant::kObject);
    Variant text;
    ASSERT_TRUE(static_cast<Object*>(result.objectValue())->invokeMethod(text, getString));
    EXPECT_EQ(narrow(text.asString()), "About Scrivo");
}

TEST_F(LocaleManagerTest, AStoredLanguageWithoutAPackEndsInEnglish)
{
    MemoryLocaleManager manager;
    // A language is stored but no pack location, so initialize() has nothing to load for "fr" and
    // falls back to "en".
    manager.storedLanguage = "fr";
    manager.initialize();
    EXPECT_STREQ(manager.getLanguage().chars(), "en");

    // Setting a language stores it for later but leaves the running one at "en". The pack location
    // is stored too, as an empty string, which is why the flag is checked as well.
    manager.setLanguage("de");
    EXPECT_STREQ(manager.getLanguage().chars(), "en");
    EXPECT_STREQ(manager.storedLanguage.chars(), "de");
    EXPECT_TRUE(manager.locationStored);
    EXPECT_TRUE(manager.storedLocation.isEmpty());
}

TEST_F(LocaleManagerTest, LocaleInfoOfEnglishIsBuiltInUnlessListed)
{
    MemoryLocaleManager manager;
    manager.initialize();
    ILocaleInfo* english = manager.getLocaleInfo("en");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(narrow(english->getTitle()), "English");
    // Only English has built-in information; an unknown code and a null code both give null.
    EXPECT_EQ(manager.getLocaleInfo("xx"), nullptr);
    EXPECT_EQ(manager.getLocaleInfo(nullptr), nullptr);

    auto* german = new LocaleInfo;
    german->setLanguage("de");
    german->setTitle(String("Deutsch"));
    manager.localeInfos().list().add(german);
    EXPECT_EQ(manager.getLocaleInfo("de"), static_cast<ILocaleInfo*>(german));
    auto* listedEnglish = new LocaleInfo;
    listedEnglish->setLanguage("en");
    listedEnglish->setTitle(String("British"));
    // A listed entry for "en" takes precedence over the built-in one, so the title changes from
    // "English" to "British".
    manager.localeInfos().list().add(listedEnglish);
    EXPECT_EQ(narrow(manager.getLocaleInfo("en")->getTitle()), "British");
}

// The stored choices live in the library's user hive below the
// configuration home, one value per application.
TEST_F(LocaleManagerTest, TheStoredPackAndLanguageReachTheNextStart)
{
    // The value is copied because setenv() may invalidate the pointer from getenv(). Afterwards
    // the pointer is used only to tell whether the variable was set.
    const char* before = getenv("XDG_CONFIG_HOME");
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    writeFile(root / "pack" / "metainfo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"stored.pack\"/>\n");
    writeFile(root / "pack" / "localeinfo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocaleInfo language=\"sv\" title=\"Svenska\">\n"
              "<Attributes x:id=\"dateFormat\" text=\"%(1)-%(2)-%(3)\"/>\n"
              "<Attributes x:id=\"friendlyDateFormat\" text=\"%(3) %(4)\"/>\n"
              "<Attributes x:id=\"timeFormat\" text=\"%(1).%(2)\"/>\n"
              "<Attributes x:id=\"weekdays\"/>\n<Attributes x:id=\"months\"/>\n</LocaleInfo>\n");
    auto* recorder = new cloud_test::ChannelRecorder;
    ChannelObserver channel("Zyn.Locales", recorder);
    channel.setObserving(true);
    {
        // This manager is gone before the next one is made, so the next start has just the stored
        // values to work from. The pack is chosen last, after a choice of none, and so is the one
        // that stays stored.
        StoredLocaleManager chooser;
        LanguagePack pack(folderUrl(root / "pack"));
        ASSERT_TRUE(pack.open(0));
        chooser.selectLanguagePack(&pack);
        chooser.selectLanguagePack(nullptr);
        chooser.selectLanguagePack(&pack);
    }
    // Each choice is told on the locales channel: the pack's language and the pack, "en" and none.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"ApplicationLanguageChanged:sv:object", "ApplicationLanguageChanged:en",
                                        "ApplicationLanguageChanged:sv:object"}));
    // Cleared so that the next comparison also shows that initialize() announces nothing: the one
    // call expected there comes from setLanguage().
    recorder->calls.clear();
    {
        StoredLocaleManager next;
        next.initialize();
        EXPECT_STREQ(next.getLanguage().chars(), "sv");
        ASSERT_NE(next.getActiveLanguagePack(), nullptr);
        // Choosing a language by name also drops the pack. The third manager therefore finds "fr"
        // without a pack and ends in "en".
        next.setLanguage("fr");
    }
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"ApplicationLanguageChanged:fr"}));
    // Observing stops before the test gives up its reference to the recorder.
    channel.setObserving(false);
    recorder->release();
    {
        StoredLocaleManager after;
        after.initialize();
        EXPECT_STREQ(after.getLanguage().chars(), "en");
        EXPECT_EQ(after.getActiveLanguagePack(), nullptr);
    }
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (before != nullptr)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace locale_manager_test
