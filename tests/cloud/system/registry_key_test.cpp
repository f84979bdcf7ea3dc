/*
 * Checks the registry keys, the search for installed programs and the executable's value name
 * against real hive files in a temporary folder. The fixture points the configuration variables
 * and the global file system at that folder before a test and puts the previous ones back
 * afterwards. Tests write hives through platform::RegistryHive and read them through the library,
 * or the other way round, so both sides must agree on file and layout. Found wraps one search so
 * that its operation is released when a case ends.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/file_system.h"
#include "cloud/base/object_list.h"
#include "cloud/io/url.h"
#include "cloud/system/async_operation.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/registry_key.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace registry_key_test {

using namespace Zyn;
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, not an error, so two missing files would
    // compare equal.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::u16string units(const String& text)
{
    return std::u16string(text.view());
}

String text(const std::string& ascii)
{
    return String(ascii.c_str());
}

// The search's operation, completed when it returns, and the list it holds.
struct Found {
    // The members below have defaults, so a null operation leaves the state at kStateNone and the
    // list null, which the tests then report as failures.
    explicit Found(const char* filter) : operation(findInstalledApplications(String(filter)))
    {
        if (operation == nullptr)
            return;
        state = operation->getState();
        operation->getResult(result);
        // The cast gives null when the result holds no object or one of another type. The pointer
        // is borrowed: the destructor releases the operation only.
        list = dynamic_cast<ObjectList*>(result.objectValue());
    }
    ~Found()
    {
        if (operation != nullptr)
            operation->release();
    }
    // A copy would release the same operation a second time.
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;

    AsyncOperation* operation;
    std::int32_t state = IAsyncOperation::kStateNone;
    Variant result;
    ObjectList* list = nullptr;
};

// A configuration home and machine folder of its own for each test.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so the folder is emptied first.
        root = fs::path(::testing::TempDir()) / ("registry_key_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        set("XDG_CONFIG_HOME", (root / "config").string());
        set("XDG_CONFIG_DIRS", (root / "etc").string());
        previousFileSystem = getFileSystem();
        setFileSystem(&NativeFileSystem::instance());
    }
    void TearDown() override
    {
        setFileSystem(previousFileSystem);
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        fs::remove_all(root);
    }
    void set(const std::string& name, const std::string& value)
    {
        // Only the first change of a variable records its old value. A second call for the same
        // name would otherwise save the test's own value and TearDown would restore that.
        if (saved.find(name) == saved.end()) {
            const char* old = getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::string program(const char* name)
    {
        const fs::path path = root / "bin" / name;
        // The search leaves out entries whose program does not exist, so a real file is needed;
        // its content does not matter.
        std::ofstream(path) << "x";
        return path.string();
    }

    fs::path root;
    // An empty optional marks a variable that was not set before and must be unset again, not set
    // to an empty text.
    std::map<std::string, std::optional<std::string>> saved;
    IFileSystem* previousFileSystem = nullptr;
};

TEST_F(RegistryKeyTest, UserValuesRoundTripInTheLibrarysOwnFile)
{
    platform::RegistryHive programHive = platform::RegistryHive::user();
    programHive.setText(u"Software/Scrivo", u"Kept", u"program");
    ASSERT_TRUE(programHive.save());
    // Taken before the library writes anything, to show at the end that its writes go to another
    // file in the same folder.
    const std::string programBytes = bytesOf(programHive.file());

    const RegistryKey first(kRegistryCurrentUser, String("Software\\Korvanta\\Cloud"));
    // The same key as the first, spelled with slashes and a trailing separator. The value written
    // through one must be readable through the other.
    const RegistryKey second(kRegistryCurrentUser, String("Software/Korvanta/Cloud/"), 2);
    EXPECT_EQ(units(first.buildPath(String("Languages"))), u"Software\\Korvanta\\Cloud\\Languages\\");
    ASSERT_TRUE(first.writeString(String("de"), String("Languages"), String("app")));
    String value;
    ASSERT_TRUE(second.readString(value, String("Languages"), String("app")));
    EXPECT_EQ(units(value), u"de");
    EXPECT_FALSE(second.readString(value, String("Languages"), String("missing")));
    // An empty subkey means the key itself, and "app" lies one level below it in Languages.
    EXPECT_FALSE(second.readString(value, String(), String("app")));

    // Another writer's change is seen at the next call.
    platform::RegistryHive library = platform::RegistryHive::fromFile(libraryUserHiveFile(), false);
    // The hive was loaded after "app" was written, so saving it keeps that value. The new one has
    // the expandSz type, which readString refuses although the name exists.
    library.setText(u"Software/Korvanta/Cloud/Languages", u"expand", u"%HOME%", platform::RegistryType::expandSz);
    ASSERT_TRUE(library.save());
    EXPECT_FALSE(first.readString(value, String("Languages"), String("expand")));
    ASSERT_TRUE(first.readString(value, String("Languages"), String("app")));

    EXPECT_EQ(bytesOf(programHive.file()), programBytes);
    EXPECT_EQ(libraryUserHiveFile().parent_path(), programHive.file().parent_path());
    // The machine's roots are read only.
    EXPECT_FALSE(RegistryKey(kRegistryLocalMachine, String("Software")).writeString(value, String(), String("v")));
}

TEST_F(RegistryKeyTest, InstalledApplicationsComeFromTheMachinesUninstallEntries)
{
    const fs::path machineFile = root / "etc" / "Scrivo Music" / "registry";
    platform::RegistryHive hive = platform::RegistryHive::fromFile(machineFile, false);
    const std::u16string uninstall = u"Software/Microsoft/Windows/CurrentVersion/Uninstall/";
    auto entry = [&](const char16_t* key, const std::u16string& name, const std::string& icon, bool publisher) {
        const std::u16string path = uninstall + key;
        hive.setText(path, u"DisplayName", name);
        // Widens byte by byte, which is right for ASCII paths only.
        hive.setText(path, u"DisplayIcon", std::u16string(icon.begin(), icon.end()));
        hive.setText(path, u"DisplayVersion", u"1.2");
        if (publisher)
            hive.setText(path, u"Publisher", u"Maker");
    };
    const std::string editor = program("editor");
    const std::string player = program("player");
    // Five entries lead to two results: EditorAgain repeats a name and program already listed,
    // Gone names a missing file, and NoIcon has no DisplayIcon to take a program from.
    entry(u"Editor", u"Score Editor", editor + ",0", true);
    entry(u"EditorAgain", u"Score Editor", editor, true);
    entry(u"Player", u"Sound PLAYER", player, false);
    entry(u"Gone", u"Score Ghost", (root / "bin" / "gone").string(), true);
    hive.setText(uninstall + u"NoIcon", u"DisplayName", u"Score Nothing");
    ASSERT_TRUE(hive.save());

    struct Case {
        const char* filter;
        std::set<std::u16string> names;
    };
    // An empty filter lets everything through, while ";," holds separators but no word and matches
    // nothing. "ghost" matches only the entry whose program is missing.
    const Case cases[] = {
        {"", {u"Score Editor", u"Sound PLAYER"}},
        {"editor;player", {u"Score Editor", u"Sound PLAYER"}},
        {"SCORE", {u"Score Editor"}},
        {"ghost", {}},
        {";,", {}},
    };
    for (const Case& c : cases) {
        Found found(c.filter);
        EXPECT_EQ(found.state, IAsyncOperation::kStateCompleted) << c.filter;
        ObjectList* list = found.list;
        ASSERT_NE(list, nullptr);
        std::set<std::u16string> names;
        for (std::int32_t i = 0; i < list->count(); ++i) {
            auto* application = static_cast<Attributes*>(list->at(i));
            String name;
            application->getString("Package:Name", name);
            names.insert(units(name));
        }
        EXPECT_EQ(names, c.names) << c.filter;
        // The set of names would hide an application listed twice, so the count is compared as
        // well.
        EXPECT_EQ(static_cast<std::size_t>(list->count()), c.names.size()) << c.filter;
    }

    Found all("");
    ObjectList* list = all.list;
    ASSERT_EQ(list->count(), 2);
    auto* editorEntry = static_cast<Attributes*>(list->at(0));
    String value;
    editorEntry->getString("Package:Executable", value);
    // The executable is the DisplayIcon without its ",0", while the icon below keeps it. That
    // suffix also shows that the Editor entry was kept and not EditorAgain, whose icon has none.
    EXPECT_EQ(units(value), units(text(editor)));
    editorEntry->getString("Package:Icon", value);
    EXPECT_EQ(units(value), units(text(editor + ",0")));
    editorEntry->getString("Package:Vendor", value);
    EXPECT_EQ(units(value), u"Maker");
    auto* playerEntry = static_cast<Attributes*>(list->at(1));
    // A missing Publisher leaves the attribute out altogether; it is not stored as an empty text.
    EXPECT_FALSE(playerEntry->getString("Package:Vendor", value));
    EXPECT_TRUE(playerEntry->getString("Package:Version", value));
}

TEST(ExecutableValueName, IsTheMainImagesUrlInLowerCase)
{
    std::string expected = "file://" + fs::read_symlink("/proc/self/exe").string();
    for (char& c : expected)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(units(makeExecutableValueName()), units(text(expected)));
}

}  // namespace registry_key_test
