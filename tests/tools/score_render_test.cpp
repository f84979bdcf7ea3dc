// scrivo-convert's renders refused: each bad case exits with 1 and says
// what went wrong on stderr, and leaves every file where it was.
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = SCRIVO_RESOURCES_FOLDER;
const fs::path kEtude = fs::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo";

std::vector<std::string> folderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A folder the child can read and, unless locked, write, whoever it runs as.
fs::path openFolder(const fs::path& path)
{
    fs::create_directories(path);
    fs::permissions(path, fs::perms::all);
    return path;
}

class ScoreRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(m_folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        m_home = openFolder(m_folder.path() / "home");
    }
    void TearDown() override
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path(), ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    // The environment of a run: its own per-user folders, the resources given.
    std::vector<std::pair<std::string, std::string>> environment(const fs::path& resources) const
    {
        return {{"SCRIVO_RESOURCES_FOLDER", resources.string()},
                {"HOME", m_home.string()},
                {"XDG_DATA_HOME", (m_home / "data").string()},
                {"XDG_CONFIG_HOME", (m_home / "config").string()}};
    }
    Temp_folder m_folder;
    fs::path m_home;
};

TEST_F(ScoreRender, UnreadableScoresAndAMissingLibraryAreRefused)
{
    const fs::path out = openFolder(m_folder.path() / "out");
    std::ofstream(m_folder.path() / "corrupt.scrivo", std::ios::binary) << "SCRV\x01\x02 not a score at all";
    const fs::path empty = openFolder(m_folder.path() / "no-library");
    const struct {
        const char* what;
        fs::path in;
        fs::path resources;
        std::string says;
    } cases[] = {
        {"a missing score", m_folder.path() / "missing.scrivo", kResources, "missing.scrivo: "},
        {"a corrupt score", m_folder.path() / "corrupt.scrivo", kResources, "corrupt.scrivo: "},
        {"no sound library", kEtude, empty, "No sound library"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"a.wav", "a.mp3", "a.mid"}) {
            SCOPED_TRACE(std::string(c.what) + " -> " + name);
            const Convert_run run = runConvertTool({c.in.string(), (out / name).string()}, environment(c.resources));
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.errors.find("scrivo-convert: "), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
            EXPECT_TRUE(folderNames(out).empty());
        }
    }
}

TEST_F(ScoreRender, UnwritableFolderKeepsTheFileThere)
{
    ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef"))
        << "no sound library in " << kResources << ": build the sound_library target";
    const fs::path locked = openFolder(m_folder.path() / "locked");
    for (const char* name : {"kept.wav", "kept.mp3", "kept.mid"}) {
        SCOPED_TRACE(name);
        const std::string old_bytes = std::string("what stood in ") + name;
        std::ofstream(locked / name, std::ios::binary) << old_bytes;
        // Read and enter, never write: as nobody when the test runs as root.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(locked.c_str(), kNobodyId, kNobodyId), 0);
        }
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const Convert_run run =
            runConvertTool({kEtude.string(), (locked / name).string()}, environment(kResources), true);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("scrivo-convert: "), std::string::npos) << run.errors;
        EXPECT_EQ(Temp_folder::readBytes(locked / name), old_bytes);
        fs::permissions(locked, fs::perms::all);
        fs::remove(locked / name);
        EXPECT_TRUE(folderNames(locked).empty());
    }
}

}  // namespace
