// The registry's hives: types, sizes and order through a save and a reload,
// a machine hive that is never written, damaged files read as empty with a
// warning, and a failed save that keeps the old file.
#include "platform/crash_log.h"
#include "platform/registry.h"
#include "tests/platform/crash_log_test_access.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::RegistryHive;
using platform::RegistryType;

constexpr char16_t kPrefs[] = u"Software/Scrivo Music/Scrivo 1/Preferences";

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The crash log is shared by the whole process; without this, warned() could find an entry
        // from an earlier test.
        platform::CrashLog_test_access::clear();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    // SetUp does not make the "Scrivo Music" folder, so a first save here has to create it along
    // with the file.
    fs::path file() const { return m_folder / "Scrivo Music" / "registry"; }
    std::string bytesOf(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Looks for the word "damaged" in entries of level warning, so the registry's message has to
    // keep that word.
    static bool warned()
    {
        for (const platform::CrashLogEntry& e : platform::CrashLog::instance().entries())
            if (e.level == platform::LogLevel::warning && e.text.find(u"damaged") != std::u16string::npos)
                return true;
        return false;
    }
    // A hive of every type, values written out of name order.
    static void fill(RegistryHive& hive)
    {
        // The order of these calls is what the tests expect back: Theme, AudioAPI, Path, Blob,
        // which no sorting by name would give. The last value lies under a second key and has no
        // data, to show that an empty value is kept.
        hive.setText(kPrefs, u"Theme", u"Dark");
        hive.setDword(kPrefs, u"AudioAPI", 7);
        hive.setText(kPrefs, u"Path", u"%HOME%", RegistryType::expandSz);
        hive.setValue(kPrefs, u"Blob", RegistryType::binary, {1, 2, 3});
        hive.setValue(u"Software/Scrivo Music/Scrivo 1/SamplePaths", u"0", RegistryType::binary, {});
    }

    fs::path m_folder;
};

TEST_F(Registry, TypesSizesAndOrderSurviveSaveAndReload)
{
    RegistryHive hive = RegistryHive::fromFile(file(), false);
    fill(hive);
    hive.setDword(kPrefs, u"Theme", 3);  // replaced in place, now a number
    ASSERT_TRUE(hive.save());

    const RegistryHive back = RegistryHive::fromFile(file(), false);
    struct Expected {
        const char16_t* name;
        RegistryType type;
        std::size_t size;
    };
    // Sizes are in bytes as stored. The text %HOME% has six characters and a terminator of two
    // bytes each, so 14. Theme is still first although it was replaced after the others were set.
    const Expected expected[] = {{u"Theme", RegistryType::dword, 4},
                                 {u"AudioAPI", RegistryType::dword, 4},
                                 {u"Path", RegistryType::expandSz, 14},
                                 {u"Blob", RegistryType::binary, 3}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const platform::RegistryValue* v = back.valueAt(kPrefs, i);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->name, expected[i].name);
        EXPECT_EQ(v->type, expected[i].type);
        EXPECT_EQ(v->data.size(), expected[i].size);
    }
    // The key has four values, so index 4 is the first past the end.
    EXPECT_EQ(back.valueAt(kPrefs, 4), nullptr);
    EXPECT_EQ(platform::registryDword(*back.value(kPrefs, u"AudioAPI")), 7u);
    EXPECT_EQ(platform::registryText(*back.value(kPrefs, u"Path")), u"%HOME%");
    EXPECT_TRUE(back.hasKey(u"Software/Scrivo Music/Scrivo 1/SamplePaths"));
    // The value is there with no bytes, which is not the same as a missing one: for that, value()
    // gives a null pointer.
    EXPECT_EQ(back.value(u"Software/Scrivo Music/Scrivo 1/SamplePaths", u"0")->data.size(), 0u);
    // Writing out the reloaded hive gives the same bytes, so nothing was lost or reordered that
    // the checks above did not look at.
    EXPECT_EQ(back.toBytes(), hive.toBytes());
    EXPECT_FALSE(warned());
}

// The settings name the user's recent scores: owner-only, also where an
// earlier run left the folder and the file open to others.
TEST_F(Registry, SavedSettingsAreOwnerOnly)
{
    // Unlike a look with lstat, this follows links, and it keeps just the nine permission bits.
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    };
    ::chmod(m_folder.c_str(), 0755);
    RegistryHive hive = RegistryHive::fromFile(file(), false);
    fill(hive);
    ASSERT_TRUE(hive.save());
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(m_folder), 0755u) << "a folder it did not make is left as it was";

    ::chmod(file().parent_path().c_str(), 0755);
    ::chmod(file().c_str(), 0644);
    // Nothing in the hive has changed since the first save, and this one must still narrow both
    // the folder and the file.
    ASSERT_TRUE(hive.save());
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST(RegistrySubkeys, DirectChildrenOnceInOrder)
{
    platform::RegistryHive hive;
    hive.createKey(u"Software/Uninstall/Beta");
    hive.createKey(u"Software/Uninstall/Alpha/Deeper");
    hive.createKey(u"Software/Uninstall/Beta/Inner");
    hive.createKey(u"Software/UninstallX/Other");
    hive.createKey(u"Software/Uninstall");
    hive.createKey(u"Top");
    // Beta comes first because it was created first, and Beta/Inner does not list it again. Alpha
    // was never created by itself and appears through Alpha/Deeper. UninstallX begins with the
    // same letters but is no child, so the comparison has to stop at a whole path part.
    EXPECT_EQ(hive.subkeys(u"Software/Uninstall"), (std::vector<ustring>{u"Beta", u"Alpha"}));
    EXPECT_EQ(hive.subkeys(u"Software"), (std::vector<ustring>{u"Uninstall", u"UninstallX"}));
    // The empty path stands for the root and lists the first part of each path once.
    EXPECT_EQ(hive.subkeys(u""), (std::vector<ustring>{u"Software", u"Top"}));
    EXPECT_TRUE(hive.subkeys(u"Software/Uninstall/Alpha/Deeper").empty());
    EXPECT_TRUE(hive.subkeys(u"Missing").empty());
}

TEST_F(Registry, MachineHiveIsNeverWritten)
{
    RegistryHive writable = RegistryHive::fromFile(file(), false);
    fill(writable);
    ASSERT_TRUE(writable.save());
    const std::string before = bytesOf(file());

    // The same file opened again, now read-only: values can be read, and each change and the save
    // must be refused.
    RegistryHive machine = RegistryHive::fromFile(file(), true);
    EXPECT_EQ(platform::registryText(*machine.value(kPrefs, u"Theme")), u"Dark");
    EXPECT_FALSE(machine.setDword(kPrefs, u"AudioAPI", 2));
    EXPECT_FALSE(machine.setText(kPrefs, u"Theme", u"Parchment"));
    EXPECT_FALSE(machine.createKey(u"Software/Other"));
    EXPECT_FALSE(machine.save());
    // A refused change must not reach memory either: AudioAPI is still 7, as fill() set it.
    EXPECT_EQ(platform::registryDword(*machine.value(kPrefs, u"AudioAPI")), 7u);
    EXPECT_EQ(bytesOf(file()), before);
}

TEST_F(Registry, MachineHiveComesFromTheConfigurationFolders)
{
    fs::create_directories(m_folder / "b" / "Scrivo Music");
    RegistryHive source = RegistryHive::fromFile(m_folder / "b" / "Scrivo Music" / "registry", false);
    fill(source);
    ASSERT_TRUE(source.save());
    // Of the three entries the first is not an absolute path, the second names a folder that does
    // not exist, and the third holds the file saved above. The search therefore has to go on past
    // entries that give nothing.
    const std::string dirs = "relative:" + (m_folder / "a").string() + ":" + (m_folder / "b").string();
    setenv("XDG_CONFIG_DIRS", dirs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_folder / "home").c_str(), 1);
    // Both hives are made while the variables are set, and the variables are gone again before the
    // checks, so a failing check leaves nothing behind for other tests.
    const RegistryHive machine = RegistryHive::machine();
    const RegistryHive user = RegistryHive::user();
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(machine.readOnly());
    EXPECT_EQ(machine.file(), m_folder / "b" / "Scrivo Music" / "registry");
    EXPECT_NE(machine.value(kPrefs, u"Theme"), nullptr);
    EXPECT_FALSE(user.readOnly());
    EXPECT_EQ(user.file(), m_folder / "home" / "Scrivo Music" / "registry");
    // Nothing was saved under "home", so the user's hive starts empty, and what the machine hive
    // holds does not show up in it.
    EXPECT_EQ(user.valueAt(kPrefs, 0), nullptr);
}

TEST_F(Registry, DamagedFilesReadAsEmptyWithAWarning)
{
    RegistryHive hive;
    fill(hive);
    const std::vector<std::uint8_t> good = hive.toBytes();
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> garbled = good;
    // Flips a single bit and leaves the length as it was, so the size gives no hint of the damage.
    garbled[20] ^= 0x40;
    std::vector<std::uint8_t> bad_magic = good;
    bad_magic[0] = 'X';
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    // The cut of nine bytes takes the four of the checksum and five before them. The last case
    // keeps the eight bytes of the magic and nothing else.
    const Damage cases[] = {
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 9)},
        {"garbled", garbled},
        {"wrong magic", bad_magic},
        {"one byte more", trailing},
        {"only the magic", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
    };
    fs::create_directories(file().parent_path());
    for (const Damage& d : cases) {
        // Cleared for each case, so that a warning found below belongs to this file and not to the
        // one before.
        platform::CrashLog_test_access::clear();
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
        const RegistryHive read = RegistryHive::fromFile(file(), false);
        EXPECT_FALSE(read.hasKey(kPrefs)) << d.name;
        // Equal to the bytes of a new hive: keys read before the damage was noticed must not
        // remain.
        EXPECT_EQ(read.toBytes(), RegistryHive().toBytes()) << d.name;
        EXPECT_TRUE(warned()) << d.name;
        EXPECT_TRUE(read.damaged()) << d.name;
    }
    // The next save keeps the damaged bytes beside the new file.
    {
        RegistryHive read = RegistryHive::fromFile(file(), false);
        // These are the bytes of the last case above, read before the save replaces them. After
        // the save they must be found under the name with ".damaged" added, and the hive no longer
        // counts as damaged.
        const std::string damaged = bytesOf(file());
        read.setDword(kPrefs, u"AudioAPI", 5);
        ASSERT_TRUE(read.save());
        EXPECT_FALSE(read.damaged());
        EXPECT_EQ(bytesOf(file().string() + ".damaged"), damaged);
        EXPECT_EQ(platform::registryDword(*RegistryHive::fromFile(file(), false).value(kPrefs, u"AudioAPI")), 5u);
    }
    // A missing file is an empty hive and no warning.
    platform::CrashLog_test_access::clear();
    fs::remove(file());
    EXPECT_FALSE(RegistryHive::fromFile(file(), false).hasKey(kPrefs));
    EXPECT_FALSE(RegistryHive::fromFile(file(), false).damaged());
    EXPECT_FALSE(warned());
}

// The checksum the file form ends with (CRC-32, reflected, 0xEDB88320).
std::uint32_t testCrc32(const std::vector<std::uint8_t>& bytes)
{
    // Worked out bit by bit here, apart from the code under test, so that forged files can carry a
    // right checksum. Starting from all ones and inverting at the end belong to this CRC: the text
    // "123456789" gives 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Adds the checksum to the body, low byte first: 0xCBF43926 becomes 26 39 F4 CB.
std::vector<std::uint8_t> sealed(std::vector<std::uint8_t> body)
{
    const std::uint32_t crc = testCrc32(body);
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return body;
}

TEST_F(Registry, CountsBeyondTheBytesAreRefused)
{
    const std::vector<std::uint8_t> magic = {'S', 'C', 'R', 'V', 'R', 'E', 'G', '1'};
    // Puts the magic in front and a valid checksum behind, so a refusal has to come from the
    // checks on the counts and not from the checksum.
    const auto with = [&](std::initializer_list<std::uint8_t> rest) {
        std::vector<std::uint8_t> body = magic;
        body.insert(body.end(), rest);
        return sealed(body);
    };
    struct Forged {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // After the magic come numbers of four bytes, low byte first: key count, then for a key its
    // path length and value count, then for a value its name length, type and data size. Each case
    // spoils one of them. The last says type 4 and a size of 65535, from FF FF 00 00, with no data
    // behind it.
    const Forged cases[] = {
        {"huge key count", with({0xFF, 0xFF, 0xFF, 0xFF})},
        {"huge path length", with({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})},
        {"huge value count", with({1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"unknown type", with({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0})},
        {"huge data size", with({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0, 0})},
    };
    for (const Forged& f : cases) {
        RegistryHive read;
        EXPECT_FALSE(read.readBytes(f.bytes.data(), f.bytes.size())) << f.name;
    }
    // The same frame with sound counts reads: one empty key, one empty value.
    const std::vector<std::uint8_t> sound =
        with({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0});
    RegistryHive read;
    EXPECT_TRUE(read.readBytes(sound.data(), sound.size()));
    EXPECT_NE(read.value(u"", u""), nullptr);
    // No bytes at all are refused too, since even an empty hive has a magic and a checksum.
    EXPECT_FALSE(read.readBytes(nullptr, 0));
}

TEST_F(Registry, FailedSaveKeepsTheOldFile)
{
    RegistryHive hive = RegistryHive::fromFile(file(), false);
    fill(hive);
    ASSERT_TRUE(hive.save());
    const std::string before = bytesOf(file());

    // The temporary file's name is taken by a folder: the save cannot start.
    fs::create_directories(fs::path(file().string() + ".new") / "inside");
    // Makes the hive differ from the file, so a save that wrote to the old file before it failed
    // would show in the bytes compared below. The folder in the way has another inside it, so it
    // cannot be removed as an empty one could.
    hive.setText(kPrefs, u"Theme", u"Parchment");
    int error = 0;
    EXPECT_FALSE(hive.save(&error));
    // The caller must get a reason along with the false; which number it is depends on the system
    // and is left open.
    EXPECT_NE(error, 0);
    EXPECT_EQ(bytesOf(file()), before);

    // An in-memory hive has nowhere to go.
    EXPECT_FALSE(RegistryHive().save());
}

}  // namespace
