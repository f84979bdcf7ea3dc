// Scanning folders for modules: the class cache, discardable modules, the
// blacklist after a crash, and the folders and files that are refused.
#include "cloud/base/file_system.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/translated_string.h"
#include "cloud/class_registrations.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/core_module.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/system/settings.h"
#include "cloud/system/system_information.h"
#include "modules/probe.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"
#include "tests/cloud/stack_locales.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plugin_scan_test {

using namespace Zyn;
using cloud_test::narrow;
// Warnings and events, as texts.
struct EventRecorder : cloud_test::MessageRecorder {
    EventRecorder() : MessageRecorder(false) {}
};
using plugin_fixtures::uid;
namespace fs = std::filesystem;

Url folderUrl(const fs::path& path)
{
    Url url;
    url.fromPosixPath(path.c_str(), kUrlFolder);
    return url;
}

// The probe modules register their classes under these identifiers, and the look-ups after each
// scan rely on that.
constexpr const char* kEchoId = "{E1E1E1E1-0000-0000-0000-000000000001}";
constexpr const char* kDelayId = "{E1E1E1E1-0000-0000-0000-000000000002}";
constexpr const char* kFleetingId = "{E1E1E1E1-0000-0000-0000-000000000006}";

// A home, settings and plug-in folder of its own under the build folder
// (the temporary folder is one of those refused; the content folder is set), the module calls logged.
class PlugInScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        Threads::registerMainThread();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder named after the running test keeps one test's cache, blacklist and log away
        // from the next. It is removed first because a run that was cut short may have left it
        // behind.
        root = fs::path(SCAN_TEST_ROOT) / info->name();
        fs::remove_all(root);
        plug = root / "plug";
        fs::create_directories(plug);
        fs::create_directories(root / "home" / ".config");
        // Set explicitly whatever the umask gave, because a folder that group or others may write
        // to is refused by a scan, and each test expecting a module to be taken would then fail.
        for (const fs::path& folder : {root, plug})
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        m_log = root / "calls.log";
        // The probe modules find the log through this variable; calls() reads the same file back.
        setenv(plugin_probe::kLogVariable, m_log.c_str(), 1);
        set("HOME", (root / "home").string());
        set("XDG_CONFIG_HOME", std::nullopt);
        // A temporary folder of the test's own: the build, and so the scan root,
        // may itself lie below the system's.
        fs::create_directories(root / "tmp");
        set("TMPDIR", (root / "tmp").string());
        information.setApplicationInfo(String("Korvanta Music"), String("Scrivo"), 5);
        // The system information is a global pointer, and the object set next is a member of this
        // fixture. The old one is kept so that TearDown can put it back before the member goes.
        m_previousInformation = getSystemInformation();
        setSystemInformation(&information);
        Url content = folderUrl(root / "content");
        fs::create_directories(root / "content");
        information.setLocation(Location::userContent, content);
    }
    void TearDown() override
    {
        // Has to happen before the fixture is destroyed; the global pointer would otherwise point
        // into a dead object.
        setSystemInformation(m_previousInformation);
        unsetenv(plugin_probe::kLogVariable);
        // Puts back each variable changed through set(): an old text is written again, and one
        // that did not exist before is removed.
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code error;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not turn into a failure of the test.
        fs::remove_all(root, error);
    }
    // Changes a variable, or removes it when no value is given, and remembers the old state on the
    // first change only. TMPDIR, set in SetUp and again in a test, therefore returns to what it
    // was before SetUp and not to the fixture's own folder.
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        if (m_saved.find(name) == m_saved.end()) {
            const char* old = getenv(name.c_str());
            // The text is copied, since the pointer from getenv may no longer be valid after the
            // setenv below.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The module file copied into a folder, readable and not writable by others.
    static fs::path install(const char* module, const fs::path& folder)
    {
        fs::create_directories(folder);
        const fs::path target = folder / fs::path(module).filename();
        fs::copy_file(module, target, fs::copy_options::overwrite_existing);
        // The mode is set here and not taken over from the built file, because a module that group
        // or others may write to is refused.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::others_read);
        return target;
    }
    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        // If no module was ever called there may be no log at all. The stream then yields no line
        // and the result is empty, which the tests of refused modules rely on.
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Each manager starts with the plug folder trusted and nothing registered. The caller owns it;
    // a new one over the same home stands for the next start of the program.
    PlugInManager* newManager() const
    {
        auto* manager = new PlugInManager;
        Url trusted = folderUrl(plug);
        manager->addTrustedFolder(trusted);
        return manager;
    }
    // The result is the number of modules newly taken, not of those found: a repeat with the same
    // manager gives 0.
    std::int32_t scan(PlugInManager& manager, std::int32_t flags = 1) const
    {
        Url folder = folderUrl(plug);
        return manager.scanFolderWithLoader(folder, nullptr, flags, nullptr, nullptr);
    }

    fs::path root;
    fs::path plug;
    LinuxSystemInformation information;

private:
    fs::path m_log;
    std::map<std::string, std::optional<std::string>> m_saved;
    ISystemInformation* m_previousInformation = nullptr;
};

TEST_F(PlugInScan, ASecondScanRestoresFromTheCacheAndATouchedFileLoadsAgain)
{
    const fs::path echo = install(ECHO_MODULE, plug);
    install(DELAY_MODULE, plug / "more");
    {
        AutoPtr<PlugInManager> first(newManager());
        EXPECT_EQ(scan(*first.get()), 2);
        EXPECT_EQ(calls().size(), 6u);  // main 1, factory, main 2 for each
        // Written out before this manager goes, since the next one restores from the saved file.
        first->saveCache();
    }
    const std::size_t loadsBefore = calls().size();
    {
        AutoPtr<PlugInManager> second(newManager());
        EXPECT_EQ(scan(*second.get()), 2);
        // The two modules are counted as taken and their classes are known, yet the log has not
        // grown, so all of it came from the cache.
        EXPECT_EQ(calls().size(), loadsBefore) << "restored without a load";
        IClassDescription* delay = second->getClassDescription(uid(kDelayId));
        ASSERT_NE(delay, nullptr);
        EXPECT_EQ(narrow(delay->getModuleVersion().getName()), "delay_module");
        void* object = nullptr;
        // A restored class must still be usable: creating an instance needs the module's code, and
        // the answer 42 shows that it really runs.
        ASSERT_EQ(second->createInstance(uid(kEchoId), plugin_probe::kIidProbe, &object), kResultOk);
        EXPECT_EQ(static_cast<plugin_probe::IProbe*>(object)->answer(), 42);
        second->releaseInstance(static_cast<IUnknown*>(object));
        second->terminate();
        // A module found again in the same collection is taken once, also through another path.
        EXPECT_EQ(scan(*second.get()), 0);
        // The link makes the delay module reachable under a second path. Scanning again still
        // takes nothing, and the number of modules stays at 2.
        fs::create_directory_symlink(plug / "more", plug / "again");
        EXPECT_EQ(scan(*second.get()), 0);
        EXPECT_EQ(second->modules().size(), 2u);
        fs::remove(plug / "again");
    }
    // Ten seconds on top of the old time, and not the current time, make the stamp differ whatever
    // the clock's resolution. The content is unchanged, so the stamp alone makes the entry stale.
    fs::last_write_time(echo, fs::last_write_time(echo) + std::chrono::seconds(10));
    // Counted anew, because creating the instance above may have added lines to the log.
    const std::size_t before = calls().size();
    AutoPtr<PlugInManager> third(newManager());
    EXPECT_EQ(scan(*third.get()), 2);
    const std::vector<std::string> all = calls();
    // Only the lines after `before` are compared. Two modules are taken, but just the touched one
    // is loaded; the other still comes from the cache.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<std::string>{"echo_module main 1", "echo_module factory", "echo_module main 2"}));
}

// Every field a registered class answers, one line per class in class-ID order.
std::vector<std::string> classDump(PlugInManager& manager)
{
    // The map sorts by identifier, so the dump depends neither on the order of categories nor on
    // the order of the scan, and two managers can be compared line by line.
    std::map<std::string, std::string> lines;
    for (const ClassCategory* category : manager.categories()) {
        for (std::int32_t i = 0; i < category->countClasses(); ++i) {
            const ClassDescription& c = *category->at(i);
            String id;
            c.getClassID().toString(id);
            const IVersionDescription& v = c.getModuleVersion();
            String localized;
            c.getLocalizedName(localized);
            std::string line = narrow(c.getCategory()) + "|" + narrow(c.getName()) + "|" + narrow(c.getSubCategory()) +
                               "|" + narrow(c.getDescription()) + "|" + narrow(localized) + "|" + narrow(v.getName()) +
                               "|" + narrow(v.getVersion()) + "|" + narrow(v.getVendor()) + "|" +
                               narrow(v.getCopyright()) + "|" + narrow(v.getUrl()) + "|" + c.getCodeType() + "|" +
                               (c.linkModule() != nullptr ? "module" : "no module");
            Attributes attributes;
            if (c.getClassAttributes(attributes)) {
                // The attributes are appended in the order in which they are stored, so a restored
                // class has to keep that order too.
                for (std::int32_t a = 0; a < attributes.countAttributes(); ++a) {
                    CString name;
                    Variant value;
                    String text;
                    attributes.getAttributeName(name, a);
                    attributes.getAttributeValue(value, a);
                    value.toString(text);
                    line += std::string("|") + name.chars() + "=" + narrow(text);
                }
            }
            lines[narrow(id)] = line;
        }
    }
    std::vector<std::string> dump;
    for (const auto& [id, line] : lines)
        dump.push_back(id + " " + line);
    return dump;
}

TEST_F(PlugInScan, ClassesFromTheCacheAnswerAsTheLoadedOnesDo)
{
    install(ECHO_MODULE, plug);
    install(RICH_MODULE, plug / "more");
    std::vector<std::string> loaded;
    {
        AutoPtr<PlugInManager> first(newManager());
        EXPECT_EQ(scan(*first.get()), 2);
        loaded = classDump(*first.get());
        first->saveCache();
    }
    ASSERT_EQ(loaded.size(), 2u);
    // Without these two checks the comparison below would prove little: a loaded and a restored
    // class could agree simply because both lack the rich module's texts and attributes.
    EXPECT_NE(loaded[1].find("Reich"), std::string::npos) << loaded[1];
    EXPECT_NE(loaded[1].find("Channels=6"), std::string::npos) << loaded[1];
    const std::size_t loads = calls().size();
    // Twice: the first registry reads the file, the second takes what was read.
    for (int round = 0; round < 2; ++round) {
        AutoPtr<PlugInManager> cached(newManager());
        EXPECT_EQ(scan(*cached.get()), 2) << round;
        EXPECT_EQ(classDump(*cached.get()), loaded) << round;
        // The modules are not called in either round, so equal dumps cannot come from loading them
        // again.
        EXPECT_EQ(calls().size(), loads) << round << ": restored without a load";
    }
}

// One field of the first class stored in a cache entry.
void setStoredClassField(Attributes& entry, const char* field, const char* text)
{
    Variant queued;
    // The first class is taken out of the queue, changed and queued again. That puts it at the
    // end, which makes no difference for an entry with a single class. A failed assertion leaves
    // this helper but not the test that called it.
    ASSERT_TRUE(entry.unqueueAttribute("Classes", queued));
    auto* list = dynamic_cast<Attributes*>(objectFrom(queued.objectValue()));
    ASSERT_NE(list, nullptr);
    list->setString(field, String(text));
    entry.queueAttribute("Classes", queued, kAttributeCopy);
}

TEST_F(PlugInScan, ACacheFileChangedByAnotherRegistryIsReadAgain)
{
    const fs::path echo = install(ECHO_MODULE, plug);
    Url url;
    url.fromPosixPath(echo.c_str(), kUrlFile);
    // Built by the collection's own function, so the test changes exactly the entry the scan will
    // look up.
    const String key = PlugInCollection::cacheKey(url);
    // Each case changes the stored entry through one registry; the next one scans.
    struct Case {
        const char* name;
        void (*change)(Attributes& entry);
        bool loads;
        const char* registeredName;
        std::vector<std::string> warnings;
    };
    // A new name leaves the entry valid, so it is believed: the class is registered as Renamed
    // without a load, which proves the changed file was read. A damaged identifier gives a warning
    // and a load. A count of 2 for one stored class, or an empty entry, leads to a load without a
    // warning.
    const Case cases[] = {
        {"renamed", [](Attributes& entry) { setStoredClassField(entry, "name", "Renamed"); }, false, "Renamed", {}},
        {"class ID damaged",
         [](Attributes& entry) { setStoredClassField(entry, "classID", "{E1E1E1E1}"); },
         true,
         "Echo",
         {"Damaged class cache entry of echo_module.so dropped"}},
        {"one class more counted", [](Attributes& entry) { entry.setInt("numClasses", 2); }, true, "Echo", {}},
        {"entry emptied", [](Attributes& entry) { entry.removeAll(); }, true, "Echo", {}},
    };
    for (const Case& c : cases) {
        {
            AutoPtr<PlugInManager> fresh(newManager());
            // Each case starts with the cache reset and the module scanned and saved again, so the
            // damage of the previous case does not carry over.
            fresh->resetCache();
            EXPECT_EQ(scan(*fresh.get()), 1) << c.name;
            fresh->saveCache();
        }
        {
            // Read into the process's copy before the change.
            AutoPtr<PlugInManager> reader(newManager());
            EXPECT_EQ(scan(*reader.get()), 1) << c.name;
        }
        {
            // The change goes through a manager of its own and reaches the next one through the
            // saved file.
            AutoPtr<PlugInManager> changer(newManager());
            c.change(changer->moduleCache().getAttributes(key));
            changer->saveCache();
        }
        // Created after the preparations, so that it holds the messages of the scan under test and
        // no others.
        EventRecorder events;
        const std::size_t before = calls().size();
        AutoPtr<PlugInManager> scanner(newManager());
        EXPECT_EQ(scan(*scanner.get()), 1) << c.name;
        // One load writes three lines to the log: main 1, factory and main 2.
        EXPECT_EQ(calls().size(), c.loads ? before + 3 : before) << c.name;
        IClassDescription* registered = scanner->getClassDescription(uid(kEchoId));
        ASSERT_NE(registered, nullptr) << c.name;
        EXPECT_EQ(narrow(registered->getName()), c.registeredName) << c.name;
        EXPECT_EQ(events.messages, c.warnings) << c.name;
    }
}

// The scan root as each file of a scan is asked about.
PlugInManager* gAsked = nullptr;
std::vector<std::string> gRoots;
// The callback receives nothing but the url, so the manager to ask and the answers collected go
// through globals. Returning true lets the scan go on with the file, and "none" marks a question
// asked while no root was set.
bool recordRoot(const IUrl&)
{
    Url root;
    gRoots.push_back(gAsked->getScanRoot(root) ? root.getPosixPathString() : std::string("none"));
    return true;
}

TEST_F(PlugInScan, TheScanRootIsTheTopFolderWhileAScanRuns)
{
    install(ECHO_MODULE, plug);
    install(DELAY_MODULE, plug / "more");
    AutoPtr<PlugInManager> manager(newManager());
    IPlugInManager& registry = *manager.get();
    // Set before the scan starts, because the callback uses the pointer without a check.
    gAsked = manager.get();
    gRoots.clear();
    Url folder = folderUrl(plug);
    EXPECT_EQ(registry.scanFolderWithLoader(folder, nullptr, 1, nullptr, &recordRoot), 2);
    const std::string top = folder.getPosixPathString();
    // Compares all answers with the top folder at once, including the one for the module in the
    // folder "more". An empty list would pass this comparison too, which is why the next line asks
    // for at least two answers.
    EXPECT_EQ(gRoots, (std::vector<std::string>(gRoots.size(), top)));
    EXPECT_GE(gRoots.size(), 2u);
    Url after;
    EXPECT_FALSE(registry.getScanRoot(after));
    // The folder does not exist on disk; the root is kept as set and given back unchanged, until
    // null clears it.
    Url other = folderUrl(root / "elsewhere");
    registry.setScanRoot(&other);
    ASSERT_TRUE(registry.getScanRoot(after));
    EXPECT_EQ(after.getPosixPathString(), other.getPosixPathString());
    registry.setScanRoot(nullptr);
    EXPECT_FALSE(registry.getScanRoot(after));
    gAsked = nullptr;
}

TEST_F(PlugInScan, ADamagedCacheEntryIsDroppedWithAWarningAndTheModuleLoads)
{
    const fs::path echo = install(ECHO_MODULE, plug);
    {
        AutoPtr<PlugInManager> first(newManager());
        EXPECT_EQ(scan(*first.get()), 1);
        first->saveCache();
    }
    Url url;
    url.fromPosixPath(echo.c_str(), kUrlFile);
    const String key = PlugInCollection::cacheKey(url);
    // Each damage changes one field of the stored class or the version.
    struct Case {
        const char* name;
        const char* field;
        const char* text;
    };
    // The row without a field stands for the version. The first identifier has ten digits in its
    // last group where twelve belong.
    const Case cases[] = {
        {"class ID cut short", "classID", "{E1E1E1E1-0000-0000-0000-0000000000}"},
        {"empty name", "name", ""},
        {"empty category", "category", ""},
        {"version not a list", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        AutoPtr<PlugInManager> manager(newManager());
        // A reference into this manager's own cache: the damage is done in memory and the same
        // manager scans right after, so nothing needs saving in between.
        Attributes& entry = manager->moduleCache().getAttributes(key);
        if (c.field != nullptr) {
            Variant queued;
            ASSERT_TRUE(entry.unqueueAttribute("Classes", queued)) << c.name;
            auto* list = dynamic_cast<Attributes*>(objectFrom(queued.objectValue()));
            ASSERT_NE(list, nullptr) << c.name;
            Variant value;
            const String text(c.text);
            value.setString(text);
            list->setAttribute(c.field, value, kAttributeCopy);
            entry.queueAttribute("Classes", queued, kAttributeCopy);
        } else {
            Variant number;
            // A plain number where a nested list is expected.
            number.setInt(3);
            entry.setAttribute("version", number, kAttributeCopy);
        }
        EventRecorder events;
        const std::size_t before = calls().size();
        EXPECT_EQ(scan(*manager.get()), 1) << c.name;
        EXPECT_EQ(calls().size(), before + 3) << c.name << ": loaded, not taken on the entry's word";
        IClassDescription* registered = manager->getClassDescription(uid(kEchoId));
        ASSERT_NE(registered, nullptr) << c.name;
        // The damaged entry may have held an empty name, so a name here has to come from the
        // module itself.
        EXPECT_FALSE(registered->getName().isEmpty()) << c.name;
        EXPECT_EQ(events.messages, (std::vector<std::string>{"Damaged class cache entry of echo_module.so dropped"}))
            << c.name;
        // The load has replaced the damaged entry. Saving it gives the next round a good one to
        // damage, and the "Classes" list has to be there for that.
        manager->saveCache();
    }
}

TEST_F(PlugInScan, DiscardableModulesLoadAtEveryScanUnlessAllAreCached)
{
    const fs::path fleeting = install(DISCARDABLE_MODULE, plug);
    // Were the classes cached, the second round would add nothing to the log. Three lines in each
    // round make the six checked below.
    for (int round = 0; round < 2; ++round) {
        AutoPtr<PlugInManager> manager(newManager());
        EXPECT_EQ(scan(*manager.get()), 1);
        EXPECT_NE(manager->getClassDescription(uid(kFleetingId)), nullptr);
        Url url;
        url.fromPosixPath(fleeting.c_str(), kUrlFile);
        EXPECT_TRUE(manager->isModuleDiscardable(url));
        Attributes& entry = manager->moduleCache().getAttributes(PlugInCollection::cacheKey(url));
        // The entry records how many classes the module has but not the classes themselves, so
        // there is nothing to register from without a load.
        EXPECT_EQ(entry.getInt("numClasses"), 1);
        EXPECT_FALSE(entry.contains("Classes"));
        manager->saveCache();
    }
    EXPECT_EQ(calls().size(), 6u);
    {
        AutoPtr<PlugInManager> caching(newManager());
        // With the additional flag the classes of a discardable module are stored as well, and the
        // scan with the same flags below then runs without calling the module.
        EXPECT_EQ(scan(*caching.get(), 1 | 2), 1);
        caching->saveCache();
    }
    const std::size_t before = calls().size();
    AutoPtr<PlugInManager> cached(newManager());
    EXPECT_EQ(scan(*cached.get(), 1 | 2), 1);
    EXPECT_EQ(calls().size(), before);
}

TEST_F(PlugInScan, AModuleThatCrashesIsBlacklistedForTheNextScan)
{
    install(CRASHING_MODULE, plug);
    install(ECHO_MODULE, plug);
    // The scan runs in a child process, because the module takes the whole process down. What the
    // next manager knows of the crash must have reached the disk before it happened. If the scan
    // returned, exit(0) would end the child normally and the expected signal would be missing.
    EXPECT_EXIT(
        {
            PlugInManager* manager = newManager();
            manager->setBlacklistEnabled(true);
            scan(*manager);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");

    EventRecorder events;
    AutoPtr<PlugInManager> manager(newManager());
    // The return value is checked both ways in this test: false when the blacklist is switched on
    // here, true when it is switched off near the end.
    EXPECT_FALSE(manager->setBlacklistEnabled(true));
    // One module and not two: the crashing one is passed over by name, and the echo module beside
    // it is taken as usual.
    EXPECT_EQ(scan(*manager.get()), 1);
    EXPECT_EQ(events.messages, (std::vector<std::string>{"crashing_module ignored because it is blacklisted."}));
    EXPECT_NE(manager->getClassDescription(uid(kEchoId)), nullptr);

    std::vector<Url> entries;
    manager->getBlacklist(entries);
    ASSERT_EQ(entries.size(), 1u);
    // Entries are urls with a protocol of their own and not file urls; removal takes them back in
    // the same form.
    EXPECT_EQ(narrow(entries[0].getProtocol()), "blacklist");
    EXPECT_EQ(manager->removeFromBlacklist(entries[0]), kResultOk);
    // Removing an entry that is already gone is no error but is told apart from success.
    EXPECT_EQ(manager->removeFromBlacklist(entries[0]), kResultFalse);
    manager->resetBlacklist();
    entries.clear();
    manager->getBlacklist(entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(manager->setBlacklistEnabled(false));
    // With the blacklist off, removal is refused as such. The list is empty by now, so the plug
    // folder's url is what gets passed.
    EXPECT_EQ(manager->removeFromBlacklist(entries.empty() ? folderUrl(plug) : entries[0]), kResultUnexpected);
}

TEST_F(PlugInScan, AFileListRestoresItsTrustedModulesWithoutALoad)
{
    install(ECHO_MODULE, plug);
    install(DELAY_MODULE, plug);
    const fs::path outside = install(FACTORY_ONLY_MODULE, root / "elsewhere");
    {
        AutoPtr<PlugInManager> first(newManager());
        EXPECT_EQ(scan(*first.get()), 2);
        EXPECT_EQ(first->saveFileList(nullptr), kResultInvalidArgument);
        // The list is saved for one loader; without a loader the call above is refused.
        ASSERT_EQ(first->saveFileList(&NativeCodeLoader::instance()), kResultOk);
        // A listed file outside the trusted folders is the cache's word only.
        Url stray;
        stray.fromPosixPath(outside.c_str(), kUrlFile);
        Variant value;
        value.setObject(new Url(stray));
        // The url goes into the list the loader has just saved, as if a scan had found the file.
        // The take-over flag fits an object that was created on the spot and that the test does
        // not release.
        first->moduleCache().getAttributes(String("Native.FileList")).queueAttribute("", value, kAttributeTakeOver);
        first->saveCache();
    }
    const std::size_t before = calls().size();
    EventRecorder events;
    AutoPtr<PlugInManager> second(newManager());
    // No list was saved for this loader, so there is nothing to restore.
    EXPECT_EQ(second->restoreFileList(&CoreCodeLoader::instance(), 0), kResultClassNotFound);
    // The refused stray does not make the call fail: the two trusted modules are restored and the
    // third leads to the warning checked below.
    ASSERT_EQ(second->restoreFileList(&NativeCodeLoader::instance(), 0), kResultOk);
    EXPECT_EQ(second->modules().size(), 2u);
    EXPECT_NE(second->getClassDescription(uid(kEchoId)), nullptr);
    EXPECT_NE(second->getClassDescription(uid(kDelayId)), nullptr);
    // The listed modules are registered from what the cache holds about their classes, so none of
    // them is called.
    EXPECT_EQ(calls().size(), before);
    // The warning names the resolved path, so the expected text is resolved as well; the two could
    // differ if the build folder is reached through a link.
    EXPECT_EQ(events.messages, (std::vector<std::string>{"Plug-in module refused, not in a trusted folder: " +
                                                         fs::canonical(outside).string()}));
}

TEST_F(PlugInScan, AStoredModuleDescriptionRegistersWithoutALoad)
{
    const fs::path echo = install(ECHO_MODULE, plug);
    Url url;
    url.fromPosixPath(echo.c_str(), kUrlFile);
    // The description lives outside both managers. It is filled by the first and read by the
    // second, without saving a cache in between.
    AutoPtr<Attributes> description(static_cast<Attributes*>(newAttributes()));
    {
        AutoPtr<PlugInManager> writer(newManager());
        ASSERT_EQ(writer->writeModuleDescription(*description.get(), url, nullptr, String(), nullptr), kResultOk);
        Url outside;
        // The same module at the place where it was built, outside the trusted folders, is refused
        // with an invalid argument.
        outside.fromPosixPath(ECHO_MODULE, kUrlFile);
        EXPECT_EQ(writer->writeModuleDescription(*description.get(), outside, nullptr, String(), nullptr),
                  kResultInvalidArgument);
    }
    EXPECT_TRUE(description->contains("version"));
    EXPECT_FALSE(description->contains("discardable"));
    // Counted after the description has been written, so calls made for writing it do not matter.
    const std::size_t before = calls().size();

    AutoPtr<PlugInManager> manager(newManager());
    // Starts as true, so the check for false shows that the call has set it.
    bool blacklisted = true;
    EXPECT_EQ(manager->addModuleFromDescription(url, nullptr, 0, nullptr, nullptr, &blacklisted), kResultClassNotFound);
    EXPECT_FALSE(blacklisted);
    ASSERT_EQ(manager->addModuleFromDescription(url, nullptr, 0, description.get(), nullptr, nullptr), kResultOk);
    // The module is already in the collection; a second attempt gives a failure code of its own
    // and not kResultOk.
    EXPECT_EQ(manager->addModuleFromDescription(url, nullptr, 0, description.get(), nullptr, nullptr),
              static_cast<Result>(0x80075010u));
    IClassDescription* registered = manager->getClassDescription(uid(kEchoId));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(narrow(registered->getModuleVersion().getName()), "echo_module");
    EXPECT_EQ(calls().size(), before);
    EXPECT_FALSE(manager->isModuleDiscardable(url));
}

TEST_F(PlugInScan, ResetCacheRemovesEveryLanguagesFileButTheBareName)
{
    // A locale whose language is "de". Its translate() returns the key unchanged, as nothing but
    // the language matters here.
    struct German final : public cloud_test::StackLocales {
        String translate(const char*, const char* key) override { return String(key); }
        CString getLanguage() override { return CString("de"); }
    } german;
    ILocaleManager* previous = getLocaleManager();
    // Installed before the manager is created, so the manager's cache is named for this language
    // from the start.
    setLocaleManager(&german);
    AutoPtr<PlugInManager> manager(newManager());
    EXPECT_EQ(narrow(manager->moduleCache().name()), "Plugins-de");
    Url folder;
    ASSERT_TRUE(information.getLocation(folder, Location::appSettings64));
    const fs::path settings = folder.getPosixPathString();
    fs::create_directories(settings);
    // The content does not matter, since only the existence of the files is checked. One belongs
    // to the current language, one to another, and one has no language in its name.
    for (const char* name : {"Plugins-de.settings", "Plugins-en.settings", "Plugins.settings"})
        std::ofstream(settings / name) << "<x/>";
    manager->resetCache();
    EXPECT_FALSE(fs::exists(settings / "Plugins-de.settings"));
    EXPECT_FALSE(fs::exists(settings / "Plugins-en.settings"));
    EXPECT_TRUE(fs::exists(settings / "Plugins.settings"));
    // The manager goes while its locale is still installed, and the global pointer is put back
    // before `german` leaves the stack.
    manager.reset();
    setLocaleManager(previous);
}

TEST_F(PlugInScan, UntrustedFoldersAndModulesAreRefusedWithAWarning)
{
    install(ECHO_MODULE, plug);
    const fs::path open = plug / "open";
    install(DELAY_MODULE, open);
    // Anyone may now write to this folder. It lies below the trusted one, yet it is refused
    // together with the module inside it.
    fs::permissions(open, fs::perms::all);
    install(FACTORY_ONLY_MODULE, root / "content");
    const fs::path elsewhere = root / "elsewhere";
    install(DISCARDABLE_MODULE, elsewhere);

    EventRecorder events;
    AutoPtr<PlugInManager> manager(newManager());
    // Trusted or not, the content folder is refused.
    Url content = folderUrl(root / "content");
    manager->addTrustedFolder(content);
    // Just the echo module is counted: the scan goes on past the refused subfolder.
    EXPECT_EQ(scan(*manager.get()), 1);
    EXPECT_EQ(manager->scanFolderWithLoader(content, nullptr, 1, nullptr, nullptr), 0);
    Url other = folderUrl(elsewhere);
    EXPECT_EQ(manager->scanFolderWithLoader(other, nullptr, 1, nullptr, nullptr), 0);
    const std::string openPath = fs::canonical(open).string();
    const std::string tempPath = fs::canonical(root / "content").string();
    const std::string otherPath = fs::canonical(elsewhere).string();
    // The messages follow the order of the three scans: the open subfolder met on the way, the
    // content folder although it was added as trusted, and the folder that was never trusted.
    EXPECT_EQ(events.messages, (std::vector<std::string>{
                                   "Plug-in folder refused, writable by group or others: " + openPath,
                                   "Plug-in folder refused, below a temporary, download or content folder: " + tempPath,
                                   "Plug-in folder refused, not in a trusted folder: " + otherPath,
                               }));
    EXPECT_NE(manager->getClassDescription(uid(kEchoId)), nullptr);
    EXPECT_EQ(manager->getClassDescription(uid(kDelayId)), nullptr);
    // Three lines are the echo module's single load, so no code of a refused module has run.
    EXPECT_EQ(calls().size(), 3u);

    // A module below the temporary folder, even in a trusted one.
    set("TMPDIR", (plug / "Temp").string());
    const fs::path temporary = install(FACTORY_ONLY_MODULE, plug / "Temp");
    events.messages.clear();
    Url module;
    module.fromPosixPath(temporary.c_str(), kUrlFile);
    // Loading a single file is refused on the same ground as scanning a folder, so a caller cannot
    // get round the folder check by naming the module directly.
    EXPECT_FALSE(manager->loadModuleFile(module));
    EXPECT_EQ(events.messages,
              (std::vector<std::string>{"Plug-in module refused, below a temporary, download or content folder: " +
                                        fs::canonical(temporary).string()}));
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(PlugInScan, AFolderLinkPointedElsewhereIsResolvedAgain)
{
    const fs::path real = root / "real";
    const fs::path elsewhere = root / "elsewhere";
    install(ECHO_MODULE, real);
    install(DELAY_MODULE, elsewhere);
    const fs::path link = root / "linked";
    fs::create_directory_symlink(real, link);
    // Each call uses a new manager that trusts the real folder and then scans through the link.
    // The pair tells how many modules were taken and whether the delay module's class is among
    // them.
    const auto scanLink = [&] {
        AutoPtr<PlugInManager> manager(newManager());
        manager->addTrustedFolder(folderUrl(real));
        Url folder = folderUrl(link);
        const std::int32_t taken = manager->scanFolderWithLoader(folder, nullptr, 1, nullptr, nullptr);
        return std::make_pair(taken, manager->getClassDescription(uid(kDelayId)) != nullptr);
    };
    // Trust is decided by where the link leads: the link itself was never added, but its target is
    // trusted.
    EXPECT_EQ(scanLink(), std::make_pair(1, false));
    fs::remove(link);
    fs::create_directory_symlink(elsewhere, link);
    EventRecorder events;
    // The path is the same as before but leads to an untrusted folder now. If the first answer for
    // this path were remembered, the delay module would be taken on the strength of the old
    // target.
    EXPECT_EQ(scanLink(), std::make_pair(0, false));
    EXPECT_EQ(events.messages, (std::vector<std::string>{"Plug-in folder refused, not in a trusted folder: " +
                                                         fs::canonical(elsewhere).string()}));
}

TEST_F(PlugInScan, AModuleOthersMayChangeIsRefusedWithAWarning)
{
    // The user nobody's ids; only a privileged test can give a file away.
    constexpr uid_t kNobody = 65534;
    struct Row {
        const char* name;
        fs::perms added;
        bool givenAway;
        const char* warning;
    };
    // The permission bits are added to the mode install() sets, so each row breaks a single rule.
    // The last row leaves the mode alone and changes the owner.
    const Row rows[] = {
        {"group", fs::perms::group_write, false, "Plug-in module refused, writable by group or others: "},
        {"others", fs::perms::others_write, false, "Plug-in module refused, writable by group or others: "},
        {"owner", fs::perms::none, true, "Plug-in module refused, owned by another user: "},
    };
    const bool privileged = ::geteuid() == 0;
    AutoPtr<PlugInManager> manager(newManager());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.givenAway && !privileged)
            continue;
        // Every row installs into a subfolder of its own, so the shared manager meets a new path
        // each time.
        const fs::path module = install(ECHO_MODULE, plug / row.name);
        fs::permissions(module, row.added, fs::perm_options::add);
        if (row.givenAway) {
            ASSERT_EQ(::chown(module.c_str(), kNobody, kNobody), 0);
        }
        EventRecorder events;
        Url url;
        url.fromPosixPath(module.c_str(), kUrlFile);
        EXPECT_FALSE(manager->loadModuleFile(url));
        EXPECT_EQ(events.messages, (std::vector<std::string>{row.warning + fs::canonical(module).string()}));
        EXPECT_EQ(manager->getClassDescription(uid(kEchoId)), nullptr);
    }
    EXPECT_TRUE(calls().empty()) << "no refused module was loaded";
    // Placed after the loop so that the two permission rows run for any user; the skip then ends
    // the test, leaving out the folder part below, which also needs a change of owner.
    if (!privileged)
        GTEST_SKIP() << "giving a file to another user needs root: those rows did not run";
    // A folder given away is refused when scanned, and what it holds with it.
    const fs::path given = plug / "given";
    install(DELAY_MODULE, given);
    // Only the folder changes hands, not the module in it. The folder's owner alone is enough for
    // the refusal, and the empty log shows that the module was not called.
    ASSERT_EQ(::chown(given.c_str(), kNobody, kNobody), 0);
    EventRecorder events;
    Url folder = folderUrl(given);
    EXPECT_EQ(manager->scanFolderWithLoader(folder, nullptr, 1, nullptr, nullptr), 0);
    EXPECT_EQ(events.messages, (std::vector<std::string>{"Plug-in folder refused, owned by another user: " +
                                                         fs::canonical(given).string()}));
    EXPECT_TRUE(calls().empty());
}

}  // namespace plugin_scan_test
